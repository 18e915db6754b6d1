/*
 * Helps the Execute methods reach the game screen, queue further messages and tell the active
 * screen of changes. Without an application there is nothing to act on, and the queries answer
 * null or false.
 */
#include "messages/kind_execute_support.h"

#include "core/screen.h"
#include "creatures/creature.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_queue.h"
#include "screens/game_screen.h"

namespace wf {

GameScreen* ExecutingGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

void PostFurtherMessage(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr && message != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message)));
    }
}

void PostInventorySnapshot(std::int32_t creatureId) {
    ObjectReadAccess access(creatureId);
    auto message =
        std::make_unique<CreatureInventoryMessage>(AccessedAs<Creature>(access), creatureId, creatureId);
    // The message is built while the creature is held, and the access is let go before the queue
    // is entered.
    access.Release();
    PostFurtherMessage(std::move(message));
}

void NotifyInventoryChanged(std::int32_t objectId) {
    if (theApp == nullptr) {
        return;
    }
    // An active screen that is null or not a Screen is passed over.
    if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get()); screen != nullptr) {
        screen->OnInventoryChanged(objectId);
    }
}

void NotifyCharacterChanged(std::int32_t objectId) {
    if (theApp == nullptr) {
        return;
    }
    if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get()); screen != nullptr) {
        screen->OnCharacterChanged(objectId);
        screen->OnInventoryChanged(objectId);
    }
}

bool IsHostOrSinglePlayer() {
    // isHost is asked only in a multiplayer game.
    return theApp != nullptr && (theApp->isMultiplayer.load() == 0 || theApp->isHost.load() != 0);
}

}  // namespace wf
