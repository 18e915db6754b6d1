#pragma once
// The software rasterisers under the surfaces and the sprite work buffer:
// rectangles, lines, ellipses, polygons and palette-indexed images written
// into a block of 32-bit pixels.
//
// A `DrawFrame` says where drawing goes: a caller's point (x, y) is the canvas
// pixel (x + offsetX, y + offsetY), and nothing is written outside `clip`,
// which lies inside the canvas. Coordinates may be any 32-bit values; the
// arithmetic is done wide enough never to overflow, and the work of each
// routine is bounded by the clipped area, not by the size of the shape.

#include <cstddef>
#include <cstdint>

#include "engine/draw_flags.h"
#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "platform/rect.h"

namespace wf {

struct PixelCanvas {
    Pixel* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;  // pixels from one row to the next, at least width

    bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    Pixel* Row(std::int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

struct DrawFrame {
    PixelCanvas canvas;
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    platform::Rect clip;  // canvas coordinates, inside the canvas
};

// A frame whose clip is `limit` (canvas coordinates) cut to the canvas and,
// when `callerClip` is given, to that rectangle (caller coordinates).
DrawFrame MakeDrawFrame(const PixelCanvas& canvas, std::int64_t offsetX, std::int64_t offsetY,
                        const platform::Rect& limit, const platform::Rect* callerClip);

enum class PenMode : std::uint8_t {
    Opaque,
    Half,     // the mean of the pen and the pixel under it
    Level,    // LevelBlend at `Pen::level`
    Stipple,  // opaque on the canvas pixels whose x + y is even
};

struct Pen {
    Pixel pixel = 0;
    PenMode mode = PenMode::Opaque;
    std::uint8_t level = 0;
};

// Pixels left <= x < right, top <= y < bottom.
void FillRectangle(const DrawFrame& frame, std::int64_t left, std::int64_t top, std::int64_t right,
                   std::int64_t bottom, const Pen& pen);

// Both end points included unless `includeEnd` is false; the same pixels
// whichever end the line starts from.
void DrawLine(const DrawFrame& frame, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              const Pen& pen, bool includeEnd = true);

// Ellipses of radii (rx, ry) about (cx, cy): the pixels (x, y) with
// (2x / (2rx + 1))^2 + (2y / (2ry + 1))^2 <= 1 relative to the centre. A radius
// of 0 gives a line, both 0 a point; a negative radius draws nothing.
void DrawEllipseOutline(const DrawFrame& frame, std::int32_t cx, std::int32_t cy, std::int32_t rx,
                        std::int32_t ry, const Pen& pen);
void FillEllipse(const DrawFrame& frame, std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
                 const Pen& pen);

// A pixel is inside a polygon when its centre is: even-odd counts the
// crossings of the outline, non-zero its winding. Fewer than 3 points, or a
// polygon without area, fills nothing.
enum class FillRule : std::uint8_t { EvenOdd, NonZero };
void FillPolygon(const DrawFrame& frame, const platform::Point* points, std::int32_t count, FillRule rule,
                 const Pen& pen);
// The closed outline through the points (two points: one line).
void DrawPolygonOutline(const DrawFrame& frame, const platform::Point* points, std::int32_t count,
                        const Pen& pen);

// Whether every row crosses the outline at most twice (the polygon rises
// once and falls once), so that it fills as one span per row.
bool IsOnePassPolygon(const platform::Point* points, std::int32_t count);

// The colour of one palette entry as an image draw shows it (grey, warm and
// tint applied; the blend is not).
Pixel ShadeColour(Colour colour, const ImageDraw& how);

// An image already in the canvas's pixels.
struct PixelImageView {
    const Pixel* pixels = nullptr;  // row by row, top row first
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;  // pixels from one row to the next, at least width

    bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

// Copies the image opaque with its top-left corner at (x, y). With an
// overlay (its pixels and its indices, both the image's size), the
// overlay's pixel replaces the image's wherever its index is not
// TransparentIndex. Answers false for an empty or malformed view or an
// overlay of another size.
bool DrawPixelImage(const DrawFrame& frame, const PixelImageView& image, std::int32_t x, std::int32_t y,
                    const PixelImageView* overlay, const IndexedImageView* overlayIndices);

// Draws the image with its top-left corner at (x, y), each pixel as
// scale x scale pixels. Answers false for an empty or malformed view; a view
// wholly outside the clip draws nothing and answers true.
bool DrawIndexedImage(const DrawFrame& frame, const IndexedImageView& image, const Palette& palette,
                      std::int32_t x, std::int32_t y, const ImageDraw& how);
// The same for a full-colour image, which has no transparent pixels (the
// colour-key flag changes nothing).
bool DrawColourImage(const DrawFrame& frame, const ColourImageView& image, std::int32_t x, std::int32_t y,
                     const ImageDraw& how);

// One octant of the raster ellipse of radii a (along the first coordinate)
// and b: from (0, b) the first coordinate steps by one each step, and the
// byte of the step is 1 when the second coordinate steps (towards 0) as well.
// Writes at most `capacity` bytes and answers the number written.
std::int32_t TraceArcSteps(std::int32_t a, std::int32_t b, std::uint8_t* out, std::size_t capacity);

}  // namespace wf
