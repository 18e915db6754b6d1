/*
 * Owns the file images in a map and links the unpinned ones into two use lists, one for held and
 * one for unheld resources. An entry starts pinned in Insert, joins a list in Unpin and leaves it
 * in Pin or Erase; the byte total counts pinned entries too. An entry is in a list exactly while
 * it is not pinned, and its held flag tells which one, so the flag may change only while the entry
 * is in neither.
 */
#include "engine/resource_cache.h"

#include "engine/diagnostics.h"

namespace wf {

ResourceCacheEntry* ResourceCache::Find(const ResourceKey& key) {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

ResourceCacheEntry* ResourceCache::Insert(const ResourceKey& key, std::vector<std::uint8_t>&& bytes,
                                          std::uint64_t generation) {
    if (ResourceCacheEntry* old = Find(key)) {
        // Only one resource object exists per key and it loads only while it
        // has no entry pinned, so an old entry here is an unpinned one.
        WF_ASSERT(!old->pinned);
        if (old->pinned) {
            return nullptr;
        }
        Erase(*old);
    }
    ResourceCacheEntry& entry = entries_[key];
    entry.key = key;
    entry.bytes = std::move(bytes);
    entry.generation = generation;
    entry.pinned = true;
    totalBytes_ += entry.bytes.size();
    return &entry;
}

void ResourceCache::Pin(ResourceCacheEntry& entry) {
    if (entry.pinned) {
        return;
    }
    ListOf(entry).erase(entry.position);
    entry.pinned = true;
}

void ResourceCache::Unpin(ResourceCacheEntry& entry, bool held) {
    if (!entry.pinned) {
        return;
    }
    if (entry.stale) {
        Erase(entry);  // pinned still: it is in no use list
        return;
    }
    entry.pinned = false;
    entry.held = held;
    UseList& list = ListOf(entry);
    list.push_front(&entry);
    entry.position = list.begin();
}

void ResourceCache::SetHeld(const ResourceKey& key, bool held) {
    ResourceCacheEntry* entry = Find(key);
    if (!entry || entry->held == held) {
        return;
    }
    if (entry->pinned) {
        entry->held = held;
        return;
    }
    // Unlinked under the old flag, since ListOf answers the other list once the flag changes. The
    // entry then enters at the front, as if just used.
    ListOf(*entry).erase(entry->position);
    entry->held = held;
    UseList& list = ListOf(*entry);
    list.push_front(entry);
    entry->position = list.begin();
}

void ResourceCache::Invalidate(const ResourceKey& key) {
    if (ResourceCacheEntry* entry = Find(key)) {
        if (entry->pinned) {
            entry->stale = true;
        } else {
            Erase(*entry);
        }
    }
}

void ResourceCache::InvalidateAll() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        ResourceCacheEntry& entry = it->second;
        // Stepped on before the erase, which destroys the current node but leaves iterators to
        // other entries valid.
        ++it;
        if (entry.pinned) {
            entry.stale = true;
        } else {
            Erase(entry);
        }
    }
}

void ResourceCache::Trim(std::size_t limit) {
    // With a limit of 100 and two unpinned entries, 60 bytes unheld and 80 held, the unheld one
    // goes, the total falls from 140 to 80 and the held one stays.
    for (UseList* list : {&plainList_, &heldList_}) {
        while (totalBytes_ > limit && !list->empty()) {
            Erase(*list->back());
        }
    }
}

void ResourceCache::Erase(ResourceCacheEntry& entry) {
    if (!entry.pinned) {
        ListOf(entry).erase(entry.position);
    }
    totalBytes_ -= entry.bytes.size();
    const ResourceKey key = entry.key;  // the entry goes with the erase
    entries_.erase(key);
}

}  // namespace wf
