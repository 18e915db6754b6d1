#pragma once
// The units of game time. The world runs in ticks; the game clock and the
// rules turn ticks into seconds, minutes, hours and days with these. An hour
// of 60 minutes of 5 seconds each keeps the date text's hour in 0..23.

#include <cstdint>

namespace wf {

inline constexpr std::uint8_t TicksPerSecond = 15;
inline constexpr std::uint8_t SecondsPerMinute = 5;
inline constexpr std::uint8_t MinutesPerHour = 60;

inline constexpr std::uint32_t TicksPerHour = 4500;
inline constexpr std::uint32_t TicksPerDay = 108000;

static_assert(TicksPerSecond * SecondsPerMinute * MinutesPerHour == TicksPerHour,
              "the clock's units must make up its hour");
static_assert(TicksPerHour * 24 == TicksPerDay, "a day has 24 hours");

}  // namespace wf
