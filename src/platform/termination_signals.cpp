/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag that the program polls to end in its own time; a
 * request from code sets the same flag.
 */
#include "platform/termination_signals.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace wf::platform {
namespace {

// Written by the handler: lock-free atomics only.
std::atomic<int> terminationSignal{0};
std::atomic<bool> terminationRequested{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signalNumber) {
    // If a signal or RequestTermination already set the flag, this signal ends the process at
    // once: SIGINT (2) exits with 130. Plain exit may not be called in a handler.
    if (terminationRequested.exchange(true)) {
        _exit(128 + signalNumber);
    }
    terminationSignal.store(signalNumber);
}

}  // namespace

void InstallTerminationHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) {
        return;
    }
    // Must come before SDL_Init, or SDL may install its own SIGINT and SIGTERM handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

bool IsTerminationRequested() {
    return terminationRequested.load();
}

int GetTerminationSignal() {
    return terminationSignal.load();
}

void RequestTermination() {
    // GetTerminationSignal stays 0 when no signal came.
    terminationRequested.store(true);
}

void ClearTerminationRequest() {
    terminationRequested.store(false);
    terminationSignal.store(0);
}

}  // namespace wf::platform
