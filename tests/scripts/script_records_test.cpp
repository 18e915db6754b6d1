/*
 * Checks the script records in memory: default values, building, copying, appending, weighted
 * picking and trigger matching. Small helpers build actions and responses that differ mainly in
 * their opcodes, so a test can tell which record ended up where. Picks are made repeatable by a
 * FixedRandom object that only has to exist while Pick runs. Several queries return pointers into
 * a list or script, which must outlive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scripts/script.h"
#include "scripts/script_action.h"
#include "scripts/script_constants.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"
#include "support/fixed_random.h"

namespace wf {
namespace {

ScriptAction ActionWith(std::int16_t opcode, std::int32_t firstInt = 0) {
    ScriptAction action;
    action.opcode = opcode;
    action.firstInt = firstInt;
    return action;
}

// The actions keep the order of opcodes, and an empty list gives a response without actions. The
// index fields are left at their defaults, which the tests on Assign and AppendActions depend on.
ScriptResponse ResponseWith(std::int16_t weight, std::vector<std::int16_t> opcodes) {
    ScriptResponse response;
    response.weight = weight;
    for (const std::int16_t opcode : opcodes) {
        response.AddAction(ActionWith(opcode));
    }
    return response;
}

TEST(ScriptActionTest, DefaultAndBuiltActions) {
    const ScriptAction action;
    EXPECT_TRUE(action == ScriptAction::Default);
    EXPECT_EQ(action.opcode, NoActionOpcode);
    EXPECT_TRUE(action.performer == ObjectSpecifier::Any);
    EXPECT_TRUE(action.firstObject == ObjectSpecifier::Any);
    EXPECT_EQ(action.point, (platform::Point{0, 0}));
    EXPECT_EQ(action.flags, 0u);

    ObjectSpecifier target(200, 0, 0, 0, 0, 0, 0, 4);
    target.name = "T";
    const ScriptAction built = ScriptAction::ConstructWithTarget(7, target, 1, 2, 3);
    EXPECT_TRUE(built.firstObject == target);
    EXPECT_EQ(built.firstInt + built.secondInt + built.thirdInt, 6);
    EXPECT_TRUE(built.HasOpcode(7));
    EXPECT_TRUE(built.secondObject == ObjectSpecifier::Any);

    // This builder takes two numbers and not three: 0 goes to firstInt, -1 to secondInt, and
    // thirdInt keeps its default 0. The -1 values show that negative coordinates pass unchanged.
    const ScriptAction placed = ScriptAction::ConstructWithPoint(-1, {-1, -1}, 0, -1);
    EXPECT_EQ(placed.point, (platform::Point{-1, -1}));
    EXPECT_EQ(placed.secondInt, -1);
    EXPECT_EQ(placed.thirdInt, 0);

    ScriptAction copy;
    copy.Assign(built);
    EXPECT_TRUE(copy == built);
    // Changing the copy must not reach built, so the strings may not be shared between the two.
    copy.SetFirstString("abc");
    EXPECT_EQ(copy.GetFirstString(), "abc");
    EXPECT_EQ(built.firstString, "");
}

TEST(ScriptResponseTest, AssignKeepsTheIndexFields) {
    ScriptResponse source = ResponseWith(5, {1, 2});
    source.index = 3;
    source.blockIndex = 4;
    ScriptResponse target;
    target.index = 9;
    target.AddAction(ActionWith(99));
    // Weight and actions are replaced, so the old action 99 is gone and the count is 2, not 3. The
    // target keeps its own index 9 and its unset blockIndex -1, although the source has 3 and 4.
    target.Assign(source);
    EXPECT_EQ(target.weight, 5);
    EXPECT_EQ(target.index, 9);
    EXPECT_EQ(target.blockIndex, -1);
    ASSERT_EQ(target.GetActionCount(), 2u);
    EXPECT_EQ(target.GetAction(0).opcode, 1);
}

TEST(ScriptResponseTest, AppendActionsFillsOnlyUnsetFields) {
    ScriptResponse result;
    ScriptResponse first = ResponseWith(10, {1, ContinueOpcode});
    first.index = 1;
    ScriptResponse second = ResponseWith(20, {2});
    second.index = 2;
    second.blockIndex = 7;
    // Actions are always appended, but a field is taken from the first response that has it set.
    // Index 1 comes from first; blockIndex is -1 there, so 7 comes from second; scriptIndex is set
    // in neither and stays -1. The order of the two calls therefore matters.
    result.AppendActions(first);
    result.AppendActions(second);
    EXPECT_EQ(result.weight, 10);
    EXPECT_EQ(result.index, 1);
    EXPECT_EQ(result.blockIndex, 7);
    EXPECT_EQ(result.scriptIndex, -1);
    ASSERT_EQ(result.GetActionCount(), 3u);
    EXPECT_EQ(result.GetAction(2).opcode, 2);
}

TEST(ScriptResponseTest, OpcodeQueries) {
    ScriptResponse response = ResponseWith(1, {4, ContinueOpcode, 4, 5});
    // A response without actions has no last action, so the answer is false even for the opcode
    // that a default action carries.
    EXPECT_FALSE(ScriptResponse().LastActionHasOpcode(NoActionOpcode));
    EXPECT_TRUE(response.HasActionWithOpcode(ContinueOpcode));
    EXPECT_FALSE(response.LastActionHasOpcode(ContinueOpcode));
    EXPECT_TRUE(response.LastActionHasOpcode(5));
    // Removes both matches, which are not next to each other, and keeps the remaining actions in
    // order.
    response.RemoveActionsWithOpcode(4);
    ASSERT_EQ(response.GetActionCount(), 2u);
    EXPECT_EQ(response.GetAction(0).opcode, ContinueOpcode);
    EXPECT_EQ(response.GetAction(1).opcode, 5);
}

TEST(ResponseSetTest, WeightsAndCopies) {
    ResponseSet set;
    set.AddCopy(ResponseWith(10, {1}));
    // A negative weight is accepted and lowers the total: 10 - 4 = 6.
    set.AddCopy(ResponseWith(-4, {2}));
    EXPECT_EQ(set.totalWeight, 6);
    // Adding does not number the responses. The index stays -1 here, while PickByWeight finds it
    // set, counted from 1, on the response that Pick returns.
    EXPECT_EQ(set.GetAt(0).index, -1);
    ResponseSet copy;
    copy.CopyFrom(set);
    EXPECT_TRUE(copy == set);
    ResponseSet assigned;
    assigned = set;
    EXPECT_TRUE(assigned == set);
}

TEST(ResponseSetTest, PickByWeight) {
    ResponseSet set;
    set.AddCopy(ResponseWith(1, {1}));
    set.AddCopy(ResponseWith(3, {2}));
    // The rows fix the exact switching point for the weights 1 and 3: a draw of 16383 still gives
    // the first response, 16384 the second. 0 and 32767 are the ends of the range.
    const struct {
        std::uint32_t random;
        std::int16_t picked;
    } cases[] = {{0, 1}, {16383, 1}, {16384, 2}, {32767, 2}};
    for (const auto& c : cases) {
        // Never passed to Pick, it takes effect by being alive. Each pass makes a new one, so
        // every pick starts with its own number.
        test::FixedRandom random({c.random});
        ScriptResponse* pick = set.Pick();
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->index, c.picked) << c.random;
    }
    test::FixedRandom random({32767});
    EXPECT_EQ(ResponseSet().Pick(), nullptr);
    ResponseSet single;
    // The total weight is 0 here, yet the only response must still be returned; null is the answer
    // for an empty set.
    single.AddCopy(ResponseWith(0, {}));
    EXPECT_NE(single.Pick(), nullptr);
}

TEST(ResponseSetTest, PickWithALargeTotalWeightDoesNotOverflow) {
    ResponseSet set;
    for (int i = 0; i < 4; ++i) {
        set.AddCopy(ResponseWith(32767, {static_cast<std::int16_t>(i)}));
    }
    EXPECT_EQ(set.totalWeight, 4 * 32767);
    // The largest draw times the total of 131068 is 4294705156, about twice what a signed 32-bit
    // integer holds. If that product wrapped, the draw would not reach the last response, number
    // 4.
    test::FixedRandom random({32767});
    ScriptResponse* pick = set.Pick();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->index, 4);
}

TEST(TriggerListTest, PrimaryObjectAndMatching) {
    TriggerList list;
    // An empty list gives the address of the shared Any object, so callers get a usable pointer
    // instead of null.
    EXPECT_EQ(list.GetPrimaryObject(), &ObjectSpecifier::Any);
    ObjectSpecifier first(1, 0, 0, 0, 0, 0, 0, -1);
    ObjectSpecifier primary(2, 0, 0, 0, 0, 0, 0, -1);
    list.AddCopy(ScriptTrigger::ConstructWithObject(9, first, 0));
    EXPECT_TRUE(*list.GetPrimaryObject() == first);
    // Until now the first trigger supplied the object. A trigger with PrimaryTriggerId takes
    // precedence although it was added later.
    list.AddCopy(ScriptTrigger::ConstructWithObject(PrimaryTriggerId, primary, 5));
    EXPECT_TRUE(*list.GetPrimaryObject() == primary);

    // Received triggers matched against a condition: same id, a parameter of
    // 0 in the condition takes any, the object as an identity.
    list.AddCopy(ScriptTrigger::ConstructWithObject(PrimaryTriggerId, first, 6));
    std::vector<const ScriptTrigger*> found;
    {
        // found receives pointers into copy, not into list, as the address check shows. It is
        // cleared between queries so that each size belongs to one query, and it ends up empty
        // before copy is destroyed.
        TriggerList copy(list);
        copy.CollectMatching(found, ScriptTrigger(PrimaryTriggerId, 0));
        EXPECT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], &copy.GetAt(1));
        found.clear();
        copy.CollectMatching(found, ScriptTrigger::ConstructWithObject(PrimaryTriggerId, primary, 0));
        EXPECT_EQ(found.size(), 1u);
        found.clear();
        // The stored parameters are 5 and 6, so a condition of 7 matches neither.
        copy.CollectMatching(found, ScriptTrigger(PrimaryTriggerId, 7));
        EXPECT_TRUE(found.empty());
    }
    EXPECT_TRUE(ScriptTrigger(3, 0).Match(ScriptTrigger(3, 0)));
    // Matching has a direction: the 0 stands on the received side here and is no wildcard, so it
    // does not match a condition of 5. The next line swaps the two and matches.
    EXPECT_FALSE(ScriptTrigger(3, 0).Match(ScriptTrigger(3, 5)));
    EXPECT_TRUE(ScriptTrigger(3, 5).Match(ScriptTrigger(3, 0)));
}

TEST(ScriptTest, BlocksAreCopies) {
    TriggerList triggers;
    triggers.AddCopy(ScriptTrigger(1, 2));
    ResponseSet responses;
    responses.AddCopy(ResponseWith(3, {4}));
    Script script;
    script.AddBlock(triggers, responses);
    // Added after AddBlock to show that the block holds its own list and still has one trigger.
    triggers.AddCopy(ScriptTrigger(5, 6));
    ASSERT_EQ(script.GetBlockCount(), 1u);
    EXPECT_EQ(script.GetBlock(0).triggers.GetCount(), 1u);
    EXPECT_EQ(script.GetBlock(0).responses.totalWeight, 3);
    const Script copy(script);
    EXPECT_TRUE(copy == script);
    std::vector<const ScriptTrigger*> found;
    copy.CollectTriggers(found, ScriptTrigger(1, 0));
    ASSERT_EQ(found.size(), 1u);
    // The pointer leads into copy's own block, so copying a script duplicates its triggers rather
    // than sharing them.
    EXPECT_EQ(found[0], &copy.GetBlock(0).triggers.GetAt(0));
}

}  // namespace
}  // namespace wf
