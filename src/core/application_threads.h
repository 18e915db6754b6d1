#pragma once
// The tick thread's timing: the tick rate, the threshold between two world
// ticks and the extra sleep that leaves the drawing time when the frames
// fall behind.
#include <atomic>
#include <cstdint>

namespace wf {

inline constexpr std::uint32_t MinTickRate = 1;
inline constexpr std::uint32_t MaxTickRate = 100;

// Ticks per second of the tick thread (a setting; the session code reads it too).
extern std::atomic<std::uint32_t> tickRate;
// The millisecond clock at the last world tick, and the time since it at
// the last check (tick thread only; atomic so that others may look).
extern std::atomic<std::uint32_t> lastTickTime;
extern std::atomic<std::uint32_t> sinceLastTick;

// The rate kept within 1..100.
std::uint32_t ClampTickRate(std::uint32_t rate);
// The milliseconds that must pass between two world ticks: 1000 / rate - 10
// of the clamped rate (56 at 15, 0 at 91 and above).
std::uint32_t GetTickThreshold(std::uint32_t rate);
// True when the next tick is due at `now` after a tick at `last`; the
// clock may have wrapped in between.
bool IsTickDue(std::uint32_t now, std::uint32_t last, std::uint32_t rate);
// One pass of the extra-sleep adaptation from the measured frame rate (a)
// and tick rate (b): answers the new extra sleep and the milliseconds to
// sleep now.
std::int32_t AdaptExtraSleep(std::int32_t extraSleep, std::int32_t rateA, std::int32_t rateB,
                             std::int32_t& sleepMs);

}  // namespace wf
