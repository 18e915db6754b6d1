// The appearance, text, state, party and screen kinds carried out: each acts
// only on the kinds of object it is for, keeps to the bits that travel,
// refuses hostile packets without changing anything, and the screen fade
// steps with the world tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "area/area.h"
#include "area_objects/area_animation.h"
#include "area_objects/container.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "area_objects/sound_emitter.h"
#include "authoring/creature_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "creature_kinds_support.h"
#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "message_test_support.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/message_catalogue.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

// Runs messages against a client's world and compares object and world state before and after.
// Objects are registered with an owner and a remote reference, then a message is either executed
// directly, as one queued here, or turned into bytes by PacketOf and received from a chosen peer.
// The tests cover which object kinds react, which values survive the trip, what is refused, and
// who may save, set money or take the dialogue token. The screen fade is stepped with a clock the
// test advances, and a derived fixture adds resource files for the search map test.
class StateScreenKindsTest : public MessagesTest {
protected:
    // Tests that need the host's side join again with HostHandle.
    StateScreenKindsTest() : builder_(GetWorld()) { JoinSession(ClientHandle); }

    // A registered object of the class, owned by the peer and mapped as
    // (owner, its id).
    template <typename Object>
    Object& Add(std::int32_t ownerPeer) {
        auto* object = new Object();
        std::int32_t id = NoObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->id = id;
        object->ownerPeerId = ownerPeer;
        // Local id and owner's id are the same number, so the pair (owner, id) registered below
        // leads straight back to this object.
        object->ownerObjectId = id;
        GetWorld().remoteReferences.Register(ownerPeer, id, id);
        return *object;
    }

    // An object of an area record (the kinds built only from one), owned by
    // the peer and mapped as (owner, its id).
    template <typename Object, typename Record>
    Object& AddOfRecord(std::int32_t ownerPeer) {
        // Built on first use and shared by the later objects of the test. It takes index 1, which
        // leaves index 0 to the test that adds its own area.
        if (area_ == nullptr) {
            area_ = &builder_.AddArea(1, "AR0200");
        }
        // Value-initialised, so a test that needs an enabled flag sets it itself.
        const Record record{};
        // Construct returns the object with its id already set, so no table call is needed here as
        // it is in Add.
        Object* object = Object::Construct(area_, &record);
        EXPECT_NE(object, nullptr);
        object->ownerPeerId = ownerPeer;
        object->ownerObjectId = object->id;
        GetWorld().remoteReferences.Register(ownerPeer, object->id, object->id);
        return *object;
    }
    AreaAnimation& AddAnimation(std::int32_t ownerPeer) {
        return AddOfRecord<AreaAnimation, AreaAnimationRecord>(ownerPeer);
    }
    SoundEmitter& AddEmitter(std::int32_t ownerPeer) {
        return AddOfRecord<SoundEmitter, AreaSoundRecord>(ownerPeer);
    }

    // One object of each kind the table covers, owned by this peer.
    std::vector<std::pair<const char*, AreaObject*>> OneOfEachKind() {
        // The names are the keys that KindRow::changes is matched against. A name spelt
        // differently there would count as a kind that must not change.
        return {{"creature", &builder_.AddCreature(ClientHandle)},
                {"door", &Add<Door>(ClientHandle)},
                {"container", &Add<Container>(ClientHandle)},
                {"region", &Add<PolygonRegion>(ClientHandle)},
                {"animation", &AddAnimation(ClientHandle)},
                {"emitter", &AddEmitter(ClientHandle)},
                {"spawner", &AddOfRecord<CreatureSpawner, AreaSpawnerRecord>(ClientHandle)}};
    }

    // The packet of the message (header, then its payload), built in place.
    static std::vector<std::uint8_t> PacketOf(GameMessage& message) {
        const std::vector<std::uint8_t> payload = message.Marshal();
        // The buffer starts zeroed, so header bytes not written below stay 0.
        std::vector<std::uint8_t> packet(PacketHeaderLength + payload.size(), 0);
        packet[0] = PacketMarker;
        packet[1] = 'C';
        packet[2] = message.MinorType();
        for (std::size_t index = 0; index < payload.size(); ++index) {
            packet[PacketHeaderLength + index] = payload[index];
        }
        return packet;
    }

