// Stores in a session: a host and two clients, every store change made on
// the host's open store, references counted per peer, demands for a store
// another peer's transaction holds waiting for its end, and the line a
// refused change's sender reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "authoring/item_spell_writer.h"
#include "authoring/store_file_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "messages/store_transaction_messages.h"
#include "resources/resource_factory.h"
#include "screens/game_screen.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/session_harness.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using authoring::StoreFileWriter;

// Runs a host and two clients side by side and checks that a store change asked for by a client
// takes effect, or is refused, on the host's copy. Every peer reads one shared base folder plus a
// working folder of its own, so a store saved by the host does not show in a client's folders.
// Tests act as a peer through On, send demands or messages, then pump the host to have them
// handled. A change is accepted only between a demand, which gives the sender a reference, and its
// release; when no references remain, the store closes.
constexpr int Host = 0;
constexpr int Anna = 1;
constexpr int Bert = 2;
// SHOP starts with a single POTN, so one purchase takes the expected count from 1 to 0 and a
// second purchase has nothing left to take.
const ResourceName Shop("SHOP");
const ResourceName Potion("POTN");

// Builds a new session and new folders for each test, so a purchase in one test never lowers the
// stock another test starts with. The items and the shop are written to the base folder before the
// folders are served to the peers.
class StoreSessionTest : public ::testing::Test {
protected:
    StoreSessionTest() : session_(3) {
        base_.Write("POTN", ResourceType::Itm, authoring::BuildStoreItem({.type = 9, .price = 50}));
        base_.Write("WAND", ResourceType::Itm,
                    authoring::BuildStoreItem({.type = 35, .price = 100, .maxCharges = {10}}));
        StoreFileWriter shop;
        shop.boughtTypes = {9};
        shop.header.buyPercent = 50;
        shop.AddStock("POTN", 1);
        base_.Write("SHOP", ResourceType::Stor, shop.Build());
        for (int peer = 0; peer < 3; ++peer) {
            // One working folder per peer keeps the host's saved store apart from the clients'
            // copies. The folders are held by pointer, so they stay where they are when the vector
            // grows.
            working_.push_back(std::make_unique<test::TempFolder>());
            session_.ServeFolders(peer, base_.Path(), working_.back()->Path());
            Application& app = session_.App(peer);
            // A client's blocking wait lets the host (and the others) run.
            if (peer != Host) {
                // The peer is captured by value because the loop variable is gone by the time a
                // wait calls this. Without the step, a client waiting inside TakeStoreItem would
                // wait for a host that gets no turn on its own.
                app.sessionMessageHandler.waitStepService = [this, peer] {
                    session_.Pump(Host);
                    // Pumping switches to the host, so the waiting client is made current again
                    // before its interrupted call goes on.
                    session_.MakeCurrent(peer);
                };
            }
        }
    }

    World& WorldOf(int peer) { return session_.GetWorld(peer); }
    std::int32_t Handle(int peer) { return session_.HandleOf(peer); }
    // Counts the references the host keeps for one peer, which is known there by its session
    // handle. The result is read right after On returns, so On has to run its callable at once.
    std::uint32_t HostReferences(int peer) {
        std::uint32_t count = 0;
        session_.On(Host, [&] { count = WorldOf(Host).GetStoreReferenceCount(Shop, Handle(peer)); });
        return count;
    }
    bool ShopIsOpen() {
        bool open = false;
        session_.On(Host, [&] { open = WorldOf(Host).FindOpenStore(Shop) != nullptr; });
        return open;
    }
    // The count of the item in the store file a peer reads now (-1: it
    // reads no valid store).
    std::int64_t StockSeenBy(int peer, const ResourceName& item) {
        std::int64_t count = -1;
        session_.On(peer, [&] {
            Store store;
            // Loads through the peer's own folders instead of asking for the open store, so the
            // answer shows what has been saved. A store without a line for the item and a line
            // with count 0 both give 0; only a failed load leaves -1.
            if (store.Load(Shop)) {
                const std::int32_t line = store.FindStockItem(item);
                count = line == Store::NoStockItem ? 0 : store.GetStockCount(line);
            }
        });
        return count;
    }
    // Sends the demand without waiting for the answer. The host gives the reference when it is
    // pumped, or later if another peer holds the store.
    void Demand(int peer) {
        session_.On(peer, [&] {
            EXPECT_EQ(
                session_.App(peer).sessionMessageHandler.DemandResource("SHOP", ResourceType::Stor, 1, 0, 1),
                1);
        });
    }
    // Looks for an 'R', 'R' packet from the host in the peer's transport. It does not check which
    // resource the packet is about.
    bool HasStoreReply(int peer) {
        bool pending = false;
        session_.On(peer, [&] { pending = session_.TransportOf(peer)->IsPacketPending("host", 'R', 'R'); });
        return pending;
    }
    // Puts a message straight into the peer's queue, past the World methods a client would
    // normally use. This lets a test send a change without a demand, or one with values no
    // purchase would produce.
    void Send(int peer, std::unique_ptr<GameMessage> message) {
        session_.On(peer, [&] { session_.App(peer).messageQueue.Send(std::move(message)); });
    }

