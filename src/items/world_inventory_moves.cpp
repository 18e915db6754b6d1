// The inventory screens' moves: an item carried by the pointer dropped
// into a creature's slot, its backpack or a container slot, with the
// stack splits and merges, the equip effects kept in step and the peers
// told. A move on an object another peer owns is that peer's to make.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "area/area.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_sound_kinds.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/world_item_rules.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/item_container_messages.h"
#include "platform/ascii_case.h"
#include "scriptable/scriptable_services.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

using namespace item_rules;

// Each move exchanges what the pointer carries with what a slot holds, through the carried
// argument, which goes in as the old load and comes out as the new one. The object is locked for
// writing, its owner established and, for a creature, the move checked before anything changes
// hands. Then SplitStack is tried, which needs an empty pointer, then MergeStacks, which needs a
// loaded one, and a plain exchange takes what both turn down. The screen or the peers are told
// last. The return value says whether the move was made; outText holds a text number or NoRefusal.
constexpr std::int32_t NotControlledText = 20695;
constexpr std::int32_t ExclusiveItemText = 20685;
constexpr std::int32_t RefusesRemovalText = 16304;
constexpr std::int32_t FixedInSlotText = 25697;
constexpr std::int32_t BattleText = 62024;
constexpr std::int32_t BlockedByShapeText = 10141;
constexpr std::int32_t BlockedText = 61433;
constexpr std::int32_t BackpackFullText = 61794;
// The reaction a creature shows when its backpack is full.
constexpr std::uint8_t BackpackFullCue = CreatureSoundKind::InventoryFull;

// Items that belong to one creature: it will not give them up, or will not
// take them (script names compared without regard to letter case).
struct CreatureItemPair {
    const char* scriptName;
    const char* itemName;
    // The text reported when both names match.
    std::int32_t text;
};
// Checked against the item already in the slot, for slot and backpack moves alike.
constexpr std::array<CreatureItemPair, 3> TakingOutPairs{
    {{"KEEPER1", "RELICA", 10218}, {"KEEPER2", "RELICB", 10219}, {"KEEPER3", "RELICC", 10222}}};
// Checked against the carried item, in slot moves only. The three pairs shared with the table
// above bar the item both ways; the other two bar only putting it in.
constexpr std::array<CreatureItemPair, 5> PuttingInPairs{{{"KEEPER4", "RELICD", 10220},
                                                          {"KEEPER5", "RELICE", 10221},
                                                          {"KEEPER1", "RELICA", 10218},
                                                          {"KEEPER2", "RELICB", 10219},
                                                          {"KEEPER3", "RELICC", 10222}}};

template <std::size_t Count>
std::int32_t CheckCreatureItemPairs(const std::array<CreatureItemPair, Count>& pairs,
                                    const Creature& creature, const ItemInstance* item) {
    // An empty slot or an empty pointer has nothing to refuse.
    if (item == nullptr) {
        return NoRefusal;
    }
    // The script name may fill its array without a NUL, so its length is bounded by the array.
    const std::string_view scriptName(creature.scriptName,
                                      strnlen(creature.scriptName, sizeof creature.scriptName));
    std::int32_t text = NoRefusal;
    // The loop runs to the end, so the last matching pair would decide if several matched.
    for (const CreatureItemPair& pair : pairs) {
        if (platform::EqualIgnoringCase(scriptName, pair.scriptName) &&
            item->resourceName.EqualsText(pair.itemName)) {
            text = pair.text;
        }
    }
    return text;
}

// Without an application or outside multiplayer, everything is controlled here; otherwise the
// local player must own the object.
bool IsControlledHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
           theApp->localPlayerId.load() == object.ownerPeerId;
}

bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

bool IsStackable(const ItemInstance& item) {
    return item.GetMaxStack() >= 2;
}

void TellScreen(std::int32_t objectId) {
    if (theApp == nullptr) {
        return;
    }
    // The active screen may be absent or of another type, in which case there is nobody to tell.
    if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get()); screen != nullptr) {
        screen->OnInventoryChanged(objectId);
    }
}

void PublishInventory(Creature& creature) {
    if (InSession()) {
        SendGameMessage(std::make_unique<CreatureInventoryMessage>(&creature, creature.id, creature.id));
    }
}

