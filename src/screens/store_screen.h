#pragma once
// The store screen: up to two stores side by side (a first store and a
// second one, or none), each with its stock lines and what the store asks
// for each, the customer's items that store takes in with what it pays,
// and the party's purse. A click on a stock line buys one unit for the
// customer; a click on one of the customer's items sells it. Buying and
// selling go through the World's store transactions.
//
// The stores: on the host of a session the screen holds a reference on the
// World's open store of each name (acquired as it opens, released as it
// closes) and shows that store itself; in single play and on a client it
// shows a copy of its own (the client's copy is the host's current one),
// which the store change messages keep in step.
//
// Threads: Open, Close, the refresh routines and the queued clicks run on
// the tick thread; the panels are drawn on the main thread. The store
// pointers, the copies and the shown lines change under the frame lock
// (the game screen's drawingLock); a click on a list (main thread) is
// queued under a leaf lock and run by RunQueuedClicks on the tick thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "screens/panelled_screen.h"

namespace wf {

class Store;
class World;

class StoreScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 13;
    // The lists of panel 2: per store its stock and the customer's items it
    // takes in; then the purse.
    static constexpr std::uint32_t FirstStockListId = 10;
    static constexpr std::uint32_t FirstOfferListId = 11;
    static constexpr std::uint32_t SecondStockListId = 12;
    static constexpr std::uint32_t SecondOfferListId = 13;
    static constexpr std::uint32_t PurseLabelId = 14;
    // The captions of the first store's two lists and of the second store.
    static constexpr std::uint32_t StockCaptionId = 15;
    static constexpr std::uint32_t OfferCaptionId = 16;
    static constexpr std::uint32_t SecondCaptionId = 17;
    // The size of the screen's panel.
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;

    enum class StoreSide : std::uint8_t { First, Second };

    // One shown line: a stock line (its index in the store, what the store
    // asks) or one of the customer's items (its slot, what the store pays),
    // with the item's name as the player reads it and its slot icon.
    struct ShownLine {
        ResourceName itemName;
        std::string shownName;
        ResourceName icon;
        // The stack count the icon shows: a customer's stack its units, a
        // stock line the units one purchase hands out (1: none shown).
        std::uint16_t iconUnits = 1;
        std::int32_t index = 0;
        std::uint32_t count = 0;
        bool unlimited = false;
        std::uint32_t price = 0;
    };

    // A click on a list, queued for the tick thread.
    struct Click {
        std::uint32_t listId = 0;
        std::int32_t line = 0;
    };

    explicit StoreScreen(ApplicationBase* application);
    ~StoreScreen() override;

    // Opens the screen on the stores (an empty second name: one store) for
    // the customer (a party member; another id: the first of the party),
    // after closing what it showed. False, and nothing shown, when the
    // first store cannot be had (a second that cannot be had is left out).
    bool Open(const ResourceName& firstName, const ResourceName& secondName, std::int32_t customerId);
    // Gives the stores back (the host's references released) and returns
    // to the screen it was opened from.
    void Close();
    // Main thread: the back button asks the tick thread to close the screen
    // (the stores' references are the tick thread's to change).
    void OnBack() override { closeRequested_.store(true); }
    // The World closes its open stores (a game torn down): forgets those it
    // shows (nothing to release).
    void ForgetOpenStores();
    [[nodiscard]] bool IsOpen() const { return firstStore != nullptr; }

    // The shown stores (null: none).
    Store* firstStore = nullptr;
    Store* secondStore = nullptr;
    std::int32_t customerId = -1;

    // After a change of the first store: its stock, then the customer's
    // items it takes in; the same for the second; Refresh after either
    // (the purse). Each redraws its control.
    void RefreshFirstStoreView1();
    void RefreshFirstStoreView2();
    void RefreshSecondStoreView1();
    void RefreshSecondStoreView2();
    void Refresh();

    // A store change that arrived from another peer, for the shown store of
    // that name (the first, else the second; compared as 8 raw bytes): a
    // copy of this peer's own takes it (change answers false: nothing
    // changed, nothing redrawn), the host's open store has taken it already;
    // then the two views of that store and Refresh. False when no shown
    // store has the name.
    bool ApplyStoreChange(const ResourceName& storeName, const std::function<bool(Store&)>& change);

    // Main thread: queues a click on a line of a list (at most
    // MaxQueuedClicks wait; more are dropped).
    void QueueClick(std::uint32_t listId, std::int32_t line);
    static constexpr std::size_t MaxQueuedClicks = 16;
    // Tick thread: buys or sells for each queued click, then closes the
    // screen when the back button asked it to; answers how many clicks ran.
    std::size_t RunQueuedClicks(World& world);
    // Buys one unit of the stock line for the customer at the shown price.
    void Buy(World& world, StoreSide side, std::int32_t line);
    // Sells the customer's item of the offer line to the store.
    void Sell(World& world, StoreSide side, std::int32_t line);

    // Copies of the shown lines and the purse (any thread).
    [[nodiscard]] std::vector<ShownLine> GetStockLines(StoreSide side) const;
    [[nodiscard]] std::vector<ShownLine> GetOfferLines(StoreSide side) const;
    [[nodiscard]] std::uint32_t GetShownPurse() const;

    // The purse, and the customer's items, shown anew.
    void OnPartyMoneyChanged() override;
    void OnInventoryChanged(std::int32_t objectId) override;

    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;

private:
    std::atomic<bool> closeRequested_{false};
    struct StoreView {
        ResourceName name;
        // The copy of this peer's own (null on the host: the open store).
        std::unique_ptr<Store> own;
        // Set on the host: one reference of this peer on the open store.
        bool referenceHeld = false;
        std::vector<ShownLine> stock;
        std::vector<ShownLine> offers;
    };
    // The view and the pointer of a side.
    StoreView& ViewOf(StoreSide side) { return views_[static_cast<std::size_t>(side)]; }
    const StoreView& ViewOf(StoreSide side) const { return views_[static_cast<std::size_t>(side)]; }
    Store*& PointerOf(StoreSide side) { return side == StoreSide::First ? firstStore : secondStore; }
    // Takes the store of the name for a side; false when it cannot be had.
    bool TakeStore(World& world, StoreSide side, const ResourceName& storeName);
    // Gives a side's store back.
    void GiveBack(World& world, StoreSide side);
    void RefreshStock(StoreSide side);
    void RefreshOffers(StoreSide side);
    void RefreshBoth(StoreSide side);
    void RefreshCustomerItems();
    // The lines into the list control of the id.
    void ShowLines(std::uint32_t listId, const std::vector<ShownLine>& lines, bool stock);
    // One line in the game screen's messages.
    void Say(const std::string& text);

    std::array<StoreView, 2> views_;
    std::uint32_t shownPurse_ = 0;
    // A leaf lock: nothing is taken while it is held.
    std::mutex clickLock_;
    std::vector<Click> clicks_;
    // Guards the shown lines and the purse for readers on other threads
    // (a leaf lock, taken inside the frame lock).
    mutable std::mutex shownLock_;
};

// The application's store screen, or null.
StoreScreen* FindStoreScreen();

}  // namespace wf
