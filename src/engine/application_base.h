#pragma once
// The engine's application: owns the window, the run loop, the session
// transport and the worker threads, and calls the game through virtual hooks.
//
// PROVISIONAL: only the session state and the frame flags that the game reads.
// The run loop, the window, the threads, the hooks and the other owned
// services come with the application.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/session_transport.h"

namespace wf {

class ScreenBase;

class ApplicationBase {
public:
    ApplicationBase() = default;
    virtual ~ApplicationBase() = default;
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    // The transport of the running session; null when none exists.
    std::unique_ptr<SessionTransport> session;
    // 1 while a multiplayer session runs.
    std::uint8_t isMultiplayer = 0;
    // 1 on the session's host.
    std::uint8_t isHost = 0;
    // This peer's player handle.
    std::int32_t localPlayerId = 0;
    // The host's player slot, -1 none.
    std::int32_t hostSlot = -1;
    // The screen being shown.
    ScreenBase* activeScreen = nullptr;
    // While set, the world tick runs without the message pump and the end of
    // frame.
    std::atomic<std::uint8_t> frameHooksSuspended{0};
    // Set to ask the run loop for a frame (the tick thread sets it after each
    // world tick).
    std::atomic<std::int32_t> frameReady{0};
    // Counts the world ticks.
    std::atomic<std::uint32_t> tickCounter{0};
    // Set when the application must end.
    std::atomic<std::int32_t> quitRequested{0};
};

}  // namespace wf
