// The World's store transactions. Each runs in one frame: in a single-player
// game on the store itself (saved when it changed); on the host on its open
// store, every change announced to the peers; on a client on the host's
// current copy, demanded as the transaction starts, every change sent to the
// host, which applies the transactions one at a time in order.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "messages/creature_travel_messages.h"
#include "messages/store_transaction_messages.h"
#include "party/world_party_support.h"
#include "screens/store_screen.h"
#include "scriptable/scriptable_services.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

constexpr std::int32_t BagFullText = 54692;
constexpr std::int32_t CannotPutThereText = 54696;
// A bag emptied onto a pile gives at most this many items and units (a
// store file may count any number of units, and each unit is one removal
// the peers are told of); what is left stays in the bag.
constexpr std::size_t MostItemsOutOfABag = 1024;
constexpr std::uint64_t MostUnitsOutOfABag = 4096;

class StoreTransaction {
public:
    enum class Mode { Single, Host, Client };

    StoreTransaction(World& world, const ResourceName& storeName) : world_(world), storeName_(storeName) {
        if (theApp != nullptr && theApp->isMultiplayer.load() == 1) {
            mode_ = theApp->isHost.load() == 1 ? Mode::Host : Mode::Client;
        }
    }
    ~StoreTransaction() { Finish(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // False when the store cannot be had (nothing is changed then).
    [[nodiscard]] bool Begin() {
        switch (mode_) {
            case Mode::Single:
                own_ = Store::ConstructFromResource(storeName_);
                working_ = own_.get();
                return true;
            case Mode::Host:
                if (world_.AcquireStore(storeName_, 1, theApp->localPlayerId.load()) < 0) {
                    return false;
                }
                referenceHeld_ = true;
                working_ = world_.FindOpenStore(storeName_);
                return working_ != nullptr;
            case Mode::Client:
                return BeginOnClient();
        }
        return false;
    }

    Store& Working() { return *working_; }

    // The working copy, handed over (single play, a client) or copied (the
    // host's open store stays open).
    std::unique_ptr<Store> TakeCopy() {
        if (own_ != nullptr) {
            working_ = nullptr;
            return std::move(own_);
        }
        auto copy = std::make_unique<Store>();
        copy->name = working_->name;
        if (!copy->LoadImage(working_->BuildImage())) {
            return nullptr;
        }
        return copy;
    }

    void Add(const ItemInstance& item) {
        changed_ = true;
        static_cast<void>(working_->AddItem(item));
        if (mode_ != Mode::Single) {
            theApp->messageQueue.Send(std::make_unique<StoreAddItemMessage>(storeName_, item.ToRecord()));
        }
        TellStoreScreen([&item](Store& shown) {
            static_cast<void>(shown.AddItem(item));
            return true;
        });
    }

    // One unit of the first line of the name that has any.
    void Remove(const ResourceName& itemName) {
        changed_ = true;
        static_cast<void>(working_->DecrementStock(working_->FindStockedItem(itemName)));
        if (mode_ != Mode::Single) {
            theApp->messageQueue.Send(std::make_unique<StoreRemoveItemMessage>(storeName_, itemName));
        }
        TellStoreScreen(
            [&itemName](Store& shown) { return shown.DecrementStock(shown.FindStockedItem(itemName)); });
    }

    void Finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        switch (mode_) {
            case Mode::Single:
                if (changed_ && own_ != nullptr && world_.temporaryFolder != std::filesystem::path()) {
                    static_cast<void>(own_->Save(world_.temporaryFolder));
                }
                break;
            case Mode::Host:
                if (referenceHeld_) {
                    world_.ReleaseStore(storeName_, theApp->localPlayerId.load());
                }
                break;
            case Mode::Client:
                if (changed_) {
                    Store::TagAsGameCopy(storeName_);
                }
                if (referenceHeld_) {
                    theApp->messageQueue.Send(std::make_unique<ReleaseStoreMessage>(storeName_));
                }
                break;
        }
        working_ = nullptr;
    }

private:
    // The store screen shows this peer's own changes as the peers' messages
    // show theirs: its copy takes the change (the host's screen shows the
    // open store, changed already) and it redraws.
    void TellStoreScreen(const std::function<bool(Store&)>& change) const {
        if (StoreScreen* screen = FindStoreScreen(); screen != nullptr) {
            static_cast<void>(screen->ApplyStoreChange(storeName_, change));
        }
    }

    bool BeginOnClient() {
        // Always the host's copy: the host serves it once no other peer's
        // transaction holds the store, and counts a reference for us.
        if (theApp->sessionMessageHandler.DemandResource(storeName_.ToString(), ResourceType::Stor, 1, 1,
                                                         1) != 1) {
            if (theApp->session != nullptr) {
                theApp->session->SetFlag(1);
            }
            // The host may still serve the demand late: this release balances
            // that reference (a release beyond our references is ignored).
            theApp->messageQueue.Send(std::make_unique<ReleaseStoreMessage>(storeName_));
            finished_ = true;
            return false;
        }
        referenceHeld_ = true;
        own_ = std::make_unique<Store>();
        if (!own_->Load(storeName_) || !own_->isGameCopy) {
            ReportWarning(__LINE__, __FILE__, "World store transaction",
                          ("the host's copy of the store did not arrive: " + storeName_.ToString()).c_str());
            Finish();
            return false;
        }
        working_ = own_.get();
        return true;
    }

    World& world_;
    ResourceName storeName_;
    Mode mode_ = Mode::Single;
    std::unique_ptr<Store> own_;
    Store* working_ = nullptr;
    bool referenceHeld_ = false;
    bool changed_ = false;
    bool finished_ = false;
};

// Puts the item into the store for its buy price, paid into the purse: the
// refusal's text id, or -1 when it went in. Only a bag's store when bagOnly;
// a bag's store only with room for it.
std::int32_t PutIntoStore(World& world, const ResourceName& storeName, const ItemInstance& item,
                          bool bagOnly) {
    StoreTransaction transaction(world, storeName);
    if (!transaction.Begin()) {
        return CannotPutThereText;
    }
    Store& store = transaction.Working();
    if (bagOnly && !store.IsBagStore()) {
        ReportWarning(__LINE__, __FILE__, "World::PutItemIntoBagStore",
                      ("not a bag's store: " + storeName.ToString()).c_str());
        return CannotPutThereText;
    }
    if (!store.AcceptsItem(item)) {
        return CannotPutThereText;
    }
    if (store.IsBagStore() && !store.HasRoomFor(item)) {
        return BagFullText;
    }
    world.AddPartyMoney(
        static_cast<std::int32_t>(std::min<std::uint32_t>(store.GetBuyPrice(item), INT32_MAX)));
    transaction.Add(item);
    return -1;
}

}  // namespace

