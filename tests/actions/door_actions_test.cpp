// The actions that switch the objects of an area: doors opened and closed
// by creatures and other actors, locks, regions, containers, a door's
// linked region and the display fade.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "action_fixture.h"
#include "actions/script_triggers.h"
#include "area_objects/area_animation.h"
#include "area_objects/container.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
#include "creatures/creature.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf::test {
namespace {

// Runs script actions one at a time on objects placed in a fresh area and compares the returned
// status, the object's state and the messages posted. Some actions change the object inside Run,
// while others only post a message that takes effect at messageQueue.Pump(), so where a check
// stands relative to the pump is part of what is tested. Calls to posted.Clear() keep the messages
// of placement or of earlier runs out of the counts. The multiplayer role lives in the
// application's state, which a test may switch to that of a client and which the fixture switches
// back.
constexpr std::uint8_t UseDoorKind = 18;
constexpr std::uint8_t TriggerKind = 52;
constexpr std::uint8_t RunScriptsKind = 43;
constexpr std::uint8_t LockFlagsKind = 63;
constexpr std::uint8_t RegionStateKind = 62;
constexpr std::uint8_t FadeKind = 73;
constexpr std::uint8_t SpawnerStateKind = 75;
constexpr std::uint8_t SpawnAtPointKind = 76;
constexpr std::uint8_t AnimationStateKind = 77;

class DoorActionTest : public ActionTest {
protected:
    DoorActionTest() : area(MakeArea(0, "AR0100")) {}
    // The body runs before the base class is torn down, so ActionTest's teardown finds multiplayer
    // switched off even when a failed ASSERT ended the test early.
    ~DoorActionTest() override {
        application.App().isMultiplayer.store(0);
        application.App().isHost.store(0);
    }
    // This peer becomes a client whose player controls the actor; the
    // object belongs to another peer.
    void BecomeClientOf(AreaObject& object, AreaObject& actor) {
        // The role is application-wide and stays set after the call. Whatever the same test runs
        // later is run as a client until isMultiplayer is cleared.
        application.App().isMultiplayer.store(1);
        application.App().isHost.store(0);
        application.App().localPlayerId.store(1);
        object.ownerPeerId = 2;
        actor.ownerPeerId = 1;
    }
    // Gives one id for each posted trigger message and keeps duplicates, so comparing the result
    // with a list checks the number of triggers as well as their ids.
    std::vector<std::int16_t> TriggersSent() {
        std::vector<std::int16_t> ids;
        for (const PostedMessage& one : posted.OfKind(TriggerKind)) {
            ids.push_back(one.triggerId);
        }
        return ids;
    }

