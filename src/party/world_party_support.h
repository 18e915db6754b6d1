#pragma once
// What the World's party files share: the creature behind an access, whether
// this peer controls a creature, the game screen's selection modifiers, and
// the drawing lock under which the party order changes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "platform/critical_section.h"
#include "screens/game_screen.h"

namespace wf::party_support {

// The creature of a granted access, or null (no access, another class).
[[nodiscard]] inline Creature* AccessedCreature(const ObjectAccess& access) {
    return access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
}

[[nodiscard]] inline bool InMultiplayerGame() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1;
}

[[nodiscard]] inline bool IsHostSide() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->isHost.load() == 1;
}

// Single player, or the creature's owner is this peer.
[[nodiscard]] inline bool IsControlledHere(const AreaObject& object) {
    return !InMultiplayerGame() || object.ownerPeerId == theApp->localPlayerId.load();
}

// The game screen's modifiers: the add modifier (which also queues moves)
// adds to the selection, the toggle modifier takes creatures of other areas
// as they stand. Neither is held without a game screen.
[[nodiscard]] inline bool IsAddModifierDown() {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    return screen != nullptr && screen->IsAddModifierDown();
}

[[nodiscard]] inline bool IsToggleModifierDown() {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    return screen != nullptr && screen->IsToggleModifierDown();
}

[[nodiscard]] inline bool IsListed(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Takes the first entry of the id out of the list; false when it was not there.
inline bool RemoveFirst(std::vector<std::int32_t>& list, std::int32_t id) {
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

// The host's session slot table follows a seat: its controller, its state
// (filled or emptied) and its flag; the settings go to the peers afterwards.
inline void SetSessionSlot(SessionSettings& settings, std::int32_t slot, bool filled,
                           std::int32_t controller) {
    settings.SetSlotController(slot, controller, 0, 0);
    settings.RequestSlotState(slot, filled ? World::SlotFilledStateCode : World::SlotEmptiedStateCode, 1, 0);
    settings.SetPartySlotFlag(slot, filled ? 1 : 0, 0);
}

// The game screen's drawing lock, held while the party order and size
// change: the drawing thread reads them (order 1, before any object access).
class PartyOrderChange {
public:
    PartyOrderChange();
    PartyOrderChange(const PartyOrderChange&) = delete;
    PartyOrderChange& operator=(const PartyOrderChange&) = delete;

private:
    std::optional<platform::ScopedLock> drawing_;
};

// ---- The rest's screen switch: the active screen switches to the target
// (nothing without either).
inline void SwitchActiveScreenTo(Screen* target) {
    auto* active = theApp != nullptr ? dynamic_cast<Screen*>(theApp->activeScreen.Get()) : nullptr;
    if (active != nullptr && target != nullptr) {
        active->SwitchTo(*target);
    }
}
// ---- End of the rest's screen switch.

}  // namespace wf::party_support
