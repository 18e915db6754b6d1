#pragma once
// The host's bookkeeping of an open store: how many open transactions each
// peer (by player handle) holds on it, and the store demands that wait for
// another peer's transaction to end.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class StoreReferenceCounts {
public:
    struct Entry {
        std::int32_t peer = 0;
        std::uint32_t count = 0;
    };

    void Add(std::int32_t peer) {
        for (Entry& entry : entries_) {
            if (entry.peer == peer) {
                if (entry.count != UINT32_MAX) {
                    ++entry.count;
                }
                return;
            }
        }
        entries_.push_back({peer, 1});
    }
    // False (nothing changed) when the peer holds none.
    bool Remove(std::int32_t peer) {
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->peer == peer) {
                if (--entry->count == 0) {
                    entries_.erase(entry);
                }
                return true;
            }
        }
        return false;
    }
    // Forgets every reference of the peer; true when it held one.
    bool Drop(std::int32_t peer) {
        return std::erase_if(entries_, [peer](const Entry& entry) { return entry.peer == peer; }) != 0;
    }
    [[nodiscard]] std::uint32_t CountOf(std::int32_t peer) const {
        for (const Entry& entry : entries_) {
            if (entry.peer == peer) {
                return entry.count;
            }
        }
        return 0;
    }
    // Whether a peer other than these two holds a reference.
    [[nodiscard]] bool IsHeldByOtherThan(std::int32_t peer, std::int32_t alsoLeftOut) const {
        return std::any_of(entries_.begin(), entries_.end(), [peer, alsoLeftOut](const Entry& entry) {
            return entry.peer != peer && entry.peer != alsoLeftOut;
        });
    }
    [[nodiscard]] bool IsEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

// A peer's demand for a store file that another peer's transaction holds.
struct QueuedStoreDemand {
    std::int32_t peer = 0;
    ResourceName storeName;
    std::chrono::steady_clock::time_point since;
};

}  // namespace wf
