// The party's stored positions and the session's arrival point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/action_status.h"
#include "scripts/script_action.h"
#include "support/party_fixture.h"

namespace wf {
namespace {

using PartyPositionsTest = test::PartyFixture;

// The two members stand at different points of one area, yet both records carry the first member's
// place: a member in the reference member's area goes back to that member's point and not to its
// own. The list built before the call is replaced, so two records come out and not three.
TEST_F(PartyPositionsTest, MembersInTheFirstMembersAreaAreStoredAtItsPlaceAndThePeersAreTold) {
    TheArea().name = ResourceName("AR0100");
    Creature& first = test::PartyFixture::SeatMember({100, 60});
    (void)test::PartyFixture::SeatMember({200, 84});
    world.partyPositions.push_back(std::make_unique<PartyPositionRecord>());  // an old list goes
    std::size_t sentRecords = 0;
    // The recorder's sent entries hold four values and not the message's contents, so the length
    // of the record list has to be read while the message passes.
    recorder.inspect = [&sentRecords](const GameMessage& message) {
        if (const auto* positions = dynamic_cast<const PartyPositionsMessage*>(&message)) {
            sentRecords = positions->records.size();
        }
    };

    world.StorePartyPositions();

    ASSERT_EQ(world.partyPositions.size(), 2u);
    // The second member stands at (200, 84), so reading (100, 60) from its record as well shows
    // that the point was taken from the first member.
    for (const auto& record : world.partyPositions) {
        EXPECT_EQ(record->areaName, ResourceName("AR0100"));
        EXPECT_EQ(record->x, 100);
        EXPECT_EQ(record->y, 60);
    }
    EXPECT_TRUE(reports.empty());
    // One message goes out for the whole party, however many records it carries, and it names the
    // first member in both id fields.
    EXPECT_EQ(recorder.sent, (std::vector<test::MessageRecorder::Sent>{{120, first.id, first.id, false}}));
    EXPECT_EQ(sentRecords, 2u);
}

TEST_F(PartyPositionsTest, AFirstMemberInNoAreaHandsTheReferenceToTheNextMemberStandingInOne) {
    TheArea().name = ResourceName("AR0100");
    Creature& nowhere = SeatNowhere();
    world.partyOrder[0] = nowhere.id;
    // The party is filled by hand up to here, because the creature stands in no area. The
    // SeatMember calls that follow take the next places, which makes a party of three.
    world.partySize = 1;
    (void)test::PartyFixture::SeatMember({200, 84});
    (void)test::PartyFixture::SeatMember({300, 120});

    world.StorePartyPositions();

    ASSERT_EQ(world.partyPositions.size(), 3u);
    EXPECT_TRUE(world.partyPositions[0]->areaName.IsEmpty());
    // Record 0 belongs to the member in no area and keeps its place in the list. The third member
    // stands at (300, 120) but shares the second's area, so both remaining records read (200, 84).
    for (std::size_t index = 1; index < 3; ++index) {
        EXPECT_EQ(world.partyPositions[index]->x, 200);
        EXPECT_EQ(world.partyPositions[index]->y, 84);
    }
}

TEST_F(PartyPositionsTest, APositionOutsideSixteenBitsIsClampedAndReported) {
    struct Case {
        platform::Point at;
        std::int16_t x;
        std::int16_t y;
    };
    // One coordinate in each case lies outside -32768 to 32767 and the other passes unchanged, -1
    // included. A bare cast would wrap instead of stopping at the limit: 40000 would become 40000
    // - 65536 = -25536.
    const Case cases[] = {
        {{40000, 12}, 32767, 12},
        {{16, 70000}, 16, 32767},
        {{-40000, -1}, -32768, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        reports.clear();
        // An empty party makes the next SeatMember fill the first place again, so each round
        // stores one record and not one for every creature seated so far.
        world.partySize = 0;
        Creature& member = test::PartyFixture::SeatMember({16, 12});
        // The creature is seated on an ordinary point and moved afterwards, so the out-of-range
        // value reaches StorePartyPositions without having to pass through the seating.
        member.position = c.at;
        world.StorePartyPositions();
        ASSERT_EQ(world.partyPositions.size(), 1u);
        EXPECT_EQ(world.partyPositions[0]->x, c.x);
        EXPECT_EQ(world.partyPositions[0]->y, c.y);
        EXPECT_EQ(reports.size(), 1u) << "a clamped position is reported";
    }
}

// With nobody in an area there is no reference place at all, and the member still gets a record.
// The restore pairs records with members by their order, so a skipped record would shift the ones
// behind it.
TEST_F(PartyPositionsTest, AMemberInNoAreaKeepsAnEmptyName) {
    Creature& nowhere = SeatNowhere();
    world.partyOrder[0] = nowhere.id;
    world.partySize = 1;
    world.StorePartyPositions();
    ASSERT_EQ(world.partyPositions.size(), 1u);
    EXPECT_TRUE(world.partyPositions[0]->areaName.IsEmpty());
}

// Slot 0 holds a creature that stands in no area, so the search has to go on to slot 2 and take
// the area name and the point from there.
TEST_F(PartyPositionsTest, TheArrivalPointIsTheFirstCharacterSlotStandingInAnArea) {
    TheArea().name = ResourceName("AR0100");
    Creature& nowhere = SeatNowhere();
    Creature& standing = Seat({48, 36});
    world.characterSlots[0] = nowhere.id;
    world.characterSlots[2] = standing.id;
    // The arrival point is the host's (no transport: nothing is sent).
    app.isMultiplayer.store(1);
    app.isHost.store(1);

    world.StoreArrivalPoint();

    EXPECT_EQ(world.sessionSettings.arrivalArea, "AR0100");
    EXPECT_EQ(world.sessionSettings.arrivalX, 48);
    EXPECT_EQ(world.sessionSettings.arrivalY, 36);
    EXPECT_TRUE(reports.empty());

    // That leaves slot 0's creature, in no area, as the one character set here. The first call
    // reported nothing, so the single report counted below comes from this second call.
    world.characterSlots[2] = NoObjectId;
    world.StoreArrivalPoint();
    EXPECT_EQ(reports.size(), 1u) << "no character in an area is reported";
    EXPECT_EQ(world.sessionSettings.arrivalArea, "AR0100") << "the last point stays";
    app.isMultiplayer.store(0);
    app.isHost.store(0);
}

// The restore's orders as the recorder saw them: kind, target and place.
struct SentMove {
    // 72 stands for a MoveToAreaMessage and 0 for an AddActionMessage, as the hook of
    // PartyRestoreTest writes them. The kind tells the two ways of ordering a member apart.
    std::uint8_t kind = 0;
    std::int32_t targetId = NoObjectId;
    std::string areaName;
    platform::Point point{0, 0};
    friend bool operator==(const SentMove&, const SentMove&) = default;
};

// Turns the two kinds of order a restore sends into one list in sending order, so that a test can
// compare the whole list and notice a surplus, absent or misplaced order. Other messages are
// passed over.
class PartyRestoreTest : public test::PartyFixture {
protected:
    PartyRestoreTest() {
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* move = dynamic_cast<const MoveToAreaMessage*>(&message); move != nullptr) {
                moves.push_back({72, move->targetId, move->areaName.ToString(), move->destination});
            } else if (const auto* order = dynamic_cast<const AddActionMessage*>(&message);
                       order != nullptr) {
                // An AddActionMessage has no area field of its own: the area name travels as the
                // first string of the action it carries, and the place as the action's point.
                moves.push_back({0, order->targetId, order->action.GetFirstString(), order->action.point});
            }
        };
    }
    // Replaces the stored list without going through StorePartyPositions, so a test chooses each
    // member's record freely. An empty name stands for a member that was in no area. Points are
    // narrowed by a plain cast and must fit sixteen bits.
    void Store(std::initializer_list<std::pair<const char*, platform::Point>> records) {
        world.partyPositions.clear();
        for (const auto& [name, point] : records) {
            auto record = std::make_unique<PartyPositionRecord>();
            record->areaName = ResourceName(name);
            record->x = static_cast<std::int16_t>(point.x);
            record->y = static_cast<std::int16_t>(point.y);
            world.partyPositions.push_back(std::move(record));
        }
    }
    std::vector<SentMove> moves;
};

TEST_F(PartyRestoreTest, AnEmptyListFails) {
    Creature& member = SeatMember({16, 12});
    EXPECT_EQ(world.RestorePartyPositions(&member), static_cast<std::int16_t>(ActionStatus::Failed));
    EXPECT_TRUE(moves.empty());
}

// Members 0 to 2 take the records 0 to 2. Members 3 and 4 have no record of their own and take
// record 0, so they are sent to AR0100 as well.
TEST_F(PartyRestoreTest, AnActorOutsideThePartyOrdersEveryMemberAtOnceAndTheSurplusTakesTheFirstRecord) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(SeatMember({16 + 16 * i, 12}).id);
    }
    Creature& scriptObject = Seat({300, 200});
    Store({{"AR0100", {10, 20}}, {"AR0200", {30, 40}}, {"AR0300", {50, 60}}});

    EXPECT_EQ(world.RestorePartyPositions(&scriptObject), static_cast<std::int16_t>(ActionStatus::Done));

    const std::vector<SentMove> expected = {
        {0, ids[0], "AR0100", {10, 20}}, {0, ids[1], "AR0200", {30, 40}}, {0, ids[2], "AR0300", {50, 60}},
        {0, ids[3], "AR0100", {10, 20}}, {0, ids[4], "AR0100", {10, 20}},
    };
    EXPECT_EQ(moves, expected);
    EXPECT_TRUE(world.partyPositions.empty()) << "a restore uses the list up";
}

