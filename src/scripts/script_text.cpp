/*
 * Cleans script lines, finds markers in memory and in files, and reads decimal numbers. The text
 * functions check the double-byte flag so that the second byte of a two-byte character is not
 * taken for a character of its own. Both view splitters rest on FindMarker, whereas ReadMarkedText
 * tracks character starts itself because its bytes arrive one at a time. ParseDecimal is a thin
 * layer over ReadDecimal.
 */
#include "scripts/script_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/double_byte_text.h"
#include "platform/code_page.h"
#include "scripts/byte_file.h"

namespace wf {

namespace {

// The cast matters where char is signed: bytes above 127 would otherwise arrive as negative
// numbers.
bool IsLead(char byte) {
    return platform::IsLeadByte(static_cast<std::uint8_t>(byte));
}

bool IsKeptPunctuation(char byte) {
    switch (byte) {
        case '!':
        case '"':
        case '#':
        case '(':
        case ')':
        case '*':
        case ',':
        case '-':
        case '.':
        case '[':
        case ']':
        case '_':
            return true;
        default:
            return false;
    }
}

}  // namespace

// For example, the line "x = 1 // note" becomes "x1": the blanks and "=" are dropped and the
// comment is cut off together with both of its slashes.
std::string NormaliseScriptLine(std::string_view line) {
    const bool doubleByte = IsDoubleByteText();
    std::string result;
    result.reserve(line.size());
    // Any value other than "/" works here; it keeps a slash at the start of the line from counting
    // as the second of a pair.
    char previous = ' ';
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char byte = line[i];
        if (doubleByte && IsLead(byte) && i + 1 < line.size()) {
            // The character is kept whole: its second byte is no byte of its
            // own (dropping it would leave a broken character). The previous
            // byte stays as it was.
            result.push_back(byte);
            result.push_back(line[++i]);
            continue;
        }
        if (platform::IsAlphanumericChar(static_cast<std::uint8_t>(byte)) || IsKeptPunctuation(byte)) {
            result.push_back(byte);
        } else if (byte == '/') {
            if (previous == '/') {
                result.pop_back();
                return result;
            }
            result.push_back(byte);
        }
        // Dropped bytes are recorded too, so the slashes in "/ /" are not consecutive and open no
        // comment.
        previous = byte;
    }
    return result;
}

