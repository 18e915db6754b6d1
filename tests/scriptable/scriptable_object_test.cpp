// The scriptable object itself: construction, scripts, remembered objects
// and their messages, deletion, spell names and the party services.
#include "scriptable/scriptable_object.h"

#include <gtest/gtest.h>

#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "items/item_instance.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "scriptable/area_script_object.h"
#include "scriptable/game_script_object.h"
#include "scriptable_fixture.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

using ObjectTest = ScriptableTest;

TEST_F(ObjectTest, ANewObjectStartsReadyToEvaluate) {
    // Make returns an object that is already registered, so the constructed trigger has arrived
    // before the checks begin. The ASSERT on the count keeps GetAt(0) from reading an empty list.
    CountingScriptable* object = Make();
    ASSERT_EQ(object->receivedTriggers.GetCount(), 1u);
    EXPECT_EQ(object->receivedTriggers.GetAt(0).id, ConstructedTriggerId);
    EXPECT_EQ(object->evaluateNow, 1);
    EXPECT_EQ(object->evaluateWhileBusy, 1);
    EXPECT_EQ(object->actionStatus, ActionStatus::Done);
    // The starting skip count is checked as a range, 0 to 14, so the test holds for whichever
    // value in it a new object gets.
    EXPECT_GE(object->busySkipCount, 0);
    EXPECT_LE(object->busySkipCount, 14);
    // Slot 12 is the exception among the remembered slots: it starts as Any, the others as Unset.
    for (int slot = 0; slot < RememberedSlotCount; ++slot) {
        EXPECT_EQ(object->remembered[slot], slot == 12 ? ObjectSpecifier::Any : ObjectSpecifier::Unset)
            << slot;
    }
    EXPECT_EQ(object->GetObjectType(), ScriptableTypeCode);
    EXPECT_EQ(object->lastQueuedResponse, QueuedResponseMark{});
}

// Stores a script at eight levels. Levels 0, 1, 2, 4 and 7 keep theirs, while 3, 9 and -1 read
// back null. A message of kind 122 goes out either way, so the peers also hear of a level that has
// no storage.
TEST_F(ObjectTest, SetScriptKeepsLevelsWithStorageAndAlwaysTellsThePeers) {
    CountingScriptable* object = Make();
    for (const std::int16_t level : {0, 1, 2, 3, 4, 7, 9, -1}) {
        // Emptied on each pass so that the count of one below belongs to this call alone.
        recorder.Clear();
        object->SetScript(level, BuildScript({{{}, {{1, {30}}}}}, "SCRIPTA"));
        const bool kept = level >= 0 && level <= 7 && level != 3;
        EXPECT_EQ(object->GetScript(level) != nullptr, kept) << level;
        ASSERT_EQ(recorder.sent.size(), 1u);
        EXPECT_EQ(recorder.sent[0].kind, 122);
    }
    // Level 0 still holds SCRIPTA from the loop, so reading SCRIPTB back shows that a second
    // script replaces the first.
    object->SetScript(0, BuildScript({}, "SCRIPTB"));
    EXPECT_EQ(object->GetScript(0)->name, ResourceName("SCRIPTB"));
}

TEST_F(ObjectTest, RememberedChangesGoToThePeersOnlyInASession) {
    CountingScriptable* object = Make();
    // This change waits: the call outside a session sends nothing, and the first call after
    // isMultiplayer turns 1 still finds it and sends it. The third call adds no message, so the
    // total stays at one.
    object->remembered[0].objectId = 5;
    object->SendRememberedChanges();
    EXPECT_TRUE(recorder.sent.empty());
    application.App().isMultiplayer.store(1);
    object->SendRememberedChanges();
    object->remembered[7].name = "ONLYNAME";  // the name alone is not sent
    object->SendRememberedChanges();
    application.App().isMultiplayer.store(0);
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].kind, 46);
    // A remembered slot is paired with the one 13 places further on. Once the change has gone out,
    // slot 13 holds the same id as slot 0.
    EXPECT_EQ(object->remembered[13].objectId, 5);
}

