#include "engine/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/random.h"
#include "engine/schedule.h"
#include "support/fixed_random.h"

namespace wf {
namespace {

TEST(SquareRoot, OfDistancesAndOfWhatIsNone) {
    EXPECT_EQ(SquareRoot(0.0), 0.0);
    EXPECT_EQ(SquareRoot(16.0), 4.0);
    EXPECT_DOUBLE_EQ(SquareRoot(2.0), std::sqrt(2.0));
    EXPECT_EQ(SquareRoot(4e18), 2e9);  // the square of a distance across 32-bit coordinates
    EXPECT_EQ(SquareRoot(-9.0), 0.0);
    EXPECT_EQ(SquareRoot(std::numeric_limits<double>::quiet_NaN()), 0.0);
    // The callers' integer distances: dx = 3, dy = 4 with a rounding bias.
    EXPECT_EQ(static_cast<int>(SquareRoot(3 * 3 + 4 * 4) + 0.5), 5);
}

// The unit vector of facing f scaled to `length`: 0 south (+y), 4 west, 8 north, 12 east.
Point FacingVector(double facing, double length) {
    const double angle = facing * 22.5 * std::numbers::pi / 180.0;
    return Point{static_cast<std::int32_t>(std::lround(-std::sin(angle) * length)),
                 static_cast<std::int32_t>(std::lround(std::cos(angle) * length))};
}

TEST(DirectionBetweenPoints, EachOfTheSixteenSectors) {
    const Point origin{100, 200};
    for (int facing = 0; facing < 16; ++facing) {
        for (const double offset : {0.0, -0.45, 0.45}) {  // the middle and near both edges of the sector
            const Point v = FacingVector(facing + offset, 10000);
            const Point to{origin.x + v.x, origin.y + v.y};
            EXPECT_EQ(DirectionBetweenPoints(origin, to), facing)
                << "facing " << facing << " offset " << offset;
        }
    }
}

TEST(DirectionBetweenPoints, AxesEdgesAndEqualPoints) {
    struct Case {
        Point to;
        std::int16_t expected;
    };
    const Point from{0, 0};
    const std::vector<Case> cases{
        {{0, 5}, 0},
        {{-5, 0}, 4},
        {{0, -5}, 8},
        {{5, 0}, 12},
        {{0, 0}, 0},
        {{-1, 1}, 2},
        {{-1, -1}, 6},
        {{1, -1}, 10},
        {{1, 1}, 14},
        // tan(11.25) = 0.1989: 19 across 100 down is still south, 20 across is the next facing.
        {{-19, 100}, 0},
        {{-20, 100}, 1},
        {{19, 100}, 0},
        {{20, 100}, 15},
        {{1, 1000000}, 0},
        {{2147483647, 0}, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionBetweenPoints(from, c.to), c.expected) << c.to.x << "," << c.to.y;
    }
    // Far apart, across the whole range of coordinates.
    EXPECT_EQ(DirectionBetweenPoints(Point{-2147483647 - 1, 0}, Point{2147483647, 0}), 12);
    EXPECT_EQ(DirectionBetweenPoints(Point{0, 2147483647}, Point{0, -2147483647 - 1}), 8);
}

TEST(VectorInCone, AnglesEdgesAndZeroVectors) {
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        Point axis;
        std::int32_t angle;
        Point vector;
        int expected;
    };
    const std::vector<Case> cases{
        {{1, 0}, 90, {1, 0}, 1},  // along the axis
        {{1, 0}, 90, {1, 1}, 1},  // on the edge (45 degrees either side)
        {{1, 0}, 90, {1, -1}, 1},
        {{1, 0}, 89, {1, 1}, 0},  // just past it
        {{1, 0}, 90, {0, 1}, 0},
        {{1, 0}, 180, {0, 1}, 1},  // a half plane, edge included
        {{1, 0}, 180, {-1, 1}, 0},
        {{1, 0}, 359, {-1, 1}, 1},
        {{1, 0}, 359, {-1, 0}, 0},  // only straight behind is left out
        {{1, 0}, 360, {-1, 0}, 1},
        {{1, 0}, 0, {5, 0}, 1},  // no opening: only the axis's own direction
        {{1, 0}, 0, {5, 1}, 0},
        {{1, 0}, 0, {-5, 0}, 0},
        {{1, 0}, -10, {5, 0}, 1},
        {{3, 4}, 2, {300, 400}, 1},
        {{1, 0}, 45, {0, 0}, 1},  // the apex lies in every cone
        {{0, 0}, 90, {1, 0}, 0},  // no axis, no direction
        {{0, 0}, 360, {1, 0}, 1},
        {{0, 0}, 0, {0, 0}, 1},
        // The far ends of the coordinates: products that add up past 64 bits.
        {{Min, Min}, 0, {Min, Min}, 1},
        {{Min, Min}, 90, {Min, Min}, 1},
        {{Min, Max}, 180, {Min, Min}, 1},
        {{Min, Max}, 170, {Min, Min}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorInCone(c.axis, c.angle, c.vector), c.expected)
            << "axis " << c.axis.x << "," << c.axis.y << " angle " << c.angle << " vector " << c.vector.x
            << "," << c.vector.y;
    }
}

TEST(VectorInCone, WideConesThroughTheComplement) {
    // The callers test a cone wider than 180 as "not in the complementary cone
    // around the opposite axis": both ways agree away from the edges.
    const Point axis{0, 10};
    for (int facing = 0; facing < 16; ++facing) {
        const Point v = FacingVector(facing + 0.3, 1000);
        const int direct = VectorInCone(axis, 270, v);
        const int complement = VectorInCone(Point{-axis.x, -axis.y}, 90, v) == 0 ? 1 : 0;
        EXPECT_EQ(direct, complement) << facing;
    }
}

TEST(PointInPolygon, InsideOutsideEdgesAndVertices) {
    // An L shape:
    //   (0,0)----(10,0)
    //     |        |
    //     |  (5,5)-(10,5)
    //     |    |
    //   (0,10)-(5,10)
    const std::vector<Point> shape{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    struct Case {
        Point point;
        int expected;
    };
    const std::vector<Case> cases{
        {{2, 2}, 1},  {{8, 2}, 1},  {{2, 8}, 1},  {{8, 8}, 0},  {{11, 2}, 0},
        {{-1, 5}, 0}, {{0, 0}, 1},  {{10, 5}, 1}, {{5, 10}, 1},               // vertices
        {{5, 0}, 1},  {{10, 3}, 1}, {{7, 5}, 1},  {{5, 7}, 1},  {{0, 4}, 1},  // edges
        {{5, 11}, 0}, {{10, 6}, 0}, {{11, 5}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInPolygon(c.point, shape.data(), static_cast<std::int32_t>(shape.size())), c.expected)
            << c.point.x << "," << c.point.y;
    }
    // Fewer than three vertices hold nothing, not even their own points.
    const Point two[] = {{0, 0}, {4, 4}};
    EXPECT_EQ(PointInPolygon(Point{2, 2}, two, 2), 0);
    EXPECT_EQ(PointInPolygon(Point{0, 0}, nullptr, 5), 0);
    // A triangle with a slanted edge, points just either side of it.
    const Point triangle[] = {{0, 0}, {100, 0}, {0, 100}};
    EXPECT_EQ(PointInPolygon(Point{49, 50}, triangle, 3), 1);
    EXPECT_EQ(PointInPolygon(Point{50, 50}, triangle, 3), 1);
    EXPECT_EQ(PointInPolygon(Point{51, 50}, triangle, 3), 0);
    // Far corners do not overflow.
    const Point huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    EXPECT_EQ(PointInPolygon(Point{0, 0}, huge, 3), 1);
    EXPECT_EQ(PointInPolygon(Point{1999999999, 1999999999}, huge, 3), 0);
}

TEST(Random, RangeAndInjectedSource) {
    SeedRandom(12345);
    std::vector<int> counts(4);
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomMaximum);
        ++counts[(value * 4) >> 15];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 800);  // about 1000 each
    }
    // The same seed gives the same values.
    SeedRandom(7);
    const std::int32_t a = Random();
    const std::int32_t b = Random();
    const std::int32_t c = Random();
    SeedRandom(7);
    EXPECT_EQ(Random(), a);
    EXPECT_EQ(Random(), b);
    {
        test::FixedRandom fixed({0, 32767, 16384, 0x12345678});
        EXPECT_EQ(Random(), 0);
        EXPECT_EQ(Random(), 32767);
        EXPECT_EQ((Random() * 10) >> 15, 5);
        EXPECT_EQ(Random(), 0x5678);  // only the low 15 bits count
        EXPECT_EQ(Random(), 0);       // and round again
        EXPECT_EQ(fixed.GetDrawnCount(), 5u);
    }
    // The built-in source is back, where it left off.
    EXPECT_EQ(Random(), c);
}