    Area& area;
};

TEST_F(DoorActionTest, OpenAndCloseGoByTheDoorsState) {
    struct Case {
        const char* name;
        std::int16_t opcode;
        bool startsOpen;
        bool locked;
        // When false, a region acts instead of a creature; the two locked door rows differ in this
        // field alone.
        bool creatureActs;
        bool otherPeersDoor;
        // Done does not mean that the door changed: opening an open door and asking another peer's
        // door both return Done and leave it as it was.
        ActionStatus status;
        // Read straight after Run with no pump between, so true for a door that started closed
        // means the action itself opened it.
        bool endsOpen;
        std::vector<std::int16_t> triggers;
        std::size_t useDoorMessages;
    };
    const Case cases[] = {
        {"open a closed door",
         143,
         false,
         false,
         false,
         false,
         ActionStatus::Done,
         true,
         {OpenedTriggerId},
         0},
        {"open an open door", 143, true, false, false, false, ActionStatus::Done, true, {}, 0},
        {"close a closed door", 144, false, false, false, false, ActionStatus::Done, false, {}, 0},
        {"close an open door",
         144,
         true,
         false,
         false,
         false,
         ActionStatus::Done,
         false,
         {ClosedTriggerId},
         0},
        // A creature without the key is refused by the lock; a region is not.
        {"creature at a locked door", 143, false, true, true, false, ActionStatus::Failed, false, {}, 0},
        {"region at a locked door",
         143,
         false,
         true,
         false,
         false,
         ActionStatus::Done,
         true,
         {OpenedTriggerId},
         0},
        // Another peer's door is asked of its owner and changes there.
        {"client opens a door of the host", 143, false, false, true, true, ActionStatus::Done, false, {}, 1},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        auto* door = Place<Door>(&area, {200, 200});
        ASSERT_NE(door, nullptr);
        // Assigns the whole field, so the door has just these bits: a closed, locked row gives
        // Locked alone, and a closed, unlocked row gives 0.
        door->flags = (one.startsOpen ? DoorFlag::Open : 0u) | (one.locked ? DoorFlag::Locked : 0u);
        // Both branches need the cast because the conditional operator has to find one common
        // pointer type, and pointers to two sibling classes do not convert to each other.
        ScriptableObject* actor = one.creatureActs ? static_cast<ScriptableObject*>(Place<Creature>(&area))
                                                   : static_cast<ScriptableObject*>(PlaceRegion(&area));
        ASSERT_NE(actor, nullptr);
        // The role changes only after the door and the actor have been placed, so both are made
        // while the peer still plays alone.
        if (one.otherPeersDoor) {
            BecomeClientOf(*door, *actor);
        }
        // Leaves only the action's own messages for the two checks on posted.
        posted.Clear();
        EXPECT_EQ(Run(*actor, TargetAction(one.opcode, door->id)), one.status);
        EXPECT_EQ(door->IsOpen(), one.endsOpen);
        EXPECT_EQ(TriggersSent(), one.triggers);
        EXPECT_EQ(posted.OfKind(UseDoorKind).size(), one.useDoorMessages);
        // A following row has to start as single player again, since rows without otherPeersDoor
        // do not set the role themselves.
        application.App().isMultiplayer.store(0);
    }
}

TEST_F(DoorActionTest, LocksChangeDoorsAtOnceAndContainersByMessage) {
    auto* region = PlaceRegion(&area);
    auto* door = Place<Door>(&area, {200, 200});
    auto* chest = Place<Container>(&area, {300, 300});
    ASSERT_NE(chest, nullptr);

    // Locking a door sets its bit before any message was carried out.
    EXPECT_EQ(Run(*region, TargetAction(195, door->id)), ActionStatus::Done);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_EQ(posted.OfKind(RunScriptsKind).size(), 1u);
    EXPECT_EQ(TriggersSent(), (std::vector<std::int16_t>{LockStateTrigger}));
    // The flags message is posted for the door although its bit has already changed here; for the
    // container below, that message is what makes the change.
    ASSERT_EQ(posted.OfKind(LockFlagsKind).size(), 1u);

    // Unlocking an unlocked container posts only the request to run scripts.
    posted.Clear();
    EXPECT_EQ(Run(*region, TargetAction(196, chest->id)), ActionStatus::Done);
    EXPECT_EQ(posted.sent.size(), 1u);
    EXPECT_EQ(posted.sent[0].kind, RunScriptsKind);

    // A container's lock changes when the message is carried out.
    posted.Clear();
    EXPECT_EQ(Run(*region, TargetAction(195, chest->id)), ActionStatus::Done);
    // Must stand before the pump: it shows that Done was returned while the lock was still
    // unchanged.
    EXPECT_FALSE(chest->IsLocked());
    application.App().messageQueue.Pump();
    EXPECT_TRUE(chest->IsLocked());

    // Another peer's door keeps its bit here: its owner is asked.
    auto* hostDoor = Place<Door>(&area, {400, 200});
    BecomeClientOf(*hostDoor, *region);
    posted.Clear();
    EXPECT_EQ(Run(*region, TargetAction(195, hostDoor->id)), ActionStatus::Done);
    EXPECT_FALSE(hostDoor->IsLocked());
    EXPECT_EQ(posted.OfKind(LockFlagsKind).size(), 1u);

    // Neither a door nor a container: nothing to lock.
    EXPECT_EQ(Run(*region, TargetAction(195, region->id)), ActionStatus::Failed);
}

TEST_F(DoorActionTest, ASecretDoorIsFoundOnce) {
    auto* region = PlaceRegion(&area);
    auto* door = Place<Door>(&area, {200, 200});
    // Overwrites the flags, so Found is known to be clear before the first run.
    door->flags = DoorFlag::Secret;
    EXPECT_EQ(Run(*region, TargetAction(201, door->id)), ActionStatus::Done);
    EXPECT_NE(door->flags & DoorFlag::Found, 0u);
    EXPECT_EQ(posted.OfKind(19).size(), 1u);
    posted.Clear();
    EXPECT_EQ(Run(*region, TargetAction(201, door->id)), ActionStatus::Done);
    // Found is already set, so the second run still succeeds but announces nothing.
    EXPECT_TRUE(posted.OfKind(19).empty());
}

TEST_F(DoorActionTest, RegionsAndContainersAreEnabledAndDisabled) {
    auto* actor = PlaceRegion(&area);
    auto* region = PlaceRegion(&area);
    // The value 0 deactivates and 1 activates, while the flag has the opposite sense: Deactivated
    // is set after 0 and clear after 1. The bit changes without a pump.
    EXPECT_EQ(Run(*actor, TargetAction(177, region->id, 0)), ActionStatus::Done);
    EXPECT_NE(region->flags & RegionFlag::Deactivated, 0u);
    EXPECT_EQ(posted.OfKind(RegionStateKind).size(), 1u);
    EXPECT_EQ(Run(*actor, TargetAction(177, region->id, 1)), ActionStatus::Done);
    EXPECT_EQ(region->flags & RegionFlag::Deactivated, 0u);
    // Posted even when already as wanted.
    EXPECT_EQ(Run(*actor, TargetAction(177, region->id, 1)), ActionStatus::Done);
    // The count covers all three runs, as posted is not cleared between them.
    EXPECT_EQ(posted.OfKind(RegionStateKind).size(), 3u);

    auto* chest = Place<Container>(&area, {300, 300});
    posted.Clear();
    // Unlike opcode 177 on a region, 253 posts nothing when the container is already in the wanted
    // state.
    EXPECT_EQ(Run(*actor, TargetAction(253, chest->id, 1)), ActionStatus::Done);  // already enabled
    EXPECT_TRUE(posted.sent.empty());
    EXPECT_EQ(Run(*actor, TargetAction(253, chest->id, 0)), ActionStatus::Done);
    EXPECT_EQ(chest->flags & ContainerIgnoresPointerFlag, 0u);  // only by the message
    application.App().messageQueue.Pump();
    // Disabling a container sets this flag, so a set bit means disabled.
    EXPECT_NE(chest->flags & ContainerIgnoresPointerFlag, 0u);
}

TEST_F(DoorActionTest, TheLinkedRegionFollowsTheDoor) {
    auto* actor = PlaceRegion(&area);
    auto* region = PlaceRegion(&area);
    region->SetScriptName("BEHIND");
    VariableEntry entry;
    entry.SetName("BEHIND");
    entry.value = region->id;
    // Enters the region's id under the same name that the link action passes as its text.
    ASSERT_TRUE(area.GetObjectNames().Set(entry));
    auto* door = Place<Door>(&area, {200, 200});

    // The text names the region and firstObject names the door. The action is built anew for each
    // run, so nothing carries over from the run before.
    const auto link = [door](std::string_view name) {
        ScriptAction action = TextAction(302, name);
        action.firstObject.objectId = door->id;
        return action;
    };
    EXPECT_EQ(Run(*actor, link("BEHIND")), ActionStatus::Done);
    EXPECT_NE(region->flags & RegionFlag::ClosedByDoor, 0u);  // a closed door
    // Writing the flag directly does not touch the region; the second link action reads the door's
    // state again and clears ClosedByDoor.
    door->flags |= DoorFlag::Open;
    EXPECT_EQ(Run(*actor, link("BEHIND")), ActionStatus::Done);
    EXPECT_EQ(region->flags & RegionFlag::ClosedByDoor, 0u);

    // A name of the field's length fills it without a terminator.
    EXPECT_EQ(Run(*actor, link(std::string(40, 'R'))), ActionStatus::Done);
    // The length is passed explicitly because the full field has no terminator, and building the
    // string from the pointer alone would read past its end.
    EXPECT_EQ(std::string(door->linkedRegionName, sizeof door->linkedRegionName), std::string(32, 'R'));
}

TEST_F(DoorActionTest, ATileSwitchIsSwitchedAtMostOnceToTheWantedState) {
    auto* actor = PlaceRegion(&area);
    auto* tileSwitch = Place<TileSwitchObject>(&area);
    ASSERT_NE(tileSwitch, nullptr);
    // Starts switched on, so the first run with value 1 has something to change. For this action 1
    // means off and 0 means on.
    tileSwitch->flags = TileSwitchFlag::SwitchOn;
    EXPECT_EQ(Run(*actor, TargetAction(172, tileSwitch->id, 1)), ActionStatus::Done);
    EXPECT_FALSE(tileSwitch->IsOn());
    // Repeating the same value leaves the switch off, which shows that the action sets a state and
    // does not toggle.
    EXPECT_EQ(Run(*actor, TargetAction(172, tileSwitch->id, 1)), ActionStatus::Done);
    EXPECT_FALSE(tileSwitch->IsOn());
    EXPECT_EQ(Run(*actor, TargetAction(172, tileSwitch->id, 0)), ActionStatus::Done);
    EXPECT_TRUE(tileSwitch->IsOn());
    EXPECT_TRUE(posted.sent.empty());  // this peer only
}

TEST_F(DoorActionTest, SpawnersAreSwitchedAndTriggeredByMessage) {
    auto* actor = PlaceRegion(&area, {150, 250});
    const AreaSpawnerRecord record{};
    CreatureSpawner* spawner = CreatureSpawner::Construct(&area, &record);
    ASSERT_NE(spawner, nullptr);
    struct Case {
        const char* name;
        std::int16_t opcode;
        std::uint16_t activeBefore;
        std::uint8_t kindSent;  // 0: nothing sent
        std::uint16_t activeAfter;
    };
    const Case cases[] = {
        {"activate an inactive spawner", 209, 0, SpawnerStateKind, 1},
        {"activate an active spawner", 209, 1, 0, 1},
        {"deactivate an active spawner", 210, 1, SpawnerStateKind, 0},
        {"deactivate an inactive spawner", 210, 0, 0, 0},
        {"trigger an inactive spawner", 211, 0, 0, 0},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // All rows share one spawner, so each has to set its starting state itself and not inherit
        // the result of the row before.
        spawner->record.active = one.activeBefore;
        posted.Clear();
        EXPECT_EQ(Run(*actor, TargetAction(one.opcode, spawner->id)), ActionStatus::Done);
        // An ASSERT, because sent[0] is read next and must exist. It counts messages of every
        // kind, so a row with kindSent 0 allows none at all.
        ASSERT_EQ(posted.sent.size(), one.kindSent != 0 ? 1u : 0u);
        if (one.kindSent != 0) {
            EXPECT_EQ(posted.sent[0].kind, one.kindSent);
            EXPECT_EQ(posted.sent[0].targetId, spawner->id);
        }
        // Carries out the posted message, if there is one. With an empty queue it confirms that
        // the action alone left the state as it was.
        application.App().messageQueue.Pump();
        EXPECT_EQ(std::uint16_t{spawner->record.active}, one.activeAfter);  // a packed field: copied
    }
    // An active spawner is asked to spawn at the actor (left unpumped: the
    // spawn itself is the spawner's).
    spawner->record.active = 1;
    posted.Clear();
    EXPECT_EQ(Run(*actor, TargetAction(211, spawner->id)), ActionStatus::Done);
    ASSERT_EQ(posted.OfKind(SpawnAtPointKind).size(), 1u);
    EXPECT_EQ(posted.sent[0].sourceId, actor->id);
    // Any other target is no spawner.
    for (const std::int16_t opcode : {209, 210, 211}) {
        // The actor is a region, a valid target of the wrong type, and all three opcodes fail on
        // it.
        EXPECT_EQ(Run(*actor, TargetAction(opcode, actor->id)), ActionStatus::Failed) << opcode;
    }
}

TEST_F(DoorActionTest, AreaAnimationsAreShownAndStoppedByMessage) {
    auto* actor = PlaceRegion(&area);
    const AreaAnimationRecord record{};
    AreaAnimation* animation = AreaAnimation::Construct(&area, &record);
    ASSERT_NE(animation, nullptr);
    struct Case {
        const char* name;
        std::int16_t opcode;
        bool frozenBefore;
        bool sent;
        bool frozenAfter;
    };
    const Case cases[] = {
        {"show a stopped animation", 213, true, true, false},
        {"show a shown animation", 213, false, false, false},
        {"stop a shown animation", 214, false, true, true},
        {"stop a stopped animation", 214, true, false, true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // The argument has the opposite sense of the flag: 0 freezes the animation and 1 lets it
        // run. "show a stopped animation" therefore passes 0, expects one message, and finds
        // Frozen clear after the pump.
        animation->SetFrozenByValue(one.frozenBefore ? 0 : 1);
        posted.Clear();
        EXPECT_EQ(Run(*actor, TargetAction(one.opcode, animation->id)), ActionStatus::Done);
        EXPECT_EQ(posted.OfKind(AnimationStateKind).size(), one.sent ? 1u : 0u);
        application.App().messageQueue.Pump();
        EXPECT_EQ(animation->HasFlag(AnimationFlag::Frozen), one.frozenAfter);
    }
    EXPECT_EQ(Run(*actor, TargetAction(213, actor->id)), ActionStatus::Failed);
}

TEST_F(DoorActionTest, FadesCarryTheirBytes) {
    auto* actor = PlaceRegion(&area);
    // Ordered as on, level, b, c. Only the low byte of each value survives: 0x105 gives 5, 0x1234
    // gives 0x34 and 0x5678 gives 0x78. The leading 1 comes from opcode 202 and the leading 0 from
    // 203.
    const std::vector<std::uint8_t> wanted[] = {{1, 5, 0x34, 0x78}, {0, 0, 0, 0}};
    std::vector<std::vector<std::uint8_t>> seen;
    struct FadeLog : MessageSendObserver {
        std::vector<std::vector<std::uint8_t>>* out = nullptr;
        MessageSendObserver* next = nullptr;
        void OnSend(const GameMessage& message, bool local) override {
            if (const auto* fade = dynamic_cast<const ScreenFadeMessage*>(&message); fade != nullptr) {
                out->push_back({fade->on, fade->level, fade->b, fade->c});
                EXPECT_EQ(fade->targetId, fade->sourceId);
            }
            // Passes every message on, fade or not, so that the observer installed before this one
            // misses nothing while the log is in place.
            if (next != nullptr) {
                next->OnSend(message, local);
            }
        }
    } log;
    log.out = &seen;
    // SetSendObserver returns the observer it replaces, which is kept both for forwarding and for
    // restoring it later.
    log.next = application.App().messageQueue.SetSendObserver(&log);
    ScriptAction out = PointAction(202, {0x105, 0x1234}, 0x5678);
    EXPECT_EQ(Run(*actor, out), ActionStatus::Done);
    EXPECT_EQ(Run(*actor, PointAction(203, {0, 0}, 0)), ActionStatus::Done);
    // The log is a local object, so the queue must let go of it before the test returns. The
    // checks between installing and restoring are EXPECTs, which do not leave the function early.
    static_cast<void>(application.App().messageQueue.SetSendObserver(log.next));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], wanted[0]);
    EXPECT_EQ(seen[1], wanted[1]);
    EXPECT_EQ(posted.OfKind(FadeKind).size(), 2u);
}

}  // namespace
}  // namespace wf::test
