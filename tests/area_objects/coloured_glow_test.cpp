// Coloured glows and travelling glows: the colours from the rule table, the
// height bands, the three ways of throwing, the ring's bursts, the end of a
// glow, and the travelling glow's start, wait, aim and arrival.
#include "area_objects/coloured_glow.h"

#include <gtest/gtest.h>

#include <memory>

#include "area_objects/visual_effect_constants.h"
#include "area_objects/travelling_glow.h"
#include "particle_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// The colour table is written in the constructor, before a test can build a glow, because a glow
// reads its five colours while it is being constructed.
class ColouredGlowTest : public ParticleFixture {
protected:
    ColouredGlowTest() {
        // Row r holds colours (r, 0, 0) to (r, 0, 4) in column order, except row 0.
        std::vector<std::string> rows;
        rows.push_back("10,20,30 1,2,3 10,20,30 5,6,7 40,50,60");
        for (int row = 1; row < 12; ++row) {
            std::string cells;
            for (int column = 0; column < 5; ++column) {
                cells += (column > 0 ? " " : "") + std::to_string(row) + ",0," + std::to_string(column);
            }
            rows.push_back(cells);
        }
        WriteGlowTable(rows);
    }
    ColouredGlow* LaunchGlow(std::int16_t kind, std::uint16_t flags, std::uint16_t limit, platform::Point at,
                             std::int32_t glowHeight) {
        return ColouredGlow::Launch(std::make_unique<ColouredGlow>(kind, flags, limit), area, at, glowHeight,
                                    VisualListKind);
    }
};

// The row is not simply the kind less one: kind 2 reads row 0, kind 1 row 5 and kind 12 row 11.
// The first number of a cell goes into the lowest byte, so 10,20,30 becomes 0x1E140A. An unknown
// kind is reported and leaves its colours at zero.
TEST_F(ColouredGlowTest, KindsTakeTheirColoursFromTheirRows) {
    ColouredGlow second(2, 0, 0);
    EXPECT_EQ(second.colours[0], 0x1E140Au);  // 10, 20, 30
    EXPECT_EQ(second.colours[4], 0x3C3228u);
    ColouredGlow first(1, 0, 0);
    EXPECT_EQ(first.colours[0], 0x000005u);
    EXPECT_EQ(first.colours[3], 0x030005u);
    ColouredGlow twelfth(12, 0, 0);
    EXPECT_EQ(twelfth.colours[1], 0x01000Bu);
    EXPECT_EQ(AssertionCount(), 0u);
    ColouredGlow unknown(13, 0, 0);
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(unknown.colours[0], 0u);
}

// The column comes before the row: 7 is past the five columns, and 40 is past the twelve rows. Row
// 7 does exist, and its first colour is not 0.
TEST_F(ColouredGlowTest, AGlowCellOutsideTheTableReadsTheDefault) {
    EXPECT_EQ(ReadGlowColour(world.GlowColourTable, 7, 0), 0u);
    EXPECT_EQ(ReadGlowColour(world.GlowColourTable, 0, 40), 0u);
}

// A particle's height picks its colour by the bands 39, 34, 30 and 22. Height 35 lies between the
// first two and takes colour 1 times 4, so 1,2,3 becomes 4,8,12; 25 lies between 30 and 22 and
// takes colour 3 times 2; 20 is below them all and takes colour 4.
TEST_F(ColouredGlowTest, ParticlesTakeTheColourOfTheirHeightBand) {
    FixedRandom random({0});
    ColouredGlow* glow = LaunchGlow(2, 0, 0, {200, 200}, 40);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->bandHeights[0], 39);
    EXPECT_EQ(glow->bandHeights[1], 34);
    EXPECT_EQ(glow->bandHeights[2], 30);
    EXPECT_EQ(glow->bandHeights[3], 22);
    struct Case {
        std::int32_t pixelHeight;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {35, 0x0C0804},  // colour 1 (1, 2, 3) times 4
        {25, 0x0E0C0A},  // colour 3 (5, 6, 7) times 2
        {20, 0x3C3228},  // colour 4 unchanged
        {39, 0x1E140A},  // at band 0: keeps its colour
    };
    for (const Case& c : cases) {
        glow->particles.resize(1);
        Particle& particle = glow->particles[0];
        // One glow serves all the cases, so the colour is set back each time; otherwise the last
        // case would keep the colour of the case before it.
        particle.colour = 0x1E140A;
        particle.z = c.pixelHeight << PositionShift;
        particle.vz = 1 << 16;  // rising: it stays
        glow->Update();
        ASSERT_EQ(glow->particles.size(), 1u);
        EXPECT_EQ(glow->particles[0].colour, c.colour) << c.pixelHeight;
    }
}

