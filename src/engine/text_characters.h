#pragma once
// Stepping through a byte text by characters: while the double-byte text
// flag is set, a lead byte of the current code page and the byte after it
// are one character; otherwise every byte is one. A lead byte that is the
// last byte of the text stands alone (a cut text never reads past its end).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/code_page.h"

namespace wf {

struct TextCharacter {
    std::uint16_t code = 0;   // the byte, or (lead byte << 8) | second byte
    std::uint8_t length = 0;  // 1 or 2; 0 at or past the end of the text
};

// The character that starts at `position`, with the double-byte flag as the
// caller read it (IsDoubleByteText) once for a whole text. The caller steps
// by its length and never starts inside a two-byte character.
inline TextCharacter ReadCharacterAt(std::string_view text, std::size_t position, bool doubleByte) {
    if (position >= text.size()) {
        return {};
    }
    const auto first = static_cast<std::uint8_t>(text[position]);
    if (doubleByte && position + 1 < text.size() && platform::IsLeadByte(first)) {
        const auto second = static_cast<std::uint8_t>(text[position + 1]);
        return {static_cast<std::uint16_t>((first << 8) | second), 2};
    }
    return {first, 1};
}

}  // namespace wf
