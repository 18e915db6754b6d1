/*
 * Runs the store screen: takes up to two stores, builds the lines of what they sell and of what
 * they would buy from the customer, and carries out the clicks on those lines. Open takes the
 * stores and fills the panel, and GiveBack undoes TakeStore for a side. The refresh routines
 * rebuild the lines from the store and the customer, hand them to the list controls and keep a
 * copy in the side's view. A click travels from a list through QueueClick to RunQueuedClicks,
 * which calls Buy or Sell with the line's position in that copy. Store pointers and views change
 * under the frame lock, and the shown lines also under shownLock_.
 */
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
#include "screens/item_name_text.h"
#include "screens/numbered_screens.h"
#include "screens/store_item_list_control.h"
#include "ui/label_control.h"

namespace wf {
namespace {

constexpr std::uint32_t PriceColour = 0xD7C8A0;

// The lists stand right of the back button: the first store's stock and
// what it buys, the second store's two lists side by side below them, each
// under its caption.
constexpr std::int32_t ListLeft = 128;
constexpr std::int32_t ListRight = StoreScreen::PanelWidth - 8;
// With a panel width of 600 the lists run from 128 to 592 and the middle is 360. The second
// store's lists then cover 128 to 358 and 362 to 592, with a gap of 4 between them.
constexpr std::int32_t ListMiddle = (ListLeft + ListRight) / 2;
constexpr std::int32_t CaptionHeight = 16;

// False in single play as well as on a client, so both take the path of the private copy. The
// flags are read anew at each call: a screen opened as host can find itself no longer host when it
// gives its store back.
bool IsSessionHost() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->isHost.load() == 1;
}

// The frame lock (the game screen's drawingLock), held while what the
// frame draws changes; none without an application.
class FrameLockScope {
public:
    // Without a lock to take, lock_ stays empty and the scope does nothing. Scopes nest on one
    // thread: Open holds one while the refresh routines it calls take their own, so the lock has
    // to admit its owner again.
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
class StoreListControl : public StoreItemListControl {
public:
    StoreListControl(UiPanel* owner, const std::uint8_t* record) : StoreItemListControl(owner, record) {}
    void OnRowClicked(std::int32_t value) override {
        // Runs on the main thread, so it only queues. The control's id tells RunQueuedClicks which
        // store is meant and whether to buy or sell; the value is the line's position as ShowLines
        // set it.
        if (auto* screen = dynamic_cast<StoreScreen*>(GetOwnerScreen()); screen != nullptr) {
            screen->QueueClick(id, value);
        }
    }
};

// What a row says under the item's name.
std::string DetailText(const StoreScreen::ShownLine& line, bool stock) {
    // A stock line at 30 with 5 units reads "30 gold, 5 left", or "30 gold, plenty" when
    // unlimited. An offer at 12 reads "fetches 12 gold", without a count.
    if (!stock) {
        return "fetches " + std::to_string(line.price) + " gold";
    }
    const std::string left = line.unlimited ? "plenty" : std::to_string(line.count) + " left";
    return std::to_string(line.price) + " gold, " + left;
}

// The item of a stock line as the store would hand a unit of it out (the
// flags as the store's identity rule gives them), without the store's own
// expiry step (which changes the stock).
std::unique_ptr<ItemInstance> ItemOfStockLine(const StoreStockRecord& line) {
    ResourceName name;
    // The length is bounded by the size of the field, so a name that fills it without a
    // terminating zero is not read past its end.
    name.Assign(std::string_view(line.item.name, strnlen(line.item.name, sizeof line.item.name)));
    // Each charge is raised to at least 1, so a stored 0 becomes 1 while 20 stays 20. The result
    // may be null, which RefreshStock meets by showing the raw item name.
    std::unique_ptr<ItemInstance> item = ItemInstance::ConstructFromValues(
        name, line.item.expiry, std::max<std::uint16_t>(line.item.charges[0], 1),
        std::max<std::uint16_t>(line.item.charges[1], 1), std::max<std::uint16_t>(line.item.charges[2], 1),
        line.item.flags);
    if (item != nullptr) {
        Store::ApplySoldIdentity(line, *item);
    }
    return item;
}

// The count an item's icon shows: the units of a stack (for a stock line,
// the units one purchase hands out), 1 for any other item.
std::uint16_t IconUnits(const ItemInstance& item) {
    // The clamp comes before the narrowing: 0 becomes 1, and 70000 becomes 65535 where a bare cast
    // would leave 4464.
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(item.GetUnitCount(), 1, 0xFFFF));
}

}  // namespace

