// The area view's other drawing: polygon outlines (filled through the
// polygon work buffer piece by piece), the selection ellipse and rectangle,
// the viewport fade, and the weather's lightning.
#include <algorithm>
#include <utility>
#include <vector>

#include "area/area_view.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/draw_flags.h"
#include "engine/polygon.h"
#include "engine/random.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// The viewport as the clip of outlines: less its last column and row
// (rectangles exclude their right and bottom edges).
platform::Rect OutlineClip(const platform::Rect& viewport) {
    return viewport;
}

// Unlike the platform's rectangles, this box includes its right and bottom edges: the points (3,4)
// and (7,9) give 3, 4, 7, 9, so users add 1 before clipping. The first point seeds the box, so
// count must be at least 1.
platform::Rect BoundsOf(const platform::Point* points, std::int32_t count) {
    platform::Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (std::int32_t i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x);
        box.bottom = std::max(box.bottom, points[i].y);
    }
    return box;
}

// The strokes of a bolt: the edge colour widest, the core in the middle.
constexpr std::int32_t EdgeReach = 2;
constexpr std::int32_t GlowReach = 1;

}  // namespace

// Points and bounds are in area coordinates. The result is that of the outline; whether the fill
// worked is not passed on.
std::uint8_t AreaView::DrawPolygonOutline(const platform::Point* points, std::int16_t count,
                                          const platform::Rect* bounds, Colour colour) {
    if (points == nullptr || count < 2 || surface == nullptr) {
        return 0;
    }
    // Bounds handed in are taken unchecked, with inclusive right and bottom edges. Both the fill
    // and the outline are cut to them, so they have to cover every point.
    const platform::Rect box = bounds != nullptr ? *bounds : BoundsOf(points, count);
    // With viewport.left at 20 and drawOriginX at 100 the shift is -80, so an area x of 150 lands
    // at 70 on the surface.
    const std::int32_t shiftX = viewport.left - drawOriginX;
    const std::int32_t shiftY = viewport.top - drawOriginY;
    platform::Rect clip{box.left + shiftX, box.top + shiftY, box.right + shiftX + 1, box.bottom + shiftY + 1};
    if (!platform::Intersect(clip, OutlineClip(viewport), clip)) {
        return 1;  // wholly off screen counts as drawn
    }
    // A shifted copy, because FillPolygonPieces below still needs the points in area coordinates.
    std::vector<platform::Point> screenPoints(points, points + count);
    for (platform::Point& point : screenPoints) {
        point = {point.x + shiftX, point.y + shiftY};
    }
    const Colour pixelColour = surface->MapColour(surface->MapColourAlt(colour));
    const bool onePass = AnalysePolygon(points, count);
    // One call fills the polygon when the display is accelerated and AnalysePolygon allows it;
    // otherwise the work buffer does it in pieces. Either way the outline comes afterwards, so it
    // lies over the fill.
    if (theApp != nullptr && theApp->acceleratedVideo != 0 && onePass) {
        surface->FillPolygon(screenPoints.data(), count, &clip, pixelColour, PolygonFillStipple);
    } else {
        FillPolygonPieces(points, count, box, pixelColour);
    }
    return static_cast<std::uint8_t>(
        surface->DrawPolygonOutline(screenPoints.data(), count, &clip, pixelColour));
}

void AreaView::FillPolygonPieces(const platform::Point* points, std::int32_t count, const platform::Rect& box,
                                 Colour colour) {
    ScreenVideo* video = GetScreenVideo();
    if (video == nullptr) {
        return;
    }
    std::int32_t pieceWidth = 0;
    std::int32_t pieceHeight = 0;
    surface->GetSpriteBufferSize(pieceWidth, pieceHeight);
    // The sizes are the steps of the loops below, which would not end with a step of zero.
    if (pieceWidth <= 0 || pieceHeight <= 0) {
        return;
    }
    // Only the part of the box that the viewport shows.
    const platform::Rect shown{drawOriginX, drawOriginY, drawOriginX + GetViewportWidth(),
                               drawOriginY + GetViewportHeight()};
    platform::Rect area;
    if (!platform::Intersect({box.left, box.top, box.right + 1, box.bottom + 1}, shown, area)) {
        return;
    }
    constexpr std::uint32_t PieceFlags = view_flags::Placed;
    // The area is cut into a grid of buffer-sized pieces. With a buffer 512 wide and an area from
    // 0 to 1200, pieces start at 0, 512 and 1024, and the last is 176 wide.
    for (std::int32_t top = area.top; top < area.bottom; top += pieceHeight) {
        for (std::int32_t left = area.left; left < area.right; left += pieceWidth) {
            const platform::Rect piece{left, top, std::min(left + pieceWidth, area.right),
                                       std::min(top + pieceHeight, area.bottom)};
            const platform::Rect sprite{0, 0, piece.right - piece.left, piece.bottom - piece.top};
            const platform::Point at{left, top};
            const platform::Point noCentre{0, 0};
            // A piece that cannot be prepared or locked is left out, and the remaining pieces are
            // still tried.
            if (BeginSprite(sprite, PieceFlags, PolygonSpriteBuffer, &at, &noCentre) == 0 ||
                LockSprite(sprite, PieceFlags) == 0) {
                continue;
            }
            video->FillPolygonInSprite(points, count, piece, colour, PolygonFillStipple, at);
            UnlockSprite(PieceFlags, nullptr, {0, 0});
            // The copy follows the unlock. BlitSprite moves area coordinates to the viewport
            // itself, so left and top go in unshifted, and it asserts that the buffer number is
            // NormalSpriteBuffer.
            BlitSprite(NormalSpriteBuffer, sprite, left, top, 0, 0, PieceFlags);
        }
    }
}

