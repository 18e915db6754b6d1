/*
 * Parses numbered names from a text resource and finds them again by name or by value. Loading
 * clears the list, binds the resource, copies its text and scans the copy line by line into
 * entries, then builds the value index if it was asked for and the values allow it. The entries
 * own the data and the index holds plain pointers to them, so the two are cleared together.
 */
#include "resources/identifier_list.h"

#include <utility>

#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/log_text.h"
#include "engine/resource_types.h"
#include "resources/text_fields.h"

namespace wf {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the value at the start of `text` (after white space); false when
// there is none or it is out of range. `text` is left after the value.
bool ScanValue(std::string_view& text, std::int32_t& value) {
    // `text` and `value` are written at the very end, so a failed scan leaves both as they were;
    // ParseText relies on this to carry a value over to the next line.
    std::size_t i = 0;
    while (i < text.size() && IsTrimmedSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // "0x" counts as a prefix only when a hex digit follows. In "0xyz" the scan reads decimal 0
    // and leaves "xyz" as the name.
    const bool hex = i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                     HexDigitValue(text[i + 2]) >= 0;
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit =
        hex ? std::uint64_t{0xFFFFFFFF} : (negative ? std::uint64_t{0x80000000} : std::uint64_t{0x7FFFFFFF});
    if (hex) {
        i += 2;
    }
    const std::size_t firstDigit = i;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) {
            break;
        }
        magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
        // The scan goes on to the last digit after an overflow, with the magnitude held at the
        // limit so that the 64-bit product cannot wrap.
        if (magnitude > limit) {
            overflow = true;
            magnitude = limit;  // keeps the product small; the value is refused below
        }
    }
    if (i == firstDigit || overflow) {
        return false;
    }
    // Negates in two's complement and keeps the low 32 bits: "-5" gives -5, "0xFFFFFFFF" gives -1
    // and "-0xFFFFFFFF" gives 1.
    const auto bits = static_cast<std::uint32_t>(negative ? (~magnitude + 1) : magnitude);
    value = static_cast<std::int32_t>(bits);
    text.remove_prefix(i);
    return true;
}

// The name after the value: the rest of the line after white space, cut to
// the buffer's length without splitting a two-byte character; false when
// nothing is left.
bool ScanName(std::string_view text, std::string& name) {
    // The trimmed view serves to find where the name starts; trailing white space stays in `rest`
    // and counts toward the length limit.
    const std::string_view trimmed = TrimText(text);
    if (trimmed.empty()) {
        return false;
    }
    std::string_view rest = text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
    if (rest.size() > IdentifierList::MaxNameLength) {
        std::size_t length = IdentifierList::MaxNameLength;
        // If a two-byte character occupies bytes 254 and 255, counted from 0, a cut at 255 would
        // keep its first half, so the name ends at 254 bytes.
        if (IsDoubleByteText() && IsInsideDoubleByteChar(rest, length)) {
            --length;
        }
        rest = rest.substr(0, length);
    }
    name.assign(rest);
    return true;
}

}  // namespace

IdentifierList::IdentifierList() = default;

IdentifierList::IdentifierList(const ResourceName& name) {
    Parse(name, 0);
}

IdentifierList::~IdentifierList() = default;

void IdentifierList::Load(const ResourceName& name, std::int32_t buildIndex) {
    Parse(name, buildIndex);
}

void IdentifierList::Clear() {
    entries.clear();
    index.clear();
    indexBuilt = false;
    indexSize = 0;
}

// Clearing first means that a name that cannot be bound leaves an empty list, not the entries of
// the previous load.
void IdentifierList::Parse(const ResourceName& name, std::int32_t buildIndex) {
    Clear();
    if (TextResource* text = holder.BindText(name, ResourceType::IdentifierList)) {
        ParseFrom(*text, buildIndex);
    }
}

