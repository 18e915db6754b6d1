#pragma once

// Letter case folded for the basic Latin letters only, as names of files,
// resources, sections and keys are compared; every other byte (also the bytes
// of a double-byte character) matches only itself.

#include <cstddef>
#include <string>
#include <string_view>

namespace wf::platform {

constexpr char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = ToUpperAscii(c);
    }
    return upper;
}

// True when the two names are equal with ASCII letter case ignored.
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace wf::platform
