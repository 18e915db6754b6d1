// A creature walking a path tick by tick: speed, facing, footprint marks and
// stopping; facings and directions.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "creature_test_support.h"
#include "engine/diagnostics.h"

namespace wf::test {
namespace {

// Drives one creature through an area built in place and checks its fields after the calls. The
// fixture puts it on cell {5, 10} with a move speed of 4 and a footprint of 3 and marks that
// footprint, so a test starts from a standing, marked creature. A walk needs its calls in order:
// TakePath hands over packed cells with their count, StartWalking enters the walking state, and
// StepMovement advances one tick. The area is declared before the creature, so the creature is
// destroyed first, while its area still exists.
class CreatureMovementTest : public ::testing::Test {
protected:
    CreatureMovementTest() : area(0) {
        SetReportsToStandardError(false);
        // Set before the footprint is marked, because GetFootprintSize depends on it: without an
        // animation it answers 1 instead of 3.
        creature.animation = MakeTestAnimation(4);
        // Cells are 16 by 12 pixels, so this centre is x = 5 * 16 + 8 = 88, y = 10 * 12 + 6 = 126.
        const platform::Point start = CellCentre({5, 10});
        creature.AddToArea(&area, &start, 0, ObjectListKind);
        creature.MarkOccupiedCells(creature.GetCell(), 2, creature.GetFootprintSize(), 0);
    }
    ~CreatureMovementTest() override { SetReportsToStandardError(true); }

