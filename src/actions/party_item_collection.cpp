// The script actions that collect items from the party members for the
// acting object: by one name, or by the names of a text table.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actions/item_action_support.h"
#include "area/search_map.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/resource_index.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_travel_messages.h"
#include "messages/item_container_messages.h"
#include "messages/party_world_messages.h"
#include "resources/text_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

using namespace item_actions;

namespace {

// Ends TransferItems at the first item copied out of a slot, whichever member held it.
constexpr std::int16_t FirstMatchOpcode = 116;
// Goes on through each matching slot of each party member that can be opened, instead of stopping
// at the first.
constexpr std::int16_t EveryMatchOpcode = 188;
// Stops like the first-match opcode, but members that fail IsNear are passed over.
constexpr std::int16_t NearMatchOpcode = 193;
// Takes firstInt units across the whole party, splitting the last stack if it holds too many.
constexpr std::int16_t UnitCountOpcode = 204;
// Here firstInt limits the table rows that yield something, not the units taken.
constexpr std::int16_t TableRowLimitOpcode = 226;
// The squared cell distance within which a member counts as near.
constexpr std::int64_t NearCellDistanceSquared = 100;
// The most units the table action takes of one name from one member.
constexpr std::int32_t TableUnitLimit = 0x7FFF;
// The usable-ability record kind of an item slot.
constexpr std::uint16_t ItemSlotAbilityKind = 2;
constexpr std::uint8_t RefreshAllEquipment = 255;

// Takes the item of the member's slot: a copy for the actor, the slot
// emptied by a message, the slot's abilities and the equipment refreshed.
std::unique_ptr<ItemInstance> TakeSlotItem(Creature& member, std::int16_t slot,
                                           const ScriptableObject& actor) {
    // The copy has to be made before the destroy message goes out, because the held item belongs
    // to the slot that the message empties. An empty slot gives a null result, which TransferItems
    // tests for.
    const ItemInstance* held = member.GetItem(slot);
    auto copy = held != nullptr ? std::make_unique<ItemInstance>(*held) : nullptr;
    SendGameMessage(std::make_unique<DestroyItemInSlotMessage>(slot, actor.id, member.id));
    for (std::uint16_t ability = 0; ability < 3; ++ability) {
        member.UpdateUsableAbility(
            {ItemSlotAbilityKind, static_cast<std::uint16_t>(slot), ability, ResourceName(), -1}, 0, 1, 0);
    }
    member.RefreshEquipment(RefreshAllEquipment);
    return copy;
}

// Whether the member stands near the actor: in its area, within ten cells.
bool IsNear(const Creature& member, const ScriptableObject& actor) {
    // Cell distances mean nothing between different areas, so the areas are compared first.
    if (member.area != actor.area) {
        return false;
    }
    // Each position is divided down to its cell before subtracting, so the distance is counted in
    // whole search cells. A member 6 cells across and 8 down gives 36 + 64 = 100 and is near; 7
    // and 8 give 113 and is not.
    const std::int64_t dx =
        std::int64_t{member.position.x / SearchCellWidth} - actor.position.x / SearchCellWidth;
    const std::int64_t dy =
        std::int64_t{member.position.y / SearchCellHeight} - actor.position.y / SearchCellHeight;
    return dx * dx + dy * dy <= NearCellDistanceSquared;
}

// Gives the actor `units` single units of the name.
void GiveUnits(ScriptableObject& actor, const ResourceName& name, std::int32_t units, bool feedback) {
    // One single-unit item is built and ReceiveItem multiplies it by its count. The count is
    // unsigned there, so units must be positive, which both callers test.
    static_cast<void>(actor.ReceiveItem(ItemInstance::ConstructFromValues(name, 0, 1, 0, 0, 0), true, true,
                                        static_cast<std::uint32_t>(units), feedback));
}

// Takes up to `count` units of the name from the member's slots that the
// slot loop did not match (those leave by their messages later).
std::int32_t TakeUnitsOutsideMatches(Creature& member, const ResourceName& name, std::int64_t count,
                                     const std::vector<std::int16_t>& matched) {
    std::int32_t taken = 0;
    // The count arrives as 64 bits and may have reached zero or less; the clamp turns that into 0,
    // and the loop then does not run.
    const auto wanted = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, INT32_MAX));
    for (std::int16_t slot = 0; slot < CreatureSlotCount && taken < wanted; ++slot) {
        if (std::find(matched.begin(), matched.end(), slot) == matched.end()) {
            // Each slot is asked only for what is still missing: with 5 wanted and 2 found in one
            // slot, the next is asked for 3.
            taken += member.TakeItemUnits(name, wanted - taken, slot);
        }
    }
    return taken;
}

}  // namespace