// An empty area name gives the actor nothing to do, so its own part is over at once and it goes on
// to order the others within the same call. The order carries kind 72 here, because the actor is a
// party member.
TEST_F(PartyRestoreTest, AMemberActorWhoseRecordNamesNoAreaIsDoneAndStaysWhereItIs) {
    Creature& actor = SeatMember({16, 12});
    Creature& other = SeatMember({32, 12});
    Store({{"", {0, 0}}, {"AR0200", {30, 40}}});

    EXPECT_EQ(world.RestorePartyPositions(&actor), static_cast<std::int16_t>(ActionStatus::Done));

    EXPECT_EQ(moves, (std::vector<SentMove>{{72, other.id, "AR0200", {30, 40}}}));
    EXPECT_EQ(actor.area, &TheArea());
}

TEST_F(PartyRestoreTest, ThreeStoredRecordsForFiveMembersWithTheFirstInNoArea) {
    TheArea().name = ResourceName("AR0100");
    Creature& nowhere = SeatNowhere();
    world.partyOrder[0] = nowhere.id;
    world.characterSlots[0] = nowhere.id;
    world.partySize = 1;
    Creature& second = SeatMember({100, 60});
    Creature& third = SeatMember({200, 84});
    world.StorePartyPositions();
    ASSERT_EQ(world.partyPositions.size(), 3u);
    EXPECT_TRUE(world.partyPositions[0]->areaName.IsEmpty());
    // Two more join, everyone wanders off; a script object restores.
    SeatMember({300, 120});
    SeatMember({320, 120});
    // Both are moved away from where they stood when the list was stored, so the (100, 60) in the
    // orders below can come from the stored records and not from the present positions.
    second.position = {400, 200};
    third.position = {420, 200};
    Creature& scriptObject = Seat({500, 250});

    EXPECT_EQ(world.RestorePartyPositions(&scriptObject), static_cast<std::int16_t>(ActionStatus::Done));

    // The first, fourth and fifth take the first record, which names no
    // area: they stay where they are. The third stood in the second's area,
    // so it goes back to the second's place.
    EXPECT_EQ(moves, (std::vector<SentMove>{{0, second.id, "AR0100", {100, 60}},
                                            {0, third.id, "AR0100", {100, 60}}}));
    EXPECT_TRUE(world.partyPositions.empty());
}

