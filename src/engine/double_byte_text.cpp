#include "engine/double_byte_text.h"

#include <atomic>
#include <cstdint>

#include "platform/code_page.h"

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
        const bool lead = platform::IsLeadByte(static_cast<std::uint8_t>(text[position]));
        position += lead ? 2 : 1;
    }
    return position > index;
}

}  // namespace wf
