#pragma once

// Replacing a file in one step: the bytes go to a temporary file beside the
// target, which is flushed to disk and renamed over the target, so a reader
// (or the next start after a crash) sees the old file or the new one, never a
// part. A failed write leaves the old file as it was.

#include <filesystem>
#include <string>
#include <string_view>

namespace wf::platform {

// Writes `bytes` as the file at `path`, creating its folder when missing. A
// path that is a symbolic link is replaced where the link points. The new
// file keeps the permissions of the one it replaces (0644 for a new one).
// Answers false on failure and, when `error` is given, says why there.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace wf::platform
