/*
 * Keeps named values in an ordered map and copies them into texts. Fill scans left to right,
 * appending plain stretches and either a token's value or the token itself to a separate string,
 * so inserted values are not scanned. The operations share one recursive lock, which a ValueRef
 * keeps after ValueAt returns.
 */
#include "engine/string_map.h"

namespace wf {
namespace {

// Plain ranges rather than the locale's character classes, so a byte of 0x80 or above ends a key.
bool IsKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

StringMap::ValueRef StringMap::ValueAt(std::string_view key) {
    std::unique_lock lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        found = values_.emplace(std::string(key), std::string()).first;
    }
    // The ValueRef takes the lock again (it is recursive) before this one goes.
    return ValueRef(mutex_, found->second);
}

bool StringMap::Lookup(std::string_view key, std::string& out) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        out.clear();
        return false;
    }
    out = found->second;
    return true;
}

std::size_t StringMap::GetCount() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

std::string StringMap::Fill(std::string_view text) const {
    std::string filled;
    filled.reserve(text.size());
    std::size_t added = 0;
    std::lock_guard lock(mutex_);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            filled.append(text.substr(i));
            break;
        }
        filled.append(text.substr(i, open - i));
        std::size_t end = open + 1;
        while (end < text.size() && end - open - 1 < MaxTokenKeyLength && IsKeyCharacter(text[end])) {
            ++end;
        }
        const std::size_t keyLength = end - open - 1;
        // The loop stops after 64 key characters, so 65 letters before the closing bracket fail
        // this test. For "<DAY>" at 0, end is 4 and the key length 3.
        if (keyLength == 0 || end == text.size() || text[end] != '>') {
            // Not a token: the `<` is plain text and scanning goes on after it,
            // so that "<<DAY>" keeps one `<` and fills the token behind it.
            filled += '<';
            i = open + 1;
            continue;
        }
        const auto value = values_.find(text.substr(open + 1, keyLength));
        // The sum in added never passes the limit, so the subtraction cannot wrap.
        if (value != values_.end() && value->second.size() <= MaxAddedBytesPerText - added) {
            filled.append(value->second);
            added += value->second.size();
        } else {
            filled.append(text.substr(open, end + 1 - open));
        }
        i = end + 1;
    }
    return filled;
}

}  // namespace wf
