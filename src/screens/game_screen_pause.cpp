// The game screen's pause: the player's press, the session's pause
// requests and announcements, and a found trap's request.
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

constexpr std::uint32_t PauseLineColour = 0xD7C8A0;

// The player's name for the pause line: the session's name of the handle,
// else a plain word for the one who plays here.
std::string PausingPlayerName(std::uint32_t playerHandle) {
    std::string name = session::NameOfHandle(static_cast<std::int32_t>(playerHandle));
    return name.empty() ? std::string("The player") : name;
}

}  // namespace

std::int32_t GameScreen::SetPauseState(std::uint8_t pauseKind, std::int32_t /*fromRequest*/,
                                       std::uint32_t playerHandle) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return 0;
    }
    pauseByte = pauseByte != 0 ? 0 : 1;
    if (pauseByte != 0) {
        world->clock.Halt();
    } else {
        world->clock.Resume();
    }
    const std::string text = pauseByte != 0 ? "paused the game." : "resumed the game.";
    AddMessageLineColoured(PausingPlayerName(playerHandle), text, PauseLineColour, PauseLineColour,
                           defaultMessageColour, 0);
    if (session::IsHost()) {
        static_cast<void>(
            theApp->sessionMessageHandler.SendPauseState(pauseHold, pauseByte, playerHandle, pauseKind));
    }
    UpdateStatusMark();
    return 1;
}

void GameScreen::PressPause(std::uint8_t pauseKind) {
    // Dialogue mode holds the game itself; the press would let the clock run
    // under the conversation.
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world != nullptr && (world->worldState.code == WorldStateCode::ExclusiveA ||
                             world->worldState.code == WorldStateCode::ExclusiveB)) {
        return;
    }
    if (session::IsClient()) {
        // The host decides; its "QA" flips the pause here.
        static_cast<void>(theApp->sessionMessageHandler.RequestPause(pauseKind, pauseByte != 0 ? 0 : 1));
        return;
    }
    const auto localHandle = static_cast<std::uint32_t>(session::LocalHandle());
    // The host's own pause holds the game against the peers' requests until
    // the host lifts it.
    if (session::IsHost()) {
        pauseHold = pauseByte != 0 ? 0 : 1;
    }
    static_cast<void>(SetPauseState(pauseKind, 0, localHandle));
}

void GameScreen::RequestPause(std::int32_t objectId, std::int32_t reason, std::int32_t value,
                              std::int32_t extra) {
    pauseRequest = {objectId, reason, value, extra};
    ++pauseRequests;
    if (pauseByte == 0) {
        PressPause(PlayerPauseKind);
    }
}

}  // namespace wf
