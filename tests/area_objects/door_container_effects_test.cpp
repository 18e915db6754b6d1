// Effects aimed at containers and doors: each opcode's change, the messages
// it posts, and the summoning of one creature.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "area_objects/door_container_rules.h"
#include "authoring/effect_file_writer.h"
#include "door_container_fixture.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "messages/action_effect_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "screens/game_screen.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

// Starts from a kind 0 effect of the shared builder and writes the opcode and both parameters into
// its body; a test that needs a source, a name, a point or a timing writes it afterwards.
std::unique_ptr<Effect> MakeEffect(std::uint32_t opcode, std::uint32_t param1 = 0, std::uint32_t param2 = 0) {
    auto effect = test::MakeKindEffect(0);
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param1, param1);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param2, param2);
    return effect;
}

// Adds two helpers to the shared fixture: a list of the creatures in the area, to tell a summoned
// one from those before, and a plain chest whose lock the effects act on.
class ObjectEffectsTest : public DoorContainerFixture {
protected:
    // The creatures of the area's lists, in the order they were listed.
    std::vector<std::int32_t> CreatureIds() {
        std::vector<std::int32_t> ids;
        // The visual list is walked first, so the last id is the newest creature as long as no
        // creature stands in the other list behind it. A creature shows up here after the area's
        // UpdateObjectLists has run.
        for (const std::uint8_t kind : {VisualListKind, ObjectListKind}) {
            for (const std::int32_t id : TheArea().objects[kind].ToVector()) {
                // The access lives for one turn of the loop, so no object stays held when the ids
                // are returned. An id that cannot be read is skipped.
                ObjectReadAccess access(&world.objectTable, id);
                if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
                    ids.push_back(id);
                }
            }
        }
        return ids;
    }
    // Builds a nameless chest without outline or items, its box reaching from (0,0) to (20,20). It
    // is locked by default; a caller that passes flags 0 gets an unlocked one in spite of the
    // name.
    Container* LockedChest(std::uint16_t lockDifficulty, std::uint32_t flags = ContainerLockedFlag) {
        AreaContainerRecord record = MakeContainerRecord("", 10, 10, {0, 0, 20, 20});
        record.lockDifficulty = lockDifficulty;
        record.flags = flags;
        return BuildContainer(record, {}, {});
    }
};