TEST_F(ObjectTest, RememberedObjectMessagesSetTheirSlots) {
    CountingScriptable* plain = Make();
    Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
    ObjectSpecifier seen = ObjectSpecifier::Any;
    seen.objectId = 42;
    SetRememberedObjectMessage toPlain(plain->id, plain->id);
    toPlain.object = seen;
    toPlain.Execute();
    EXPECT_EQ(plain->remembered[0], ObjectSpecifier::Unset);  // only creatures
    SetRememberedObjectMessage toCreature(creature->id, creature->id);
    toCreature.object = seen;
    toCreature.Execute();
    EXPECT_EQ(creature->remembered[0].objectId, 42);
    // This message writes slot 0 alone and leaves its pair, slot 13, Unset, whereas
    // SetLastObjectMessage below writes both halves of a pair.
    EXPECT_EQ(creature->remembered[13], ObjectSpecifier::Unset);
    // The event number comes first, then the slot it must land in. The numbers do not follow the
    // order of the slots, and 0 and 99 share slot 7.
    const std::pair<std::int16_t, int> events[] = {{2, 0},   {3, 6},    {6, 1},     {7, 9}, {32, 5},
                                                   {47, 10}, {151, 11}, {16412, 8}, {0, 7}, {99, 7}};
    for (const auto& [eventNumber, slot] : events) {
        SetLastObjectMessage message(plain->id, plain->id);
        message.object = seen;
        // The id is made from the slot, so a write to the wrong place is seen: event 47 must leave
        // 110 in slots 10 and 23.
        message.object.objectId = 100 + slot;
        message.eventNumber = eventNumber;
        message.Execute();
        EXPECT_EQ(plain->remembered[slot].objectId, 100 + slot) << eventNumber;
        EXPECT_EQ(plain->remembered[slot + 13].objectId, 100 + slot) << eventNumber;
    }
}

TEST_F(ObjectTest, ActionMessagesReachOnlyScriptableTargets) {
    CountingScriptable* object = Make();
    // Emptied first, so that the size of one below counts just the action the message queues.
    object->ClearQueue(0);
    AddActionMessage queued(object->id, object->id);
    queued.action = ActionOf(61);
    queued.Execute();
    ASSERT_EQ(object->actionQueue.size(), 1u);
    EXPECT_EQ(object->interruptPending, 1);
    // A forwarded, marked action clears the unmarked ones and goes first.
    ScriptAction marked = ActionOf(30);
    marked.flags = ScriptAction::KeepWhenClearedFlag;
    // The queue now holds the unmarked 61 and the marked 30. The forwarded 83 drops 61 and goes in
    // front, which leaves 83, 30.
    object->AddActionBack(marked);
    OverrideActionMessage forwarded(object->id, object->id);
    forwarded.action = ActionOf(83);
    forwarded.action.flags = ScriptAction::KeepWhenClearedFlag;
    forwarded.Execute();
    ASSERT_EQ(object->actionQueue.size(), 2u);
    EXPECT_EQ(object->actionQueue[0]->opcode, 83);
    EXPECT_EQ(object->actionQueue[1]->opcode, 30);
    SuspendScriptsMessage suspend(object->id, object->id);
    suspend.value = 1;
    suspend.Execute();
    EXPECT_EQ(object->suspendedUntilIdle, 1);
    // An object that is not scriptable is left alone.
    AreaObject* plain = Register(GetWorld(), std::make_unique<AreaObject>());
    // The sender is scriptable and the target is not. The message must end without raising a
    // report.
    AddActionMessage toPlain(object->id, plain->id);
    toPlain.action = ActionOf(61);
    toPlain.Execute();
    EXPECT_EQ(reports.reports.size(), 0u);
}

TEST_F(ObjectTest, AsScriptableGoesByTheRealClassNotTheTypeCode) {
    CountingScriptable* object = Make();
    EXPECT_EQ(AsScriptable(static_cast<AreaObject*>(object)), object);
    // A plain object that a packet or file gave a scriptable type code.
    for (const std::uint8_t code : {ObjectTypeCode::Container, ObjectTypeCode::Creature}) {
        AreaObject* plain = Register(GetWorld(), std::make_unique<AreaObject>());
        // The type code now claims a scriptable kind while the C++ class stays AreaObject, so a
        // check by code followed by a cast would treat the object as something it is not.
        plain->typeCode = code;
        EXPECT_EQ(AsScriptable(plain), nullptr);
        // A pointer to const takes the read-only form of AsScriptable, which must give the same
        // answer.
        const AreaObject* readOnly = plain;
        EXPECT_EQ(AsScriptable(readOnly), nullptr);
        // Every kind that needs a scriptable target leaves it alone.
        AddActionMessage added(object->id, plain->id);
        added.action = ActionOf(61);
        added.Execute();
        QueueActionsMessage queued(ScriptResponse{}, 0, 1, object->id, plain->id);
        queued.Execute();
        SendTriggerMessage trigger(ScriptTrigger{}, object->id, plain->id);
        trigger.Execute();
        SuspendScriptsMessage suspend(1, object->id, plain->id);
        suspend.Execute();
        SetRememberedObjectMessage remember(ObjectSpecifier::Any, object->id, plain->id);
        remember.Execute();
    }
    EXPECT_EQ(reports.reports.size(), 0u);
}