    CreatureWorldBuilder builder_;
    Area* area_ = nullptr;
};

// What one kind changes: the value its probe reads of an object before and
// after, and the kinds of object whose value must change.
struct KindRow {
    const char* name;
    // Called once for each object, because the message carries the target's id.
    std::function<std::unique_ptr<GameMessage>(std::int32_t target)> build;
    // Gives a constant -1 for a kind without the value, which then reads as unchanged.
    std::function<std::int64_t(AreaObject&)> probe;
    // Names from OneOfEachKind; a kind not listed must keep its value.
    std::set<std::string> changes;
};

// Lets a reader written for creatures be used on the other kinds: they yield -1 before and after.
std::int64_t CreatureValue(AreaObject& object, const std::function<std::int64_t(Creature&)>& read) {
    auto* creature = dynamic_cast<Creature*>(&object);
    return creature != nullptr ? read(*creature) : -1;
}

TEST_F(StateScreenKindsTest, EachKindActsOnlyOnTheKindsOfObjectItIsFor) {
    // The reader is captured by value because the parameter is gone by the time the returned probe
    // runs.
    const auto onCreature = [](std::function<std::int64_t(Creature&)> read) {
        return [read](AreaObject& object) { return CreatureValue(object, read); };
    };
    const std::set<std::string> creatureOnly{"creature"};
    const KindRow rows[] = {
        {"set flag", [](std::int32_t t) { return std::make_unique<SetCreatureFlagMessage>(t, t); },
         onCreature([](Creature& c) { return c.globalFlag; }), creatureOnly},
        {"schedule mask",
         [](std::int32_t t) { return std::make_unique<SetScheduleMaskMessage>(std::uint8_t{7}, t, t); },
         [](AreaObject& o) { return std::int64_t{o.updateMask}; }, creatureOnly},
        {"dialogue delay",
         [](std::int32_t t) { return std::make_unique<SetDialogueDelayMessage>(std::int16_t{75}, t, t); },
         onCreature([](Creature& c) { return c.dialogueDelay; }), creatureOnly},
        {"dialogue link",
         [](std::int32_t t) { return std::make_unique<SetDialogueLinkMessage>(std::int32_t{4}, t, t, t); },
         onCreature([](Creature& c) { return c.dialogueLinkValue; }), creatureOnly},
        {"state code",
         [](std::int32_t t) { return std::make_unique<SetCreatureStateCodeMessage>(std::int16_t{28}, t, t); },
         onCreature([](Creature& c) { return c.sessionStateCode; }), creatureOnly},
        {"standing value",
         [](std::int32_t t) { return std::make_unique<SetStandingValueMessage>(std::int16_t{-3}, t, t); },
         onCreature([](Creature& c) { return c.standingValue * 2 + c.standingChanged; }), creatureOnly},
        {"creature field",
         [](std::int32_t t) { return std::make_unique<SetCreatureFieldMessage>(std::int32_t{9}, t, t); },
         onCreature([](Creature& c) { return c.messageFieldValue; }), creatureOnly},
        {"reaction",
         [](std::int32_t t) {
             // The values themselves do not matter here: the probe counts reactions, and one more
             // is the change.
             return std::make_unique<CreatureReactionMessage>(std::uint8_t{4}, std::int32_t{1},
                                                              std::int32_t{0}, t, t);
         },
         onCreature([](Creature& c) { return c.reactionCount; }), creatureOnly},
        {"dialogue name",
         [](std::int32_t t) { return std::make_unique<NameMessage68>(ResourceName("TALK"), t, t); },
         onCreature([](Creature& c) { return c.dialogueName.IsEmpty() ? 0 : 1; }), creatureOnly},
        {"direction",
         [](std::int32_t t) { return std::make_unique<SetDirectionMessage>(std::int16_t{9}, t, t); },
         onCreature([](Creature& c) { return c.facing; }), creatureOnly},
        {"face point",
         [](std::int32_t t) {
             // A point far off to one side, so that turning towards it changes the facing the
             // creature starts with.
             return std::make_unique<FacePointMessage>(std::int32_t{1000}, std::int32_t{0}, t, t);
         },
         onCreature([](Creature& c) { return c.facing; }), creatureOnly},
        {"colours",
         [](std::int32_t t) {
             // The probe reads the first of the seven colours only.
             return std::make_unique<SetCreatureColorsMessage>(
                 std::array<std::uint8_t, 7>{9, 9, 9, 9, 9, 9, 9}, std::uint8_t{1}, t, t);
         },
         onCreature([](Creature& c) { return c.record.colours[0]; }), creatureOnly},
        {"active",
         [](std::int32_t t) { return std::make_unique<SetObjectActiveMessage>(std::int32_t{0}, t, t); },
         [](AreaObject& o) -> std::int64_t {
             // The switch is kept in a different place by each class: a field in the creature, a
             // flag bit in the records of animation and emitter. The message sends 0, so an object
             // must be on beforehand for a change to show.
             if (auto* c = dynamic_cast<Creature*>(&o); c != nullptr) {
                 return c->activeFlag1;
             }
             if (auto* a = dynamic_cast<AreaAnimation*>(&o); a != nullptr) {
                 return a->record.flags & AnimationFlag::AnimationEnabled;
             }
             if (auto* e = dynamic_cast<SoundEmitter*>(&o); e != nullptr) {
                 return e->record.flags & EmitterFlag::EmitterEnabled;
             }
             // Doors, containers, regions and spawners have no switch to read here.
             return -1;
         },
         {"creature", "animation", "emitter"}},
        {"run scripts",
         [](std::int32_t t) { return std::make_unique<RequestScriptRunMessage>(std::uint8_t{1}, t, t); },
         [](AreaObject& o) -> std::int64_t {
             // The four kinds listed share this base class, so one cast serves them; an object
             // that is not scriptable gives -1.
             auto* s = dynamic_cast<ScriptableObject*>(&o);
             return s != nullptr ? s->evaluateNow : -1;
         },
         {"creature", "door", "container", "region"}},
        {"highlight",
         [](std::int32_t t) { return std::make_unique<SetHighlightTimerMessage>(std::int16_t{30}, t, t); },
         [](AreaObject& o) -> std::int64_t {
             // Door and container each have a timer of their own, hence two casts.
             if (auto* d = dynamic_cast<Door*>(&o); d != nullptr) {
                 return d->highlightTimer;
             }
             if (auto* c = dynamic_cast<Container*>(&o); c != nullptr) {
                 return c->highlightTimer;
             }
             return -1;
         },
         {"door", "container"}},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh objects for each row, so that what one message changed cannot hide or fake the
        // effect of the next. With 15 rows and 7 kinds, 105 pairs are tried.
        for (const auto& [kindName, object] : OneOfEachKind()) {
            SCOPED_TRACE(kindName);
            if (auto* animation = dynamic_cast<AreaAnimation*>(object); animation != nullptr) {
                // Switched on first; without this the "active" row, which switches off, would find
                // nothing to change.
                animation->record.flags |= AnimationFlag::AnimationEnabled;
            }
            if (auto* emitter = dynamic_cast<SoundEmitter*>(object); emitter != nullptr) {
                emitter->record.flags |= EmitterFlag::EmitterEnabled;
            }
            if (auto* scriptable = dynamic_cast<ScriptableObject*>(object); scriptable != nullptr) {
                // Starts from 0, so that a request for a script run shows up as a change.
                scriptable->evaluateNow = 0;
            }
            const std::int64_t before = row.probe(*object);
            row.build(object->id)->Execute();
            // Checks both ways: a listed kind must change and any other must not. The highlight
            // row, for example, must alter a door's timer, while a creature reads -1 before and
            // after.
            EXPECT_EQ(row.probe(*object) != before, row.changes.count(kindName) != 0);
        }
    }
}