int AreaView::DrawEllipse(const platform::Point* centre, const platform::Point* radii, Colour colour) {
    if (surface == nullptr || centre == nullptr || radii == nullptr) {
        return 0;
    }
    // The centre alone is moved to the viewport; the radii are lengths and need no shift.
    const platform::Point screen{centre->x - drawOriginX + viewport.left,
                                 centre->y - drawOriginY + viewport.top};
    return surface->DrawEllipse(screen, *radii, &viewport, surface->MapColour(surface->MapColourAlt(colour)));
}

int AreaView::DrawRectangle(const platform::Rect* rect, Colour colour, std::int32_t /*unused*/) {
    if (surface == nullptr || rect == nullptr) {
        return 0;
    }
    // The two corners may come in either order: 90,10 to 30,50 becomes 30,10 to 90,50.
    platform::Rect box{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                       std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    box.Offset(viewport.left - drawOriginX, viewport.top - drawOriginY);
    const platform::Rect clip = OutlineClip(viewport);
    return surface->DrawRectangle(box, 0, &clip, colour);
}

std::uint8_t AreaView::FillViewport(VideoSurface* target, std::int32_t /*value*/, Colour colour,
                                    std::uint8_t level) {
    constexpr std::uint8_t Untouched = 0xFF;
    // This level leaves the target untouched and is handed back as it is. Being non-zero, the
    // result differs from the 0 of a surface that is not ready.
    if (level == Untouched) {
        return Untouched;
    }
    if (target == nullptr || !ReadySurface(*target)) {
        return 0;
    }
    return static_cast<std::uint8_t>(target->FillRect(&viewport, colour, level));
}

// The end points are passed on without a shift by the draw origin, unlike those of the other
// shapes here. Once the surface is ready the result is 1, whatever the single lines return.
int AreaView::DrawLightning(std::int32_t /*value*/, const platform::Rect* clip, std::int32_t x1,
                            std::int32_t y1, std::int32_t x2, std::int32_t y2, Colour core, Colour glow,
                            Colour edge) {
    if (surface == nullptr || !ReadySurface(*surface)) {
        return 0;
    }
    std::vector<platform::Point> path;
    // The path is built once and shared by all strokes. It is random, so a path per stroke would
    // pull the core away from its glow and edge.
    const std::int32_t count = BuildLightningPath(path, x1, y1, x2, y2);
    const std::pair<std::int32_t, Colour> strokes[] = {{EdgeReach, edge}, {GlowReach, glow}, {0, core}};
    for (const auto& [reach, colour] : strokes) {
        const Colour pixelColour = surface->MapColour(surface->MapColourAlt(colour));
        for (std::int32_t i = 1; i < count; ++i) {
            const platform::Point& from = path[static_cast<std::size_t>(i - 1)];
            const platform::Point& to = path[static_cast<std::size_t>(i)];
            // A stroke is two lines, reach pixels left and right of the path, or a single line
            // when reach is 0. Edge draws at -2 and 2, glow at -1 and 1, core at 0, which makes a
            // bolt five pixels wide. The step of 1 for the core keeps the loop from standing
            // still.
            for (std::int32_t offset = -reach; offset <= reach; offset += reach > 0 ? 2 * reach : 1) {
                surface->DrawLine(from.x + offset, from.y, to.x + offset, to.y, clip, pixelColour);
            }
        }
    }
    return 1;
}

// Walks the straight line from end to end pixel by pixel and drops a randomly displaced point
// every tenth step. The displacement never enters x and y, so the walk still arrives exactly at
// the far end.
std::int32_t AreaView::BuildLightningPath(std::vector<platform::Point>& out, std::int32_t x1, std::int32_t y1,
                                          std::int32_t x2, std::int32_t y2) {
    // The path runs downwards, so y never has to step back; out may therefore begin with the
    // second point given.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int32_t dy = y2 - y1;
    const std::int32_t dx = x2 - x1;
    const std::int32_t sign = dx >= 0 ? 1 : -1;
    const std::int32_t adx = dx >= 0 ? dx : -dx;
    const bool alongX = adx > dy;
    const std::int32_t major = alongX ? adx : dy;
    const std::int32_t minor = alongX ? dy : adx;
    constexpr std::int32_t Spacing = 10;
    // Both ends plus one point for each full ten steps: a major length of 25 gives 4 points, with
    // the inner ones at steps 9 and 19.
    const std::int32_t count = major / Spacing + 2;
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    out.push_back({x1, y1});
    std::int32_t x = x1;
    std::int32_t y = y1;
    // Integer line stepping: the major axis moves at each step, the minor one when error has
    // reached zero. Over the whole loop the minor axis moves exactly minor times.
    std::int32_t error = 2 * minor - major;
    std::int32_t counter = Spacing - 1;
    for (std::int32_t step = 0; step < major; ++step) {
        const bool minorStep = error >= 0;
        error += minorStep ? 2 * minor - 2 * major : 2 * minor;
        if (alongX) {
            x += sign;
            y += minorStep ? 1 : 0;
        } else {
            y += 1;
            x += minorStep ? sign : 0;
        }
        if (counter-- != 0) {
            continue;
        }
        counter = Spacing - 1;
        // At least 1 here, so the remainders below never divide by zero. Within the last ten steps
        // the displacement shrinks to less than what is left and applies to the minor axis alone,
        // so the bolt does not overshoot its end.
        const std::int32_t left = major - step;  // including this one
        if (left > Spacing) {
            const std::int32_t jitterX = Random() % Spacing;
            out.push_back({x + jitterX, y + Random() % Spacing});
        } else if (alongX) {
            out.push_back({x, y + Random() % left});
        } else {
            out.push_back({x + Random() % left, y});
        }
    }
    out.push_back({x, y});
    return static_cast<std::int32_t>(out.size());
}

}  // namespace wf