// Forwards the move to the owner of the object; its answer is the move's.
std::int32_t Forward(InventoryMoveKind kind, std::int32_t objectId, std::int16_t slot,
                     std::unique_ptr<ItemInstance>& carried, std::int32_t& outText, std::int16_t count) {
    SessionMessageHandler* handler = theApp != nullptr ? theApp->GetSessionMessageHandler() : nullptr;
    // Without a handler the owner cannot be asked, so the move fails with the carried item
    // untouched.
    if (handler == nullptr) {
        outText = CannotReadText;
        return 0;
    }
    return handler->RequestInventoryMove(kind, objectId, slot, carried, outText, count);
}

// The party member of the access, held for the move; null when it cannot
// be read (9373) or another peer owns it: then a move a peer asked for is
// refused (20695) and any other is the owner's to make, asked holding
// nothing, with its answer in `answer`.
Creature* TakeMemberForMove(ObjectWriteAccess& access, InventoryMoveKind kind, std::int16_t slot,
                            std::unique_ptr<ItemInstance>& carried, std::int32_t& outText, std::int16_t count,
                            std::int32_t flag, std::int32_t& answer) {
    // Set first so that the refusals below come back to the caller as 0.
    answer = 0;
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (creature == nullptr) {
        outText = CannotReadText;
        return nullptr;
    }
    if (IsControlledHere(*creature)) {
        return creature;
    }
    // A nonzero flag marks a move that a peer asked for. It is refused here and not forwarded, so
    // a request cannot travel on from peer to peer.
    if (flag != 0 || !InSession()) {
        outText = NotControlledText;
        return nullptr;
    }
    // The id is copied before the release, since the creature must not be read once the access is
    // given up.
    const std::int32_t memberId = creature->id;
    access.Release();
    answer = Forward(kind, memberId, slot, carried, outText, count);
    return nullptr;
}

// ---- Splits and merges.

bool SplitStack(ItemInstance* slotItem, std::unique_ptr<ItemInstance>& carried, std::int32_t count) {
    // Takes part of a stack onto an empty pointer. False means nothing was changed and the caller
    // should go on to the merge or the exchange.
    if (slotItem == nullptr || carried != nullptr || !IsStackable(*slotItem)) {
        return false;
    }
    const std::int32_t stack = slotItem->GetCharges(0);
    // A split has to leave something behind: from 20, a count of 5 leaves 15 and carries 5. A
    // count of 20 is turned down here, and the exchange then moves the whole item.
    if (count < 1 || count >= stack) {
        return false;
    }
    std::unique_ptr<ItemInstance> part =
        ItemInstance::ConstructFromValues(slotItem->resourceName, 0, 0, 0, 0, 0);
    // Tested before either count changes, so a failed construction leaves the stack whole.
    if (part == nullptr) {
        return false;
    }
    part->SetCharges(0, static_cast<std::uint16_t>(count));
    // MergeStacks refuses to join an identified stack with an unidentified one, so without this
    // flag a part split from an identified stack could not be put back.
    part->flags |= slotItem->flags & ItemIdentifiedFlag;
    slotItem->SetCharges(0, static_cast<std::uint16_t>(stack - count));
    carried = std::move(part);
    return true;
}

bool MergeStacks(World& world, ItemInstance* slotItem, std::unique_ptr<ItemInstance>& carried,
                 std::int32_t count) {
    // Both stacks must be the same item and equally identified; otherwise the caller exchanges
    // them.
    if (slotItem == nullptr || carried == nullptr || count < 1 || !IsStackable(*slotItem) ||
        !(slotItem->resourceName == carried->resourceName) ||
        slotItem->IsIdentified() != carried->IsIdentified()) {
        return false;
    }
    const std::int32_t carriedStack = carried->GetCharges(0);
    // Held at 0 for a slot stack already above its maximum, which would otherwise give a negative
    // room.
    const std::int32_t room = std::max<std::int32_t>(0, slotItem->GetMaxStack() - slotItem->GetCharges(0));
    // With 15 of 20 in the slot and 12 carried, a count of 12 moves 5, leaving 20 and 7; a count
    // of 3 moves 3, leaving 18 and 9. A full slot moves nothing, yet the result is still true, so
    // the two stacks are not exchanged.
    const std::int32_t moved = std::min({count, carriedStack, room});
    slotItem->SetCharges(0, static_cast<std::uint16_t>(slotItem->GetCharges(0) + moved));
    slotItem->expiry = std::min(slotItem->expiry, carried->expiry);
    if (moved >= carriedStack) {
        world.QueueDelete(std::move(carried));
        // Callers look at the pointer afterwards, and null tells them that nothing is carried any
        // more.
        carried = nullptr;
    } else {
        carried->SetCharges(0, static_cast<std::uint16_t>(carriedStack - moved));
    }
    return true;
}

