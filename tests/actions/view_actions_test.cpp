// The view, mouse and wait actions: the scroll step's eight move rules,
// jumps, landing and the map's edge; the clicks that follow a scroll and
// reach the game screen's pointer queue; the view-move message; and waits
// with the creature's speed state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "area/view_scroll.h"
#include "area_objects/container.h"
#include "creatures/creature.h"

namespace wf::test {
namespace {

constexpr platform::Point Start{1000, 1000};

// A game screen that records the scripted mouse operations it is given.
class RecordingGameScreen : public GameScreen {
public:
    using GameScreen::GameScreen;
    void LeftButtonDown(std::int32_t px, std::int32_t py) override { Record("left down", px, py); }
    void LeftButtonUp(std::int32_t px, std::int32_t py) override { Record("left up", px, py); }
    void LeftDoubleClick(std::int32_t px, std::int32_t py) override { Record("left double", px, py); }
    void RightButtonDown(std::int32_t px, std::int32_t py) override { Record("right down", px, py); }
    void RightButtonUp(std::int32_t px, std::int32_t py) override { Record("right up", px, py); }
    void RightDoubleClick(std::int32_t px, std::int32_t py) override { Record("right double", px, py); }

    std::vector<std::string> calls;
    platform::Point lastPoint{-2, -2};
    // What the area held under the pointer when the first operation came.
    std::int32_t hoverAtFirstCall = NoObjectId;
    std::int32_t hoverValueAtFirstCall = NoObjectId;

private:
    void Record(const char* what, std::int32_t px, std::int32_t py) {
        if (calls.empty() && theApp != nullptr && theApp->GetWorld()->GetCurrentArea() != nullptr) {
            const Area& current = *theApp->GetWorld()->GetCurrentArea();
            hoverAtFirstCall = current.hoverObjectId.load();
            hoverValueAtFirstCall = current.hoverCreatureValue;
        }
        calls.emplace_back(what);
        lastPoint = {px, py};
    }
};

class ViewActionTest : public ActionTest {
protected:
    void SetUp() override {
        area = &MakeArea(0, "AR0100");
        GetWorld().SetCurrentArea(0);
        actor = Place<CountingScriptable>(area);
        ASSERT_NE(actor, nullptr);
        area->GetView().SetViewPosition(Start.x, Start.y, 1);
    }
    platform::Point View() { return area->GetView().GetViewPoint(); }
    RecordingGameScreen& UseRecordingScreen() {
        auto screen = std::make_unique<RecordingGameScreen>(&application.App(), 16);
        RecordingGameScreen& recording = *screen;
        application.App().gameScreen = std::move(screen);
        return recording;
    }

