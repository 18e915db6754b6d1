// The group's formation moves over the party fixture: the facing point, the
// tables turned to the direction of the move, the places of members past
// the seventh and of formation 12, the one-member move, the waits, the
// queued moves and the override modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "party/formation_places.h"
#include "party/party_group.h"
#include "party/party_order_constants.h"
#include "support/fixed_random.h"
#include "support/party_fixture.h"

namespace wf::test {
namespace {

constexpr std::int16_t Up = 8;
constexpr std::int16_t Right = 12;
constexpr std::int16_t Left = 4;

using PartyFormationTest = PartyFixture;

// The move action of a member's queue (the first of 23), or null.
const ScriptAction* MoveOf(const Creature& creature) {
    for (const auto& action : creature.actionQueue) {
        if (action->opcode == MoveToPointAction) {
            return action.get();
        }
    }
    return nullptr;
}
const ScriptAction* TurnOf(const Creature& creature) {
    for (const auto& action : creature.actionQueue) {
        if (action->opcode == FaceDirectionAction) {
            return action.get();
        }
    }
    return nullptr;
}

TEST_F(PartyFormationTest, AFacingPointIsKeptFromTwelvePixelsAcrossAndDroppedWithinElevenByEight) {
    struct Case {
        const char* name;
        platform::Point facing;
        std::int16_t turn;  // the first member's facing
    };
    // The first member stands below the click: without a facing point the
    // formation faces up; with the point right of the click, it faces left.
    const platform::Point click{320, 120};
    const Case cases[] = {
        {"no facing point", {-1, -1}, Up},
        {"12 pixels right: kept", {click.x + 12, click.y}, Left},
        {"11 right, 8 down: dropped", {click.x + 11, click.y + 8}, Up},
        {"11 left, 8 up: dropped", {click.x - 11, click.y - 8}, Up},
        {"9 pixels down: kept", {click.x, click.y + 9}, Up},
    };
    Creature& first = Seat({320, 240});
    Creature& second = Seat({352, 240});
    SelectOnly({&first, &second});
    for (const Case& c : cases) {
        first.ClearQueue(0);
        second.ClearQueue(0);
        world.selection.MoveTo(click.x, click.y, 0, 11, c.facing.x, c.facing.y);
        ASSERT_NE(TurnOf(first), nullptr) << c.name;
        EXPECT_EQ(TurnOf(first)->firstInt, c.turn) << c.name;
    }
}

TEST_F(PartyFormationTest, FormationElevenMovingRightPutsThePlaceBehindToTheLeft) {
    Creature& first = Seat({100, 120});
    Creature& second = Seat({100, 156});
    SelectOnly({&first, &second});
    // Straight up the screen: the table as it stands, (0, 3) three cells behind.
    EXPECT_EQ(world.selection.ComputeFormationOffsets(11, 0, 0)[1], (platform::Point{0, 3000}));
    // To the right: turned by 90 degrees, (0, 3) becomes (-3, 0).
    const std::vector<platform::Point> right = world.selection.ComputeFormationOffsets(11, 90, 0);
    EXPECT_EQ(right[0], (platform::Point{0, 0}));
    EXPECT_EQ(right[1], (platform::Point{-3000, 0}));
    // The move itself: the click is right of the first member.
    const platform::Point click{400, 120};
    world.selection.MoveTo(click.x, click.y, 0, 11, -1, -1);
    ASSERT_NE(MoveOf(first), nullptr);
    ASSERT_NE(MoveOf(second), nullptr);
    const platform::Point half{SearchCellWidth / 2, SearchCellHeight / 2};
    EXPECT_EQ(MoveOf(first)->point, (platform::Point{click.x + half.x, click.y + half.y}));
    EXPECT_EQ(MoveOf(second)->point,
              (platform::Point{click.x - 3 * SearchCellWidth + half.x, click.y + half.y}));
    EXPECT_EQ(TurnOf(second)->firstInt, Right);
}

TEST_F(PartyFormationTest, FormationOnePutsTheFirstMemberHalfACellFromTheAnchor) {
    Creature& first = Seat({200, 240});
    Creature& second = Seat({232, 240});
    SelectOnly({&first, &second});
    world.selection.MoveTo(200, 120, 0, 1, -1, -1);
    ASSERT_NE(MoveOf(first), nullptr);
    EXPECT_EQ(MoveOf(first)->point, (platform::Point{208, 126}));
    // Entry 1 of the table: four cells to the right, facing up.
    EXPECT_EQ(MoveOf(second)->point, (platform::Point{208 + 4 * SearchCellWidth, 126}));
    EXPECT_EQ(TurnOf(second)->firstInt, Up);
}

TEST_F(PartyFormationTest, MembersFromTheEighthOnKeepTheirPlacesRelativeToTheFirst) {
    std::vector<Creature*> creatures;
    for (std::int32_t index = 0; index < 9; ++index) {
        creatures.push_back(&Seat({40 + index * 32, 60 + index * 12}, index == 8 ? Right : Up));
    }
    SelectOnly(creatures);
    const std::vector<platform::Point> up = world.selection.ComputeFormationOffsets(4, 0, 0);
    ASSERT_EQ(up.size(), 9u);
    EXPECT_EQ(up[6], (platform::Point{0, 8000})) << "the seventh place is the table's";
    EXPECT_EQ(up[7], (platform::Point{14000, 7000}));
    EXPECT_EQ(up[8], (platform::Point{16000, 8000}));
    // Turned like the table places.
    const std::vector<platform::Point> right = world.selection.ComputeFormationOffsets(4, 90, 0);
    EXPECT_NEAR(right[7].x, -7000, 1) << "each coordinate rounded toward zero";
    EXPECT_NEAR(right[7].y, 14000, 1);
    // Their facings are their own, turned with the move.
    const std::vector<std::int16_t> facings = world.selection.ComputeFormationFacings(4, 90);
    EXPECT_EQ(facings[0], Right);
    EXPECT_EQ(facings[8], 0) << "12 + 4, kept within 0..15";
}

TEST_F(PartyFormationTest, FormationTwelveTurnsThePresentArrangement) {
    // The first member faces up: an order up the screen keeps the places.
    Creature& first = Seat({160, 120}, Up);
    Creature& second = Seat({192, 120}, Left);
    SelectOnly({&first, &second});
    EXPECT_EQ(world.selection.ComputeFormationOffsets(12, 0, 0)[1], (platform::Point{2000, 0}));
    // Facing down, the same order turns the arrangement half round.
    first.facing = 0;
    EXPECT_EQ(world.selection.ComputeFormationOffsets(12, 0, 0)[1], (platform::Point{-2000, 0}));
    EXPECT_EQ(world.selection.ComputeFormationFacings(12, 0)[1], Left) << "its own facing";
}

TEST_F(PartyFormationTest, RotatingFarOffsetsDoesNotOverflow) {
    std::vector<platform::Point> offsets{{50000, 0}, {0, -48000}, {0, 0}};
    PartyGroup::RotateOffsets(offsets, 90);
    EXPECT_EQ(offsets[0], (platform::Point{0, 50000}));
    EXPECT_EQ(offsets[1], (platform::Point{48000, 0}));
    EXPECT_EQ(offsets[2], (platform::Point{0, 0}));
}

TEST_F(PartyFormationTest, AFormationOutsideTheTablesGivesEveryMemberTheAnchor) {
    Creature& first = Seat({100, 120});
    Creature& second = Seat({100, 156});
    SelectOnly({&first, &second});
    for (const std::int16_t formation : {-1, 13, 40}) {
        for (const platform::Point& offset : world.selection.ComputeFormationOffsets(formation, 90, 0)) {
            EXPECT_EQ(offset, (platform::Point{0, 0})) << formation;
        }
    }
    // At least seven places for the spawners, whatever the group.
    world.selection.ClearMembers();
    EXPECT_EQ(world.selection.ComputeFormationOffsets(3, 0, 1).size(), 7u);
    EXPECT_EQ(world.selection.ComputeFormationOffsets(3, 0, 0).size(), 1u);
}

TEST_F(PartyFormationTest, OneMemberWalksToTheFirstPassableCellTowardItself) {
    std::vector<std::string> rows(24, std::string(40, '.'));
    rows[5][10] = '#';  // the clicked cell
    LoadMap(rows);
    Creature& member = Seat({10 * 16 + 8, 12 * 12 + 6});
    SelectOnly({&member});
    // Clicked into the wall: the centre of the cell just below it.
    world.selection.MoveTo(10 * 16 + 3, 5 * 12 + 4, 0, 1, -1, -1);
    ASSERT_NE(MoveOf(member), nullptr);
    EXPECT_EQ(MoveOf(member)->point, (platform::Point{10 * 16 + 8, 6 * 12 + 6}));
    EXPECT_EQ(member.lastReaction.code, OrderSound);
    // An open cell is taken as clicked, to the pixel, and the footprint is
    // back in the map.
    member.ClearQueue(0);
    world.selection.MoveTo(300, 200, 0, 1, -1, -1);
    EXPECT_EQ(MoveOf(member)->point, (platform::Point{300, 200}));
    EXPECT_EQ(member.markedCell, member.GetCell());
}

TEST_F(PartyFormationTest, MembersWaitZeroToSixTicksOnlyWhileTheClockRuns) {
    Creature& first = Seat({100, 200});
    Creature& second = Seat({140, 200});
    SelectOnly({&first, &second});
    FixedRandom random({32767, 0});
    world.clock.running = 1;
    world.selection.MoveTo(120, 60, 0, 1, -1, -1);
    EXPECT_EQ(QueuedOpcodes(first),
              (std::vector<std::int16_t>{WaitTicksAction, MoveToPointAction, FaceDirectionAction}));
    EXPECT_EQ(QueuedAction(first, 0).firstInt, 6);
    EXPECT_EQ(QueuedAction(second, 0).firstInt, 0);
    world.clock.running = 0;
    first.ClearQueue(0);
    world.selection.MoveTo(120, 60, 0, 1, -1, -1);
    EXPECT_EQ(QueuedOpcodes(first), (std::vector<std::int16_t>{MoveToPointAction, FaceDirectionAction}));
}

TEST_F(PartyFormationTest, AQueuedMoveLeavesAMoveUnderWayRunning) {
    struct Case {
        const char* name;
        std::size_t members;
        std::int16_t current;
        std::int32_t interrupted;
    };
    const Case cases[] = {
        {"one member, moving", 1, MoveToPointAction, 0},
        {"one member, turning", 1, FaceDirectionAction, 1},
        {"one member, other", 1, 7, 1},
        {"group, moving", 2, MoveToPointAction, 0},
        {"group, turning", 2, FaceDirectionAction, 0},
        {"group, waiting", 2, WaitTicksAction, 0},
        {"group, other", 2, 7, 1},
    };
    Creature& first = Seat({100, 200});
    Creature& second = Seat({140, 200});
    for (const Case& c : cases) {
        SelectOnly(c.members == 1 ? std::vector<Creature*>{&first} : std::vector<Creature*>{&first, &second});
        first.ClearQueue(0);
        first.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
        first.currentAction.opcode = c.current;
        first.interruptPending = 0;
        world.selection.MoveTo(300, 60, 1, 1, -1, -1);
        EXPECT_EQ(first.interruptPending, c.interrupted) << c.name;
        EXPECT_EQ(QueuedOpcodes(first).front(), 7) << c.name << ": queued behind";
        EXPECT_EQ(first.orderSource, Creature::PlayerOrderValue) << c.name;
    }
}

TEST_F(PartyFormationTest, OverrideModesSubstituteOrPrecedeTheMove) {
    Creature& first = Seat({100, 200});
    Creature& second = Seat({140, 200});
    Creature& third = Seat({180, 200});
    SelectOnly({&first, &second, &third});
    first.GetActiveStats().orderOverrideMode = 2;
    second.GetActiveStats().orderOverrideMode = 1;
    world.selection.MoveTo(120, 60, 0, 1, -1, -1);
    ASSERT_EQ(first.queuedActions.size(), 1u);
    EXPECT_EQ(first.queuedActions[0].code, OverrideAction2);
    EXPECT_EQ(QueuedOpcodes(first), (std::vector<std::int16_t>{OverrideAction2})) << "only the substitute";
    EXPECT_TRUE(first.playerOrdered);
    ASSERT_EQ(second.queuedActions.size(), 1u);
    EXPECT_EQ(second.queuedActions[0].code, OverrideAction1);
    // The substitute was queued behind; the move goes in front of it.
    EXPECT_EQ(QueuedOpcodes(second),
              (std::vector<std::int16_t>{MoveToPointAction, FaceDirectionAction, OverrideAction1}));
    EXPECT_EQ(QueuedOpcodes(third), (std::vector<std::int16_t>{MoveToPointAction, FaceDirectionAction}));
    // A single member in mode 2 gets the substitute and no move.
    SelectOnly({&first});
    first.queuedActions.clear();
    world.selection.MoveTo(120, 60, 0, 1, -1, -1);
    EXPECT_EQ(first.queuedActions.size(), 1u);
    EXPECT_EQ(QueuedOpcodes(first), (std::vector<std::int16_t>{OverrideAction2})) << "no move";
}

TEST_F(PartyFormationTest, AFirstMemberWithoutAPlaceDropsTheWholeOrder) {
    Creature& nowhere = SeatNowhere();
    Creature& second = Seat({140, 200});
    SelectOnly({&nowhere, &second});
    const auto footprintBefore = TheArea().searchMap.GetOccupancy(second.GetCell().x, second.GetCell().y);
    world.selection.MoveTo(300, 60, 0, 1, -1, -1);
    EXPECT_TRUE(nowhere.actionQueue.empty());
    EXPECT_TRUE(second.actionQueue.empty());
    EXPECT_EQ(nowhere.lastReaction.code, OrderSound) << "after the order sound";
    EXPECT_EQ(TheArea().searchMap.GetOccupancy(second.GetCell().x, second.GetCell().y), footprintBefore)
        << "the cells are marked again";
}

TEST_F(PartyFormationTest, AGroupMoveLeavesEachFootprintMarkedWhereItsMemberStands) {
    Creature& first = Seat({100, 200});
    Creature& second = Seat({140, 200});
    Creature& third = Seat({180, 200});
    // The second member's mark is stale: it stands elsewhere now.
    const platform::Point staleCell = second.markedCell;
    second.position = {140, 260};
    SelectOnly({&first, &second, &third});
    const auto occupancyAt = [this](platform::Point cell) {
        return TheArea().searchMap.GetOccupancy(cell.x, cell.y);
    };
    const auto firstCellBefore = occupancyAt(first.GetCell());
    for (const std::int16_t formation : {std::int16_t{1}, std::int16_t{11}}) {
        world.selection.MoveTo(300, 60, 0, formation, -1, -1);
        SCOPED_TRACE(formation);
        for (const Creature* member : {&first, &second, &third}) {
            EXPECT_EQ(member->markedCell, member->GetCell());
            EXPECT_NE(occupancyAt(member->GetCell()), 0);
            ASSERT_NE(MoveOf(*member), nullptr);
        }
        EXPECT_EQ(occupancyAt(first.GetCell()), firstCellBefore) << "marked once, as before";
        EXPECT_EQ(occupancyAt(staleCell), 0) << "the stale mark is gone";
    }
}

TEST_F(PartyFormationTest, TheDragPlacesAreTheMoveByActionsHalfACellApartFromTheMove) {
    Creature& first = Seat({100, 200});
    Creature& second = Seat({140, 200});
    SelectOnly({&first, &second});
    world.selection.AssignFormationTargets(200, 60, 4, -1, -1);
    ASSERT_TRUE(first.formationTargetSet);
    const platform::Point shown[2] = {first.formationTarget, second.formationTarget};
    world.selection.MoveToByAction(200, 60, 4, -1, -1, 77);
    for (Creature* member : {&first, &second}) {
        ASSERT_FALSE(member->actionQueue.empty());
        const ScriptAction& move = QueuedAction(*member, 0);
        EXPECT_EQ(move.opcode, MoveToPointWithValueAction);
        EXPECT_EQ(move.firstInt, 77);
        EXPECT_FALSE(member->formationTargetSet);
    }
    EXPECT_EQ(QueuedAction(first, 0).point, shown[0]);
    EXPECT_EQ(QueuedAction(second, 0).point, shown[1]);
    first.ClearQueue(0);
    world.selection.MoveTo(200, 60, 0, 4, -1, -1);
    EXPECT_EQ(MoveOf(first)->point, (platform::Point{shown[0].x + 8, shown[0].y + 6}));
    // Formation 0 shows the first member's target only; the reset clears all.
    world.selection.AssignFormationTargets(50, 50, 0, -1, -1);
    EXPECT_EQ(first.formationTarget, (platform::Point{50, 50}));
    world.selection.ClearMoveTargets();
    for (Creature* member : {&first, &second}) {
        EXPECT_FALSE(member->formationTargetSet);
        EXPECT_EQ(member->formationTarget, (platform::Point{-1, -1}));
    }
}

TEST_F(PartyFormationTest, OneMemberMovedByActionGoesToTheExactPixelEvenIntoAWall) {
    std::vector<std::string> rows(24, std::string(40, '.'));
    rows[5][10] = '#';
    LoadMap(rows);
    Creature& member = Seat({100, 200});
    SelectOnly({&member});
    world.selection.MoveToByAction(10 * 16 + 3, 5 * 12 + 4, 3, -1, -1, 5);
    ASSERT_EQ(QueuedOpcodes(member), std::vector<std::int16_t>{MoveToPointWithValueAction});
    EXPECT_EQ(QueuedAction(member, 0).point, (platform::Point{163, 64}));
    EXPECT_FALSE(member.playerOrdered);
}

// Members far apart at the ends of the coordinates' range (as a hostile save
// or peer may place them) give offsets that stay within range, pointing
// their way, and turning such offsets keeps them in range too.
TEST(FormationGeometry, MembersAtTheEndsOfTheRangeGiveOffsetsWithinIt) {
    using formation_places::MemberPlace;
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    const std::vector<MemberPlace> members = {{true, {-2063597248, -471604253}, 0},
                                              {true, {216261603, 1835888099}, 0}};
    const std::vector<platform::Point> offsets =
        formation_places::ComputeOffsets(members, KeepArrangementFormation, 0, 0);
    ASSERT_EQ(offsets.size(), 2u);
    // Formation 12 turns the arrangement half round for a first member facing 0.
    EXPECT_LT(offsets[1].x, -1000000);
    EXPECT_LT(offsets[1].y, -1000000);
    std::vector<platform::Point> turned = {{Most, Most}, {-Most, Most}};
    PartyGroup::RotateOffsets(turned, 45);
    EXPECT_EQ(turned[0].y, Most);
    EXPECT_EQ(turned[1].x, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace wf::test
