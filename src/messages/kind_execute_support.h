#pragma once
// What the executes of the appearance, text, state, party and screen kinds
// share: the target held for writing as the class it must be (checked by
// the object's real class, never by its type code alone), the world, the
// game screen, and posting a further message.
#include <cstdint>
#include <memory>

#include "core/application.h"
#include "core/object_access.h"
#include "messages/game_message.h"

namespace wf {

class GameScreen;
class World;

// The object of the access as the class, or null (no access, another class).
template <typename Object>
[[nodiscard]] Object* AccessedAs(const ObjectAccess& access) {
    return access.Ok() ? dynamic_cast<Object*>(access.Object()) : nullptr;
}

[[nodiscard]] inline World* ExecutingWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

[[nodiscard]] GameScreen* ExecutingGameScreen();

// Hands a further message to the queue (dropped without an application).
void PostFurtherMessage(std::unique_ptr<GameMessage> message);

// The owner's inventory snapshot of the creature, for the peers (an empty
// one when it cannot be read).
void PostInventorySnapshot(std::int32_t creatureId);
// Tells the active screen that the object's inventory or items changed.
void NotifyInventoryChanged(std::int32_t objectId);
// The active screen's OnCharacterChanged, then its OnInventoryChanged.
void NotifyCharacterChanged(std::int32_t objectId);

// True on the host and in a single-player game.
[[nodiscard]] bool IsHostOrSinglePlayer();

}  // namespace wf
