#include "core/game_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/world_test_fixture.h"

namespace wf::test {
namespace {

constexpr std::uint32_t Day = GameClock::TicksPerDay;

// Which day-schedule steps the area was handed: one count per step.
using StepCounts = std::array<std::uint32_t, 6>;

StepCounts Steps(const Area& area) {
    StepCounts counts{};
    std::copy(std::begin(area.ambienceStepCounts), std::end(area.ambienceStepCounts), counts.begin());
    return counts;
}

StepCounts One(Area::AmbienceStep step) {
    StepCounts counts{};
    counts[step] = 1;
    return counts;
}

constexpr StepCounts None{};

class GameClockTest : public WorldFixture {
protected:
    GameClock& Clock() { return GetWorld().clock; }
};

struct ScheduleCase {
    const char* name;
    std::uint32_t tickOfDay;  // reached by the tick
    std::uint32_t day;        // the day it falls on
    std::uint8_t fadeBefore;  // the clock's fade level before the tick
    StepCounts steps;         // what the area is handed
    std::uint8_t fadeAfter;   // the clock's fade level after it
    std::uint8_t areaLevel;   // the level the area last got (when it got one)
};

TEST_F(GameClockTest, DayScheduleAtItsBoundaryTicks) {
    const std::vector<ScheduleCase> cases = {
        {"before the step before dawn", 26549, 0, 7, None, 7, 0},
        {"step before dawn", 26550, 0, 7, One(Area::BeforeDawnStep), 7, 0},
        {"between the step and the fade", 26999, 0, 7, None, 7, 0},
        {"dawn fade starts at level 0", 27000, 0, 255, One(Area::DawnFadeStep), 0, 0},
        {"an unchanged dawn level is not handed on", 27017, 0, 0, None, 0, 0},
        {"dawn level steps up", 27018, 0, 0, One(Area::DawnFadeStep), 1, 1},
        {"dawn fade ends at level 255", 31499, 0, 254, One(Area::DawnFadeStep), 255, 255},
        {"day", 31500, 0, 3, One(Area::DayStep), 255, 255},
        {"daytime is quiet", 60000, 0, 255, None, 255, 0},
        {"step before dusk", 94050, 0, 255, One(Area::BeforeDuskStep), 255, 0},
        {"dusk fade starts at level 255", 94500, 0, 0, One(Area::DuskFadeStep), 255, 255},
        {"dusk fade ends at level 0", 98999, 0, 1, One(Area::DuskFadeStep), 0, 0},
        {"night", 99000, 0, 0, One(Area::NightStep), 255, 255},
        {"a new day begins quietly", 0, 1, 255, None, 255, 0},
        {"the schedule repeats on later days", 26550, 3, 255, One(Area::BeforeDawnStep), 255, 0},
        {"dawn on a later day", 27000, 5, 255, One(Area::DawnFadeStep), 0, 0},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetArea();
        Clock().time = c.day * Day + c.tickOfDay - 1;
        Clock().fadeLevel = c.fadeBefore;
        Clock().Tick(1);
        EXPECT_EQ(Clock().time, c.day * Day + c.tickOfDay);
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
        EXPECT_EQ(Clock().fadeLevel, c.fadeAfter);
        if (c.steps != None) {
            EXPECT_EQ(CurrentArea().ambienceLevel, c.areaLevel);
        }
    }
}

TEST_F(GameClockTest, WholeDayFadesEachLevelOnceAndEndsInNight) {
    Clock().time = 0;
    Clock().fadeLevel = 255;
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
    CurrentArea().hasDayAndNight = 0;
    Clock().time = 31499;
    Clock().fadeLevel = 9;
    Clock().Tick(1);
    Clock().ApplyTimeOfDay();
    EXPECT_EQ(Steps(CurrentArea()), None);
    EXPECT_EQ(Clock().fadeLevel, 9);

    GetWorld().areas[0].reset();
    Clock().Tick(1);
    Clock().ApplyTimeOfDay();
    EXPECT_EQ(Clock().time, 31501u);
    EXPECT_EQ(Clock().fadeLevel, 9);
}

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

StepCounts Two(Area::AmbienceStep a, Area::AmbienceStep b) {
    StepCounts counts{};
    counts[a] = 1;
    counts[b] = 1;
    return counts;
}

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
        Clock().time = 2 * Day + c.tickOfDay;
        Clock().fadeLevel = c.fadeBefore;
        Clock().ApplyTimeOfDay();
        EXPECT_EQ(Steps(CurrentArea()), c.steps);
        EXPECT_EQ(Clock().fadeLevel, c.fadeAfter);
    }
}