    test::SessionHarness session_;
    test::ResourceFolderBuilder base_;
    std::vector<std::unique_ptr<test::TempFolder>> working_;
};

TEST_F(StoreSessionTest, AClientsPurchaseChangesOnlyTheHostsStore) {
    std::unique_ptr<ItemInstance> bought;
    // The call returns with the item already in hand: the wait step above pumps the host while
    // Anna's demand is open.
    session_.On(Anna, [&] { bought = WorldOf(Anna).TakeStoreItem(Shop, Potion); });
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->resourceName, Potion);
    // Lets the messages still under way arrive before the host's references and saved file are
    // read.
    session_.PumpAll(2);
    EXPECT_FALSE(ShopIsOpen()) << "released and closed";
    EXPECT_EQ(HostReferences(Anna), 0u);
    EXPECT_EQ(StockSeenBy(Host, Potion), 0) << "saved by the host";
    EXPECT_EQ(StockSeenBy(Anna, Potion), -1) << "the buyer's copy is stale";
    EXPECT_EQ(StockSeenBy(Bert, Potion), 1) << "another client keeps reading the base data";

    // A sale into the store: a 78 from the client, counted by the host.
    std::unique_ptr<ItemInstance> potion = ItemInstance::ConstructFromValues(Potion, 0, 1, 0, 0, 1);
    std::int32_t text = 0;
    // SHOP buys type 9, which is the potion's type, but its header is not given the bag kind, so
    // the item is turned down with a text number. The checks below make sure the failed attempt
    // leaves no reference behind.
    session_.On(Bert, [&] { EXPECT_FALSE(WorldOf(Bert).PutItemIntoBagStore(Shop, *potion, text)); });
    EXPECT_EQ(text, 54696) << "not a bag's store";
    session_.PumpAll(2);
    EXPECT_FALSE(ShopIsOpen());
    EXPECT_EQ(HostReferences(Bert), 0u);
}

TEST_F(StoreSessionTest, TwoBuyersOfTheLastItemGetOneItemAndOneRefusal) {
    std::unique_ptr<ItemInstance> first;
    std::unique_ptr<ItemInstance> second;
    session_.On(Anna, [&] { first = WorldOf(Anna).TakeStoreItem(Shop, Potion); });
    // Nothing pumps the host between the two calls, so Anna's purchase may still be unhandled when
    // Bert asks. Bert's own wait runs the host, and he must then find the stock at 0, not the 1 in
    // the base folder.
    session_.On(Bert, [&] { second = WorldOf(Bert).TakeStoreItem(Shop, Potion); });
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    session_.PumpAll(2);
    EXPECT_EQ(StockSeenBy(Host, Potion), 0);
    EXPECT_FALSE(ShopIsOpen());
}

TEST_F(StoreSessionTest, ADemandForAHeldStoreWaitsForTheHoldersRelease) {
    Demand(Anna);
    session_.Pump(Host);
    EXPECT_EQ(HostReferences(Anna), 1u);
    EXPECT_TRUE(HasStoreReply(Anna));
    Demand(Bert);
    session_.Pump(Host);
    EXPECT_FALSE(HasStoreReply(Bert)) << "queued, not served";
    EXPECT_EQ(HostReferences(Bert), 0u);
    // Anna's purchase and release; then Bert is served the current copy.
    Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, Potion));
    // The release has to follow the removal: once the reference is gone, a removal is outside any
    // transaction and would be refused. One pump then handles both and also serves Bert's queued
    // demand.
    Send(Anna, std::make_unique<ReleaseStoreMessage>(Shop));
    session_.Pump(Host);
    EXPECT_EQ(HostReferences(Anna), 0u);
    EXPECT_EQ(HostReferences(Bert), 1u);
    EXPECT_TRUE(HasStoreReply(Bert));
    // Read from the host's file while Bert still holds the store, so the purchase is saved without
    // waiting for the store to close.
    EXPECT_EQ(StockSeenBy(Host, Potion), 0);
    // A release beyond Anna's references changes nothing of Bert's.
    Send(Anna, std::make_unique<ReleaseStoreMessage>(Shop));
    session_.Pump(Host);
    EXPECT_EQ(HostReferences(Bert), 1u);
    EXPECT_TRUE(ShopIsOpen());
    // Bert leaves: his references go and the store closes.
    session_.On(Bert, [&] { session_.TransportOf(Bert)->Shutdown(); });
    session_.Pump(Host);
    EXPECT_FALSE(ShopIsOpen());
}