// ---- The slot move's checks and its swap.

std::int32_t CheckSlotMove(World& world, Creature& creature, std::int16_t slot, ItemInstance* carried) {
    // Each group of tests runs only while there is no refusal, so an earlier group's text stands.
    // The carried item may be null when the slot is only being emptied. Despite its name this can
    // change the slot's item, by marking it identified.
    std::int32_t text = NoRefusal;
    if (carried != nullptr) {
        text = CheckUsability(world, creature, *carried, true);
    }
    if (text == NoRefusal) {
        text = CheckSlotRules(creature, slot, carried);
        // During a battle this text replaces whatever the slot rules said about slot 1.
        if (slot == 1 && creature.area != nullptr && creature.area->GetBattleTimer() >= 1) {
            text = BattleText;
        }
    }
    if (text == NoRefusal && carried != nullptr) {
        text = CheckRefusedItem(creature, *carried);
    }
    // An item in BlockingSlot locks slots 11 to 14 and the weapon slots. The text depends on
    // whether the creature still shows the animation of its own record.
    const bool blockedSlot = (slot >= 11 && slot <= 14) || IsWeaponSlot(slot);
    if (text == NoRefusal && blockedSlot && creature.GetItem(BlockingSlot) != nullptr) {
        const bool baseShape = creature.animation != nullptr &&
                               creature.animation->GetAnimationId() == creature.GetRecord().animationId;
        text = baseShape ? BlockedByShapeText : BlockedText;
    }
    if (text == NoRefusal && carried != nullptr) {
        std::int32_t exclusiveText = NoRefusal;
        // The text from the exclusive-item check is dropped in favour of the common one.
        if (world.CheckExclusiveItem(creature, slot, carried, exclusiveText) != 0) {
            text = ExclusiveItemText;
        }
    }
    ItemInstance* slotItem = creature.GetItem(slot);
    if (text == NoRefusal) {
        text = CheckCreatureItemPairs(TakingOutPairs, creature, slotItem);
        const std::int32_t puttingIn = CheckCreatureItemPairs(PuttingInPairs, creature, carried);
        // When both tables object, the text about putting the item in wins.
        text = puttingIn != NoRefusal ? puttingIn : text;
    }
    if (text == NoRefusal && slotItem != nullptr) {
        // An item that refuses to move shows what it is.
        const std::uint32_t itemFlags = slotItem->GetItemFlags();
        // This flag is tested first, so an item that is also fixed in its slot reports the refusal
        // to be removed.
        if ((itemFlags & RefusesRemovalFlag) != 0) {
            slotItem->flags |= ItemIdentifiedFlag;
            text = RefusesRemovalText;
        } else if ((itemFlags & RemovableFlag) == 0 || (slotItem->flags & ItemFixedInSlotFlag) != 0) {
            slotItem->flags |= ItemIdentifiedFlag;
            text = FixedInSlotText;
        }
    }
    if (text == NoRefusal && carried != nullptr && IsUseSlot(slot)) {
        text = CheckUseSlotAbility(*carried, true);
    }
    return text;
}