// Difficulty 100 is beyond the opcode: it answers with a text and a flags message instead of
// unlocking. Compare the next test, where 50 opens at once.
TEST_F(ObjectEffectsTest, OpeningALockOfDifficulty100ShowsItsTextAndSendsTheFlags) {
    struct Case {
        const char* label;
        std::uint32_t flags;
        std::int32_t lockTextId;
        std::int32_t textShown;
    };
    // With lockTextId -1 or 0 the text follows the lock: a locked chest resists, an unlocked one
    // says it is not locked. An id such as 4321 is shown as it stands.
    const Case cases[] = {
        {"locked, standard text", ContainerLockedFlag, -1, LockResistsTextId},
        {"not locked, standard text", 0, 0, NotLockedTextId},
        {"its own text", ContainerLockedFlag, 4321, 4321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Container* chest = LockedChest(100, c.flags);
        // The record carries -1 from MakeContainerRecord, so the case's id is put on the finished
        // chest.
        chest->lockTextId = c.lockTextId;
        // Installed after the chest is built, so what is recorded comes from the effect. Each case
        // has its own recorder, which gives the queue back at the end of the turn.
        SentMessages sent(app.messageQueue);
        chest->AddEffect(MakeEffect(ObjectEffectOpcode::OpenLock), 0, 0, 0);
        ASSERT_NE(sent.Last(DisplayTextRefMessage::KindNumber), nullptr);
        EXPECT_EQ(sent.Last(DisplayTextRefMessage::KindNumber)->textRef, c.textShown);
        ASSERT_NE(sent.Last(SetLockFlagsMessage::KindNumber), nullptr);
        EXPECT_EQ(sent.Last(SetLockFlagsMessage::KindNumber)->flags, 0u);  // the locked bit cleared
        // The queue is not pumped here, so this sees the chest as AddEffect left it: 0 was sent in
        // the message while the chest keeps the flags of its case.
        EXPECT_EQ(chest->flags, c.flags);                                  // the lock itself holds
    }
}

// A chest is done once its lock is cleared, and it reports its new state. A door goes further: its
// lock is cleared at once, but the opening travels as a message to be run later.
TEST_F(ObjectEffectsTest, OpeningAnotherLockUnlocksAndAsksTheDoorsOwnerToOpen) {
    Container* chest = LockedChest(50);
    SentMessages sent(app.messageQueue);
    chest->AddEffect(MakeEffect(ObjectEffectOpcode::OpenLock), 0, 0, 0);
    EXPECT_FALSE(chest->IsLocked());
    EXPECT_EQ(sent.Count(ContainerStateMessage::KindNumber), 1u);

    DoorFixtureRecord record = MakeDoorRecord("LOCKDOOR", DoorFlag::Locked);
    record.record.lockDifficulty = 40;
    Door* door = BuildDoor(record);
    // Drops what the chest sent, so the counts below belong to the door.
    sent.sent.clear();
    door->AddEffect(MakeEffect(ObjectEffectOpcode::OpenLock), 0, 0, 0);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_FALSE(door->IsOpen());  // the owner opens it when the message runs
    ASSERT_NE(sent.Last(UseDoorMessage::KindNumber), nullptr);
    EXPECT_EQ(sent.Last(UseDoorMessage::KindNumber)->wantedState, 1);
    EXPECT_EQ(sent.Count(DoorStateMessage::KindNumber), 0u);
    // Running the queue executes the use message; up to here the door was unlocked but still
    // closed, and no door state had been sent.
    app.messageQueue.Pump();
    EXPECT_TRUE(door->IsOpen());
}

// A trap is found when it is armed and its difficulty is within reach: 50 is, 100 is not. The
// highlight is lit for a trap already known as well, but state messages and the trigger belong to
// a new find.
TEST_F(ObjectEffectsTest, DetectingTrapsFindsOnlyADetectableArmedTrap) {
    struct Case {
        const char* label;
        std::uint16_t trapped;
        std::uint16_t detected;
        std::uint16_t difficulty;
        std::size_t stateMessages;
        std::int16_t highlight;
    };
    const Case cases[] = {
        {"found now: its state goes twice", 1, 0, 50, 2, TrapHighlightTicks},
        {"found before: only the highlight", 1, 1, 50, 0, TrapHighlightTicks},
        {"not trapped: nothing", 0, 0, 50, 0, 0},
        {"too hard: nothing", 1, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AreaContainerRecord record = MakeContainerRecord("", 10, 10, {0, 0, 20, 20});
        record.trapped = c.trapped;
        record.trapDetected = c.detected;
        record.trapDetectDifficulty = c.difficulty;
        Container* chest = BuildContainer(record, {}, {});
        SentMessages sent(app.messageQueue);
        chest->AddEffect(MakeEffect(ObjectEffectOpcode::DetectTraps), 0, 0, 0);
        EXPECT_EQ(sent.Count(ContainerStateMessage::KindNumber), c.stateMessages);
        EXPECT_EQ(chest->highlightTimer, c.highlight);
        // The trigger goes once where the state goes twice, so it is tied to the find and not to
        // the number of state messages.
        EXPECT_EQ(sent.Count(SendTriggerMessage::KindNumber), c.stateMessages != 0 ? 1u : 0u);
    }
    // The same find on a door: two state messages, the detected mark and the highlight.
    DoorFixtureRecord record = MakeDoorRecord("TRAPDOOR", 0);
    record.record.trapped = 1;
    record.record.trapDetectDifficulty = 10;
    Door* door = BuildDoor(record);
    SentMessages sent(app.messageQueue);
    door->AddEffect(MakeEffect(ObjectEffectOpcode::DetectTraps), 0, 0, 0);
    EXPECT_EQ(door->trapDetected, 1);
    EXPECT_EQ(sent.Count(DoorStateMessage::KindNumber), 2u);
    EXPECT_EQ(door->highlightTimer, TrapHighlightTicks);
}

TEST_F(ObjectEffectsTest, AFoundTrapPausesTheGameWhenTheOptionAsks) {
    // The pause requests are counted on the game screen, so one has to be in place before an
    // effect finds a trap.
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    struct Case {
        const char* label;
        std::uint32_t pauseOption;
        int pauses;
    };
    const Case cases[] = {{"option on", TrapFoundPauseOptionBit, 1}, {"option off", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.autoPauseOption = c.pauseOption;
        // Both objects are built anew for each case. The first find marks the trap as detected,
        // and a known trap would no longer count as found in the second case.
        AreaContainerRecord chestRecord = MakeContainerRecord("", 10, 10, {0, 0, 20, 20});
        chestRecord.trapped = 1;
        chestRecord.trapDetectDifficulty = 10;
        Container* chest = BuildContainer(chestRecord, {}, {});
        DoorFixtureRecord doorRecord = MakeDoorRecord("TRAPDOOR", 0);
        doorRecord.record.trapped = 1;
        doorRecord.record.trapDetectDifficulty = 10;
        Door* door = BuildDoor(doorRecord);
        for (ScriptableObject* object :
             {static_cast<ScriptableObject*>(chest), static_cast<ScriptableObject*>(door)}) {
            // The counter runs on over objects and cases, so the difference is what this one
            // effect asked for.
            const int before = app.gameScreen->pauseRequests;
            // Resets the request, or the values the chest left behind could pass for the door's.
            app.gameScreen->pauseRequest = {-1, 0, 0, -1};
            object->AddEffect(MakeEffect(ObjectEffectOpcode::DetectTraps), 0, 0, 0);
            EXPECT_EQ(app.gameScreen->pauseRequests - before, c.pauses);
            if (c.pauses != 0) {
                EXPECT_EQ(app.gameScreen->pauseRequest[0], object->id);
                EXPECT_EQ(app.gameScreen->pauseRequest[1], 58225);
            }
        }
    }
    // The option belongs to the world, not to this loop, and goes back to off.
    world.autoPauseOption = 0;
}

// The object does not cast by itself. It sends an action message to the effect's source, here
// 4242, and names itself as the sender, so the two ids appear swapped compared with the effect's
// own direction.
TEST_F(ObjectEffectsTest, CastingAtTheObjectAsksTheSourceToCast) {
    Container* chest = LockedChest(50);
    std::unique_ptr<Effect> effect = MakeEffect(ObjectEffectOpcode::CastAtObject, 3);
    // No object with this id is made; the test reads the address on the message and does not run
    // it.
    effect->sourceId = 4242;
    SentMessages sent(app.messageQueue);
    chest->AddEffect(std::move(effect), 0, 0, 0);
    const SentMessages::Sent* action = sent.Last(AddActionMessage::KindNumber);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->targetId, 4242);
    EXPECT_EQ(action->sourceId, chest->id);
}

// Four chests, one for each way: parameter 1 ignores the file, parameter 0 applies the effect
// inside it, a file that names a file is stopped and reported, and a name without a file leaves
// the lock alone.
TEST_F(ObjectEffectsTest, AnEffectFromAFileIsFollowedOnceAndOnlyWithParameterZero) {
    // The file holds an open-lock effect (every other body byte zero).
    EffectBody body{};
    body.Write<std::uint32_t>(EffectBodyField::Opcode, ObjectEffectOpcode::OpenLock);
    WriteResource("UNLOCK", ResourceType::Eff, authoring::BuildEffectFile(body));
    // A file that names a file again.
    EffectBody nested = body;
    nested.Write<std::uint32_t>(EffectBodyField::Opcode, ObjectEffectOpcode::FromEffectFile);
    // The file names itself, so following it without a limit would never end. The name field takes
    // eight bytes, hence the zeros behind the five letters.
    std::memcpy(nested.bytes.data() + EffectBodyField::Resource, "AGAIN\0\0\0", 8);
    WriteResource("AGAIN", ResourceType::Eff, authoring::BuildEffectFile(nested));

    const auto fileEffect = [](const char* name, std::uint32_t param1) {
        std::unique_ptr<Effect> effect = MakeEffect(ObjectEffectOpcode::FromEffectFile, param1);
        effect->body.WriteName(EffectBodyField::Resource, ResourceName(name));
        return effect;
    };
    Container* ignored = LockedChest(50);
    ignored->AddEffect(fileEffect("UNLOCK", 1), 0, 0, 0);
    EXPECT_TRUE(ignored->IsLocked());
    Container* opened = LockedChest(50);
    opened->AddEffect(fileEffect("UNLOCK", 0), 0, 0, 0);
    EXPECT_FALSE(opened->IsLocked());
    // The outer effect is followed into AGAIN; the effect found there asks for a file once more
    // and is dropped with a report, so the chest is still locked.
    Container* looping = LockedChest(50);
    looping->AddEffect(fileEffect("AGAIN", 0), 0, 0, 0);  // ends, reported
    EXPECT_TRUE(looping->IsLocked());
    EXPECT_TRUE(Reported("names an effect file again"));
    Container* missing = LockedChest(50);
    missing->AddEffect(fileEffect("NOFILE", 0), 0, 0, 0);
    EXPECT_TRUE(missing->IsLocked());
}

TEST_F(ObjectEffectsTest, SummoningOnePlacesTheCreatureNearTheTargetWithItsSide) {
    WriteResource("GUARD", ResourceType::Cre, CreatureData("GUARD"));
    Container* chest = LockedChest(50);
    // The order matters: the permanent round finds the target free and checks the exact place, and
    // the round with timing 0 then meets the first creature there.
    for (const std::uint32_t timing : {std::uint32_t{EffectTiming::Permanent}, std::uint32_t{0}}) {
        SCOPED_TRACE(timing);
        std::unique_ptr<Effect> effect = MakeEffect(ObjectEffectOpcode::SummonOne, 0, 5);
        effect->body.WriteName(EffectBodyField::Resource, ResourceName("GUARD"));
        // The target point is two 32-bit values in a row, x first and y four bytes later.
        effect->body.Write<std::int32_t>(EffectBodyField::TargetPoint, 200);
        effect->body.Write<std::int32_t>(EffectBodyField::TargetPoint + 4, 120);
        effect->body.Write<std::uint32_t>(EffectBodyField::Timing, timing);
        const std::vector<std::int32_t> before = CreatureIds();
        chest->AddEffect(std::move(effect), 0, 0, 0);
        // The new creature has to be taken into the area's lists before CreatureIds can see it.
        TheArea().UpdateObjectLists();
        const std::vector<std::int32_t> after = CreatureIds();
        // Stops the test when nothing was added, since back() on an empty list is undefined.
        ASSERT_EQ(after.size(), before.size() + 1);
        const std::int32_t summoned = after.back();
        ObjectReadAccess access(&world.objectTable, summoned);
        ASSERT_TRUE(access.Ok());
        ASSERT_EQ(access.Object()->GetObjectType(), ObjectTypeCode::Creature);
        // The target (200, 120) is brought to the corner of its search cell of 16 by 12 units: 200
        // / 16 = 12 and 120 / 12 = 10, so x becomes 12 * 16 = 192 and y stays 10 * 12 = 120.
        if (timing == EffectTiming::Permanent) {
            EXPECT_EQ(access.Object()->position, (platform::Point{192, 120}));  // cell (12, 10)
        } else {
            EXPECT_NE(access.Object()->position.x, -1);  // beside the first one
        }
        EXPECT_EQ(access.Object()->identity.allegiance, SummonedEnemyAllegiance);
    }
    // Without creature data nothing is built.
    const std::int16_t serial = world.objectTable.GetNextSerial();
    std::unique_ptr<Effect> effect = MakeEffect(ObjectEffectOpcode::SummonOne);
    effect->body.WriteName(EffectBodyField::Resource, ResourceName("NOBODY"));
    chest->AddEffect(std::move(effect), 0, 0, 0);
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial);
}

// An opcode without a rule for containers must fall through quietly: the lock holds and not one
// message is sent.
TEST_F(ObjectEffectsTest, OtherOpcodesChangeNothing) {
    Container* chest = LockedChest(50);
    SentMessages sent(app.messageQueue);
    chest->AddEffect(MakeEffect(12), 0, 0, 0);
    EXPECT_TRUE(chest->IsLocked());
    EXPECT_TRUE(sent.sent.empty());
}

}  // namespace
}  // namespace wf::test