TEST_F(StoreSessionTest, AForgedChangeIsRefusedWhole) {
    // Outside any transaction of the sender.
    Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, Potion));
    session_.Pump(Host);
    EXPECT_FALSE(ShopIsOpen());
    EXPECT_EQ(StockSeenBy(Host, Potion), 1);

    Demand(Anna);
    session_.Pump(Host);
    ASSERT_EQ(HostReferences(Anna), 1u);
    // The records are zeroed first, so the bytes after each copied name stay zero; memcpy brings
    // no terminator along.
    AreaItemRecord unsafe{};
    std::memcpy(unsafe.name, "..\\X", 4);
    AreaItemRecord missing{};
    std::memcpy(missing.name, "NOSUCH", 6);
    AreaItemRecord overcharged{};
    std::memcpy(overcharged.name, "WAND", 4);
    // One more than the 10 charges the WAND item allows.
    overcharged.charges[0] = 11;
    for (const AreaItemRecord& record : {unsafe, missing, overcharged}) {
        Send(Anna, std::make_unique<StoreAddItemMessage>(Shop, record));
    }
    Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, ResourceName("WAND")));
    Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, Potion));
    Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, Potion));  // only one was stocked
    // Created after the refusal at the start of the test, so that one is not in the count. Of the
    // six messages sent since the demand, one is dropped on reading and one potion removal
    // succeeds, which leaves four refusals.
    test::ReportCatcher reports;
    session_.Pump(Host);
    session_.On(Host, [&] {
        const Store* store = WorldOf(Host).FindOpenStore(Shop);
        ASSERT_NE(store, nullptr);
        // Selling the last potion lowers its line to 0 but keeps the line, and none of the refused
        // additions has made a second one.
        EXPECT_EQ(store->GetStockLineCount(), 1);
        EXPECT_EQ(store->GetStockCount(0), 0u);
    });
    // The unsafe name is dropped as the packet is read; the other four are
    // refused by the host.
    EXPECT_EQ(reports.CountMentioning("refused"), 4u);
    // A client's transaction holds one reference; no free slot answers -1.
    session_.On(Host, [&] {
        World& world = WorldOf(Host);
        // Twelve stores are written though only eleven can be opened, so the failure for ST11
        // comes from the lack of a slot and not from a missing file.
        for (int index = 0; index < 12; ++index) {
            const std::string name = "ST" + std::to_string(index);
            base_.Write(name, ResourceType::Stor, StoreFileWriter().Build());
        }
        // The files were added after the folders were served, so the index must be read again
        // before the stores can be found.
        session_.App(Host).resourceManager.GetIndex().Refresh();
        std::int32_t last = 0;
        for (int index = 0; index < 11; ++index) {
            last = world.AcquireStore(ResourceName("ST" + std::to_string(index)), 0, Handle(Host));
        }
        // SHOP is still held by Anna and sits in slot 0, so ST0 to ST10 take slots 1 to 11 and all
        // twelve are in use.
        EXPECT_EQ(last, 11);
        EXPECT_EQ(world.AcquireStore(ResourceName("ST11"), 0, Handle(Host)), -1);
        EXPECT_EQ(world.AcquireStore(Shop, 0, Handle(Host)), 0) << "an open store is found";
    });
}

TEST_F(StoreSessionTest, AClientEmptiesABagOntoAPileThroughTheHostsStore) {
    // Gems stay on a pile (stacks of 5), bread does not.
    authoring::ItemValues gem;
    gem.maxStack = 5;
    gem.type = 2;
    gem.flags = 1;
    base_.Write("GEM", ResourceType::Itm, authoring::BuildItem(gem));
    authoring::ItemValues bread;
    bread.type = 9;
    base_.Write("BREAD", ResourceType::Itm, authoring::BuildItem(bread));
    StoreFileWriter bag;
    bag.header.storeKind = StoreLayout::BagStoreKind;
    bag.AddStock("GEM", 6, 1).AddStock("BREAD", 2);
    base_.Write("BAG1", ResourceType::Stor, bag.Build());
    // All three peers indexed the base folder before these files were written, so each must
    // refresh to find them.
    for (int peer = 0; peer < 3; ++peer) {
        session_.App(peer).resourceManager.GetIndex().Refresh();
    }
    const ResourceName bagName("BAG1");
    std::vector<std::unique_ptr<ItemInstance>> taken;
    session_.On(Anna, [&] { taken = WorldOf(Anna).TakeStayingBagItems(bagName); });
    ASSERT_EQ(taken.size(), 2u);
    // Six gems at five to a stack come out as one stack of 5 and one of 1. The two loaves are not
    // among the items taken.
    EXPECT_EQ(taken[0]->GetUnitCount(), 5);
    EXPECT_EQ(taken[1]->GetUnitCount(), 1);
    session_.PumpAll(2);
    // The host's copy lost the six gems and kept the bread; the client's
    // references are balanced and the store closed.
    std::uint64_t gems = 0;
    // The bread count, the open flag and the references start at values the checks below reject.
    // If the load assertion leaves the lambda early, the test goes on, and these values make it
    // fail there too.
    std::uint64_t breads = 0;
    bool open = true;
    std::uint32_t references = 1;
    session_.On(Host, [&] {
        Store store;
        ASSERT_TRUE(store.Load(bagName));
        gems = store.CountUnitsInStock(ResourceName("GEM"));
        breads = store.CountUnitsInStock(ResourceName("BREAD"));
        open = WorldOf(Host).FindOpenStore(bagName) != nullptr;
        references = WorldOf(Host).GetStoreReferenceCount(bagName, Handle(Anna));
    });
    EXPECT_EQ(gems, 0u);
    EXPECT_EQ(breads, 2u);
    EXPECT_FALSE(open);
    EXPECT_EQ(references, 0u);
}

