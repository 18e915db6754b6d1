#pragma once
// Taking an item out of one of a creature's item slots.
#include <cstdint>

namespace wf {

class Creature;

// The creature's item slot that holds an item in its hand while no effect
// keeps it there.
inline constexpr std::int32_t HeldItemSlot = 34;

// Takes the item out of the slot: removes its equip effects, tells the world,
// tells the peers in a multiplayer game, and resets the selected weapon when
// it was that slot.
// PROVISIONAL: the item slots, equip effects and weapon selection come with
// the effect kinds and the items; until then the item stays where it is
// (reported).
void RemoveItemFromSlot(Creature& creature, std::int32_t slotIndex);

}  // namespace wf
