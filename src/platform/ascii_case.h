#pragma once

// Letter case folded for the basic Latin letters only, as names of files,
// sections and keys are compared here; every other byte matches only itself.

#include <cstddef>
#include <string_view>

namespace wf::platform {

inline char ToUpperAsciiChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperAsciiChar(a[i]) != ToUpperAsciiChar(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace wf::platform
