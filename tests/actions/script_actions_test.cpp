// The script, trigger and timer actions: timers by their low id byte,
// restarted and running out; triggers posted to a target; a script
// installed at a level; and a script's actions handed to the objects it
// names.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "action_fixture.h"
#include "actions/script_triggers.h"
#include "engine/resource_types.h"
#include "resources/variable_table.h"
#include "support/script_resources.h"

namespace wf::test {
namespace {

// Gives each test one area, one actor that keeps the triggers it receives, and a scope for script
// resources. The tests look at effects in two places: posted holds what was sent, receivedTriggers
// what has arrived.
class ScriptActionTest : public ActionTest {
protected:
    void SetUp() override {
        area = &MakeArea(0, "AR0100");
        actor = Place<CountingScriptable>(area);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // actor without checking it again.
        ASSERT_NE(actor, nullptr);
    }
    // The triggers the object received with the id.
    std::vector<std::int32_t> ReceivedParams(ScriptableObject& object, std::int16_t triggerId) {
        // Filled in order of arrival with duplicates kept, so comparing it with {9} also proves
        // that the timer ran out just once.
        std::vector<std::int32_t> params;
        for (std::size_t i = 0; i < object.receivedTriggers.GetCount(); ++i) {
            const ScriptTrigger& trigger = object.receivedTriggers.GetAt(i);
            if (trigger.id == triggerId) {
                params.push_back(trigger.param);
            }
        }
        return params;
    }
    // The action's first number is the timer's id and its second the time in seconds, which
    // ActionOf is not given here and so is filled in afterwards.
    ScriptAction TimerAction(std::int32_t timerId, std::int32_t seconds) {
        ScriptAction action = ActionOf(61, timerId);
        action.secondInt = seconds;
        return action;
    }
    // Saves the script as text under its resource name, so an action that uses it has to load and
    // parse it as it would a script of the game.
    void WriteScript(const char* name, const std::vector<BlockSpec>& blocks) {
        resources.Write(name, ResourceType::Script, BuildScript(blocks, name)->SaveToText());
    }

    ScriptResourceScope resources;
    Area* area = nullptr;
    CountingScriptable* actor = nullptr;
};

TEST_F(ScriptActionTest, TimersAreAddressedByTheLowByteAndRestart) {
    EXPECT_EQ(Run(*actor, TimerAction(1, 5)), ActionStatus::Done);
    // 257 is 0x101, and its low byte is 1, so this is the timer set just above. Its 5 seconds are
    // replaced by 2 and no second entry appears.
    EXPECT_EQ(Run(*actor, TimerAction(257, 2)), ActionStatus::Done);
    ASSERT_EQ(actor->timers.size(), 1u);
    EXPECT_EQ(actor->timers[0].timerId, 1);
    EXPECT_EQ(actor->timers[0].secondsLeft, 2);
    // The first countdown takes 2 to 1 and sends nothing. The second reaches 0, sends the trigger
    // with the timer's id and removes the entry.
    actor->CountDownTimers(1);
    EXPECT_TRUE(ReceivedParams(*actor, TimerExpiredTrigger).empty());
    actor->CountDownTimers(1);
    EXPECT_EQ(ReceivedParams(*actor, TimerExpiredTrigger), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(actor->timers.empty());
}

TEST_F(ScriptActionTest, ATimeOfZeroOrLessRunsOutAtTheNextCountdown) {
    Run(*actor, TimerAction(7, 0));
    Run(*actor, TimerAction(8, -20));
    // One countdown ends both timers, and their triggers arrive in the order in which the timers
    // were set.
    actor->CountDownTimers(1);
    EXPECT_EQ(ReceivedParams(*actor, TimerExpiredTrigger), (std::vector<std::int32_t>{7, 8}));
}

// The lowest time is a time of 0 or less too: the countdown saturates
// where it would wrap round to the highest time and never run out. Counted
// down by the object's own steps (a second every 15) and by a span of game
// time passed at once (a rest).
TEST_F(ScriptActionTest, TheLowestTimeRunsOutAtTheNextCountdown) {
    struct Case {
        const char* what;
        std::int32_t seconds;
        bool passTime;
    };
    constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {"0, stepped", 0, false},
        {"the lowest time, stepped", Lowest, false},
        {"the lowest time, a span passed", Lowest, true},
        {"a little above the lowest, a span passed", Lowest + 100, true},
    };
    GetWorld().clock.running = 1;
    // The actor needs its place in the area's sorted list, since both the area's steps and the
    // time passed by the clock reach objects through the area.
    actor->SetListPosition(area->objects[SortedListKind].PushBack(actor->id));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actor->timers.clear();
        actor->receivedTriggers.Clear();
        if (c.passTime) {
            ASSERT_EQ(Run(*actor, TimerAction(9, c.seconds)), ActionStatus::Done);
            // At 15 ticks a second, 5000 ticks hold 333 whole seconds (333 x 15 = 4995). Starting
            // 100 above the lowest value, that goes 233 below it, so this case needs the
            // saturation too.
            GetWorld().clock.PassTime(5000);  // 333 seconds
        } else {
            actor->AddActionBack(TimerAction(9, c.seconds));
            // The first step sets the timer; one countdown falls among the
            // fifteen after it. The steps are the area's.
            const std::uint32_t firstStep = actor->tickCounter;
            // One step sets the timer, and among any fifteen steps in a row one falls on a
            // countdown, whatever the counter started at. The loop goes by the actor's own
            // counter, not by the number of area updates.
            while (actor->tickCounter < firstStep + 16) {
                application.App().tickCounter.fetch_add(1);
                area->Update();
            }
        }
        EXPECT_EQ(ReceivedParams(*actor, TimerExpiredTrigger), (std::vector<std::int32_t>{9}));
        EXPECT_TRUE(actor->timers.empty());
    }
}

TEST_F(ScriptActionTest, TriggersArePostedToTheTargetOnly) {
    auto* target = Place<CountingScriptable>(area);
    EXPECT_EQ(Run(*actor, TargetAction(62, target->id, 11)), ActionStatus::Done);
    EXPECT_EQ(Run(*actor, TargetAction(16, target->id, 12)), ActionStatus::Done);
    // Without a target the action fails and posts nothing, which is why the log below holds just
    // the two messages from above.
    EXPECT_EQ(Run(*actor, TargetAction(62, NoObjectId)), ActionStatus::Failed);
    EXPECT_EQ(Run(*actor, TargetAction(16, NoObjectId)), ActionStatus::Failed);
    const auto sent = posted.OfKind(52);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].triggerId, TargetTrigger);
    EXPECT_EQ(sent[0].value, 11);
    EXPECT_EQ(sent[1].triggerId, SecondTargetTrigger);
    EXPECT_EQ(sent[1].targetId, target->id);
    EXPECT_EQ(sent[1].sourceId, actor->id);
    // Posting does not deliver. The target has received nothing until the queue is pumped, so a
    // script must not count on its trigger within the same step.
    EXPECT_TRUE(ReceivedParams(*target, TargetTrigger).empty());
    application.App().messageQueue.Pump();
    EXPECT_EQ(ReceivedParams(*target, TargetTrigger), (std::vector<std::int32_t>{11}));
}

