// The script actions that create, give and destroy items.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "actions/item_action_support.h"
#include "area_objects/container.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_travel_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/item_container_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

using namespace item_actions;

namespace {

// Two methods below serve two opcodes each: under 256 CreateItem takes its charges from a
// variable, and under 278 CreateItemOnTarget replaces an item instead of giving one.
constexpr std::int16_t CreateItemOpcode = 82;
constexpr std::int16_t CreateItemFromVariableOpcode = 256;
constexpr std::int16_t ReplaceItemOpcode = 278;
// The most charges one item is made with; more are made over later runs.
constexpr std::uint32_t ChargesPerItem = 0xFFFF;
// The most items one action makes.
constexpr std::uint32_t MaxItemsPerAction = 100;
// The party feedback kinds of an item gained and lost.
constexpr std::int32_t ItemGainedFeedbackKind = 3;
constexpr std::int32_t ItemLostFeedbackKind = 4;
constexpr std::uint16_t AppendSlot = 0x7FFF;

}  // namespace

// Makes at most one item per run and answers Running while charges remain, with the remainder kept
// in currentAction.firstInt for the next run. For 70000 charges the first run makes an item of
// 65535 and stores 4465; the second makes one of 4465 and answers Done. The item goes to a
// creature's slot, into a container, or to the ground, depending on what this object is.
ActionStatus ScriptableObject::CreateItem() {
    std::int64_t charges1 = currentAction.firstInt;
    std::string name = currentAction.firstString;
    if (currentAction.opcode == CreateItemFromVariableOpcode) {
        const std::string_view text = currentAction.firstString;
        // The text starts with the scope word and the rest is the variable's name; a text no
        // longer than the scope word gives an empty name.
        const std::string_view scope = text.substr(0, std::min(text.size(), ScopeWordLength));
        const std::string_view variable = text.size() > ScopeWordLength ? text.substr(ScopeWordLength) : "";
        const VariableEntry* entry = FindVariable(scope, variable);
        // An unknown variable counts as 0 charges, which still makes an item; only a negative
        // value is refused.
        charges1 = entry != nullptr ? entry->value : 0;
        name = currentAction.secondString;
        // The action is rewritten as a plain create with its values filled in, so a later run
        // continues from the stored remainder instead of reading the variable afresh and starting
        // over.
        currentAction.opcode = CreateItemOpcode;
        currentAction.firstString = name;
        currentAction.firstInt = static_cast<std::int32_t>(charges1);
    }
    if (charges1 < 0) {
        return ActionStatus::Failed;
    }
    // The cap is 65535 * 100 = 6553500 charges, which the split below spreads over 100 runs of one
    // item each. It is applied, and logged, only while actionTicks is 0.
    if (actionTicks == 0 && charges1 > std::int64_t{ChargesPerItem} * MaxItemsPerAction) {
        WriteDebugLogLine("object %d: %lld charges of %s asked for, %u items made at most", id,
                          static_cast<long long>(charges1), name.c_str(), MaxItemsPerAction);
        charges1 = std::int64_t{ChargesPerItem} * MaxItemsPerAction;
        currentAction.firstInt = static_cast<std::int32_t>(charges1);
    }
    ActionStatus status = ActionStatus::Done;
    if (charges1 > ChargesPerItem) {
        currentAction.firstInt = static_cast<std::int32_t>(charges1 - ChargesPerItem);
        charges1 = ChargesPerItem;
        status = ActionStatus::Running;
    }
    if (!ItemResourceExists(name)) {
        return ActionStatus::Failed;
    }
    // The charges are within 0 to 65535 by now, so their cast loses nothing; the second and third
    // values keep just their low 16 bits.
    std::unique_ptr<ItemInstance> item =
        ItemInstance::ConstructFromValues(ResourceName(name), 0, static_cast<std::uint16_t>(charges1),
                                          static_cast<std::uint16_t>(currentAction.secondInt),
                                          static_cast<std::uint16_t>(currentAction.thirdInt), 0);
    if (item == nullptr) {
        return ActionStatus::Failed;
    }
    World* world = GetScriptWorld();
    if (Creature* creature = AsCreature(this); creature != nullptr) {
        const bool partyMember = world != nullptr && world->PartySlotOf(id) != -1;
        const std::int16_t slot = FindEmptySlot(*creature, partyMember);
        // With no free slot the item is offered to the ground, but the answer is Failed whether or
        // not it lands there, even if charges remain.
        if (slot == NoSlot) {
            static_cast<void>(DropItemOnGround(std::move(item)));
            return ActionStatus::Failed;
        }
        if (creature->AddToSlot(std::move(item), slot) != nullptr) {
            return ActionStatus::Failed;
        }
        creature->UpdateInventorySlot(slot);
        PublishInventory(*creature);
        return status;
    }
    if (auto* container = dynamic_cast<Container*>(this);
        container != nullptr && GetObjectType() == ObjectTypeCode::Container) {
        static_cast<void>(container->AddItem(std::move(item), 1, AppendSlot));
        return status;
    }
    // Anything else leaves it on the ground at its cell.
    return DropItemOnGround(std::move(item)) ? status : ActionStatus::Failed;
}

