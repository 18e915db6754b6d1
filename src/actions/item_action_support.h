#pragma once
// What the item, text and casting actions share: the creature view of an
// object, the free slot a received item takes, the inventory snapshot for
// the peers and the test for an item resource named by a script.
#include <cstdint>
#include <string_view>

namespace wf {

class AreaObject;
class Creature;

namespace item_actions {

// The object as a creature (by its type code and class), or null.
[[nodiscard]] Creature* AsCreature(AreaObject* object);
// The first empty slot: a party member's general slots upward, any other
// creature's slots 34 down to 15; NoSlot when all are full.
[[nodiscard]] std::int16_t FindEmptySlot(const Creature& creature, bool partyMember);
// Posts the owner's inventory snapshot of the creature (kind 55).
void PublishInventory(Creature& creature);
// Whether an item resource (type 1005) of the script's name exists; a name
// that may not reach the resource manager names none.
[[nodiscard]] bool ItemResourceExists(std::string_view name);

}  // namespace item_actions
}  // namespace wf