bool World::PutItemIntoBagStore(const ResourceName& storeName, const ItemInstance& item,
                                std::int32_t& textId) {
    textId = PutIntoStore(*this, storeName, item, true);
    return textId == -1;
}

std::unique_ptr<Store> World::ReadStoreCopy(const ResourceName& storeName) {
    if (theApp == nullptr || theApp->isMultiplayer.load() != 1) {
        auto store = std::make_unique<Store>();
        return store->Load(storeName) ? std::move(store) : nullptr;
    }
    StoreTransaction transaction(*this, storeName);
    if (!transaction.Begin()) {
        return nullptr;
    }
    return transaction.TakeCopy();
}

bool World::SellItemToStore(const ResourceName& storeName, std::int32_t customerId, std::int16_t slot,
                            std::int32_t& textId) {
    textId = CannotPutThereText;
    // The item leaves the creature first, so that no object is held while a
    // client waits for the host's copy of the store.
    std::unique_ptr<ItemInstance> item;
    {
        ObjectWriteAccess access(&objectTable, customerId);
        Creature* creature = party_support::AccessedCreature(access);
        if (creature == nullptr || creature->GetItem(slot) == nullptr) {
            return false;
        }
        item = creature->DetachItem(slot);
    }
    textId = PutIntoStore(*this, storeName, *item, false);
    ObjectWriteAccess access(&objectTable, customerId);
    Creature* creature = party_support::AccessedCreature(access);
    if (textId == -1) {
        QueueDelete(std::move(item));
    } else if (creature != nullptr) {
        item = creature->AddToSlot(std::move(item), slot);
    }
    if (creature != nullptr) {
        SendGameMessage(std::make_unique<CreatureInventoryMessage>(creature, creature->id, creature->id));
    }
    if (item != nullptr) {
        // The slot was taken meanwhile: the item is not lost.
        PutItemInBackpack(std::move(item), customerId);
    }
    return textId == -1;
}