// Walks the party in order and takes from each member in two passes: first the slots FindItem
// matches, removed by message, then single units from the other slots, removed at once. The opcode
// decides who is eligible, how much is wanted and when to stop.
ActionStatus ScriptableObject::TransferItems() {
    const std::int16_t opcode = currentAction.opcode;
    World* world = GetScriptWorld();
    if (world == nullptr || !IsCheckedResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    if (opcode == UnitCountOpcode && currentAction.firstInt <= 0) {
        return ActionStatus::Failed;
    }
    const ResourceName name(currentAction.firstString);
    std::int64_t remaining = opcode == UnitCountOpcode ? currentAction.firstInt : 1;
    // A counted take finds stacks too.
    const std::int32_t anyAmount = opcode == UnitCountOpcode ? 1 : 0;
    bool taken = false;
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        // The member stays open for writing through one turn of the loop and is released before
        // the next one is opened.
        ObjectWriteAccess access(&world->objectTable, world->GetPartyMemberId(index));
        Creature* member = access.Ok() ? AsCreature(access.Object()) : nullptr;
        if (member == nullptr || (opcode == NearMatchOpcode && !IsNear(*member, *this))) {
            continue;
        }
        std::vector<std::int16_t> matched;
        // A taken item still sits in its slot until the destroy message is carried out, so
        // FindItem would return it again. Raising skip moves on to the next match, and also gets
        // past a slot that gave no copy.
        for (std::int32_t skip = 0;; ++skip) {
            const std::int16_t slot = member->FindItem(name, skip, anyAmount, 0);
            if (slot == NoSlot) {
                break;
            }
            matched.push_back(slot);
            std::unique_ptr<ItemInstance> copy = TakeSlotItem(*member, slot, *this);
            if (copy == nullptr) {
                continue;
            }
            taken = true;
            if (opcode == UnitCountOpcode) {
                const std::int64_t count = copy->GetCharges(0);
                // A stack counts with its charges, another item as 1. With 5 wanted, a stack of 2
                // leaves 3, and a following stack of 8 brings remaining to -5.
                remaining -= copy->GetMaxStack() > 1 ? count : 1;
                if (remaining < 0) {
                    // A negative remainder is the surplus. In that case the actor keeps 8 - 5 = 3
                    // and a second copy with 5 goes back to the member, since the whole stack has
                    // left the slot.
                    copy->SetCharges(0, static_cast<std::uint16_t>(count + remaining));
                    ItemInstance back(*copy);
                    back.SetCharges(0, static_cast<std::uint16_t>(-remaining));
                    SendGameMessage(std::make_unique<GiveItemMessage>(back, id, member->id));
                }
            }
            static_cast<void>(ReceiveItem(std::move(copy), true, true, 1, true));
            if (opcode == FirstMatchOpcode || opcode == NearMatchOpcode ||
                (opcode == UnitCountOpcode && remaining <= 0)) {
                return ActionStatus::Done;
            }
        }
        if (!taken || opcode == EveryMatchOpcode || (opcode == UnitCountOpcode && remaining > 0)) {
            const std::int32_t units = TakeUnitsOutsideMatches(*member, name, remaining, matched);
            if (units > 0) {
                remaining -= units;
                // These units left the member directly and not through a destroy message, so the
                // changed inventory is published here.
                PublishInventory(*member);
                GiveUnits(*this, name, units, true);
                if (opcode == UnitCountOpcode && remaining <= 0) {
                    return ActionStatus::Done;
                }
            }
        }
    }
    return taken ? ActionStatus::Done : ActionStatus::Failed;
}

// Column 0 of each table row names an item, and the whole party is searched for it before the next
// row is read. Rows whose cell is no usable resource name are skipped and do not count towards the
// limit.
ActionStatus ScriptableObject::GiveItemsFromTable() {
    World* world = GetScriptWorld();
    if (world == nullptr || !IsCheckedResourceName(currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    TextTable table;
    table.Load(ResourceName(currentAction.firstString));
    const bool limited = currentAction.opcode == TableRowLimitOpcode;
    std::int32_t limit = limited ? currentAction.firstInt : -1;
    for (std::int16_t row = 0; row < table.GetRowCount(); ++row) {
        const std::string& cell = table.GetCell({0, row});
        if (!IsCheckedResourceName(cell)) {
            continue;
        }
        const ResourceName name(cell);
        // Set anew for each row, so a name found on three members still uses up one step of the
        // limit.
        bool given = false;
        for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
            ObjectWriteAccess access(&world->objectTable, world->GetPartyMemberId(index));
            Creature* member = access.Ok() ? AsCreature(access.Object()) : nullptr;
            if (member == nullptr) {
                continue;
            }
            std::vector<std::int16_t> matched;
            for (std::int32_t skip = 0;; ++skip) {
                const std::int16_t slot = member->FindItem(name, skip, 0, 0);
                if (slot == NoSlot) {
                    break;
                }
                matched.push_back(slot);
                static_cast<void>(ReceiveItem(TakeSlotItem(*member, slot, *this), true, true, 1, false));
                given = true;
            }
            const std::int32_t units = TakeUnitsOutsideMatches(*member, name, TableUnitLimit, matched);
            if (units > 0) {
                given = true;
                PublishInventory(*member);
                GiveUnits(*this, name, units, false);
            }
        }
        // The limit drops only for a row that gave something. With a limit of 2 and rows A, B and
        // C of which A is held by nobody, the action ends after C.
        if (limited && given && --limit <= 0) {
            return ActionStatus::Done;
        }
    }
    // An unchanged limit shows that no row gave anything; only then does the table's default entry
    // supply one item, if such an item resource exists.
    if (limited && limit == currentAction.firstInt) {
        std::string fallback;
        table.GetDefault(fallback);
        // The lambda takes an unsigned char because toupper is undefined for negative values other
        // than EOF, which a plain char can hold.
        std::transform(fallback.begin(), fallback.end(), fallback.begin(),
                       [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
        if (ItemResourceExists(fallback)) {
            static_cast<void>(
                ReceiveItem(ItemInstance::ConstructFromValues(ResourceName(fallback), 0, 0, 0, 0, 0), true,
                            true, 1, false));
        }
    }
    return ActionStatus::Done;
}

}  // namespace wf