TEST_F(GameClockTest, PassTimeIgnoresSmallMovesAndCrossesDays) {
    Clock().time = 50000;
    Clock().PassTime(900);
    EXPECT_EQ(Clock().time, 50000u);
    EXPECT_EQ(TheGameScreen().elapsedTime, 0u);
    EXPECT_EQ(Steps(CurrentArea()), None);

    Clock().PassTime(901);
    EXPECT_EQ(Clock().time, 50901u);
    EXPECT_EQ(TheGameScreen().elapsedTime, 901u);
    EXPECT_EQ(Steps(CurrentArea()), One(Area::DayStep));

    // Two days and a bit later it is night.
    Clock().PassTime(2 * Day + 50000);
    EXPECT_EQ(Clock().time, 2 * Day + 100901);
    EXPECT_EQ(TheGameScreen().elapsedTime, 2 * Day + 50000);
    EXPECT_EQ(CurrentArea().ambienceStepCounts[Area::NightStep], 1u);
    EXPECT_EQ(ReportsOf("SendClockTime") + ReportsOf("SendClockAdvance"), 0) << "no session, no packets";
}

TEST_F(GameClockTest, AdvanceToTimeOfDayMovesToTheNextMomentOfThatTick) {
    struct Case {
        std::uint32_t target;
        std::uint32_t moved;
    };
    const Case cases[] = {
        {50000, 0},                                         // the tick of day now: nothing
        {49999, 107999},                                    // one tick earlier: almost a day
        {50900, 0},                                         // 900 ahead: too small a move
        {50901, 901},    {60000, 10000}, {0, Day - 50000},  // midnight of the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Clock().time = 3 * Day + 50000;
        Clock().AdvanceToTimeOfDay(c.target);
        EXPECT_EQ(Clock().time, 3 * Day + 50000 + c.moved);
        if (c.moved != 0) {
            EXPECT_EQ(TheGameScreen().elapsedTime, c.moved);
        }
    }
}

TEST_F(GameClockTest, ClientAsksTheHostAndHostTellsThePeers) {
    BeClient();
    Clock().time = 1000;
    Clock().PassTime(5000);
    Clock().AdvanceToTimeOfDay(40000);
    Clock().PassTime(900);
    EXPECT_EQ(Clock().time, 1000u) << "the host's clock message sets a client's time";
    EXPECT_EQ(ReportsOf("SendClockAdvance"), 2);
    EXPECT_EQ(ReportsOf("SendClockTime"), 0);
    EXPECT_EQ(Steps(CurrentArea()), None);

    BeHost();
    Clock().PassTime(5000);
    EXPECT_EQ(Clock().time, 6000u);
    EXPECT_EQ(ReportsOf("SendClockTime"), 1);
    EXPECT_EQ(ReportsOf("SendClockAdvance"), 2);
}

TEST_F(GameClockTest, HaltAndResume) {
    Clock().time = 5000;
    Clock().running = 1;
    Clock().fadeLevel = 3;
    Clock().Halt();
    EXPECT_EQ(Clock().running, 0);
    EXPECT_EQ(Clock().time, 4999u);
    EXPECT_EQ(Clock().fadeLevel, 255);
    Clock().Resume();
    EXPECT_EQ(Clock().running, 1);
    EXPECT_EQ(Clock().time, 4999u) << "a halt and a resume cost one tick";

    Clock().time = 0;
    Clock().Halt();
    EXPECT_EQ(Clock().time, 0u) << "a clock at the start does not wrap to the end of time";
}

TEST_F(GameClockTest, HaltAndResumeHoldTheGameScreen) {
    GameScreen& screen = TheGameScreen();
    // Shown interface, no hold: the halt gives none.
    Clock().Halt();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 0);
    Clock().Resume();
    EXPECT_EQ(screen.clockResumedCalls, 0);

    // Hidden interface: a hold and the halted handler; the resume takes it back.
    screen.GetPanelSet().interfaceHidden = 1;
    Clock().Halt();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 1);
    EXPECT_EQ(screen.clockHaltedCalls, 1);
    // Shown again while held: the hold is deepened without the handler.
    screen.GetPanelSet().interfaceHidden = 0;
    Clock().Halt();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 2);
    EXPECT_EQ(screen.clockHaltedCalls, 1);
    Clock().Resume();
    Clock().Resume();
    Clock().Resume();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 0);
    EXPECT_EQ(screen.clockResumedCalls, 2);

    // While the game is over the screen is left alone.
    GetWorld().worldState.code = WorldStateCode::GameOver;
    screen.GetPanelSet().interfaceHidden = 1;
    Clock().Halt();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 0);
    screen.worldStateHoldCount = 1;
    Clock().Resume();
    EXPECT_EQ(screen.worldStateHoldCount.load(), 1);
    EXPECT_EQ(Clock().running, 1);
}

}  // namespace
}  // namespace wf::test
