/*
 * Hands out one shared object per resource name and type, and lends it the file's bytes while it
 * is demanded. Two counts run side by side: Get and Return move the references that keep the
 * object, DemandFile and ReleaseFile move the demands that keep its bytes pinned in the cache. A
 * first demand takes bytes from the cache if they were read under the index's present generation,
 * and otherwise reads the file with the lock released. Folder changes and written files invalidate
 * cached bytes, so that a later load goes back to disk.
 */
#include "engine/resource_manager.h"

#include <atomic>
#include <optional>

#include "engine/bitmap_resource.h"
#include "engine/diagnostics.h"
#include "engine/image_set_resource.h"
#include "engine/log_text.h"
#include "engine/name_check.h"
#include "engine/picture.h"
#include "engine/report_once.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "engine/tile_resource.h"
#include "engine/tile_set_resource.h"
#include "platform/file_system.h"

namespace wf {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
    // Objects go before the cache whose bytes they may still point at.
    std::lock_guard lock(mutex_);
    objects_.clear();
}

// Objects already built stay as they are; the new factory serves the Gets that have to build one.
void ResourceManager::SetFactory(Factory factory) {
    std::lock_guard lock(mutex_);
    factory_ = std::move(factory);
}

std::unique_ptr<ResourceFile> ResourceManager::CreateDefaultResource(const ResourceName& /*name*/,
                                                                     std::uint16_t type) {
    // Text types are sorted out first, so the switch needs no case for them.
    if (IsTextType(type)) {
        return std::make_unique<TextResource>();
    }
    switch (type) {
        case ResourceType::SearchMap:
            return std::make_unique<BitmapResource>();
        case ResourceType::Picture:
            return std::make_unique<PictureResource>();
        case ResourceType::ImageSet:
        case ResourceType::ImageSetCompanion:
            return std::make_unique<ImageSetResource>();
        case ResourceType::TileSet:
            return std::make_unique<TileSetResource>();
        default:
            return std::make_unique<ResourceFile>();
    }
}

ResourceKey ResourceManager::KeyOf(const ResourceFile& file) {
    return {file.name_.GetLookupKey(), file.type_};
}

ResourceFile* ResourceManager::Get(std::string_view name, std::uint16_t type, int flag) {
    // The text is checked before a ResourceName is made of it, so that one that is too long is
    // refused here and not cut to a different, valid name.
    if (!IsSafeResourceName(name)) {
        WriteDebugLogLine("resources: refused the name \"%s\"", EscapeForLog(name).c_str());
        return nullptr;
    }
    return Get(ResourceName(std::string(name)), type, flag);
}

ResourceFile* ResourceManager::Get(const ResourceName& name, std::uint16_t type, int /*flag*/) {
    if (!IsSafeResourceName(name.View())) {
        WriteDebugLogLine("resources: refused the name \"%s\"", EscapeForLog(name.View()).c_str());
        return nullptr;
    }
    if (GetExtension(type).empty()) {
        WriteDebugLogLine("resources: unknown type %u of \"%s\"", static_cast<unsigned>(type),
                          EscapeForLog(name.View()).c_str());
        return nullptr;
    }
    // Points at a literal and is logged once the lock is released, so that no log line is written
    // under the manager's lock.
    const char* failure = nullptr;
    ResourceFile* answer = nullptr;
    {
        std::lock_guard lock(mutex_);
        const ResourceKey key{name.GetLookupKey(), type};
        // An object that exists is answered without looking at the disk, even if its file has
        // vanished since; a later demand finds that out.
        if (const auto it = objects_.find(key); it != objects_.end()) {
            answer = it->second.get();
            ++answer->references_;
        } else if (!IsCurrentLocked(key) && !index_.Find(name, type)) {
            failure = "no such file";
        } else {
            std::unique_ptr<ResourceFile> object =
                factory_ ? factory_(name, type) : CreateDefaultResource(name, type);
            if (!object) {
                failure = "the factory built nothing";
            } else {
                // The identity is set before the object enters the map: KeyOf builds the key from
                // these fields, and Return finds the object by it.
                object->manager_ = this;
                object->name_ = name;
                object->type_ = type;
                object->references_ = 1;
                answer = object.get();
                objects_.emplace(key, std::move(object));
            }
        }
    }
    if (failure) {
        WriteDebugLogLine("resources: %s for \"%s\" of type %u", failure, EscapeForLog(name.View()).c_str(),
                          static_cast<unsigned>(type));
    }
    return answer;
}

