// The game screen's part in saving a session game: the host waits for the
// clients' save signals, and the wait shows as a message line.
#include <string>

#include "core/application.h"
#include "saved_games/world_saved_game_support.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

constexpr std::string_view SaveWaitText = "Waiting for the other players to save the game...";

// Whether a player other than the host is in the session.
bool SessionHasClients() {
    SessionTransport* transport = session::Transport();
    if (transport == nullptr) {
        return false;
    }
    const std::int32_t hostSlot = session::HostSlot();
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        if (slot != hostSlot && transport->GetPlayerHandle(slot) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GameScreen::PrepareSaveSync() {
    EndSaveWait();
    // Only the host asks for the signals; a client's save waits for nobody.
    if (session::IsHost() && SessionHasClients()) {
        blockingByte.store(1);
    }
}

void GameScreen::UpdateSaveWait() {
    if (blockingByte.load() != 1 || theApp == nullptr) {
        EndSaveWait();
        return;
    }
    // 1: every client's signal is in; 255: the session is gone.
    const std::uint8_t answer =
        theApp->sessionMessageHandler.PollSyncSignals(static_cast<std::uint8_t>(saved_game::SaveSignalKind),
                                                      static_cast<std::uint8_t>(saved_game::SaveSignalValue));
    if (answer != 0) {
        EndSaveWait();
        return;
    }
    if (saveWaitLine == NoMessageLine) {
        std::string text = theApp->GetText(saved_game::WaitingForPeersTextId);
        if (text.empty()) {
            text = SaveWaitText;
        }
        saveWaitLine = AddMessageLine({}, text, defaultMessageColour, 0);
    }
}

void GameScreen::EndSaveWait() {
    blockingByte.store(0);
    if (saveWaitLine != NoMessageLine) {
        RemoveMessageLine(saveWaitLine);
        saveWaitLine = NoMessageLine;
    }
}

}  // namespace wf
