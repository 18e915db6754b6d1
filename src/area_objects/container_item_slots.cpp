// The container's item slots: expiry, slot changes and what the peers and
// the screens are told of them, the item queries and the pile picture.
#include <algorithm>
#include <cstring>

#include "area_objects/container.h"
#include "area_objects/door_container_support.h"
#include "core/application.h"
#include "core/screen.h"
#include "core/time_units.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "messages/item_container_messages.h"
#include "messages/screen_view_sound_messages.h"

namespace wf {

namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

bool SlotHasBit15(std::int32_t slot) {
    // The sign is tested on its own because a negative number need not have bit 15 set, as with
    // -65536. ContainerAppendSlot (0x7FFF) passes, while NoContainerSlot (0xFFFF) is refused.
    if (slot < 0 || (slot & 0x8000) != 0) {
        ReportAssertion(__LINE__, __FILE__, "(slot & 0x8000) == 0",
                        "a container slot number with bit 15 set");
        return true;
    }
    return false;
}

}  // namespace

std::uint16_t ItemExpiryNow(std::uint32_t gameTicks) {
    return ItemGameHour(gameTicks);
}

bool Container::OwnsHere() const {
    // In a single-player game the container is owned here whatever its owner id says.
    return !IsMultiplayerGame() || ownerPeerId == LocalPlayerHandle();
}

void Container::AnnounceSlots() {
    // Unlike OwnsHere, this is false in a single-player game, where there are no peers to tell.
    if (IsMultiplayerGame() && ownerPeerId == LocalPlayerHandle()) {
        PostGameMessage(std::make_unique<ItemSlotsMessage>(this, id, id));
    }
}

void Container::NotifySlotChanged(std::int32_t slot) {
    if (theApp == nullptr) {
        return;
    }
    if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get()); screen != nullptr) {
        // The slot is passed on as the caller gave it: ContainerAppendSlot for an appended item,
        // not the index where it landed, and -1 after compacting.
        screen->OnContainerSlotChanged(id, slot);
    }
}

// Reading a slot can change the container: an expired item without a replacement is erased, and
// all later slots move down by one. Null can therefore mean an empty slot or one just removed, and
// indexes held by the caller may be stale afterwards.
ItemInstance* Container::GetItemAt(std::int32_t slot) {
    if (SlotHasBit15(slot) || static_cast<std::size_t>(slot) >= itemSlots.size()) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(slot);
    ItemInstance* item = itemSlots[index].get();
    // An expiry of 0 means that the item never expires.
    if (item == nullptr || item->expiry == 0) {
        return item;
    }
    if (item->expiry < ItemInstance::ExpiryBase) {
        ReportAssertion(__LINE__, __FILE__, "expiry >= 255", "a container item with an expiry below 255");
        return item;
    }
    const World* world = CurrentWorld();
    if (!item->HasExpired(ItemExpiryNow(world != nullptr ? world->clock.time : 0))) {
        return item;
    }
    if (const ResourceName replacement = item->GetReplacementName(); !replacement.IsEmpty()) {
        // The expired item turns into its replacement, with fresh charges.
        item->SetResource(replacement, 1);
        // Clearing the expiry keeps the replacement from being taken for expired on the next read.
        item->SetExpiry(0);
        std::fill(std::begin(item->charges), std::end(item->charges), 0);
        return item;
    }
    std::unique_ptr<ItemInstance> expired = std::move(itemSlots[index]);
    itemSlots.erase(itemSlots.begin() + static_cast<std::ptrdiff_t>(index));
    if (World* owner = CurrentWorld(); owner != nullptr) {
        owner->QueueDelete(std::move(expired));
    }
    return nullptr;
}

// With three slots, slot 3 is pushed even when the item is null, slot 5 appends a real item at
// index 3 and ignores a null one, and slot 1 swaps. Only the swap can answer a previous item.
std::unique_ptr<ItemInstance> Container::SetItemAt(std::int32_t slot, std::unique_ptr<ItemInstance> item) {
    std::unique_ptr<ItemInstance> previous;
    const bool badSlot = SlotHasBit15(slot);
    // The slot just past the end grows the slots by one, empty or not, so
    // that slots set in order keep their numbers; any other slot past the
    // end (the append slot among them) appends an item.
    if (!badSlot && static_cast<std::size_t>(slot) == itemSlots.size()) {
        itemSlots.push_back(std::move(item));
    } else if (badSlot || static_cast<std::size_t>(slot) > itemSlots.size()) {
        if (item != nullptr) {
            itemSlots.push_back(std::move(item));
        }
    } else {
        previous = std::move(itemSlots[static_cast<std::size_t>(slot)]);
        itemSlots[static_cast<std::size_t>(slot)] = std::move(item);
    }
    // These run after the slots have changed, because the picture is built from their new
    // contents.
    RefreshPilePicture();
    NotifySlotChanged(slot);
    AnnounceSlots();
    return previous;
}