TEST_F(StateScreenKindsTest, OnlyTheBitsThatTravelArrive) {
    Creature& creature = builder_.AddCreature(ClientHandle);
    auto& animation = AddAnimation(ClientHandle);
    auto& emitter = AddEmitter(ClientHandle);
    // The animation starts on and the creature off, the opposite of what each should end up as;
    // the emitter's flag is not set here.
    animation.record.flags |= AnimationFlag::AnimationEnabled;
    creature.activeFlag1 = 0;
    // 65536: the animation tests the low 16 bits only; the others get the whole value.
    for (AreaObject* object : {static_cast<AreaObject*>(&creature), static_cast<AreaObject*>(&animation),
                               static_cast<AreaObject*>(&emitter)}) {
        SetObjectActiveMessage message(65536, object->id, object->id);
        ASSERT_EQ(ReceiveFromPeer(PacketOf(message), HostHandle), 1);
    }
    // 65536 is 0x10000, whose low 16 bits are 0, so the animation takes it as off.
    EXPECT_EQ(animation.record.flags & AnimationFlag::AnimationEnabled, 0u);
    // The creature keeps 1, not the 65536 it was sent: any non-zero value means on.
    EXPECT_EQ(creature.activeFlag1, 1);
    EXPECT_NE(emitter.record.flags & EmitterFlag::EmitterEnabled, 0u);

    // A reaction flag of 2 travels as 0; only 1 survives.
    CreatureReactionMessage reaction(7, 2, 1, creature.id, creature.id);
    ASSERT_EQ(ReceiveFromPeer(PacketOf(reaction), HostHandle), 1);
    EXPECT_EQ(creature.lastReaction.code, 7);
    EXPECT_EQ(creature.lastReaction.flagA, 0);
    EXPECT_EQ(creature.lastReaction.flagB, 1);
}

