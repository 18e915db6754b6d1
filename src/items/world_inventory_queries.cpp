// What the inventory screens show of a slot, a container's slot count and
// kind, a container's compaction, the member's inventory figure, and the
// rule against wearing two exclusive items.
#include "area_objects/container.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/world_item_rules.h"

namespace wf {

namespace {

// Answered by GetContainerKind when the id does not lead to a container, so that case stays
// distinct from a kind of 0.
constexpr std::uint16_t UnknownContainerKind = 0xFFFF;
constexpr std::int32_t ExclusiveItemText = 20685;
// The slots the exclusive-item rule looks at, in the order it looks.
constexpr std::int16_t ExclusiveSlots[] = {7, 8, 1, 4, 0};

// A null item leaves out untouched. Both callers therefore reset out first, and an empty slot
// shows as a default SlotItemInfo.
void FillSlotInfo(ItemInstance* item, World::SlotItemInfo& out) {
    if (item == nullptr) {
        return;
    }
    out.item = item;
    out.nameRef = item->GetNameRef();
    out.iconName = item->GetIconName();
    out.itemName = item->resourceName;
    // Charges are shown as a count only for items that can stack: a maximum of 20 with 5 charges
    // gives 5, while a maximum of 1 with 3 charges gives 0.
    out.stackCount = item->GetMaxStack() >= 2 ? item->GetCharges(0) : 0;
}

// Null in gives null out, which lets the container queries pass access.Object() straight in
// without asking Ok(). The type code is checked before the cast.
Container* AsContainer(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == ObjectTypeCode::Container
               ? dynamic_cast<Container*>(object)
               : nullptr;
}

}  // namespace

void World::GetMemberSlotItemInfo(std::int16_t index, std::int16_t slot, SlotItemInfo& out) {
    out = SlotItemInfo{};
    // Slots 0 to 38 pass; -1 and 39 leave the cleared info as the answer.
    if (slot < 0 || slot >= item_rules::SlotCount) {
        return;
    }
    ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
    if (auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        creature != nullptr) {
        FillSlotInfo(creature->GetItem(slot), out);
    }
}

void World::GetContainerSlotItemInfo(std::int32_t containerId, std::int16_t slot, SlotItemInfo& out) {
    out = SlotItemInfo{};
    if (slot < 0) {
        return;
    }
    // Written: an expired item is replaced or taken out as it is looked at.
    ObjectWriteAccess access(&objectTable, containerId);
    if (Container* container = AsContainer(access.Object()); container != nullptr) {
        FillSlotInfo(container->GetItemAt(slot), out);
    }
}

// An answer of 0 can mean an empty container or an id that is not a container; GetContainerKind
// tells the two apart.
std::int32_t World::GetContainerSlotCount(std::int32_t containerId) {
    ObjectReadAccess access(&objectTable, containerId);
    const Container* container = AsContainer(access.Object());
    return container != nullptr ? container->CountItems() : 0;
}

std::uint16_t World::GetContainerKind(std::int32_t containerId) {
    ObjectReadAccess access(&objectTable, containerId);
    const Container* container = AsContainer(access.Object());
    return container != nullptr ? container->kind : UnknownContainerKind;
}

void World::CompactContainer(std::int32_t containerId) {
    ObjectWriteAccess access(&objectTable, containerId);
    if (Container* container = AsContainer(access.Object()); container != nullptr) {
        container->CompactItems();
    }
}

std::uint16_t World::GetMemberInventoryFigure(std::int16_t index) {
    ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
    const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
    return creature != nullptr ? creature->GetInventoryFigure() : 0;
}

// Returns 1 on a conflict and 0 otherwise. A non-zero ItemTableValue marks an item as exclusive,
// so a null or unmarked item passes before the creature's slots are looked at.
std::int32_t World::CheckExclusiveItem(const Creature& creature, std::int16_t targetSlot,
                                       const ItemInstance* item, std::int32_t& outText) const {
    outText = item_rules::NoRefusal;
    if (item == nullptr || ItemTableValue(item) == 0) {
        return 0;
    }
    for (const std::int16_t slot : ExclusiveSlots) {
        // The target slot is skipped, so its present item does not count against the new one. With
        // targetSlot 7, an exclusive item in slot 7 passes, but one in slot 8 refuses.
        const ItemInstance* held = slot != targetSlot ? creature.GetItem(slot) : nullptr;
        if (held != nullptr && ItemTableValue(held) != 0) {
            outText = ExclusiveItemText;
            return 1;
        }
    }
    return 0;
}

}  // namespace wf
