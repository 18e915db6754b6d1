#include "core/game_clock.h"

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "screens/game_screen.h"

namespace wf {
namespace {

// The current area when it has day and night; null otherwise (the schedule
// then does nothing).
Area* ScheduledArea() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return nullptr;
    }
    Area* area = theApp->world->GetCurrentArea();
    return area != nullptr && area->HasNightVersion() ? area : nullptr;
}

GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

bool IsGameOver() {
    return theApp != nullptr && theApp->world != nullptr &&
           theApp->world->worldState.code == WorldStateCode::GameOver;
}

bool IsSessionClient() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0;
}

bool IsSessionHost() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() != 0;
}

}  // namespace

std::uint8_t GameClock::DawnLevel(std::uint32_t tickOfDay) {
    return static_cast<std::uint8_t>((tickOfDay - DawnTick) * 256 / TicksPerHour);
}

std::uint8_t GameClock::DuskLevel(std::uint32_t tickOfDay) {
    return static_cast<std::uint8_t>(255 - (tickOfDay - DuskTick) * 256 / TicksPerHour);
}

void GameClock::Tick(std::uint8_t force) {
    if (running == 0 && force == 0) {
        return;
    }
    const std::uint32_t worldUpdates = theApp != nullptr ? theApp->tickCounter.load() : 0;
    if (worldUpdates % 2 != 0) {
        return;
    }
    ++time;
    CheckDayTransitions();
}

void GameClock::FadeTo(Area& area, std::uint8_t level, bool dawn) {
    if (level == fadeLevel) {
        return;
    }
    if (dawn) {
        area.FadeDawnAmbience(level, 1);
    } else {
        area.FadeDuskAmbience(level, 1);
    }
    fadeLevel = level;
}

void GameClock::CheckDayTransitions() {
    Area* area = ScheduledArea();
    if (area == nullptr) {
        return;
    }
    const std::uint32_t t = time % TicksPerDay;
    if (t == DayTick) {
        area->SetDayAmbience();
        fadeLevel = FullFadeLevel;
    } else if (t == NightTick) {
        area->SetNightAmbience();
        fadeLevel = FullFadeLevel;
    } else if (t == BeforeDawnTick) {
        area->OnBeforeDawn();
    } else if (t >= DawnTick && t < DayTick) {
        FadeTo(*area, DawnLevel(t), true);
    } else if (t == BeforeDuskTick) {
        area->OnBeforeDusk();
    } else if (t >= DuskTick && t < NightTick) {
        FadeTo(*area, DuskLevel(t), false);
    }
}

void GameClock::ApplyTimeOfDay() {
    Area* area = ScheduledArea();
    if (area == nullptr) {
        return;
    }
    const std::uint32_t t = time % TicksPerDay;
    if (t >= DayTick && t < DuskTick) {
        area->SetDayAmbience();
        fadeLevel = FullFadeLevel;
        if (t >= BeforeDuskTick) {
            area->OnBeforeDusk();
        }
    } else if (t >= NightTick || t < DawnTick) {
        area->SetNightAmbience();
        fadeLevel = FullFadeLevel;
        if (t >= BeforeDawnTick && t < DawnTick) {
            area->OnBeforeDawn();
        }
    } else if (t < DayTick) {
        FadeTo(*area, DawnLevel(t), true);
    } else {
        FadeTo(*area, DuskLevel(t), false);
    }
}

void GameClock::PassTime(std::uint32_t ticks) {
    if (ticks <= SmallestTimeMove) {
        return;
    }
    if (IsSessionClient()) {
        // The host passes the time and sends every peer the new time.
        theApp->sessionMessageHandler.SendClockAdvance(ticks);
        return;
    }
    time += ticks;
    if (IsSessionHost()) {
        theApp->sessionMessageHandler.SendClockTime(time, 1);
    }
    if (theApp != nullptr && theApp->world != nullptr && &theApp->world->clock == this) {
        theApp->world->AdvanceLoadedObjects(ticks);
    }
    ApplyTimeOfDay();
    if (GameScreen* screen = GetGameScreen()) {
        screen->elapsedTime = ticks;
    }
}

void GameClock::AdvanceToTimeOfDay(std::uint32_t tickOfDay) {
    const std::uint32_t current = time % TicksPerDay;
    const std::uint32_t delta =
        tickOfDay >= current ? tickOfDay - current : TicksPerDay + tickOfDay - current;
    PassTime(delta);
}

void GameClock::Halt() {
    running = 0;
    // A clock halted at the very start stays at 0 rather than wrapping to
    // the end of time.
    if (time > 0) {
        --time;
    }
    fadeLevel = FullFadeLevel;
    if (IsGameOver()) {
        return;
    }
    GameScreen* screen = GetGameScreen();
    if (screen == nullptr) {
        return;
    }
    if (screen->GetPanelSet().suspended != 0) {
        screen->worldStateHoldCount.fetch_add(1);
        screen->OnClockHalted();
    } else if (screen->worldStateHoldCount.load() > 0) {
        screen->worldStateHoldCount.fetch_add(1);
    }
}

void GameClock::Resume() {
    running = 1;
    if (IsGameOver()) {
        return;
    }
    GameScreen* screen = GetGameScreen();
    if (screen != nullptr && screen->worldStateHoldCount.load() > 0) {
        screen->worldStateHoldCount.fetch_sub(1);
        screen->OnClockResumed();
    }
}

std::uint32_t GameClock::GetHour() const {
    std::uint32_t hour = (time + TicksPerHour / 2) % TicksPerDay;
    for (const std::uint8_t divisor : HourDivisors) {
        hour /= divisor;
    }
    return hour;
}

bool GameClock::IsDawn() const {
    const std::uint32_t tickOfDay = time % TicksPerDay;
    return tickOfDay >= DawnTick && tickOfDay < DayTick;
}

bool GameClock::IsDay() const {
    const std::uint32_t tickOfDay = time % TicksPerDay;
    return tickOfDay >= DayTick && tickOfDay < DuskTick;
}

bool GameClock::IsDusk() const {
    const std::uint32_t tickOfDay = time % TicksPerDay;
    return tickOfDay >= DuskTick && tickOfDay < NightTick;
}

bool GameClock::IsNight() const {
    const std::uint32_t tickOfDay = time % TicksPerDay;
    return tickOfDay < DawnTick || tickOfDay >= NightTick;
}

}  // namespace wf
