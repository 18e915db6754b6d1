/*
 * Carries clipboard text between the current code page and SDL's UTF-8. Setting and getting check
 * at each call whether SDL's video system is running; if not, they use a mutex-guarded string that
 * keeps the bytes unconverted. Both converters change text only in page 1252 and share one table
 * for the bytes 0x80 to 0x9F, since the page's other bytes equal their Unicode numbers.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/code_page.h"

namespace wf::platform {
namespace {

std::mutex localMutex;
std::string localText;
bool localHasText = false;

// Page 1252's characters 0x80 to 0x9F (0: none).
constexpr std::array<std::uint16_t, 32> HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Handles codes up to 0xFFFF in one to three bytes, which covers page 1252: 0xE9 becomes C3 A9 and
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsWesternPage() {
    return GetCurrentCodePage() == WesternCodePage;
}

}  // namespace

std::string CodePageToUtf8(const std::string& text) {
    if (!IsWesternPage()) {
        return text;  // other pages travel as their bytes
    }
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            const std::uint16_t code = HighControls[byte - 0x80];
            AppendUtf8(out, code != 0 ? code : '?');
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}

std::string Utf8ToCodePage(const std::string& text) {
    if (!IsWesternPage()) {
        return text;
    }
    std::string out;
    // Each pass writes one page byte and advances by at least 1, so malformed input ends the loop
    // too. A stray continuation byte, or a two- or three-byte sequence cut off by the end of the
    // text, leaves code at '?'. For example, E2 82 AC decodes to 0x20AC, which is entry 0 of the
    // table and becomes byte 0x80.
    for (std::size_t index = 0; index < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[index]);
        std::uint32_t code = '?';
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0 && index + 1 < text.size()) {
            code = ((lead & 0x1Fu) << 6) | (static_cast<std::uint8_t>(text[index + 1]) & 0x3Fu);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && index + 2 < text.size()) {
            code = ((lead & 0x0Fu) << 12) | ((static_cast<std::uint8_t>(text[index + 1]) & 0x3Fu) << 6) |
                   (static_cast<std::uint8_t>(text[index + 2]) & 0x3Fu);
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            // No character of page 1252 needs four bytes, so the sequence becomes a single '?';
            // the minimum keeps index from passing the end of the text.
            length = std::min<std::size_t>(4, text.size() - index);
        }
        char mapped = '?';
        // Codes 0x80 to 0x9F are left out because in Unicode they are control characters, not the
        // characters page 1252 has at those bytes.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            mapped = static_cast<char>(code);
        } else {
            for (std::size_t high = 0; high < HighControls.size(); ++high) {
                if (HighControls[high] != 0 && HighControls[high] == code) {
                    mapped = static_cast<char>(0x80 + high);
                }
            }
        }
        out += mapped;
        index += length;
    }
    return out;
}

bool SetClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return SDL_SetClipboardText(CodePageToUtf8(text).c_str()) == 0;
    }
    std::lock_guard<std::mutex> guard(localMutex);
    localText = text;
    localHasText = true;
    return true;
}

bool GetClipboardText(std::string& out) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_HasClipboardText() != SDL_TRUE) {
            return false;
        }
        char* text = SDL_GetClipboardText();
        if (text == nullptr) {
            return false;
        }
        out = Utf8ToCodePage(text);
        // SDL allocated this string, so SDL has to free it.
        SDL_free(text);
        return true;
    }
    std::lock_guard<std::mutex> guard(localMutex);
    // Here out is overwritten even when the answer is false.
    out = localText;
    return localHasText;
}

}  // namespace wf::platform
