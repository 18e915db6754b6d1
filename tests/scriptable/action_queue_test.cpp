// The action queue: clearing, queuing responses, taking actions (and
// handing them to their performers), the action steps and the lookups.
#include <gtest/gtest.h>

#include "area/area.h"
#include "creatures/creature.h"
#include "scriptable/scriptable_object.h"
#include "scriptable_fixture.h"

namespace wf::test {
namespace {

// The shared object is scriptable but not a creature, so QueueResponse puts a bracket action
// before and after each response it queues. That is why the sizes below are two larger than the
// number of actions.
class QueueTest : public ScriptableTest {
protected:
    void SetUp() override { object = Make(); }
    // The block and script index decide whether QueueResponse takes a response for a repeat of the
    // last one; index only tells the responses of one block apart.
    ScriptResponse ResponseOf(std::initializer_list<std::int16_t> opcodes, std::int16_t blockIndex,
                              std::int16_t scriptIndex, std::int16_t index = 1) {
        ScriptResponse response;
        for (const std::int16_t opcode : opcodes) {
            response.AddAction(ActionOf(opcode));
        }
        response.blockIndex = blockIndex;
        response.scriptIndex = scriptIndex;
        response.index = index;
        return response;
    }
    CountingScriptable* object = nullptr;
};

// An argument of 1 spares the actions that have flag 1, so one of the three stays. An argument of
// 0 removes that one too.
TEST_F(QueueTest, ClearQueueKeepsOnlyMarkedActions) {
    for (const std::uint32_t flags : {0u, 1u, 0u}) {
        ScriptAction action = ActionOf(30);
        action.flags = flags;
        object->AddActionBack(action);
    }
    object->lastQueuedResponse = {1, 2, 3};
    object->ClearQueue(1);
    ASSERT_EQ(object->actionQueue.size(), 1u);
    EXPECT_EQ(object->actionQueue[0]->flags, 1u);
    // Clearing also forgets the last queued response. If the mark stayed, the same block could not
    // be queued again after its actions were thrown away.
    EXPECT_EQ(object->lastQueuedResponse, QueuedResponseMark{});
    object->ClearQueue(0);
    EXPECT_TRUE(object->actionQueue.empty());
}

TEST_F(QueueTest, QueueResponseSkipsTheSameBlockTwice) {
    object->QueueResponse(ResponseOf({30}, 2, 0, 1), 1, 1);
    // Same block and script as the call before, but another index and action. It is still skipped,
    // so the queue keeps the 30 between its two brackets.
    object->QueueResponse(ResponseOf({61}, 2, 0, 2), 1, 1);
    ASSERT_EQ(object->actionQueue.size(), 3u);
    EXPECT_EQ(object->actionQueue[1]->opcode, 30);
    // Resets the mark, so the very response that was refused above is now accepted.
    object->ClearQueue(0);
    object->QueueResponse(ResponseOf({61}, 2, 0, 2), 1, 1);
    ASSERT_EQ(object->actionQueue.size(), 3u);
    EXPECT_EQ(object->actionQueue[1]->opcode, 61);
    EXPECT_EQ(object->interruptPending, 1);
    // Without the duplicate check it queues again (clearing first).
    object->QueueResponse(ResponseOf({63}, 2, 0, 2), 0, 1);
    // Entry 0 is the opening bracket, so entry 1 is the first real action. Finding 63 there shows
    // that the 61 queued before it was cleared.
    EXPECT_EQ(object->actionQueue[1]->opcode, 63);
}

// Two actions make four entries for the plain object and two for the creature. The opening bracket
// carries 0 and the closing one 1.
TEST_F(QueueTest, OnlyObjectsThatAreNotCreaturesGetBrackets) {
    object->QueueResponse(ResponseOf({30, 61}, 1, 0), 1, 1);
    ASSERT_EQ(object->actionQueue.size(), 4u);
    EXPECT_EQ(object->actionQueue.front()->opcode, BracketOpcode);
    EXPECT_EQ(object->actionQueue.front()->firstInt, 0);
    EXPECT_EQ(object->actionQueue.back()->opcode, BracketOpcode);
    EXPECT_EQ(object->actionQueue.back()->firstInt, 1);
    Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
    creature->QueueResponse(ResponseOf({30, 61}, 1, 0), 1, 1);
    ASSERT_EQ(creature->actionQueue.size(), 2u);
    EXPECT_EQ(creature->actionQueue.front()->opcode, 30);
}

TEST_F(QueueTest, TakeNextActionDropsIdleActions) {
    object->AddActionBack(ActionOf(NoActionOpcode));
    object->AddActionBack(ActionOf(NoActionOpcode));
    // Starts with a recognisable opcode, so a result left over from the caller would not pass for
    // the default action.
    ScriptAction out = ActionOf(99);
    // A single call goes past both idle actions and empties the queue, then answers with the
    // default action.
    EXPECT_EQ(*object->TakeNextAction(&out), ScriptAction::Default);
    EXPECT_TRUE(object->actionQueue.empty());
}

TEST_F(QueueTest, ActionsForAnotherPerformerAreForwarded) {
    Creature* performer = Register(GetWorld(), std::make_unique<Creature>());
    // The performer is named: a specifier that only a script name tells
    // apart from Any.
    VariableEntry entry;
    // The name is entered in capitals while the action below uses small letters, so the performer
    // has to be found regardless of case.
    entry.SetName("HELPER");
    entry.value = performer->id;
    GetWorld().GetObjectNames().Set(entry);
    performer->identity.name = "HELPER";
    ScriptAction handed = ActionOf(30);
    handed.performer.name = "helper";
    object->AddActionBack(handed);
    object->AddActionBack(ActionOf(61));
    ScriptAction out;
    // The first action is sent to its performer and the same call goes on to the next one, so the
    // object loses no turn by handing an action over.
    EXPECT_EQ(object->TakeNextAction(&out)->opcode, 61);
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].kind, 27);
    EXPECT_EQ(recorder.sent[0].targetId, performer->id);
    // In the scripted-scene state the performer's scripts are suspended too.
    recorder.Clear();
    GetWorld().GetWorldState()->code = 0x1016E;
    object->AddActionBack(handed);
    object->TakeNextAction(&out);
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_EQ(recorder.sent[1].kind, 45);
    // The message puts it first in the performer's queue, marked, for itself.
    application.App().messageQueue.Pump();
    // An ASSERT, since front() on an empty queue is undefined behaviour.
    ASSERT_FALSE(performer->actionQueue.empty());
    EXPECT_EQ(performer->actionQueue.front()->opcode, 30);
    // Flag 1 is the mark that ClearQueue(1) spares, so the handed action survives such a clearing
    // of the performer's queue.
    EXPECT_EQ(performer->actionQueue.front()->flags & 1u, 1u);
    // The performer is reset to Any, so the receiver treats the action as its own instead of
    // handing it on again.
    EXPECT_EQ(performer->actionQueue.front()->performer, ObjectSpecifier::Any);
    EXPECT_EQ(performer->suspendedUntilIdle, 1);
    EXPECT_EQ(performer->interruptPending, 1);
    GetWorld().GetWorldState()->code = -1;
}

