// The item kinds: 111 puts a weapon into slot 34, 122 an item into the
// inventory, 255 (kind 122's class) an item with its own time limit, 143 an
// item into the slot param1 names; 112 and 123 take such an item away by
// its name. Each item-giving kind leaves a removal effect behind that waits
// for its remaining time, unless it is permanent.
#include <algorithm>
#include <memory>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "items/item_instance.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;

constexpr std::uint16_t WeaponRemovalOpcode = 112;
constexpr std::uint16_t ItemRemovalOpcode = 123;
constexpr std::uint32_t ItemResourceType = 1005;
constexpr std::uint32_t TimedItemOpcode = 255;

// The effect's item name; a name that fails the resource-name check counts
// as none.
ResourceName ItemNameOf(const Effect& effect) {
    const ResourceName name = effect.body.ReadName(EffectBodyField::Resource);
    return IsSafeResourceName(name.View()) ? name : ResourceName();
}

std::uint16_t Low16(std::int64_t value) {
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// The removal effect of the item: the maker's remaining time, its name.
std::unique_ptr<Effect> MakeRemovalEffect(std::uint16_t opcode, const Effect& maker) {
    std::unique_ptr<Effect> removal = MakeDelayedUndoEffect(opcode, maker, 0);
    if (removal != nullptr) {
        removal->body.WriteName(EffectBodyField::Resource, maker.body.ReadName(EffectBodyField::Resource));
    }
    return removal;
}

// The first slot from 0 up whose item has the name; -1 when none.
std::int16_t FindSlotOfName(const Creature& creature, const ResourceName& name) {
    if (name.IsEmpty()) {
        return -1;
    }
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        const ItemInstance* item = creature.GetItem(slot);
        if (item != nullptr && item->resourceName == name) {
            return slot;
        }
    }
    return -1;
}

void RefreshSlots(Creature& creature) {
    creature.RefreshEquipment(C::RefreshWeaponSlots);
    creature.RefreshEquipment(C::RefreshAllSlots);
}

}  // namespace

int EffectKind111::Apply(Creature& target) {
    std::unique_ptr<Effect> removal = MakeRemovalEffect(WeaponRemovalOpcode, *this);
    const std::int32_t charges = std::max(1, Param1Of(*this));
    body.Write<std::int32_t>(EffectBodyField::Param1, charges);
    std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromValues(
        ItemNameOf(*this), 0, Low16(charges), Low16(charges), Low16(charges), 0);
    if (item == nullptr) {
        return 1;
    }
    if (target.GetItem(C::CreatedWeaponSlot) != nullptr) {
        RemoveItemFromSlot(target, C::CreatedWeaponSlot);
    }
    target.itemSlots[C::CreatedWeaponSlot] = std::move(item);
    target.EquipWeaponSlot(C::CreatedWeaponSlot, 0, 1, 1);
    if (!IsPermanentTiming(*this)) {
        AddEffectToCreature(target, std::move(removal));
    }
    RefreshSlots(target);
    finished = 1;
    return 1;
}

int EffectKind112::Apply(Creature& target) {
    target.coloursDirty = true;
    target.colourOverridesDirty = true;
    target.appearanceDirty = true;
    const std::int16_t slot = FindSlotOfName(target, ItemNameOf(*this));
    target.refreshPending = true;
    finished = 1;
    if (slot < 0) {
        return 1;
    }
    RemoveItemFromSlot(target, slot);
    if (slot >= FirstQuickItemSlot && slot <= LastQuickItemSlot) {
        target.quickItems[static_cast<std::size_t>(slot - FirstQuickItemSlot)] = QuickItemRecord{};
    }
    RefreshSlots(target);
    PlaySound(NameOf(C::ItemRemovalSound), target);
    return 1;
}

int EffectKind122::Apply(Creature& target) {
    const bool timed = GetOpcode() == TimedItemOpcode;
    std::uint16_t timeValue = 0;
    std::unique_ptr<Effect> removal;
    if (timed) {
        // An effect already past its end has no time left (an unsigned
        // difference would wrap to an arbitrary one).
        const std::uint32_t end = GetDuration();
        const std::uint32_t now = GetEffectGameTime();
        const std::uint32_t left = end > now ? (end - now) % 65536 : 0;
        timeValue =
            static_cast<std::uint16_t>(std::max<std::uint32_t>(1, left / EffectTiming::TicksPerSecond));
    } else {
        removal = MakeRemovalEffect(ItemRemovalOpcode, *this);
    }
    finished = 1;
    const ResourceName name = ItemNameOf(*this);
    if (name.IsEmpty() || theApp == nullptr ||
        theApp->GetResourceIndex().Exists(name, ItemResourceType, 1) == 0) {
        return 1;
    }
    std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromValues(
        name, timeValue, Low16(Param1Of(*this)), Low16(body.Read<std::int32_t>(EffectBodyField::KindValues)),
        Low16(body.Read<std::int32_t>(EffectBodyField::KindValues + 4)), 0);
    if (item != nullptr) {
        static_cast<void>(target.ReceiveItem(std::move(item), true, true, 1, true));
    }
    if (!IsPermanentTiming(*this) && !timed) {
        AddEffectToCreature(target, std::move(removal));
    }
    return 1;
}

int EffectKind123::Apply(Creature& target) {
    const std::int16_t slot = FindSlotOfName(target, ItemNameOf(*this));
    target.refreshPending = true;
    finished = 1;
    if (slot < 0) {
        return 1;
    }
    static_cast<void>(DiscardSlotItem(target, slot));
    for (std::uint16_t ability = 0; ability < 3; ++ability) {
        Creature::UsableAbilityRecord record;
        record.kind = C::ItemAbilityKind;
        record.slot = static_cast<std::uint16_t>(slot);
        record.ability = ability;
        target.UpdateUsableAbility(record, 1, 0, 0);
    }
    target.RefreshEquipment(C::RefreshAllSlots);
    return 1;
}

int EffectKind143::Apply(Creature& target) {
    const std::int32_t slotIndex = Param1Of(*this);
    if (slotIndex < 0 || slotIndex >= CreatureSlotCount) {
        // No such slot: nothing changes and the effect goes.
        ReportWarning(__LINE__, __FILE__, "EffectKind143::Apply", "the item slot is outside 0..38");
        finished = 1;
        return 1;
    }
    const auto slot = static_cast<std::int16_t>(slotIndex);
    std::unique_ptr<Effect> removal = MakeRemovalEffect(ItemRemovalOpcode, *this);
    std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromValues(ItemNameOf(*this), 0, 0, 0, 0, 0);
    if (item == nullptr) {
        return 1;
    }
    if (target.GetItem(slot) != nullptr) {
        target.UnequipSlot(slot);
        // The replaced item may still be reached this frame.
        std::unique_ptr<ItemInstance> replaced = std::move(target.itemSlots[static_cast<std::size_t>(slot)]);
        if (World* world = GetKindWorld(); world != nullptr) {
            world->QueueDelete(std::move(replaced));
        }
    }
    target.itemSlots[static_cast<std::size_t>(slot)] = std::move(item);
    target.EquipSlot(slot);
    if (!IsPermanentTiming(*this)) {
        AddEffectToCreature(target, std::move(removal));
    }
    finished = 1;
    return 1;
}

}  // namespace wf