    Area* area = nullptr;
    CountingScriptable* actor = nullptr;
};

struct MoveCase {
    const char* rule;
    platform::Point offset;  // of the target from the view position
    std::int32_t speed;
    platform::Point move;  // of the view in one step
};

TEST_F(ViewActionTest, EachMoveRuleStepsTheViewOnce) {
    // s = 24: tolerances 24 and 18 a unit of speed; vertical steps 18,
    // diagonal steps 18 by 12.
    const MoveCase cases[] = {
        {"down", {0, 100}, 1, {0, 18}},
        {"down, x within the tolerance", {24, 100}, 1, {0, 18}},
        {"up", {-24, -100}, 1, {0, -18}},
        {"right, dy at the bound 6", {100, 6}, 1, {24, 0}},
        {"left, dy at the vertical tolerance", {-100, -18}, 1, {-24, 0}},
        {"right and down", {100, 100}, 1, {18, 12}},
        {"left and down", {-100, 100}, 1, {-18, 12}},
        {"right and up", {100, -100}, 1, {18, -12}},
        {"left and up", {-100, -100}, 1, {-18, -12}},
        {"left and up at speed 3", {-300, -300}, 3, {-54, -36}},
        {"right, dy 7 lands on the row", {100, 7}, 1, {18, 7}},
    };
    for (const MoveCase& one : cases) {
        SCOPED_TRACE(one.rule);
        area->GetView().SetViewPosition(Start.x, Start.y, 1);
        const platform::Point target{Start.x + one.offset.x, Start.y + one.offset.y};
        EXPECT_EQ(Run(*actor, PointAction(59, target, one.speed)), ActionStatus::Interruptible);
        EXPECT_EQ(View(), (platform::Point{Start.x + one.move.x, Start.y + one.move.y}));
    }
    EXPECT_TRUE(posted.sent.empty());
}

TEST_F(ViewActionTest, ScrollsEndNearTheTargetOnItOrAtTheEdge) {
    // Within the tolerance: done, the view stays.
    EXPECT_EQ(Run(*actor, PointAction(59, {Start.x + 24, Start.y - 18}, 1)), ActionStatus::Done);
    EXPECT_EQ(View(), Start);
    // One step, then near enough: done where the step left the view.
    EXPECT_EQ(Run(*actor, PointAction(59, {Start.x, Start.y + 30}, 1)), ActionStatus::Interruptible);
    EXPECT_EQ(RunAgain(*actor), ActionStatus::Done);
    EXPECT_EQ(View(), (platform::Point{Start.x, Start.y + 18}));
    // Beyond the map's edge the view stops there and the scroll ends.
    area->GetView().SetViewPosition(0, 100, 1);
    EXPECT_EQ(Run(*actor, PointAction(59, {-500, 100}, 1)), ActionStatus::Done);
    EXPECT_EQ(View(), (platform::Point{0, 100}));
    // A scroll runs on until it is there.
    int steps = 0;
    ActionStatus status = Run(*actor, PointAction(59, {400, 300}, 2));
    while (status == ActionStatus::Interruptible && steps < 100) {
        ++steps;
        status = RunAgain(*actor);
    }
    EXPECT_EQ(status, ActionStatus::Done);
    EXPECT_LE(std::abs(View().x - 400), 48);
    EXPECT_LE(std::abs(View().y - 300), 36);
}

TEST_F(ViewActionTest, SpeedZeroJumpsAndClicksInOneTick) {
    for (const std::int32_t speed : {0, 65536}) {
        SCOPED_TRACE(speed);
        area->GetView().SetViewPosition(Start.x, Start.y, 1);
        EXPECT_EQ(Run(*actor, PointAction(59, {200, 150}, speed)), ActionStatus::Done);
        EXPECT_EQ(View(), (platform::Point{200, 150}));
    }
    area->GetView().SetViewPosition(Start.x, Start.y, 1);
    const std::size_t before = Screen().QueuedPointerEventCount();
    EXPECT_EQ(Run(*actor, PointAction(51, {300, 250}, 0)), ActionStatus::Done);
    EXPECT_EQ(View(), (platform::Point{300, 250}));
    // A press and a release, queued for the area as the mouse's would be.
    EXPECT_EQ(Screen().QueuedPointerEventCount(), before + 2);
}

TEST_F(ViewActionTest, ClicksFollowTheScrollAtTheScreenPoint) {
    RecordingGameScreen& screen = UseRecordingScreen();
    struct ClickCase {
        std::int16_t opcode;
        std::vector<std::string> calls;
    };
    const ClickCase cases[] = {
        {51, {"left down", "left up"}},
        {53, {"right down", "right up"}},
        {55, {"left down", "left up", "left double", "left up"}},
        {57, {"right down", "right up", "right double", "right up"}},
    };
    for (const ClickCase& one : cases) {
        SCOPED_TRACE(one.opcode);
        screen.calls.clear();
        area->GetView().SetViewPosition(Start.x, Start.y, 1);
        const platform::Point point{Start.x, Start.y + 60};
        EXPECT_EQ(Run(*actor, PointAction(one.opcode, point, 1)), ActionStatus::Interruptible);
        EXPECT_TRUE(screen.calls.empty());  // no click while the view scrolls
        ActionStatus status = ActionStatus::Interruptible;
        for (int tick = 0; tick < 10 && status == ActionStatus::Interruptible; ++tick) {
            status = RunAgain(*actor);
        }
        EXPECT_EQ(status, ActionStatus::Done);
        EXPECT_EQ(screen.calls, one.calls);
        EXPECT_EQ(screen.lastPoint, area->GetView().WorldToScreen(point.x, point.y));
    }
}

TEST_F(ViewActionTest, AClickOnAnObjectPointsAtItFirst) {
    RecordingGameScreen& screen = UseRecordingScreen();
    auto* target = Place<CountingScriptable>(area, {Start.x + 10, Start.y + 10});
    area->hoverCreatureValue = 77;
    EXPECT_EQ(Run(*actor, TargetAction(56, target->id, 0)), ActionStatus::Done);
    EXPECT_EQ(screen.hoverAtFirstCall, target->id);
    EXPECT_EQ(screen.hoverValueAtFirstCall, NoObjectId);
    EXPECT_EQ(screen.calls.size(), 4u);
    // Without a target every object form fails at once.
    for (const std::int16_t opcode : {50, 52, 54, 56, 58}) {
        EXPECT_EQ(Run(*actor, TargetAction(opcode, NoObjectId)), ActionStatus::Failed) << opcode;
    }
}

TEST_F(ViewActionTest, ViewMovesArePostedWithBothCentres) {
    // The viewport is 512 x 384: half of it is (256, 192).
    EXPECT_EQ(Run(*actor, PointAction(49, {2000, 1500}, 0x110)), ActionStatus::Done);
    auto target = Place<CountingScriptable>(area, {700, 600});
    EXPECT_EQ(Run(*actor, TargetAction(50, target->id, 16)), ActionStatus::Done);
    const auto sent = posted.OfKind(59);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "AR0100");
    EXPECT_EQ(sent[0].first, (platform::Point{Start.x + 256, Start.y + 192}));
    EXPECT_EQ(sent[0].second, (platform::Point{2000, 1500}));
    EXPECT_EQ(sent[0].value, 0x10);  // the speed's low 8 bits
    EXPECT_EQ(sent[1].second, (platform::Point{700, 600}));
    EXPECT_EQ(sent[0].targetId, actor->id);
    // Executed, the message has the game screen scroll the view there.
    application.App().messageQueue.Pump();
    EXPECT_TRUE(Screen().IsViewMoving());
    for (int tick = 0; tick < 200 && Screen().IsViewMoving(); ++tick) {
        Screen().StepViewMove(GetWorld());
    }
    EXPECT_FALSE(Screen().IsViewMoving());
    EXPECT_LE(std::abs(View().x - (700 - 256)), 16 * ViewScrollStepPixels);
}

TEST_F(ViewActionTest, TheGameScreenJumpsAtSpeedZero) {
    Screen().MoveView(300, 200, 0);
    EXPECT_EQ(View(), (platform::Point{300, 200}));
    EXPECT_FALSE(Screen().IsViewMoving());
}

TEST_F(ViewActionTest, ASoundNameMustBeASafeName) {
    EXPECT_EQ(Run(*actor, TextAction(26, "../x")), ActionStatus::Failed);
    // A safe name without a resource plays nothing and is done.
    EXPECT_EQ(Run(*actor, TextAction(26, "NOSOUND")), ActionStatus::Done);
    EXPECT_TRUE(posted.sent.empty());
}

// ---- Waits.

class WaitActionTest : public ViewActionTest {
protected:
    // The steps that report Interruptible before the one that reports Done.
    int Steps(ScriptableObject& object, const ScriptAction& action) {
        int running = 0;
        ActionStatus status = Run(object, action);
        while (status == ActionStatus::Interruptible && running < 1000) {
            ++running;
            status = RunAgain(object);
        }
        EXPECT_EQ(status, ActionStatus::Done);
        return running;
    }
};

TEST_F(WaitActionTest, SecondsAreFifteenTicksEach) {
    EXPECT_EQ(Steps(*actor, ActionOf(63, 2)), 29);
    EXPECT_EQ(Steps(*actor, ActionOf(205, 2)), 29);
    EXPECT_EQ(Steps(*actor, ActionOf(63, 0)), 0);
    EXPECT_EQ(LastStepAction().firstInt, -1);
    EXPECT_EQ(Steps(*actor, ActionOf(83, 4)), 3);
    EXPECT_EQ(Steps(*actor, ActionOf(63, -5)), 0);
}

TEST_F(WaitActionTest, TheCreaturesSpeedStateChangesTheCount) {
    auto* creature = Place<Creature>(area);
    ASSERT_NE(creature, nullptr);
    // The creature's own state, from which each step's effect pass starts.
    creature->record.baseStateFlags = 0x10000;
    EXPECT_EQ(Steps(*creature, ActionOf(63, 2)), 14);
    // Slowed, the count goes down only at every second of the creature's own
    // steps (it steps on the ticks that match its id under one bit; the
    // count, on those that match it under two).
    creature->record.baseStateFlags = 0x10000 | 0x8000;
    const std::uint32_t idBits = static_cast<std::uint32_t>(creature->id) & 3;
    // Its next step falls on a tick that matches under one bit, not two.
    application.App().tickCounter.store((idBits ^ 2) + 3);
    EXPECT_EQ(Run(*creature, ActionOf(83, 5)), ActionStatus::Interruptible);
    EXPECT_EQ(creature->currentAction.firstInt, 5);
    EXPECT_EQ(RunAgain(*creature), ActionStatus::Interruptible);
    EXPECT_EQ(creature->currentAction.firstInt, 4);
    EXPECT_EQ(Steps(*creature, ActionOf(63, 2)), 59) << "a slowed wait lasts twice as long";
}

// A wait longer than the action's step count can hold (about 36 minutes)
// ends when its time is up: the count stops at its top, where a wrap back to
// the first step would turn the time left into ticks once more. The chest
// steps through its area's update, on every second tick.
TEST_F(WaitActionTest, AWaitLongerThanTheStepCountEndsOnTime) {
    GetWorld().clock.running = 1;
    auto* chest = new Container();
    ASSERT_EQ(Register(GetWorld(), std::unique_ptr<Container>(chest)), chest);
    const platform::Point spot{200, 200};
    chest->AddToArea(area, &spot, 0, SortedListKind);
    chest->AddActionBack(ActionOf(63, 5000));  // 5,000 s: 75,000 steps
    std::uint32_t tick = 0;
    const auto stepUntil = [&](std::uint32_t steps) {
        while (chest->tickCounter < steps && tick < 4 * steps) {
            application.App().tickCounter.store(tick++);
            area->Update();
        }
        ASSERT_EQ(chest->tickCounter, steps);
    };
    stepUntil(ScriptableObject::MaxActionTicks + 2);
    EXPECT_EQ(chest->actionTicks, ScriptableObject::MaxActionTicks) << "the count stops at its top";
    stepUntil(74999);
    EXPECT_EQ(chest->currentAction.opcode, 63) << "a tick of the wait is left";
    EXPECT_EQ(chest->currentAction.firstInt, 1);
    stepUntil(75000);
    EXPECT_EQ(chest->currentAction.opcode, NoActionOpcode) << "the wait is over";
}

}  // namespace
}  // namespace wf::test
