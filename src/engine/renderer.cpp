/*
 * Blends triangles and quads into a video surface, with colour and opacity interpolated between
 * their corners. The constructor works out the shift from the caller's coordinates to surface
 * pixels and a clip in surface pixels. The two draw calls check the surface's state and their
 * corners, then choose a fill routine, which tests pixel centres within the clip and hands each
 * covered pixel to Blend. The fill routines rely on those checks for finite positions, a non-empty
 * clip and pixels to write to.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/video_surface.h"

namespace wf {

namespace {

// NaN is caught first because std::clamp would let it through to the rounding in Blend, which has
// no defined result for it. Only positions are tested for finiteness, so a colour can arrive here
// as NaN.
float Unit(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Whether the pixels exactly on the edge from a to b belong to the triangle
// on its positive side; of two triangles sharing an edge (walked in opposite
// directions) exactly one takes them.
bool OwnsEdge(const ShadedVertex& a, const ShadedVertex& b) {
    // With y growing downwards, an edge with dy < 0 has its positive side to the right and a level
    // edge with dx > 0 has it below, so left and top edges own their pixels.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

// Twice the signed area of the triangle a, b, p: zero on the line through a and b, with the sign
// telling the side.
double EdgeValue(const ShadedVertex& a, const ShadedVertex& b, double px, double py) {
    return (static_cast<double>(b.x) - a.x) * (py - a.y) - (static_cast<double>(b.y) - a.y) * (px - a.x);
}

bool Finite(const ShadedVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The pixel columns (or rows) whose centres lie in [low, high), cut to [first, end).
void CentreSpan(double low, double high, std::int32_t first, std::int32_t end, std::int32_t& from,
                std::int32_t& to) {
    const auto cut = [first, end](double value) {
        // Pixel n has its centre at n + 0.5, so the span 2.5 to 5.5 gives 2 up to but not
        // including 5. Clamping before the cast keeps far-off values within 32 bits.
        return static_cast<std::int32_t>(std::clamp<double>(std::ceil(value - 0.5), first, end));
    };
    from = cut(low);
    to = cut(high);
}

}  // namespace

Renderer::Renderer(VideoSurface& target, const platform::Rect* clip) : target_(target) {
    platform::Rect frame{0, 0, target.GetWidth(), target.GetHeight()};
    if (target.IsLocked()) {
        const platform::Rect& locked = target.GetLockedRect();
        offsetX_ = locked.left;
        offsetY_ = locked.top;
        platform::Intersect(frame, locked, frame);
    }
    if (clip != nullptr) {
        platform::Rect wanted = *clip;
        // The caller's clip shares the vertices' origin: with a lock starting at x = 10, a clip
        // from 0 to 5 covers surface columns 10 to 14.
        wanted.Offset(offsetX_, offsetY_);
        platform::Intersect(frame, wanted, frame);
    }
    clip_ = frame;
}

void Renderer::Blend(std::int32_t x, std::int32_t y, float red, float green, float blue, float opacity) {
    Pixel& pixel = target_.GetPixels()[static_cast<std::ptrdiff_t>(y) * target_.GetPitch() + x];
    const float keep = 1.0f - opacity;
    const auto channel = [&](std::uint32_t shift, float value) {
        const float under = static_cast<float>((pixel >> shift) & 0xFFu);
        const float mixed = value * 255.0f * opacity + under * keep;
        return static_cast<std::uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
    };
    pixel = channel(16, red) | channel(8, green) | channel(0, blue);
}

void Renderer::FillTriangle(const ShadedVertex& a, const ShadedVertex& first, const ShadedVertex& second) {
    const ShadedVertex* b = &first;
    const ShadedVertex* c = &second;
    double area = EdgeValue(a, *b, c->x, c->y);
    if (area == 0 || !std::isfinite(area)) {
        return;
    }
    // Swapping two corners turns the triangle round, so that inside is the positive side of all
    // three edges whichever way the caller wound it.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const bool ownsAB = OwnsEdge(a, *b);
    const bool ownsBC = OwnsEdge(*b, *c);
    const bool ownsCA = OwnsEdge(*c, a);
    // The frame's pixel centres within the triangle's bounds and the clip.
    const double left = std::min({a.x, b->x, c->x}) + offsetX_;
    const double right = std::max({a.x, b->x, c->x}) + offsetX_;
    const double top = std::min({a.y, b->y, c->y}) + offsetY_;
    const double bottom = std::max({a.y, b->y, c->y}) + offsetY_;
    std::int32_t fromX = 0;
    std::int32_t toX = 0;
    std::int32_t fromY = 0;
    std::int32_t toY = 0;
    // The spans leave out their upper end, so one pixel more is taken to let centres exactly on
    // the right or bottom bound reach the edge test.
    CentreSpan(left, right + 1, clip_.left, clip_.right, fromX, toX);
    CentreSpan(top, bottom + 1, clip_.top, clip_.bottom, fromY, toY);
    const auto inside = [](double value, bool owns) { return value > 0 || (value == 0 && owns); };
    for (std::int32_t y = fromY; y < toY; ++y) {
        const double py = y + 0.5 - offsetY_;
        for (std::int32_t x = fromX; x < toX; ++x) {
            const double px = x + 0.5 - offsetX_;
            // Each weight belongs to the corner opposite its edge, and the three add up to area.
            // For (0,0), (4,0), (0,4) the area is 16 and the centre (0.5, 0.5) weighs 12, 2 and 2,
            // so the first corner counts for 0.75.
            const double weightC = EdgeValue(a, *b, px, py);
            const double weightA = EdgeValue(*b, *c, px, py);
            const double weightB = EdgeValue(*c, a, px, py);
            if (!inside(weightC, ownsAB) || !inside(weightA, ownsBC) || !inside(weightB, ownsCA)) {
                continue;
            }
            const auto mix = [&](float ShadedVertex::*component) {
                return Unit(static_cast<float>(
                    (weightA * (a.*component) + weightB * ((*b).*component) + weightC * ((*c).*component)) /
                    area));
            };
            Blend(x, y, mix(&ShadedVertex::red), mix(&ShadedVertex::green), mix(&ShadedVertex::blue),
                  mix(&ShadedVertex::opacity));
        }
    }
}

void Renderer::FillUprightQuad(const ShadedVertex* corners) {
    const ShadedVertex& topLeft = corners[0];
    const ShadedVertex& bottomLeft = corners[1];
    const ShadedVertex& bottomRight = corners[2];
    const ShadedVertex& topRight = corners[3];
    const double x0 = std::min(topLeft.x, topRight.x);
    const double x1 = std::max(topLeft.x, topRight.x);
    const double y0 = std::min(topLeft.y, bottomLeft.y);
    const double y1 = std::max(topLeft.y, bottomLeft.y);
    // Also keeps the divisions below from having a zero divisor.
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    std::int32_t fromX = 0;
    std::int32_t toX = 0;
    std::int32_t fromY = 0;
    std::int32_t toY = 0;
    CentreSpan(x0 + offsetX_, x1 + offsetX_, clip_.left, clip_.right, fromX, toX);
    CentreSpan(y0 + offsetY_, y1 + offsetY_, clip_.top, clip_.bottom, fromY, toY);
    for (std::int32_t y = fromY; y < toY; ++y) {
        // Distances from the top-left corner's sides, in 0 .. 1.
        const double down =
            (y + 0.5 - offsetY_ - topLeft.y) / (static_cast<double>(bottomLeft.y) - topLeft.y);
        for (std::int32_t x = fromX; x < toX; ++x) {
            // Measured from the left corner with its sign kept, so a mirrored quad works too: from
            // 10 to 4, the centre 4.5 gives -5.5 / -6, about 0.92.
            const double across =
                (x + 0.5 - offsetX_ - topLeft.x) / (static_cast<double>(topRight.x) - topLeft.x);
            const auto mix = [&](float ShadedVertex::*component) {
                const double upper = topLeft.*component + (topRight.*component - topLeft.*component) * across;
                const double lower =
                    bottomLeft.*component + (bottomRight.*component - bottomLeft.*component) * across;
                return Unit(static_cast<float>(upper + (lower - upper) * down));
            };
            Blend(x, y, mix(&ShadedVertex::red), mix(&ShadedVertex::green), mix(&ShadedVertex::blue),
                  mix(&ShadedVertex::opacity));
        }
    }
}

DrawResult Renderer::DrawFan(const ShadedVertex* vertices, std::int32_t count) {
    if (vertices == nullptr || count < 3) {
        return DrawInvalidParams;
    }
    const DrawResult state = target_.BeginOperation();
    if (state != DrawOk) {
        return state;
    }
    // Every vertex is tested before the first triangle is drawn, so a refused fan leaves no part
    // of itself on the surface.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!Finite(vertices[i])) {
            return DrawInvalidParams;
        }
    }
    if (clip_.IsEmpty() || target_.GetPixels() == nullptr) {
        return DrawOk;
    }
    // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4. Neighbours walk their shared edge
    // in opposite directions, which OwnsEdge needs to blend its pixels only once in a convex fan.
    for (std::int32_t i = 2; i < count; ++i) {
        FillTriangle(vertices[0], vertices[i - 1], vertices[i]);
    }
    return DrawOk;
}

DrawResult Renderer::DrawShadedQuad(const ShadedVertex* corners) {
    if (corners == nullptr) {
        return DrawInvalidParams;
    }
    const DrawResult state = target_.BeginOperation();
    if (state != DrawOk) {
        return state;
    }
    for (std::int32_t i = 0; i < 4; ++i) {
        if (!Finite(corners[i])) {
            return DrawInvalidParams;
        }
    }
    if (clip_.IsEmpty() || target_.GetPixels() == nullptr) {
        return DrawOk;
    }
    const ShadedVertex& topLeft = corners[0];
    const ShadedVertex& bottomLeft = corners[1];
    const ShadedVertex& bottomRight = corners[2];
    const ShadedVertex& topRight = corners[3];
    // An upright quad is mixed across all four corners at once; any other is split along the
    // diagonal from top left to bottom right, and each half mixes only its own three.
    const bool upright = topLeft.x == bottomLeft.x && topRight.x == bottomRight.x &&
                         topLeft.y == topRight.y && bottomLeft.y == bottomRight.y;
    if (upright) {
        FillUprightQuad(corners);
    } else {
        FillTriangle(topLeft, bottomLeft, bottomRight);
        FillTriangle(topLeft, bottomRight, topRight);
    }
    return DrawOk;
}

}  // namespace wf
