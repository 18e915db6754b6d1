/*
 * Drives a world's game clock by single ticks, long spans, jumps to a tick of day, halts and
 * resumes, then compares the time, the fade level and the ambience steps the current area was
 * handed. Clock, area, game screen and session flags belong to the fixture's world and
 * application, so the table-driven tests set the state they depend on again before acting. Steps
 * turns the area's counters into an array that compares whole, which makes an unwanted step fail
 * as surely as a missing one. SpanObject serves where a long span has to reach area objects and
 * may end them.
 */
#include "core/game_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "core/object_table.h"
#include "core/world.h"
#include "core/world_test_fixture.h"

namespace wf::test {
namespace {

// A day is 108000 ticks: 39768 * 108000 + 23295 = 4294967295, the end of the 32-bit time. An hour
// is then 4500 ticks, so the dawn fade at 27000 begins at 6:00 and the dusk fade at 94500 at
// 21:00.
constexpr std::uint32_t Day = GameClock::TicksPerDay;

// Which day-schedule steps the area was handed: one count per step.
using StepCounts = std::array<std::uint32_t, 6>;

StepCounts Steps(const Area& area) {
    StepCounts counts{};
    // std::copy checks no bound, so the array must have room for as many counts as the area keeps.
    std::copy(std::begin(area.ambienceStepCounts), std::end(area.ambienceStepCounts), counts.begin());
    return counts;
}

StepCounts One(Area::AmbienceStep step) {
    StepCounts counts{};
    // The step itself is the index, so its value has to stay below the array's six.
    counts[step] = 1;
    return counts;
}

constexpr StepCounts None{};

class GameClockTest : public WorldFixture {
protected:
    GameClock& Clock() { return GetWorld().clock; }
};

// The time just before that tick of day of that day.
constexpr std::uint32_t Before(std::uint32_t day, std::uint32_t tickOfDay) {
    // Day 1 with tick 0 gives 107999, from which one tick lands on 108000. The arithmetic is
    // unsigned, so day 0 with tick 0 would wrap to the end of the 32-bit time.
    return day * Day + tickOfDay - 1;
}

// The last moment of the 32-bit time falls on tick of day 23295 of day 39768.
constexpr std::uint32_t EndOfTime = 0xFFFFFFFFu;
// Ties the wrap cases to the day length: with another length the short last day would end on
// another tick, and the 23295 used in a jump case below would no longer fit.
static_assert(EndOfTime % Day == 23295);

struct ScheduleCase {
    const char* name;
    std::uint32_t before;     // the time before the tick
    std::uint8_t fadeBefore;  // the clock's fade level before the tick
    StepCounts steps;         // what the area is handed
    std::uint8_t fadeAfter;   // the clock's fade level after it
    std::uint8_t areaLevel;   // the level the area last got (when it got one)
};

// Both fades spread 256 levels over 4500 ticks, rounded down: at 27017 the dawn level is 17 * 256
// / 4500 = 0, at 27018 it is 18 * 256 / 4500 = 1. A fade level is handed on when it differs from
// fadeLevel, so fadeBefore decides whether a row sees a change. Night leaves 255 behind, which is
// why the next dawn can hand on its level 0.
TEST_F(GameClockTest, DayScheduleAtItsBoundaryTicks) {
    const std::vector<ScheduleCase> cases = {
        {"before the step before dawn", Before(0, 26549), 7, None, 7, 0},
        {"step before dawn", Before(0, 26550), 7, One(Area::BeforeDawnStep), 7, 0},
        {"between the step and the fade", Before(0, 26999), 7, None, 7, 0},
        {"dawn fade starts at level 0", Before(0, 27000), 255, One(Area::DawnFadeStep), 0, 0},
        {"an unchanged dawn level is not handed on", Before(0, 27017), 0, None, 0, 0},
        {"dawn level steps up", Before(0, 27018), 0, One(Area::DawnFadeStep), 1, 1},
        {"dawn fade ends at level 255", Before(0, 31499), 254, One(Area::DawnFadeStep), 255, 255},
        {"day", Before(0, 31500), 3, One(Area::DayStep), 255, 255},
        {"daytime is quiet", Before(0, 60000), 255, None, 255, 0},
        {"step before dusk", Before(0, 94050), 255, One(Area::BeforeDuskStep), 255, 0},
        {"dusk fade starts at level 255", Before(0, 94500), 0, One(Area::DuskFadeStep), 255, 255},
        {"dusk fade ends at level 0", Before(0, 98999), 1, One(Area::DuskFadeStep), 0, 0},
        {"night", Before(0, 99000), 0, One(Area::NightStep), 255, 255},
        {"the last tick of the day is quiet", Before(0, Day - 1), 255, None, 255, 0},
        {"a new day begins quietly", Before(1, 0), 255, None, 255, 0},
        {"the schedule repeats on later days", Before(3, 26550), 255, One(Area::BeforeDawnStep), 255, 0},
        {"dawn on a later day", Before(5, 27000), 255, One(Area::DawnFadeStep), 0, 0},
        {"night on the last whole day of the 32-bit time", Before(EndOfTime / Day - 1, 99000), 0,
         One(Area::NightStep), 255, 255},
        // The 32-bit time wraps in the night of its last, short day, to the
        // night at the start of a day.
        {"the 32-bit time wraps to tick of day 0", EndOfTime, 255, None, 255, 0},
        {"the end of the 32-bit time is night", EndOfTime - 1, 255, None, 255, 0},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        Clock().time = c.before;
        Clock().fadeLevel = c.fadeBefore;
        // The argument forces the tick, so no row depends on the clock running. The sum expected
        // below wraps like the clock does: EndOfTime + 1 is 0.
        Clock().Tick(1);
        EXPECT_EQ(Clock().time, c.before + 1);
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
        EXPECT_EQ(Clock().fadeLevel, c.fadeAfter);
        // Rows without a step carry a placeholder 0 as their level, which says nothing about the
        // area.
        if (c.steps != None) {
            EXPECT_EQ(CurrentArea().ambienceLevel, c.areaLevel);
        }
    }
}

TEST_F(GameClockTest, WholeDayFadesEachLevelOnceAndEndsInNight) {
    Clock().time = 0;
    // 255 is what a night leaves, so the dawn's first level, 0, is a change and the dawn counts
    // 256 steps. A level lasts 17 or 18 ticks, and its repeats are not handed on.
    Clock().fadeLevel = 255;
    // The application's tickCounter stays as it is throughout the loop. Counting it up as well
    // would drop the ticks of odd updates, and the clock would not get through the day.
    for (std::uint32_t i = 0; i < Day; ++i) {
        Clock().Tick(1);
    }
    const StepCounts steps = Steps(CurrentArea());
    EXPECT_EQ(steps[Area::BeforeDawnStep], 1u);
    EXPECT_EQ(steps[Area::DawnFadeStep], 256u);
    EXPECT_EQ(steps[Area::DayStep], 1u);
    EXPECT_EQ(steps[Area::BeforeDuskStep], 1u);
    // The dusk starts at the level the day left.
    EXPECT_EQ(steps[Area::DuskFadeStep], 255u);
    EXPECT_EQ(steps[Area::NightStep], 1u);
    EXPECT_EQ(Clock().time, Day);
}

TEST_F(GameClockTest, ScheduleLeavesAnAreaWithoutDayAndNightAlone) {
    CurrentArea().header.areaTypeFlags = 0;
    // One tick before the day step, where an area with day and night would be handed that step and
    // the fade level would become 255.
    Clock().time = 31499;
    Clock().fadeLevel = 9;
    Clock().Tick(1);
    Clock().ApplyTimeOfDay();
    EXPECT_EQ(Steps(CurrentArea()), None);
    EXPECT_EQ(Clock().fadeLevel, 9);

    // With no area in the slot the time must still move on, from 31500 to 31501, while the fade
    // level keeps its 9.
    GetWorld().areas[0].reset();
    Clock().Tick(1);
    Clock().ApplyTimeOfDay();
    EXPECT_EQ(Clock().time, 31501u);
    EXPECT_EQ(Clock().fadeLevel, 9);
}

// Two conditions must hold together: an even tickCounter, and either a running clock or a nonzero
// argument. At counter 1 even the forced tick is dropped. At counter 2 the argument alone moves
// the stopped clock from 101 to 102.
TEST_F(GameClockTest, TickRunsOnEvenWorldUpdatesWhileRunningOrForced) {
    Clock().time = 100;
    Clock().Tick(0);
    EXPECT_EQ(Clock().time, 100u) << "a stopped clock stands";
    Clock().running = 1;
    Clock().Tick(0);
    EXPECT_EQ(Clock().time, 101u);
    App().tickCounter = 1;
    Clock().Tick(0);
    Clock().Tick(1);
    EXPECT_EQ(Clock().time, 101u) << "odd world updates do not move the clock";
    App().tickCounter = 2;
    Clock().running = 0;
    Clock().Tick(1);
    EXPECT_EQ(Clock().time, 102u);
}

struct ApplyCase {
    const char* name;
    std::uint32_t tickOfDay;
    std::uint8_t fadeBefore;
    StepCounts steps;
    std::uint8_t fadeAfter;
};

// The two steps must differ, since the counts are set and not added: the same step twice would
// equal One of it. The order in which the area got them is not recorded.
StepCounts Two(Area::AmbienceStep a, Area::AmbienceStep b) {
    StepCounts counts{};
    counts[a] = 1;
    counts[b] = 1;
    return counts;
}

// ApplyTimeOfDay builds the state of a moment without running through the ticks before it, so from
// 26550 to 26999 the area needs the night as well as the step before dawn, where Tick hands on one
// of them. Inside a fade the level is computed directly: at 28000 it is 1000 * 256 / 4500 = 56, at
// 96000 it is 255 - 1500 * 256 / 4500 = 255 - 85 = 170. Tick 100000 is past 26550 too, but belongs
// to the evening's night.
TEST_F(GameClockTest, ApplyTimeOfDayPutsTheAreaIntoTheStateOfTheTime) {
    const std::vector<ApplyCase> cases = {
        {"midnight is night", 0, 0, One(Area::NightStep), 255},
        {"just before the step before dawn", 26549, 0, One(Area::NightStep), 255},
        {"after the step before dawn", 26550, 0, Two(Area::NightStep, Area::BeforeDawnStep), 255},
        {"end of the night", 26999, 0, Two(Area::NightStep, Area::BeforeDawnStep), 255},
        {"dawn level equal to the last is not handed on", 27000, 0, None, 0},
        {"inside the dawn fade", 28000, 0, One(Area::DawnFadeStep), 56},
        {"end of the dawn fade", 31499, 0, One(Area::DawnFadeStep), 255},
        {"day", 31500, 0, One(Area::DayStep), 255},
        {"day before the step before dusk", 94049, 0, One(Area::DayStep), 255},
        {"day after the step before dusk", 94050, 0, Two(Area::DayStep, Area::BeforeDuskStep), 255},
        {"end of the day", 94499, 0, Two(Area::DayStep, Area::BeforeDuskStep), 255},
        {"inside the dusk fade", 96000, 0, One(Area::DuskFadeStep), 170},
        {"end of the dusk fade", 98999, 255, One(Area::DuskFadeStep), 0},
        {"night", 99000, 0, One(Area::NightStep), 255},
        {"late night has no step before dawn", 100000, 0, One(Area::NightStep), 255},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        // Day 2 shows that the tick of day is what counts: 2 * 108000 + 28000 is treated as 28000.
        Clock().time = 2 * Day + c.tickOfDay;
        Clock().fadeLevel = c.fadeBefore;
        Clock().ApplyTimeOfDay();
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
        EXPECT_EQ(Clock().fadeLevel, c.fadeAfter);
    }
}

struct MoveCase {
    const char* name;
    std::uint32_t before;  // the time before the move
    std::uint32_t ticks;   // what PassTime is given, or the target of AdvanceToTimeOfDay
    std::uint32_t moved;   // how far the clock moves (0: not at all)
    StepCounts steps;      // what the area is handed
};

// A span has to exceed 900 ticks to count. It is then added with 32-bit wrap, and the area gets
// the state of the arrival, not the steps passed on the way, so two days and more still give one
// step. From EndOfTime - 999, a span of 5000 arrives at tick 4000, in the night; from 60000 the
// longest span arrives at 59999, in the day.
TEST_F(GameClockTest, PassTimeIgnoresSmallMovesAndCrossesDays) {
    const std::vector<MoveCase> cases = {
        {"900 ticks are too few", 50000, 900, 0, None},
        {"nor is nothing a move", 50000, 0, 0, None},
        {"901 ticks move the clock", 50000, 901, 901, One(Area::DayStep)},
        {"into the dawn fade", 26000, 2000, 2000, One(Area::DawnFadeStep)},
        {"over midnight into the next night", Day - 1000, 2000, 2000, One(Area::NightStep)},
        {"two days and a bit, into the night", 50000, 2 * Day + 50000, 2 * Day + 50000, One(Area::NightStep)},
        {"the 32-bit time wraps", EndOfTime - 999, 5000, 5000, One(Area::NightStep)},
        {"the longest move wraps to one tick earlier", 60000, 0xFFFFFFFFu, 0xFFFFFFFFu, One(Area::DayStep)},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        // No row moves the clock by 7, so finding 7 afterwards means that an ignored span left
        // elapsedTime alone.
        TheGameScreen().elapsedTime = 7;
        Clock().time = c.before;
        // Level 0 differs from the 56 due at tick 28000, so arriving in the dawn fade counts as a
        // step.
        Clock().fadeLevel = 0;
        Clock().PassTime(c.ticks);
        EXPECT_EQ(Clock().time, c.before + c.moved);
        EXPECT_EQ(TheGameScreen().elapsedTime, c.moved != 0 ? c.ticks : 7u);
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
    }
    EXPECT_EQ(ReportsOf("SendClockTime") + ReportsOf("SendClockAdvance"), 0) << "no session, no packets";
}

// An object that answers a long span as it is told, and counts the spans.
class SpanObject : public AreaObject {
public:
    // The tests answer 1 for an object that stays and 0 for one the span outlasts, which the clock
    // then has deleted.
    explicit SpanObject(std::uint8_t answer) : answer_(answer) {}
    std::uint8_t AdvanceTime(std::uint32_t ticks) override {
        spans.push_back(ticks);
        return answer_;
    }
    std::vector<std::uint32_t> spans;

private:
    std::uint8_t answer_;
};

TEST_F(GameClockTest, ALongSpanReachesTheOwnedObjectsOfTheLoadedAreasAndEndsThoseItOutlasts) {
    ObjectTable& table = GetWorld().objectTable;
    // Add fills in the id, and the object must also be in one of the area's lists for the span to
    // find it. Lists 0 and 1 are both used, so a walk that stops after the first list fails.
    const auto place = [&](std::uint8_t answer, std::int32_t owner, std::size_t list) {
        auto* object = new SpanObject(answer);
        object->ownerPeerId = owner;
        std::int32_t id = NoObjectId;
        EXPECT_EQ(table.Add(&id, object, -1), ObjectTableResult::Ok);
        CurrentArea().objects[list].PushBack(id);
        return std::pair<std::int32_t, SpanObject*>{id, object};
    };
    const auto [stayingId, staying] = place(1, 0, 0);
    const auto [goneId, gone] = place(0, 0, 1);
    const auto [foreignId, foreign] = place(0, 7, 0);

    Clock().PassTime(GetLongTimeThreshold());  // no longer than a minute: ignored
    EXPECT_TRUE(staying->spans.empty());
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 0u);

