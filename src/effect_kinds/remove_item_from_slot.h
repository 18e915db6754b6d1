#pragma once
// Taking an item out of one of a creature's item slots.
#include <cstdint>

namespace wf {

class Creature;

// The creature's item slot that holds an item in its hand while no effect
// keeps it there.
inline constexpr std::int32_t HeldItemSlot = 34;

// Takes the item out of the slot (0..38; any other slot is refused and
// reported): it is taken off the creature and handed to the World's
// deferred deletion, the peers are sent the creature's inventory when this
// peer owns it in a session, and a weapon selection of that slot falls back.
// An empty slot changes nothing.
void RemoveItemFromSlot(Creature& creature, std::int32_t slotIndex);

// The first part of it: the slot (0..38, not checked) is emptied, its item
// taken off the creature and handed to the deferred deletion. An empty slot
// changes nothing; answers whether an item went.
bool DiscardSlotItem(Creature& creature, std::int16_t slot);

}  // namespace wf