bool IdentifierList::ParseFrom(TextResource& resource, std::int32_t buildIndex) {
    std::string text;
    if (!CopyWholeText(resource, text)) {
        Clear();
        return false;
    }
    ParseText(std::move(text), buildIndex);
    return true;
}

void IdentifierList::ParseText(std::string text, std::int32_t buildIndex) {
    Clear();
    // Lines are normalised before any view is taken, since `lines` and the views cut from it point
    // into `text`.
    NormaliseTextLines(text, false);
    const std::string_view lines = TextAfterChar(text, '\n');
    // Tested before the first entry is made, so a refused list is empty rather than cut short.
    if (CountTextLines(lines, MaxEntryCount) > MaxEntryCount) {
        WriteDebugLogLine("identifier list %s: refused, more lines than a list holds",
                          EscapeForLog(GetName().View()).c_str());
        return;
    }

    // One value and one name serve the whole parse: a line that gives
    // neither keeps those of the line before it.
    std::int32_t value = 0;
    std::string name;
    std::int32_t largest = 0;
    bool negative = false;
    for (std::string_view rest = lines; !rest.empty();) {
        std::string_view line = TextUpToChar(rest, '\n');
        rest = TextAfterChar(rest, '\n');
        // After the signature, the lines "5 Foo(a)", "bar" and "7" give the values 5, 5 and 7, all
        // with the name "Foo(a)" and the short name "Foo": "bar" has no value to scan, and "7" has
        // no name after it. ScanName's result can be ignored because it leaves `name` alone when
        // it finds nothing.
        if (ScanValue(line, value)) {
            ScanName(line, name);
        }
        auto entry = std::make_unique<IdentifierEntry>();
        entry->value = value;
        entry->name.assign(TrimText(name));
        entry->shortName.assign(TrimText(TextUpToChar(entry->name, '(')));
        if (value > largest) {
            largest = value;
        }
        if (value < 0) {
            negative = true;
        }
        entries.push_back(std::move(entry));
    }

    // Values serve as slot numbers in the index, so a single negative one rules it out for the
    // whole list.
    if (buildIndex == 0 || negative) {
        return;
    }
    if (largest >= MaxIndexedValue) {
        WriteDebugLogLine("identifier list %s: value %d too large for an index; lookups search the list",
                          EscapeForLog(GetName().View()).c_str(), static_cast<int>(largest));
        return;
    }
    indexBuilt = true;
    // One slot per value from 0 to the largest, at most 65536 slots.
    indexSize = largest + 1;
    index.assign(static_cast<std::size_t>(indexSize), nullptr);
    for (const auto& entry : entries) {
        // Later entries overwrite earlier ones, and unused slots stay null. Values 3, 7, 3 make 8
        // slots, with slot 3 holding the third entry.
        index[static_cast<std::size_t>(entry->value)] = entry.get();
    }
}

// The key is trimmed but not cut at "(", so "Foo" finds the entry "Foo(a)" while the full "Foo(a)"
// does not.
const IdentifierEntry* IdentifierList::FindByName(std::string_view name, std::int32_t exact) const {
    const std::string_view key = TrimText(name);
    for (const auto& entry : entries) {
        const bool match = exact != 0 ? entry->shortName == key : EqualUpperCased(entry->shortName, key);
        if (match) {
            return entry.get();
        }
    }
    return nullptr;
}

// With duplicates the two paths differ: for values 3, 7, 3 a lookup of 3 gives the third entry
// through the index and the first by searching. The returned pointer belongs to the list and ends
// with the next load.
const IdentifierEntry* IdentifierList::FindByValue(std::int32_t value) const {
    if (indexBuilt) {
        if (value > 0 && value < indexSize) {
            return index[static_cast<std::size_t>(value)];
        }
        return nullptr;
    }
    for (const auto& entry : entries) {
        if (entry->value == value) {
            return entry.get();
        }
    }
    return nullptr;
}

}  // namespace wf
