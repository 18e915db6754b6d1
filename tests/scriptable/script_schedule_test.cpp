// The per-tick step: the stagger by object id, passes skipped while busy,
// received triggers and their first handling, timers, the halted clock and
// the scoped variables.
#include <gtest/gtest.h>

#include <vector>

#include "area/area.h"
#include "creatures/creature.h"
#include "scriptable/scriptable_object.h"
#include "scriptable_fixture.h"

namespace wf {
// Fills an identifier list from text (the list's parser is private).
struct IdentifierListParseAccess {
    // The struct must stay in namespace wf, outside wf::test, because the private parser is open
    // to it under that name. The text is taken by value and moved on to the parser.
    static void ParseText(IdentifierList& list, std::string text) { list.ParseText(std::move(text), 0); }
};
}  // namespace wf

namespace wf::test {
namespace {

void SetVariable(VariableTable& table, const char* name, std::int32_t value) {
    VariableEntry entry;
    entry.SetName(name);
    entry.value = value;
    table.Set(entry);
}

class ScheduleTest : public ScriptableTest {
protected:
    void SetUp() override {
        // Most tests here need a running clock, since a halted one lets only instant actions run.
        GetWorld().clock.running = 1;
        object = Make();
    }
    CountingScriptable* object = nullptr;
};

// The phase comes from the object's id: for id 20, timers count down at ticks where tick % 15 is
// 5, such as 5, 20 and 35, and regular passes run where tick % 16 is 4, such as 4, 20 and 36.
// Objects with different ids thus tend to do this work at different ticks.
TEST_F(ScheduleTest, TimersAndPassesAreStaggeredByTheWholeId) {
    // Steps that count timers down and steps that run a regular pass.
    object->evaluateNow = 0;
    object->evaluateWhileBusy = 0;
    // Long enough not to run out within the 40 steps; an expired timer would be removed and the
    // reads of timers[0] below would fail.
    object->timers.push_back({1000, 1});
    std::vector<std::uint32_t> timerSteps;
    std::vector<std::uint32_t> passSteps;
    std::int32_t lastSeconds = 1000;
    std::int32_t lastPasses = object->evaluationPasses;
    for (int step = 0; step < 40; ++step) {
        object->UpdateAi();
        if (object->timers[0].secondsLeft != lastSeconds) {
            // Read after the step, so it is the tick at which the countdown took place.
            timerSteps.push_back(object->tickCounter);
            lastSeconds = object->timers[0].secondsLeft;
        }
        if (object->evaluationPasses != lastPasses) {
            passSteps.push_back(object->tickCounter);
            lastPasses = object->evaluationPasses;
        }
    }
    const auto id = static_cast<std::uint32_t>(object->id);
    // Without these two assertions the loops below would pass on empty lists.
    ASSERT_FALSE(timerSteps.empty());
    ASSERT_FALSE(passSteps.empty());
    for (const std::uint32_t step : timerSteps) {
        EXPECT_EQ(step % 15, id % 15);
    }
    for (const std::uint32_t step : passSteps) {
        EXPECT_EQ(step % 16, id % 16);
    }
}

// The block waits for the constructed trigger, so the first step must both run a pass and find
// that trigger already received.
TEST_F(ScheduleTest, ANewObjectEvaluatesAtItsFirstStep) {
    object->SetScript(0, BuildScript({{{EventTrigger(ConstructedTriggerId)}, {{1, {30}}}}}));
    object->UpdateAi();
    EXPECT_EQ(object->evaluationPasses, 1);
    EXPECT_EQ(object->lastQueuedResponse.blockIndex, 1);
}

TEST_F(ScheduleTest, BusyObjectsSkipPassesUntilFifteen) {
    // Clears what could force a pass, so that only the count of skips decides.
    object->evaluateNow = 0;
    object->evaluateWhileBusy = 0;
    object->triggerCooldown = 0;
    object->busySkipCount = 0;
    object->currentAction = ActionOf(83);
    object->SetScript(0, BuildScript({{{}, {{1, {30}}}}}));
    int evaluated = 0;
    for (int pass = 0; pass < 16; ++pass) {
        object->evaluateSoon = 1;  // a pass at every step
        const std::size_t before = object->actionQueue.size();
        // The running action: keep it from being taken or executed.
        object->area = nullptr;
        object->UpdateAi();
        // The count grows with each skipped pass and returns to 0 when one is run, so a 0 after
        // the step marks an evaluation. Passes 1 to 15 are skipped and the 16th runs.
        evaluated += object->busySkipCount == 0 ? 1 : 0;
        static_cast<void>(before);
    }
    EXPECT_EQ(evaluated, 1);  // the 16th pass, after 15 skips
    // A received trigger forces the next pass and five more.
    object->AddReceivedTrigger(ScriptTrigger(20, 0));
    object->evaluateSoon = 1;
    object->UpdateAi();
    EXPECT_EQ(object->busySkipCount, 0);
    EXPECT_EQ(object->triggerCooldown, 4);
}

// AddReceivedTrigger handles a trigger at once, so adding the same one twice signals twice.
// ProcessNewTriggers handles those that came in by another way, and must not repeat any that were
// handled before.
TEST_F(ScheduleTest, FirstHandlingHappensOnce) {
    ObjectSpecifier attacker = ObjectSpecifier::Any;
    attacker.objectId = 77;
    ScriptTrigger trigger = ScriptTrigger::ConstructWithObject(2, attacker, 9);
    object->AddReceivedTrigger(trigger);
    object->AddReceivedTrigger(trigger);
    EXPECT_EQ(object->remembered[0].objectId, 77);
    EXPECT_EQ(object->lastTriggerParam, 9);
    EXPECT_EQ(object->signalled, (std::vector<std::int32_t>{2, 2}));
    // Triggers that entered the list otherwise are handled at the next pass, once.
    ScriptTrigger quiet = ScriptTrigger::ConstructWithObject(32, attacker, 4);
    // Goes straight into the list, past the handling in AddReceivedTrigger. Of the two calls that
    // follow, the first handles it and the second finds nothing new, so signalled grows by one
    // entry only.
    object->receivedTriggers.AddCopy(quiet);
    object->ProcessNewTriggers();
    object->ProcessNewTriggers();
    EXPECT_EQ(object->remembered[5].objectId, 77);
    EXPECT_EQ(object->signalled, (std::vector<std::int32_t>{2, 2, 4}));
}

TEST_F(ScheduleTest, TriggerSlotsFollowTheirIds) {
    const std::pair<std::int16_t, int> rows[] = {{3, 6}, {6, 1}, {7, 9}, {47, 10}, {151, 11}};
    for (const auto& [triggerId, slot] : rows) {
        ObjectSpecifier other = ObjectSpecifier::Any;
        // A different object id for each row, so a trigger that landed in another row's slot would
        // be noticed.
        other.objectId = 100 + triggerId;
        object->AddReceivedTrigger(ScriptTrigger::ConstructWithObject(triggerId, other, 0));
        EXPECT_EQ(object->remembered[slot].objectId, 100 + triggerId) << triggerId;
    }
}

TEST_F(ScheduleTest, ReceivedTriggersKeepTheNewest) {
    for (int index = 0; index < 300; ++index) {
        // The index serves as a serial number: finding 299 at the end shows that the oldest
        // triggers give way and the newest stay.
        object->AddReceivedTrigger(ScriptTrigger(20, index));
    }
    EXPECT_EQ(object->receivedTriggers.GetCount(), ReceivedTriggerLimit);
    EXPECT_EQ(object->receivedTriggers.GetAt(ReceivedTriggerLimit - 1).param, 299);
}

TEST_F(ScheduleTest, TimersRaiseTheirTriggersAndGo) {
    // Removes what a new object may have received already, so the counts and positions below are
    // exact.
    object->receivedTriggers.Clear();
    // Each pair is seconds left and timer id. One second ends timers 5 and 7, which raise their
    // triggers in list order and are removed; timer 6 goes from 3 to 2 and stays.
    object->timers = {{1, 5}, {3, 6}, {1, 7}};
    object->CountDownTimers(1);
    ASSERT_EQ(object->receivedTriggers.GetCount(), 2u);
    EXPECT_EQ(object->receivedTriggers.GetAt(0).id, TimerTriggerId);
    EXPECT_EQ(object->receivedTriggers.GetAt(0).param, 5);
    EXPECT_EQ(object->receivedTriggers.GetAt(1).param, 7);
    ASSERT_EQ(object->timers.size(), 1u);
    EXPECT_EQ(object->timers[0].secondsLeft, 2);
    // A time skip of 44 ticks is two seconds.
    EXPECT_EQ(object->AdvanceTime(44), 1);
    EXPECT_TRUE(object->timers.empty());
}

TEST_F(ScheduleTest, AHaltedClockRunsOnlyInstantActions) {
    GetWorld().clock.running = 0;
    object->evaluateNow = 0;
    object->AddActionBack(ActionOf(121));
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 0u);
    // The action queued before is still waiting; once 121 is on the instant list the next step
    // runs it, although the clock stands still. The recorder's count of kind 15 shows that it ran.
    IdentifierListParseAccess::ParseText(GetWorld().InstantActionList, "IDS V1.0\n121 SceneOn\n");
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 1u);
}