// Checks the target and posts a message that carries the change; the target's inventory is not
// touched here. The item built here serves as the source for that message.
ActionStatus ScriptableObject::CreateItemOnTarget(AreaObject* target) {
    Creature* creature = AsCreature(target);
    if (creature == nullptr || !ItemResourceExists(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromValues(
        ResourceName(currentAction.firstString), 0, static_cast<std::uint16_t>(currentAction.firstInt),
        static_cast<std::uint16_t>(currentAction.secondInt),
        static_cast<std::uint16_t>(currentAction.thirdInt), 0);
    World* world = GetScriptWorld();
    if (item == nullptr || world == nullptr) {
        return ActionStatus::Failed;
    }
    const bool partyMember = world->PartySlotOf(creature->id) != -1;
    if (currentAction.opcode == ReplaceItemOpcode) {
        // The second name is tested before any feedback is shown, so a refused replacement tells
        // the party nothing.
        if (!IsCheckedResourceName(currentAction.secondString)) {
            return ActionStatus::Failed;
        }
        if (partyMember) {
            world->ShowPartyFeedback(ItemLostFeedbackKind, 0);
            world->ShowPartyFeedback(ItemGainedFeedbackKind, 0);
        }
        SendGameMessage(std::make_unique<ReplaceItemMessage>(*item, ResourceName(currentAction.secondString),
                                                             id, creature->id));
    } else {
        if (partyMember) {
            world->ShowPartyFeedback(ItemGainedFeedbackKind, 0);
        }
        SendGameMessage(std::make_unique<GiveItemMessage>(*item, id, creature->id));
    }
    // The item has to live until here because either message is built from it; afterwards its
    // ownership passes to the world's delete queue.
    world->QueueDelete(std::move(item));
    return ActionStatus::Done;
}

// Removes from this object itself, not from a target. A creature loses the whole item found in a
// slot, or failing that one unit through TakeItemUnits; a container loses the item in the first
// matching slot it reports. Any other object fails.
ActionStatus ScriptableObject::DestroyItemByName() {
    const std::string& name = currentAction.firstString;
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    World* world = GetScriptWorld();
    if (Creature* creature = AsCreature(this); creature != nullptr) {
        const std::int16_t slot = creature->FindItem(name, 0, 0, 0);
        bool destroyed = false;
        if (slot != NoSlot) {
            // Detaching moves ownership out of the creature. Without a world the pointer frees the
            // item at the end of this block.
            std::unique_ptr<ItemInstance> item = creature->DetachItem(slot);
            if (world != nullptr) {
                world->QueueDelete(std::move(item));
            }
            destroyed = true;
        } else {
            destroyed = creature->TakeItemUnits(ResourceName(name), 1, -1) > 0;
        }
        if (!destroyed) {
            return ActionStatus::Failed;
        }
        // Reached only after something was removed; the equipment is refreshed first, so the
        // snapshot is posted after that update.
        creature->RefreshEquipment(255);
        PublishInventory(*creature);
        return ActionStatus::Done;
    }
    if (auto* container = dynamic_cast<Container*>(this);
        container != nullptr && GetObjectType() == ObjectTypeCode::Container) {
        const std::uint16_t slot = container->FindItemSlotByName(ResourceName(name));
        if (slot == 0xFFFF) {
            return ActionStatus::Failed;
        }
        // Putting null in the slot hands the old item back to this method, and the list is
        // compacted once the slot is empty.
        std::unique_ptr<ItemInstance> item = container->SetItemAt(slot, nullptr);
        container->CompactItems();
        if (world != nullptr) {
            world->QueueDelete(std::move(item));
        }
        return ActionStatus::Done;
    }
    return ActionStatus::Failed;
}

}  // namespace wf
