#include "screens/store_screen.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "items/world_item_rules.h"
#include "platform/critical_section.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

constexpr std::uint32_t StoreLineColour = 0xBED7D7;
constexpr std::uint32_t PriceColour = 0xD7C8A0;

// The lists stand right of the back button, one above the other.
constexpr std::int32_t ListLeft = 128;
constexpr std::int32_t ListRight = PanelledScreen::OwnPanelWidth - 8;
constexpr std::int32_t ListHeight = 44;
constexpr std::int32_t ListGap = 2;

platform::Rect ListRect(std::int32_t row, std::int32_t height = ListHeight) {
    platform::Rect rect;
    const std::int32_t top = 8 + row * (ListHeight + ListGap);
    rect.Set(ListLeft, top, ListRight, top + height);
    return rect;
}

bool IsSessionHost() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->isHost.load() == 1;
}

// The frame lock (the game screen's drawingLock), held while what the
// frame draws changes; none without an application.
class FrameLockScope {
public:
    FrameLockScope() {
        if (platform::CriticalSection* lock = theApp != nullptr ? theApp->GetFrameLock() : nullptr;
            lock != nullptr) {
            lock_.emplace(*lock, platform::WaitForever);
        }
    }

private:
    std::optional<platform::ScopedLock> lock_;
};

// A list of the screen: a click on a line is queued for the tick thread.
class StoreListControl : public TextAreaControl {
public:
    StoreListControl(UiPanel* owner, const std::uint8_t* record) : TextAreaControl(owner, record, 1) {}
    void OnEntryClicked(std::int32_t value) override {
        if (auto* screen = dynamic_cast<StoreScreen*>(GetOwnerScreen()); screen != nullptr) {
            screen->QueueClick(id, value);
        }
    }
};

std::string CountText(const StoreScreen::ShownLine& line) {
    return line.unlimited ? "any" : std::to_string(line.count);
}

// The item of a stock line as the store would hand it out, without the
// store's own expiry step (which changes the stock).
std::unique_ptr<ItemInstance> ItemOfStockLine(const StoreStockRecord& line) {
    ResourceName name;
    name.Assign(std::string_view(line.item.name, strnlen(line.item.name, sizeof line.item.name)));
    return ItemInstance::ConstructFromValues(
        name, line.item.expiry, std::max<std::uint16_t>(line.item.charges[0], 1),
        std::max<std::uint16_t>(line.item.charges[1], 1), std::max<std::uint16_t>(line.item.charges[2], 1),
        line.item.flags);
}

}  // namespace

StoreScreen* FindStoreScreen() {
    return theApp != nullptr ? GetNumberedScreen<StoreScreen>(*theApp) : nullptr;
}

StoreScreen::StoreScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {
    const std::uint32_t lists[] = {FirstStockListId, FirstOfferListId, SecondStockListId, SecondOfferListId};
    for (std::int32_t row = 0; row < 4; ++row) {
        AddOwnControl({lists[row], ControlKind::TextArea, ListRect(row)});
    }
    AddOwnControl({PurseLabelId, ControlKind::Label, ListRect(4, 16)});
}

// The stores the World owns are not released here: the World may be gone.
StoreScreen::~StoreScreen() = default;

std::unique_ptr<UiControl> StoreScreen::CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                         const std::uint8_t* record) {
    if (panel.id == OwnPanelId && kind == ControlKind::TextArea && record != nullptr) {
        return std::make_unique<StoreListControl>(&panel, record);
    }
    return PanelledScreen::CreateOwnControl(panel, kind, record);
}

bool StoreScreen::TakeStore(World& world, StoreSide side, const ResourceName& storeName) {
    if (IsSessionHost()) {
        if (world.AcquireStore(storeName, 1, theApp->localPlayerId.load()) < 0) {
            return false;
        }
        const FrameLockScope frame;
        StoreView& view = ViewOf(side);
        view.name = storeName;
        view.referenceHeld = true;
        PointerOf(side) = world.FindOpenStore(storeName);
        return true;
    }
    // A client waits here for the host's copy: not under the frame lock.
    std::unique_ptr<Store> copy = world.ReadStoreCopy(storeName);
    if (copy == nullptr) {
        return false;
    }
    const FrameLockScope frame;
    StoreView& view = ViewOf(side);
    view.name = storeName;
    view.own = std::move(copy);
    PointerOf(side) = view.own.get();
    return true;
}