StoreScreen* FindStoreScreen() {
    return theApp != nullptr ? GetNumberedScreen<StoreScreen>(*theApp) : nullptr;
}

// The numbered screen entry for ObjectSlot has to exist, as its resource name is read without a
// check. The lists are 144, 108 and 72 high, which is four, three and two times the row height of
// 36. The second store's caption starts without text because Refresh sets it according to whether
// there is a second store.
StoreScreen::StoreScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddOwnControl({StockCaptionId, ControlKind::Label, RectOf(ListLeft, 24, ListRight, 24 + CaptionHeight),
                   "For sale", false});
    AddOwnControl({FirstStockListId, ControlKind::TextArea, RectOf(ListLeft, 40, ListRight, 184)});
    AddOwnControl({OfferCaptionId, ControlKind::Label, RectOf(ListLeft, 188, ListRight, 188 + CaptionHeight),
                   "The store buys", false});
    AddOwnControl({FirstOfferListId, ControlKind::TextArea, RectOf(ListLeft, 204, ListRight, 312)});
    AddOwnControl({SecondCaptionId, ControlKind::Label, RectOf(ListLeft, 316, ListRight, 316 + CaptionHeight),
                   nullptr, false});
    AddOwnControl({SecondStockListId, ControlKind::TextArea, RectOf(ListLeft, 332, ListMiddle - 2, 404)});
    AddOwnControl({SecondOfferListId, ControlKind::TextArea, RectOf(ListMiddle + 2, 332, ListRight, 404)});
    AddOwnControl({PurseLabelId, ControlKind::Label, RectOf(8, 32, 120, 52)});
}

// The stores the World owns are not released here: the World may be gone.
StoreScreen::~StoreScreen() = default;

std::unique_ptr<UiControl> StoreScreen::CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                         const std::uint8_t* record) {
    // ShowLines looks the lists up as StoreItemListControl, so the text areas of the screen's own
    // panel have to be made as that type here. Other controls, and a text area without a record,
    // are left to the base class.
    if (panel.id == OwnPanelId && kind == ControlKind::TextArea && record != nullptr) {
        return std::make_unique<StoreListControl>(&panel, record);
    }
    return PanelledScreen::CreateOwnControl(panel, kind, record);
}

