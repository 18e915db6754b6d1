// The creature order, value and state kinds by the type of their target,
// their bit cases, and the world, store, dialogue and request kinds; hostile
// packets of these kinds change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/area_animation.h"
#include "area_objects/container.h"
#include "area_objects/creature_spawner.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "area_objects/sound_emitter.h"
#include "core/world.h"
#include "creature_kinds_support.h"
#include "message_test_support.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/message_catalogue.h"
#include "messages/message_queue.h"
#include "messages/store_transaction_messages.h"
#include "messages/world_area_object_messages.h"
#include "screens/game_screen.h"
#include "screens/section_screen.h"

namespace wf::test {
namespace {

// The tests here build a message, run it directly or deliver its packet as if from a peer, and
// then read the fields of the objects it names. Objects come from three places that must share one
// world: the builder for areas and creatures, `Register` for plain objects, and `FromRecord` for
// the types built from an area record. `PacketOf` supplies the bytes for the peer cases, and
// `Screen` must run before a message that needs the game screen. State lasts for one test, as
// googletest builds a new fixture for each.
class CreatureWorldKindsTest : public MessagesTest {
protected:
    using MessagesTest::Register;
    // A `Register` declared here hides the base class's overloads, so the using-declaration above
    // brings them back. Tests use both forms: `Register(new Door)` for owner 0 and `Register(new
    // Door, ClientHandle)` for an object owned by a peer.
    template <typename Object>
    Object* Register(Object* object) {
        return MessagesTest::Register(object, 0);
    }
    // An object of the kinds built only from an area record: a zeroed
    // record's, in an area of its own, owned by the peer.
    template <typename Object, typename Record>
    Object* FromRecord(std::int32_t ownerPeer = 0) {
        // The record area is added on the first call and reused by later ones, so a test that
        // never calls this has no extra area in its world.
        if (recordArea_ == nullptr) {
            recordArea_ = &builder.AddArea(5, "AR0500");
        }
        // Value-initialisation leaves each field at zero. Tests rely on that start: a spawner's
        // `active` is 0 and an animation's `Frozen` bit is clear until a message changes them.
        const Record record{};
        Object* object = Object::Construct(recordArea_, &record);
        // This is EXPECT and not ASSERT because ASSERT_NE returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_NE(object, nullptr);
        // The object gets the same id on its owner's side as here, and the reference table is told
        // so. Packets in the hostile test name their target as an object of ClientHandle, so both
        // the owner fields and the table entry have to agree.
        object->ownerPeerId = ownerPeer;
        object->ownerObjectId = object->id;
        GetWorld().remoteReferences.Register(ownerPeer, object->id, object->id);
        return object;
    }

    // The minor type is taken from the message itself, so a packet cannot be labelled with the
    // wrong kind. The hostile cases patch the result at `3 + n`, where n counts from the start of
    // the marshalled body.
    static std::vector<std::uint8_t> PacketOf(GameMessage& message) {
        return MakePacket('C', message.MinorType(), message.Marshal());
    }

    // The application owns the screen, so a second call returns the same one and values set on it
    // survive. Some tests call this only for its effect and ignore the result.
    GameScreen& Screen() {
        if (App().gameScreen == nullptr) {
            App().gameScreen = std::make_unique<GameScreen>(&App(), 16);
        }
        return *App().gameScreen;
    }

    CreatureWorldBuilder builder{GetWorld()};

private:
    // Null until the first `FromRecord`, which is how that method knows whether it must add the
    // area.
    Area* recordArea_ = nullptr;
};

// ---- The kinds by the type of their target --------------------------------

// One object of each type the kinds meet, fresh for each row.
struct TargetSet {
    // These pointers are plain references to objects registered elsewhere; the set deletes
    // nothing. Any of them may stay null when a test fills only part of the set.
    Creature* creature = nullptr;
    Door* door = nullptr;
    Container* container = nullptr;
    PolygonRegion* region = nullptr;
    AreaAnimation* animation = nullptr;
    SoundEmitter* emitter = nullptr;
    CreatureSpawner* spawner = nullptr;