void StoreScreen::GiveBack(World& world, StoreSide side) {
    bool release = false;
    ResourceName storeName;
    std::unique_ptr<Store> copy;
    {
        const FrameLockScope frame;
        StoreView& view = ViewOf(side);
        release = view.referenceHeld;
        storeName = view.name;
        copy = std::move(view.own);
        PointerOf(side) = nullptr;
        const std::lock_guard shown(shownLock_);
        view = StoreView{};
    }
    // A game whose session ended has closed its open stores already.
    if (release && IsSessionHost()) {
        world.ReleaseStore(storeName, theApp->localPlayerId.load());
    }
}

bool StoreScreen::Open(const ResourceName& firstName, const ResourceName& secondName, std::int32_t customer) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return false;
    }
    GiveBack(*world, StoreSide::First);
    GiveBack(*world, StoreSide::Second);
    if (!TakeStore(*world, StoreSide::First, firstName)) {
        return false;
    }
    if (!secondName.IsEmpty() && !TakeStore(*world, StoreSide::Second, secondName)) {
        Say("The store " + secondName.ToString() + " cannot be opened.");
    }
    customerId = world->PartySlotOf(customer) >= 0 ? customer : world->GetPartyMemberId(0);
    if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
        active->SwitchTo(*this);
    } else {
        SwitchTo(*this);
    }
    const FrameLockScope frame;
    LoadPanels();
    RefreshBoth(StoreSide::First);
    RefreshBoth(StoreSide::Second);
    Refresh();
    return true;
}

void StoreScreen::Close() {
    if (World* world = theApp != nullptr ? theApp->world.get() : nullptr; world != nullptr) {
        GiveBack(*world, StoreSide::First);
        GiveBack(*world, StoreSide::Second);
    }
    if (theApp != nullptr && theApp->activeScreen.Get() == this) {
        (void)GoBack();
    }
}

void StoreScreen::ForgetOpenStores() {
    const FrameLockScope frame;
    for (StoreSide side : {StoreSide::First, StoreSide::Second}) {
        // A store the screen holds no copy of is one of the World's.
        if (PointerOf(side) != nullptr && ViewOf(side).own == nullptr) {
            PointerOf(side) = nullptr;
            const std::lock_guard lines(shownLock_);
            ViewOf(side) = StoreView{};
        }
    }
}

void StoreScreen::RefreshStock(StoreSide side) {
    const FrameLockScope frame;
    const Store* store = PointerOf(side);
    std::vector<ShownLine> lines;
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (store != nullptr && world != nullptr) {
        // The party's standing picks the price factor; without price
        // tables the store's own percentage stands.
        const bool priceTables =
            world->PriceFactorTableA.GetRowCount() > 0 || world->PriceFactorTableB.GetRowCount() > 0;
        const auto standingColumn = static_cast<std::int16_t>(world->GetStandingRow() + 1);
        for (std::int32_t index = 0; index < store->GetStockLineCount(); ++index) {
            const StoreStockRecord& record = store->stock[static_cast<std::size_t>(index)];
            const std::unique_ptr<ItemInstance> item = ItemOfStockLine(record);
            ShownLine line;
            line.itemName = store->GetStockName(index);
            line.index = index;
            line.unlimited = store->IsUnlimited(index);
            line.count = store->GetStockCount(index);
            line.price = item != nullptr
                             ? store->GetSellPrice(*item, 0, standingColumn, priceTables ? world : nullptr)
                             : 0;
            lines.push_back(line);
        }
    }
    const std::uint32_t listId = side == StoreSide::First ? FirstStockListId : SecondStockListId;
    if (auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, listId); list != nullptr) {
        list->RemoveAllLines();
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const ShownLine& line = lines[index];
            list->AppendLine(line.itemName.ToString(), CountText(line) + " at " + std::to_string(line.price),
                             StoreLineColour, PriceColour, static_cast<std::int32_t>(index), 0);
        }
    }
    const std::lock_guard shown(shownLock_);
    ViewOf(side).stock = std::move(lines);
}

