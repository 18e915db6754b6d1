#pragma once
// The trigger ids that the script, trigger and timer actions raise. The
// script compiler knows them by these ids through the trigger list of the
// game's data; none is one of the list's event ids 2..151, and none carries
// the status bit. A running-out timer raises TimerTriggerId.
#include <cstdint>

#include "scriptable/scriptable_constants.h"

namespace wf {

inline constexpr std::int16_t TargetTrigger = 0x00A2;
inline constexpr std::int16_t SecondTargetTrigger = 0x00A3;
inline constexpr std::int16_t RangeTrigger = 0x00A4;
// Raised on a door or container by the lock and unlock actions.
inline constexpr std::int16_t LockStateTrigger = 0x00A5;
inline constexpr std::int16_t TimerExpiredTrigger = TimerTriggerId;
static_assert((TargetTrigger & StatusTriggerMask) == 0 && (SecondTargetTrigger & StatusTriggerMask) == 0 &&
              (RangeTrigger & StatusTriggerMask) == 0 && (LockStateTrigger & StatusTriggerMask) == 0);

// The script name that the action handing out a script's actions refuses.
inline constexpr const char* ReservedScriptName = "NONE";

}  // namespace wf
