// Script evaluation: trigger lists with OR groups and negation, the pick by
// weight, and the chaining of blocks and script levels.
#include <gtest/gtest.h>

#include "scriptable/scriptable_object.h"
#include "scriptable_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

constexpr std::int16_t EventA = 20;
constexpr std::int16_t EventB = 21;
constexpr std::int16_t EventC = 22;
// A condition with this id is answered by the object's statusAnswers, while the three event ids
// above are looked up among the received triggers.
constexpr std::int16_t StatusA = 0x4201;

class EvaluationTest : public ScriptableTest {
protected:
    void SetUp() override { object = Make(); }
    TriggerList Received(std::initializer_list<std::int16_t> ids) {
        TriggerList list;
        for (const std::int16_t id : ids) {
            list.AddCopy(ScriptTrigger(id, 0));
        }
        return list;
    }
    CountingScriptable* object = nullptr;
};

struct ListCase {
    const char* name;
    std::vector<ScriptTrigger> conditions;
    std::vector<std::int16_t> received;
    // The expected result of Evaluate, which answers with 1 or 0 and not with a bool.
    std::int32_t holds;
};

// Conditions must all hold, and OR(n) joins the next n into one that needs a single match: with B
// and C received, OR(2) A B holds through B, and C holds by itself. A group cut short by the end
// of the list is judged on the conditions it has. A negated event holds when some received trigger
// does not match it, so it fails on an empty list and on a lone match, but holds when another
// trigger stands beside the match.
TEST_F(EvaluationTest, TriggerListsFollowTheirGroups) {
    const ListCase cases[] = {
        {"empty list holds", {}, {}, 1},
        {"all of A B C",
         {EventTrigger(EventA), EventTrigger(EventB), EventTrigger(EventC)},
         {EventA, EventB},
         0},
        {"all present",
         {EventTrigger(EventA), EventTrigger(EventB), EventTrigger(EventC)},
         {EventA, EventB, EventC},
         1},
        {"OR(2) A B, C with B and C",
         {OrTrigger(2), EventTrigger(EventA), EventTrigger(EventB), EventTrigger(EventC)},
         {EventB, EventC},
         1},
        {"OR(2) A B, C without C",
         {OrTrigger(2), EventTrigger(EventA), EventTrigger(EventB), EventTrigger(EventC)},
         {EventA},
         0},
        {"OR(2) neither", {OrTrigger(2), EventTrigger(EventA), EventTrigger(EventB)}, {EventC}, 0},
        {"OR(3) group cut short", {OrTrigger(3), EventTrigger(EventA)}, {EventA}, 1},
        {"OR(0) is a condition of its own", {OrTrigger(0), EventTrigger(EventA)}, {EventA}, 0},
        {"negated with none received", {EventTrigger(EventA, 0, true)}, {}, 0},
        {"negated with only a match", {EventTrigger(EventA, 0, true)}, {EventA}, 0},
        {"negated with a match and another", {EventTrigger(EventA, 0, true)}, {EventA, EventB}, 1},
        {"parameter 5 against a received 0", {EventTrigger(EventA, 5)}, {EventA}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerList conditions;
        for (const ScriptTrigger& trigger : c.conditions) {
            conditions.AddCopy(trigger);
        }
        TriggerList received;
        for (const std::int16_t id : c.received) {
            received.AddCopy(ScriptTrigger(id, 0));
        }
        EXPECT_EQ(conditions.Evaluate(received, object), c.holds);
    }
}

// The wildcard works in one direction. Here a condition's 0 accepts a received 77, while the table
// above shows that a condition's 5 does not accept a received 0.
TEST_F(EvaluationTest, ConditionParameterZeroMatchesAnyParameter) {
    TriggerList conditions;
    conditions.AddCopy(EventTrigger(EventA, 0));
    TriggerList received;
    received.AddCopy(ScriptTrigger(EventA, 77));
    EXPECT_EQ(conditions.Evaluate(received, object), 1);
}

TEST_F(EvaluationTest, StatusConditionsAskTheObjectAndNegate) {
    for (const std::int32_t answer : {0, 1}) {
        object->statusAnswers = {{StatusA, answer}};
        TriggerList plain;
        plain.AddCopy(EventTrigger(StatusA));
        TriggerList negated;
        negated.AddCopy(EventTrigger(StatusA, 0, true));
        // The received list is empty, so the answer can only come from the object. Negation is a
        // plain inversion here, unlike that of events, which needs some received trigger in order
        // to hold.
        EXPECT_EQ(plain.Evaluate(TriggerList(), object), answer);
        EXPECT_EQ(negated.Evaluate(TriggerList(), object), answer == 0 ? 1 : 0);
    }
}

// With weights 1 and 3 the pick changes between 16383 and 16384, the middle of the range 0 to
// 32767. The values on both sides of that boundary and at both ends are tried, so a change in the
// rounding or in the comparison shows up.
TEST_F(EvaluationTest, PickSplitsTheRandomRangeByWeight) {
    auto script = BuildScript({{{}, {{1, {30}}, {3, {61}}}}});
    struct PickCase {
        std::uint32_t random;
        std::int16_t opcode;
        std::int16_t index;
    };
    for (const PickCase c :
         {PickCase{0, 30, 1}, PickCase{16383, 30, 1}, PickCase{16384, 61, 2}, PickCase{32767, 61, 2}}) {
        SCOPED_TRACE(c.random);
        // Handed to no call: it supplies the random value for as long as it lives, so it must be
        // created before Evaluate and still exist while that runs.
        const FixedRandom random({c.random});
        auto response = script->Evaluate(TriggerList(), object);
        ASSERT_EQ(response->GetActionCount(), 1u);
        EXPECT_EQ(response->GetAction(0).opcode, c.opcode);
        // Both index and blockIndex count from 1, so the first response of the first block reports
        // 1 and 1.
        EXPECT_EQ(response->index, c.index);
        EXPECT_EQ(response->blockIndex, 1);
    }
}

TEST_F(EvaluationTest, AWeightZeroResponseAloneIsAlwaysPicked) {
    auto script = BuildScript({{{}, {{0, {30}}}}});
    // The largest value of the range, where a pick that compares against a total weight of 0 would
    // be most likely to find nothing.
    const FixedRandom random({32767});
    EXPECT_EQ(script->Evaluate(TriggerList(), object)->GetActionCount(), 1u);
}

// Block 1 fails for want of EventC. Block 2 gives 30 and the continue action, which sends
// evaluation on; block 3 fails and block 4 adds 63. Having no continue action, block 4 ends the
// run before 109. The merged response takes its blockIndex, 4, from the last block used but keeps
// the weight, 5, of the first.
TEST_F(EvaluationTest, ContinueChainsBlocksThatHold) {
    auto script = BuildScript({
        {{EventTrigger(EventC)}, {{1, {83}}}},
        {{}, {{5, {30, ContinueOpcode}}}},
        {{EventTrigger(EventC)}, {{1, {61}}}},
        {{}, {{1, {63}}}},
        {{}, {{1, {109}}}},
    });
    auto response = script->Evaluate(TriggerList(), object);
    ASSERT_EQ(response->GetActionCount(), 3u);
    EXPECT_EQ(response->GetAction(0).opcode, 30);
    EXPECT_EQ(response->GetAction(1).opcode, ContinueOpcode);
    EXPECT_EQ(response->GetAction(2).opcode, 63);
    EXPECT_EQ(response->blockIndex, 4);
    EXPECT_EQ(response->weight, 5);
}

// Only a continue action in last place leads on to the next block. Here it comes first, so both
// actions are kept and the second block is not tried.
TEST_F(EvaluationTest, ContinueThatIsNotLastEndsEvaluation) {
    auto script = BuildScript({{{}, {{1, {ContinueOpcode, 30}}}}, {{}, {{1, {61}}}}});
    auto response = script->Evaluate(TriggerList(), object);
    EXPECT_EQ(response->GetActionCount(), 2u);
    EXPECT_EQ(response->blockIndex, 1);
}

TEST_F(EvaluationTest, HoldingBlocksWithoutResponsesOrActions) {
    // No response to pick: the block is passed over.
    auto passed = BuildScript({{{}, {}}, {{}, {{1, {61}}}}});
    auto first = passed->Evaluate(TriggerList(), object);
    ASSERT_EQ(first->GetActionCount(), 1u);
    // A block that is passed over still counts in the numbering.
    EXPECT_EQ(first->blockIndex, 2);
    // A picked response without actions ends evaluation with none.
    auto empty = BuildScript({{{}, {{1, {}}}}, {{}, {{1, {61}}}}});
    auto second = empty->Evaluate(TriggerList(), object);
    EXPECT_EQ(second->GetActionCount(), 0u);
    // The response without actions still names the block and the response it was picked from.
    EXPECT_EQ(second->blockIndex, 1);
    EXPECT_EQ(second->index, 1);
}

// Level 0 ends with the continue action, so level 2 is tried; its response does not, so level 5 is
// left out. The queue holds those three actions and one more at each end. The reported scriptIndex
// is the slot, 2, and not the rank among the filled slots. Queueing also empties the received
// triggers.
TEST_F(EvaluationTest, LevelsChainWithTheirPositionAsScriptIndex) {
    object->SetScript(0, BuildScript({{{}, {{1, {30, ContinueOpcode}}}}}));
    object->SetScript(2, BuildScript({{{}, {{1, {61}}}}}));
    object->SetScript(5, BuildScript({{{}, {{1, {63}}}}}));
    object->EvaluateScripts(0);
    ASSERT_EQ(object->actionQueue.size(), 5u);  // bracketed: not a creature
    EXPECT_EQ(object->actionQueue[1]->opcode, 30);
    EXPECT_EQ(object->actionQueue[2]->opcode, ContinueOpcode);
    EXPECT_EQ(object->actionQueue[3]->opcode, 61);
    EXPECT_EQ(object->lastQueuedResponse.scriptIndex, 2);
    EXPECT_TRUE(object->receivedTriggers.IsEmpty());
}

// Level 0 ends with the continue action, so level 1 would normally follow and give three actions
// and two brackets, 5 in all. When only the override level may run, the queue stops at two actions
// and two brackets, 4. For opcode 23 the action's thirdInt decides, as the two rows with 1 and 0
// show.
TEST_F(EvaluationTest, OverrideOnlyQueuesLevelZeroAlone) {
    struct OverrideCase {
        const char* name;
        std::int16_t currentOpcode;
        std::int32_t thirdInt;
        std::int32_t flag;
        bool overrideOnly;
    };
    const OverrideCase cases[] = {{"flag", NoActionOpcode, 0, 1, true},
                                  {"opcode 27", 27, 0, 0, true},
                                  {"opcode 87", 87, 0, 0, true},
                                  {"opcode 23 with thirdInt 1", 23, 1, 0, true},
                                  {"opcode 23 with thirdInt 0", 23, 0, 0, false},
                                  {"nothing", NoActionOpcode, 0, 0, false}};
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that actions queued by an earlier one do not add to the
        // size checked here.
        CountingScriptable* actor = Make();
        actor->SetScript(0, BuildScript({{{}, {{1, {30, ContinueOpcode}}}}}));
        actor->SetScript(1, BuildScript({{{}, {{1, {61}}}}}));
        actor->currentAction.opcode = c.currentOpcode;
        actor->currentAction.thirdInt = c.thirdInt;
        actor->EvaluateScripts(c.flag);
        EXPECT_EQ(actor->lastQueuedResponse.scriptIndex, c.overrideOnly ? 0 : 1);
        EXPECT_EQ(actor->actionQueue.size(), c.overrideOnly ? 4u : 5u);
    }
}

