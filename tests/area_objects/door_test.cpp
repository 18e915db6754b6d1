// Doors built from their area records: construction, locks and keys,
// opening and closing with their blockers, tiles, position and messages,
// the owner's state on the other peers, the hit test, the sound's loudness
// and the save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "door_container_fixture.h"
#include "messages/party_world_messages.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint8_t DoorStateKind = DoorStateMessage::KindNumber;

// Blocked looks at the Blocker0 bit alone. Cells held by the soft kind of blocker do not count,
// which is why the test of soft blockers has a check of its own.
class DoorTest : public DoorContainerFixture {
protected:
    bool Blocked(platform::Point cell) {
        return (TheArea().searchMap.GetOccupancy(cell.x, cell.y) & OccupancyBits::Blocker0) != 0;
    }
};

TEST_F(DoorTest, AClosedDoorStandsAtItsClosedCentreAndBlocksItsClosedCells) {
    DoorFixtureRecord record = MakeDoorRecord("Door1", 0);
    // A collinear middle point of the closed outline is dropped.
    record.table[5] = {215, 100};
    // The closed outline now runs (200,100), (215,100), (230,100), (230,160), (200,160), with the
    // second point on the line between its neighbours. The table has grown by one, so the cell
    // runs behind it start at 9 and 11 instead of 8 and 10.
    record.table.insert(record.table.begin() + 6, AreaPoint{230, 100});
    record.record.closedOutlineCount = 5;
    record.record.openCellsFirst = 9;
    record.record.closedCellsFirst = 11;
    Door* door = BuildDoor(record);
    ASSERT_NE(door, nullptr);
    // A centre is the middle of the box across and its lower edge down: (200 + 230) / 2 = 215 and
    // 160 for the closed state, (100 + 130) / 2 = 115 and 160 for the open one.
    EXPECT_EQ(door->position, (platform::Point{215, 160}));
    EXPECT_EQ(door->openCentre, (platform::Point{115, 160}));
    EXPECT_EQ(door->closedOutline.size(), 4u);
    // The bounds end one past the last point: 230 and 160 in the record become 231 and 161.
    EXPECT_EQ(door->closedBounds, (platform::Rect{200, 100, 231, 161}));
    EXPECT_TRUE(Blocked({12, 8}));
    EXPECT_TRUE(Blocked({13, 8}));
    EXPECT_FALSE(Blocked({6, 8}));
    EXPECT_EQ(door->tiles.wantedState.load(), ClosedDoorTileState);
    // The record holds 0 here, and the door takes the default for it.
    EXPECT_EQ(door->auxWord, DefaultDoorAuxWord);
    EXPECT_EQ(door->listKind, VisualListKind);
    // The record says Door1, but the area's table of names knows the door in capitals.
    EXPECT_EQ(FindObjectNameId("DOOR1"), door->id);
}

TEST_F(DoorTest, ARunBeyondTheVertexTableIsCutToTheTable) {
    DoorFixtureRecord record = MakeDoorRecord("CUT", 0);
    // The table has 12 entries, so a run of 40 from entry 11 keeps just that one, and a run from
    // 500 keeps nothing. The door is still built, and the cut is reported.
    record.record.closedCellsFirst = 11;
    record.record.closedCellsCount = 40;
    record.record.openOutlineFirst = 500;
    Door* door = BuildDoor(record);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->closedCells.size(), 1u);
    EXPECT_TRUE(door->openOutline.empty());
    EXPECT_TRUE(Reported("cut to the table"));
}