TEST_F(StoreSessionTest, ARefusedChangeTellsItsSendersCreatureInItsMessageWindow) {
    // Anna's party member, and the host's copy of it in character slot 1.
    std::int32_t annaSide = NoObjectId;
    session_.On(Anna, [&] {
        ASSERT_EQ(WorldOf(Anna).objectTable.Add(&annaSide, new Creature(), -1), ObjectTableResult::Ok);
        session_.App(Anna).gameScreen = std::make_unique<GameScreen>(&session_.App(Anna), 16);
    });
    session_.On(Host, [&] {
        World& world = WorldOf(Host);
        std::int32_t copy = NoObjectId;
        ASSERT_EQ(world.objectTable.Add(&copy, new Creature(), -1), ObjectTableResult::Ok);
        // Ties Anna's id for the creature to the host's own id for its copy, since the two object
        // tables number their objects separately.
        ASSERT_EQ(world.remoteReferences.Add(Handle(Anna), annaSide, copy, 1), 1);
        world.characterSlots[1] = copy;
    });
    const auto linesOfAnna = [&] {
        std::size_t lines = 0;
        session_.On(Anna, [&] { lines = session_.App(Anna).gameScreen->GetMessageLineCount(); });
        return lines;
    };
    // The one potion stocked is bought first; a second purchase then finds
    // the stock the first left. A sale of a wand with more charges than it
    // can hold is forged.
    AreaItemRecord overcharged{};
    std::memcpy(overcharged.name, "WAND", 4);
    overcharged.charges[0] = 11;
    struct Case {
        const char* name;
        bool inTransaction;
        bool sale;
        std::size_t refused;
    };
    // The order matters: the first case uses up the only potion, which is why the same message is
    // refused in the second. Stock is therefore 0 after every case.
    for (const Case& change :
         {Case{"an allowed purchase", true, false, 0}, Case{"a stale second purchase", true, false, 1},
          Case{"a forged sale", true, true, 1}, Case{"outside any transaction", false, false, 1}}) {
        SCOPED_TRACE(change.name);
        if (change.inTransaction) {
            Demand(Anna);
            session_.Pump(Host);
        }
        // Lines from earlier cases stay in the window, so each case compares the count before and
        // after its own change.
        const std::size_t before = linesOfAnna();
        if (change.sale) {
            Send(Anna, std::make_unique<StoreAddItemMessage>(Shop, overcharged));
        } else {
            Send(Anna, std::make_unique<StoreRemoveItemMessage>(Shop, Potion));
        }
        if (change.inTransaction) {
            // Sent even when the change was refused: a refusal does not end the transaction, and
            // the store would stay open for the next case.
            Send(Anna, std::make_unique<ReleaseStoreMessage>(Shop));
        }
        // The host goes first, because Anna can only read a refusal the host has already sent.
        session_.Pump(Host);
        session_.Pump(Anna);
        ASSERT_EQ(linesOfAnna() - before, change.refused);
        if (change.refused != 0) {
            session_.On(Anna, [&] {
                // The count check above guarantees at least one line here, so back() is valid.
                const GameScreen::MessageLine line = session_.App(Anna).gameScreen->GetMessageLines().back();
                EXPECT_EQ(line.textColour, 0xD7C8A0u) << "the refusal's colour";
            });
        }
        EXPECT_FALSE(ShopIsOpen());
        EXPECT_EQ(StockSeenBy(Host, Potion), 0);
    }
    // The screen was given a pointer to Anna's application, so it is destroyed while she is
    // current and her application still exists.
    session_.On(Anna, [&] { session_.App(Anna).gameScreen.reset(); });
}

}  // namespace
}  // namespace wf