// A cluster has 14 particles with start ticks 10 apart, from 50 to 50 + 13 * 10 = 180, and
// neighbours fly to opposite sides. The y is stretched by 4 / 3 in whole pixels before the shift:
// 152 * 4 / 3 gives 202.
TEST_F(ColouredGlowTest, APlainGlowThrowsOneClusterAndAlternatesItsFirstColours) {
    FixedRandom random({0, 3277});  // m = 0, n = 1; r mod 10 of 3277 is 7 (odd)
    ColouredGlow* glow = LaunchGlow(2, 0, 0, {200, 150}, 40);
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->particles.size(), 14u);
    const Particle& first = glow->particles[0];
    EXPECT_EQ(first.x, (200 - 5 + 0) << PositionShift);
    EXPECT_EQ(first.y, ((150 - 5 + 7) * 4 / 3) << PositionShift);
    EXPECT_EQ(first.z, 40 << PositionShift);
    EXPECT_EQ(first.vx, 4);
    EXPECT_EQ(glow->particles[1].vx, -4);
    EXPECT_EQ(first.startTick, 50);
    EXPECT_EQ(glow->particles[13].startTick, 180);
    EXPECT_EQ(first.colour, glow->colours[0]);
    // The bounds reach 5 pixels around the point, with the right and bottom edges one less: 200 +
    // 5 - 1 = 204. The top also takes in the height: 150 - 40 - 5 = 105.
    EXPECT_EQ(glow->bounds.left, 195);
    EXPECT_EQ(glow->bounds.top, 105);
    EXPECT_EQ(glow->bounds.right, 204);
    EXPECT_EQ(glow->bounds.bottom, 154);
}

// The limit counts the bursts made by updates, not the cluster thrown at launch, so a limit of 3
// ends with 4 * 14 = 56 particles. New clusters go to the end of the list, which puts the newest
// one at 14 * (burst + 1).
TEST_F(ColouredGlowTest, ARingGlowThrowsOneClusterPerUpdateUpToItsLimit) {
    FixedRandom random({0});
    const platform::Point at{300, 300};
    ColouredGlow* glow = LaunchGlow(3, ColouredGlow::RingFlag, 3, at, 60);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->particles.size(), 14u);
    EXPECT_EQ(glow->particles[0].x, (at.x + 3) << PositionShift);
    const platform::Point offsets[3] = {{3, -5}, {5, 5}, {-5, 3}};
    for (std::size_t burst = 0; burst < 3; ++burst) {
        glow->Update();
        ASSERT_EQ(glow->particles.size(), 14u * (burst + 2));
        const Particle& newest = glow->particles[14 * (burst + 1)];
        EXPECT_EQ(newest.x, (at.x + offsets[burst].x) << PositionShift) << burst;
        EXPECT_EQ(newest.y, ((at.y + offsets[burst].y) * 4 / 3) << PositionShift) << burst;
        EXPECT_EQ(newest.colour, glow->colours[0]);
    }
    glow->Update();
    EXPECT_EQ(glow->particles.size(), 56u);
    EXPECT_EQ(glow->burstsMade, 3u);
}

// The directions run from 0 to 15 with 0 for south, 4 for west, 8 for north and 12 for east, y
// growing downwards. An aim 10 across and 5 down still counts as straight east, while 20 across
// and 30 down is the diagonal 14.
TEST_F(ColouredGlowTest, TheDirectionOfADirectedGlowFollowsTheSlopeOfItsAim) {
    struct Case {
        platform::Point aim;
        std::int32_t direction;
    };
    const Case cases[] = {
        {{100, 150}, 0},  {{110, 105}, 12}, {{90, 105}, 4},  {{100, 50}, 8},
        {{120, 130}, 14}, {{80, 130}, 2},   {{120, 70}, 10}, {{80, 70}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectedGlowDirection(100, 100, c.aim.x, c.aim.y), c.direction)
            << c.aim.x << "," << c.aim.y;
    }
}

