/*
 * Gives the item actions their shared checks and lookups, none of which keeps state between calls.
 * A caller narrows an object to a creature, picks an empty slot, fills it itself and then posts
 * the inventory; finding a slot reserves nothing.
 */
#include "actions/item_action_support.h"

#include <memory>
#include <string>

#include "creatures/creature.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_travel_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf::item_actions {

namespace {

// The run of slots searched for a creature outside the party.
constexpr std::int16_t OtherCreatureFirstSlot = 34;
constexpr std::int16_t OtherCreatureLastSlot = 15;

}  // namespace

Creature* AsCreature(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature
               ? dynamic_cast<Creature*>(object)
               : nullptr;
}

std::int16_t FindEmptySlot(const Creature& creature, bool partyMember) {
    if (partyMember) {
        for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            if (creature.GetItem(slot) == nullptr) {
                return slot;
            }
        }
        return NoSlot;
    }
    // Both ends are included, so slots 34 to 15 give 20 candidates; with 34 and 33 filled the
    // answer is 32.
    for (std::int16_t slot = OtherCreatureFirstSlot; slot >= OtherCreatureLastSlot; --slot) {
        if (creature.GetItem(slot) == nullptr) {
            return slot;
        }
    }
    return NoSlot;
}

void PublishInventory(Creature& creature) {
    SendGameMessage(std::make_unique<CreatureInventoryMessage>(&creature, creature.id, creature.id));
}

bool ItemResourceExists(std::string_view name) {
    // Tested before a ResourceName is built from the script's text; having no manager also counts
    // as no such item.
    if (!IsCheckedResourceName(name)) {
        return false;
    }
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr &&
           manager->GetIndex().Exists(ResourceName(std::string(name)), ResourceType::Itm, 1) != 0;
}

}  // namespace wf::item_actions