TEST_F(ScriptActionTest, RangeTriggersReachTheObjectsAroundOrTheWholeArea) {
    auto* near = Place<CountingScriptable>(area, {150, 100});
    auto* far = Place<CountingScriptable>(area, {3000, 100});
    for (ScriptableObject* object :
         {static_cast<ScriptableObject*>(actor), static_cast<ScriptableObject*>(near),
          static_cast<ScriptableObject*>(far)}) {
        // The objects are listed by hand in the order actor, near, far, and the triggers are
        // expected in that same order.
        object->SetListPosition(area->objects[SortedListKind].PushBack(object->id));
    }
    const auto reached = [this](std::int16_t opcode) {
        posted.Clear();
        EXPECT_EQ(Run(*actor, ActionOf(opcode, 4)), ActionStatus::Done);
        std::vector<std::int32_t> targets;
        for (const PostedMessage& one : posted.OfKind(52)) {
            EXPECT_EQ(one.triggerId, RangeTrigger);
            EXPECT_EQ(one.value, 4);
            targets.push_back(one.targetId);
        }
        return targets;
    };
    // The actor is among the objects its own trigger reaches. The first opcode leaves out the far
    // object; the second takes in the whole area.
    EXPECT_EQ(reached(106), (std::vector<std::int32_t>{actor->id, near->id}));
    EXPECT_EQ(reached(212), (std::vector<std::int32_t>{actor->id, near->id, far->id}));
}