// The aim must be set before Launch, which throws the fans at once. For an aim to the east they
// start at entries 0, 14 and 28 and go north-east, east and south-east. Bit 0x4 would flip the
// particles of a plain glow, so an unchanged vx after the update shows that a directed one ignores
// it.
TEST_F(ColouredGlowTest, ADirectedGlowThrowsThreeFansAndNeverFlipsThem) {
    FixedRandom random({0x7FFF});  // every value has bit 0x4
    auto glow = std::make_unique<ColouredGlow>(4, 6, 0);
    glow->SetAim(400, 300);  // due east of (300, 300)
    ColouredGlow* placed = ColouredGlow::Launch(std::move(glow), area, {300, 300}, 20, VisualListKind);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->particles.size(), 42u);
    EXPECT_EQ(placed->particles[0].vx, 700);
    EXPECT_EQ(placed->particles[0].vy, -700);
    EXPECT_EQ(placed->particles[14].vx, 1000);
    EXPECT_EQ(placed->particles[28].vy, 700);
    EXPECT_EQ(placed->particles[0].vz, 1000);
    EXPECT_EQ(placed->particles[13].startTick, 180);
    EXPECT_EQ(placed->bounds.top, 300 - 20 - 50);
    placed->Update();
    EXPECT_EQ(placed->particles[0].vx, 700);
    EXPECT_EQ(AssertionCount(), 0u);
}

// The report does not reject the aim: it is stored all the same.
TEST_F(ColouredGlowTest, AnAimOnAGlowThatIsNotDirectedIsReported) {
    ColouredGlow glow(1, ColouredGlow::RingFlag, 0);
    glow.SetAim(5, 6);
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(glow.aimX, 5);
}

TEST_F(ColouredGlowTest, APlainGlowFlipsParticlesOnARandomBit) {
    FixedRandom random({4});
    ColouredGlow* glow = LaunchGlow(1, 0, 0, {100, 100}, 30);
    ASSERT_NE(glow, nullptr);
    glow->particles.resize(1);
    glow->particles[0].vx = 4;
    glow->particles[0].vy = 400;
    glow->Update();
    EXPECT_EQ(glow->particles[0].vx, -4);
    EXPECT_EQ(glow->particles[0].vy, 300);
}

// The id is checked before each update, so an ended glow is not updated again. The cap of 1000
// makes a glow that never ends fail the test instead of hanging it.
TEST_F(ColouredGlowTest, AGlowEndsItselfWhenItsLastParticleHasComeDown) {
    FixedRandom random({0});
    ColouredGlow* glow = LaunchGlow(1, 0, 0, {100, 100}, 10);
    ASSERT_NE(glow, nullptr);
    const std::int32_t id = glow->id;
    int updates = 0;
    while (IsRegistered(id) && updates < 1000) {
        glow->Update();
        ++updates;
    }
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_LT(updates, 1000);
    EXPECT_EQ(AssertionCount(), 0u);
}

// ---- Travelling glows.

class TravellingGlowTest : public ColouredGlowTest {
protected:
    // The object enters the table first, which gives it its id, and the area second.
    AreaObject* MakeObject(platform::Point at) {
        auto* object = new AreaObject();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->AddToArea(area, &at, 0, VisualListKind);
        return object;
    }
    // Objects from MakeObject wait in this same list, so the tests compare counts taken after
    // making them. The travelling glow itself goes into the object list and is not counted.
    std::size_t QueuedGlows() const { return area->pendingAdditions[VisualListKind].Count(); }
};

// The start lies 10 pixels from the source on each axis, towards the target. A difference of zero
// counts as right and below, so both coordinates become 210.
TEST_F(TravellingGlowTest, AGlowBetweenObjectsOnOnePointStartsOffItToTheRightAndBelow) {
    AreaObject* source = MakeObject({200, 200});
    AreaObject* target = MakeObject({200, 200});
    const std::size_t before = QueuedGlows();
    TravellingGlow* glow =
        TravellingGlow::Start(std::make_unique<TravellingGlow>(), area, *source, *target, 7, 30, 5);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->position, (platform::Point{210, 210}));
    EXPECT_EQ(glow->fixedX, 210 << PositionShift);
    EXPECT_EQ(glow->fixedY, (210 << PositionShift) * 4 / 3);
    EXPECT_EQ(glow->targetId, target->id);
    EXPECT_EQ(glow->builderValue, 7);
    EXPECT_EQ(glow->GetListKind(), ObjectListKind);
    EXPECT_EQ(QueuedGlows(), before + 1);  // the first glow
}