void StoreScreen::RefreshOffers(StoreSide side) {
    const FrameLockScope frame;
    const Store* store = PointerOf(side);
    std::vector<ShownLine> lines;
    if (store != nullptr) {
        const ObjectReadAccess access(customerId);
        const auto* customer = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
        for (std::int16_t slot = FirstGeneralSlot;
             customer != nullptr && slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            const ItemInstance* item = customer->GetItem(slot);
            if (item == nullptr || !store->AcceptsItem(*item)) {
                continue;
            }
            ShownLine line;
            line.itemName = item->resourceName;
            line.index = slot;
            line.count = 1;
            line.price = store->GetBuyPrice(*item);
            lines.push_back(line);
        }
    }
    const std::uint32_t listId = side == StoreSide::First ? FirstOfferListId : SecondOfferListId;
    if (auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, listId); list != nullptr) {
        list->RemoveAllLines();
        for (std::size_t index = 0; index < lines.size(); ++index) {
            list->AppendLine(lines[index].itemName.ToString(),
                             "sells for " + std::to_string(lines[index].price), StoreLineColour, PriceColour,
                             static_cast<std::int32_t>(index), 0);
        }
    }
    const std::lock_guard shown(shownLock_);
    ViewOf(side).offers = std::move(lines);
}

void StoreScreen::RefreshBoth(StoreSide side) {
    RefreshStock(side);
    RefreshOffers(side);
}

void StoreScreen::RefreshFirstStoreView1() {
    RefreshStock(StoreSide::First);
}

void StoreScreen::RefreshFirstStoreView2() {
    RefreshOffers(StoreSide::First);
}

void StoreScreen::RefreshSecondStoreView1() {
    RefreshStock(StoreSide::Second);
}

void StoreScreen::RefreshSecondStoreView2() {
    RefreshOffers(StoreSide::Second);
}

void StoreScreen::Refresh() {
    const FrameLockScope frame;
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    const std::uint32_t purse = world != nullptr ? world->partyMoney : 0;
    {
        const std::lock_guard shown(shownLock_);
        shownPurse_ = purse;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, PurseLabelId);
        label != nullptr) {
        label->SetText("Purse: " + std::to_string(purse));
    }
    RedrawControls();
}

void StoreScreen::OnPartyMoneyChanged() {
    Refresh();
}

void StoreScreen::RefreshCustomerItems() {
    RefreshOffers(StoreSide::First);
    RefreshOffers(StoreSide::Second);
}

void StoreScreen::OnInventoryChanged(std::int32_t objectId) {
    if (objectId == customerId) {
        RefreshCustomerItems();
    }
    PanelledScreen::OnInventoryChanged(objectId);
}

bool StoreScreen::ApplyStoreChange(const ResourceName& storeName, const std::function<bool(Store&)>& change) {
    const FrameLockScope frame;
    if (firstStore == nullptr) {
        return false;
    }
    StoreSide side = StoreSide::First;
    if (ViewOf(StoreSide::First).name != storeName) {
        if (secondStore == nullptr || ViewOf(StoreSide::Second).name != storeName) {
            return false;
        }
        side = StoreSide::Second;
    }
    // The host's screen shows its open store, which took the change already.
    if (StoreView& view = ViewOf(side); view.own != nullptr && !change(*view.own)) {
        return true;
    }
    if (side == StoreSide::First) {
        RefreshFirstStoreView1();
        RefreshFirstStoreView2();
    } else {
        RefreshSecondStoreView1();
        RefreshSecondStoreView2();
    }
    Refresh();
    return true;
}

void StoreScreen::QueueClick(std::uint32_t listId, std::int32_t line) {
    const std::lock_guard lock(clickLock_);
    if (clicks_.size() < MaxQueuedClicks) {
        clicks_.push_back({listId, line});
    }
}