// Packets a hostile or broken peer could send: each is refused or ignored
// and changes nothing.
TEST_F(StateScreenKindsTest, HostilePacketsChangeNothing) {
    Creature& foreign = builder_.AddCreature(ThirdHandle);
    Creature& mine = builder_.AddCreature(ClientHandle);
    // Owned by the host, so ThirdHandle is neither its owner nor the host when it tries to switch
    // it off.
    auto& animation = AddAnimation(HostHandle);
    animation.record.flags |= AnimationFlag::AnimationEnabled;
    auto& door = Add<Door>(ClientHandle);
    GetWorld().partyMoney = 40;
    // Slot 5 is filled so that a deletion which went through would be seen as a null pointer.
    GetWorld().messageObjects[5] = std::make_unique<AreaObject>();
    // Works on a copy and writes with at(), so an offset outside the packet throws instead of
    // writing past its end.
    const auto patched = [](std::vector<std::uint8_t> packet, std::size_t offset,
                            std::vector<std::uint8_t> bytes) {
        for (std::size_t index = 0; index < bytes.size(); ++index) {
            packet.at(offset + index) = bytes[index];
        }
        return packet;
    };
    const std::size_t payload = PacketHeaderLength;
    // Slot 5 is a valid target. The two cases made from this packet overwrite the slot number, so
    // only that number can be the reason for the refusal.
    DeleteWorldSlotObjectMessage deleteSlot(5, NoObjectId, NoObjectId);
    DialogueEnterStateMessage enterState(0, 0, mine.id, mine.id);
    AddPartyMoneyMessage setMoney(7, 0, 0, NoObjectId, NoObjectId);
    SetObjectActiveMessage deactivate(0, animation.id, animation.id);
    UseDoorMessage useDoor(1, foreign.id, door.id);
    CreatureColorsMessage colours(nullptr, mine.id, mine.id);
    // An override is a pair of values, which is why a count of 1 is refused below as odd.
    colours.overrides.AddTail(ColorOverride{1, 2});
    UseItemChargesMessage charges(mine.id, mine.id);
    // Slot 11 and ability 1 are acceptable values; each of the two cases spoils one and leaves the
    // other as it is.
    charges.slot = 11;
    charges.ability = 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        std::int32_t sender;
        int accepted;
    };
    // In the last column, 0 means the packet is refused while it is read, and 1 that it is read
    // but has no effect for this sender. Patches are little-endian and counted from the start of
    // the payload: {100, 0} is 100, {0xFF, 0xFF} is -1 as a 16-bit number, and {0xFF, 0xFF, 0xFF,
    // 0x7F} is 2147483647.
    const Case cases[] = {
        {"slot 100 of the owned objects", patched(PacketOf(deleteSlot), payload, {100, 0}), HostHandle, 0},
        {"a negative owned slot", patched(PacketOf(deleteSlot), payload, {0xFF, 0xFF}), HostHandle, 0},
        {"a negative dialogue state", patched(PacketOf(enterState), payload + 8, {0xFF, 0xFF, 0xFF, 0xFF}),
         HostHandle, 0},
        {"the money set by a client", PacketOf(setMoney), ThirdHandle, 1},
        {"an animation switched by a non-owner", PacketOf(deactivate), ThirdHandle, 1},
        {"a door used for a creature the sender does not own", PacketOf(useDoor), HostHandle, 1},
        {"an override count beyond the packet",
         patched(PacketOf(colours), payload + 8, {0xFF, 0xFF, 0xFF, 0x7F}), HostHandle, 0},
        {"an odd override count", patched(PacketOf(colours), payload + 8, {1, 0, 0, 0}), HostHandle, 0},
        {"an effect count of part entries", patched(PacketOf(colours), payload + 14, {4, 0, 0, 0}),
         HostHandle, 0},
        {"item ability 3", patched(PacketOf(charges), payload + 12, {3, 0}), HostHandle, 0},
        {"item slot 39", patched(PacketOf(charges), payload + 8, {39, 0}), HostHandle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReceiveFromPeer(c.packet, c.sender), c.accepted);
        // The whole starting state is checked after each case, not just the part the packet aims
        // at.
        EXPECT_NE(GetWorld().messageObjects[5], nullptr);
        EXPECT_EQ(GetWorld().partyMoney, 40u);
        EXPECT_NE(animation.record.flags & AnimationFlag::AnimationEnabled, 0u);
        EXPECT_FALSE(door.IsOpen());
    }
    // From the host, the same set and switch are taken.
    EXPECT_EQ(ReceiveFromPeer(PacketOf(setMoney), HostHandle), 1);
    // The packet that had no effect from ThirdHandle works from the host, so it was the sender
    // that was refused and not the contents.
    EXPECT_EQ(GetWorld().partyMoney, 7u);
    EXPECT_EQ(ReceiveFromPeer(PacketOf(deactivate), HostHandle), 1);
    EXPECT_EQ(animation.record.flags & AnimationFlag::AnimationEnabled, 0u);
}