// Who may open a locked door: the party's key, the actor's own key, force.
TEST_F(DoorTest, TheLockOpensForTheKeyOrForceAndRefusesOtherwise) {
    // The two key flags are kept apart because the party and the actor are asked separately. The
    // last two fields differ for force, which opens the door and leaves its lock bit set.
    struct Case {
        const char* label;
        const char* key;
        bool partyHasKey;
        bool actorHasKey;
        std::uint8_t force;
        bool opens;
        bool staysLocked;
    };
    const Case cases[] = {
        {"the party holds the key", "KEY01", true, false, 0, true, false},
        {"forced: opens and stays locked", "KEY01", false, false, 1, true, true},
        {"the actor holds the key", "KEY01", false, true, 0, true, false},
        {"nobody holds the key", "KEY01", false, false, 0, false, true},
        {"a lock without a key", "", true, true, 0, false, true},
    };
    std::int32_t serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The doors of earlier cases stay in the area, so each gets a name of its own.
        DoorFixtureRecord record = MakeDoorRecord("LOCKED" + std::to_string(serial++), DoorFlag::Locked);
        SetAreaName(record.record.keyItemName, 8, c.key);
        Door* door = BuildDoor(record);
        ASSERT_NE(door, nullptr);
        // The member is the whole party and the actor stands outside it, so a key is found by
        // exactly the way the case names.
        Creature* member = AddCreature(
            {50, 50}, c.partyHasKey ? std::vector<std::string>{"KEY01"} : std::vector<std::string>{});
        MakePartyMember(*member);
        Creature* actor = AddCreature(
            {60, 60}, c.actorHasKey ? std::vector<std::string>{"KEY01"} : std::vector<std::string>{});
        SentMessages sent(app.messageQueue);
        door->Use(actor->identity, c.force);
        EXPECT_EQ(door->IsOpen(), c.opens);
        EXPECT_EQ(door->IsLocked(), c.staysLocked);
        // A refusal is a text sent to the actor, with no door state beside it; a use that opens
        // sends no such text.
        const SentMessages::Sent* text = sent.Last(ObjectTextRefMessage::KindNumber);
        if (c.opens) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->textRef, DoorNeedsKeyTextId);
            EXPECT_EQ(text->targetId, actor->id);
            EXPECT_EQ(sent.Count(DoorStateKind), 0u);
        }
    }
}

// The actor has a key in both rounds. When the party has one too, the party's is spent; the
// actor's goes only when the party has none.
TEST_F(DoorTest, ADoorThatUsesUpItsKeyTakesOneFromThePartyOrTheActor) {
    for (const bool partyHolds : {true, false}) {
        SCOPED_TRACE(partyHolds ? "from the party" : "from the actor");
        DoorFixtureRecord record = MakeDoorRecord(partyHolds ? "PARTYKEY" : "ACTORKEY", DoorFlag::UsesUpKey);
        SetAreaName(record.record.keyItemName, 8, "KEY01");
        Door* door = BuildDoor(record);
        Creature* member = AddCreature(
            {50, 50}, partyHolds ? std::vector<std::string>{"KEY01"} : std::vector<std::string>{});
        MakePartyMember(*member);
        Creature* actor = AddCreature({60, 60}, {"KEY01"});
        SentMessages sent(app.messageQueue);
        door->Use(actor->identity, 0);  // not locked: the key goes all the same
        EXPECT_TRUE(door->IsOpen());
        // The key is spent by a message to its holder, so the target id tells whose key was taken.
        const SentMessages::Sent* charges = sent.Last(UseItemChargesMessage::KindNumber);
        ASSERT_NE(charges, nullptr);
        EXPECT_EQ(charges->targetId, partyHolds ? member->id : actor->id);
    }
}

