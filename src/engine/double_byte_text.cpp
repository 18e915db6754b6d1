#include "engine/double_byte_text.h"

#include <atomic>
#include <cstdint>

#include "engine/text_characters.h"

namespace wf {

namespace {
std::atomic<bool> doubleByteText{false};
}

void SetDoubleByteText(bool enabled) {
    doubleByteText.store(enabled, std::memory_order_relaxed);
}

bool IsDoubleByteText() {
    return doubleByteText.load(std::memory_order_relaxed);
}

bool IsInsideDoubleByteChar(std::string_view text, std::size_t index) {
    if (index >= text.size())
        return false;
    std::size_t position = 0;
    while (position < index) {
        position += ReadCharacterAt(text, position, true).length;
    }
    return position > index;
}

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
