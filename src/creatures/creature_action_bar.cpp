// The creature's side of the action bar: its action slots, the lists the
// bar's choice pages show and the uses of what a slot or a choice holds.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "resources/spell_file_ref.h"

namespace wf {

namespace {

// The creature's pending-order kinds of an item ability and of a spell
// action (the World's pending order turns them into the script actions that
// use the item or cast the spell).
constexpr std::int16_t PendingItemKind = 3;
constexpr std::int16_t PendingSpellKind = 4;
// The World's click mode and cursor kinds of an order that waits for a point.
constexpr std::int16_t PointTargetClickMode = 1;
constexpr std::uint8_t SpellCursorKind = 20;
constexpr std::uint8_t ItemCursorKind = 255;

// Yields null while there is no application object, so callers must test the result before using
// the world.
World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// The entries of the item's usable abilities.
void AddItemAbilities(const ItemInstance& item, std::int16_t itemSlot, std::int32_t listKind,
                      ActionEntryList& out) {
    for (std::int32_t ability = 0; ability < item.abilityCount; ++ability) {
        // An ability the item does not report as usable is skipped, but the index is not closed
        // up: if only ability 1 of three fails, the entries carry key3 values 0 and 2, which still
        // address the item directly.
        if (!item.GetAbility(ability, nullptr)) {
            continue;
        }
        ActionSlotEntry entry;
        entry.iconName = item.GetIconName();
        entry.textId = static_cast<std::int32_t>(item.GetNameRef());
        // The unsigned charge number is capped before it goes into the signed 16-bit count; 40000
        // charges become 32767 instead of wrapping to a negative number.
        entry.count = static_cast<std::int16_t>(std::min<std::uint16_t>(item.GetCharges(ability), 0x7FFF));
        entry.showCount = item.GetMaxCharges(ability) > 0 || item.IsStackable() ? 1 : 0;
        entry.ability.key1 = static_cast<std::uint16_t>(listKind);
        // The slot in key2, the ability in key3 and the resource name together identify the use.
        // The name lets a later use notice that the slot has come to hold a different item.
        entry.ability.key2 = static_cast<std::uint16_t>(itemSlot);
        entry.ability.key3 = static_cast<std::uint16_t>(ability);
        entry.ability.name = item.resourceName;
        entry.ability.choiceTextId = entry.textId;
        out.push_back(entry);
    }
}

// The order the next click in the area targets.
void ArmPendingOrder(Creature& creature, std::int16_t pendingKind, const ResourceName& name,
                     std::uint8_t cursorKind, const ResourceName& picture) {
    // The creature's half of the order is written before the world is looked up, so it stands even
    // when there is no world to take the click mode.
    creature.pendingOrderKind = pendingKind;
    creature.pendingOrderName = name;
    World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    world->SetClickMode(PointTargetClickMode, 0);
    // The World's field of the same name holds the cursor kind (20 or 255), not the creature's
    // order kind (3 or 4); the two must not be compared or swapped.
    world->pendingOrderKind = cursorKind;
    world->pendingOrderResource = picture;
    world->pendingTargetsWanted = 1;
}

void UseSpellEntry(Creature& creature, const ActionSlotEntry& entry) {
    // An entry without a spell name does nothing and leaves an order that is already pending as it
    // was.
    if (entry.ability.name.IsEmpty()) {
        return;
    }
    ArmPendingOrder(creature, PendingSpellKind, entry.ability.name, SpellCursorKind, ResourceName());
}

}  // namespace

// List kinds 2, 3 and 4 pick elements 0, 1 and 2 of KnownSpellTypes. Another kind gives null,
// whereas a valid kind without matching spells gives an empty list, so callers must tell the two
// apart.
std::unique_ptr<ActionEntryList> Creature::BuildAbilityList(std::int32_t listKind, std::int32_t /*flag*/) {
    if (listKind < 2 || listKind > 4) {
        return nullptr;
    }
    const std::int16_t spellType = KnownSpellTypes[static_cast<std::size_t>(listKind - 2)];
    auto list = std::make_unique<ActionEntryList>();
    for (const ResourceName& name : knownSpells) {
        // A spell that occurs several times in knownSpells becomes one entry with a count: three
        // equal names give a single entry with count 3. Searching before the spell file is opened
        // spares a second load for the repeats.
        const auto known = std::find_if(list->begin(), list->end(), [&name](const ActionSlotEntry& entry) {
            return entry.ability.name == name;
        });
        if (known != list->end()) {
            ++known->count;
            continue;
        }
        SpellFileRef spell;
        spell.SetResource(name, 0, 1);
        // A name whose resource cannot be had is passed over just like a spell of another type, so
        // one bad name does not spoil the list.
        if (spell.GetResource() == nullptr || spell.GetSpellType() != spellType) {
            continue;
        }
        ActionSlotEntry entry;
        char icon[ResourceName::Length] = {};
        if (spell.CopyResourceNameB(icon) != 0) {
            // The length is bounded by the buffer, since a name that fills it completely leaves no
            // terminating zero to stop at.
            entry.iconName = ResourceName(std::string(icon, strnlen(icon, sizeof icon)));
        }
        entry.textId = spell.GetNameRef();
        entry.count = 1;
        // Only key1 is set, as a spell has no item slot or ability index; its name alone is what
        // the later use needs.
        entry.ability.key1 = static_cast<std::uint16_t>(listKind);
        entry.ability.name = name;
        entry.ability.choiceTextId = entry.textId;
        list->push_back(entry);
    }
    return list;
}

std::unique_ptr<ActionEntryList> Creature::BuildSlotCandidates(std::int16_t index, std::int32_t listKind,
                                                               std::int32_t /*arg3*/) {
    auto list = std::make_unique<ActionEntryList>();
    // An empty item slot gives an empty list, not null.
    if (const ItemInstance* item = GetItem(index); item != nullptr) {
        AddItemAbilities(*item, index, listKind, *list);
    }
    return list;
}

std::unique_ptr<ActionEntryList> Creature::BuildSpecialChoiceList() {
    auto list = std::make_unique<ActionEntryList>();
    if (specialAbilityList == nullptr) {
        return list;
    }
    list->reserve(specialAbilityList->size());
    for (const std::unique_ptr<AbilityButtonEntry>& given : *specialAbilityList) {
        ActionSlotEntry entry;
        entry.iconName = given->icon;
        entry.textId = given->nameRef;
        entry.icon2Name = given->secondName;
        entry.extra = given->value;
        // The same cap as for item charges keeps a large unsigned count from turning negative.
        entry.count = static_cast<std::int16_t>(std::min<std::uint16_t>(given->count, 0x7FFF));
        entry.ability.key1 = given->ability.typeCode;
        entry.ability.key2 = static_cast<std::uint16_t>(given->ability.slot);
        entry.ability.key3 = static_cast<std::uint16_t>(given->ability.index);
        entry.ability.name = given->ability.spellName;
        entry.ability.byteA = given->ability.abilityBytes[0];
        entry.ability.byteB = given->ability.abilityBytes[1];
        // Here the choice text comes from a reference of its own, while the spell and item lists
        // reuse the entry's text.
        entry.ability.choiceTextId = given->nameRef2;
        entry.disabledFlag = given->flagA;
        entry.showCount = given->flagB;
        list->push_back(entry);
    }
    return list;
}

void Creature::GetGroup1SlotEntry(std::int32_t slot, ActionSlotEntry& out) {
    // For a slot out of range the caller's entry is left untouched, so it must hold something
    // sensible beforehand.
    if (slot >= 0 && slot < static_cast<std::int32_t>(group1Slots.size())) {
        out = group1Slots[static_cast<std::size_t>(slot)];
    }
}

void Creature::RefreshGroup3Slot(std::int32_t slot) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(group3Slots.size())) {
        return;
    }
    ActionSlotEntry& entry = group3Slots[static_cast<std::size_t>(slot)];
    if (entry.ability.key2 == AbilityEntry::NoKey) {
        return;
    }
    const ItemInstance* item = GetItem(static_cast<std::int16_t>(entry.ability.key2));
    // Another item may have moved into the slot since the entry was stored. A missing item or a
    // differing name resets the whole entry, so the bar cannot use the wrong item.
    if (item == nullptr || !(item->resourceName == entry.ability.name)) {
        entry = ActionSlotEntry();
        return;
    }
    // Only the count is brought up to date; the icon, texts and showCount stay as they were when
    // the entry was stored.
    entry.count =
        static_cast<std::int16_t>(std::min<std::uint16_t>(item->GetCharges(entry.ability.key3), 0x7FFF));
}