TEST_F(DoorTest, OpeningAndClosingMoveTheBlockersTilesPositionAndSendOneState) {
    Door* door = BuildDoor(MakeDoorRecord("SWING", 0));
    ASSERT_NE(door, nullptr);
    SentMessages sent(app.messageQueue);
    // The door is passed as its own user: the door has no lock or key, so no creature is needed to
    // work it.
    door->Use(door->identity, 0);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(door->position, door->closedCentre);  // it stands where the closed door stood
    // The blockers change places as the door swings: the open cells are taken and the closed ones
    // released, and closing does the reverse.
    EXPECT_TRUE(Blocked({6, 8}));
    EXPECT_FALSE(Blocked({12, 8}));
    EXPECT_EQ(door->tiles.wantedState.load(), OpenDoorTileState);
    EXPECT_EQ(sent.Count(DoorStateKind), 1u);
    EXPECT_EQ(sent.Last(DoorStateKind)->openBit, 1);
    EXPECT_EQ(sent.Count(SoundMessage::KindNumber), 1u);

    door->Use(door->identity, 0);
    EXPECT_FALSE(door->IsOpen());
    // The mirror of the opening: after a swing the position is the centre of the state the door
    // has just left. A door built closed stands at its closed centre instead, so the position
    // alone does not tell whether a door is open.
    EXPECT_EQ(door->position, door->openCentre);
    EXPECT_TRUE(Blocked({12, 8}));
    EXPECT_FALSE(Blocked({6, 8}));
    EXPECT_EQ(door->tiles.wantedState.load(), ClosedDoorTileState);
    EXPECT_EQ(sent.Count(DoorStateKind), 2u);
}

TEST_F(DoorTest, TheLinkedRegionIsClosedWhileTheDoorIs) {
    AreaRegionRecord hallRecord{};
    std::memcpy(hallRecord.name, "HALL", 4);
    hallRecord.right = 40;
    hallRecord.bottom = 40;
    const std::vector<AreaPoint> outline{{0, 0}, {40, 0}, {0, 40}};
    hallRecord.vertexCount = static_cast<std::uint16_t>(outline.size());
    // The region is in the area before the door that names it is built, so the name can be
    // resolved at any time from then on.
    PolygonRegion* hall = PolygonRegion::Construct(area_, &hallRecord, outline.data(),
                                                   static_cast<std::uint32_t>(outline.size()));
    ASSERT_NE(hall, nullptr);
    DoorFixtureRecord record = MakeDoorRecord("SWING", 0);
    SetAreaName(record.record.linkedRegionName, 32, "HALL");
    Door* door = BuildDoor(record);
    ASSERT_NE(door, nullptr);
    // Set by hand, as building the door is not what is tested; without it the check after the
    // opening would prove nothing.
    hall->flags |= RegionFlag::ClosedByDoor;
    door->Use(door->identity, 0);
    ASSERT_TRUE(door->IsOpen());
    EXPECT_EQ(hall->flags & RegionFlag::ClosedByDoor, 0u);
    door->Use(door->identity, 0);
    ASSERT_FALSE(door->IsOpen());
    EXPECT_NE(hall->flags & RegionFlag::ClosedByDoor, 0u);
}

// The door starts open and locked, so the use tries to close it. An occupant in a closed cell
// prevents that, unless the door carries the flag to close on creatures.
TEST_F(DoorTest, ACreatureInTheClosedCellsKeepsTheDoorOpenUnlessBit11) {
    for (const std::uint32_t closesOnCreatures : {0u, DoorFlag::ClosesOnCreatures}) {
        SCOPED_TRACE(closesOnCreatures);
        DoorFixtureRecord record = MakeDoorRecord(closesOnCreatures != 0 ? "SHUT11" : "SHUT",
                                                  DoorFlag::Open | DoorFlag::Locked | closesOnCreatures);
        SetAreaName(record.record.keyItemName, 8, "KEY01");
        Door* door = BuildDoor(record);
        // The party holds the key, so the lock cannot be the reason why the door stays open.
        MakePartyMember(*AddCreature({50, 50}, {"KEY01"}));
        // The occupant is written straight into the search map; no creature object has to stand
        // there.
        TheArea().searchMap.AddOccupant({12, 8}, 1, 0);
        door->Use(door->identity, 0);
        EXPECT_EQ(door->IsOpen(), closesOnCreatures == 0);
        EXPECT_FALSE(door->IsLocked());  // a non-forced use clears the lock either way
        // Both rounds use the same cell, so the occupant is taken away again before the next door
        // is built.
        TheArea().searchMap.RemoveOccupant({12, 8}, 1, 0);
    }
}

