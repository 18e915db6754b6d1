#pragma once
// Shaded, alpha-blended triangle fills into a surface: the fans and squares
// that the fog of war is drawn with on accelerated video. There is no
// hardware renderer: the same fills are drawn in software into the target
// surface, so both drawing paths show the same fog.
//
// A vertex is a position in the target's frame (pixels; a pixel is covered
// when its centre is) and a colour of three components and an opacity, all
// from 0 to 1 (values outside are taken as the nearest bound). Colours and
// opacities are interpolated across each triangle; each covered pixel
// becomes colour x opacity + pixel x (1 - opacity). Triangles that share an
// edge cover each pixel of it once, so a fan has no seams.
//
// Drawing code only (main thread).
#include <cstdint>

#include "engine/draw_result.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

struct ShadedVertex {
    float x = 0;
    float y = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    float opacity = 0;
};

class Renderer {
public:
    // Draws into the target's frame (its locked rectangle, or the whole
    // surface), clipped also to `clip` (frame positions) when given.
    explicit Renderer(VideoSurface& target, const platform::Rect* clip = nullptr);
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A triangle fan: the first vertex is the centre, each later vertex and
    // the one before it make a triangle with it. Answers DrawOk, the
    // target's DrawSurfaceLost or DrawStillDrawing (drawing nothing; the
    // caller may try again), or DrawInvalidParams for fewer than 3 vertices.
    virtual DrawResult DrawFan(const ShadedVertex* vertices, std::int32_t count);
    // A square from its five corner vertices (top-left, bottom-left,
    // bottom-right, top-right, top-left again), shaded bilinearly between
    // the corner colours when its sides are upright, else as two triangles.
    // The answers of DrawFan.
    virtual DrawResult DrawShadedQuad(const ShadedVertex* corners);

    VideoSurface& GetTarget() const { return target_; }

private:
    void FillTriangle(const ShadedVertex& a, const ShadedVertex& b, const ShadedVertex& c);
    void FillUprightQuad(const ShadedVertex* corners);

    void Blend(std::int32_t x, std::int32_t y, float red, float green, float blue, float opacity);

    VideoSurface& target_;
    // Surface positions: where the frame's (0, 0) lies, and what may be drawn.
    std::int32_t offsetX_ = 0;
    std::int32_t offsetY_ = 0;
    platform::Rect clip_;
};

}  // namespace wf
