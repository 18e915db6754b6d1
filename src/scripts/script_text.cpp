#include "scripts/script_text.h"

#include <cstdint>

#include "engine/double_byte_text.h"
#include "platform/code_page.h"

namespace wf {

std::size_t FindSeparator(std::string_view text, char separator) {
    if (!IsDoubleByteText()) {
        return text.find(separator);
    }
    if (platform::IsLeadByte(static_cast<std::uint8_t>(separator))) {
        return std::string_view::npos;
    }
    // One walk over the characters: the positions it stops at are exactly
    // those where IsInsideDoubleByteChar is false, so a hostile text with
    // many second bytes equal to the separator costs one pass, not one pass
    // per refused byte.
    std::size_t position = 0;
    while (position < text.size()) {
        const char byte = text[position];
        if (byte == separator) {
            return position;
        }
        position += platform::IsLeadByte(static_cast<std::uint8_t>(byte)) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string_view TextUpToChar(std::string_view text, char separator) {
    const std::size_t position = FindSeparator(text, separator);
    return position == std::string_view::npos ? text : text.substr(0, position);
}

std::string_view TextAfterChar(std::string_view text, char separator) {
    const std::size_t position = FindSeparator(text, separator);
    return position == std::string_view::npos ? std::string_view() : text.substr(position + 1);
}

}  // namespace wf