TEST_F(DoorTest, ASprungTrapRaisesItsTriggerAndIsDisarmedUnlessItStaysArmed) {
    for (const std::uint32_t staysArmed : {0u, DoorFlag::TrapStaysArmed}) {
        SCOPED_TRACE(staysArmed);
        DoorFixtureRecord record = MakeDoorRecord(staysArmed != 0 ? "TRAPB" : "TRAPA", staysArmed);
        record.record.trapped = 1;
        Door* door = BuildDoor(record);
        SentMessages sent(app.messageQueue);
        // Counted from here, so triggers received while the door was built do not matter.
        const std::size_t before = door->receivedTriggers.GetCount();
        door->Use(door->identity, 0);
        // The second use shows the difference: a trap that stays armed fires again, giving 2
        // triggers, while the other was disarmed by the first use and gives 1.
        door->Use(door->identity, 0);
        EXPECT_EQ(door->receivedTriggers.GetCount(), before + (staysArmed != 0 ? 2u : 1u));
        EXPECT_EQ(door->trapped, staysArmed != 0 ? 1 : 0);
        // Each use sends its state; the disarming sends one more.
        EXPECT_EQ(sent.Count(DoorStateKind), staysArmed != 0 ? 2u : 3u);
    }
}

// SetOpen takes the wanted openness, the flags and the two trap fields. When the openness does not
// change, blockers and position are left as they are.
TEST_F(DoorTest, AReceivedStateOfTheSameOpennessChangesOnlyFlagsAndTrap) {
    Door* door = BuildDoor(MakeDoorRecord("STATE", 0));
    door->SetOpen(0, DoorFlag::Locked, 1, 1);
    EXPECT_FALSE(door->IsOpen());
    EXPECT_TRUE(door->IsLocked());
    EXPECT_EQ(door->trapped, 1);
    EXPECT_EQ(door->trapDetected, 1);
    EXPECT_TRUE(Blocked({12, 8}));
    EXPECT_EQ(door->position, door->closedCentre);

    // Now the openness differs, so blockers and tiles follow. The position is the closed centre,
    // as after opening by use.
    door->SetOpen(1, DoorFlag::Open, 0, 0);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(Blocked({6, 8}));
    EXPECT_FALSE(Blocked({12, 8}));
    EXPECT_EQ(door->position, door->closedCentre);
    EXPECT_EQ(door->tiles.wantedState.load(), OpenDoorTileState);
}

// This peer is neither host nor owner: the door belongs to peer 5. The same message is executed
// twice, and the sender alone decides whether it counts.
TEST_F(DoorTest, AStateMessageActsOnlyFromTheOwnerOrTheHostWithTheDefinedBits) {
    app.isMultiplayer.store(1);
    app.isHost.store(0);
    Door* door = BuildDoor(MakeDoorRecord("PEERDOOR", DoorFlag::Locked));
    door->ownerPeerId = 5;
    DoorStateMessage message(*door);
    // Bits 12 to 31 are set and the lock bit is not. Accepted as it is, this would leave bits in
    // the flags that no door defines.
    message.flags = 0xFFFFF000u;  // unlocked, with undefined bits
    message.openBit = 1;
    {
        // The scope makes the queue name peer 7 as the sender until the block ends; the message is
        // executed directly, without a pump.
        MessageQueue::SenderScope fromStranger(app.messageQueue, 7);
        message.Execute();
    }
    EXPECT_TRUE(door->IsLocked());
    EXPECT_FALSE(door->IsOpen());
    {
        MessageQueue::SenderScope fromOwner(app.messageQueue, 5);
        message.Execute();
    }
    EXPECT_TRUE(door->IsOpen());
    // An exact comparison: it also shows that the lock bit is gone, since only the open bit may
    // remain.
    EXPECT_EQ(door->flags, DoorFlag::Open);  // the open bit follows the switch; the others masked
    // Back to single player, the setting the other tests start from.
    app.isMultiplayer.store(0);
}

