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

}  // namespace wf