TEST_F(EvaluationTest, NothingQueuedKeepsTheReceivedTriggers) {
    object->SetScript(0, BuildScript({{{EventTrigger(EventA)}, {{1, {30}}}}}));
    object->AddReceivedTrigger(ScriptTrigger(EventB, 0));
    // Taken from the list and not assumed to be 1, as a new object may already hold triggers of
    // its own.
    const std::size_t before = object->receivedTriggers.GetCount();
    object->EvaluateScripts(0);
    EXPECT_EQ(object->receivedTriggers.GetCount(), before);
    EXPECT_TRUE(object->actionQueue.empty());
}

// Each suspension is lifted before the next is set, so each must stop evaluation by itself. The
// last call, with the status at Done, queues the response and so proves that the script was able
// to run all along.
TEST_F(EvaluationTest, SuspensionsStopEvaluation) {
    object->SetScript(0, BuildScript({{{}, {{1, {30}}}}}));
    object->suspendedUntilIdle = 1;
    object->EvaluateScripts(0);
    object->suspendedUntilIdle = 0;
    GetWorld().scriptsSuspended = 1;
    object->EvaluateScripts(0);
    GetWorld().scriptsSuspended = 0;
    object->noInterrupt = 1;
    object->EvaluateScripts(0);
    object->noInterrupt = 0;
    object->actionStatus = ActionStatus::Running;
    object->EvaluateScripts(0);
    EXPECT_TRUE(object->actionQueue.empty());
    object->actionStatus = ActionStatus::Done;
    object->EvaluateScripts(0);
    EXPECT_FALSE(object->actionQueue.empty());
}

}  // namespace
}  // namespace wf::test
