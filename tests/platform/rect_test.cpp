/*
 * Checks rectangle arithmetic on 32-bit coordinates: emptiness, containment, moving, growing,
 * intersection and union. Rectangles are half-open, so left and top belong to them while right and
 * bottom do not, and the case tables probe those edges. Intersect and Union go through one shared
 * helper that tries both input orders, and they write into a third rectangle that may also be an
 * input.
 */
#include "platform/rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>

namespace wf::platform {

// Stands outside the unnamed namespace so that argument-dependent lookup finds it when the test
// framework prints a Rect in a failure message.
std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

TEST(RectTest, SetSetEmptyAndCopy) {
    Rect rect;
    EXPECT_EQ(rect, (Rect{0, 0, 0, 0}));
    rect.Set(1, 2, 3, 4);
    EXPECT_EQ(rect, (Rect{1, 2, 3, 4}));
    const Rect copy = rect;
    rect.SetEmpty();
    EXPECT_EQ(rect, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(copy, (Rect{1, 2, 3, 4}));
}

TEST(RectTest, EmptyWhenRightOrBottomIsNotPastLeftOrTop) {
    struct Case {
        Rect rect;
        bool empty;
    };
    // In the last row a width computed as right minus left would wrap around to -1 and look empty,
    // so emptiness has to come from comparing the edges.
    const Case cases[] = {
        {{0, 0, 0, 0}, true},      {{0, 0, 1, 1}, false},         {{0, 0, 0, 5}, true},
        {{0, 0, 5, 0}, true},      {{5, 0, 4, 10}, true},         {{0, 5, 10, 4}, true},
        {{-3, -3, -2, -2}, false}, {{Min, Min, Max, Max}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.IsEmpty(), c.empty) << c.rect;
    }
}

TEST(RectTest, ContainsPointsFromLeftTopUpToButNotIncludingRightBottom) {
    const Rect rect{10, 20, 30, 40};
    struct Case {
        Point point;
        bool inside;
    };
    // Column 29 is the last one inside and column 30 the first one outside; rows 39 and 40 behave
    // the same way.
    const Case cases[] = {
        {{10, 20}, true}, {{29, 39}, true},  {{20, 30}, true},  {{30, 20}, false},   {{10, 40}, false},
        {{9, 25}, false}, {{15, 19}, false}, {{30, 40}, false}, {{-10, -20}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    EXPECT_FALSE(Rect{}.Contains({0, 0}));
    EXPECT_FALSE((Rect{5, 5, 5, 10}).Contains({5, 5}));
}

TEST(RectTest, OffsetAndInflate) {
    Rect rect{10, 20, 30, 40};
    rect.Offset(-15, 5);
    EXPECT_EQ(rect, (Rect{-5, 25, 15, 45}));
    // Each side moves outward by the given amount: left -5 - 2 = -7, top 25 - 3 = 22, right 15 + 2
    // = 17, bottom 45 + 3 = 48.
    rect.Inflate(2, 3);
    EXPECT_EQ(rect, (Rect{-7, 22, 17, 48}));
    rect.Inflate(-12, -13);  // shrinking past the middle leaves an inverted, empty rectangle
    EXPECT_EQ(rect, (Rect{5, 35, 5, 35}));
    EXPECT_TRUE(rect.IsEmpty());
}

TEST(RectTest, OffsetAndInflateWrapAroundInsteadOfOverflowing) {
    Rect rect{Max - 1, Min + 1, Max, Min + 2};
    // Left becomes Max + 1, which wraps to Min, and top becomes Min - 1, which wraps to Max. Plain
    // signed arithmetic would be undefined behaviour here.
    rect.Offset(2, -2);
    EXPECT_EQ(rect, (Rect{Min, Max, Min + 1, Min}));
    rect.Inflate(1, 1);
    EXPECT_EQ(rect, (Rect{Max, Max - 1, Min + 2, Min + 1}));
}

// One case of a two-rectangle operation, which must answer alike for both
// orders of its inputs.
struct PairCase {
    Rect a;
    Rect b;
    bool answer;
    Rect expected;
};

template <typename Operation>
void ExpectBothOrders(Operation operation, const PairCase& c) {
    for (const auto& [first, second] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
        // The odd starting values show that the operation writes its result even when it answers
        // false.
        Rect result{99, 99, 99, 99};
        EXPECT_EQ(operation(first, second, result), c.answer) << first << " " << second;
        EXPECT_EQ(result, c.expected) << first << " " << second;
    }
}

TEST(RectTest, IntersectGivesTheCommonPartOrAnEmptyRectangle) {
    // The result takes the larger left and top and the smaller right and bottom. In the last row
    // that is max(-10, -5) = -5, max(-10, -20) = -10, min(-1, 5) = -1 and min(-1, -4) = -4.
    const PairCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},      // one inside the other
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},  // touching edges share no pixel
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},  // apart
        {{0, 0, 10, 10}, {3, 3, 3, 8}, false, {0, 0, 0, 0}},      // an empty one inside
        {{-10, -10, -1, -1}, {-5, -20, 5, -4}, true, {-5, -10, -1, -4}},
    };
    for (const auto& c : cases) {
        ExpectBothOrders(Intersect, c);
    }
}

TEST(RectTest, UnionBoundsBothAndLeavesOutEmptyOnes) {
    // The answer is false only when both inputs are empty. An empty input is skipped whatever its
    // coordinates, so -50 and 100 in the third row do not stretch the result.
    const PairCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {20, -5, 30, 2}, true, {0, -5, 30, 10}},
        {{0, 0, 10, 10}, {-50, -50, -50, 100}, true, {0, 0, 10, 10}},  // an empty one adds nothing
        {{5, 5, 4, 4}, {1, 2, 3, 4}, true, {1, 2, 3, 4}},
        {{5, 5, 4, 4}, {7, 7, 7, 9}, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ExpectBothOrders(Union, c);
    }
}

TEST(RectTest, ResultMayBeOneOfTheInputs) {
    // The result has to come out as if both inputs had been read in full before the first edge is
    // written.
    Rect a{0, 0, 10, 10};
    EXPECT_TRUE(Intersect(a, Rect{5, 5, 15, 15}, a));
    EXPECT_EQ(a, (Rect{5, 5, 10, 10}));
    Rect b{20, 20, 30, 30};
    EXPECT_TRUE(Union(Rect{0, 0, 1, 1}, b, b));
    EXPECT_EQ(b, (Rect{0, 0, 30, 30}));
}

TEST(RectTest, EqualityComparesAllFourCoordinates) {
    EXPECT_EQ((Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_NE((Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 5}));
    EXPECT_NE((Rect{1, 2, 3, 4}), (Rect{0, 2, 3, 4}));
    EXPECT_NE((Rect{5, 5, 5, 5}), Rect{});  // both empty, still different
    EXPECT_EQ((Point{3, -4}), (Point{3, -4}));
    EXPECT_NE((Point{3, -4}), (Point{-4, 3}));
}

}  // namespace
}  // namespace wf::platform