    // Call this only on a set with all seven filled, since null members are returned as they are.
    // The effect steps at the end of the type test fill two and therefore list those two
    // themselves.
    std::vector<AreaObject*> All() const {
        return {creature, door, container, region, animation, emitter, spawner};
    }
};

// Each row is run against all seven targets. `changed` must be false for an object the message
// left alone, so a row has to send a value that differs from the target's starting state.
struct TypeRow {
    const char* name;
    // Called once for each target with that target's id, so no message is executed twice.
    std::function<std::unique_ptr<GameMessage>(std::int32_t target)> build;
    // Whether the row's change shows on the object.
    std::function<bool(AreaObject& object)> changed;
    // The types the kind acts on.
    std::vector<std::uint8_t> actsOn;
};

// Makes a factory for messages constructed as (0, target, values...). Kinds whose constructor
// takes its arguments in another order, or whose fields are set after construction, write their
// own lambda in the table.
template <typename Message, typename... Values>
std::function<std::unique_ptr<GameMessage>(std::int32_t)> Build(Values... values) {
    // The values are captured by copy because the returned function runs long after the arguments
    // of `Build` are gone.
    return [=](std::int32_t target) { return std::make_unique<Message>(0, target, values...); };
}

// The cast is made on a pointer, so another type gives null; a cast to a reference would throw
// std::bad_cast instead.
Creature* AsCreature(AreaObject& object) {
    return dynamic_cast<Creature*>(&object);
}

TEST_F(CreatureWorldKindsTest, EachKindActsOnItsTargetTypeAndOnNothingElse) {
    namespace T = ObjectTypeCode;
    // Turns a test on a creature into one on any object that is false for the other types. For row
    // 98 a door thus gives false, which matches a row that lists only `Creature`.
    auto onCreature = [](auto test) {
        return [test](AreaObject& object) {
            Creature* creature = AsCreature(object);
            return creature != nullptr && test(*creature);
        };
    };
    const TypeRow rows[] = {
        {"50 sequence",
         Build<SetAnimationSequenceMessage>(std::uint8_t{1}),
         onCreature([](Creature& c) { return c.stateChanged == 1; }),
         {T::Creature}},
        {"58 group mark",
         Build<SetGroupMarkMessage>(),
         onCreature([](Creature& c) { return c.followFlag; }),
         {T::Creature}},
        {"60 stop",
         Build<StopCreatureMessage>(),
         [](AreaObject& object) {
             // Each scriptable target has one action queued before the message runs, so an empty
             // queue shows that the stop took effect. A creature must also have lost its formation
             // target, which the loop sets to {5, 5}; for a door or container the queue alone
             // decides.
             auto* scriptable = dynamic_cast<ScriptableObject*>(&object);
             return scriptable != nullptr && scriptable->actionQueue.empty() &&
                    (AsCreature(object) == nullptr || AsCreature(object)->formationTarget.x == -1);
         },
         {T::Creature, T::Door, T::Container, T::PolygonRegion}},
        {"98 rest",
         Build<RestMemberMessage>(std::uint8_t{3}),
         onCreature([](Creature& c) { return c.restValue == 3; }),
         {T::Creature}},
        {"75 spawner state",
         [](std::int32_t t) { return std::make_unique<SetSpawnerStateMessage>(t, 0, 1); },
         [](AreaObject& object) {
             auto* spawner = dynamic_cast<CreatureSpawner*>(&object);
             return spawner != nullptr && spawner->record.active == 1;
         },
         {T::CreatureSpawner}},
        {"77 animation flag",
         Build<SetAnimationFlagMessage>(std::uint8_t{0}),
         [](AreaObject& object) {
             // The row sends 0 because 0 is the value that sets `Frozen`. A 1 would leave the
             // zeroed record's bit clear and look the same as a message that did nothing.
             auto* animation = dynamic_cast<AreaAnimation*>(&object);
             return animation != nullptr && (animation->record.flags & AnimationFlag::Frozen) != 0;
         },
         {T::AreaAnimation}},
        {"64 trigger base",
         Build<SetTriggerBaseValueMessage>(std::int32_t{12}),
         onCreature([](Creature& c) { return c.reactionBase == 12; }),
         {T::Creature}},
        {"65 action value",
         [](std::int32_t t) {
             auto message = std::make_unique<CreatureActionValueMessage>(0, t);
             message->value = 5;
             return message;
         },
         onCreature([](Creature& c) { return c.actionValue == 5; }),
         {T::Creature}},
        {"66 vision source",
         Build<SetVisionSourceMessage>(std::uint8_t{1}),
         onCreature([](Creature& c) { return c.area->visibilityMap.IsViewer(c.id) == 1; }),
         {T::Creature}},
        {"67 overlay",
         Build<SetVisualOverlayMessage>(std::uint8_t{3}, std::uint8_t{1}),
         onCreature([](Creature& c) { return c.overlayFlags[3]; }),
         {T::Creature}},
        {"83 named resource",
         [](std::int32_t t) {
             return std::make_unique<CreatureNamedResourceMessage>(ResourceName("RES"), 0, t);
         },
         onCreature([](Creature& c) { return c.namedResource == ResourceName("RES"); }),
         {T::Creature}},
        {"84 named mode",
         [](std::int32_t t) {
             // The target comes first and the 0 second here, the reverse of the order in `Build`.
             // Both are integers, so exchanging them would still compile.
             return std::make_unique<CreatureNamedModeMessage>(t, 0, ResourceName("GLOW"), 2);
         },
         onCreature([](Creature& c) { return c.attachedEffectName == ResourceName("GLOW"); }),
         {T::Creature}},
        {"87 extra script",
         [](std::int32_t t) { return std::make_unique<NameMessage87>(ResourceName("NOSCRIPT"), 0, t); },
         onCreature([](Creature& c) { return c.extraScript != nullptr; }),
         {T::Creature}},
        {"108 effect mode",
         Build<CreatureEffectModeMessage>(std::int32_t{1}),
         onCreature([](Creature& c) { return c.effectMode == 1; }),
         {T::Creature}},
        {"112 indexed value",
         [](std::int32_t t) {
             auto message = std::make_unique<SetIndexedValueMessage>(0, t);
             message->index = 50;
             message->value = 9;
             return message;
         },
         onCreature([](Creature& c) { return c.indexedValues[50] == 9; }),
         {T::Creature}},
        {"113 expire effects",
         Build<ExpireEffectsMessage>(std::int32_t{30}),
         onCreature([](Creature& c) { return c.restoredStat == Creature::RestoredStatValue; }),
         {T::Creature}},
        {"114 flagged entries",
         [](std::int32_t t) {
             // The message is built from a null creature and given one entry by hand, so the
             // target's list must end with a count of exactly 1.
             auto message = std::make_unique<FlaggedEntryListMessage>(nullptr, 0, t);
             message->entries.AddTail(FlaggedEntry{1, 2, 3, 4});
             return message;
         },
         onCreature([](Creature& c) { return c.GetActiveStats().flaggedEntries.GetCount() == 1; }),
         {T::Creature}},
        {"115 kept name",
         [](std::int32_t t) { return std::make_unique<NameMessage115>(ResourceName("K"), 0, t); },
         onCreature([](Creature& c) { return c.keptResourceName == ResourceName("K"); }),
         {T::Creature}},
        {"117 first name",
         [](std::int32_t t) { return std::make_unique<NameMessage117>(ResourceName("F"), 0, t); },
         onCreature([](Creature& c) { return c.effectNameFirst == ResourceName("F"); }),
         {T::Creature}},
        {"118 second name",
         [](std::int32_t t) { return std::make_unique<NameMessage118>(ResourceName("S"), 0, t); },
         onCreature([](Creature& c) { return c.effectNameSecond == ResourceName("S"); }),
         {T::Creature}},
        {"121 flag byte",
         Build<SetCreatureFlagByteMessage>(std::uint8_t{7}),
         onCreature([](Creature& c) { return c.peerFlagByte == 7; }),
         {T::Creature}},
        {"91 dialogue state",
         [](std::int32_t t) {
             // The two fields get different numbers, 1 and 4, so that storing one in the other's
             // place would show in the test below.
             auto message = std::make_unique<SetDialogueStateMessage>(0, t);
             message->on = 1;
             message->value = 4;
             return message;
         },
         onCreature([](Creature& c) {
             // The part goes to the role; the answer to a request stays.
             return c.inDialogue == 1 && c.dialogueRole == 4 && c.dialogueReplyState == 0;
         }),
         {T::Creature}},
        {"94 reply refused",
         Build<DialogueReplyMessage>(std::uint8_t{0}),
         onCreature(
             [](Creature& c) { return c.dialogueReplyState == DialogueReplyMessage::RefusedReplyState; }),
         {T::Creature}},
    };
    // One area serves all rows, while the targets are made anew for each row so that a change left
    // by one kind cannot satisfy the next.
    Area& area = builder.AddArea(0, "AR0100");
    for (const TypeRow& row : rows) {
        SCOPED_TRACE(row.name);
        TargetSet set;
        // The creature must stand in an area: the vision row reads `c.area->visibilityMap`.
        set.creature = &builder.AddCreature(0, &area);
        set.door = Register(new Door);
        set.container = Register(new Container);
        set.region = Register(new PolygonRegion);
        set.animation = FromRecord<AreaAnimation, AreaAnimationRecord>();
        set.emitter = FromRecord<SoundEmitter, AreaSoundRecord>();
        set.spawner = FromRecord<CreatureSpawner, AreaSpawnerRecord>();
        for (AreaObject* object : set.All()) {
            if (auto* scriptable = dynamic_cast<ScriptableObject*>(object); scriptable != nullptr) {
                // Without a queued action the stop row would find the queue empty on targets that
                // the message never touched.
                scriptable->AddActionBack(ScriptAction{});
            }
        }
        // The stop row looks for -1 in `x`, so the target starts at a different value; the
        // sequence row looks for exactly 1 in `stateChanged`, so that starts at 0.
        set.creature->formationTarget = {5, 5};
        set.creature->stateChanged = 0;
        for (AreaObject* object : set.All()) {
            // The message is sent even to types it does not act on, and there it has to return
            // without touching the object. The temporary is destroyed at the end of this
            // statement, before the check.
            row.build(object->id)->Execute();
            const bool acts =
                std::find(row.actsOn.begin(), row.actsOn.end(), object->GetObjectType()) != row.actsOn.end();
            // The comparison works both ways. For the spawner row it wants true on the spawner and
            // false on the other six. The type is converted to int because a std::uint8_t would be
            // printed as a character.
            EXPECT_EQ(row.changed(*object), acts) << "type " << int{object->GetObjectType()};
        }
    }
    // The effect kinds' changes reach their kinds on a creature only: it
    // dies (form 4), comes back from stone, then turns to stone.
    TargetSet set;
    set.creature = &builder.AddCreature(0, &area);
    // Starts above zero so that the 0 checked at the end is the result of the death.
    set.creature->hitPoints = 10;
    set.door = Register(new Door);
    // The first round is aimed at the creature, the second at the door. In the second the 0x800
    // check reads the creature again, so it also shows that messages to a door leave the
    // creature's bits standing. The casts give the list a single element type, which a Creature*
    // and a Door* would not.
    for (AreaObject* object : {static_cast<AreaObject*>(set.creature), static_cast<AreaObject*>(set.door)}) {
        ApplyEffect13Message(0, object->id, 4).Execute();
        EXPECT_NE(set.creature->baseStateFlags & 0x800, 0U);
        ApplyEffect43Or134Message(0, object->id, 0).Execute();
        // The order matters: 0 takes the stone state away and 1 sets it, so 0x80 is set at the end
        // only if 1 comes last.
        ApplyEffect43Or134Message(0, object->id, 1).Execute();
    }
    EXPECT_NE(set.creature->baseStateFlags & 0x80, 0U);
    EXPECT_EQ(set.creature->hitPoints, 0);
}

// ---- Bit cases ----------------------------------------------------------

TEST_F(CreatureWorldKindsTest, AnimationFlagZeroStopsAndAnyOtherValueResumes) {
    auto* animation = FromRecord<AreaAnimation, AreaAnimationRecord>();
    // Each value flips the bit left by the one before: 0 sets it, 1 clears it, 0 sets it again and
    // 255 clears it. A step that did nothing would therefore fail.
    for (const std::uint8_t value : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{255}}) {
        SetAnimationFlagMessage(0, animation->id, value).Execute();
        EXPECT_EQ((animation->record.flags & AnimationFlag::Frozen) != 0, value == 0) << int{value};
    }
}

TEST_F(CreatureWorldKindsTest, TriggerBaseValueKeepsTheLowByte) {
    Creature& creature = builder.AddCreature(0);
    // 267 is 256 + 11, so keeping the low byte leaves 11.
    SetTriggerBaseValueMessage(0, creature.id, 267).Execute();
    EXPECT_EQ(creature.reactionBase, 11);
}

TEST_F(CreatureWorldKindsTest, IndexedValuesOutsideTheTableChangeNothing) {
    Creature& creature = builder.AddCreature(0);
    creature.hitPoints = 21;
    // `stored` tells whether the indexed entry takes the 77, and `recomputed` whether entries 0
    // and 1 are refreshed as well. Index 18 does both, 25 only stores, and index 0 does neither
    // although it lies inside the table.
    struct Case {
        std::uint8_t index;
        bool stored;
        bool recomputed;
    };
    for (const Case& c : {Case{0, false, false}, Case{18, true, true}, Case{25, true, false},
                          Case{28, true, true}, Case{100, false, false}, Case{255, false, false}}) {
        SCOPED_TRACE(int{c.index});
        // Refilled for each case, because a recomputation leaves 21 and 0 in entries 1 and 0 and
        // the next case would read them as its own.
        creature.indexedValues.fill(-1);
        SetIndexedValueMessage message(0, creature.id);
        message.index = c.index;
        message.value = 77;
        message.Execute();
        // An index past the end cannot be read back, so for such a case the evidence is that
        // entries 0 and 1 still hold -1.
        if (c.index < creature.indexedValues.size()) {
            EXPECT_EQ(creature.indexedValues[c.index], c.stored ? 77 : -1);
        }
        // A recomputation puts the creature's hit points, 21 here, in entry 1 and 0 in entry 0.
        // For index 18 the table thus goes from -1, -1 to 0, 21.
        EXPECT_EQ(creature.indexedValues[1], c.recomputed ? 21 : -1);
        EXPECT_EQ(creature.indexedValues[0], c.recomputed ? 0 : -1);
    }
}

TEST_F(CreatureWorldKindsTest, OverlaysSetTheirFlagsStateBitsAndSpritesAsTheirIndexSays) {
    Creature& creature = builder.AddCreature(0);
    // A reference, so each check below sees the bits as the latest message left them. A copy would
    // keep the value from before the first overlay.
    std::uint32_t& state = creature.GetActiveStats().stateFlags;
    const auto overlay = [&](std::uint8_t index, std::uint8_t value) {
        SetVisualOverlayMessage(0, creature.id, index, value).Execute();
    };
    overlay(2, 1);
    EXPECT_TRUE(creature.overlayFlags[2]);
    EXPECT_EQ(state & 0x10u, 0x10u);
    overlay(9, 1);
    EXPECT_EQ(state & 0x400000u, 0x400000u);
    // Index 9 with 0 clears overlay 2 and its own bit, and leaves 0x10.
    overlay(9, 0);
    EXPECT_FALSE(creature.overlayFlags[2]);
    EXPECT_EQ(state & 0x400000u, 0u);
    EXPECT_EQ(state & 0x10u, 0x10u);
    // Overlay 2's flag is already off at this point, cleared through index 9, yet 0x10 is still
    // set. Index 2 with 0 has to clear the bit even so.
    overlay(2, 0);
    EXPECT_EQ(state & 0x10u, 0u);

    // Index 4 resets its sprite only when it was off.
    creature.overlaySprites[4].SetSequence(5);
    overlay(4, 1);
    EXPECT_EQ(creature.overlaySprites[4].GetSequence(), 0);
    // Overlay 4 is on now, so sending the same message again must leave this 5 in place.
    creature.overlaySprites[4].SetSequence(5);
    overlay(4, 1);
    EXPECT_EQ(creature.overlaySprites[4].GetSequence(), 5);
    // Index 0 switched on restarts its sprite; 3 has no sprite step.
    creature.overlaySprites[0].SetSequence(6);
    // Both sprites start at 6, so the two outcomes can be told apart: index 0 ends at 0 and index
    // 3 keeps its 6.
    creature.overlaySprites[3].SetSequence(6);
    overlay(0, 1);
    overlay(3, 1);
    EXPECT_EQ(creature.overlaySprites[0].GetSequence(), 0);
    EXPECT_EQ(creature.overlaySprites[3].GetSequence(), 6);
    // Any other index changes nothing.
    const auto flags = creature.overlayFlags;
    // Copied by value, since `state` is a reference and would be compared with itself.
    const std::uint32_t before = state;
    // 10 is the first number after 9, the highest index used above; 200 is far beyond it.
    overlay(10, 1);
    overlay(200, 1);
    EXPECT_EQ(creature.overlayFlags, flags);
    EXPECT_EQ(state, before);
}

TEST_F(CreatureWorldKindsTest, ASecondExtraScriptReplacesTheFirst) {
    Creature& creature = builder.AddCreature(0);
    NameMessage87(ResourceName("FIRST"), 0, creature.id).Execute();
    // Used only for the null check while the creature still holds this script. The second message
    // replaces it, so afterwards the name is compared and not the address, which a new script
    // could share.
    const Script* first = creature.extraScript.get();
    ASSERT_NE(first, nullptr);
    NameMessage87(ResourceName("SECOND"), 0, creature.id).Execute();
    ASSERT_NE(creature.extraScript, nullptr);
    EXPECT_EQ(creature.extraScript->name, ResourceName("SECOND"));
}

// ---- World, area and screen kinds ---------------------------------------

TEST_F(CreatureWorldKindsTest, FreezeTimeLetsOnlyItsTargetActAndTintsTheView) {
    Area& area = builder.AddArea(0, "AR0100");
    GetWorld().SetCurrentArea(0);
    // Cleared so that the 1 expected at the end comes from the steps that follow.
    area.view.redrawRequest = 0;
    Creature& creature = builder.AddCreature(0, &area);
    FreezeTimeMessage(0, creature.id, 90).Execute();
    // The 90 passed to the message is what `soloMode` holds afterwards, so a non-zero mode also
    // carries the number that was sent.
    EXPECT_EQ(GetWorld().soloMode, 90u);
    EXPECT_EQ(GetWorld().soloObjectId, creature.id);
    EXPECT_TRUE(GetWorld().IsGreyDrawing());
    EXPECT_EQ(area.view.redrawRequest, 1);
}

TEST_F(CreatureWorldKindsTest, RestChancesGoToTheNamedArea) {
    Area& area = builder.AddArea(0, "AR0100");
    // A door placed in no area is enough as target, because the area to change is found by the
    // name in the message.
    const std::int32_t actor = Register(new Door)->id;
    const auto send = [&](const char* name, std::uint8_t first, std::uint8_t chance) {
        SetRestEncounterChanceMessage message(0, actor);
        message.areaName = ResourceName(name);
        message.first = first;
        message.value = chance;
        message.Execute();
    };
    // Reads a 16-bit value out of raw bytes. Going through memcpy avoids the alignment and
    // aliasing rules that a cast pointer would have to meet.
    const auto chance = [&](std::size_t offset) {
        std::int16_t value = 0;
        std::memcpy(&value, area.restEncounters.bytes + offset, sizeof value);
        return value;
    };
    // `first` selects one of two neighbouring 16-bit values: 1 writes at offset 168 and 0 at
    // offset 170. Sending 150 and 40 shows that neither write spills into the other.
    send("AR0100", 1, 150);
    send("AR0100", 0, 40);
    EXPECT_EQ(chance(168), 150);
    EXPECT_EQ(chance(170), 40);
    reports_.Clear();
    // A name that matches no loaded area gives one report, and the 150 stored earlier stays.
    send("AR9999", 1, 5);
    EXPECT_EQ(reports_.CountMentioning("no loaded area"), 1);
    EXPECT_EQ(chance(168), 150);
}

TEST_F(CreatureWorldKindsTest, PartyPositionsReplaceTheWorldsList) {
    // A record is already in the list before the message. Appending would give three records, so
    // the size of 2 below shows that the list was replaced.
    GetWorld().partyPositions.push_back(std::make_unique<PartyPositionRecord>());
    std::vector<std::unique_ptr<PartyPositionRecord>> positions;
    positions.push_back(
        std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0100"), 1, 2}));
    positions.push_back(
        std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0200"), 3, 4}));
    PartyPositionsMessage(&positions, 0, NoObjectId).Execute();
    ASSERT_EQ(GetWorld().partyPositions.size(), 2u);
    EXPECT_EQ(GetWorld().partyPositions[1]->areaName, ResourceName("AR0200"));
    EXPECT_EQ(GetWorld().partyPositions[1]->y, 4);
    // A null list stands for an empty one and clears the world's records.
    PartyPositionsMessage(nullptr, 0, NoObjectId).Execute();
    EXPECT_TRUE(GetWorld().partyPositions.empty());
}

TEST_F(CreatureWorldKindsTest, VariableEntriesReplaceOrJoinTheirScopesTable) {
    VariableEntry entry;
    entry.SetName("DOORS");
    entry.value = 3;
    entry.SetText("note");
    // The global scope needs no target.
    SetVariableEntryMessage("GLOBAL", entry, 0, NoObjectId).Execute();
    VariableEntry* stored = GetWorld().GetGlobalVariables().Find("DOORS");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->value, 3);
    EXPECT_EQ(stored->GetText(), "note");
    entry.value = 4;
    SetVariableEntryMessage("GLOBAL", entry, 0, NoObjectId).Execute();
    // Looked up afresh instead of through `stored`, as a replacement need not keep the entry that
    // pointer refers to.
    EXPECT_EQ(GetWorld().GetGlobalVariables().Find("DOORS")->value, 4);
    // The own scope of a target that is no creature changes nothing.
    const std::int32_t door = Register(new Door)->id;
    SetVariableEntryMessage("LOCALS", entry, 0, door).Execute();
}

TEST_F(CreatureWorldKindsTest, GameScreenValuesGoToTheirMembers) {
    GameScreen& screen = Screen();
    // Each kind sends a different number, so a value that lands in the wrong member is noticed.
    // The letters do not follow the kinds: 104 goes to D, 105 to B, 106 to A and 107 to C. The -4
    // needs a signed member and the 300 one wider than a byte.
    GameScreenValueMessage103(0, NoObjectId, 1).Execute();
    GameScreenValueMessage104(0, NoObjectId, -4).Execute();
    GameScreenValueMessage105(0, NoObjectId, 44).Execute();
    GameScreenValueMessage106(0, NoObjectId, 300).Execute();
    GameScreenValueMessage107(0, NoObjectId, 255).Execute();
    EXPECT_EQ(screen.dialogueLocalOnly, 1);
    EXPECT_EQ(screen.screenValueD, -4);
    EXPECT_EQ(screen.screenValueB, 44);
    EXPECT_EQ(screen.screenValueA, 300);
    EXPECT_EQ(screen.screenValueC, 255);
}

TEST_F(CreatureWorldKindsTest, TheSectionScreenOpensWithoutATarget) {
    if (App().sectionScreen == nullptr) {
        App().sectionScreen = std::make_unique<SectionScreen>(&App(), 21);
    }
    OpenSectionScreenMessage message(0, NoObjectId, ResourceName("PAGE02"));
    OpenSectionScreenMessage received;
    // The received message starts out empty, so the page name can only have come through the
    // packet. Unmarshal returns 1 on success; if it fails there is nothing worth executing.
    ASSERT_EQ(received.Unmarshal(MakePacket('C', 74, message.Marshal())), 1);
    received.Execute();
    EXPECT_EQ(App().activeScreen.Get(), App().sectionScreen.get());
    EXPECT_EQ(App().sectionScreen->shownName, "PAGE02");
}

TEST_F(CreatureWorldKindsTest, DialogueRequestsAreAnsweredWithTheScreensAnswer) {
    // Called for its effect: the request is answered by the game screen, which therefore has to
    // exist first.
    Screen();
    Creature& speaker = builder.AddCreature(0);
    Creature& partner = builder.AddCreature(0);
    const std::int32_t door = Register(new Door)->id;
    struct Case {
        const char* name;
        std::int32_t target;
        std::int32_t partnerId;
        bool replied;
    };
    for (const Case& c : {Case{"both creatures", speaker.id, partner.id, true},
                          Case{"partner not a creature", speaker.id, door, false},
                          Case{"target not a creature", door, partner.id, false}}) {
        SCOPED_TRACE(c.name);
        // Drops messages left from the previous case, so that the pump below delivers only what
        // this request queued.
        App().messageQueue.Clear();
        partner.dialogueReplyState = 0;
        DialogueRequestMessage request(0, c.target);
        request.partnerId = c.partnerId;
        request.Execute();
        // The answer is itself a queued message, so the partner's state does not change until the
        // queue is pumped.
        App().messageQueue.Pump();
        // The screen refuses until dialogues exist: the reply says so.
        EXPECT_EQ(partner.dialogueReplyState, c.replied ? DialogueReplyMessage::RefusedReplyState : 0);
    }
}

TEST_F(CreatureWorldKindsTest, TheDialoguesPartnerIsMarkedAsInTheDialogue) {
    GameScreen& screen = Screen();
    Creature& speaker = builder.AddCreature(0);
    Creature& partner = builder.AddCreature(0);
    // With no dialogue on the screen there is no partner to mark, and the message has to cope with
    // that.
    MarkDialoguePartnerMessage(0, speaker.id).Execute();
    App().messageQueue.Pump();
    EXPECT_EQ(partner.inDialogue, 0) << "no current dialogue";
    screen.dialogue = std::make_unique<Dialogue>();
    // The message names only the speaker; the partner is found through this id in the screen's
    // current dialogue.
    screen.dialogue->partnerId = partner.id;
    MarkDialoguePartnerMessage(0, speaker.id).Execute();
    App().messageQueue.Pump();
    EXPECT_EQ(partner.inDialogue, 1);
}

TEST_F(CreatureWorldKindsTest, ReplacedItemsTakeTheirSlot) {
    Creature& creature = builder.AddCreature(0);
    creature.itemSlots[36] = MakeSlotItem("WAND01");
    // Given a value other than 0xFFFF so that the reset of the quick-item record can be seen.
    creature.quickItems[1].ability = 2;
    ItemInstance potion;
    potion.SetResource(ResourceName("POTION"), 1);
    potion.charges[0] = 3;
    ReplaceItemMessage(potion, ResourceName("WAND01"), 0, creature.id).Execute();
    ASSERT_NE(creature.itemSlots[36], nullptr);
    EXPECT_EQ(creature.itemSlots[36]->resourceName, ResourceName("POTION"));
    EXPECT_EQ(creature.quickItems[1].ability, 0xFFFF) << "the quick-item record of slot 36 is reset";
    // Without the named item the first empty general slot takes it.
    ReplaceItemMessage(potion, ResourceName("NOTHERE"), 0, creature.id).Execute();
    ASSERT_NE(creature.itemSlots[FirstGeneralSlot], nullptr);
    EXPECT_EQ(creature.itemSlots[FirstGeneralSlot]->resourceName, ResourceName("POTION"));
}

TEST_F(CreatureWorldKindsTest, PlayerStatesGoToTheOwnersSlot) {
    // No session has been joined yet, so the state goes to entry 0 without any target object.
    SetPlayerStateMessage(0, NoObjectId, 386).Execute();
    EXPECT_EQ(GetWorld().playerStates.entries[0], 386) << "single player: entry 0";
    JoinSession(HostHandle);
    const std::int32_t clients = Register(new Door, ClientHandle)->id;
    // 999 is the handle of a peer that holds no player slot, unlike ClientHandle, whose state goes
    // to entry 1.
    const std::int32_t strangers = Register(new Door, 999)->id;
    SetPlayerStateMessage(0, clients, 1282).Execute();
    SetPlayerStateMessage(0, strangers, 5).Execute();
    EXPECT_EQ(GetWorld().playerStates.entries[1], 1282);
    // The 5 might have landed in any entry, so the whole table is searched and not just the one
    // expected to stay.
    for (const std::int32_t entry : GetWorld().playerStates.entries) {
        EXPECT_NE(entry, 5) << "a peer without a player slot changes no entry";
    }
}

// ---- Stores --------------------------------------------------------------

TEST_F(CreatureWorldKindsTest, StoreChangesOnAClientOnlyMarkItsCopy) {
    JoinSession(ClientHandle);
    reports_.Clear();
    // Neither the removal nor the acquisition may reach the steps that report on the host, so the
    // absence of those two reports is what shows that a client stopped earlier.
    StoreRemoveItemMessage(ResourceName("STORE01"), ResourceName("ITEM")).Execute();
    AcquireStoreMessage(ResourceName("STORE01")).Execute();
    EXPECT_EQ(reports_.CountMentioning("is not open"), 0) << "a client has no open stores to change";
    EXPECT_EQ(reports_.CountMentioning("World::AcquireStore"), 0) << "only the host acquires";
    // On the host a change outside the sender's transaction is refused.
    JoinSession(HostHandle);
    StoreRemoveItemMessage(ResourceName("STORE01"), ResourceName("ITEM")).Execute();
    EXPECT_EQ(reports_.CountMentioning("outside the sender's transaction is refused"), 1);
}

// ---- Scripts by message ----------------------------------------------------

// A script is replaced by message only when its owner or the host sent it.
TEST_F(CreatureWorldKindsTest, AScriptIsReplacedOnlyForItsOwnerOrTheHost) {
    // This peer is ClientHandle, so of the senders below HostHandle and ThirdHandle are remote.
    JoinSession(ClientHandle);
    // The rule in the table is that a script is replaced when the sender equals the owner or is
    // HostHandle. Owning the object here does not help another client: owner ClientHandle with
    // sender ThirdHandle is refused.
    struct Case {
        const char* name;
        std::int32_t owner;
        std::int32_t sender;
        bool replaced;
    };
    const Case cases[] = {
        {"from the owner", ThirdHandle, ThirdHandle, true},
        {"from the host", ThirdHandle, HostHandle, true},
        {"from the host for an object owned here", ClientHandle, HostHandle, true},
        {"from another client", HostHandle, ThirdHandle, false},
        {"from another client for an object owned here", ClientHandle, ThirdHandle, false},
        {"queued here", ClientHandle, ClientHandle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new door for each case, so that level 5 cannot still hold the script from the case
        // before.
        auto* door = Register(new Door, c.owner);
        SetScriptMessage sent(0, door->id);
        sent.scriptName = ResourceName("NEWSCRPT");
        sent.level = 5;
        reports_.Clear();
        if (c.sender == ClientHandle) {
            sent.Execute();  // a queued message: this peer is its sender
        } else {
            // The result is 1 even for a refused sender: the packet is well formed, and the
            // refusal shows only in the unchanged script and in the report.
            ASSERT_EQ(ReceiveFromPeer(PacketOf(sent), c.sender), 1);
        }
        // May be null when the message was refused, so the check below tests the pointer before it
        // reads the name.
        const Script* script = door->GetScript(5);
        EXPECT_EQ(script != nullptr && script->name == ResourceName("NEWSCRPT"), c.replaced);
        EXPECT_EQ(reports_.CountMentioning("neither owns the object nor hosts"), c.replaced ? 0 : 1);
    }
}

// ---- Hostile packets ------------------------------------------------------

TEST_F(CreatureWorldKindsTest, HostilePacketsChangeNothing) {
    JoinSession(HostHandle);
    auto* spawner = FromRecord<CreatureSpawner, AreaSpawnerRecord>(ClientHandle);
    auto* animation = FromRecord<AreaAnimation, AreaAnimationRecord>(ClientHandle);
    Creature& creature = builder.AddCreature(ClientHandle);
    // Gives the list packet built below one entry to carry, and gives the final check a count that
    // a wrongly accepted packet would alter.
    creature.GetActiveStats().flaggedEntries.AddTail(FlaggedEntry{1, 1, 1, 1});
    auto* scriptable = Register(new Door, ClientHandle);

    SetSpawnerStateMessage state(spawner->id, 0, 1);
    TriggerSpawnerMessage trigger(spawner->id, 0, 10, 20);
    SetAnimationFlagMessage stop(0, animation->id, 0);
    // 75, 76 and 77 from a peer that neither owns the object nor hosts.
    reports_.Clear();
    EXPECT_EQ(ReceiveFromPeer(PacketOf(state), ThirdHandle), 1);
    EXPECT_EQ(ReceiveFromPeer(PacketOf(trigger), ThirdHandle), 1);
    EXPECT_EQ(ReceiveFromPeer(PacketOf(stop), ThirdHandle), 1);
    EXPECT_EQ(std::uint16_t{spawner->record.active}, 0);  // a packed record's field: copied
    EXPECT_EQ(animation->record.flags & AnimationFlag::Frozen, 0u);
    // One report for each of the three packets. For the trigger this count is the only evidence
    // looked at.
    EXPECT_EQ(reports_.CountMentioning("neither owns the object nor hosts"), 3);
    // From the owner they act.
    EXPECT_EQ(ReceiveFromPeer(PacketOf(state), ClientHandle), 1);
    EXPECT_EQ(std::uint16_t{spawner->record.active}, 1);

    struct Hostile {
        const char* name;
        std::vector<std::uint8_t> packet;
    };
    SetScriptMessage script(0, scriptable->id);
    script.scriptName = ResourceName("SCRIPT");
    script.level = 7;
    std::vector<std::uint8_t> level8 = PacketOf(script);
    // Byte 16 of the body is the low byte of the level, which turns the 7 into 8.
    level8[3 + 16] = 8;
    std::vector<std::uint8_t> levelNegative = PacketOf(script);
    levelNegative[3 + 17] = 0xFF;
    FlaggedEntryListMessage entries(&creature, 0, creature.id);
    std::vector<std::uint8_t> oversized = PacketOf(entries);
    // Offset 8 holds the low byte of a count measured in bytes. One entry takes 14, so 28 claims
    // two.
    oversized[3 + 8] = 28;  // two entries where one is
    std::vector<std::uint8_t> partial = PacketOf(entries);
    // One byte is removed as well, so the count of 13 agrees with the bytes present and the packet
    // fails only because 13 is not a multiple of 14.
    partial[3 + 8] = 13;
    partial.pop_back();
    std::vector<std::uint8_t> huge = PacketOf(entries);
    // Offset 11 is the top byte of the four-byte count, so 14 becomes 0xFF00000E, which is
    // 4278190094 bytes.
    huge[3 + 11] = 0xFF;
    CreatureNamedModeMessage named(creature.id, 0, ResourceName("GLOW"), 1);
    std::vector<std::uint8_t> nineCharacters = PacketOf(named);
    // "GLOW" has four characters; the length is raised to 9 and five bytes are added, so the
    // packet is as long as it claims and the name's length is what remains to be refused.
    nineCharacters[3 + 8] = 9;
    nineCharacters.insert(nineCharacters.end(), {'A', 'B', 'C', 'D', 'E'});
    NameMessage115 pathName(ResourceName("A"), 0, creature.id);
    std::vector<std::uint8_t> separator = PacketOf(pathName);
    // The name is the single letter A and ends the packet, so overwriting the last byte turns the
    // whole name into a separator.
    separator.back() = '/';
    CastSpellRequestMessage cast(0, creature.id);
    cast.spell = "SPWI101X";
    cast.casterTargetId = creature.id;
    std::vector<std::uint8_t> longSpell = PacketOf(cast);
    longSpell[3 + 8] = 9;
    // The spell name already has eight characters. The ninth is inserted inside the packet and not
    // appended, because the second object follows the name and must keep its place at the end.
    longSpell.insert(longSpell.begin() + 3 + 10, 'Y');
    std::vector<std::uint8_t> unknownPartner = PacketOf(cast);
    // The packet ends with the reference to the second object, so changing its last byte makes it
    // name an object that nobody registered.
    unknownPartner[unknownPartner.size() - 1] = 0x7F;
    const Hostile hostile[] = {
        {"122 level 8", level8},
        {"122 level -1", levelNegative},
        {"114 count beyond the bytes", oversized},
        {"114 count not whole entries", partial},
        {"114 count of 4 GB", huge},
        {"84 name of nine characters", nineCharacters},
        {"115 name with a separator", separator},
        {"102 spell name of nine characters", longSpell},
        {"102 second object not known", unknownPartner},
    };
    const Script* scriptBefore = scriptable->GetScript(7);
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.name);
        reports_.Clear();
        // The sender is ClientHandle, the owner of the targets, so ownership cannot be the reason
        // for refusal. A malformed packet returns 0, in contrast to the 1 for a well-formed packet
        // from the wrong peer.
        EXPECT_EQ(ReceiveFromPeer(h.packet, ClientHandle), 0);
        EXPECT_GE(reports_.Count(), 1);
    }
    // Comparing the pointer taken before the loop shows that neither altered level led to a change
    // in slot 7.
    EXPECT_EQ(scriptable->GetScript(7), scriptBefore);
    EXPECT_EQ(creature.GetActiveStats().flaggedEntries.GetCount(), 1u);
    EXPECT_TRUE(creature.attachedEffectName.IsEmpty());
    EXPECT_TRUE(creature.keptResourceName.IsEmpty());
}

}  // namespace
}  // namespace wf::test
