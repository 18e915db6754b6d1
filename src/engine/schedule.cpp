/*
 * Rotates or trims hour masks by bit arithmetic alone, keeping no state.
 */
#include "engine/schedule.h"

namespace wf {

namespace {

constexpr std::uint32_t DayBits = (1u << HoursPerDay) - 1;

}  // namespace

std::uint32_t ConvertSchedule(std::uint32_t schedule, std::uint8_t hourOffset, int keepHighBits) {
    const unsigned shift = hourOffset % HoursPerDay;
    const std::uint32_t hours = schedule & DayBits;
    // Bits pushed past hour 23 re-enter at the bottom: hour 23 with offset 2 lands on hour 1.
    const std::uint32_t turned =
        shift == 0 ? hours : ((hours << shift) | (hours >> (HoursPerDay - shift))) & DayBits;
    const std::uint32_t high = keepHighBits != 0 ? schedule & ~DayBits : 0;
    return turned | high;
}

std::uint32_t ConvertHourMask(std::uint32_t mask, std::uint8_t hoursPerDay, int keepHighBits) {
    // Shifting a 32-bit value by 32 is undefined, hence the early return.
    if (hoursPerDay == 0 || hoursPerDay >= 32 || keepHighBits != 0) {
        return mask;
    }
    return mask & ((1u << hoursPerDay) - 1);
}

}  // namespace wf
