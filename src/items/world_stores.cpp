// The host's open stores: one copy of each store that peers are working on,
// counted per peer, and the store demands that wait for another peer's
// transaction to end.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "items/store.h"
#include "screens/store_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

// The multiplayer and host flags must both be exactly 1, and a missing application fails the test
// too. A failure is reported under the operation's name, and the callers then leave through their
// own failure value.
bool IsSessionHost(const char* operation) {
    if (theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->isHost.load() == 1) {
        return true;
    }
    ReportAssertion(__LINE__, __FILE__, operation, "open stores are the host's alone");
    return false;
}

// Whether another peer's transaction holds the store: the host's own
// references do not count, as the host applies its changes to the open
// store at once (its store screen keeps one while it is shown).
bool IsHeldByAnotherPeer(const StoreReferenceCounts& references, std::int32_t peer) {
    // With host 1 and asking peer 2, references of 1 and 2 leave the store obtainable, while one
    // reference of peer 3 makes it held. The application must exist by the time this is called.
    return references.IsHeldByOtherThan(peer, theApp->localPlayerId.load());
}

}  // namespace

// stores and storeReferences are parallel: one slot number names a store and its counts. The
// returned pointer is owned by the slot and dies when the last reference is released, so it must
// not be kept past that. A store without references is reported but still returned.
Store* World::FindOpenStore(const ResourceName& storeName) {
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] != nullptr && stores[slot]->name == storeName) {
            if (storeReferences[slot].IsEmpty()) {
                ReportAssertion(__LINE__, __FILE__, "World::FindOpenStore",
                                "an open store without references");
            }
            return stores[slot].get();
        }
    }
    return nullptr;
}

// Gives the slot number, or -1 on failure. Each success adds one reference for the peer, also when
// that peer already has one, so each needs its own ReleaseStore.
std::int32_t World::AcquireStore(const ResourceName& storeName, std::int32_t saveFlag, std::int32_t peer) {
    if (!IsSessionHost("World::AcquireStore")) {
        return -1;
    }
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] != nullptr && stores[slot]->name == storeName) {
            // The open copy may have changed since it was last written, so the file in the
            // temporary folder is brought up to date for this caller as well.
            if (saveFlag != 0) {
                static_cast<void>(stores[slot]->Save(temporaryFolder));
            }
            storeReferences[slot].Add(peer);
            return static_cast<std::int32_t>(slot);
        }
    }
    // A null pointer marks a free slot. The slot is looked for before loading, so a full table
    // costs no file access.
    const auto freeSlot = std::find(stores.begin(), stores.end(), nullptr);
    if (freeSlot == stores.end()) {
        ReportWarning(__LINE__, __FILE__, "World::AcquireStore",
                      ("no free open-store slot for " + storeName.ToString()).c_str());
        return -1;
    }
    auto store = std::make_unique<Store>();
    // The new store stays in a local pointer until it has loaded, so a failure here leaves the
    // slot free and its counts untouched.
    if (storeName.IsEmpty() || !store->Load(storeName)) {
        ReportWarning(__LINE__, __FILE__, "World::AcquireStore",
                      ("the store cannot be opened: " + storeName.ToString()).c_str());
        return -1;
    }
    // Dropped before the save below, so that the written file and the open store hold the same
    // stock.
    store->DropEmptyStock();
    if (saveFlag != 0) {
        // What a peer is sent, and what the host's own working copy reads,
        // is then exactly the open store.
        static_cast<void>(store->Save(temporaryFolder));
    }
    const auto slot = static_cast<std::size_t>(freeSlot - stores.begin());
    *freeSlot = std::move(store);
    // The slot may have served another store before; cleared counts make the peer's reference the
    // only one.
    storeReferences[slot].Clear();
    storeReferences[slot].Add(peer);
    return static_cast<std::int32_t>(slot);
}

void World::ReleaseStore(const ResourceName& storeName, std::int32_t peer) {
    if (!IsSessionHost("World::ReleaseStore")) {
        return;
    }
    // A demand that still waits is given up with the transaction.
    std::erase_if(queuedStoreDemands, [&](const QueuedStoreDemand& demand) {
        // Peer and store must both match: other peers' demands for this store, and this peer's
        // demands for other stores, keep waiting.
        return demand.peer == peer && demand.storeName == storeName;
    });
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] == nullptr || stores[slot]->name != storeName) {
            continue;
        }
        if (!storeReferences[slot].Remove(peer)) {
            WriteDebugLogLine("stores: a release beyond the peer's references is ignored");
            return;
        }
        // The last reference closes the store. It is saved first because reset destroys the open
        // copy, and a later AcquireStore loads the store anew.
        if (storeReferences[slot].IsEmpty()) {
            static_cast<void>(stores[slot]->Save(temporaryFolder));
            stores[slot].reset();
        }
        // Runs even when references remain. If peer 3 waits while peer 2 and the host hold the
        // store, the release by peer 2 leaves only the host's references, and peer 3 can be
        // served.
        ServeQueuedStoreDemands();
        return;
    }
    WriteDebugLogLine("stores: a release of a store that is not open is ignored");
}

