#pragma once

// The resource manager's cache of loaded file images.
//
// Bounded by the total bytes it holds: entries that no demand uses are kept
// in order of last use and the oldest go first when the total exceeds the
// limit, those of unheld resources before those of held ones. An entry in use
// (pinned: a demand is outstanding) is never evicted, so the total may exceed
// the limit while many images are demanded at once.
//
// Not thread-safe: the resource manager calls it under its lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace wf {

// A resource's identity: its name's lookup key (upper-cased) and its type.
struct ResourceKey {
    std::uint64_t name = 0;
    std::uint16_t type = 0;
    friend bool operator==(const ResourceKey&, const ResourceKey&) = default;
};

struct ResourceKeyHash {
    std::size_t operator()(const ResourceKey& key) const {
        return std::hash<std::uint64_t>()(key.name * 0x9E3779B97F4A7C15ull ^ key.type);
    }
};

struct ResourceCacheEntry {
    ResourceKey key;
    std::vector<std::uint8_t> bytes;
    std::uint64_t generation = 0;  // of the folder index when the bytes were read
    bool pinned = false;
    bool held = false;
    bool stale = false;                                 // dropped as soon as it is not pinned
    std::list<ResourceCacheEntry*>::iterator position;  // in its use list while not pinned
};

class ResourceCache {
public:
    ResourceCache() = default;
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The entry of the key, or null.
    ResourceCacheEntry* Find(const ResourceKey& key);
    // Stores bytes read for the key as a new pinned entry, replacing an
    // unpinned entry of that key.
    ResourceCacheEntry* Insert(const ResourceKey& key, std::vector<std::uint8_t>&& bytes,
                               std::uint64_t generation);
    void Pin(ResourceCacheEntry& entry);
    // The entry is no longer in use: it becomes the most recently used one
    // (or goes at once when it is stale).
    void Unpin(ResourceCacheEntry& entry, bool held);
    // Whether the unpinned entry of the key (if any) is of a held resource.
    void SetHeld(const ResourceKey& key, bool held);

    // The bytes of the key no longer match the file: dropped now when not
    // pinned, else as soon as they are unpinned.
    void Invalidate(const ResourceKey& key);
    void InvalidateAll();

    // Evicts unpinned entries, oldest first, until the total is within the limit.
    void Trim(std::size_t limit);

    std::size_t GetTotalBytes() const { return totalBytes_; }
    std::size_t GetEntryCount() const { return entries_.size(); }

private:
    using UseList = std::list<ResourceCacheEntry*>;
    UseList& ListOf(const ResourceCacheEntry& entry) { return entry.held ? heldList_ : plainList_; }
    void Erase(ResourceCacheEntry& entry);

    // Node-based: entries keep their address while others come and go.
    std::unordered_map<ResourceKey, ResourceCacheEntry, ResourceKeyHash> entries_;
    UseList plainList_;  // unpinned entries of unheld resources, most recent first
    UseList heldList_;   // unpinned entries of held resources, most recent first
    std::size_t totalBytes_ = 0;
};

}  // namespace wf
