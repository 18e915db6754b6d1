#pragma once

// The resource manager: resource objects by name and type, the folders their
// files come from, and the cache of loaded bytes.
//
// A resource is the file NAME.ext in one of the resource folders, the
// extension given by the type table (resource_types.h) and both matched
// without regard to letter case. Folders are searched in the reverse order
// of adding, so a folder added later (the user's, a save's working folder)
// overrides the program's data.
//
// Get finds or builds the one object of a name and type (names compared
// without regard to case) and counts a reference; Return gives it back, and
// the object is deleted when its references reach 0 and no demand is
// outstanding. Use an object only between its Get and its Return, with one
// exception: a user that returns an object while it still has demands of it
// outstanding may go on reading the bytes and release those demands later.
// Nothing tells the manager when such a release is over (a resource class's
// Release goes on after ReleaseBase), so an object returned while demanded
// (by anyone) is never deleted before the manager itself; a later Get of its
// name answers it again, so there is at most one per resource.
//
// Outside names are checked (IsSafeResourceName) before they reach the file
// system: a refused name answers null with one debug-log line and changes
// nothing. Files larger than MaxFileSize are refused with a warning.
//
// Thread-safe: one lock guards the objects, their demand state and the
// cache. Lock order: this manager's lock, then the index's lock (the index
// calls nothing that locks); files are read and written with no lock held.
// The factory and the objects' demand hooks run under the lock and must not
// call the manager.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resource_cache.h"
#include "engine/resource_container.h"
#include "engine/resource_file.h"
#include "engine/resource_index.h"
#include "engine/resource_name.h"

namespace wf {

class TileResource;

class ResourceManager {
public:
    using Factory =
        std::function<std::unique_ptr<ResourceFile>(const ResourceName& name, std::uint16_t type)>;

    static constexpr std::size_t DefaultCacheLimit = 64u << 20;
    static constexpr std::uint64_t MaxFileSize = 256u << 20;

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The builder of resource objects by type code; an empty function
    // restores the default (CreateDefaultResource).
    void SetFactory(Factory factory);
    // A TextResource for the text types; for the image types a
    // BitmapResource (1), PictureResource (1004), ImageSetResource (1000,
    // 1100) or TileSetResource (1003); a plain ResourceFile for every other.
    static std::unique_ptr<ResourceFile> CreateDefaultResource(const ResourceName& name, std::uint16_t type);

    // The object of that name and type, with one reference counted; null when
    // the name is refused, the type code is unknown, no folder holds the file
    // or the factory builds nothing. The flag selects nothing (callers pass 0
    // or 1 alike). The text form refuses a text that is no valid resource
    // name (also one longer than 8 characters) instead of cutting it.
    ResourceFile* Get(const ResourceName& name, std::uint16_t type, int flag);
    ResourceFile* Get(std::string_view name, std::uint16_t type, int flag);
    // Gives back one reference of an object answered by Get; null is ignored.
    void Return(ResourceFile* object);

    // Makes a folder a source of resource files, searched before every folder
    // added earlier; a folder already added moves to the front. The flag
    // selects nothing. Nonzero when the folder could be listed (a folder that
    // cannot be is still searched after a later Refresh).
    int AddFolder(const std::filesystem::path& folder, int flag);
    // Stops using a folder; with flag 1 also deletes the files in it (not its
    // subfolders). Only a folder that was added is touched; 0 for any other.
    int RemoveFolder(const std::filesystem::path& folder, int flag);

    ResourceIndex& GetIndex() { return index_; }

    // ---- Sets of entries (the tiles of a tile set, type 1003), for the area's tile layers.
    // The set index of the first entry of the set of that name and type
    // (FirstTileIndex for a tile set that exists), or -1 when there is none or
    // the type has no sets.
    [[nodiscard]] std::int32_t FindIndex(const ResourceName& name, std::uint16_t type);
    // The entries of the set from set index `index` on: 0 when the set does
    // not exist, cannot be read, the index lies outside it or the type has no sets.
    [[nodiscard]] std::int32_t CountEntries(std::int32_t index, const ResourceName& name, std::uint16_t type);
    // Gives a tile's set back (TileResource::Discard); the two values are
    // accepted and not needed. Null is ignored.
    void Discard(TileResource* tile, std::int32_t flag, std::int32_t value);