// One action is queued once and survives two steps without being run: first with no area, then
// with an area whose list lacks the object. It runs only when the object also has a position in
// that list.
TEST_F(ScheduleTest, ActionsRunOnlyForObjectsTheirAreaLists) {
    object->AddActionBack(ActionOf(121));
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 0u);
    Area area(0);
    object->area = &area;
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 0u);  // linked, but not listed yet
    object->SetListPosition(area.objects[ObjectListKind].PushBack(object->id));
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 1u);
    // The area is a local that ends with this test, so the object must drop its pointer and its
    // list position first.
    object->area = nullptr;
    object->SetListPosition({});
}

TEST_F(ScheduleTest, InstantActionsChainWithinOneStep) {
    Area area(0);
    object->area = &area;
    object->SetListPosition(area.objects[ObjectListKind].PushBack(object->id));
    // Both opcodes are listed as instant, so a single step works through all four queued actions
    // and leaves the queue empty.
    IdentifierListParseAccess::ParseText(GetWorld().InstantActionList,
                                         "IDS V1.0\n121 SceneOn\n122 SceneOff\n");
    for (int index = 0; index < 4; ++index) {
        object->AddActionBack(ActionOf(index % 2 == 0 ? 121 : 122));
    }
    object->UpdateAi();
    EXPECT_EQ(recorder.CountKind(15), 4u);
    EXPECT_TRUE(object->actionQueue.empty());
    object->area = nullptr;
    object->SetListPosition({});
}