// A door must lift its blockers with the same kind it placed them with. If a received flag could
// switch the kind in between, the next swing would clear the other bit and leave the old one in
// the map, with a cell blocked for good.
TEST_F(DoorTest, AReceivedBlockerKindNeverLeavesTheDoorsCellsBlocked) {
    // Looks for both kinds, so a blocker left behind is found whichever kind it is.
    const auto blockedAtAll = [this](platform::Point cell) {
        return (TheArea().searchMap.GetOccupancy(cell.x, cell.y) &
                (OccupancyBits::Blocker0 | OccupancyBits::Blocker8)) != 0;
    };
    struct Case {
        const char* label;
        std::uint32_t recordFlags;
        std::uint32_t receivedFlags;
        bool byLockMessage;
    };
    const Case cases[] = {
        {"lock message sets the soft kind", 0, DoorFlag::SoftBlockers | DoorFlag::Locked, true},
        {"lock message clears the soft kind", DoorFlag::SoftBlockers, DoorFlag::Locked, true},
        {"state message sets the soft kind", 0, DoorFlag::SoftBlockers, false},
        {"state message clears the soft kind", DoorFlag::SoftBlockers, 0, false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each door has cells of its own, one row further down.
        DoorFixtureRecord record = MakeDoorRecord("SOFT" + std::to_string(serial), c.recordFlags);
        // Rows 10 to 13, one for each case. The doors end closed and keep their closed cells
        // blocked, so a shared row would make the next case fail on a neighbour's blocker.
        const std::int32_t row = 10 + serial++;
        // Entries 8 to 11 of the table are the open and closed cells, so the outlines before them
        // are not moved.
        for (std::size_t cell = 8; cell < 12; ++cell) {
            record.table[cell].y = static_cast<std::int16_t>(row);
        }
        Door* door = BuildDoor(record);
        ASSERT_NE(door, nullptr);
        if (c.byLockMessage) {
            SetLockFlagsMessage message(c.receivedFlags, door->id, door->id);
            message.Execute();
        } else {
            door->SetOpen(0, c.receivedFlags, 0, 0);
        }
        // The soft bit keeps the value from the record, while the lock bit is taken from the
        // message: a received word is merged with the door's flags, not copied over them.
        EXPECT_EQ(door->flags & DoorFlag::SoftBlockers, c.recordFlags & DoorFlag::SoftBlockers);
        EXPECT_EQ(door->IsLocked(), (c.receivedFlags & DoorFlag::Locked) != 0);
        // Forced, because three of the cases may leave a lock and none has a key. A swing each way
        // checks the cells that were just released.
        door->Use(door->identity, 1);  // opens
        EXPECT_TRUE(door->IsOpen());
        EXPECT_FALSE(blockedAtAll({12, row}));
        EXPECT_FALSE(blockedAtAll({13, row}));
        door->Use(door->identity, 1);  // closes
        EXPECT_FALSE(blockedAtAll({6, row}));
        EXPECT_FALSE(blockedAtAll({7, row}));
        // The counterpart: a closed door does block its closed cells, so the checks above do not
        // pass merely because nothing was ever placed.
        EXPECT_TRUE(blockedAtAll({12, row}));
    }
}

// A step along x weighs 5 units, as 1280 * 5 = 6400: there the level reaches 0, while 1279 steps
// make 6395 and still give 1. The sign of the distance does not matter, and far beyond the limit
// the level stays at 0.
TEST_F(DoorTest, TheLoudnessFallsToZeroAt6400WeightedUnits) {
    EXPECT_EQ(DoorSoundLevel(0, 0), 99);
    EXPECT_EQ(DoorSoundLevel(1279, 0), 1);
    EXPECT_EQ(DoorSoundLevel(1280, 0), 0);
    EXPECT_EQ(DoorSoundLevel(-5000, 900), 0);
}

// The use points are (150,200) and (150,50). From y 190 they are 10 and 140 away, from 60 they are
// 140 and 10, and from 125 both are 75 away, which gives the second.
TEST_F(DoorTest, TheNearerUsePointWinsAndATieGivesTheSecond) {
    Door* door = BuildDoor(MakeDoorRecord("USE", 0));
    EXPECT_EQ(door->GetNearestUsePoint({150, 190}), (platform::Point{150, 200}));
    EXPECT_EQ(door->GetNearestUsePoint({150, 60}), (platform::Point{150, 50}));
    EXPECT_EQ(door->GetNearestUsePoint({150, 125}), (platform::Point{150, 50}));
}

TEST_F(DoorTest, TheHitTestFollowsTheClickModeThePendingKindAndTheLock) {
    struct Case {
        const char* label;
        std::uint32_t flags;
        std::uint16_t clickMode;
        std::uint8_t pendingKind;
        platform::Point point;
        bool hit;
    };
    // The point (210,120) lies in the closed outline, (110,120) in the open one and (150,120) in
    // neither. A miss at one of the first two is therefore due to the mode, the pending kind or
    // the flags, not to the place.
    const Case cases[] = {
        {"closed, mode 0, inside", 0, ClickMode::Move, 0xFF, {210, 120}, true},
        {"closed, mode 0, outside the outline", 0, ClickMode::Move, 0xFF, {150, 120}, false},
        {"open, mode 0, open outline", DoorFlag::Open, ClickMode::Move, 0xFF, {110, 120}, true},
        {"open, mode 2", DoorFlag::Open, ClickMode::OrderAwaitsTarget, 12, {110, 120}, false},
        {"open, mode 3", DoorFlag::Open, ClickMode::FormationPlacement, 0xFF, {110, 120}, false},
        {"closed, lock pick, unlocked", 0, ClickMode::OrderAwaitsTarget, 12, {210, 120}, false},
        {"closed, lock pick, locked", DoorFlag::Locked, ClickMode::OrderAwaitsTarget, 12, {210, 120}, true},
        {"closed, disarm, locked", DoorFlag::Locked, ClickMode::OrderAwaitsTarget, 36, {210, 120}, true},
        {"closed, kind 18", DoorFlag::Locked, ClickMode::OrderAwaitsTarget, 18, {210, 120}, false},
        {"closed, mode 1", 0, ClickMode::OrderAwaitsPoint, 0xFF, {210, 120}, false},
        {"secret, not found", DoorFlag::Secret, ClickMode::Move, 0xFF, {210, 120}, false},
        {"secret, found", DoorFlag::Secret | DoorFlag::Found, ClickMode::Move, 0xFF, {210, 120}, true},
    };
    // Without a selected party member no door is hit at all, and the cases that expect a hit would
    // fail.
    SelectPartyMember();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The doors lie on top of each other, which does no harm: each is asked directly, not
        // through a search of the area.
        Door* door = BuildDoor(MakeDoorRecord("HIT" + std::to_string(serial++), c.flags));
        world.clickMode = c.clickMode;
        world.pendingOrderKind = c.pendingKind;
        EXPECT_EQ(door->ContainsPoint(&c.point) != 0, c.hit);
    }
    world.clickMode = 0;
    world.pendingOrderKind = 0xFF;
    // A disarm cursor hits a closed door whose trap is found.
    Door* trapped = BuildDoor(MakeDoorRecord("TRAPHIT", 0));
    // The trap is set on the finished door, which is not locked. Kind 36 also hits a locked door,
    // so here the hit can come from the found trap alone.
    trapped->trapped = 1;
    trapped->trapDetected = 1;
    world.clickMode = ClickMode::OrderAwaitsTarget;
    world.pendingOrderKind = 36;
    const platform::Point inside{210, 120};
    EXPECT_NE(trapped->ContainsPoint(&inside), 0);
    // Mode and pending kind belong to the world, so they are put back once the check is done.
    world.clickMode = 0;
    world.pendingOrderKind = 0xFF;
}

