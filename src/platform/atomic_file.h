#pragma once

// Replacing a file in one step: the bytes go to a temporary file beside the
// target, which is flushed to disk and renamed over the target, so a reader
// (or the next start after a crash) sees the old file or the new one, never a
// part. A failed write leaves the old file as it was.

#include <filesystem>
#include <string>
#include <string_view>

namespace wf::platform {

// What a write does where the path is a symbolic link.
enum class SymbolicLinks {
    // The link itself is replaced by the new file: a link planted in a folder
    // of game data (a copied save) cannot send a write elsewhere.
    Replace,
    // The file the link points to is replaced and the link kept: for files the
    // user links on purpose, such as the settings file.
    Follow,
};

// Writes `bytes` as the file at `path`, creating its folder when missing. The
// new file keeps the permissions of the one it replaces (0644 for a new one).
// Answers false on failure and, when `error` is given, says why there.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr, SymbolicLinks links = SymbolicLinks::Replace);

}  // namespace wf::platform
