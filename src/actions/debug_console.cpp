#include "actions/debug_console.h"

#include "engine/diagnostics.h"

namespace wf {
namespace {

std::atomic<bool> running{false};

}  // namespace

std::atomic<std::uint8_t> debugConsoleEnabled{0};

// PROVISIONAL: no interpreter yet; the console takes no commands.
void StartDebugConsole() {
    running.store(true);
    WriteDebugLogLine("debug console: no interpreter yet, commands are not taken");
}

void StopDebugConsole() {
    running.store(false);
}

bool IsDebugConsoleRunning() {
    return running.load();
}

}  // namespace wf