    // The cache of loaded bytes: bounded by total bytes, least recently used
    // first, never evicting bytes that are demanded.
    void SetCacheLimit(std::size_t bytes);
    std::size_t GetCacheLimit() const;
    // Bytes of every image the manager holds, demanded or cached.
    std::size_t GetCacheBytes() const;
    // Resource objects alive (handed out, or kept after a Return made while demanded).
    std::size_t GetObjectCount() const;

private:
    friend class ResourceFile;

    // The operations of ResourceFile on a managed object.
    const std::uint8_t* DemandFile(ResourceFile& file);
    std::int32_t ReleaseFile(ResourceFile& file);
    void SetHeld(ResourceFile& file, bool held);
    void NoteFileWritten(ResourceFile& file, const std::filesystem::path& folder,
                         const std::filesystem::path& realPath);

    static ResourceKey KeyOf(const ResourceFile& file);
    // Called with the lock held: true when the cache holds bytes of the key
    // read under the index's current listing.
    bool IsCurrentLocked(const ResourceKey& key);
    // Called with the lock held: links a pinned entry's bytes to the file.
    void LinkLocked(ResourceFile& file, ResourceCacheEntry& entry);

    mutable std::mutex mutex_;
    std::condition_variable loadDone_;
    Factory factory_;
    std::unordered_map<ResourceKey, std::unique_ptr<ResourceFile>, ResourceKeyHash> objects_;
    ResourceCache cache_;
    std::size_t cacheLimit_ = DefaultCacheLimit;
    ResourceIndex index_;

public:
    // ---- Resource containers and the container cache (resource_container.h).
    // Loose files only: every resource is a file of its own in a resource
    // folder, so no container ever needs copying. The lookups answer no key
    // and no container, the cache is never over its bounds and trims nothing;
    // callers that measure, prepare and trim containers around a long load
    // thereby find nothing to do and go on without caching.
    //
    // The key of the container that holds the resource: NoContainerKey.
    std::int32_t FindResourceContainerKey(const ResourceName& name, std::uint16_t type) const;
    // The key of the container of that base name: NoContainerKey.
    std::int32_t FindContainerKey(std::string_view baseName) const;
    // The container of a key: null (there are none).
    ResourceContainer* GetContainer(std::int32_t key);
    // The cache's three values by kind 0..2, kept for the callers that
    // record them before a load and set them back afterwards (game thread).
    // Another kind reads 0 and is not stored.
    static constexpr int CacheValueKinds = 3;
    std::uint32_t GetCacheValue(int kind) const;
    void SetCacheValue(int kind, std::uint32_t value);
    // The container cache's mode: 0, no container cache (1 would be a cache
    // that is trimmed back after each load).
    int GetCacheMode() const { return 0; }
    // Bytes of copied containers in the cache: 0.
    std::uint64_t GetContainerCacheBytes() const { return 0; }
    // 1 while the container cache is within its bounds (always).
    int CheckContainerCache() const { return 1; }
    // Frees copied containers beyond the bounds and answers the change it made
    // to the cached bytes: 0.
    std::int64_t TrimContainerCache() { return 0; }
    // The two service requests that long operations raise so that the
    // resource service thread serves what waits; ClearServiceRequests lowers
    // both.
    std::atomic<std::uint32_t> serviceRequests[2] = {0, 0};
    void ClearServiceRequests();
    ResourceContainerCache& GetContainerCache() { return containerCache_; }

private:
    std::uint32_t cacheValues_[CacheValueKinds] = {0, 0, 0};
    ResourceContainerCache containerCache_;
};

// The application's resource manager, through which every resource holder
// binds by name. The application base sets it for its lifetime; tests set
// their own. Null while none is set: holders then bind nothing.
ResourceManager* GetActiveResourceManager();
void SetActiveResourceManager(ResourceManager* manager);

}  // namespace wf
