// The creature's 39 item slots.
//
// An item's amount is its stack count (its first charge count, at least 1)
// when its file makes it stackable (stack size 2 or more), else 1: a single
// item has amount 1, a stack more. FindItem looks for single items unless asked for
// any amount; FindItemAnyCount finds any amount.
#include <algorithm>
#include <array>

#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "items/item_instance.h"

namespace wf {

namespace {

// Both bounds are tested because callers cast the slot to std::size_t to index itemSlots; a
// negative slot would turn into a huge index.
constexpr bool IsSlotIndex(std::int32_t slot) {
    return slot >= 0 && slot < CreatureSlotCount;
}

// The units of a stack, one for an item that does not stack (a wand of
// three charges is one wand).
std::int32_t AmountOf(const ItemInstance& item) {
    return item.GetUnitCount();
}

bool IsIdentified(const ItemInstance& item) {
    return item.IsIdentified();
}

// A name from outside as a resource name; the empty name (which finds
// nothing) when it is not one.
ResourceName CheckedName(std::string_view name) {
    if (!IsSafeResourceName(name)) {
        WriteDebugLogLine("creature: item name refused");
        return ResourceName();
    }
    return ResourceName(std::string(name));
}

// True means the caller must leave without touching itemSlots; the operation word only goes into
// the log line.
bool RefuseSlot(std::int32_t slot, const char* operation) {
    if (IsSlotIndex(slot)) {
        return false;
    }
    WriteDebugLogLine("creature: %s of slot %d refused (slots are 0..38)", operation, slot);
    return true;
}

}  // namespace

// A slot out of range gives null without a log line, just like an empty slot. The creature keeps
// ownership of the item returned.
ItemInstance* Creature::GetItem(std::int16_t slot) const {
    return IsSlotIndex(slot) ? itemSlots[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Walks the slots upward and returns the first match left after skipping. Only items that pass
// every filter use up the skip: with matches in slots 3, 7 and 20, a skip of 1 gives slot 7. A
// negative skip counts as 0.
std::int16_t Creature::FindItem(const ResourceName& name, std::int32_t skip, std::int32_t anyAmount,
                                std::int32_t identifiedOnly) const {
    // Without this test an empty name could match an item whose own name is empty.
    if (name.IsEmpty()) {
        return NoSlot;
    }
    std::int32_t toPass = std::max(skip, 0);
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        const ItemInstance* item = itemSlots[static_cast<std::size_t>(slot)].get();
        if (item == nullptr || item->resourceName.GetLookupKey() != name.GetLookupKey()) {
            continue;
        }
        if ((anyAmount == 0 && AmountOf(*item) != 1) || (identifiedOnly != 0 && !IsIdentified(*item))) {
            continue;
        }
        // The count is tested before it drops: with skip 1 the first match sees 1 and is passed
        // over, the second sees 0 and is returned.
        if (toPass-- > 0) {
            continue;
        }
        return slot;
    }
    return NoSlot;
}

std::int16_t Creature::FindItemAnyCount(const ResourceName& name, std::int32_t skip,
                                        std::int32_t identifiedOnly) const {
    return FindItem(name, skip, 1, identifiedOnly);
}

std::int16_t Creature::FindItem(std::string_view name, std::int32_t skip, std::int32_t anyAmount,
                                std::int32_t identifiedOnly) const {
    return FindItem(CheckedName(name), skip, anyAmount, identifiedOnly);
}

std::int16_t Creature::FindItemAnyCount(std::string_view name, std::int32_t skip,
                                        std::int32_t identifiedOnly) const {
    return FindItemAnyCount(CheckedName(name), skip, identifiedOnly);
}

// The empty name has to stop here, since the removal below compares lookup keys without testing
// for an empty name.
std::int32_t Creature::TakeItemByName(std::string_view name, std::int16_t charges, std::uint16_t ability) {
    const ResourceName checked = CheckedName(name);
    return checked.IsEmpty() ? 0 : TakeItemByName(checked, charges, ability);
}

// Adds up units, not slots: a stack of 5 and a single item of the same name give 6. The sum is
// held at 32767 so that the narrowing cast cannot wrap it to a negative count.
std::int16_t Creature::CountItemByName(const ResourceName& name) const {
    std::int32_t total = 0;
    for (const std::unique_ptr<ItemInstance>& item : itemSlots) {
        if (item != nullptr && item->resourceName.GetLookupKey() == name.GetLookupKey()) {
            total += AmountOf(*item);
        }
    }
    return static_cast<std::int16_t>(std::min<std::int32_t>(total, 0x7FFF));
}

// Returns the units really taken, 0 when the slot is out of range, empty or holds another name, or
// when the amount is not positive. From a stack of 20, an amount of 5 leaves 15 and returns 5; an
// amount of 30 destroys the item and returns 20.
std::int32_t Creature::RemoveItemAmount(const ResourceName& name, std::int32_t amount, std::int16_t slot) {
    if (RefuseSlot(slot, "removal")) {
        return 0;
    }
    std::unique_ptr<ItemInstance>& held = itemSlots[static_cast<std::size_t>(slot)];
    if (held == nullptr || held->resourceName.GetLookupKey() != name.GetLookupKey() || amount <= 0) {
        return 0;
    }
    const std::int32_t present = AmountOf(*held);
    const std::int32_t taken = std::min(amount, present);
    if (taken == present) {
        UnequipSlot(slot);
        held.reset();
        // Runs once the slot is empty, so that the selection does not stay on a slot without an
        // item.
        if (slot == selectedSlot) {
            OnSelectedItemRemoved();
        }
    } else {
        // Reached only when at least one unit stays behind, so the item keeps a count of 1 or
        // more.
        held->charges[0] = static_cast<std::uint16_t>(present - taken);
        OnItemChargesChanged(slot);
    }
    return taken;
}

// With NoSlot the units are gathered from all slots in rising order, equipment included. Asking
// for 10 with 6 in slot 2 and 8 in slot 5 takes 6, then 4, and leaves 4. A count of 0 or less
// takes nothing.
std::int32_t Creature::TakeItemUnits(const ResourceName& name, std::int32_t count, std::int16_t slot) {
    if (slot != NoSlot) {
        return RemoveItemAmount(name, count, slot);
    }
    std::int32_t taken = 0;
    for (std::int16_t index = 0; index < CreatureSlotCount && taken < count; ++index) {
        taken += RemoveItemAmount(name, count - taken, index);
    }
    return taken;
}

// Charges below 1 ask for one unit. The result is a yes or no, not an amount: asking for 3 when 2
// are carried takes both and still returns 1.
std::int32_t Creature::TakeItemByName(const ResourceName& name, std::int16_t charges,
                                      std::uint16_t /*ability*/) {
    return TakeItemUnits(name, std::max<std::int32_t>(charges, 1), NoSlot) > 0 ? 1 : 0;
}

// Ownership passes to the slot only on success, which returns null. A bad or full slot hands the
// item back, so a caller that drops the result destroys the item.
std::unique_ptr<ItemInstance> Creature::AddToSlot(std::unique_ptr<ItemInstance> item, std::int16_t slot) {
    if (item == nullptr || RefuseSlot(slot, "filling")) {
        return item;
    }
    std::unique_ptr<ItemInstance>& held = itemSlots[static_cast<std::size_t>(slot)];
    if (held != nullptr) {
        WriteDebugLogLine("creature %d: slot %d is full", id, slot);
        return item;
    }
    held = std::move(item);
    UpdateInventorySlot(slot);
    return nullptr;
}

std::unique_ptr<ItemInstance> Creature::DetachItem(std::int16_t slot) {
    if (RefuseSlot(slot, "detaching")) {
        return nullptr;
    }
    // Done for an empty slot too, so detaching from an empty equipment slot still marks the
    // equipment as changed.
    UnequipSlot(slot);
    std::unique_ptr<ItemInstance> item = std::move(itemSlots[static_cast<std::size_t>(slot)]);
    if (item != nullptr && slot == selectedSlot) {
        OnSelectedItemRemoved();
    }
    return item;
}

// Leaves the item in its slot; RemoveItemAmount and DetachItem take it out afterwards. General
// slots need nothing here, and stateChanged is not set.
void Creature::UnequipSlot(std::int16_t slot) {
    if (RefuseSlot(slot, "unequipping")) {
        return;
    }
    // The effects of equipped items belong to the item subsystem; the
    // creature marks its equipment for the next refresh.
    if (slot <= LastEquipmentSlot || (slot >= FirstQuickItemSlot && slot <= LastQuickItemSlot)) {
        equipmentChanged = true;
    }
    if (slot >= FirstQuickItemSlot && slot <= LastQuickItemSlot) {
        quickItems[static_cast<std::size_t>(slot - FirstQuickItemSlot)] = QuickItemRecord{};
    }
}

// Unlike UnequipSlot, this marks the equipment for any valid slot, and the state as well.
void Creature::UpdateInventorySlot(std::int16_t slot) {
    if (RefuseSlot(slot, "update")) {
        return;
    }
    equipmentChanged = true;
    stateChanged = 1;
}

// An empty or invalid slot falls back to the default weapon slot with ability 0, without a log
// line. The ability is stored unchecked against the item. Without sendNow, this change alone does
// not make SendChangedState send anything.
void Creature::SelectWeapon(std::int16_t slot, std::uint16_t ability, std::int32_t /*arg3*/,
                            std::int32_t sendNow) {
    if (!IsSlotIndex(slot) || itemSlots[static_cast<std::size_t>(slot)] == nullptr) {
        selectedSlot = static_cast<std::uint8_t>(DefaultWeaponSlot);
        selectedAbility = 0;
    } else {
        selectedSlot = static_cast<std::uint8_t>(slot);
        selectedAbility = ability;
    }
    if (sendNow != 0) {
        stateChanged = 1;
    }
}

// Null when the selected slot is empty, which can also be so after the fall back to the default
// weapon slot.
ItemInstance* Creature::GetAbilityItem() const {
    return GetItem(selectedSlot);
}

void Creature::OnSelectedItemRemoved() {
    selectedSlot = static_cast<std::uint8_t>(DefaultWeaponSlot);
    selectedAbility = 0;
    stateChanged = 1;
}

void Creature::OnItemChargesChanged(std::int16_t slot) {
    UpdateInventorySlot(slot);
}

namespace {

// The ability word of the launcher an ability needs, and the item type of
// each launcher kind.
constexpr std::size_t LauncherKindOffset = 0x10;
// Indexed by launcher kind: kind 2 looks for item type 27. Entry 0 is never looked up, because
// kind 0 means no launcher.
constexpr std::array<std::uint16_t, 4> LauncherTypes{0, 15, 27, 18};

}  // namespace

// Searches only the quick item slots and takes the lowest one that fits. The slot is set to NoSlot
// first, so every false return leaves it that way. A kind of 4 or more lies outside the table and
// is refused before it is used as an index.
bool Creature::FindLauncherFor(const ItemAbility& ability, std::int16_t& slot) const {
    slot = NoSlot;
    const std::uint16_t launcherKind = ReadAbilityField<std::uint16_t>(ability, LauncherKindOffset);
    if (launcherKind == 0 || launcherKind >= LauncherTypes.size()) {
        return false;
    }
    for (std::int16_t weaponSlot = FirstQuickItemSlot; weaponSlot <= LastQuickItemSlot; ++weaponSlot) {
        const ItemInstance* item = GetItem(weaponSlot);
        if (item != nullptr && item->GetItemType() == LauncherTypes[launcherKind]) {
            slot = weaponSlot;
            return true;
        }
    }
    return false;
}

void Creature::OnEquipmentChanged() {
    RefreshEquipment(0xFF);
    stateChanged = 1;
}

// Counts filled general slots, not units: a stack of 20 adds 1.
std::uint16_t Creature::GetInventoryFigure() const {
    std::uint16_t filled = 0;
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        filled = static_cast<std::uint16_t>(filled + (GetItem(slot) != nullptr ? 1 : 0));
    }
    return filled;
}

}  // namespace wf
