/*
 * Refuses names that are empty, too long, contain control characters, separators or colons, or
 * could step out of a folder.
 */
#include "engine/name_check.h"

namespace wf {
namespace {

bool HasOnlySafeCharacters(std::string_view name) {
    for (const char c : name) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsSafeFileName(std::string_view name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength || name == ".") {
        return false;
    }
    if (name.find("..") != std::string_view::npos) {
        return false;
    }
    return HasOnlySafeCharacters(name);
}

bool IsSafeResourceName(std::string_view name) {
    return IsSafeFileName(name, MaxResourceNameLength);
}

}  // namespace wf