TEST_F(QueueTest, AnActionWhosePerformerIsMissingIsDropped) {
    ScriptAction handed = ActionOf(30);
    handed.performer.name = "NOBODY";
    object->AddActionBack(handed);
    ScriptAction out;
    // The action is neither run by this object instead nor kept for later; the queue then has
    // nothing left and the idle action comes back.
    EXPECT_EQ(object->TakeNextAction(&out)->opcode, NoActionOpcode);
    EXPECT_TRUE(recorder.sent.empty());
    // A performer without a name and without identity codes is this object.
    ScriptAction own = ActionOf(61);
    // An object id alone does not make it somebody else's action. The id is not followed, and the
    // action is returned here although it names 12345.
    own.performer.objectId = 12345;
    object->AddActionBack(own);
    EXPECT_EQ(object->TakeNextAction(&out)->opcode, 61);
}

// Replacing 83 while it is still interruptible reports it as ended early and sets the status to
// Done. The second replacement finds that Done and therefore reports nothing.
TEST_F(QueueTest, SetCurrentActionReportsOnlyActionsThatDidNotFinish) {
    object->currentAction = ActionOf(83);
    object->actionStatus = ActionStatus::Interruptible;
    object->SetCurrentAction(ActionOf(61));
    ASSERT_EQ(object->endedEarly.size(), 1u);
    EXPECT_EQ(object->endedEarly[0], 83);
    EXPECT_EQ(object->actionStatus, ActionStatus::Done);
    object->SetCurrentAction(ActionOf(30));
    EXPECT_EQ(object->endedEarly.size(), 1u);
}

// An object whose execute step answers a fixed status.
class FixedStatusObject : public CountingScriptable {
public:
    // Stores the status as well as returning it, as the real step does. It never touches the
    // queue, so any change of action in the test below comes from RunActionStep itself.
    ActionStatus ExecuteAction() override {
        actionStatus = status;
        return status;
    }
    ActionStatus status = ActionStatus::Done;
};