void SwapIntoSlot(Creature& creature, std::int16_t slot, std::unique_ptr<ItemInstance>& carried) {
    // A reference to the slot itself, so moving from it or into it changes what the creature
    // holds. The index is not checked here; MoveItemToSlot has done so.
    std::unique_ptr<ItemInstance>& held = creature.itemSlots[static_cast<std::size_t>(slot)];
    // Items in these slots take effect while worn. Those in later slots count only while selected,
    // so the two kinds are unequipped at different points below.
    const bool equipmentSlot = slot >= 0 && slot <= FistSlot;
    const auto resetSelection = [&creature] {
        creature.selectedSlot = static_cast<std::uint8_t>(DefaultWeaponSlot);
        creature.selectedAbility = 0;
    };
    if (creature.selectedSlot == slot) {
        resetSelection();
        // The selected item is leaving, so its effects are undone here. An equipment slot waits
        // for the common unequip further down, which keeps it from being done twice.
        if (!equipmentSlot && held != nullptr) {
            if (IsWeaponSlot(slot)) {
                creature.quickItems[static_cast<std::size_t>(slot - FirstWeaponSlot)] = QuickItemRecord{};
            }
            held->Unequip(creature, slot, true, false);
            ItemAbility ability{};
            std::int16_t launcherSlot = NoSlot;
            // A launcher that served this item loses its effects as well, though it stays in its
            // own slot.
            if (held->GetAbility(0, &ability) && creature.FindLauncherFor(ability, launcherSlot)) {
                if (ItemInstance* launcher = creature.GetItem(launcherSlot); launcher != nullptr) {
                    launcher->Unequip(creature, launcherSlot, true, false);
                }
            }
        }
    } else if (held != nullptr) {
        const std::int16_t weaponSlot = creature.selectedSlot;
        ItemInstance* weapon = creature.GetItem(weaponSlot);
        ItemAbility ability{};
        std::int16_t launcherSlot = NoSlot;
        // The moved item is the launcher that the selected weapon depends on, so both are
        // unequipped and the selection falls back to the default.
        if (weapon != nullptr && weapon->GetAbility(creature.selectedAbility, &ability) &&
            creature.FindLauncherFor(ability, launcherSlot) && launcherSlot == slot) {
            held->Unequip(creature, slot, true, false);
            weapon->Unequip(creature, weaponSlot, true, false);
            resetSelection();
        }
    }
    // The slot is emptied first. The old item's effects are undone before the new one's are
    // applied, and both calls run while the slot holds nothing.
    std::unique_ptr<ItemInstance> former = std::move(held);
    if (equipmentSlot) {
        // These slots' items take effect as they go in.
        if (former != nullptr) {
            former->Unequip(creature, slot, true, false);
        }
        if (carried != nullptr) {
            carried->Equip(creature, slot, false);
        }
    }
    held = std::move(carried);
    carried = std::move(former);
    creature.equipmentChanged = true;
    // The creature is notified after the new item sits in its slot, so it sees the finished
    // exchange.
    creature.OnEquipmentChanged();
}

}  // namespace

std::int32_t World::MoveItemToSlot(std::int16_t index, std::int16_t slot,
                                   std::unique_ptr<ItemInstance>& carried, std::int32_t& outText,
                                   std::int16_t count, std::int32_t flag) {
    outText = NoRefusal;
    // The slot is used as an array index in SwapIntoSlot, so it is checked before anything is
    // locked or forwarded.
    if (slot < 0 || slot >= SlotCount) {
        outText = BadSlotText;
        return 0;
    }
    const std::int32_t memberId = GetPartyMemberId(index);
    ObjectWriteAccess access(&objectTable, memberId);
    std::int32_t answer = 0;
    Creature* creature = TakeMemberForMove(access, InventoryMoveKind::EquipmentSlot, slot, carried, outText,
                                           count, flag, answer);
    // Null covers both a refusal, where the answer is 0, and a forwarded move, where it is the
    // owner's answer.
    if (creature == nullptr) {
        return answer;
    }
    outText = CheckSlotMove(*this, *creature, slot, carried.get());
    if (outText != NoRefusal) {
        return 0;
    }
    // The item will go in but refuse to come out again. The text is set although the move
    // succeeds, so the return value, not outText, tells success.
    if (carried != nullptr && (carried->GetItemFlags() & RefusesRemovalFlag) != 0) {
        carried->flags |= ItemIdentifiedFlag;
        outText = RefusesRemovalText;  // a notice: the move goes on
    }
    ItemInstance* slotItem = creature->GetItem(slot);
    // The order matters: a successful split fills the pointer, and the short circuit keeps the
    // merge from putting the part straight back.
    if (!SplitStack(slotItem, carried, count) && !MergeStacks(*this, slotItem, carried, count)) {
        SwapIntoSlot(*creature, slot, carried);
    }
    TellScreen(creature->id);
    PublishInventory(*creature);
    return 1;
}