std::uint32_t World::CountStoreItems(const ResourceName& storeName, const ResourceName& itemName,
                                     bool identifiedOnly) {
    StoreTransaction transaction(*this, storeName);
    if (!transaction.Begin()) {
        return 0;
    }
    Store& store = transaction.Working();
    std::uint64_t total = 0;
    for (std::int32_t index = 0; index < store.GetStockLineCount(); ++index) {
        if (store.GetStockName(index) != itemName) {
            continue;
        }
        if (identifiedOnly) {
            std::unique_ptr<ItemInstance> scratch;
            if (!store.TakeItem(index, scratch) || (scratch->flags & 0x1) == 0) {
                continue;
            }
        }
        total += store.GetStockCount(index);
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
}

std::uint32_t World::RemoveStoreItems(const ResourceName& storeName, const ResourceName& itemName,
                                      std::uint32_t wanted) {
    StoreTransaction transaction(*this, storeName);
    if (wanted == 0 || !transaction.Begin()) {
        return 0;
    }
    Store& store = transaction.Working();
    if (store.CountUnitsInStock(itemName) < wanted) {
        return 0;  // all or nothing
    }
    for (std::uint32_t taken = 0; taken < wanted; ++taken) {
        transaction.Remove(itemName);
    }
    return wanted;
}

std::unique_ptr<ItemInstance> World::TakeStoreItem(const ResourceName& storeName,
                                                   const ResourceName& itemName) {
    StoreTransaction transaction(*this, storeName);
    if (!transaction.Begin()) {
        return nullptr;
    }
    Store& store = transaction.Working();
    const std::int32_t index = store.FindStockedItem(itemName);
    std::unique_ptr<ItemInstance> item;
    if (index == Store::NoStockItem || !store.TakeItem(index, item)) {
        return nullptr;
    }
    transaction.Remove(itemName);
    return item;
}

bool World::ChangeStoredItemCharges(const ResourceName& storeName, const ResourceName& itemName,
                                    std::int32_t amount, std::int32_t ability) {
    StoreTransaction transaction(*this, storeName);
    if (ability < 0 || ability > 2 || !transaction.Begin()) {
        return false;
    }
    Store& store = transaction.Working();
    const std::int32_t index = store.FindStockedItem(itemName);
    std::unique_ptr<ItemInstance> item;
    if (index == Store::NoStockItem || !store.TakeItem(index, item)) {
        return false;
    }
    const auto changed = static_cast<std::int16_t>(item->GetCharges(ability) - amount);
    // Kept within the item's limit, so that the host admits the changed item
    // that replaces the one taken out.
    const auto charges = static_cast<std::uint16_t>(std::max<std::int16_t>(changed, 1));
    item->SetCharges(ability, std::min(charges, Store::GetChargeLimit(item->resourceName, ability)));
    transaction.Remove(itemName);
    transaction.Add(*item);
    return true;
}

std::vector<std::unique_ptr<ItemInstance>> World::TakeStayingBagItems(const ResourceName& storeName) {
    std::vector<std::unique_ptr<ItemInstance>> taken;
    StoreTransaction transaction(*this, storeName);
    if (!transaction.Begin()) {
        return taken;
    }
    Store& store = transaction.Working();
    if (!store.IsBagStore()) {
        ReportWarning(__LINE__, __FILE__, "World::TakeStayingBagItems",
                      ("not a bag's store: " + storeName.ToString()).c_str());
        return taken;
    }
    std::vector<ResourceName> names;
    for (std::int32_t index = 0; index < store.GetStockLineCount(); ++index) {
        const ResourceName name = store.GetStockName(index);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::uint64_t unitsTaken = 0;
    for (const ResourceName& itemName : names) {
        const std::uint64_t units = store.CountUnitsInStock(itemName);
        if (units == UINT64_MAX) {
            continue;
        }
        // Each unit is built from the line its removal takes it from (the
        // first that still holds one), so what goes onto the pile is what
        // leaves the bag, line by line.
        for (std::uint64_t unit = 0; unit < units; ++unit) {
            const std::int32_t index = store.FindStockedItem(itemName);
            std::unique_ptr<ItemInstance> item;
            if (!store.TakeItem(index, item)) {
                break;  // expired without a replacement, or no item file: the rest stays
            }
            if ((item->GetItemFlags() & ItemStaysOnPileFlag) == 0) {
                break;  // the name's items do not stay: they remain in the bag
            }
            ItemInstance* last = taken.empty() ? nullptr : taken.back().get();
            const std::int32_t pieces = item->GetUnitCount();
            const bool joins = item->IsStackable() && last != nullptr &&
                               last->resourceName == item->resourceName && last->flags == item->flags &&
                               last->expiry == item->expiry &&
                               last->GetUnitCount() + pieces <= item->GetMaxStack();
            if ((!joins && taken.size() == MostItemsOutOfABag) || unitsTaken == MostUnitsOutOfABag) {
                return taken;  // the rest stays in the bag
            }
            ++unitsTaken;
            transaction.Remove(itemName);
            if (joins) {
                last->SetCharges(0, static_cast<std::uint16_t>(last->GetUnitCount() + pieces));
            } else {
                taken.push_back(std::move(item));
            }
        }
    }
    return taken;
}

}  // namespace wf
