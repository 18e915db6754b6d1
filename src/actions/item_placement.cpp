// Where the items that scripts, effects and messages give end up: the
// ground pile at an object's cell, and the placement of a received item.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "actions/item_action_support.h"
#include "area/area.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "messages/creature_travel_messages.h"
#include "messages/item_container_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The party feedback kind of an item that leaves the party.
constexpr std::int32_t ItemLostFeedbackKind = 4;
// The item flag every received item carries.
constexpr std::uint32_t ReceivedItemFlag = 0x2;
// Where a container appends.
constexpr std::uint16_t AppendSlot = 0x7FFF;

bool IsCompanion(const World& world, std::int32_t objectId) {
    return std::find(world.companions.begin(), world.companions.end(), objectId) != world.companions.end();
}

// Whether another peer owns the object.
bool IsOwnedElsewhere(const AreaObject& object) {
    // Outside a multiplayer session no object counts as owned elsewhere, whatever its ownerPeerId
    // says.
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 &&
           theApp->localPlayerId.load() != object.ownerPeerId;
}

// Stores the item into the slot that was found empty: on the owner into
// the slot (its inventory published), elsewhere only as a give message.
void StoreInSlot(Creature& creature, std::int16_t slot, std::unique_ptr<ItemInstance> item,
                 bool placeDirectly) {
    World* world = GetScriptWorld();
    if (IsOwnedElsewhere(creature)) {
        // The message is built from the item before the world takes it for deletion; swapping the
        // two would dereference an emptied pointer. Without a world the unique_ptr frees the item
        // on return.
        SendGameMessage(std::make_unique<GiveItemMessage>(*item, creature.id, creature.id));
        if (world != nullptr) {
            world->QueueDelete(std::move(item));
        }
        return;
    }
    if (placeDirectly) {
        item = creature.AddToSlot(std::move(item), slot);
    } else {
        // Without placeDirectly the creature is first opened for writing by its id. If that fails
        // the item stays non-null, so nothing is published below.
        ObjectWriteAccess access(creature.id);
        if (access.Ok()) {
            item = creature.AddToSlot(std::move(item), slot);
        }
    }
    // A null pointer back from AddToSlot is the sign that the creature took the item. Only then
    // are the slot and the inventory brought up to date.
    if (item == nullptr) {
        creature.UpdateInventorySlot(slot);
        item_actions::PublishInventory(creature);
    }
}

}  // namespace

// Takes ownership at the call, so the caller no longer has the item even when the result is false.
// The pile at this object's position is found or made first, then held for writing while the item
// is added.
bool ScriptableObject::DropItemOnGround(std::unique_ptr<ItemInstance> item) {
    World* world = GetScriptWorld();
    if (item == nullptr || world == nullptr || area == nullptr) {
        return false;
    }
    const std::int32_t pileId = world->GetOrCreateGroundPileAt(*area, position);
    if (pileId == NoObjectId) {
        return false;
    }
    ObjectWriteAccess access(&world->objectTable, pileId);
    auto* pile = access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Container
                     ? dynamic_cast<Container*>(access.Object())
                     : nullptr;
    // The null test must stay on the left: the item is moved only when there really is a container
    // to receive it.
    return pile != nullptr && pile->AddItem(std::move(item), 1, AppendSlot) != 0;
}

int ScriptableObject::ReceiveItem(std::unique_ptr<ItemInstance> item, bool placeDirectly, bool takeOwnership,
                                  std::uint32_t count, bool feedback) {
    // Nothing to receive counts as success, so callers may pass on an empty result, as
    // GiveItemsFromTable does with TakeSlotItem.
    if (item == nullptr) {
        return 1;
    }
    if (count > 1) {
        if (count > MaxReceivedCopies) {
            WriteDebugLogLine("object %d: %u copies of an item asked for, %u given", id, count,
                              MaxReceivedCopies);
        }
        // The original is the last unit, so only the others are copied: a count of 5 makes 4
        // recursive calls with a count of 1 and then places the original. The return value speaks
        // for the original alone.
        const std::uint32_t copies = std::min(count, MaxReceivedCopies) - 1;
        for (std::uint32_t copy = 0; copy < copies; ++copy) {
            static_cast<void>(ReceiveItem(std::make_unique<ItemInstance>(*item), placeDirectly, takeOwnership,
                                          1, feedback));
        }
    }
    item->flags |= ReceivedItemFlag;
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return 0;
    }
    // An item for a companion is sent on to the character in slot 0 and never reaches the
    // companion's own slots.
    if (IsCompanion(*world, id)) {
        SendGameMessage(std::make_unique<GiveItemMessage>(*item, id, world->GetCharacterInSlot(0)));
        world->QueueDelete(std::move(item));
        return 1;
    }
    const bool partyMember = world->PartySlotOf(id) != -1;
    Creature* creature = item_actions::AsCreature(this);
    if (creature != nullptr) {
        // The feedback comes before the slot search, so it also appears when the item ends up on
        // the ground.
        if (!partyMember && feedback) {
            world->ShowPartyFeedback(ItemLostFeedbackKind, 0);
        }
        const std::int16_t slot = item_actions::FindEmptySlot(*creature, partyMember);
        // With no empty slot the result is 0 even if the item was dropped successfully, so 0 does
        // not mean that it is gone.
        if (slot == NoSlot) {
            if (takeOwnership) {
                static_cast<void>(DropItemOnGround(std::move(item)));
            }
            return 0;
        }
        StoreInSlot(*creature, slot, std::move(item), placeDirectly);
        return 1;
    }
    if (GetObjectType() == ObjectTypeCode::Container) {
        if (auto* container = dynamic_cast<Container*>(this); container != nullptr) {
            static_cast<void>(container->AddItem(std::move(item), 1, AppendSlot));
            return 1;
        }
    }
    return 0;
}

}  // namespace wf
