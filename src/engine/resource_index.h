#pragma once

// The listing of the resource folders.
//
// For each folder that the resource manager searches, a map from the
// upper-cased name of each file to its real path, built when the folder is
// added and again by Refresh, so that finding a resource without regard to
// letter case costs a lookup, not a scan of the folder. Files that appear in
// a folder by other means than ResourceFile::WriteToFolder are seen after the
// next Refresh; a listed file that has vanished is a miss (and is dropped
// from the listing), never an error.
//
// Folders are searched in the reverse order of adding: the folder added last
// is searched first.
//
// Thread-safe: one internal lock. Lock order: the resource manager's lock may
// be held when the index is called; the index calls nothing that locks.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class ResourceIndex {
public:
    ResourceIndex() = default;
    ResourceIndex(const ResourceIndex&) = delete;
    ResourceIndex& operator=(const ResourceIndex&) = delete;

    // Nonzero when a resource of that name and type exists in a folder. The
    // flag selects nothing (callers pass 0 or 1 alike). A name that fails
    // the resource-name check is refused (0, one debug-log line).
    int Exists(const ResourceName& name, std::uint16_t type, int flag);

    // Lists every folder again (after a save, or after files were changed by
    // other means).
    void Refresh();

    // The folder operations of the resource manager, which calls these.
    // AddFolder makes the folder the first searched (a folder already listed
    // moves to the front and is listed again); false when it cannot be read
    // now (it stays listed, empty, until a Refresh finds it).
    bool AddFolder(const std::filesystem::path& folder);
    bool RemoveFolder(const std::filesystem::path& folder);
    bool HasFolder(const std::filesystem::path& folder) const;
    // The folders in search order.
    std::vector<std::filesystem::path> GetFolders() const;

    // The real path of the resource file in the first folder that holds it.
    // The name must already have passed the resource-name check.
    std::optional<std::filesystem::path> Find(const ResourceName& name, std::uint16_t type);

    // The names of every resource of the type, each once: the folders in
    // search order, names in order within a folder. Files whose name is no
    // safe resource name are left out.
    std::vector<ResourceName> ListNames(std::uint16_t type) const;

    // Records a file written into a folder (ResourceFile::WriteToFolder), so
    // that it is found at once; nothing when the folder is not listed.
    void NoteFile(const std::filesystem::path& folder, const std::filesystem::path& realPath);

    // Changes whenever the set of folders or their listing is rebuilt;
    // images read under an older generation may come from a file that no
    // longer wins. No two listings of any index in the process share a
    // generation, so that a cache kept by it serves one listing only.
    std::uint64_t GetGeneration() const;

    // The folder as the index keeps it: lexically normal, no trailing separator.
    static std::filesystem::path NormalFolder(const std::filesystem::path& folder);
    // The file name of a resource: NAME.ext, the name upper-cased.
    static std::string FileNameOf(const ResourceName& name, std::uint16_t type);

private:
    using Listing = std::unordered_map<std::string, std::filesystem::path>;
    struct Folder {
        std::filesystem::path path;
        Listing files;  // upper-cased file name -> real path
    };
    struct Note {
        std::filesystem::path folder;  // normal
        std::filesystem::path realPath;
    };
    static bool ListFolder(const std::filesystem::path& folder, Listing& files);

    // Folders are listed without the lock. A listing begins and ends under
    // it: the notes made in between are applied again to what the listing
    // installs, which may be older than them.
    std::size_t BeginListingLocked();
    void EndListingLocked(std::size_t firstNote);
    void ApplyNoteLocked(const std::filesystem::path& normalFolder, const std::filesystem::path& realPath);

    mutable std::mutex mutex_;
    std::vector<Folder> folders_;  // in order of adding; searched from the back
    int listings_ = 0;             // listings in progress
    std::vector<Note> notes_;      // made while a listing was in progress
    // A generation no index of the process has had.
    static std::uint64_t NextGeneration();
    std::atomic<std::uint64_t> generation_{NextGeneration()};  // changed under mutex_, read without it
};

}  // namespace wf
