#pragma once

// Points and rectangles in 32-bit signed coordinates. A rectangle covers the
// points with left <= x < right and top <= y < bottom: right and bottom are
// exclusive, so (0, 0, 640, 480) is 640 x 480 pixels. A rectangle is empty
// when right <= left or bottom <= top. Offsets and inflations wrap around in
// 32 bits rather than overflow. Copying is plain assignment.

#include <cstdint>

namespace wf::platform {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    // The top-left point of a cell of a grid of cells of the given size
    // (the products wrap around in 32 bits rather than overflow).
    static constexpr Point FromCell(std::int32_t cellX, std::int32_t cellY, std::int32_t cellWidth,
                                    std::int32_t cellHeight) {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(cellX) *
                                          static_cast<std::uint32_t>(cellWidth)),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(cellY) *
                                          static_cast<std::uint32_t>(cellHeight))};
    }

    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    void Set(std::int32_t newLeft, std::int32_t newTop, std::int32_t newRight, std::int32_t newBottom);
    // All four coordinates 0.
    void SetEmpty() { *this = Rect{}; }
    // Moves the rectangle by (dx, dy).
    void Offset(std::int32_t dx, std::int32_t dy);
    // Widens each side by dx and dy (negative values shrink it).
    void Inflate(std::int32_t dx, std::int32_t dy);
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point point) const {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }

    // Equal when all four coordinates are equal (two different empty
    // rectangles are not equal).
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of a and b. When they do not overlap (or either is empty)
// the result is set empty and the answer is false.
bool Intersect(const Rect& a, const Rect& b, Rect& result);

// The smallest rectangle holding a and b; an empty one is left out. When both
// are empty the result is set empty and the answer is false.
bool Union(const Rect& a, const Rect& b, Rect& result);

}  // namespace wf::platform
