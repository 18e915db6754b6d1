#pragma once
// Game time in ticks, the day schedule of the current area (dawn, day, dusk,
// night) and the date text.
//
// The clock counts ticks since the game began and advances by one on every
// second world update while it runs. Each day it takes the current area
// through the same schedule (ticks of day): the step before dawn at 26550,
// the dawn fade over the hour from 27000 (level 0 rising to 255), day at
// 31500, the step before dusk at 94050, the dusk fade over the hour from
// 94500 (level 255 falling to 0) and night at 99000. An area without day and
// night is left alone. Jumps of the time (rest, script actions, the host's
// time) go through PassTime, after which ApplyTimeOfDay puts the area into
// the state of the new time. In a multiplayer session only the host moves
// the clock: a client asks the host, and the host tells every peer the new
// time.
//
// Threads: the game thread only; the fields are not locked.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/time_units.h"
#include "engine/string_table_file.h"

namespace wf {

class Area;

class GameClock {
public:
    static constexpr std::uint32_t TicksPerDay = wf::TicksPerDay;
    static constexpr std::uint32_t TicksPerHour = wf::TicksPerHour;
    static constexpr std::uint32_t TicksPerSecond = wf::TicksPerSecond;

    // The day schedule, in ticks of day. The steps before dawn and dusk come
    // 450 ticks ahead of their fades; each fade lasts an hour.
    static constexpr std::uint32_t BeforeDawnTick = 26550;
    static constexpr std::uint32_t DawnTick = 27000;
    static constexpr std::uint32_t DayTick = DawnTick + TicksPerHour;
    static constexpr std::uint32_t BeforeDuskTick = 94050;
    static constexpr std::uint32_t DuskTick = 94500;
    static constexpr std::uint32_t NightTick = DuskTick + TicksPerHour;
    // Moves of the time of at most this many ticks are ignored.
    static constexpr std::uint32_t SmallestTimeMove = 900;
    // The fade level after a full change to day or night, and after a halt.
    static constexpr std::uint8_t FullFadeLevel = 255;

    GameClock() = default;

    // One step on the world update: while running (or when forced), on every
    // even world update, one tick more and the day schedule.
    void Tick(std::uint8_t force);
    // The day schedule's step for the exact tick of day now.
    void CheckDayTransitions();
    // Moves the clock forward to the next moment with that tick of day, by
    // the same steps as PassTime: a target equal to the tick of day now, or
    // at most 900 ticks ahead of it, moves nothing.
    void AdvanceToTimeOfDay(std::uint32_t tickOfDay);
    // Moves the clock forward by that many ticks; moves of 900 ticks or less
    // are ignored. A client of a session asks the host instead.
    void PassTime(std::uint32_t ticks);
    // Puts the current area into the day, night or fade state of the time.
    void ApplyTimeOfDay();
    void Resume();
    // Stops the clock and steps it back one tick (not below 0).
    void Halt();

    // The dawn and dusk fade levels of a tick of day inside their fades.
    static std::uint8_t DawnLevel(std::uint32_t tickOfDay);
    static std::uint8_t DuskLevel(std::uint32_t tickOfDay);

    // ---- What the status triggers read of the clock.
    // The time in ticks; the day number (1 on the first day); the hour of
    // the day, the second half of each hour already counting as the next
    // (0 after the last half hour of the day).
    std::uint32_t GetTime() const { return time; }
    std::uint32_t GetDay() const { return time / TicksPerDay + 1; }
    std::uint32_t GetHour() const;
    // The four periods of the day (dawn and dusk are their fades).
    bool IsDawn() const;
    bool IsDay() const;
    bool IsDusk() const;
    bool IsNight() const;
    // The three divisors that take ticks to hours; their product is an hour.
    static constexpr std::uint8_t HourDivisors[3] = {TicksPerSecond, SecondsPerMinute, MinutesPerHour};
    static_assert(std::uint32_t{TicksPerSecond} * SecondsPerMinute * MinutesPerHour == TicksPerHour);

    std::uint32_t time = 0;
    std::uint8_t running = 0;
    std::uint8_t fadeLevel = 0;

private:
    // Hands a fade level to the area when it differs from the last one.
    void FadeTo(Area& area, std::uint8_t level, bool dawn);
};

// The keys of the text tokens that FormatGameDate sets.
inline constexpr std::string_view MinuteTokenKey = "MINUTE";
inline constexpr std::string_view HourTokenKey = "HOUR";
inline constexpr std::string_view DayTokenKey = "DAY";
inline constexpr std::string_view MonthTokenKey = "MONTH";
inline constexpr std::string_view YearTokenKey = "YEAR";
inline constexpr std::string_view MonthNameTokenKey = "MONTHNAME";
inline constexpr std::string_view DateTextTokenKey = "DATE";
inline constexpr std::string_view GameDayTokenKey = "GAMEDAY";
inline constexpr std::string_view DaysElapsedTokenKey = "GAMEDAYS";
inline constexpr std::string_view DurationTokenKey = "DURATION";
inline constexpr std::string_view ShortDurationTokenKey = "DURATION_SHORT";

// The texts of the time since the start: days (plural, singular), the word
// that joins days and hours, hours (plural, singular).
inline constexpr StringId DaysTextId = 10697;
inline constexpr StringId OneDayTextId = 10698;
inline constexpr StringId DurationJoinTextId = 10699;
inline constexpr StringId HoursTextId = 10700;
inline constexpr StringId OneHourTextId = 10701;

// Sets the date tokens of the string table from the time (through the
// calendar of the world's rule tables) and answers the text of the id with
// its tokens filled in.
void FormatGameDate(std::uint32_t time, std::int32_t textId, std::string& out);

}  // namespace wf
