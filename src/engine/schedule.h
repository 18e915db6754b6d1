#pragma once
// Hour schedules: 32-bit masks in which bit h set means hour h of the day is
// scheduled (bit 0 = hour 0). Area records store them for emitters,
// spawners, animations and actors; the game tests bit h of the converted
// mask for the clock's hour h.
#include <cstdint>

namespace wf {

inline constexpr std::uint8_t HoursPerDay = 24;

// The 24 hour bits of `schedule` turned for a clock whose hour 0 comes
// `hourOffset` hours after the record's (hour h of the record becomes hour
// (h + hourOffset) mod 24; an offset of 0 changes nothing). With
// `keepHighBits` nonzero the bits above hour 23 are carried through
// unchanged, with 0 they are cleared.
std::uint32_t ConvertSchedule(std::uint32_t schedule, std::uint8_t hourOffset, int keepHighBits);

// The hour mask of a record whose day has `hoursPerDay` hours (1..32; other
// values count as 32): its low `hoursPerDay` bits are the hours. With
// `keepHighBits` nonzero the bits above them are carried through unchanged,
// with 0 they are cleared. With the 24 hours of the game's day and 1 it
// answers the mask as it is.
std::uint32_t ConvertHourMask(std::uint32_t mask, std::uint8_t hoursPerDay, int keepHighBits);

}  // namespace wf