TEST_F(PartyRestoreTest, AMemberActorTakesItsOwnStepsBeforeOrderingTheOthers) {
    TheArea().name = ResourceName("AR0100");
    Creature& actor = SeatMember({16, 12});
    Creature& other = SeatMember({32, 12});
    Store({{"AR0100", {195, 85}}, {"AR0100", {250, 90}}});

    // Into its own area: placed at the centre of the point's cell at once.
    EXPECT_EQ(world.RestorePartyPositions(&actor), static_cast<std::int16_t>(ActionStatus::Done));
    TheArea().UpdateObjectLists();
    EXPECT_EQ(actor.area, &TheArea());
    // The point (195, 85) lies in cell (195 / 16, 85 / 12) = (12, 7), whose centre is (200, 90).
    // The order sent still carries the point as stored, so the centring is left to the one who
    // carries it out.
    EXPECT_EQ(actor.position, (platform::Point{12 * 16 + 8, 7 * 12 + 6}));
    EXPECT_EQ(moves, (std::vector<SentMove>{{72, actor.id, "AR0100", {195, 85}},
                                            {72, other.id, "AR0100", {250, 90}}}));
}

TEST_F(PartyRestoreTest, AMemberActorBoundForAnAreaNotLoadedRunsUntilTheAreaTakesIt) {
    TheArea().name = ResourceName("AR0100");
    Creature& actor = SeatMember({16, 12});
    Store({{"AR0900", {40, 30}}});

    EXPECT_EQ(world.RestorePartyPositions(&actor), static_cast<std::int16_t>(ActionStatus::Running));
    // Asking again while the actor is under way must neither fail nor start a second transfer: one
    // transfer is counted below after both calls.
    EXPECT_EQ(world.RestorePartyPositions(&actor), static_cast<std::int16_t>(ActionStatus::Running));
    EXPECT_EQ(actor.area, nullptr) << "on its way";
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(world.partyPositions.size(), 1u) << "the list waits for the actor";

    // The world's step hands the due transfer to the waiting ones, which
    // the area's loading empties.
    app.RunWorldTick(Application::WorldTickValues{});
    ASSERT_EQ(world.transfersWaiting.GetCount(), 1u);
    world.areas[1] = std::make_unique<Area>(1);
    Area& destination = *world.areas[1];
    destination.world = &world;
    // The name is written in small letters while the record says AR0900, so the waiting transfer
    // has to find its area without regard to letter case.
    destination.name = ResourceName("ar0900");
    world.transfersWaiting.MoveIntoArea(&destination);
    EXPECT_EQ(actor.area, &destination);
    EXPECT_EQ(world.RestorePartyPositions(&actor), static_cast<std::int16_t>(ActionStatus::Done));
    // The order is sent in the call that finds the actor arrived, and the list is dropped in that
    // same call. It names the area as the record wrote it, in capitals.
    EXPECT_EQ(moves, (std::vector<SentMove>{{72, actor.id, "AR0900", {40, 30}}}));
    EXPECT_TRUE(world.partyPositions.empty());
}