// Changes no slot itself: the item reaches the container when the message is carried out. The item
// is consumed in every case; on a refusal it is deleted as the parameter goes out of scope.
std::int32_t Container::AddItem(std::unique_ptr<ItemInstance> item, std::uint8_t value, std::uint16_t slot) {
    if (item == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "item != nullptr", "no item is added to a container");
        return 0;
    }
    if (SlotHasBit15(slot)) {
        return 0;
    }
    // The message is built from the item before the item is given up below.
    PostGameMessage(std::make_unique<SetContainerItemMessage>(*item, slot, value, id, id));
    if (World* world = CurrentWorld(); world != nullptr) {
        world->QueueDelete(std::move(item));
    }
    return 1;
}

void Container::CompactItems() {
    if (!OwnsHere()) {
        return;
    }
    // Keeps the order of the items but renumbers them: A, empty, B becomes A, B, with B moving
    // from slot 2 to 1. No single slot describes that, hence the -1 below.
    itemSlots.erase(std::remove(itemSlots.begin(), itemSlots.end(), nullptr), itemSlots.end());
    RefreshPilePicture();
    NotifySlotChanged(-1);
    AnnounceSlots();
}

std::uint16_t Container::CountFilledSlots() const {
    const auto filled =
        std::count_if(itemSlots.begin(), itemSlots.end(),
                      [](const std::unique_ptr<ItemInstance>& item) { return item != nullptr; });
    // Capped because a plain cast would turn 65536 filled slots into 0, and a full pile would look
    // empty.
    return static_cast<std::uint16_t>(std::min<std::ptrdiff_t>(filled, 0xFFFF));
}

std::uint16_t Container::FindItemSlotByName(const ResourceName& itemName) const {
    // The highest index answered is 0xFFFE, so a found slot cannot be mistaken for
    // NoContainerSlot.
    const std::size_t count = std::min<std::size_t>(itemSlots.size(), 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) {
        if (itemSlots[i] != nullptr && itemSlots[i]->resourceName.GetLookupKey() == itemName.GetLookupKey()) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return NoContainerSlot;
}

std::int16_t Container::CountItemByName(const ResourceName& itemName) const {
    std::int32_t total = 0;
    for (const std::unique_ptr<ItemInstance>& item : itemSlots) {
        if (item != nullptr && item->resourceName.GetLookupKey() == itemName.GetLookupKey()) {
            total += item->GetUnitCount();
            // Capped on each step so the cast below cannot turn negative: 32760 and 20 more units
            // give 32767.
            total = std::min<std::int32_t>(total, 0x7FFF);
        }
    }
    return static_cast<std::int16_t>(total);
}

void Container::RefreshPilePicture() {
    if (!IsGroundPile()) {
        return;
    }
    pileSpriteCount = 0;
    for (const std::unique_ptr<ItemInstance>& item : itemSlots) {
        if (pileSpriteCount >= PileSpriteLimit) {
            break;
        }
        const ResourceName picture = item != nullptr ? item->GetGroundPictureName() : ResourceName();
        // An item without a picture uses up no sprite: if the first of four items has none, the
        // other three are shown.
        if (picture.IsEmpty()) {
            continue;
        }
        // Rebinding to the name it holds keeps the sprite's image sets.
        Sprite& sprite = pileSprites[pileSpriteCount];
        sprite.BindToName(picture, 1, 0);
        sprite.SetSequence(0);
        sprite.SetFrame(0);
        ++pileSpriteCount;
    }
    // Sprites no item shows give their image sets back.
    for (std::size_t unused = pileSpriteCount; unused < PileSpriteLimit; ++unused) {
        pileSprites[unused].BindToName(ResourceName(), 0, 0);
    }
}

void Container::SetHighlightTimer(std::int16_t ticks) {
    // An unchanged value is not sent, and neither is one that came from a peer, which would
    // otherwise be echoed back. The countdown in Update writes the field directly and sends
    // nothing.
    if (ticks != highlightTimer && !IsApplyingReceivedMessage()) {
        PostHighlightTimer(id, ticks);
    }
    highlightTimer = ticks;
}

}  // namespace wf