// Takes back everything a peer has in one go, however many references it holds. Its waiting
// demands go first, so that the queue run at the end cannot open a store for it again.
void World::DropStoreReferencesOf(std::int32_t peer) {
    std::erase_if(queuedStoreDemands,
                  [peer](const QueuedStoreDemand& demand) { return demand.peer == peer; });
    bool changed = false;
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] == nullptr || !storeReferences[slot].Drop(peer)) {
            continue;
        }
        changed = true;
        if (storeReferences[slot].IsEmpty()) {
            static_cast<void>(stores[slot]->Save(temporaryFolder));
            stores[slot].reset();
        }
    }
    if (changed) {
        // Served once after the loop, so that the slots are not refilled while they are being
        // walked and all the freed ones are available.
        ServeQueuedStoreDemands();
    }
}

std::uint32_t World::GetStoreReferenceCount(const ResourceName& storeName, std::int32_t peer) {
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] != nullptr && stores[slot]->name == storeName) {
            return storeReferences[slot].CountOf(peer);
        }
    }
    return 0;
}

// True means that the demand was taken on, either at once or by queueing it; false means that no
// store could be acquired and the caller has to answer the peer.
bool World::ServeStoreDemand(std::int32_t peer, const ResourceName& storeName) {
    if (!IsSessionHost("World::ServeStoreDemand")) {
        return false;
    }
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        if (stores[slot] != nullptr && stores[slot]->name == storeName &&
            IsHeldByAnotherPeer(storeReferences[slot], peer)) {
            // ServeQueuedStoreDemands measures the wait from this time stamp.
            queuedStoreDemands.push_back({peer, storeName, std::chrono::steady_clock::now()});
            return true;
        }
    }
    // The reference is taken before the file is sent, so the store already counts as held by this
    // peer for any later demand. The flag 1 has the file written first.
    if (AcquireStore(storeName, 1, peer) < 0) {
        return false;
    }
    if (!theApp->sessionMessageHandler.SendStoreFile(peer, storeName)) {
        // A failed send gives the reference back; otherwise the store would stay held for a peer
        // that never got it.
        ReleaseStore(storeName, peer);
    }
    return true;
}

// Goes through the demands in order of arrival. If peers 2 and 3 both wait for one free store,
// peer 2 gets it and the demand of peer 3 stays queued, as the store is now held by peer 2.
void World::ServeQueuedStoreDemands() {
    // With a wait time of 30 seconds, a demand queued 31 seconds ago is dropped and one queued 29
    // seconds ago stays. Age is checked only when this method runs, not by a timer.
    const auto oldest = std::chrono::steady_clock::now() -
                        std::chrono::seconds(theApp->sessionMessageHandler.syncTimeoutSeconds);
    std::erase_if(queuedStoreDemands, [oldest](const QueuedStoreDemand& demand) {
        if (demand.since < oldest) {
            WriteDebugLogLine("stores: a store demand waited past the sync wait time and is dropped");
            return true;
        }
        return false;
    });
    // One at a time: a demand served makes its store held for the others.
    for (std::size_t index = 0; index < queuedStoreDemands.size();) {
        // A copy, because the element is erased before the demand is served.
        const QueuedStoreDemand demand = queuedStoreDemands[index];
        bool held = false;
        for (std::size_t slot = 0; slot < stores.size() && !held; ++slot) {
            held = stores[slot] != nullptr && stores[slot]->name == demand.storeName &&
                   IsHeldByAnotherPeer(storeReferences[slot], demand.peer);
        }
        if (held) {
            // The index moves on only past a held demand; after an erase the next demand has slid
            // into the same index.
            ++index;
            continue;
        }
        queuedStoreDemands.erase(queuedStoreDemands.begin() + static_cast<std::ptrdiff_t>(index));
        if (!ServeStoreDemand(demand.peer, demand.storeName)) {
            // The peer gets a reply with empty contents, so that it is not left without an answer.
            theApp->sessionMessageHandler.SendResourceReply(demand.peer, demand.storeName.ToString(),
                                                            ResourceType::Stor, {});
        }
    }
}

// Drops all open stores without saving them, unlike ReleaseStore, and sends no reply to waiting
// demands. The store screen is told first, while the stores still exist.
void World::ClearOpenStores() {
    if (StoreScreen* screen = FindStoreScreen(); screen != nullptr) {
        screen->ForgetOpenStores();
    }
    for (std::size_t slot = 0; slot < stores.size(); ++slot) {
        stores[slot].reset();
        storeReferences[slot].Clear();
    }
    queuedStoreDemands.clear();
}

}  // namespace wf
