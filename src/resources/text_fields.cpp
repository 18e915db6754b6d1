/*
 * Rewrites and compares text one byte at a time. Upper-casing and both comparisons run through
 * UpperCaseCursor, which remembers whether the next byte completes a two-byte character, so a text
 * needs its own cursor, fed from the first byte without gaps. Folding keeps the length, which lets
 * the comparisons reject on size alone.
 */
#include "resources/text_fields.h"

#include <cstddef>
#include <cstdint>

#include "engine/double_byte_text.h"
#include "platform/ascii_case.h"
#include "platform/code_page.h"

namespace wf {

char UpperCaseCursor::Next(char byte) {
    // Tested before the lead-byte check, since a second byte may itself have a lead byte's value
    // and would otherwise start a false pair.
    if (secondByte_) {
        secondByte_ = false;
        return byte;
    }
    if (doubleByte_ && platform::IsLeadByte(static_cast<std::uint8_t>(byte))) {
        secondByte_ = true;
        return byte;
    }
    return platform::ToUpperAscii(byte);
}

void NormaliseTextLines(std::string& text, bool tabsToBlanks) {
    // `out` never passes `in`, so the text is rewritten in place: "a\r\n\r\tb" with tabsToBlanks
    // shrinks from 6 bytes to the 5 of "a\n\n b".
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        char c = text[in];
        if (c == '\r') {
            if (in + 1 < text.size() && text[in + 1] == '\n') {
                continue;  // the LF that follows ends the line
            }
            c = '\n';
        } else if (c == '\t' && tabsToBlanks) {
            c = ' ';
        }
        text[out++] = c;
    }
    text.resize(out);
}

std::string_view TrimText(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmedSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmedSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string UpperCaseText(std::string_view text) {
    std::string upper(text);
    UpperCaseCursor cursor(IsDoubleByteText());
    for (char& c : upper) {
        c = cursor.Next(c);
    }
    return upper;
}

// Only `key` is folded; `upper` is compared as it stands.
bool EqualsUpperCased(std::string_view upper, std::string_view key) {
    if (upper.size() != key.size()) {
        return false;
    }
    UpperCaseCursor cursor(IsDoubleByteText());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (upper[i] != cursor.Next(key[i])) {
            return false;
        }
    }
    return true;
}

bool EqualUpperCased(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const bool doubleByte = IsDoubleByteText();
    // Two cursors, since two-byte characters may begin at different places in the two texts.
    UpperCaseCursor cursorA(doubleByte);
    UpperCaseCursor cursorB(doubleByte);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cursorA.Next(a[i]) != cursorB.Next(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t CountTextLines(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    while (!text.empty() && count <= limit) {
        ++count;
        text = TextAfterChar(text, '\n');
    }
    return count;
}

}  // namespace wf
