// The area's songs (by type, falling back to the master area's) and the
// queue of a client's sync signals.
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "messages/world_area_object_messages.h"

namespace wf {

namespace {

// Picks the song for a song type, plays it if the area is the current one, and spaces out a
// client's sync signals. SetSongType takes its number from GetSongNumber, which falls back to the
// master area's songs. QueueSyncSignal and ServiceSyncSignal share one pending kind and value, a
// count and a delay.
constexpr std::int16_t BattleSongType = 3;
constexpr std::int16_t TimeOfDaySongType = 256;
constexpr std::int8_t DayOrNightSong = -2;
constexpr std::int32_t BattleCountdownLimit = 30;
constexpr std::int32_t BattleCountdown = 150;

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

std::uint32_t TimeOfDay() {
    const World* world = GetWorld();
    return world != nullptr ? world->clock.time % GameClock::TicksPerDay : 0;
}

bool IsDay(std::uint32_t t) {
    return t >= GameClock::DayTick && t < GameClock::DuskTick;
}
bool IsDusk(std::uint32_t t) {
    return t >= GameClock::DuskTick && t < GameClock::NightTick;
}
bool IsNight(std::uint32_t t) {
    // Night runs across the end of the day's tick count, so its two tests are joined by "or",
    // unlike the ranges above.
    return t >= GameClock::NightTick || t < GameClock::DawnTick;
}

std::int8_t LowByte(std::int32_t entry) {
    // The byte is read as signed: 0xFF becomes -1 and 0xFE becomes -2, the special values
    // GetSongNumber tests for.
    return static_cast<std::int8_t>(entry & 0xFF);
}

// Step one of the song lookup in a song block; `found` false for a type
// that names no entry.
std::int8_t LookUpEntry(const AreaSongBlock& songs, std::int16_t type, std::uint32_t timeOfDay, bool& found) {
    found = true;
    if (type >= 0 && type <= 9) {
        return LowByte(songs.songNumbers[type]);
    }
    if (type == TimeOfDaySongType) {
        return LowByte(songs.songNumbers[IsDay(timeOfDay) || IsDusk(timeOfDay) ? 0 : 1]);
    }
    found = false;
    return -1;
}

}  // namespace

std::int8_t Area::GetSongNumber(std::int16_t type) const {
    const std::uint32_t t = TimeOfDay();
    bool found = false;
    std::int8_t song = LookUpEntry(songs, type, t, found);
    if (!found) {
        return -1;
    }
    // Resolved before the -1 test, so a day or night entry of -1 still reaches the master area.
    if (song == DayOrNightSong) {
        if (IsDay(t)) {
            song = LowByte(songs.songNumbers[0]);
        } else if (IsNight(t)) {
            song = LowByte(songs.songNumbers[1]);
        }
    }
    if (song == -1) {
        // No song of its own: the master area's, and none without one.
        const World* world = GetWorld();
        const Area* master = world != nullptr ? world->masterArea : nullptr;
        song = master != nullptr ? LookUpEntry(master->songs, type, t, found) : -1;
    }
    // Tested after the fallback, so an area's own 0 yields -1 without asking the master area.
    return song == 0 ? -1 : song;
}

void Area::SetSongType(std::int16_t type, std::int32_t musicMode, std::int32_t announce) {
    // This reads the old type, so it must precede the assignment: a change from battle music
    // overrides the caller's mode.
    if (songType == BattleSongType) {
        musicMode = 2;
    }
    songType = type;
    std::int32_t battle = 0;
    if (type == BattleSongType) {
        battle = 1;
        // At 31 or more a repeated call neither restarts the countdown nor sends the message
        // again.
        if (combatCountdown <= BattleCountdownLimit) {
            combatCountdown = BattleCountdown;
            if (announce != 0 && theApp != nullptr) {
                theApp->messageQueue.Send(
                    std::make_unique<SongType3Message>(areaScriptObjectId, areaScriptObjectId), false);
            }
        }
    }
    World* world = GetWorld();
    // The type and countdown change for any area, but only the current one is heard.
    if (world != nullptr && world->GetCurrentArea() == this && theApp != nullptr) {
        theApp->musicPlayer.PlaySong(GetSongNumber(type), musicMode, battle);
    }
}

void Area::QueueSyncSignal(std::uint8_t kind, std::uint8_t value) {
    if (syncSignalCount > 0) {
        ++syncSignalCount;  // the first signal's kind and value stay
        return;
    }
    syncSignalCount = 1;
    syncSignalDelay = SyncSignalInterval + 1;
    syncSignalKind = kind;
    syncSignalValue = value;
}

std::uint8_t Area::ServiceSyncSignal() {
    if (theApp == nullptr || theApp->isMultiplayer.load() != 1 || theApp->isHost.load() == 1 ||
        syncSignalCount <= 0) {
        return 0;
    }
    // Decremented before the test, so a delay of SyncSignalInterval + 1 holds back
    // SyncSignalInterval calls and sends on the next.
    if (--syncSignalDelay > 0) {
        return 0;
    }
    (void)theApp->sessionMessageHandler.SendSyncSignal(syncSignalKind, syncSignalValue);
    // Three queued signals send the first kind and value three times, each after a full delay.
    --syncSignalCount;
    if (syncSignalCount > 0) {
        syncSignalDelay = SyncSignalInterval + 1;
    }
    return 1;
}

}  // namespace wf
