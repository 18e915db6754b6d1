// Clipping segments to a grid rectangle.
#include "engine/line_clip.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

using platform::Point;
using platform::Rect;

// One segment with the answer and the ends expected afterwards. For a segment that is not kept,
// the expected ends are the ones passed in.
struct ClipCase {
    const char* name;
    Point from;
    Point to;
    bool kept;
    Point clippedFrom;
    Point clippedTo;
};

TEST(ClipLine, CutsSegmentsToTheRectangle) {
    // The right and bottom edges are exclusive, so clipped ends stop at x = 9 and y = 7.
    const Rect grid{0, 0, 10, 8};  // cells 0..9 by 0..7
    // Cut points are rounded to whole cells: the line from (3, 3) to (-3, 0) meets x = 0 at y =
    // 1.5 and ends at (0, 2), whichever end comes first. The huge cases span more than 32 bits, so
    // a plain difference of the coordinates would overflow.
    const ClipCase cases[] = {
        {"inside", {1, 1}, {8, 6}, true, {1, 1}, {8, 6}},
        {"far end past the right", {2, 3}, {20, 3}, true, {2, 3}, {9, 3}},
        {"far end past the bottom-right corner", {0, 0}, {20, 16}, true, {0, 0}, {9, 7}},
        {"far end above", {4, 4}, {4, -30}, true, {4, 4}, {4, 0}},
        {"diagonal out of the left", {3, 3}, {-3, 0}, true, {3, 3}, {0, 2}},
        {"the same line from the other end", {-3, 0}, {3, 3}, true, {0, 2}, {3, 3}},
        {"both ends outside, crossing", {-5, 4}, {15, 4}, true, {0, 4}, {9, 4}},
        {"wholly left", {-5, 1}, {-1, 7}, false, {-5, 1}, {-1, 7}},
        {"wholly below", {0, 8}, {9, 12}, false, {0, 8}, {9, 12}},
        {"passing the corner outside", {-2, 1}, {1, -2}, false, {-2, 1}, {1, -2}},
        {"a point inside", {5, 5}, {5, 5}, true, {5, 5}, {5, 5}},
        {"a point outside", {10, 5}, {10, 5}, false, {10, 5}, {10, 5}},
        {"huge coordinates", {5, 4}, {2147483647, 4}, true, {5, 4}, {9, 4}},
        {"huge both ways", {-2147483647 - 1, 3}, {2147483647, 3}, true, {0, 3}, {9, 3}},
    };
    for (const ClipCase& entry : cases) {
        // ClipLine changes its points in place, so each case works on copies.
        Point from = entry.from;
        Point to = entry.to;
        EXPECT_EQ(ClipLine(grid, from, to), entry.kept) << entry.name;
        EXPECT_EQ(from, entry.clippedFrom) << entry.name;
        EXPECT_EQ(to, entry.clippedTo) << entry.name;
        if (entry.kept) {
            EXPECT_TRUE(grid.Contains(from) && grid.Contains(to)) << entry.name;
        }
    }
}

TEST(ClipLine, AnEmptyRectangleKeepsNothing) {
    Point from{0, 0};
    Point to{1, 1};
    EXPECT_FALSE(ClipLine(Rect{0, 0, 0, 5}, from, to));
    EXPECT_EQ(to, (Point{1, 1}));
}

// The start is inside, so none of the 31 * 29 = 899 end points may be rejected and the start may
// not move.
TEST(ClipLine, ClippedEndsLieInsideForEveryDirection) {
    const Rect grid{0, 0, 7, 5};
    for (std::int32_t x = -12; x <= 18; ++x) {
        for (std::int32_t y = -12; y <= 16; ++y) {
            Point from{3, 2};
            Point to{x, y};
            ASSERT_TRUE(ClipLine(grid, from, to)) << x << ", " << y;
            EXPECT_TRUE(grid.Contains(to)) << x << ", " << y;
            EXPECT_EQ(from, (Point{3, 2}));
        }
    }
}

}  // namespace
}  // namespace wf