TEST_F(ScriptActionTest, AScriptIsInstalledOnlyAtALevelAndWhenItExists) {
    WriteScript("NEWONE", {{{}, {{1, {30}}}}});
    // The level is read from the low half of the number: 0x10002 gives level 2, and the high half
    // is dropped.
    EXPECT_EQ(Run(*actor, TextAction(60, "NEWONE", {}, 0x10002)), ActionStatus::Done);
    ASSERT_NE(actor->GetScript(2), nullptr);
    EXPECT_EQ(actor->GetScript(2)->name, ResourceName("NEWONE"));
    EXPECT_EQ(actor->GetScript(2)->GetBlockCount(), 1u);
    // 8 is past the last level. -1 and 0xFFFF have the same low half, which is -1 as a signed
    // 16-bit number, so a test of the upper bound alone would not stop them.
    for (const std::int32_t level : {8, -1, 0xFFFF}) {
        EXPECT_EQ(Run(*actor, TextAction(60, "NEWONE", {}, level)), ActionStatus::Failed) << level;
    }
    EXPECT_EQ(Run(*actor, TextAction(60, "MISSING", {}, 2)), ActionStatus::Failed);
    EXPECT_EQ(Run(*actor, TextAction(60, "..\\x", {}, 2)), ActionStatus::Failed);
    // None of the five refused actions touched the level: a script that fails to install leaves
    // the one already there in place.
    EXPECT_EQ(actor->GetScript(2)->name, ResourceName("NEWONE"));
}

TEST_F(ScriptActionTest, AScriptsFirstActionsNameTheReceiversOfTheRest) {
    auto* receiver = Place<CountingScriptable>(area);
    // The receiver goes by its script name, as area objects do.
    receiver->identity.objectId = receiver->id;
    receiver->identity.name = "RECEIVER";
    // Block 1 hands over two actions, block 2 none (a single action), block 3
    // names nobody; the triggers and weights play no part.
    std::vector<BlockSpec> blocks = {
        {{EventTrigger(2)}, {{0, {83, 30, 109}}, {5, {30}}}},
        {{}, {{1, {83}}}},
        {{}, {{1, {83, 30}}}},
    };
    std::unique_ptr<Script> script = BuildScript(blocks, "HANDOUT");
    // The naming actions name the receiver by its script name (the area's
    // object-name table holds it), the third names no one.
    VariableEntry named;
    named.SetName("RECEIVER");
    named.value = receiver->id;
    ASSERT_TRUE(area->GetObjectNames().Set(named));
    for (std::size_t block = 0; block < 3; ++block) {
        // The naming action is the first action of a block's first response. It is filled in
        // before the script is saved, so the names go through the text as well.
        ScriptAction& naming = script->GetBlock(block).responses.GetAt(0).GetAction(0);
        naming.firstObject.name = block < 2 ? "RECEIVER" : "NOBODY";
    }
    resources.Write("HANDOUT", ResourceType::Script, script->SaveToText());
    EXPECT_EQ(Run(*actor, TextAction(120, "HANDOUT")), ActionStatus::Done);
    const auto queued = posted.OfKind(28);
    // Three blocks give two messages. In block 1 the first response has three actions, and the
    // naming one is not handed over, which leaves 2. Block 2 has only its naming action, which
    // leaves 0 but still sends. Block 3 finds no receiver and sends nothing.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].actionCount, 2u);
    EXPECT_EQ(queued[1].actionCount, 0u);
    for (const PostedMessage& one : queued) {
        EXPECT_EQ(one.targetId, receiver->id);
        EXPECT_EQ(one.value, 0);
        EXPECT_EQ(one.secondValue, 0);
    }
    // A hold goes with each hand-over, even the one without actions. It takes effect only when the
    // queue is pumped, and then sets suspendedUntilIdle on the receiver.
    const auto holds = posted.OfKind(45);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds[1].value, 1);
    application.App().messageQueue.Pump();
    EXPECT_EQ(receiver->suspendedUntilIdle, 1);
}

TEST_F(ScriptActionTest, TheReservedNameAndMissingScriptsFail) {
    EXPECT_EQ(Run(*actor, TextAction(120, ReservedScriptName)), ActionStatus::Failed);
    EXPECT_EQ(Run(*actor, TextAction(120, "none")), ActionStatus::Failed);
    EXPECT_EQ(Run(*actor, TextAction(120, "MISSING")), ActionStatus::Failed);
    // All three names are turned down before anything is handed out, so no message may be left
    // behind by a failed action.
    EXPECT_TRUE(posted.sent.empty());
}

TEST_F(ScriptActionTest, ConstructFromNameLoadsTheBlocks) {
    WriteScript("LOADME", {{{}, {{1, {30}}}}, {{}, {{1, {83}}}}});
    const std::unique_ptr<Script> script = Script::ConstructFromName(ResourceName("LOADME"));
    EXPECT_EQ(script->name, ResourceName("LOADME"));
    EXPECT_EQ(script->GetBlockCount(), 2u);
    // A missing script comes back as an object with no blocks, not as null, so a caller has to
    // look at the block count to tell the two apart.
    EXPECT_EQ(Script::ConstructFromName(ResourceName("NOTHERE"))->GetBlockCount(), 0u);
}

}  // namespace
}  // namespace wf::test
