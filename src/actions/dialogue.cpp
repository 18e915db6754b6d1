#include "actions/dialogue.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

void ReportMissingOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the dialogues provide it");
    }
}

}  // namespace

bool Dialogue::Load(const ResourceName&, std::int32_t, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "Dialogue::Load");
    return false;
}

void Dialogue::EnterState(std::int32_t, Creature*, std::uint8_t) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "Dialogue::EnterState");
}

void Dialogue::LeaveState() {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "Dialogue::LeaveState");
}

void Dialogue::ShowChosenReply(std::int32_t, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "Dialogue::ShowChosenReply");
}

}  // namespace wf
