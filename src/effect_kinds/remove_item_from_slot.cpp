/*
 * Empties one item slot of a creature in two layers. The inner function takes the item off, moves
 * it out of the slot and queues it for deletion; the outer one adds the range check, the message
 * to the peers and the new weapon selection, and skips both of these when the slot was empty.
 */
#include "effect_kinds/remove_item_from_slot.h"

#include <memory>

#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/life_kind_support.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "messages/creature_travel_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

bool DiscardSlotItem(Creature& creature, std::int16_t slot) {
    std::unique_ptr<ItemInstance>& held = creature.itemSlots[static_cast<std::size_t>(slot)];
    if (held == nullptr) {
        return false;
    }
    // Unequipped while still in its slot, as every other removal does it.
    held->Unequip(creature, slot, true, false);
    // The reference names the slot itself, so this move is what empties it. Without a World the
    // item is destroyed when the function returns.
    std::unique_ptr<ItemInstance> item = std::move(held);
    if (World* world = GetKindWorld(); world != nullptr) {
        world->QueueDelete(std::move(item));
    }
    return true;
}

void RemoveItemFromSlot(Creature& creature, std::int32_t slotIndex) {
    if (slotIndex < 0 || slotIndex >= CreatureSlotCount) {
        ReportAssertion(__LINE__, __FILE__, "slotIndex in 0..38", "no such item slot: nothing is removed");
        return;
    }
    const auto slot = static_cast<std::int16_t>(slotIndex);
    if (!DiscardSlotItem(creature, slot)) {
        return;
    }
    if (InSession() && OwnsHere(creature)) {
        SendGameMessage(std::make_unique<CreatureInventoryMessage>(&creature, creature.id, creature.id));
    }
    // Comes last, so that the selection is worked out with the slot already empty.
    if (creature.selectedSlot == slot) {
        creature.RefreshWeaponSelection();
    }
}

}  // namespace wf