std::size_t StoreScreen::RunQueuedClicks(World& world) {
    std::vector<Click> clicks;
    {
        const std::lock_guard lock(clickLock_);
        clicks.swap(clicks_);
    }
    for (const Click& click : clicks) {
        switch (click.listId) {
            case FirstStockListId:
                Buy(world, StoreSide::First, click.line);
                break;
            case SecondStockListId:
                Buy(world, StoreSide::Second, click.line);
                break;
            case FirstOfferListId:
                Sell(world, StoreSide::First, click.line);
                break;
            case SecondOfferListId:
                Sell(world, StoreSide::Second, click.line);
                break;
            default:
                break;
        }
    }
    if (closeRequested_.exchange(false)) {
        Close();
    }
    return clicks.size();
}

void StoreScreen::Buy(World& world, StoreSide side, std::int32_t line) {
    const std::vector<ShownLine> stock = GetStockLines(side);
    if (PointerOf(side) == nullptr || line < 0 || static_cast<std::size_t>(line) >= stock.size()) {
        return;
    }
    const ShownLine& shown = stock[static_cast<std::size_t>(line)];
    if (world.partyMoney < shown.price) {
        Say("The party cannot pay " + std::to_string(shown.price) + " for " + shown.itemName.ToString() +
            ".");
        return;
    }
    if (world.FindFreeBackpackSlot(static_cast<std::int16_t>(world.PartySlotOf(customerId))) < 0) {
        Say("There is no room for " + shown.itemName.ToString() + ".");
        return;
    }
    const ResourceName storeName = ViewOf(side).name;
    std::unique_ptr<ItemInstance> item = world.TakeStoreItem(storeName, shown.itemName);
    if (item == nullptr) {
        Say("The store has no " + shown.itemName.ToString() + " left.");
    } else {
        world.AddPartyMoney(-static_cast<std::int32_t>(std::min<std::uint32_t>(shown.price, INT32_MAX)));
        std::int32_t textId = -1;
        const auto count = static_cast<std::int16_t>(std::max<std::uint16_t>(item->GetCharges(0), 1));
        static_cast<void>(world.MoveItemToBackpack(static_cast<std::int16_t>(world.PartySlotOf(customerId)),
                                                   item, item_rules::AnyBackpackSlot, textId, count, 0, 1));
        if (item != nullptr) {
            // Not lost: where the backpack's rules put a refused item.
            world.PutItemInBackpack(std::move(item), customerId);
        }
    }
    // The transaction showed the store's change; the customer's items changed too.
    RefreshCustomerItems();
    Refresh();
}

void StoreScreen::Sell(World& world, StoreSide side, std::int32_t line) {
    const std::vector<ShownLine> offers = GetOfferLines(side);
    if (PointerOf(side) == nullptr || line < 0 || static_cast<std::size_t>(line) >= offers.size()) {
        return;
    }
    const auto slot = static_cast<std::int16_t>(offers[static_cast<std::size_t>(line)].index);
    std::int32_t textId = -1;
    if (!world.SellItemToStore(ViewOf(side).name, customerId, slot, textId)) {
        const std::string text = textId >= 0 && theApp != nullptr ? theApp->GetText(textId) : std::string();
        Say(text.empty() ? "The store does not take it." : text);
    }
    RefreshCustomerItems();
    Refresh();
}

std::vector<StoreScreen::ShownLine> StoreScreen::GetStockLines(StoreSide side) const {
    const std::lock_guard shown(shownLock_);
    return ViewOf(side).stock;
}

std::vector<StoreScreen::ShownLine> StoreScreen::GetOfferLines(StoreSide side) const {
    const std::lock_guard shown(shownLock_);
    return ViewOf(side).offers;
}

std::uint32_t StoreScreen::GetShownPurse() const {
    const std::lock_guard shown(shownLock_);
    return shownPurse_;
}

void StoreScreen::Say(const std::string& text) {
    if (theApp != nullptr && theApp->gameScreen != nullptr) {
        GameScreen& game = *theApp->gameScreen;
        (void)game.AddMessageLineColoured("", text, PriceColour, PriceColour, game.defaultMessageColour, 0);
    }
}

}  // namespace wf