TEST_F(ObjectTest, ResolveReadsTheSlotsOfScriptableObjects) {
    CountingScriptable* object = Make();
    CountingScriptable* other = Make();
    // Slot 0 gets the other object's identity and id. Identifier 10 reads slot 0 of the object
    // passed to Resolve, so the specifier ends up with the other object's id.
    object->remembered[0] = *other->GetIdentity();
    object->remembered[0].objectId = other->id;
    ObjectSpecifier lastAttacker = ObjectSpecifier::Any;
    lastAttacker.identifiers = {10, 0, 0, 0, 0};
    lastAttacker.Resolve(object);
    EXPECT_EQ(lastAttacker.objectId, other->id);
    // A chain that reaches an object that is not scriptable reads no slot.
    AreaObject* plain = Register(GetWorld(), std::make_unique<AreaObject>());
    object->remembered[0] = ObjectSpecifier::Any;
    object->remembered[0].objectId = plain->id;
    ObjectSpecifier ofPlain = ObjectSpecifier::Any;
    // The two identifiers are followed in turn: one 10 leads from object to plain, the next asks
    // plain for its own slot 0. Plain has no slots, so the result is Unset and does not keep
    // plain's id.
    ofPlain.identifiers = {10, 10, 0, 0, 0};
    ofPlain.Resolve(object);
    EXPECT_EQ(ofPlain, ObjectSpecifier::Unset);
}

TEST_F(ObjectTest, DestroySelfQueuesTheDeletion) {
    CountingScriptable* object = Make();
    // Taken before DestroySelf, since the pointer should not be followed once the object is up for
    // deletion.
    const std::int32_t id = object->id;
    object->DestroySelf();
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 1u);
    // The id stops answering as soon as the deletion is queued, before FlushDeletes empties the
    // queue.
    const ObjectReadAccess gone(&GetWorld().objectTable, id);
    EXPECT_FALSE(gone.Ok());
    GetWorld().FlushDeletes();
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 0u);
    // An empty pointer is not queued, so the count stays at 0.
    GetWorld().QueueDelete(std::unique_ptr<AreaObject>());
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 0u);
}

TEST_F(ObjectTest, AGameScriptObjectSurvivesDestroySelf) {
    auto* game = new GameScriptObject(GetWorld().objectTable);
    // The object has an id as soon as it is built with the table, so no Register call is needed.
    ASSERT_NE(game->id, NoObjectId);
    EXPECT_EQ(game->GetObjectType(), GameScriptTypeCode);
    // Unlike the object in the test above, this one keeps answering by its id and adds nothing to
    // the delete queue.
    game->DestroySelf();
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 0u);
    const ObjectReadAccess still(&GetWorld().objectTable, game->id);
    EXPECT_TRUE(still.Ok());
    auto* areaScript = new AreaScriptObject(GetWorld().objectTable);
    EXPECT_EQ(areaScript->GetObjectType(), AreaScriptTypeCode);
}

TEST_F(ObjectTest, TheBaseDestroysGivenEffects) {
    CountingScriptable* object = Make();
    object->AddEffect(test::MakeKindEffect(0), 0, 0, 0);
    // A null effect is accepted like a real one: neither call raises a report.
    object->AddEffect(nullptr, 0, 0, 0);
    EXPECT_EQ(reports.reports.size(), 0u);
}