// Two Gets of one name leave 2 references: the first Return leaves 1 and changes nothing else, the
// second reaches 0 and deletes the object unless it has to be kept.
void ResourceManager::Return(ResourceFile* object) {
    if (!object) {
        return;
    }
    std::unique_ptr<ResourceFile> doomed;  // deleted after the lock is released
    const char* fault = nullptr;
    {
        std::lock_guard lock(mutex_);
        const ResourceKey key = KeyOf(*object);
        const auto it = objects_.find(key);
        if (object->manager_ != this || it == objects_.end() || it->second.get() != object) {
            fault = "an object the manager did not hand out was returned";
        } else if (object->references_ <= 0) {
            fault = "an object was returned more often than it was got";
        } else {
            if (object->demandCount_ > 0) {
                // The caller may own one of those demands and release it later;
                // its class's Release goes on after ReleaseBase, when no
                // reference of its own keeps the object. Nothing tells when that
                // is over, so from now on the object is never deleted early.
                object->keptUntilTheEnd_ = true;
            }
            if (--object->references_ == 0) {
                // No one holds an object that no one has got.
                object->held_ = false;
                // With bytes still linked, the cache learns of the change later, when ReleaseFile
                // passes held_ to Unpin.
                if (!object->cacheEntry_) {
                    cache_.SetHeld(key, false);
                }
                if (!object->keptUntilTheEnd_) {
                    // Moved out before the erase, so that the destructor does not run inside the
                    // map or under the lock.
                    doomed = std::move(it->second);
                    objects_.erase(it);
                }
            }
        }
    }
    if (fault) {
        ReportAssertion(__LINE__, __FILE__, "ResourceManager::Return", fault);
    }
}

bool ResourceManager::IsCurrentLocked(const ResourceKey& key) {
    // Bytes read under the current listing stand for the file: the object's
    // demands are served from them without touching the disk.
    const ResourceCacheEntry* entry = cache_.Find(key);
    // Generations are compared for equality: an entry read under 4 no longer counts once a Refresh
    // has taken the index to 5, even if its file did not change.
    return entry && !entry->stale && entry->generation == index_.GetGeneration();
}

// The file keeps raw pointers into the entry, so the entry must stay in place until ReleaseFile
// clears them.
void ResourceManager::LinkLocked(ResourceFile& file, ResourceCacheEntry& entry) {
    file.cacheEntry_ = &entry;
    // An empty vector's data() may be null, and null is how DemandFile reports failure; a file of
    // zero length has to answer something else.
    file.image_ = entry.bytes.empty() ? ResourceFile::EmptyImage() : entry.bytes.data();
    file.imageSize_ = entry.bytes.size();
}