struct MoveToAreaCase {
    const char* what;
    const char* areaName;
    ActionStatus status;
    // Needed beside the status, because Done comes both from a move carried out and from an empty
    // name that leaves the creature where it is.
    bool moved;
};

class MoveToAreaActionTest : public test::PartyFixture,
                             public ::testing::WithParamInterface<MoveToAreaCase> {};

TEST_P(MoveToAreaActionTest, TheActionStepsTheCreatureIntoTheArea) {
    TheArea().name = ResourceName("AR0100");
    Creature& creature = Seat({16, 12}, 8);
    // The action asks for facing 3 while the creature starts with 8, so a move that sets the place
    // but forgets the facing shows up.
    ScriptAction action = ScriptAction::ConstructWithPoint(108, {195, 85}, 3, 0);
    action.SetFirstString(GetParam().areaName);
    // The action is made current by hand and run by one ExecuteAction call, so the status checked
    // is that of its first step, with no world tick in between.
    creature.SetCurrentAction(action);
    EXPECT_EQ(creature.ExecuteAction(), GetParam().status);
    TheArea().UpdateObjectLists();
    EXPECT_EQ(creature.area, &TheArea());
    if (GetParam().moved) {
        EXPECT_EQ(creature.position, (platform::Point{12 * 16 + 8, 7 * 12 + 6}));
        EXPECT_EQ(creature.facing, 3);
    } else {
        EXPECT_EQ(creature.position, (platform::Point{16, 12}));
        EXPECT_EQ(creature.facing, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveToAreaActionTest,
    ::testing::Values(MoveToAreaCase{"its own area", "AR0100", ActionStatus::Done, true},
                      MoveToAreaCase{"any letter case", "ar0100", ActionStatus::Done, true},
                      MoveToAreaCase{"no area: it stays", "", ActionStatus::Done, false},
                      MoveToAreaCase{"no resource name", "..\\AR", ActionStatus::Failed, false}));

}  // namespace
}  // namespace wf