    // In a session only this peer's objects learn of it (the host tells
    // the others' owners the new time).
    BeHost();
    // Peer 3 owns none of the objects, whose owners are 0, 0 and 7, so this span reaches none of
    // them and ends none. Outside a session, in the later call, ownership no longer matters.
    App().localPlayerId.store(3);
    Clock().PassTime(5000);
    EXPECT_EQ(staying->spans, (std::vector<std::uint32_t>{}));
    EXPECT_TRUE(foreign->spans.empty());
    App().isMultiplayer = 0;
    App().isHost = 0;

    Clock().PassTime(5000);
    EXPECT_EQ(staying->spans, (std::vector<std::uint32_t>{5000}));
    // This object answered 0 and is already queued for deletion, but it can be read until
    // FlushDeletes runs. After that its pointer dangles.
    EXPECT_EQ(foreign->spans, (std::vector<std::uint32_t>{5000}));
    AreaObject* found = nullptr;
    // An ended object leaves the table at once, before the flush deletes it. The lookup that
    // succeeds is the one paired with ReleaseRead.
    EXPECT_NE(table.GetForRead(goneId, ThreadClass::Game, &found, -1), ObjectTableResult::Ok);
    EXPECT_EQ(table.GetForRead(stayingId, ThreadClass::Game, &found, -1), ObjectTableResult::Ok);
    table.ReleaseRead(stayingId, ThreadClass::Game, -1);
    EXPECT_EQ(GetWorld().GetQueuedDeleteCount(), 2u);
    GetWorld().FlushDeletes();
    static_cast<void>(gone);
    static_cast<void>(foreignId);
}

// The distance is the target minus the present tick of day, plus a day if that is negative, and it
// falls under the same limit of 900. From 50000 the target 49999 is 107999 ticks ahead, while
// 50000 itself is 0 ahead and not a whole day. From the end of the 32-bit time, 30000 - 23295 =
// 6705 ticks lead to tick 6704, which is night.
TEST_F(GameClockTest, AdvanceToTimeOfDayMovesToTheNextMomentOfThatTick) {
    const std::uint32_t now = 3 * Day + 50000;
    const std::vector<MoveCase> cases = {
        {"the tick of day now", now, 50000, 0, None},
        {"one tick earlier is almost a day ahead", now, 49999, Day - 1, One(Area::DayStep)},
        {"900 ahead is too small a move", now, 50900, 0, None},
        {"901 ahead", now, 50901, 901, One(Area::DayStep)},
        {"later today", now, 60000, 10000, One(Area::DayStep)},
        {"midnight of the next day", now, 0, Day - 50000, One(Area::NightStep)},
        {"the dawn of the next day", 3 * Day + 100000, 28000, Day - 100000 + 28000, One(Area::DawnFadeStep)},
        {"the last tick of the day, from the first", 4 * Day, Day - 1, Day - 1, One(Area::NightStep)},
        {"the first tick of the day, from the last", 4 * Day - 1, 0, 0, None},
        {"from the first tick of the day, 901 ahead", 4 * Day, 901, 901, One(Area::NightStep)},
        // Past the end of the 32-bit time the days start again from tick 0,
        // so the target is passed by the same move but not met.
        {"over the end of the 32-bit time", EndOfTime, 30000, 30000 - 23295, One(Area::NightStep)},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        TheGameScreen().elapsedTime = 7;
        Clock().time = c.before;
        Clock().fadeLevel = 0;
        Clock().AdvanceToTimeOfDay(c.ticks);
        EXPECT_EQ(Clock().time, c.before + c.moved);
        // The screen gets the distance moved, not the target that the row's ticks hold here.
        EXPECT_EQ(TheGameScreen().elapsedTime, c.moved != 0 ? c.moved : 7u);
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
    }
}

// One application changes roles halfway, so the 1000 that the client's calls leave in place is
// where the host starts. The host moves its own clock at once, to 1000 + 5000 = 6000.
TEST_F(GameClockTest, ClientAsksTheHostAndHostTellsThePeers) {
    BeClient();
    Clock().time = 1000;
    Clock().PassTime(5000);
    Clock().AdvanceToTimeOfDay(40000);
    Clock().PassTime(900);
    // The packets themselves are the session's clock tests' concern.
    EXPECT_EQ(Clock().time, 1000u) << "the host's clock message sets a client's time";
    EXPECT_EQ(Steps(CurrentArea()), None);

    BeHost();
    Clock().PassTime(5000);
    EXPECT_EQ(Clock().time, 6000u);
}

// Halt stops the clock, takes back one tick unless the time is 0, and sets the fade level to 255
// without handing the area anything. A hold is added when the interface is hidden or a hold exists
// already, but the halted handler runs just for the hidden interface. After game over neither the
// hold nor the handler is touched.
TEST_F(GameClockTest, HaltStepsBackAndHoldsTheGameScreen) {
    struct Case {
        const char* name;
        std::uint32_t before;
        std::uint8_t suspended;
        std::int32_t holdBefore;
        bool gameOver;
        std::uint32_t after;
        std::int32_t holdAfter;
        std::int32_t haltedCalls;
    };
    const std::vector<Case> cases = {
        {"shown interface without a hold", 5000, 0, 0, false, 4999, 0, 0},
        {"shown interface deepens a hold", 5000, 0, 2, false, 4999, 3, 0},
        {"hidden interface", 5000, 1, 0, false, 4999, 1, 1},
        {"hidden interface with a hold", 5000, 1, 1, false, 4999, 2, 1},
        {"game over leaves the screen alone", 5000, 1, 1, true, 4999, 1, 0},
        {"back over the start of a day", 2 * Day, 0, 0, false, 2 * Day - 1, 0, 0},
        {"the end of the 32-bit time", EndOfTime, 0, 0, false, EndOfTime - 1, 0, 0},
        // A clock halted at the very start stays there rather than wrapping
        // to the end of the 32-bit time.
        {"the start", 0, 1, 0, false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScreen& screen = TheGameScreen();
        screen.GetPanelSet().suspended = c.suspended;
        screen.worldStateHoldCount = c.holdBefore;
        screen.clockHaltedCalls = 0;
        screen.clockResumedCalls = 0;
        // Written for both outcomes, because the rows after the game over one would otherwise
        // inherit its state.
        GetWorld().worldState.code = c.gameOver ? WorldStateCode::GameOver : WorldStateCode::None;
        ResetArea();
        Clock().time = c.before;
        Clock().running = 1;
        Clock().fadeLevel = 3;
        Clock().Halt();
        EXPECT_EQ(Clock().running, 0);
        EXPECT_EQ(Clock().time, c.after);
        EXPECT_EQ(Clock().fadeLevel, 255);
        EXPECT_EQ(screen.worldStateHoldCount.load(), c.holdAfter);
        EXPECT_EQ(screen.clockHaltedCalls, c.haltedCalls);
        EXPECT_EQ(screen.clockResumedCalls, 0);
        EXPECT_EQ(Steps(CurrentArea()), None);
    }
}

// Resume leaves time and fade level alone, so the tick a halt took is not given back. If there is
// a hold, it takes one off and runs the resumed handler, even when another hold remains. At 0 it
// does neither, which keeps the count from going negative.
TEST_F(GameClockTest, ResumeStartsTheClockAndTakesBackAHold) {
    struct Case {
        const char* name;
        std::int32_t holdBefore;
        bool gameOver;
        std::int32_t holdAfter;
        std::int32_t resumedCalls;
    };
    const std::vector<Case> cases = {
        {"no hold", 0, false, 0, 0},
        {"one hold", 1, false, 0, 1},
        {"two holds", 2, false, 1, 1},
        {"game over leaves the screen alone", 1, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScreen& screen = TheGameScreen();
        screen.worldStateHoldCount = c.holdBefore;
        screen.clockResumedCalls = 0;
        GetWorld().worldState.code = c.gameOver ? WorldStateCode::GameOver : WorldStateCode::None;
        Clock().time = 5000;
        Clock().running = 0;
        Clock().fadeLevel = 3;
        Clock().Resume();
        EXPECT_EQ(Clock().running, 1);
        EXPECT_EQ(Clock().time, 5000u);
        EXPECT_EQ(Clock().fadeLevel, 3);
        EXPECT_EQ(screen.worldStateHoldCount.load(), c.holdAfter);
        EXPECT_EQ(screen.clockResumedCalls, c.resumedCalls);
        EXPECT_EQ(screen.clockHaltedCalls, 0);
    }
}

TEST_F(GameClockTest, HaltAndResumeCostOneTickAndPairTheirHolds) {
    GameScreen& screen = TheGameScreen();
    Clock().time = 5000;
    Clock().running = 1;
    // Hidden interface: a hold and the halted handler; shown again while
    // held, the next halt deepens the hold without the handler.
    screen.GetPanelSet().suspended = 1;
    Clock().Halt();
    screen.GetPanelSet().suspended = 0;
    // The clock is already stopped here, yet the halt takes another tick: 5000 became 4999 and now
    // becomes 4998.
    Clock().Halt();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 2);
    EXPECT_EQ(screen.clockHaltedCalls, 1);
    Clock().Resume();
    Clock().Resume();
    // Two holds were taken and the first two resumes gave them back. This third one finds 0 and
    // runs no handler, hence two resumed calls against one halted call.
    Clock().Resume();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 0);
    EXPECT_EQ(screen.clockResumedCalls, 2);
    EXPECT_EQ(Clock().time, 4998u) << "each halt and resume costs one tick";
    EXPECT_EQ(Clock().running, 1);
}

}  // namespace
}  // namespace wf::test