// ---- The backpack move.

std::int32_t World::MoveItemToBackpack(std::int16_t index, std::unique_ptr<ItemInstance>& carried,
                                       std::int16_t slot, std::int32_t& outText, std::int16_t count,
                                       std::int32_t flag, std::int32_t mergeFirst) {
    outText = NoRefusal;
    if (!IsBackpackSlot(slot) && slot != AnyBackpackSlot) {
        outText = BadSlotText;
        return 0;
    }
    const std::int32_t memberId = GetPartyMemberId(index);
    ObjectWriteAccess access(&objectTable, memberId);
    std::int32_t answer = 0;
    Creature* creature = TakeMemberForMove(access, InventoryMoveKind::BackpackSlot, slot, carried, outText,
                                           count, flag, answer);
    if (creature == nullptr) {
        return answer;
    }
    // An item dropped on a bag goes into the bag's store instead of changing places with it. With
    // AnyBackpackSlot no slot has been chosen yet, so there is no bag to look at.
    ItemInstance* bag = slot != AnyBackpackSlot ? creature->GetItem(slot) : nullptr;
    if (bag != nullptr && carried != nullptr && bag->GetItemType() == BagType) {
        if (!PutItemIntoBagStore(bag->resourceName, *carried, outText)) {
            return 0;
        }
        // The store was given the item by reference, so the carried object is still owned here and
        // is queued for deletion once its contents are stored.
        QueueDelete(std::move(carried));
        carried = nullptr;
        TellScreen(creature->id);
        PublishInventory(*creature);
        return 1;
    }
    // Tops up matching stacks in slot order. With a maximum of 20, stacks of 18 and 5 and 10
    // carried, the first takes 2 and becomes 20, then the remaining 8 fit the second, whose slot
    // replaces the one asked for.
    if (mergeFirst != 0 && carried != nullptr && IsStackable(*carried)) {
        const std::int32_t maxStack = carried->GetMaxStack();
        for (std::int16_t backpack = FirstBackpackSlot; backpack <= LastBackpackSlot && carried != nullptr;
             ++backpack) {
            ItemInstance* stack = creature->GetItem(backpack);
            // Full stacks are passed over along with items that MergeStacks would not join.
            if (stack == nullptr || !(stack->resourceName == carried->resourceName) ||
                stack->IsIdentified() != carried->IsIdentified() || stack->GetCharges(0) >= maxStack) {
                continue;
            }
            if (stack->GetCharges(0) + carried->GetCharges(0) <= maxStack) {
                slot = backpack;  // the rest fits here: merged below
                break;
            }
            carried->SetCharges(
                0, static_cast<std::uint16_t>(carried->GetCharges(0) - (maxStack - stack->GetCharges(0))));
            stack->SetCharges(0, static_cast<std::uint16_t>(maxStack));
            stack->expiry = std::min(stack->expiry, carried->expiry);
        }
    }
    if (slot == AnyBackpackSlot) {
        // The first empty slot is taken. If there is none, slot keeps the value AnyBackpackSlot,
        // which the test after the loop relies on.
        for (std::int16_t backpack = FirstBackpackSlot; backpack <= LastBackpackSlot; ++backpack) {
            if (creature->GetItem(backpack) == nullptr) {
                slot = backpack;
                break;
            }
        }
        if (slot == AnyBackpackSlot) {
            SendGameMessage(
                std::make_unique<CreatureReactionMessage>(BackpackFullCue, 1, 0, creature->id, creature->id));
            outText = BackpackFullText;
            creature->equipmentChanged = true;
            creature->OnEquipmentChanged();
            return 0;
        }
    }
    ItemInstance* slotItem = creature->GetItem(slot);
    // Whatever already lies in the slot must be free to leave, since the move may put it on the
    // pointer.
    if (slotItem != nullptr) {
        outText = CheckCreatureItemPairs(TakingOutPairs, *creature, slotItem);
        if (outText == NoRefusal && ((slotItem->GetItemFlags() & RemovableFlag) == 0 ||
                                     (slotItem->flags & ItemFixedInSlotFlag) != 0)) {
            outText = FixedInSlotText;
        }
    }
    const bool done = outText == NoRefusal;
    if (done) {
        // A merge of mergeFirst moves the whole carried stack.
        const std::int32_t moveCount = mergeFirst != 0 && carried != nullptr ? carried->GetCharges(0) : count;
        if (!SplitStack(slotItem, carried, moveCount) && !MergeStacks(*this, slotItem, carried, moveCount)) {
            std::unique_ptr<ItemInstance>& held = creature->itemSlots[static_cast<std::size_t>(slot)];
            // Unlike SwapIntoSlot, no Equip or Unequip is called for a backpack slot. An empty
            // slot or an empty pointer swaps as null.
            std::swap(held, carried);
        }
        TellScreen(creature->id);
        PublishInventory(*creature);
    }
    // Runs for a refused move too.
    creature->equipmentChanged = true;
    creature->OnEquipmentChanged();
    return done ? 1 : 0;
}

