// What the dialogue, store, screen and scripted-mode messages call on the
// game screen.
#include <atomic>

#include "engine/diagnostics.h"
#include "game_screens/game_screen.h"

namespace wf {

Dialogue& GameScreen::GetOwnDialogue() {
    if (dialogue == nullptr) {
        dialogue = std::make_unique<Dialogue>();
    }
    return *dialogue;
}

std::int32_t GameScreen::SetPauseState(std::uint8_t paused, std::int32_t /*arg2*/, std::int32_t /*arg3*/) {
    pauseByte = paused != 0 ? 1 : 0;
    return 1;
}

void GameScreen::EndDialogue(std::int32_t /*arg1*/, std::int32_t /*arg2*/) {
    ++dialogueEnds;
    currentDialogue = nullptr;
}

// PROVISIONAL: the dialogue screens come with the game screens; every
// request is refused (0, reported once).
std::int32_t GameScreen::RequestDialogue(std::int32_t /*speakerId*/, std::int32_t /*partnerId*/,
                                         std::int32_t /*arg3*/, std::int32_t /*arg4*/,
                                         const std::string& /*text*/) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "GameScreen::RequestDialogue",
                      "not available until the game screens provide it");
    }
    return 0;
}

void GameScreen::SetDialoguePartner(std::int32_t partnerId) {
    dialoguePartnerId = partnerId;
}

void GameScreen::OpenStore(const ObjectSpecifier& /*customer*/, const ObjectSpecifier& /*storeOwner*/,
                           const ResourceName& storeName, std::int32_t /*arg4*/, std::int32_t /*arg5*/,
                           std::int32_t /*arg6*/) {
    const std::string message = "the store " + storeName.ToString() + " cannot be opened yet";
    ReportWarning(__LINE__, __FILE__, "GameScreen::OpenStore", message.c_str());
}

void GameScreen::OpenNamedScreen(const ResourceName& name, std::int32_t /*first*/, std::int32_t /*second*/) {
    ++namedScreensOpened;
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        const std::string message = "the named screen " + name.ToString() + " cannot be opened yet";
        ReportWarning(__LINE__, __FILE__, "GameScreen::OpenNamedScreen", message.c_str());
    }
}

}  // namespace wf