    Area area;
    Creature creature;
};

TEST_F(CreatureMovementTest, PackedCellsRoundTrip) {
    // Takes both ends of the 0 to 319 range on each axis, plus a cell inside it.
    for (const platform::Point cell : {platform::Point{0, 0}, platform::Point{319, 0},
                                       platform::Point{0, 319}, platform::Point{17, 230}}) {
        EXPECT_EQ(UnpackPathCell(PackPathCell(cell)), cell);
    }
    EXPECT_EQ(PackPathCell({3, 319}), 3u) << "the bottom row comes first";
}

TEST_F(CreatureMovementTest, WalksThePathAtTheAnimationSpeedFacingEachStep) {
    creature.TakePath(MakePath({{5, 10}, {6, 10}, {7, 10}, {7, 11}}), 4);
    creature.StartWalking();
    ASSERT_EQ(creature.movementState, MovementState::Walking);
    EXPECT_EQ(creature.currentSequence, WalkSequence);

    // What the creature must show right after one StepMovement.
    struct Tick {
        platform::Point position;
        std::int16_t facing;
        std::int16_t moveStep;
    };
    // 16 pixels east in four ticks (the first cell is the one it stands
    // on), 16 more, then 12 south in three.
    const std::vector<Tick> expected = {
        {{92, 126}, 12, 1},  {{96, 126}, 12, 1},  {{100, 126}, 12, 1}, {{104, 126}, 12, 2},
        {{108, 126}, 12, 2}, {{112, 126}, 12, 2}, {{116, 126}, 12, 2}, {{120, 126}, 0, 3},
        {{120, 130}, 0, 3},  {{120, 134}, 0, 3},
    };
    // The next cell is chosen in the tick that reaches a centre: at index 7 the creature arrives
    // at x = 120 and already faces south (0) with moveStep 3.
    for (std::size_t tick = 0; tick < expected.size(); ++tick) {
        creature.StepMovement();
        EXPECT_EQ(creature.position, expected[tick].position) << tick;
        EXPECT_EQ(creature.facing, expected[tick].facing) << tick;
        EXPECT_EQ(creature.moveStep, expected[tick].moveStep) << tick;
        EXPECT_EQ(creature.markedCell, creature.GetCell()) << "the footprint follows, tick " << tick;
    }
    // The eleventh step covers the last 4 pixels, from y = 134 to 138, the centre of row 11, and
    // the same step ends the walk and lets go of the path.
    creature.StepMovement();
    EXPECT_EQ(creature.position, CellCentre({7, 11}));
    EXPECT_EQ(creature.facing, 0);
    EXPECT_EQ(creature.movementState, MovementState::Standing) << "arrived";
    EXPECT_EQ(creature.path, nullptr);
    EXPECT_EQ(creature.currentSequence, StandSequence);
}

TEST_F(CreatureMovementTest, StopMovingEndsTheWalkWhereItIs) {
    creature.TakePath(MakePath({{5, 10}, {9, 10}}), 2);
    creature.StartWalking();
    creature.StepMovement();
    creature.StepMovement();
    // Two ticks at speed 4 leave it well short of the goal centre at x = 152, so the stop falls in
    // mid-walk.
    const platform::Point stopped = creature.position;
    creature.StopMoving();
    EXPECT_EQ(creature.movementState, MovementState::Standing);
    EXPECT_EQ(creature.path, nullptr);
    EXPECT_EQ(creature.pathLength, 0);
    // A step without a path must neither move the creature nor disturb its mark.
    creature.StepMovement();
    EXPECT_EQ(creature.position, stopped);
    EXPECT_EQ(creature.markedCell, creature.GetCell());
}

TEST_F(CreatureMovementTest, WithoutAnimationTheCreatureStandsStill) {
    creature.animation.reset();
    creature.TakePath(MakePath({{5, 10}, {9, 10}}), 2);
    creature.StartWalking();
    creature.StepMovement();
    EXPECT_EQ(creature.position, CellCentre({5, 10}));
    EXPECT_EQ(creature.movementState, MovementState::Standing);
    EXPECT_EQ(creature.GetFootprintSize(), 1) << "it still stands on its cell";
    const platform::Point moved = CellCentre({6, 10});
    // SetPosition renews the mark itself, now with the fallback size of 1 in place of the 3 marked
    // by the fixture.
    creature.SetPosition(moved.x, moved.y, 0, 0, 0);
    EXPECT_EQ(creature.markedCell, (platform::Point{6, 10}));
    EXPECT_EQ(creature.markedSize, 1) << "its cell is marked in the search map";
}

TEST_F(CreatureMovementTest, EmptyOrNegativePathsStopTheCreature) {
    creature.TakePath(MakePath({{5, 10}, {9, 10}}), 2);
    creature.StartWalking();
    // A null path ends the walk in progress, whatever count comes with it.
    creature.TakePath(nullptr, 5);
    EXPECT_EQ(creature.movementState, MovementState::Standing);
    // A negative count drops even a real path, and the stored length becomes 0, not -1.
    creature.TakePath(MakePath({{5, 10}}), -1);
    EXPECT_EQ(creature.path, nullptr);
    EXPECT_EQ(creature.pathLength, 0);
}

TEST_F(CreatureMovementTest, MarksComeOutWhereTheyWentIn) {
    const platform::Point first = creature.markedCell;
    // Pixel (400, 300) lies in cell {25, 25}, far from the first mark at {5, 10}.
    creature.SetPosition(400, 300, 0, 0, 0);
    EXPECT_EQ(creature.markedCell, creature.GetCell());
    EXPECT_NE(creature.markedCell, first);
    // An unmark names the wrong cell: the standing mark comes out anyway.
    creature.UnmarkOccupiedCells(first, 2, 3, 0);
    // The creature goes by the cell it remembers, not by the one passed in; {-1, -1} stands for no
    // mark.
    EXPECT_EQ(creature.markedCell, (platform::Point{-1, -1}));
    // Repeating the unmark with nothing marked changes nothing.
    creature.UnmarkOccupiedCells(first, 2, 3, 0);
    EXPECT_EQ(creature.markedSize, 0);
}

TEST_F(CreatureMovementTest, FacingsAreClampedAndDirectionsFollowTheArea) {
    // Facings run from 0 to 15 and are clamped, not wrapped: 20 becomes 15, not 4, and -2 becomes
    // 0, not 14.
    creature.SetFacing(20);
    EXPECT_EQ(creature.facing, 15);
    creature.SetFacing(-2);
    EXPECT_EQ(creature.facing, 0);
    creature.FaceDirection(8);
    EXPECT_EQ(creature.facing, 8);
    EXPECT_EQ(creature.stateChanged, 1);
    const platform::Point here = creature.position;
    // Pixel y grows downwards, so 0 is south, and the numbers go on through west (4) and north (8)
    // to east (12).
    EXPECT_EQ(creature.GetDirectionTo({here.x, here.y + 50}), 0);
    EXPECT_EQ(creature.GetDirectionTo({here.x - 50, here.y}), 4);
    EXPECT_EQ(creature.GetDirectionTo({here.x, here.y - 50}), 8);
    EXPECT_EQ(creature.GetDirectionTo({here.x + 50, here.y}), 12);
    // A diagonal of equal pixels is steeper than it looks in the area.
    EXPECT_EQ(creature.GetDirectionTo({here.x + 40, here.y + 36}, 0), 14);
    EXPECT_EQ(creature.GetDirectionTo({here.x + 40, here.y + 36}, 1), 14);
    // Points far outside any area (an effect's target may be anything) are
    // seen at a slant without overflow, in their own direction.
    EXPECT_EQ(creature.GetDirectionTo({here.x + 10, -2041428654}, 1), 8);
    EXPECT_EQ(creature.GetDirectionTo({here.x, std::numeric_limits<std::int32_t>::max()}, 1), 0);
    // Here the plain difference already leaves the 32-bit range: the smallest value minus x = 88
    // cannot be held in an int32.
    EXPECT_EQ(creature.GetDirectionTo({std::numeric_limits<std::int32_t>::min(), here.y}, 1), 4);
}

}  // namespace
}  // namespace wf::test
