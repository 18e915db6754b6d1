// The item conditions of one designated creature or container: whether it
// holds an item of a name, how many, whether the inventory is full or a slot
// filled; and whether a designated door stands open.
#include <string>

#include "area_objects/container.h"
#include "area_objects/door.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// RunItems works in two stages. The first switch answers the container search and the door test at
// once, each finding and releasing its own object, and turns away ids of other groups with false.
// The remaining ids fall through to one shared TakeDesignatedObject call, after which a second
// switch asks the object as a creature or as a container. The answer starts at 0, so each early
// exit and each unsuitable kind of object reads as false.
constexpr std::int16_t HasItem = 0x4061;
constexpr std::int16_t ContainerHasItem = 0x4075;
constexpr std::int16_t DoorOpenIs = 0x4076;
constexpr std::int16_t ItemCountEqual = 0x4077;
constexpr std::int16_t ItemCountGreater = 0x4078;
constexpr std::int16_t ItemCountLess = 0x4079;
constexpr std::int16_t SlotFilled = 0x40B2;
constexpr std::int16_t InventoryFull = 0x40C1;

// Falls back to Less for whatever is neither of the two ids, so callers must pass an id of the
// right family. With 0x4077 as equal and 0x4078 as greater, 0x4079 gives Less.
Comparison MemberOf(std::int16_t id, std::int16_t equal, std::int16_t greater) {
    return id == equal ? Comparison::Equal : id == greater ? Comparison::Greater : Comparison::Less;
}

// Either lookup is enough; both report a missing item as -1.
bool CreatureHasItem(const Creature& creature, const std::string& name) {
    return creature.FindItem(name, 0, 0, 0) != -1 || creature.FindItemAnyCount(name, 0, 0) != -1;
}

// Looks at slots 0 to InventorySlotCount - 1 and stops at the first empty one. What lies in later
// slots does not matter.
bool InventoryIsFull(Creature& creature) {
    const auto& slots = creature.GetItemSlots();
    for (std::size_t slot = 0; slot < InventorySlotCount; ++slot) {
        if (slots[slot] == nullptr) {
            return false;
        }
    }
    return true;
}

// The container's items read under a write access, since reading an item
// may replace or drop it once it expires; the count is read again on every
// pass for the same reason.
std::int32_t ContainerHolds(std::int32_t containerId, const std::string& name) {
    ObjectWriteAccess write(containerId);
    // The type is tested again here because the caller has let go of the object and passes only
    // its id; the cast below relies on this test.
    if (!write.Ok() || write.Object()->GetObjectType() != ContainerTypeCode) {
        return 0;
    }
    auto& container = *static_cast<Container*>(write.Object());
    for (std::int32_t slot = 0; slot < container.CountItems(); ++slot) {
        const ItemInstance* item = container.GetItemAt(slot);
        if (item != nullptr && item->resourceName.EqualsString(name)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool StatusTriggerEvaluation::RunItems(std::int32_t& answer) {
    answer = 0;
    switch (copy.id) {
        case HasItem:
        case ItemCountEqual:
        case ItemCountGreater:
        case ItemCountLess:
        case SlotFilled:
        case InventoryFull:
            break;
        case ContainerHasItem: {
            copy.object.Resolve(&self);
            AreaObject* found = copy.object.FindObject(&self, false);
            if (found == nullptr) {
                return true;
            }
            // The id and type are copied out first, since found must not be read after
            // ReleaseFound. The release in turn comes before ContainerHolds, which asks for write
            // access to the same object.
            const std::int32_t foundId = found->id;
            const bool isContainer = found->GetObjectType() == ContainerTypeCode;
            ReleaseFound(found);
            answer = isContainer ? ContainerHolds(foundId, copy.firstString) : 0;
            return true;
        }
        case DoorOpenIs: {
            // A parameter of 0 asks for a closed door; any other kind is false.
            copy.object.Resolve(&self);
            AreaObject* found = copy.object.FindObject(&self, false);
            if (found == nullptr) {
                return true;
            }
            if (found->GetObjectType() == DoorTypeCode) {
                const bool open = static_cast<const Door*>(found)->IsOpen();
                // Any nonzero parameter asks for an open door. Parameter 0 with a closed door
                // compares false with false and gives 1; parameter 5 with a closed door gives 0.
                answer = (copy.param != 0) == open ? 1 : 0;
            }
            ReleaseFound(found);
            return true;
        }
        default:
            return false;
    }

    AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
    if (object == nullptr) {
        return true;
    }
    const std::uint8_t type = object->GetObjectType();
    // At most one of these two pointers is set; for any other kind both stay null and the cases
    // below leave the answer at 0.
    Creature* creature = type == CreatureTypeCode ? static_cast<Creature*>(object) : nullptr;
    const Container* container = type == ContainerTypeCode ? static_cast<Container*>(object) : nullptr;
    const ResourceName itemName(copy.firstString);
    switch (copy.id) {
        case HasItem:
            if (creature != nullptr) {
                answer = CreatureHasItem(*creature, copy.firstString) ? 1 : 0;
            } else if (container != nullptr) {
                // The container lookup reports a missing item as 0xFFFF, not as the -1 of the
                // creature lookups.
                answer = container->FindItemSlotByName(itemName) != 0xFFFF ? 1 : 0;
            }
            break;
        case ItemCountEqual:
        case ItemCountGreater:
        case ItemCountLess: {
            // Any other kind answers false without comparing a count of 0.
            if (creature != nullptr || container != nullptr) {
                const std::int16_t count = creature != nullptr ? creature->CountItemByName(itemName)
                                                               : container->CountItemByName(itemName);
                answer = Compare(MemberOf(copy.id, ItemCountEqual, ItemCountGreater), count, copy.param);
            }
            break;
        }
        case SlotFilled:
            // Both bounds are tested before the cast to size_t, which would turn -1 into a huge
            // index.
            if (creature != nullptr && copy.param >= 0 && copy.param < CreatureSlotCount) {
                answer = creature->GetItemSlots()[static_cast<std::size_t>(copy.param)] != nullptr ? 1 : 0;
            }
            break;
        // The first switch lets only six ids through and five are handled above, so nothing but
        // InventoryFull arrives here.
        default:  // InventoryFull
            answer = creature != nullptr && InventoryIsFull(*creature) ? 1 : 0;
            break;
    }
    return true;
}

}  // namespace wf