TEST_F(DoorTest, ADoorIsHitOnlyWhenTheFirstSelectedCreatureIsInTheParty) {
    Door* closed = BuildDoor(MakeDoorRecord("PARTYHIT", 0));
    Door* open = BuildDoor(MakeDoorRecord("PARTYHITOPEN", DoorFlag::Open));
    const platform::Point inClosed{210, 120};
    const platform::Point inOpen{110, 120};
    world.clickMode = ClickMode::Move;
    EXPECT_EQ(closed->ContainsPoint(&inClosed), 0);  // nothing selected
    EXPECT_EQ(open->ContainsPoint(&inOpen), 0);
    // The stranger is first an ally outside the party and later a companion; the same creature is
    // used, so the change of standing is what makes the door answer.
    Creature* stranger = AddCreature({30, 30});
    const std::int32_t member = SelectPartyMember();
    // Clears the member that SelectPartyMember has just selected; it stays in the party and is
    // selected again further down.
    world.ClearSelection();
    world.AddAlly(stranger->id);
    EXPECT_EQ(world.SelectCreature(stranger->id, 1), 1);  // an ally: selectable, not the party's
    EXPECT_EQ(closed->ContainsPoint(&inClosed), 0);
    EXPECT_EQ(open->ContainsPoint(&inOpen), 0);
    world.SelectCreature(member, 0);  // party members go first in the selection
    // The stranger was selected earlier, yet the member comes first. The hit test looks at that
    // first place, so the doors answer although a stranger is still selected.
    EXPECT_EQ(world.selection.GetFirstMember(), member);
    EXPECT_NE(closed->ContainsPoint(&inClosed), 0);
    EXPECT_NE(open->ContainsPoint(&inOpen), 0);
    // Removes the party member from the selection, or it would go on making the doors answer for
    // the companion.
    world.ClearSelection();
    world.companions.push_back(stranger->id);  // a companion counts as the party's
    world.SelectCreature(stranger->id, 1);
    EXPECT_NE(closed->ContainsPoint(&inClosed), 0);
    EXPECT_NE(open->ContainsPoint(&inOpen), 0);
}