// Level 0 ends with the continue action, which would lead on to level 1. With the object in the
// party and partyToggle at 0, evaluation stops at level 0 all the same.
TEST_F(ScheduleTest, PartyMembersWithPartyScriptsOffEvaluateLevelZeroOnly) {
    GetWorld().partyOrder[0] = object->id;
    GetWorld().partySize = 1;
    GetWorld().partyToggle = 0;
    object->SetScript(0, BuildScript({{{}, {{1, {30, ContinueOpcode}}}}}));
    object->SetScript(1, BuildScript({{{}, {{1, {61}}}}}));
    object->EvaluateScripts(0);
    EXPECT_EQ(object->lastQueuedResponse.scriptIndex, 0);
}

// The plain object has no local variables, so that scope gives null, while a creature finds its
// own. The area scope gives null for an object that was given no area, and so does a scope word
// that names no known scope.
TEST_F(ScheduleTest, VariablesByScope) {
    EXPECT_EQ(object->FindVariable(LocalScopeWord, "X"), nullptr);
    SetVariable(GetWorld().GetGlobalVariables(), "COUNT", 3);
    VariableEntry* global = object->FindVariable(GlobalScopeWord, "COUNT");
    ASSERT_NE(global, nullptr);
    Creature* creature = Register(GetWorld(), std::make_unique<Creature>());
    SetVariable(creature->GetLocalVariables(), "MINE", 1);
    EXPECT_NE(creature->FindVariable(LocalScopeWord, "MINE"), nullptr);
    EXPECT_EQ(object->FindVariable(AreaScopeWord, "X"), nullptr);
    EXPECT_EQ(object->FindVariable("../..", "X"), nullptr);
}

}  // namespace
}  // namespace wf::test
