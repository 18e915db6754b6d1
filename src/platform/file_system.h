#pragma once

// Files and folders as the game sees them: names looked up without regard to
// letter case (resource and save folders were written on a system that
// ignores it), directory search and deletion by a pattern of `*` and `?`,
// folder removal, file attributes, free disk space, whole-file reads with a
// size cap and atomic writes.
//
// Nothing here throws: every call uses the error_code forms of
// std::filesystem and answers a neutral value (false, 0, an empty optional)
// when the operating system refuses. Letter case is folded for ASCII only;
// other bytes must match exactly.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ascii_case.h"

namespace wf::platform {

// True when `name` matches `pattern`: `*` stands for any run of characters
// (also none), `?` for exactly one; everything else matches itself with
// ASCII letter case ignored. As in the Windows directory search, a final
// ".*" also matches a name without an extension: "*" and "*.*" both match
// every name (also one that begins with a dot), "save.*" matches "save" and
// "save.gam".
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The entry `name` of `folder` (a file or a folder): the exact name when it
// exists, else the first entry, in byte order of the real names, whose name
// equals `name` with ASCII case ignored. Empty when there is none, when the
// folder cannot be read, or when `name` is empty, ".", ".." or holds a '/'.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name);

// The regular files of `folder` (symbolic links followed) by their names
// with ASCII letters upper-cased. Of names that differ only in letter case,
// the first in byte order stands for them all, whatever order the folder
// lists them in: every lookup of such a name, and every write that replaces
// it, must agree on one file. Empty optional when the folder cannot be read.
using FilesByUpperName = std::unordered_map<std::string, std::filesystem::path>;
std::optional<FilesByUpperName> ListFilesIgnoringCase(const std::filesystem::path& folder);

struct DirectoryEntry {
    std::string name;  // the real name, without the folder
    bool isFolder = false;
};

// The entries of `folder` whose names match `pattern`, sorted by name ("."
// and ".." are never listed). Empty optional when the folder cannot be read;
// an empty list when nothing matches.
std::optional<std::vector<DirectoryEntry>> FindEntries(const std::filesystem::path& folder,
                                                       std::string_view pattern);

// Deletes the files of `folder` (not its folders, and nothing inside them)
// whose names match `pattern`; a symbolic link is removed itself, never what
// it points to. Answers the number of files deleted.
int DeleteFiles(const std::filesystem::path& folder, std::string_view pattern);

// Removes `folder` with everything in it (symbolic links are removed, not
// followed). True when nothing of it is left, also when it did not exist.
bool RemoveFolderWithContents(const std::filesystem::path& folder);

struct FileAttributes {
    bool exists = false;
    bool isFolder = false;
    bool readOnly = false;   // no write permission bit is set
    std::uint64_t size = 0;  // of a file; 0 for a folder
};

// The attributes of `path`, following symbolic links; all false and 0 when it
// does not exist or cannot be examined.
FileAttributes GetFileAttributes(const std::filesystem::path& path);

// Whether this process may create files in the folder, or, when the folder
// does not exist yet, make it (in its nearest existing parent).
bool CanWriteInFolder(const std::filesystem::path& folder);

// The bytes free to this user on the disk that holds `path`; for a path that
// does not exist yet, the disk of its nearest existing parent. Empty when it
// cannot be found out.
std::optional<std::uint64_t> GetFreeSpace(const std::filesystem::path& path);

enum class ReadFileResult { Ok, Missing, TooLarge, Failed };

// Reads the whole regular file at `path` into `out` (replacing its content).
// A file of more than `maxSize` bytes is refused (TooLarge) without reading
// it; `out` is empty whenever the answer is not Ok.
ReadFileResult ReadFileBytes(const std::filesystem::path& path, std::uint64_t maxSize,
                             std::vector<std::uint8_t>& out);

// ---- Whole folders: copies and replacement in one step (saved games).

// Test hook for failing writes: while set, every file write of
// WriteFileAtomically and CopyFolderFiles and every rename of ReplaceFolder
// asks it with the path it is about to create; true makes that step fail as
// a failed disk write would. An empty function removes the hook.
using WriteFaultHook = std::function<bool(const std::filesystem::path& target)>;
void SetWriteFaultHook(WriteFaultHook hook);
// True when the hook is set and fails a write of `target`.
bool IsWriteFaultInjected(const std::filesystem::path& target);

// Empties `folder` of everything in it, creating it when missing; true when
// it then exists and is empty.
bool PrepareEmptyFolder(const std::filesystem::path& folder);

// Copies the regular files of `from` (not its folders, and no symbolic link)
// into `to`, creating `to` when missing; each file is written completely and
// flushed to disk before the next. A link never sends the copy outside the
// folders: links in `from` are not copied (also one that replaces a file while
// the copy runs), and a link in `to` is replaced, not written through. False
// at the first file that cannot be read (or is larger than `maxFileSize`) or
// written; the files copied so far stay.
bool CopyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::uint64_t maxFileSize = std::uint64_t{1} << 30);

// True when every regular file of `from` has a file of the same name and
// size in `to` (a copy made by CopyFolderFiles).
bool FolderFilesMatch(const std::filesystem::path& from, const std::filesystem::path& to);

// Puts the complete folder `source` in the place of `target` (which need not
// exist) so that an interruption at any point leaves the old folder or the
// new one, never a mixture: `source` goes beside `target` (a rename, or a
// copy when it lies on another file system), the old `target` is renamed
// aside, the new one renamed into its place, and only then is the old one
// removed. On failure everything is rolled back (the old `target` is intact)
// and the answer is false; `source` may then be gone. The folders beside
// `target` are named ReplacedFolderAside and ReplacedFolderIncoming.
bool ReplaceFolder(const std::filesystem::path& source, const std::filesystem::path& target);
// The names ReplaceFolder gives the old and the incoming folder beside
// `target`: hidden names (a leading '.') derived from its name.
std::filesystem::path ReplacedFolderAside(const std::filesystem::path& target);
std::filesystem::path ReplacedFolderIncoming(const std::filesystem::path& target);
// Repairs what an interrupted ReplaceFolder left: when `target` is missing
// and its old folder is still aside, that folder goes back into place; a
// left-over incoming folder is removed. True when `target` exists afterwards.
bool RecoverReplacedFolder(const std::filesystem::path& target);

}  // namespace wf::platform