bool StoreScreen::TakeStore(World& world, StoreSide side, const ResourceName& storeName) {
    if (IsSessionHost()) {
        // A negative answer means no reference was taken, so the side is left as it was and
        // GiveBack will have nothing to release for it. On success referenceHeld records the debt.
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
    // The view owns the copy and the side's pointer merely refers to it, so the pointer must be
    // cleared before the copy goes, as GiveBack does.
    view.name = storeName;
    view.own = std::move(copy);
    PointerOf(side) = view.own.get();
    return true;
}

// Works on a side that holds nothing too, which lets Open and Close call it without asking. What
// is needed for the release is moved into locals first, because the view is reset before the World
// is called.
void StoreScreen::GiveBack(World& world, StoreSide side) {
    bool release = false;
    ResourceName storeName;
    std::unique_ptr<Store> copy;
    {
        const FrameLockScope frame;
        StoreView& view = ViewOf(side);
        release = view.referenceHeld;
        storeName = view.name;
        // Moving the copy out keeps the store alive until the function returns. It is destroyed
        // after the frame lock is dropped, when the side's pointer no longer leads to it.
        copy = std::move(view.own);
        PointerOf(side) = nullptr;
        // The reset also clears the shown lines, and GetStockLines and GetOfferLines read those
        // under shownLock_ alone, so the frame lock would not be enough.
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
    // Both sides are given back before anything new is taken, so a failure on the first store
    // leaves the screen holding no store at all, not the previous one.
    GiveBack(*world, StoreSide::First);
    GiveBack(*world, StoreSide::Second);
    if (!TakeStore(*world, StoreSide::First, firstName)) {
        return false;
    }
    // An empty second name is an ordinary one-store screen. A second store that fails only causes
    // a message; its pointer stays null and its lists are filled with no lines.
    if (!secondName.IsEmpty() && !TakeStore(*world, StoreSide::Second, secondName)) {
        Say("The store " + secondName.ToString() + " cannot be opened.");
    }
    // An id outside the party falls back to party member 0, since Buy later needs a party slot for
    // the customer.
    customerId = world->PartySlotOf(customer) >= 0 ? customer : world->GetPartyMemberId(0);
    if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
        active->SwitchTo(*this);
    } else {
        SwitchTo(*this);
    }
    // The frame lock is held from loading the panels to the last refresh, so that drawing under it
    // does not meet half-filled lists. LoadPanels has to come first: ShowLines and Refresh look up
    // their controls in the panel set and skip those they do not find.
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
    // Goes back only if this screen is the active one, so closing it while another screen is up
    // gives back the stores without leaving that other screen.
    if (theApp != nullptr && theApp->activeScreen.Get() == this) {
        (void)GoBack();
    }
}

// Resetting the view also clears referenceHeld, so a later GiveBack does not release a reference
// to a store the World has already closed. A side with a copy of its own is left untouched and
// stays shown.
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

// Rebuilds the lines from nothing on each call. With no store or no World the list is emptied
// rather than left with old lines.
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
        // The column is one past the standing row, so row 0 reads column 1.
        const auto standingColumn = static_cast<std::int16_t>(world->GetStandingRow() + 1);
        for (std::int32_t index = 0; index < store->GetStockLineCount(); ++index) {
            const StoreStockRecord& record = store->stock[static_cast<std::size_t>(index)];
            const std::unique_ptr<ItemInstance> item = ItemOfStockLine(record);
            ShownLine line;
            line.itemName = store->GetStockName(index);
            line.shownName = item != nullptr ? ItemNameText(*item) : line.itemName.ToString();
            line.icon = item != nullptr ? item->GetIconName() : ResourceName();
            line.iconUnits = item != nullptr ? IconUnits(*item) : std::uint16_t{1};
            line.index = index;
            line.unlimited = store->IsUnlimited(index);
            line.count = store->GetStockCount(index);
            line.price = item != nullptr
                             ? store->GetSellPrice(*item, 0, standingColumn, priceTables ? world : nullptr)
                             : 0;
            lines.push_back(line);
        }
    }
    // ShowLines reads the lines, so it has to run before they are moved into the view. Both get
    // the same order, which is what makes a row's value a valid index into the view's lines.
    ShowLines(side == StoreSide::First ? FirstStockListId : SecondStockListId, lines, true);
    const std::lock_guard shown(shownLock_);
    ViewOf(side).stock = std::move(lines);
}

void StoreScreen::RefreshOffers(StoreSide side) {
    const FrameLockScope frame;
    const Store* store = PointerOf(side);
    std::vector<ShownLine> lines;
    if (store != nullptr) {
        // If the customer cannot be read or is not a creature, the loop does not run and the list
        // is emptied. The access object lives to the end of the block and so covers the use of the
        // items.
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
            line.shownName = ItemNameText(*item);
            line.icon = item->GetIconName();
            line.iconUnits = IconUnits(*item);
            line.index = slot;
            line.count = 1;
            line.price = store->GetBuyPrice(*item);
            lines.push_back(line);
        }
    }
    ShowLines(side == StoreSide::First ? FirstOfferListId : SecondOfferListId, lines, false);
    const std::lock_guard shown(shownLock_);
    ViewOf(side).offers = std::move(lines);
}

void StoreScreen::ShowLines(std::uint32_t listId, const std::vector<ShownLine>& lines, bool stock) {
    auto* list = FindLayoutControl<StoreItemListControl>(GetPanelSet(), OwnPanelId, listId);
    // A missing control is no error: the caller still stores the lines in the view, they are just
    // not displayed.
    if (list == nullptr) {
        return;
    }
    std::vector<StoreItemListControl::Row> rows;
    rows.reserve(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ShownLine& line = lines[index];
        // The row's value is its position in the lines, not ShownLine::index. It comes back
        // through OnRowClicked and is checked against the line count in Buy or Sell.
        rows.push_back({line.icon, line.iconUnits, line.shownName, DetailText(line, stock),
                        static_cast<std::int32_t>(index)});
    }
    list->SetRows(std::move(rows));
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
        // The purse is stored for GetShownPurse, whose callers may be on other threads, and the
        // lock is dropped before the label is touched.
        const std::lock_guard shown(shownLock_);
        shownPurse_ = purse;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, PurseLabelId);
        label != nullptr) {
        label->SetText("Purse: " + std::to_string(purse));
    }
    // The captions say what their lists hold, whatever a panel of the data gave them.
    const std::pair<std::uint32_t, std::string> captions[] = {
        {StockCaptionId, "For sale"},
        {OfferCaptionId, "The store buys"},
        {SecondCaptionId, secondStore != nullptr ? "Second store: for sale, and what it buys" : ""}};
    for (const auto& [id, text] : captions) {
        if (auto* caption = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, id);
            caption != nullptr) {
            caption->SetText(text);
        }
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
    // Items of other objects do not affect the offers, but the base class is told of each change
    // regardless.
    if (objectId == customerId) {
        RefreshCustomerItems();
    }
    PanelledScreen::OnInventoryChanged(objectId);
}

