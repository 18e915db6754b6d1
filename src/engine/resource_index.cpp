/*
 * Finds the real file of a resource in per-folder listings held in memory, walked from the folder
 * added last to the first. AddFolder and Refresh read the disk without the mutex: they mark a
 * place in the shared notes, install the new listing under a second lock, then replay what
 * NoteFile recorded since the mark. Both, like a RemoveFolder that removes something, end by
 * taking a new process-wide generation, which tells a cache that its bytes may be outdated.
 */
#include "engine/resource_index.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "engine/diagnostics.h"
#include "engine/log_text.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"

namespace wf {
namespace fs = std::filesystem;

namespace {

// A query that fails, for instance on denied access, counts as not there; the error_code overload
// keeps it from throwing.
bool FileStillThere(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && !error;
}

}  // namespace

std::uint64_t ResourceIndex::NextGeneration() {
    // One counter serves the whole process, so two indexes cannot draw the same number. fetch_add
    // answers the value before the addition: the first call reads 0 and returns 1.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1) + 1;
}

fs::path ResourceIndex::NormalFolder(const fs::path& folder) {
    // Works on the text of the path alone: "a/x/../b/" becomes "a/b/" and below "a/b", while links
    // are not resolved and a relative path stays relative.
    fs::path normal = folder.lexically_normal();
    // "a/b/" and "a/b" are one folder.
    if (!normal.has_filename() && normal.has_relative_path()) {
        // A bare root such as "/" has no relative part, so it does not get here and keeps its
        // separator.
        normal = normal.parent_path();
    }
    return normal;
}

std::string ResourceIndex::FileNameOf(const ResourceName& name, std::uint16_t type) {
    return name.ToUpper().ToString() + "." + std::string(GetExtension(type));
}

std::vector<ResourceName> ResourceIndex::ListNames(std::uint16_t type) const {
    const std::string suffix = "." + platform::ToUpperAscii(std::string(GetExtension(type)));
    std::vector<ResourceName> names;
    std::unordered_set<std::string> seen;
    std::lock_guard lock(mutex_);
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
        std::vector<std::string> stems;
        for (const auto& [upperName, realPath] : folder->files) {
            // The strict size test leaves out a file whose whole name is the suffix, which would
            // give an empty stem.
            if (upperName.size() > suffix.size() && upperName.ends_with(suffix)) {
                std::string stem = upperName.substr(0, upperName.size() - suffix.size());
                if (IsSafeResourceName(stem) && !seen.contains(stem)) {
                    stems.push_back(std::move(stem));
                }
            }
        }
        // The map has no useful order. Sorting per folder keeps the search order on top: Z in the
        // folder added last comes before C in an earlier one.
        std::sort(stems.begin(), stems.end());
        for (std::string& stem : stems) {
            names.emplace_back(stem);
            seen.insert(std::move(stem));
        }
    }
    return names;
}

bool ResourceIndex::ListFolder(const fs::path& folder, Listing& files) {
    std::optional<platform::FilesByUpperName> listed = platform::ListFilesIgnoringCase(folder);
    if (!listed) {
        files.clear();
        return false;
    }
    files = std::move(*listed);
    return true;
}

// The answer is the index the next note will get. If another listing is in progress and two notes
// exist, it is 2, and this listing replays from the third note on.
std::size_t ResourceIndex::BeginListingLocked() {
    ++listings_;
    return notes_.size();
}

// Must run in the same locked section that installs the new listing, or a lookup in between could
// miss a file already noted.
void ResourceIndex::EndListingLocked(std::size_t firstNote) {
    // A file written while the folders were listed may be missing from the
    // new listing; its note is applied again on top of it.
    for (std::size_t i = firstNote; i < notes_.size(); ++i) {
        ApplyNoteLocked(notes_[i].folder, notes_[i].realPath);
    }
    // Overlapping listings share notes_ and hold indexes into it, so it is emptied only when the
    // last of them ends.
    if (--listings_ == 0) {
        notes_.clear();
    }
    generation_ = NextGeneration();
}

void ResourceIndex::ApplyNoteLocked(const fs::path& normalFolder, const fs::path& realPath) {
    for (Folder& f : folders_) {
        if (f.path == normalFolder) {
            // Overwrites an entry that differs in letter case alone, so the path written last is
            // the one found.
            f.files[platform::ToUpperAscii(realPath.filename().string())] = realPath;
            return;
        }
    }
}

