#pragma once

// The check that every name from outside passes before it reaches the
// resource manager or the file system.

#include <cstddef>
#include <string_view>

namespace wf {

// Longest resource name: names are stored in 8-byte fields.
inline constexpr std::size_t MaxResourceNameLength = 8;

// True when `name` may name a resource: 1 to 8 characters, no path separator,
// no colon, no "..", no control character and nothing that could leave a folder.
bool IsSafeResourceName(std::string_view name);

// True when `name` may name a file or folder inside a known folder (a save
// folder, a character file): the same rules without the length limit of
// resource names, at most `maxLength` characters, and not "." itself.
bool IsSafeFileName(std::string_view name, std::size_t maxLength = 255);

}  // namespace wf
