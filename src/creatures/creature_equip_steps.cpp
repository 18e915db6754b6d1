// The equipment steps that the item-giving effect kinds call on a creature.
#include "creatures/creature.h"
#include "items/item_instance.h"

namespace wf {

// Equips items by slot, rebuilds the equipped effects from the worn slots and reacts when the
// selected slot has lost its item; empty slots are passed over.
void Creature::EquipSlot(std::int16_t slot) {
    ItemInstance* item = GetItem(slot);
    if (item == nullptr) {
        return;
    }
    item->Equip(*this, slot, false);
    UpdateInventorySlot(slot);
}

void Creature::EquipWeaponSlot(std::int16_t slot, std::uint16_t ability, std::int32_t arg3,
                               std::int32_t sendNow) {
    EquipSlot(slot);
    // Runs even when the slot was empty and EquipSlot did nothing.
    SelectWeapon(slot, ability, arg3, sendNow);
}

void Creature::PutOnWornItems() {
    // The whole list goes before the walk, including effects that no item gave.
    static_cast<void>(GetEquippedEffects().TakeAll());
    for (std::int16_t slot = FirstEquipmentSlot; slot <= LastWornSlot; ++slot) {
        if (ItemInstance* item = GetItem(slot); item != nullptr) {
            item->PutOnWorn(*this, slot);
        }
    }
}

void Creature::RefreshWeaponSelection() {
    // While the selected slot still holds an item, the selection stays as it is.
    if (GetItem(selectedSlot) == nullptr) {
        OnSelectedItemRemoved();
    }
}

}  // namespace wf