TEST_F(StateScreenKindsTest, TheHostSavesOnlyForItself) {
    JoinSession(HostHandle);
    // Stands as the marker: a save that was carried out would replace this name.
    GetWorld().saveName = "Mine";
    SaveToFixedSlotMessage save(NoObjectId, NoObjectId);
    // The packet is well formed and therefore read, but its sender is not this host.
    EXPECT_EQ(ReceiveFromPeer(PacketOf(save), ClientHandle), 1);
    EXPECT_EQ(GetWorld().saveName, "Mine") << "a peer's save is ignored";
    // The count is one past the last slot number, as slots run from 0. Execute makes this peer the
    // sender, so only the number can stop the save.
    save.number = World::FixedSaveSlotCount;
    save.Execute();
    EXPECT_EQ(GetWorld().saveName, "Mine") << "no such fixed slot";
}

TEST_F(StateScreenKindsTest, MoneyAddsWithinItsRangeAndSetsOutright) {
    struct Case {
        std::uint32_t money;
        std::int32_t amount;
        std::uint8_t mode;
        std::uint32_t expected;
    };
    // Mode 1 adds and mode 0 sets. 30 - 50 stops at 0 instead of wrapping to a huge unsigned
    // number, and 0xFFFFFFF0 + 0x20 would wrap to 0x10 but stays at the maximum. Setting 99 to -5
    // gives 0, since money cannot be negative.
    const Case cases[] = {
        {30, -50, 1, 0}, {30, -30, 1, 0}, {30, 12, 1, 42}, {0xFFFFFFF0u, 0x20, 1, 0xFFFFFFFFu},
        {99, 7, 0, 7},   {99, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        GetWorld().partyMoney = c.money;
        AddPartyMoneyMessage(c.amount, c.mode, 0, NoObjectId, NoObjectId).Execute();
        EXPECT_EQ(GetWorld().partyMoney, c.expected);
    }
}

TEST_F(StateScreenKindsTest, TheDialogueTokenGoesOnlyToASessionPlayerWhileItIsFree) {
    JoinSession(HostHandle);
    App().gameScreen = std::make_unique<GameScreen>(&App(), 16);
    SessionSettings& settings = GetWorld().sessionSettings;
    struct Case {
        const char* name;
        std::int32_t owner;
        std::uint32_t holder;
        bool granted;
    };
    // 0 and 555 are handles of no player in the session, so a free token must stay free for them.
    // In the last case the owner is a player, but the token is taken.
    const Case cases[] = {
        {"a client's creature, token free", ClientHandle, 0, true},
        {"no one's creature", 0, 0, false},
        {"a creature of no player", 555, 0, false},
        {"the token held by another", ClientHandle, ThirdHandle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flag and holder are set together, so each case starts from a consistent token whatever
        // the previous one left.
        settings.tokenHeld = c.holder != 0 ? 1 : 0;
        settings.tokenHolder = c.holder;
        const std::int32_t creature = builder_.AddCreature(c.owner).id;
        BeginDialogueModeMessage(creature, creature).Execute();
        // When granted, the holder is the handle of the creature's owner, not the creature's id;
        // otherwise the holder stays as the case set it.
        EXPECT_EQ(settings.tokenHolder, c.granted ? static_cast<std::uint32_t>(c.owner) : c.holder);
        EXPECT_EQ(settings.tokenHeld, c.granted || c.holder != 0 ? 1 : 0);
        // Put back so that a dialogue mode begun in one case does not carry over into the next.
        GetWorld().worldState.code = WorldStateCode::None;
    }
}

TEST_F(StateScreenKindsTest, TheScreenFadeStepsWithTheTick) {
    ScreenFade& fade = App().displayDevice.fade;
    // The ticks' clock, one step's time apart; a step is never due before its time.
    std::uint32_t now = 0;
    // Both helpers share the clock by reference, so each call goes on from where the last one
    // stopped.
    const auto stepOnce = [&fade, &now] {
        now += ScreenFade::StepMilliseconds;
        EXPECT_FALSE(fade.Step(now - 1));
        return fade.Step(now);
    };
    // Counts the steps still to come; Step returns false, even when the time is due, once none are
    // left.
    const auto stepAll = [&stepOnce] {
        int steps = 0;
        while (stepOnce()) {
            ++steps;
        }
        return steps;
    };
    // The first step is due at once.
    const auto start = [&fade, &now](ScreenFadeMessage message) {
        message.Execute();
        // Read after Execute, so the test's clock is not behind a time the fade took from the
        // platform. From here on it is advanced by hand and the test never waits.
        now = platform::GetTickMilliseconds();
        return fade.Step(now);
    };
    // Set directly because the message below passes 0 as its maximum, which leaves the present one
    // in place.
    fade.maximum.store(5);
    ScreenFadeMessage(1, 0, 0, 0, NoObjectId, NoObjectId).Execute();
    EXPECT_EQ(fade.on.load(), 1);
    EXPECT_EQ(fade.level.load(), 5) << "the fade starts at the maximum";
    // The same message again starts the fade over from 5, and its first step brings the level to
    // 4.
    ASSERT_TRUE(start(ScreenFadeMessage(1, 0, 0, 0, NoObjectId, NoObjectId)));
    EXPECT_EQ(fade.level.load(), 4);
    // Steps 2 to 5 lower the level by one each: 3, 2, 1, 0.
    for (int step = 2; step <= 5; ++step) {
        ASSERT_TRUE(stepOnce());
        EXPECT_EQ(fade.level.load(), 5 - step);
    }
    // The level is already 0 after five steps, yet the fade runs its full length: the other
    // fifteen steps stay at 0.
    EXPECT_EQ(stepAll(), ScreenFade::StepCount - 5) << "twenty steps in all";
    EXPECT_EQ(fade.level.load(), 0);
    // Fading out lowers the level only; the maximum is kept for a later fade in.
    EXPECT_EQ(fade.maximum.load(), 5);

    // Fading in rises to the new maximum.
    EXPECT_TRUE(start(ScreenFadeMessage(0, 8, 0, 0, NoObjectId, NoObjectId)));
    EXPECT_EQ(fade.level.load(), 1);
    // The level reaches 8 at the eighth step and holds there for the remaining twelve.
    EXPECT_EQ(stepAll(), ScreenFade::StepCount - 1);
    EXPECT_EQ(fade.level.load(), 8);

    // From level 10 on, the maximum is set and nothing steps.
    EXPECT_FALSE(start(ScreenFadeMessage(1, 12, 0, 0, NoObjectId, NoObjectId)));
    // Although the message asks for a fade out, 12 goes at once into both maximum and level, and
    // no steps are left to run.
    EXPECT_EQ(fade.maximum.load(), 12);
    EXPECT_EQ(fade.level.load(), 12);
    EXPECT_EQ(fade.GetStepsLeft(), 0);
    EXPECT_EQ(stepAll(), 0);
}

// A creature whose animation changes from footprint 1 to 3 and back: the
// search map holds only the footprint of the animation it has.
class AnimationFootprintTest : public StateScreenKindsTest {
protected:
    AnimationFootprintTest() {
        ResourceManager& manager = App().resourceManager;
        // Must point at this application's manager before resources are looked up; the destructor
        // clears it so that no pointer to the manager outlives the test.
        SetActiveResourceManager(&manager);
        CreatureAnimationRow small;
        small.animationId = 1;
        // No images of this name are written to the folder: the test needs only the footprint.
        small.imageSet = "NOIMAGES";
        small.footprint = 1;
        // Copied so that the two rows differ in nothing but id and footprint.
        CreatureAnimationRow large = small;
        large.animationId = 2;
        large.footprint = 3;
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                      WriteCreatureAnimationTable({small, large}));
        SearchArt art;
        // Ten rows of ten equal cells, the size the occupancy snapshot below runs over.
        art.rows = {"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."};
        folder_.Write("SRCH", ResourceType::SearchMap, BuildSearchBitmap(art));
        manager.AddFolder(folder_.Path(), 0);
        // Refreshed after the files are written and the folder added, so that the index takes them
        // in.
        manager.GetIndex().Refresh();
    }
    ~AnimationFootprintTest() override { SetActiveResourceManager(nullptr); }

    ResourceFolderBuilder folder_;
};

TEST_F(AnimationFootprintTest, AnAnimationChangeLeavesOnlyTheNewFootprint) {
    Area& area = builder_.AddArea(0, "AR0100");
    // The map must be loaded before the creature enters, or there would be no cells to mark.
    area.searchMap.Load(&area, "SRCH");
    Creature& creature = builder_.AddCreature(ClientHandle);
    creature.record.animationId = 1;
    // Setting the id in the record is not enough; the rebuild gives the creature the animation,
    // and with it the footprint that AddToArea marks.
    ASSERT_TRUE(creature.RebuildAnimation());
    // Cell (5, 5) lies well inside the map, which leaves room for the larger footprint.
    const platform::Point point = CellCentre({5, 5});
    creature.AddToArea(&area, &point, 0, ObjectListKind);
    // Returns the 100 cells row by row as a copy, so snapshots taken at different times can be
    // compared.
    const auto occupancy = [&area] {
        std::vector<std::uint8_t> cells;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                cells.push_back(area.searchMap.GetOccupancy(x, y));
            }
        }
        return cells;
    };
    const std::vector<std::uint8_t> small = occupancy();
    // The mark a single creature leaves; it is used below to count the cells it covers.
    const std::uint8_t centre = area.searchMap.GetOccupancy(5, 5);
    ASSERT_NE(centre, 0);

    CreatureAnimationMessage(2, creature.id, creature.id).Execute();
    const std::vector<std::uint8_t> large = occupancy();
    // Compares the number of marked cells and not their exact pattern, so the test does not depend
    // on the shape of a footprint.
    EXPECT_GT(std::count(large.begin(), large.end(), centre), std::count(small.begin(), small.end(), centre));
    EXPECT_EQ(area.searchMap.GetOccupancy(5, 5), centre) << "one creature's mark: the old footprint is gone";

    CreatureAnimationMessage(1, creature.id, creature.id).Execute();
    // Going back must clear the cells that only the larger footprint covered, so the entire map is
    // compared with the first snapshot.
    EXPECT_EQ(occupancy(), small);
    // The creature leaves while the map is still loaded, because its cells have to be cleared
    // there; the map is unloaded last.
    creature.RemoveFromArea();
    EXPECT_EQ(occupancy(), std::vector<std::uint8_t>(100, 0)) << "nothing is left behind";
    area.searchMap.Unload();
}

}  // namespace
}  // namespace wf::test