// For 25 updates the glow waits at its start; the next one aims, moves and drops a trail glow
// together. The start is at y 110 and the target at y 100, so the step goes slightly upwards.
TEST_F(TravellingGlowTest, TheFirstTrailGlowFallsInTheTwentySixthUpdate) {
    FixedRandom random({0});
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({500, 100});
    TravellingGlow* glow =
        TravellingGlow::Start(std::make_unique<TravellingGlow>(), area, *source, *target, 0, 30, 5);
    ASSERT_NE(glow, nullptr);
    const std::size_t afterStart = QueuedGlows();
    for (int update = 0; update < 25; ++update) {
        glow->Update();
    }
    EXPECT_EQ(QueuedGlows(), afterStart);
    EXPECT_EQ(glow->position, (platform::Point{110, 110}));
    glow->Update();
    EXPECT_EQ(QueuedGlows(), afterStart + 1);
    // Aimed at (500, 100) from (110, 110): a step of 20 pixels of area distance.
    EXPECT_GT(glow->stepX, 19 << PositionShift);
    EXPECT_LT(glow->stepY, 0);
    EXPECT_EQ(glow->lastTargetX, 500);
    EXPECT_GT(glow->position.x, 125);
}

TEST_F(TravellingGlowTest, AMovedTargetIsAimedAtAgainAndAStillOneKeepsTheStep) {
    FixedRandom random({0});
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({600, 100});
    TravellingGlow* glow =
        TravellingGlow::Start(std::make_unique<TravellingGlow>(), area, *source, *target, 0, 0, 5);
    ASSERT_NE(glow, nullptr);
    // Clearing the delay skips the wait, so the very next update aims and moves.
    glow->delay = 0;
    glow->Update();
    const std::int32_t firstStepY = glow->stepY;
    glow->Update();
    EXPECT_EQ(glow->stepY, firstStepY);
    // The glow compares the target's position with the one it last aimed at. Moving the target
    // from y 100 to 400 turns the step from upwards to downwards.
    target->position = {600, 400};
    glow->Update();
    EXPECT_GT(glow->stepY, 0);
    EXPECT_EQ(glow->lastTargetY, 400);
}

TEST_F(TravellingGlowTest, AGlowArrivesOneUpdateAfterEnteringTheTargetsCellAndDropsADirectedGlow) {
    FixedRandom random({0});
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({200, 100});
    TravellingGlow* glow =
        TravellingGlow::Start(std::make_unique<TravellingGlow>(), area, *source, *target, 0, 0, 5);
    ASSERT_NE(glow, nullptr);
    glow->delay = 0;
    const std::int32_t id = glow->id;
    int updates = 0;
    bool enteredCell = false;
    while (IsRegistered(id) && updates < 100) {
        // The target at (200, 100) is in cell (12, 8). The glow's position is read before the
        // update, so it is the one the previous update left.
        const bool inCell = glow->position.x / 16 == 200 / 16 && glow->position.y / 12 == 100 / 12;
        if (inCell && !enteredCell) {
            enteredCell = true;
            glow->Update();
            EXPECT_TRUE(IsRegistered(id)) << "not in the update that enters the cell";
            ++updates;
            continue;
        }
        glow->Update();
        ++updates;
    }
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_EQ(AssertionCount(), 0u);
}

TEST_F(TravellingGlowTest, AGlowWhoseTargetIsGoneEndsQuietly) {
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({300, 100});
    TravellingGlow* glow =
        TravellingGlow::Start(std::make_unique<TravellingGlow>(), area, *source, *target, 0, 0, 5);
    ASSERT_NE(glow, nullptr);
    glow->delay = 0;
    const std::int32_t id = glow->id;
    // The glow keeps the target's id and finds nothing under it any more. The queue is counted
    // after this, because the target was itself added through the list being counted.
    ASSERT_EQ(EndAreaObject(*target), ObjectTableResult::Ok);
    const std::size_t queued = QueuedGlows();
    glow->Update();
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_EQ(QueuedGlows(), queued);
}

}  // namespace
}  // namespace wf::test
