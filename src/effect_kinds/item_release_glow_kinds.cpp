// The item release kind (136): the items of one item flag leave their slots
// for the pack, or the ground when the pack is full; and the casting glow
// kind (140): a glow projectile of one of eight types over the creature.
#include <array>
#include <memory>

#include "area/area.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_palette.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "items/item_instance.h"
#include "messages/action_path_messages.h"
#include "messages/creature_travel_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CopyAndLaterKinds;
namespace K = EffectKindConstants;

// The weapon slot that holds the launcher of the selected ability; -1 when
// it needs none or none is held.
std::int16_t LauncherSlotOf(const Creature& creature) {
    const ItemInstance* weapon = creature.GetItem(creature.selectedSlot);
    ItemAbility ability{};
    std::int16_t slot = -1;
    if (weapon == nullptr || !weapon->GetAbility(creature.selectedAbility, &ability) ||
        !creature.FindLauncherFor(ability, slot)) {
        return -1;
    }
    return slot;
}

// The empty slot the released item goes to: a party member's pack from its
// first slot up, another creature's slots from the last down; -1 when none
// is empty (or the object keeps no pack).
std::int16_t FreeSlotFor(const Creature& creature, bool partyMember) {
    if (partyMember) {
        for (std::int16_t slot = C::PartyPackFirstSlot; slot < C::PartyPackFirstSlot + C::PartyPackSize;
             ++slot) {
            if (creature.GetItem(slot) == nullptr) {
                return slot;
            }
        }
        return -1;
    }
    for (std::int16_t slot = C::OtherPackHighSlot; slot >= C::OtherPackLowSlot; --slot) {
        if (creature.GetItem(slot) == nullptr) {
            return slot;
        }
    }
    return -1;
}

// True when the slot lies in the pack the released items go to.
bool IsInPack(std::int16_t slot, bool partyMember) {
    if (partyMember) {
        return slot >= C::PartyPackFirstSlot && slot < C::PartyPackFirstSlot + C::PartyPackSize;
    }
    return slot >= C::OtherPackLowSlot && slot <= C::OtherPackHighSlot;
}

}  // namespace

int EffectKind136::Apply(Creature& target) {
    const std::int16_t weaponSlot = target.selectedSlot;
    const std::uint16_t weaponAbility = target.selectedAbility;
    const std::int16_t launcherSlot = LauncherSlotOf(target);
    const bool partyMember = PartySlotOfCreature(target) != -1;
    const bool isCreature = target.GetObjectType() == ObjectTypeCode::Creature;
    bool weaponChanged = false;
    // The flagged items are chosen before any moves, so that an item moved
    // into a later slot is not moved again; one that lies in the pack it
    // would go to already stays there.
    std::array<bool, CreatureSlotCount> released{};
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        const ItemInstance* item = target.GetItem(slot);
        released[static_cast<std::size_t>(slot)] = item != nullptr &&
                                                   (item->GetItemFlags() & C::ReleasedItemFlag) != 0 &&
                                                   !IsInPack(slot, partyMember);
    }
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        if (!released[static_cast<std::size_t>(slot)]) {
            continue;
        }
        if (slot <= LastEquipmentSlot) {
            target.UnequipSlot(slot);
        } else if (slot == weaponSlot) {
            target.UnequipSlot(slot);
            weaponChanged = true;
            Creature::UsableAbilityRecord none;
            none.kind = K::ItemAbilityKind;
            none.slot = static_cast<std::uint16_t>(weaponSlot);
            none.ability = weaponAbility;
            target.UpdateUsableAbility(none, 0, 1, 0);
            target.RefreshEquipment(K::RefreshAllSlots);
        } else if (slot == launcherSlot) {
            target.UnequipSlot(slot);
            weaponChanged = true;
        }
        if (!partyMember && !isCreature) {
            continue;
        }
        const std::int16_t freeSlot = FreeSlotFor(target, partyMember);
        std::unique_ptr<ItemInstance> moved = std::move(target.itemSlots[static_cast<std::size_t>(slot)]);
        if (freeSlot >= 0) {
            target.itemSlots[static_cast<std::size_t>(freeSlot)] = std::move(moved);
        } else {
            static_cast<void>(target.DropItemOnGround(std::move(moved)));
        }
    }
    if (weaponChanged) {
        target.RefreshWeaponSelection();
    }
    RemoveFromBothLists(target, C::ReleaseCuredOpcode, -1, true);
    SendGameMessage(std::make_unique<CreatureInventoryMessage>(&target, target.id, target.id));
    finished = 1;
    return 1;
}

int EffectKind140::Apply(Creature& target) {
    Area* area = target.area;
    if (area == nullptr) {
        return 1;
    }
    finished = 1;
    const std::uint32_t mode = Param2Of(*this);
    // Any other mode names no glow: nothing is shown.
    if (mode < C::FirstGlowParam2 || mode > C::LastGlowParam2) {
        return 1;
    }
    const std::size_t index = mode - C::FirstGlowParam2;
    const auto type = static_cast<std::uint16_t>(mode + C::GlowTypeOffset);
    const auto remaining = static_cast<std::uint8_t>((GetDuration() - GetEffectGameTime()) & 0xFF);
    auto glow = std::make_unique<ProjectileType111>(
        NameOf(C::GlowSprites[index]), NameOf(C::GlowSecondNames[index]), NameOf(C::GlowThirdName),
        C::GlowProjectileValue, remaining, 0, 0);
    glow->useSourceHeight = true;
    const std::int32_t height = glow->GetLaunchHeight(&target);
    SendGameMessage(std::make_unique<LaunchProjectileMessage>(type, target.id, target.position, height,
                                                              target.id, target.id));
    static_cast<void>(LaunchProjectile(std::move(glow), area, target.id, target.id, target.position.x,
                                       target.position.y, height, 0));
    return 1;
}

}  // namespace wf
