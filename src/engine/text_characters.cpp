#include "engine/text_characters.h"

#include "engine/double_byte_text.h"
#include "platform/code_page.h"

namespace wf {

TextCharacter ReadCharacterAt(std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        return {};
    }
    const auto first = static_cast<std::uint8_t>(text[position]);
    if (position + 1 < text.size() && IsDoubleByteText() && platform::IsLeadByte(first)) {
        const auto second = static_cast<std::uint8_t>(text[position + 1]);
        return {static_cast<std::uint16_t>((first << 8) | second), 2};
    }
    return {first, 1};
}

}  // namespace wf