// The demand is counted before the outcome is known and stays counted when null is answered, so a
// failed demand needs its release too. Each pass of the loop looks at the state afresh, because
// the lock may have been given up in between; success leaves through the first branch.
const std::uint8_t* ResourceManager::DemandFile(ResourceFile& file) {
    std::unique_lock lock(mutex_);
    ++file.demandCount_;
    const ResourceKey key = KeyOf(file);
    while (true) {
        // While demands are outstanding, further ones get the bytes already linked, even if the
        // folders have changed: pointers handed out earlier stay valid and agree with the new
        // ones.
        if (file.cacheEntry_) {
            file.OnImageDemanded(file.image_, file.imageSize_);
            return file.image_;
        }
        if (file.loading_) {
            // Another thread reads this file; its bytes serve this demand too.
            loadDone_.wait(lock);
            // The other thread's read may have failed. Then nothing is linked and loading_ is
            // false, so this demand tries the file itself.
            continue;
        }
        // Bytes left in the cache by an earlier run of demands are pinned before they are linked,
        // so that trimming cannot take them while they are in use.
        if (IsCurrentLocked(key)) {
            ResourceCacheEntry& entry = *cache_.Find(key);
            cache_.Pin(entry);
            LinkLocked(file, entry);
            continue;
        }
        // Bytes read before the folders changed may come from a file that no
        // longer wins.
        cache_.Invalidate(key);
        // Read before the lookup on purpose. If the folders change afterwards, the bytes carry the
        // older number and are read again later; the other way round, the old folder's file could
        // pass as current.
        const std::uint64_t generation = index_.GetGeneration();
        const std::uint32_t writesNoted = file.writesNoted_;
        const std::optional<std::filesystem::path> path = index_.Find(file.name_, file.type_);
        if (!path) {
            lock.unlock();
            if (TakeFirstReport(ResourceFileFailureKey(file.name_, file.type_))) {
                WriteDebugLogLine("resources: the file of \"%s\" of type %u is gone",
                                  EscapeForLog(file.name_.View()).c_str(), static_cast<unsigned>(file.type_));
            }
            return nullptr;
        }
        // Set before the lock is released, so that a second demand waits above and does not read
        // the same file again.
        file.loading_ = true;
        lock.unlock();
        std::vector<std::uint8_t> bytes;
        const platform::ReadFileResult result = platform::ReadFileBytes(*path, MaxFileSize, bytes);
        lock.lock();
        file.loading_ = false;
        // The lock is still held here, so the waiting threads go on only after this one has linked
        // the bytes or given up.
        loadDone_.notify_all();
        if (result != platform::ReadFileResult::Ok) {
            lock.unlock();
            // A failure is reported once per name and type, however often it is demanded; a
            // successful read below forgets the report, so a new failure is told again.
            if (!TakeFirstReport(ResourceFileFailureKey(file.name_, file.type_))) {
                return nullptr;
            }
            const std::string where = path->string();
            switch (result) {
                case platform::ReadFileResult::TooLarge:
                    ReportWarning(__LINE__, __FILE__, "size <= MaxFileSize",
                                  ("resource file too large: " + EscapeForLog(where)).c_str());
                    break;
                // A file that vanished between the lookup and the read is an ordinary miss and
                // gets a debug line, not a warning.
                case platform::ReadFileResult::Missing:
                    WriteDebugLogLine("resources: %s is gone", EscapeForLog(where).c_str());
                    break;
                default:
                    ReportWarning(__LINE__, __FILE__, "ReadFileBytes",
                                  ("resource file unreadable: " + EscapeForLog(where)).c_str());
                    break;
            }
            return nullptr;
        }
        ForgetReport(ResourceFileFailureKey(file.name_, file.type_));
        ResourceCacheEntry* entry = cache_.Insert(key, std::move(bytes), generation);
        if (!entry) {
            return nullptr;
        }
        // NoteFileWritten raises the count under the lock. If it was 3 before the read and is 4
        // now, a write was noted while the lock was free.
        if (file.writesNoted_ != writesNoted) {
            // The resource was written while these bytes were read: they may
            // be the old file's, so they serve this run of demands only.
            entry->stale = true;
        }
        LinkLocked(file, *entry);
        // Trimmed after the new bytes are linked; the loop then goes round once more and returns
        // them from its first branch.
        cache_.Trim(cacheLimit_);
    }
}

// Answers the demands still outstanding. The bytes stay linked until the last one: of three
// demands, the first two releases answer 2 and 1, and the third unpins.
std::int32_t ResourceManager::ReleaseFile(ResourceFile& file) {
    {
        std::lock_guard lock(mutex_);
        if (file.demandCount_ > 0) {
            if (--file.demandCount_ == 0) {
                // No entry is linked when the demands failed; the fields are cleared and the hook
                // runs all the same.
                if (file.cacheEntry_) {
                    cache_.Unpin(*file.cacheEntry_, file.held_);
                    file.cacheEntry_ = nullptr;
                    cache_.Trim(cacheLimit_);
                }
                file.image_ = nullptr;
                file.imageSize_ = 0;
                // The hook runs under the lock and after the image fields are cleared, so it can
                // no longer read the bytes through them.
                file.OnLastRelease();
            }
            return file.demandCount_;
        }
    }
    ReportAssertion(__LINE__, __FILE__, "demandCount > 0",
                    "a resource was released more often than demanded");
    return 0;
}

void ResourceManager::SetHeld(ResourceFile& file, bool held) {
    std::lock_guard lock(mutex_);
    file.held_ = held;
    // While bytes are linked, the wish is kept in held_ alone and reaches the cache with the last
    // release.
    if (!file.cacheEntry_) {
        cache_.SetHeld(KeyOf(file), held);
    }
}

void ResourceManager::NoteFileWritten(ResourceFile& file, const std::filesystem::path& folder,
                                      const std::filesystem::path& realPath) {
    // One locked section covers all three steps, so a demand sees either none or all of them. The
    // count is for a demand that is reading right now, whose bytes are not in the cache yet to be
    // invalidated.
    std::lock_guard lock(mutex_);
    ++file.writesNoted_;
    cache_.Invalidate(KeyOf(file));
    index_.NoteFile(folder, realPath);
}

int ResourceManager::AddFolder(const std::filesystem::path& folder, int /*flag*/) {
    // Lists the folder on disk, so it runs before the manager's lock is taken. A demand that slips
    // in between is covered by the generation, which the index has already changed.
    const bool listed = index_.AddFolder(folder);
    std::lock_guard lock(mutex_);
    cache_.InvalidateAll();
    return listed ? 1 : 0;
}