// ---- The container move.

std::int32_t World::ExchangeContainerSlotItem(std::int32_t containerId, std::int16_t slot,
                                              std::unique_ptr<ItemInstance>& carried, std::int32_t& outText,
                                              std::int16_t count, std::int32_t flag) {
    if (slot < 0) {
        outText = BadSlotText;
        return 0;
    }
    AreaObject* object = nullptr;
    if (objectTable.GetForWrite(containerId, ThreadClass::Game, &object, -1) != ObjectTableResult::Ok) {
        return 0;
    }
    auto* container =
        object->GetObjectType() == ObjectTypeCode::Container ? dynamic_cast<Container*>(object) : nullptr;
    // The table lock is taken by hand here, so each return after this point has to release it
    // first.
    const auto releaseContainer = [&] { (void)objectTable.ReleaseWrite(containerId, ThreadClass::Game, -1); };
    if (container == nullptr) {
        releaseContainer();
        return 0;
    }
    // The lock is given up before the owner is asked, and the request uses the id passed in, not
    // the container. As with creatures, a peer's own request is refused and not passed on.
    if (!IsControlledHere(*container)) {
        releaseContainer();
        if (flag != 0 || !InSession()) {
            outText = NotControlledText;
            return 0;
        }
        return Forward(InventoryMoveKind::ContainerSlot, containerId, slot, carried, outText, count);
    }
    // Null for an empty slot, which makes both the split and the merge decline.
    ItemInstance* slotItem = container->GetItemAt(slot);
    if (SplitStack(slotItem, carried, count)) {
        // The split part leaves the pile; the peers learn the new count.
        SendGameMessage(
            std::make_unique<SetContainerItemMessage>(*slotItem, slot, 0, container->id, container->id));
    } else if (MergeStacks(*this, slotItem, carried, count)) {
        SendGameMessage(
            std::make_unique<SetContainerItemMessage>(*slotItem, slot, 0, container->id, container->id));
    } else {
        std::unique_ptr<ItemInstance> former;
        if (carried != nullptr) {
            // The slot's item stays until the message puts the copy in; the
            // pointer carries a copy of it.
            former = slotItem != nullptr ? std::make_unique<ItemInstance>(*slotItem) : nullptr;
            // The message is built from the carried item, so it has to come before the item is
            // handed over for deletion below.
            SendGameMessage(
                std::make_unique<SetContainerItemMessage>(*carried, slot, 0, container->id, container->id));
            QueueDelete(std::move(carried));
        } else if (slotItem != nullptr) {
            // With an empty pointer the item itself is taken out, not copied, and an empty item
            // tells the peers that the slot is now free.
            former = container->SetItemAt(slot, nullptr);
            SendGameMessage(std::make_unique<SetContainerItemMessage>(ItemInstance(), slot, 0, container->id,
                                                                      container->id));
        }
        // Null when the slot was empty, which leaves the pointer free after the item is put down.
        carried = std::move(former);
    }
    releaseContainer();
    outText = NoRefusal;
    return 1;
}

}  // namespace wf
