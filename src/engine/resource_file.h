#pragma once

// The base of every resource object.
//
// A resource object stands for one resource file (an 8-character name and a
// type code) and is owned by the resource manager, which builds it through
// its factory, hands it out with ResourceManager::Get and deletes it through
// the virtual destructor once it is returned and no demand is outstanding
// (one returned while demanded is kept until the manager goes).
//
// The bytes are had by demand: DemandBase makes the whole file image
// available and counts one demand; ReleaseBase drops one. While at least one
// demand is outstanding the image stays at the same address; after the last
// release it goes back to the manager's cache, which keeps it for a later
// demand as long as its limit allows. Every demand is counted, also one that
// answered null, so each DemandBase is balanced by one ReleaseBase.
//
// Hold and Unhold are the bookkeeping of holders: a held resource's bytes are
// evicted from the cache after those of unheld resources. Hold only sets a
// flag, so extra Holds are harmless; Unhold clears it.
//
// Thread-safe. The state of a managed resource (its demand count, image,
// hold flag) is guarded by the one lock of its resource manager; the state
// of a resource over a memory image by one lock shared by all such
// resources. Lock order: the manager's lock, then the folder index's lock;
// no lock is held while a file is read or written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class ResourceManager;
struct ResourceCacheEntry;

class ResourceFile {
public:
    // A resource the manager binds to its name and type when it builds it
    // (one built this way outside a manager has no bytes: its demands answer null).
    ResourceFile();
    // A resource over an image held in memory, outside any manager and any
    // folder: a demand answers these bytes (never null), and they stay until
    // the object is deleted. Its name is empty and its type 0.
    explicit ResourceFile(std::vector<std::uint8_t> image);
    virtual ~ResourceFile();

    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    // Counts one demand and answers the first byte of the file image, or null
    // when the bytes cannot be had (no such file any more, unreadable, too
    // large). An empty file gives a valid pointer and an image size of 0: no
    // byte of it may be read.
    const std::uint8_t* DemandBase();
    // Outstanding demands, including one just made.
    std::int32_t GetDemandCount() const;
    // Drops one demand and answers the demands left. A release without an
    // outstanding demand is an impossible state: it is reported and the
    // count stays 0.
    std::int32_t ReleaseBase();

    void Hold();
    void Unhold();
    bool IsHeld() const;

    // Writes `size` bytes as this resource's file NAME.ext into `folder`,
    // replacing atomically a file of that name in any letter case (of case
    // twins, the one that the resource index finds). When the folder is one
    // the manager searches, the new file is found from then on.
    // False when the resource has no valid name or type, the folder does not
    // exist, or the write fails.
    bool WriteToFolder(const std::filesystem::path& folder, const void* data, std::size_t size);

    // The size of the image in bytes while a demand is outstanding (every
    // offset read from the image is checked against it); 0 otherwise.
    std::size_t GetImageSize() const;

    const ResourceName& GetName() const { return name_; }
    std::uint16_t GetType() const { return type_; }

protected:
    // Called under the resource lock each time a demand has made the image
    // available, and when the last demand is released. They must not call
    // the manager or any operation of a resource object.
    virtual void OnImageDemanded(const std::uint8_t* image, std::size_t size);
    virtual void OnLastRelease();

private:
    friend class ResourceManager;

    std::mutex& StateMutex() const;
    static const std::uint8_t* EmptyImage();
    void SetHeld(bool held);

    // Set by the manager before the object is handed out, then constant.
    ResourceManager* manager_ = nullptr;
    ResourceName name_;
    std::uint16_t type_ = 0;

    // Guarded by StateMutex().
    std::int32_t demandCount_ = 0;
    std::int32_t references_ = 0;  // Gets not yet Returned
    bool held_ = false;
    bool loading_ = false;           // a thread reads the file for this object
    bool keptUntilTheEnd_ = false;   // returned while demanded: lives as long as its manager
    std::uint32_t writesNoted_ = 0;  // WriteToFolder calls finished so far
    const std::uint8_t* image_ = nullptr;
    std::size_t imageSize_ = 0;
    ResourceCacheEntry* cacheEntry_ = nullptr;  // pinned while demanded

    bool hasMemoryImage_ = false;
    std::vector<std::uint8_t> memoryImage_;
};

// Writes the bytes as the file of the named resource into the folder (a file
// of the name in another letter case is replaced); the path written, or none
// when the name or type is not valid, the folder does not exist, or the
// write fails. Managers that searched the folder see the file after a
// refresh of their index.
std::optional<std::filesystem::path> WriteResourceFile(const std::filesystem::path& folder,
                                                       const ResourceName& name, std::uint16_t type,
                                                       const void* data, std::size_t size);

}  // namespace wf