bool ResourceIndex::AddFolder(const fs::path& folder) {
    const fs::path normal = NormalFolder(folder);
    std::size_t firstNote = 0;
    {
        std::lock_guard lock(mutex_);
        firstNote = BeginListingLocked();
    }
    Listing files;
    const bool listed = ListFolder(normal, files);
    std::lock_guard lock(mutex_);
    // The folder's earlier listing has served lookups up to here. Erasing and adding again under
    // one lock means no lookup finds the folder missing.
    std::erase_if(folders_, [&](const Folder& f) { return f.path == normal; });
    folders_.push_back({normal, std::move(files)});
    EndListingLocked(firstNote);
    return listed;
}

bool ResourceIndex::RemoveFolder(const fs::path& folder) {
    const fs::path normal = NormalFolder(folder);
    std::lock_guard lock(mutex_);
    const std::size_t removed = std::erase_if(folders_, [&](const Folder& f) { return f.path == normal; });
    if (removed != 0) {
        generation_ = NextGeneration();
    }
    return removed != 0;
}

bool ResourceIndex::HasFolder(const fs::path& folder) const {
    const fs::path normal = NormalFolder(folder);
    std::lock_guard lock(mutex_);
    for (const Folder& f : folders_) {
        if (f.path == normal) {
            return true;
        }
    }
    return false;
}

std::vector<fs::path> ResourceIndex::GetFolders() const {
    std::lock_guard lock(mutex_);
    std::vector<fs::path> folders;
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        folders.push_back(it->path);
    }
    return folders;
}

void ResourceIndex::Refresh() {
    // The folders are listed without the lock, so that lookups go on meanwhile.
    std::vector<fs::path> paths;
    std::size_t firstNote = 0;
    {
        std::lock_guard lock(mutex_);
        for (const Folder& f : folders_) {
            paths.push_back(f.path);
        }
        firstNote = BeginListingLocked();
    }
    std::vector<Listing> listings(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A folder that cannot be read yields an empty listing, which replaces the old one: its
        // files are misses until it is listed again.
        ListFolder(paths[i], listings[i]);
    }
    std::lock_guard lock(mutex_);
    // Matched by path, not by position, because folders may have been added, moved or removed
    // while the lock was free. A folder that is not among the paths keeps its listing.
    for (Folder& f : folders_) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (paths[i] == f.path) {
                f.files = std::move(listings[i]);
                break;
            }
        }
    }
    EndListingLocked(firstNote);
}

std::optional<fs::path> ResourceIndex::Find(const ResourceName& name, std::uint16_t type) {
    if (name.IsEmpty() || GetExtension(type).empty()) {
        return std::nullopt;
    }
    // The extension may be in lower case, so the whole file name is upper-cased: "door" with the
    // extension "abc" looks up "DOOR.ABC".
    const std::string key = platform::ToUpperAscii(FileNameOf(name, type));
    std::lock_guard lock(mutex_);
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
        const auto it = folder->files.find(key);
        if (it == folder->files.end()) {
            continue;
        }
        if (FileStillThere(it->second)) {
            return it->second;
        }
        // Vanished since the listing: forget it and look further.
        folder->files.erase(it);
    }
    return std::nullopt;
}

// The generation stays as it is, so cached bytes of other resources remain current. A caller that
// caches the written file has to drop that one itself, as ResourceManager::NoteFileWritten does.
void ResourceIndex::NoteFile(const fs::path& folder, const fs::path& realPath) {
    const fs::path normal = NormalFolder(folder);
    std::lock_guard lock(mutex_);
    ApplyNoteLocked(normal, realPath);
    if (listings_ > 0) {
        notes_.push_back({normal, realPath});
    }
}

std::uint64_t ResourceIndex::GetGeneration() const {
    return generation_.load();
}

// An unknown type also gives 0, through Find's test of the extension. Asking can change the
// listing, since Find drops vanished files.
int ResourceIndex::Exists(const ResourceName& name, std::uint16_t type, int /*flag*/) {
    if (name.IsEmpty()) {
        return 0;
    }
    if (!IsSafeResourceName(name.View())) {
        WriteDebugLogLine("resource index: refused the name \"%s\"", EscapeForLog(name.View()).c_str());
        return 0;
    }
    return Find(name, type) ? 1 : 0;
}

}  // namespace wf