TEST(Random, RollDieStaysOnTheDie) {
    struct Case {
        std::uint32_t drawn;
        std::int32_t sides;
        std::int32_t modifier;
        std::int32_t expected;
    };
    const std::vector<Case> cases{
        {0, 6, 0, 0},
        {32767, 6, 0, 5},
        {16384, 6, 0, 3},  // the scaled draw
        {0, 6, 2, 2},
        {32767, 6, 2, 5},  // shifted up, kept below sides
        {16384, 6, -5, 0},
        {32767, 6, -2, 3},  // shifted down, kept at 0
        {32767, 1, 7, 0},
        {32767, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFE},  // no overflow
        {32767, 6, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        test::FixedRandom fixed({c.drawn});
        EXPECT_EQ(RollDie(c.sides, c.modifier), c.expected) << c.sides << " " << c.modifier;
    }
    test::FixedRandom fixed({32767});
    EXPECT_EQ(RollDie(0, 3), 0);
    EXPECT_EQ(RollDie(-4, 3), 0);
    EXPECT_EQ(fixed.GetDrawnCount(), 0u);  // a die of no sides draws nothing
}

TEST(Schedules, ConvertSchedule) {
    struct Case {
        std::uint32_t schedule;
        std::uint8_t offset;
        int keepHighBits;
        std::uint32_t expected;
    };
    const std::vector<Case> cases{
        {0x3FFC0, 0, 1, 0x3FFC0},                                    // hours 6..17 as they are
        {0xFFFC003F, 0, 1, 0xFFFC003F},                              // bits above hour 23 carried through
        {0xFFFC003F, 0, 0, 0x00FC003F}, {0x000001, 1, 1, 0x000002},  // hour 0 becomes hour 1
        {0x800000, 1, 1, 0x000001},                                  // hour 23 wraps to hour 0
        {0x800001, 25, 1, 0x000003},                                 // an offset of 25 is one of 1
        {0xFFFFFF, 7, 0, 0xFFFFFF},     {0, 5, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertSchedule(c.schedule, c.offset, c.keepHighBits), c.expected)
            << std::hex << c.schedule;
    }
}

TEST(Schedules, ConvertHourMask) {
    struct Case {
        std::uint32_t mask;
        std::uint8_t hoursPerDay;
        int keepHighBits;
        std::uint32_t expected;
    };
    const std::vector<Case> cases{
        {0xFFFC003F, HoursPerDay, 1, 0xFFFC003F},
        {0xFFFC003F, HoursPerDay, 0, 0x00FC003F},
        {0xFF, 4, 0, 0x0F},
        {0xFFFFFFFF, 0, 0, 0xFFFFFFFF},  // 0 counts as 32 hours
        {0xFFFFFFFF, 40, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertHourMask(c.mask, c.hoursPerDay, c.keepHighBits), c.expected)
            << std::hex << c.mask << " with " << std::dec << int{c.hoursPerDay} << " hours";
    }
}

}  // namespace
}  // namespace wf
