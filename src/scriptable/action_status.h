#pragma once
// The status an action step reports: the first three end the action, the
// others keep it current.
#include <cstdint>

namespace wf {

enum class ActionStatus : std::int16_t {
    Done = -1,
    Failed = -2,
    Ended = -3,
    Running = 0,
    // Goes on, but gives way to a pending interruption.
    Interruptible = 1,
    // The idle opcode was executed.
    Idle = 2,
};

constexpr bool EndsAction(ActionStatus status) {
    return status == ActionStatus::Done || status == ActionStatus::Failed || status == ActionStatus::Ended;
}
constexpr bool KeepsRunning(ActionStatus status) {
    return status == ActionStatus::Running || status == ActionStatus::Interruptible;
}

}  // namespace wf
