/*
 * Finds, lists, reads, deletes and replaces files and folders, reporting failures through return
 * values instead of filesystem exceptions. Lookups and listings go through ForEachEntry, and names
 * are compared with ASCII case ignored where a pattern or a case-blind search is involved. The
 * second half swaps whole folders: ReplaceFolder stages the new folder beside the target and uses
 * two renames, and RecoverReplacedFolder repairs a swap that was interrupted. Both rely on the
 * same two derived sibling names. A process-wide hook, guarded by a mutex, can make writes and
 * these renames fail on demand.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/atomic_file.h"

namespace wf::platform {
namespace fs = std::filesystem;

namespace {

// A name that passes is a single path component, so joining it to a folder cannot climb out of
// that folder or reach into a subfolder.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Calls `visit(entry)` for each entry of `folder`; false when the folder
// cannot be opened. A failure in the middle of the listing ends it early.
template <typename Visit>
bool ForEachEntry(const fs::path& folder, Visit visit) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    const fs::directory_iterator end;
    while (it != end) {
        visit(*it);
        it.increment(error);
        if (error) {
            break;
        }
    }
    return true;
}

}  // namespace

namespace {

// On a mismatch the last star takes one more character and matching resumes behind it. For name
// "aab" and pattern "*ab", the star first takes nothing, 'a' matches, then 'a' fails against 'b';
// the star now takes the first 'a' and "ab" matches the rest.
bool MatchesWildcards(std::string_view name, std::string_view pattern) {
    // Greedy matching with one backtracking point: the last `*` seen.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison; otherwise a '*' in the name itself
        // would use up the pattern's star as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || ToUpperAscii(pattern[p]) == ToUpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern matches only if it is all stars.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

// A trailing ".*" also matches a name without an extension: "*.*" is first tried as "*", which
// accepts "README", and "save.*" accepts both "save" and "save.dat".
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    constexpr std::string_view AnyExtension = ".*";
    if (pattern.ends_with(AnyExtension) &&
        MatchesWildcards(name, pattern.substr(0, pattern.size() - AnyExtension.size()))) {
        return true;
    }
    return MatchesWildcards(name, pattern);
}

// An exact spelling wins without a listing. Otherwise the smallest name in byte order is taken, so
// the result does not depend on the order of the directory: for "save.dat" with "SAVE.DAT" and
// "Save.dat" present, it is "SAVE.DAT". Folders and dangling links are found as well.
std::optional<fs::path> FindFileIgnoringCase(const fs::path& folder, std::string_view name) {
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    std::error_code error;
    fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(fs::symlink_status(exact, error))) {
        return exact;
    }
    std::optional<std::string> best;
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::string real = entry.path().filename().string();
        if (EqualIgnoringCase(real, name) && (!best || real < *best)) {
            best = std::move(real);
        }
    });
    if (!best) {
        return std::nullopt;
    }
    return folder / *best;
}

// Keys are upper-case names and values are the real paths. When names differ only in case, the
// smallest in byte order stays, whichever is listed first. A link to a regular file is included,
// because is_regular_file follows links.
std::optional<FilesByUpperName> ListFilesIgnoringCase(const fs::path& folder) {
    FilesByUpperName files;
    const bool opened = ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        if (!entry.is_regular_file(error) || error) {
            return;
        }
        const fs::path& real = entry.path();
        const auto [slot, inserted] = files.try_emplace(ToUpperAscii(real.filename().string()), real);
        if (!inserted && real.filename().string() < slot->second.filename().string()) {
            slot->second = real;
        }
    });
    if (!opened) {
        return std::nullopt;
    }
    return files;
}

std::optional<std::vector<DirectoryEntry>> FindEntries(const fs::path& folder, std::string_view pattern) {
    std::vector<DirectoryEntry> entries;
    const bool opened = ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::string name = entry.path().filename().string();
        if (!MatchesPattern(name, pattern)) {
            return;
        }
        std::error_code error;
        // This follows links, so a link to a folder is reported as a folder; an entry whose type
        // cannot be read is reported as not one.
        const bool isFolder = entry.is_directory(error);
        entries.push_back({std::move(name), isFolder && !error});
    });
    if (!opened) {
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting gives callers a repeatable result.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

int DeleteFiles(const fs::path& folder, std::string_view pattern) {
    // The paths are collected first and removed after the listing, so that the folder does not
    // change under the iterator.
    std::vector<fs::path> doomed;
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        // symlink_status: a link to a folder is a file here and is removed itself.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_directory(status)) {
            return;
        }
        if (MatchesPattern(entry.path().filename().string(), pattern)) {
            doomed.push_back(entry.path());
        }
    });
    int deleted = 0;
    for (const fs::path& path : doomed) {
        std::error_code error;
        // remove answers false for a path that is already gone, so only files this call removed
        // are counted.
        if (fs::remove(path, error) && !error) {
            ++deleted;
        }
    }
    return deleted;
}

// A folder that does not exist counts as success, since the result asked for is its absence. If
// the path is a link, the link is removed and what it points to stays.
bool RemoveFolderWithContents(const fs::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (error) {
        return false;
    }
    return !fs::exists(fs::symlink_status(folder, error));
}

FileAttributes GetFileAttributes(const fs::path& path) {
    FileAttributes attributes;
    std::error_code error;
    // This follows links, so a dangling link is reported as not existing.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        return attributes;
    }
    attributes.exists = true;
    attributes.isFolder = fs::is_directory(status);
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Read-only means that no write bit is set for anyone: 0444 qualifies, 0644 does not. It does
    // not tell whether this process may write.
    attributes.readOnly = (status.permissions() & anyWrite) == fs::perms::none;
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(path, error);
        attributes.size = error ? 0 : static_cast<std::uint64_t>(size);
    }
    return attributes;
}

// For a folder that does not exist yet, the nearest existing ancestor decides: if only /a of
// /a/b/c exists, /a is tested. Creating an entry takes both write and search permission, hence the
// two access flags.
bool CanWriteInFolder(const fs::path& folder) {
    std::error_code error;
    fs::path nearest = folder.empty() ? fs::path(".") : folder;
    while (!fs::exists(nearest, error)) {
        const fs::path parent = nearest.parent_path();
        if (parent.empty() || parent == nearest) {
            return false;
        }
        nearest = parent;
    }
    return fs::is_directory(nearest, error) && access(nearest.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::uint64_t> GetFreeSpace(const fs::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    // An absolute path makes sure that the climb below can reach the root, even if no part of a
    // relative path exists yet.
    fs::path probe = fs::absolute(path, error);
    if (error) {
        return std::nullopt;
    }
    while (true) {
        const fs::space_info info = fs::space(probe, error);
        if (!error) {
            return static_cast<std::uint64_t>(info.available);
        }
        // At the root there is no parent left to try; without this test the loop would never end,
        // as the root's parent is the root.
        if (!probe.has_relative_path()) {
            return std::nullopt;
        }
        probe = probe.parent_path();
    }
}

// out holds data only when the answer is Ok. The size is checked before memory is reserved, so a
// file known to be too large costs no allocation.
ReadFileResult ReadFileBytes(const fs::path& path, std::uint64_t maxSize, std::vector<std::uint8_t>& out) {
    out.clear();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        return ReadFileResult::Missing;
    }
    if (!fs::is_regular_file(status)) {
        return ReadFileResult::Failed;
    }
    const std::uintmax_t expected = fs::file_size(path, error);
    if (error) {
        return ReadFileResult::Failed;
    }
    if (expected > maxSize) {
        return ReadFileResult::TooLarge;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return errno == ENOENT ? ReadFileResult::Missing : ReadFileResult::Failed;
    }
    // The file may change between the size query and the read: read until the
    // end, but never more than the cap allows.
    out.resize(static_cast<std::size_t>(expected));
    std::size_t total = std::fread(out.data(), 1, out.size(), file);
    ReadFileResult result = ReadFileResult::Ok;
    // A short first read means that the file shrank or failed, so there is nothing more to fetch.
    // A full one may hide growth: with a cap of 10, a file measured at 10 that has since grown to
    // 12 yields 2 more bytes here and ends as TooLarge.
    if (total == out.size()) {
        std::uint8_t chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            if (total + got > maxSize) {
                result = ReadFileResult::TooLarge;
                break;
            }
            out.insert(out.end(), chunk, chunk + got);
            total += got;
        }
    }
    if (std::ferror(file)) {
        result = ReadFileResult::Failed;
    }
    std::fclose(file);
    if (result != ReadFileResult::Ok) {
        out.clear();
        return result;
    }
    // Drops the unread tail if the file shrank after it was measured.
    out.resize(total);
    return ReadFileResult::Ok;
}

// Whole folders -------------------------------------------------------------

namespace {

std::mutex& WriteFaultMutex() {
    // Constructed on first use, so it is ready even when called during the initialization of
    // another file's statics.
    static std::mutex mutex;
    return mutex;
}

WriteFaultHook& WriteFaultHookSlot() {
    static WriteFaultHook hook;
    return hook;
}

// Looks at the path itself, so a dangling link counts as present; code about to put something
// there has to know the name is taken.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The names of the regular files of `folder` (no links, no folders).
std::optional<std::vector<std::string>> RegularFileNames(const fs::path& folder) {
    std::vector<std::string> names;
    const bool listed = ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        if (fs::is_regular_file(entry.symlink_status(error)) && !error) {
            names.push_back(entry.path().filename().string());
        }
    });
    if (!listed) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the regular file at `path` whole. A symbolic link in its place is
// refused, also one put there after the folder was listed, and so is anything
// else that is not a regular file (a pipe would block the read) or a file of
// more than `maxSize` bytes.
bool ReadRegularFileWithoutLinks(const fs::path& path, std::uint64_t maxSize,
                                 std::vector<std::uint8_t>& out) {
    out.clear();
    // O_NOFOLLOW refuses a link in the last component, and O_NONBLOCK keeps the open from waiting
    // on a pipe without a writer. The type and size are then checked on the open descriptor, so
    // they describe the very file that is read.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat facts {};
    bool ok = fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode) &&
              static_cast<std::uint64_t>(facts.st_size) <= maxSize;
    std::uint8_t chunk[8192];
    while (ok) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file and the only successful way out of the loop; a negative
        // result is an error.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // The file may have grown since fstat, so the cap is enforced on the bytes actually read.
        if (out.size() + static_cast<std::size_t>(got) > maxSize) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
    close(descriptor);
    if (!ok) {
        out.clear();
    }
    return ok;
}

// Makes the renames inside `folder` durable; a failure loses nothing that a
// later recovery cannot repair.
void SyncFolder(const fs::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

bool RenameFolder(const fs::path& from, const fs::path& to, std::error_code& error) {
    // The hook is asked about the destination, and an injected failure sets error just as a real
    // one would, so callers take the same path for both.
    if (IsWriteFaultInjected(to)) {
        error = std::make_error_code(std::errc::io_error);
        return false;
    }
    fs::rename(from, to, error);
    return !error;
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    std::lock_guard lock(WriteFaultMutex());
    WriteFaultHookSlot() = std::move(hook);
}

// The hook runs with the mutex held, and the mutex is not recursive: a hook must not call
// SetWriteFaultHook, this function or WriteFileAtomically. With no hook set, the answer is false.
bool IsWriteFaultInjected(const fs::path& target) {
    std::lock_guard lock(WriteFaultMutex());
    const WriteFaultHook& hook = WriteFaultHookSlot();
    return hook && hook(target);
}

bool PrepareEmptyFolder(const fs::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    if (Exists(folder) && !IsRealFolder(folder)) {
        // A file or a link in the folder's place is replaced, never followed.
        fs::remove(folder, error);
    }
    fs::create_directories(folder, error);
    // The outcome is tested instead of the error code: what matters is that a real folder now
    // stands here, whoever made it.
    if (!IsRealFolder(folder)) {
        return false;
    }
    bool empty = true;
    std::vector<fs::path> entries;
    if (!ForEachEntry(folder, [&](const fs::directory_entry& entry) { entries.push_back(entry.path()); })) {
        return false;
    }
    // One entry that cannot be removed does not stop the others; it only turns the answer to
    // false.
    for (const fs::path& entry : entries) {
        fs::remove_all(entry, error);
        if (error) {
            empty = false;
        }
    }
    return empty;
}

// Copies only the regular files directly in the folder; subfolders and links are skipped. The
// first failure ends the copy and leaves the files already written, so the caller has to clean up.
// Other files already in the destination stay.
bool CopyFolderFiles(const fs::path& from, const fs::path& to, std::uint64_t maxFileSize) {
    const std::optional<std::vector<std::string>> names = RegularFileNames(from);
    if (!names) {
        return false;
    }
    std::error_code error;
    fs::create_directories(to, error);
    if (!IsRealFolder(to)) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    for (const std::string& name : *names) {
        if (!ReadRegularFileWithoutLinks(from / name, maxFileSize, bytes)) {
            return false;
        }
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!WriteFileAtomically(to / name, view)) {
            return false;
        }
    }
    return true;
}

// Compares presence and size, not content, and ignores extra files in the second folder. An empty
// first folder matches any second one.
bool FolderFilesMatch(const fs::path& from, const fs::path& to) {
    const std::optional<std::vector<std::string>> names = RegularFileNames(from);
    if (!names) {
        return false;
    }
    for (const std::string& name : *names) {
        std::error_code error;
        const fs::path copy = to / name;
        if (!fs::is_regular_file(fs::symlink_status(copy, error)) ||
            fs::file_size(copy, error) != fs::file_size(from / name, error) || error) {
            return false;
        }
    }
    return true;
}

// The name is a hidden sibling, such as saves/.slot1.previous for saves/slot1. Sharing the parent
// keeps the renames in one directory, and deriving the name lets a later run find what an
// interrupted one left.
fs::path ReplacedFolderAside(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".previous");
}

fs::path ReplacedFolderIncoming(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".incoming");
}

bool RecoverReplacedFolder(const fs::path& target) {
    if (target.empty() || !target.has_filename()) {
        return false;
    }
    const fs::path aside = ReplacedFolderAside(target);
    const fs::path incoming = ReplacedFolderIncoming(target);
    std::error_code error;
    // No target but an old folder set aside means that the swap stopped between its two renames,
    // so the old folder goes back. If the target exists, the aside folder is left for
    // ReplaceFolder to remove.
    if (!Exists(target) && IsRealFolder(aside)) {
        fs::rename(aside, target, error);
    }
    // A leftover incoming folder may be only partly copied, and nothing marks it as complete, so
    // it is discarded.
    if (Exists(incoming)) {
        RemoveFolderWithContents(incoming);
    }
    return IsRealFolder(target);
}

bool ReplaceFolder(const fs::path& source, const fs::path& target) {
    if (source.empty() || target.empty() || !target.has_filename() || !IsRealFolder(source)) {
        return false;
    }
    // This must come before the aside folder is deleted below: after an interrupted swap, that
    // folder may be the only copy of the old content.
    RecoverReplacedFolder(target);
    const fs::path aside = ReplacedFolderAside(target);
    const fs::path incoming = ReplacedFolderIncoming(target);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // The old target is about to be renamed to this name, and a rename onto a folder that is not
    // empty fails.
    if (Exists(aside) && !RemoveFolderWithContents(aside)) {
        return false;
    }
    // The new folder first goes beside the target, on its file system, so
    // that the two renames below cannot fail half-way for lack of space.
    if (!RenameFolder(source, incoming, error)) {
        // A rename cannot cross file systems, so the files are copied instead. After success, a
        // renamed source is gone, while a copied one is still in place.
        if (!PrepareEmptyFolder(incoming) || !CopyFolderFiles(source, incoming)) {
            RemoveFolderWithContents(incoming);
            return false;
        }
    }
    const bool hadTarget = Exists(target);
    if (hadTarget && !RenameFolder(target, aside, error)) {
        RemoveFolderWithContents(incoming);
        return false;
    }
    // Between the previous rename and this one the target does not exist; a crash in that gap is
    // what RecoverReplacedFolder repairs.
    if (!RenameFolder(incoming, target, error)) {
        if (hadTarget) {
            // Putting the old folder back writes nothing new: no fault is injected here.
            fs::rename(aside, target, error);
        }
        RemoveFolderWithContents(incoming);
        return false;
    }
    // The new folder is in place: a failure to remove the old one loses
    // nothing (the next replacement removes it).
    SyncFolder(target.parent_path());
    // The old folder is deleted only after the sync attempt, so that the renames are sent to disk
    // before the old content goes.
    if (hadTarget) {
        RemoveFolderWithContents(aside);
    }
    return true;
}

}  // namespace wf::platform