void Creature::GetCurrentGroup1Entry(ActionSlotEntry& out) {
    for (const ActionSlotEntry& entry : group1Slots) {
        if (entry.ability.key2 == selectedSlot && entry.ability.key3 == selectedAbility) {
            out = entry;
            return;
        }
    }
    // When no slot holds the selected weapon and ability, the caller gets a fresh entry that still
    // carries both keys, so the selection can be read from it either way.
    out = ActionSlotEntry();
    out.ability.key2 = selectedSlot;
    out.ability.key3 = selectedAbility;
}

void Creature::UseGroup1Slot(std::int16_t slot) {
    if (slot < 0 || slot >= static_cast<std::int16_t>(group1Slots.size())) {
        return;
    }
    const AbilityEntry& ability = group1Slots[static_cast<std::size_t>(slot)].ability;
    if (ability.key2 != AbilityEntry::NoKey) {
        SelectWeapon(static_cast<std::int16_t>(ability.key2), ability.key3, 0, 1);
    }
}

void Creature::UseGroup2Slot(std::int16_t slot, std::int32_t /*flag*/) {
    if (slot >= 0 && slot < static_cast<std::int16_t>(group2Slots.size())) {
        UseGroup2Entry(group2Slots[static_cast<std::size_t>(slot)], 0);
    }
}

