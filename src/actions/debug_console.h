#pragma once
// The debug console: script commands typed while the game runs, served by
// the embedded interpreter.
//
// PROVISIONAL: only the switch and the start and stop around the run loop.
// The interpreter and the commands come with the script actions.
#include <atomic>
#include <cstdint>

namespace wf {

// Set and cleared by two console commands; read and written as a setting.
extern std::atomic<std::uint8_t> debugConsoleEnabled;

void StartDebugConsole();
void StopDebugConsole();
// True between StartDebugConsole and StopDebugConsole.
bool IsDebugConsoleRunning();

}  // namespace wf