TEST_F(DoorTest, ADoorWithoutOutlinesIsHitAnywhereInItsBox) {
    DoorFixtureRecord record = MakeDoorRecord("BOXONLY", 0);
    // With no closed outline left the box decides. Its left and top edges belong to it: (200,100)
    // is a hit, and (199,100), one unit to the left, is not.
    record.record.closedOutlineCount = 0;
    Door* door = BuildDoor(record);
    const platform::Point corner{200, 100};
    const platform::Point outside{199, 100};
    SelectPartyMember();
    EXPECT_NE(door->ContainsPoint(&corner), 0);
    EXPECT_EQ(door->ContainsPoint(&outside), 0);
}

TEST_F(DoorTest, TheSaveWritesTheDoorsFieldsOverTheLoadedRecord) {
    DoorFixtureRecord record = MakeDoorRecord("SAVED", DoorFlag::Locked);
    // A byte the door does not use. It must come back from the save, so the save has to start from
    // the loaded record and not from an empty one.
    record.record.unreadBC[3] = 0xAB;
    record.record.auxWord = 0;
    record.record.lockTextId = 77;
    Door* door = BuildDoor(record);
    // Forced, so the saved flags must hold both the change made in play and the lock from the
    // record.
    door->Use(door->identity, 1);  // opens, stays locked
    AreaSavedRecord saved;
    door->SaveToRecord(saved);
    ASSERT_EQ(saved.bytes.size(), sizeof(AreaDoorRecord));
    AreaDoorRecord written{};
    std::memcpy(&written, saved.bytes.data(), sizeof written);
    EXPECT_EQ(written.unreadBC[3], 0xAB);
    // The 0 of the record was replaced by the default when the door was built, and the save writes
    // the value the door holds.
    EXPECT_EQ(written.auxWord, DefaultDoorAuxWord);
    EXPECT_EQ(written.flags, DoorFlag::Locked | DoorFlag::Open);
    // The door's bounds end at 231, one past the edge; the record gets 230 back, so the edge does
    // not creep outward with each save.
    EXPECT_EQ(written.closedBox[2], 230);
    EXPECT_EQ(written.lockTextId, 77);
    EXPECT_EQ(written.cursorKind, 30u);
    // The lists are the open outline, closed outline, open cells and closed cells, in this order.
    // List 2 has the two open cells, and the second entry of list 3 is the closed cell (13,8).
    ASSERT_EQ(saved.pointLists.size(), 4u);
    EXPECT_EQ(saved.pointLists[2].size(), 2u);
    EXPECT_EQ(saved.pointLists[3][1].x, 13);
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

class DoorAreaFileTest : public DoorContainerFixture {};

// A door and a container with bytes they do not read, loaded and saved
// through the area: the file comes back byte for byte.
TEST_F(DoorAreaFileTest, DoorsAndContainersSaveBackTheirRecordsByteForByte) {
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, MapName);
    // The blocks the save always writes.
    builder.songs = MakeSongBlock(80, 60);
    builder.restEncounters = AreaRestEncounterBlock{};
    // The explored map is given at its full size; if one of these blocks were left out, the saved
    // file would not match the built one.
    builder.explored.assign(ExploredBytes, 0);
    DoorFixtureRecord door = MakeDoorRecord("DOOR1", DoorFlag::Locked | DoorFlag::SoftBlockers);
    // Not 0, because a door replaces 0 by its default and the saved byte would then differ from
    // the loaded one.
    door.record.auxWord = 7;
    door.record.unreadBC[0] = 0xAB;
    door.record.unreadBC[11] = 0xCD;
    SetAreaName(door.record.keyItemName, 8, "KEY01");
    SetAreaName(door.record.openSound, 8, "CREAK");
    SetAreaName(door.record.linkedRegionName, 32, "HALL");
    AreaSavedRecord& doorEntry = builder.Add(AreaSection::Doors, door.record);
    // The shared table is split into the four lists of a saved door, at entries 4, 8 and 10, in
    // the order in which the save writes them.
    doorEntry.pointLists = {{door.table.begin(), door.table.begin() + 4},
                            {door.table.begin() + 4, door.table.begin() + 8},
                            {door.table.begin() + 8, door.table.begin() + 10},
                            {door.table.begin() + 10, door.table.end()}};
    AreaContainerRecord chest = MakeContainerRecord("CHEST", 150, 120, {130, 100, 170, 140});
    // Marks in bytes the container does not read, set apart from each other, show that the whole
    // stretch is carried through and not cleared.
    chest.unread88[0] = 0x11;
    chest.unread88[55] = 0x22;
    chest.auxValue = 5;
    SetAreaName(chest.auxName, 32, "AUX");
    AreaSavedRecord& chestEntry = builder.Add(AreaSection::Containers, chest);
    chestEntry.pointLists = {{{130, 100}, {170, 100}, {170, 140}, {130, 140}}};
    chestEntry.items = {ItemRecord("SWORD01"), ItemRecord("RING01")};
    const std::vector<std::uint8_t> built = builder.Build();
    // Makes sure that the built file is well formed first, so a later difference points at loading
    // or saving.
    ASSERT_EQ(CheckAreaFile(built.data(), built.size()), nullptr);
    // Slot 1, because the fixture's constructor has already loaded its own area into slot 0.
    Area& area = LoadArea(1, built, "AR0200");
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.UpdateObjectLists();
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    // The sizes must agree before the loop, which reads both buffers with one index.
    ASSERT_EQ(saved.size(), built.size());
    // Compared byte by byte, and not as whole vectors, so a failure names the offset where the
    // files part.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        ASSERT_EQ(saved[i], built[i]) << "first difference at byte " << i;
    }
}

}  // namespace
}  // namespace wf::test