void Creature::UseGroup3Slot(std::int16_t slot, std::int32_t /*flag*/) {
    if (slot >= 0 && slot < static_cast<std::int16_t>(group3Slots.size())) {
        // Refreshing first resets an entry whose item has gone, before it is copied into the use.
        RefreshGroup3Slot(slot);
        UseGroup3Entry(group3Slots[static_cast<std::size_t>(slot)], 0);
    }
}

void Creature::UseGroup3Entry(ActionSlotEntry entry, std::int32_t /*stored*/) {
    if (entry.ability.key2 == AbilityEntry::NoKey) {
        // A spell offered in place of an item (list kind 3 without candidates).
        UseSpellEntry(*this, entry);
        return;
    }
    const std::int16_t itemSlot = static_cast<std::int16_t>(entry.ability.key2);
    const ItemInstance* item = GetItem(itemSlot);
    // The check is repeated because this method accepts an entry from its caller, which need not
    // have been refreshed.
    if (item == nullptr || !(item->resourceName == entry.ability.name)) {
        return;
    }
    // The item order is recorded in full before it is armed: ability 1 of the item in slot 5 gives
    // slot 5, first value 5 and second value 1. No charge is spent here.
    pendingOrderSlot = itemSlot;
    pendingOrderValue1 = itemSlot;
    pendingOrderValue2 = static_cast<std::int16_t>(entry.ability.key3);
    ArmPendingOrder(*this, PendingItemKind, entry.ability.name, ItemCursorKind, entry.iconName);
}

void Creature::UseGroup2Entry(ActionSlotEntry entry, std::int32_t /*stored*/) {
    UseSpellEntry(*this, entry);
}

void Creature::UseSpecialEntry(ActionSlotEntry entry, std::int32_t /*stored*/) {
    // Only the entry's spell name counts for the order; its keys, bytes and disabled flag are not
    // looked at.
    UseSpellEntry(*this, entry);
}

void Creature::SetActiveMode(std::uint8_t mode, std::int32_t /*flag*/) {
    activeMode = mode;
}

std::int32_t Creature::HasKind4Abilities(std::int32_t /*flagA*/, std::int32_t /*flagB*/) {
    // This builds the complete list merely to see whether it has an entry, opening spell files on
    // the way, so it is costly to call often.
    const std::unique_ptr<ActionEntryList> list = BuildAbilityList(4, 0);
    return list != nullptr && !list->empty() ? 1 : 0;
}

}  // namespace wf