// Done, Failed and Ended move on to the next action. Interruptible does so only with an interrupt
// pending and noInterrupt at 0, while Running and Idle stay even with one pending.
TEST_F(QueueTest, RunActionStepActsOnTheStatus) {
    struct StepCase {
        ActionStatus status;
        std::int32_t interrupt;
        std::int32_t noInterrupt;
        bool replaced;
    };
    const StepCase cases[] = {
        {ActionStatus::Done, 0, 0, true},           {ActionStatus::Failed, 0, 0, true},
        {ActionStatus::Ended, 0, 0, true},          {ActionStatus::Running, 1, 0, false},
        {ActionStatus::Interruptible, 0, 0, false}, {ActionStatus::Interruptible, 1, 0, true},
        {ActionStatus::Interruptible, 1, 1, false}, {ActionStatus::Idle, 1, 0, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // Each case gets a new object, so its tick count and queue owe nothing to the case before.
        auto* stepper = Register(GetWorld(), std::make_unique<FixedStatusObject>());
        stepper->status = c.status;
        stepper->currentAction = ActionOf(83);
        stepper->AddActionBack(ActionOf(61));
        stepper->interruptPending = c.interrupt;
        stepper->noInterrupt = c.noInterrupt;
        stepper->RunActionStep();
        EXPECT_EQ(stepper->currentAction.opcode, c.replaced ? 61 : 83);
        // A newly taken action starts at 0 ticks, while one that stays has counted this step.
        EXPECT_EQ(stepper->actionTicks, c.replaced ? 0 : 1);
    }
}

// Kind 0 lets any object through. Otherwise the object has to be of that kind or a more special
// one, so a creature passes as scriptable and as creature but not as door.
TEST_F(QueueTest, FindTargetFiltersByKind) {
    Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
    ObjectSpecifier byId = ObjectSpecifier::Any;
    byId.objectId = creature->id;
    for (const auto& [kind, found] : {std::pair<std::uint8_t, bool>{0, true},
                                      {ScriptableTypeCode, true},
                                      {CreatureTypeCode, true},
                                      {DoorTypeCode, false}}) {
        AreaObject* target = object->FindTarget(&byId, kind);
        EXPECT_EQ(target != nullptr, found) << static_cast<int>(kind);
        // Every target that FindTarget returns is given back here. The door round passes null, so
        // ReleaseTarget has to accept it.
        ScriptableObject::ReleaseTarget(target);
    }
    // An object that is not scriptable passes only kind 0.
    AreaObject* plain = Register(GetWorld(), std::make_unique<AreaObject>());
    ObjectSpecifier plainId = ObjectSpecifier::Any;
    plainId.objectId = plain->id;
    AreaObject* any = object->FindTarget(&plainId, 0);
    EXPECT_NE(any, nullptr);
    ScriptableObject::ReleaseTarget(any);
    EXPECT_EQ(object->FindTarget(&plainId, ScriptableTypeCode), nullptr);
    // A creature that hides from this identity, or is inactive, is not found.
    creature->GetActiveStats().targetFilters.AddTail(ObjectSpecifier::Any);
    EXPECT_EQ(object->LookUpTarget(&byId), nullptr);
    // Makes the creature visible again, so the next refusal can only come from the cleared active
    // flag.
    creature->GetActiveStats().targetFilters.DeleteAll();
    creature->activeFlag3 = 0;
    EXPECT_EQ(object->LookUpTarget(&byId), nullptr);
}

// The near creature is 4 * 16 = 64 units away and is found; the far one at 5 * 16 = 80 is refused,
// so the limit lies between the two. Kind 0 keeps the type filter out of it.
TEST_F(QueueTest, LimitedSightRefusesFarCreatures) {
    Creature* seer = Register(GetWorld(), std::make_unique<Creature>());
    Creature* near = Register(GetWorld(), std::make_unique<Creature>());
    Creature* far = Register(GetWorld(), std::make_unique<Creature>());
    // This state flag is what limits the sight; it belongs to the creature that looks, not to its
    // target.
    seer->GetActiveStats().stateFlags = 0x40000;
    seer->position = {160, 120};
    near->position = {160 + 4 * 16, 120};
    far->position = {160 + 5 * 16, 120};
    ObjectSpecifier nearId = ObjectSpecifier::Any;
    nearId.objectId = near->id;
    ObjectSpecifier farId = ObjectSpecifier::Any;
    farId.objectId = far->id;
    AreaObject* found = seer->FindTarget(&nearId, 0);
    EXPECT_NE(found, nullptr);
    ScriptableObject::ReleaseTarget(found);
    EXPECT_EQ(seer->FindTarget(&farId, 0), nullptr);
    // With scripts suspended the distance no longer counts, and the same lookup that just failed
    // succeeds.
    GetWorld().scriptsSuspended = 1;
    found = seer->FindTarget(&farId, 0);
    EXPECT_NE(found, nullptr);
    ScriptableObject::ReleaseTarget(found);
}

}  // namespace
}  // namespace wf::test