std::size_t FindMarker(std::string_view text, std::string_view marker) {
    // The empty marker must be turned away before marker.back() below, which needs at least one
    // byte.
    if (marker.empty() || text.size() < marker.size()) {
        return std::string_view::npos;
    }
    if (!IsDoubleByteText()) {
        return text.find(marker);
    }
    // Such a match would end in the middle of a character.
    if (IsLead(marker.back())) {
        return std::string_view::npos;
    }
    // One walk over the characters: the positions it stops at are exactly
    // those that start a character.
    std::size_t position = 0;
    // The sum is compared, rather than a difference of unsigned sizes. A lead byte at the very end
    // moves the position past the text, which ends the loop.
    while (position + marker.size() <= text.size()) {
        if (text.compare(position, marker.size(), marker) == 0) {
            return position;
        }
        // With a lead byte followed by "AA" and the marker "A", the walk stops at 0 and then 2, so
        // the answer is 2; a plain search would give 1, inside the character.
        position += IsLead(text[position]) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string_view TextUpToMarker(std::string_view& text, std::string_view marker, bool remove) {
    // The whole text is the answer here and it is not removed, even when `remove` is set.
    if (text.size() < marker.size()) {
        return text;
    }
    const std::size_t position = FindMarker(text, marker);
    if (position == std::string_view::npos) {
        return {};
    }
    const std::string_view before = text.substr(0, position);
    // Moves only the start of the caller's view, so `before` still views the same bytes.
    if (remove) {
        text.remove_prefix(position + marker.size());
    }
    return before;
}

// With the marker "#", the text "x#ab#cd" gives "ab" and leaves "cd". The text "x#ab" also gives
// "ab" but stays unchanged.
std::string_view TextBetweenMarkers(std::string_view& text, std::string_view marker) {
    const std::size_t first = FindMarker(text, marker);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::string_view after = text.substr(first + marker.size());
    const std::size_t second = FindMarker(after, marker);
    if (second == std::string_view::npos) {
        return after;
    }
    const std::string_view between = after.substr(0, second);
    text = after.substr(second + marker.size());
    return between;
}

int ReadTextLine(ByteFile& file, std::string& line) {
    line.clear();
    const bool doubleByte = IsDoubleByteText();
    // True while the last byte of the line is a lead byte that starts a
    // character: the next byte completes it. A newline after a complete
    // two-byte character still ends the line.
    bool unfinishedLead = false;
    char byte = 0;
    while (file.ReadByte(byte)) {
        if (unfinishedLead) {
            line.push_back(byte);
            unfinishedLead = false;
            continue;
        }
        if (byte == '\n') {
            return 1;
        }
        line.push_back(byte);
        unfinishedLead = doubleByte && IsLead(byte);
    }
    // The line may still hold bytes here: a last line without a newline is returned with 0, so a
    // caller must look at `line` before it stops.
    return 0;
}

// With the marker "#", a file holding "a#b c#d" gives "b c#", and the reading has gone just past
// the second marker.
std::string ReadMarkedText(ByteFile& file, std::string_view marker) {
    if (marker.empty()) {
        return {};
    }
    const bool doubleByte = IsDoubleByteText();
    // A marker that ends in a lead byte can never match, so the file is then read to its end and
    // the answer is empty.
    const bool markerCanOccur = !(doubleByte && IsLead(marker.back()));
    std::string work;
    // starts[i] is 1 when byte i of `work` starts a character.
    std::string starts;
    bool unfinishedLead = false;
    bool foundFirst = false;
    char byte = 0;
    while (file.ReadByte(byte)) {
        work.push_back(byte);
        starts.push_back(unfinishedLead ? 0 : 1);
        // The byte that completes a character never starts another one, even if its value is that
        // of a lead byte.
        unfinishedLead = !unfinishedLead && doubleByte && IsLead(byte);
        // Earlier positions were searched already: only an occurrence that
        // ends with this byte can be new.
        if (!markerCanOccur || work.size() < marker.size()) {
            continue;
        }
        const std::size_t position = work.size() - marker.size();
        if (starts[position] == 0 || work.compare(position, marker.size(), marker) != 0) {
            continue;
        }
        if (foundFirst) {
            return work;
        }
        // The text before the first marker is discarded together with the marker. Starting from
        // empty also keeps the two occurrences from sharing bytes: "###" does not hold the marker
        // "##" twice.
        foundFirst = true;
        work.clear();
        starts.clear();
        unfinishedLead = false;
    }
    return {};
}

bool WriteText(ByteFile& file, std::string_view text) {
    return file.Write(text);
}

// For (1, 2) and (4, 10) the differences are 3 and 8, so the distance is 8.
std::int32_t GridDistance(const platform::Point& a, const platform::Point& b) {
    // Widened before subtracting, so that points far apart do not overflow a 32-bit difference.
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    const std::int64_t distance = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(distance, std::numeric_limits<std::int32_t>::max()));
}

bool ReadDecimal(std::string_view text, std::size_t& position, std::int32_t& value) {
    // The scan runs on a copy, so a failure after blanks or a sign leaves the caller's position as
    // it was.
    std::size_t at = position;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return false;
    }
    // 2147483648, the magnitude of the lowest 32-bit number. The highest is one less, which is why
    // only a value without a minus sign is cut to Limit - 1 below.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Cut back after each digit, so a digit run of any length stays far inside 64 bits:
        // "99999999999" ends at the limit and gives 2147483647.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), Limit);
        ++at;
    }
    const std::int64_t signedValue = negative ? -magnitude : std::min<std::int64_t>(magnitude, Limit - 1);
    value = static_cast<std::int32_t>(signedValue);
    position = at;
    return true;
}

std::int32_t ParseDecimal(std::string_view text) {
    std::size_t position = 0;
    std::int32_t value = 0;
    // Bytes behind the number are ignored, so "12abc" gives 12. A text without digits cannot be
    // told from a real 0; ReadDecimal can tell them apart.
    return ReadDecimal(text, position, value) ? value : 0;
}

}  // namespace wf