TEST_F(ObjectTest, SpellNamesAndNumbers) {
    std::string name;
    // The thousands pick the prefix and the rest is written as three digits: 2305 gives SPWI and
    // 305, 5210 gives SPOT and 210, and 0 also falls to SPOT, with 000.
    ScriptableObject::SpellNumberToName(2305, &name);
    EXPECT_EQ(name, "SPWI305");
    ScriptableObject::SpellNumberToName(5210, &name);
    EXPECT_EQ(name, "SPOT210");
    ScriptableObject::SpellNumberToName(0, &name);
    EXPECT_EQ(name, "SPOT000");
    std::string spell = "sppr102";
    // The name is taken by reference and comes back in upper case, so a caller must expect its own
    // string to change.
    EXPECT_EQ(ScriptableObject::SpellNameToNumber(spell, 1), 1102);
    EXPECT_EQ(spell, "SPPR102");
    std::string foreign = "XXWI317";
    // A prefix that is not known counts as 4000, and 317 makes it 4317.
    EXPECT_EQ(ScriptableObject::SpellNameToNumber(foreign, 3), 4317);
    // Names too short to hold a prefix and digits must be read without running past their end;
    // with the argument 0 they count as 4000.
    for (const char* shortName : {"", "S", "SP", "S12", "SPW"}) {
        std::string text = shortName;
        EXPECT_EQ(ScriptableObject::SpellNameToNumber(text, 0), 4000) << shortName;
    }
    std::string noTail = "SPINxx";
    // There are no digits at the end: SPIN gives 3000 and the argument 2 gives 200, so the result
    // is 3200.
    EXPECT_EQ(ScriptableObject::SpellNameToNumber(noTail, 2), 3200);
}

TEST_F(ObjectTest, PartyServicesWalkThePartyInOrder) {
    CountingScriptable* object = Make();
    EXPECT_EQ(object->PartyHasItem(ResourceName("KEY01")), 0);
    World& world = GetWorld();
    for (int member = 0; member < 3; ++member) {
        world.partyOrder[member] = Register(world, std::make_unique<Creature>())->id;
    }
    world.partySize = 3;
    Effect effect;
    effect.body.Write<std::uint32_t>(EffectBodyField::Opcode, 12);
    object->ApplyEffectToParty(&effect);
    // One message of kind 1 goes to each of the three members. The ASSERT guards the indexing
    // below, which also relies on nothing else having been sent before them.
    ASSERT_EQ(recorder.CountKind(1), 3u);
    for (int member = 0; member < 3; ++member) {
        EXPECT_EQ(recorder.sent[member].targetId, world.partyOrder[member]);
    }
    // The effect belongs to the caller and must come through the walk unchanged.
    EXPECT_EQ(effect.body.Read<std::uint32_t>(EffectBodyField::Opcode), 12u);
    EXPECT_EQ(object->PartyTakeItem(ResourceName("KEY01"), 1, 0), 0);
}

// A member whose id no longer answers (it left the table) ends the walk
// with no, as a busy table's failed read does: a later member is not asked.
TEST_F(ObjectTest, PartyServicesStopAtAMemberThatCannotBeRead) {
    CountingScriptable* object = Make();
    World& world = GetWorld();
    Creature* gone = Register(world, std::make_unique<Creature>());
    const std::int32_t goneId = gone->id;
    AreaObject* removed = nullptr;
    // Remove gives the object back through its third argument, and the test then deletes it.
    // partyOrder will still name the dead id, which is the gap the walk runs into.
    ASSERT_EQ(world.objectTable.Remove(goneId, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    Creature* keeper = Register(world, std::make_unique<Creature>());
    keeper->GetItemSlots()[18] = ItemInstance::ConstructFromValues(ResourceName("KEY01"), 0, 0, 0, 0, 0);
    world.partyOrder[0] = keeper->id;
    world.partyOrder[1] = goneId;
    world.partySize = 2;
    EXPECT_EQ(object->PartyHasItem(ResourceName("KEY01")), 1) << "found before the walk reaches the gap";
    world.partyOrder[0] = goneId;
    world.partyOrder[1] = keeper->id;
    EXPECT_EQ(object->PartyHasItem(ResourceName("KEY01")), 0);
    EXPECT_EQ(object->PartyTakeItem(ResourceName("KEY01"), 1, 0), 0);
    EXPECT_TRUE(recorder.sent.empty()) << "nothing is taken";
}

TEST_F(ObjectTest, ReactionAddsBothTables) {
    CountingScriptable* object = Make();
    Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
    // Without tables every cell reads its default (0).
    EXPECT_EQ(object->GetReactionTo(*creature), 10);
    // The 10 above comes from an object and a creature left at their defaults. With the base at
    // 250 and stat42 at 0 the answer is 250, so the sum is not cut to a lower ceiling.
    object->reactionBase = 250;
    creature->GetActiveStats().stat42 = 0;
    EXPECT_EQ(object->GetReactionTo(*creature), 250);
}

}  // namespace
}  // namespace wf::test
