#include "platform/code_page.h"

#include <atomic>

namespace wf::platform {
namespace {

std::atomic<unsigned> currentCodePage{WesternCodePage};

bool IsBasicLatinLetterOrDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The letters of page 1252 from 0x80 up.
bool IsWesternHighLetter(std::uint8_t byte) {
    switch (byte) {
        case 0x83:  // small f with hook
        case 0x8A:  // S with caron
        case 0x8C:  // OE ligature
        case 0x8E:  // Z with caron
        case 0x9A:  // s with caron
        case 0x9C:  // oe ligature
        case 0x9E:  // z with caron
        case 0x9F:  // Y with diaeresis
        case 0xAA:  // feminine ordinal indicator
        case 0xB5:  // micro sign
        case 0xBA:  // masculine ordinal indicator
            return true;
        default:
            // 0xC0 to 0xFF are letters except the multiplication and division signs.
            return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
    }
}

}  // namespace

unsigned GetCurrentCodePage() {
    return currentCodePage.load(std::memory_order_relaxed);
}

bool SetCurrentCodePage(unsigned codePage) {
    switch (codePage) {
        case WesternCodePage:
        case 932:
        case 936:
        case 949:
        case 950:
            currentCodePage.store(codePage, std::memory_order_relaxed);
            return true;
        default:
            return false;
    }
}

bool IsLeadByte(std::uint8_t byte) {
    switch (GetCurrentCodePage()) {
        case 932:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

bool IsAlphanumericChar(std::uint8_t byte) {
    if (IsBasicLatinLetterOrDigit(byte)) {
        return true;
    }
    return GetCurrentCodePage() == WesternCodePage && IsWesternHighLetter(byte);
}

}  // namespace wf::platform