// The first side wins if both show the same name. True means the name was found, even where the
// copy reported no change and nothing was redrawn.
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
    // With 16 clicks waiting, a seventeenth is dropped without notice. The cap bounds the queue
    // while the tick thread is not draining it.
    if (clicks_.size() < MaxQueuedClicks) {
        clicks_.push_back({listId, line});
    }
}

std::size_t StoreScreen::RunQueuedClicks(World& world) {
    std::vector<Click> clicks;
    {
        const std::lock_guard lock(clickLock_);
        // The swap empties the queue in one short step, so Buy and Sell run without clickLock_ and
        // the main thread can go on queueing. Clicks that arrive meanwhile wait for the next call.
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
    // The exchange consumes the request, so one press closes once. It comes after the clicks
    // because Close clears the store pointers, and Buy and Sell do nothing without one.
    if (closeRequested_.exchange(false)) {
        Close();
    }
    return clicks.size();
}

void StoreScreen::Buy(World& world, StoreSide side, std::int32_t line) {
    // A copy of the lines, so the reference taken from it below stays valid when the refreshes
    // replace the view's lines.
    const std::vector<ShownLine> stock = GetStockLines(side);
    if (PointerOf(side) == nullptr || line < 0 || static_cast<std::size_t>(line) >= stock.size()) {
        return;
    }
    const ShownLine& shown = stock[static_cast<std::size_t>(line)];
    // The price checked and charged is the one shown to the player, not one worked out again. At a
    // price of 30, a purse of 30 passes and 29 is refused.
    if (world.partyMoney < shown.price) {
        Say("The party cannot pay " + std::to_string(shown.price) + " for " + shown.shownName + ".");
        return;
    }
    // Room is checked before the store is asked for the item, so a full backpack costs neither
    // stock nor gold.
    if (world.FindFreeBackpackSlot(static_cast<std::int16_t>(world.PartySlotOf(customerId))) < 0) {
        Say("There is no room for " + shown.shownName + ".");
        return;
    }
    const ResourceName storeName = ViewOf(side).name;
    std::unique_ptr<ItemInstance> item = world.TakeStoreItem(storeName, shown.itemName);
    // The shown line is a snapshot, and the store can have run out since. Money is taken only in
    // the other branch, once the item is in hand.
    if (item == nullptr) {
        Say("The store has no " + shown.shownName + " left.");
    } else {
        // The price is unsigned and is capped at INT32_MAX before the sign is turned, so a larger
        // one cannot wrap round and add money.
        world.AddPartyMoney(-static_cast<std::int32_t>(std::min<std::uint32_t>(shown.price, INT32_MAX)));
        std::int32_t textId = -1;
        const auto count = static_cast<std::int16_t>(std::max<std::uint16_t>(item->GetCharges(0), 1));
        static_cast<void>(world.MoveItemToBackpack(static_cast<std::int16_t>(world.PartySlotOf(customerId)),
                                                   item, item_rules::AnyBackpackSlot, textId, count, 0, 1));
        // The pointer still being set after the move means the backpack did not take the item,
        // although it is already paid for.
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
    // The line's index is the customer's inventory slot here, unlike for a stock line, where it is
    // the position in the store.
    const auto slot = static_cast<std::int16_t>(offers[static_cast<std::size_t>(line)].index);
    std::int32_t textId = -1;
    if (!world.SellItemToStore(ViewOf(side).name, customerId, slot, textId)) {
        // A text id that stays negative, or one whose text is empty, gives the general refusal
        // instead.
        const std::string text = textId >= 0 && theApp != nullptr ? theApp->GetText(textId) : std::string();
        Say(text.empty() ? "The store does not take it." : text);
    }
    // Done after a refusal as well, so the offers match what the customer holds now.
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
    // Without a game screen the message is dropped, so callers need not check before they speak.
    if (theApp != nullptr && theApp->gameScreen != nullptr) {
        GameScreen& game = *theApp->gameScreen;
        (void)game.AddMessageLineColoured("", text, PriceColour, PriceColour, game.defaultMessageColour, 0);
    }
}

}  // namespace wf