int ResourceManager::RemoveFolder(const std::filesystem::path& folder, int flag) {
    // The early return also protects the files: flag 1 deletes nothing in a folder that was not in
    // the index. The folder leaves the index first, so lookups stop choosing files that are about
    // to go.
    if (!index_.RemoveFolder(folder)) {
        return 0;
    }
    if (flag == 1) {
        platform::DeleteFiles(ResourceIndex::NormalFolder(folder), "*");
    }
    std::lock_guard lock(mutex_);
    cache_.InvalidateAll();
    return 1;
}

void ResourceManager::SetCacheLimit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    cacheLimit_ = bytes;
    // A lower limit takes effect at once, but demanded bytes are not evicted, so the total may
    // stay above it until they are released.
    cache_.Trim(cacheLimit_);
}

std::size_t ResourceManager::GetCacheLimit() const {
    std::lock_guard lock(mutex_);
    return cacheLimit_;
}

std::size_t ResourceManager::GetCacheBytes() const {
    std::lock_guard lock(mutex_);
    return cache_.GetTotalBytes();
}

std::size_t ResourceManager::GetObjectCount() const {
    std::lock_guard lock(mutex_);
    return objects_.size();
}

std::int32_t ResourceManager::FindResourceContainerKey(const ResourceName& /*name*/,
                                                       std::uint16_t /*type*/) const {
    return NoContainerKey;
}

std::int32_t ResourceManager::FindContainerKey(std::string_view /*baseName*/) const {
    return NoContainerKey;
}

ResourceContainer* ResourceManager::GetContainer(std::int32_t /*key*/) {
    return nullptr;
}

std::uint32_t ResourceManager::GetCacheValue(int kind) const {
    return kind >= 0 && kind < CacheValueKinds ? cacheValues_[kind] : 0;
}

void ResourceManager::SetCacheValue(int kind, std::uint32_t value) {
    if (kind >= 0 && kind < CacheValueKinds) {
        cacheValues_[kind] = value;
    }
}

void ResourceManager::ClearServiceRequests() {
    // Two separate stores: another thread may see the first request lowered while the second is
    // still raised.
    serviceRequests[0].store(0);
    serviceRequests[1].store(0);
}

// Asks the index alone and reads no file, so a set found here may still count 0 entries if it
// turns out to be unreadable.
std::int32_t ResourceManager::FindIndex(const ResourceName& name, std::uint16_t type) {
    if (type != ResourceType::TileSet || name.IsEmpty()) {
        return -1;
    }
    return index_.Exists(name, type, 1) != 0 ? FirstTileIndex : -1;
}

std::int32_t ResourceManager::CountEntries(std::int32_t index, const ResourceName& name, std::uint16_t type) {
    if (type != ResourceType::TileSet || name.IsEmpty() || index < FirstTileIndex) {
        return 0;
    }
    ResourceFile* file = Get(name, type, 1);
    std::int32_t count = 0;
    // The cast gives null for a missing file and for an object of another class from a custom
    // factory. Both count 0, and Return accepts the null.
    if (auto* set = dynamic_cast<TileSetResource*>(file)) {
        if (set->Demand()) {
            count = set->GetTileCount();
        }
        // Released even when Demand failed, since DemandFile counts a demand before it tries. It
        // must come before Return, which would otherwise find a demand outstanding and keep the
        // object until the manager ends.
        set->Release();
    }
    Return(file);
    const std::int32_t first = index - FirstTileIndex;  // the number of the first entry counted
    // For a set of 10 tiles, FirstTileIndex + 3 gives 10 - 3 = 7; FirstTileIndex + 10 or more lies
    // past the end and gives 0.
    return count > first ? count - first : 0;
}

void ResourceManager::Discard(TileResource* tile, std::int32_t /*flag*/, std::int32_t /*value*/) {
    if (tile != nullptr) {
        tile->Discard();
    }
}

namespace {
// A plain pointer without ownership: replacing it deletes nothing, and whoever set it must clear
// it before the manager is destroyed.
std::atomic<ResourceManager*> activeResourceManager{nullptr};
}

ResourceManager* GetActiveResourceManager() {
    // The acquire pairs with the release in SetActiveResourceManager, so a thread that reads the
    // pointer also sees the manager fully constructed.
    return activeResourceManager.load(std::memory_order_acquire);
}

void SetActiveResourceManager(ResourceManager* manager) {
    activeResourceManager.store(manager, std::memory_order_release);
}

}  // namespace wf
