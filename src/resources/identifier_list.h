#pragma once
// An identifier list: a plain-text resource (type 1008) of numbered names,
// one per line after a signature line: a signed 32-bit value, then the name.
// Scripts are written with the names and compiled to the numbers; the rule
// tables and the world look numbers up by name and names by number.
//
// Lookups by name compare the short name: the name up to its first "(", so an
// identifier written with a parameter list is found by the name alone. A list
// can keep a direct index from value to entry for fast lookups by value; it
// is built only when asked for, no value is negative and the largest value is
// below MaxIndexedValue (else lookups by value search the list).
//
// The text, line by line (lines end with LF, CR LF or CR alike): a signature
// line that is not read, then one entry per line, a line without text too.
// Each entry line is scanned as: white space, a value, white space, the
// name. The value is a signed decimal number within the 32-bit range or a
// hexadecimal number "0x" followed by up to eight significant hex digits
// (its bits taken as a signed 32-bit value), each with an optional sign; no
// octal. The name is the rest of the line, at most MaxNameLength bytes (the
// remainder is dropped), then trimmed. A line whose scan reads no value reads
// no name either: it takes the value and the name of the line before it (0
// and the empty name when there is none); a line with a value and nothing
// after it takes the name of the line before it.
//
// A list of more than MaxEntryCount entry lines is refused as a whole: it
// loads empty and one debug-log line says why. Loading a list again replaces
// its entries and its index.
//
// Not thread-safe; after loading, concurrent readers are fine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource_name.h"
#include "engine/text_resource.h"
#include "resources/resource_holder.h"

namespace wf {

struct IdentifierEntry {
    std::int32_t value = 0;
    std::string name;       // as read from the line, trimmed
    std::string shortName;  // name up to its first "(", trimmed
};

class IdentifierList : public TextResourceHolder {
public:
    static constexpr std::int32_t MaxIndexedValue = 65536;
    // The longest name the scan reads from a line, in bytes.
    static constexpr std::size_t MaxNameLength = 255;
    // The most entries a list holds.
    static constexpr std::size_t MaxEntryCount = 65536;

    IdentifierList();
    // Builds the list from the resource of that name, without an index.
    explicit IdentifierList(const ResourceName& name);
    virtual ~IdentifierList();
    IdentifierList(const IdentifierList&) = delete;
    IdentifierList& operator=(const IdentifierList&) = delete;

    // Binds the list to the type-1008 resource of that name and parses it;
    // the index is built when buildIndex is not 0 (see above).
    void Load(const ResourceName& name, std::int32_t buildIndex);

    // The first entry in list order whose short name matches the trimmed
    // name: as it is with exact not 0, letter case ignored with exact 0.
    const IdentifierEntry* FindByName(std::string_view name, std::int32_t exact) const;
    // With the index: the entry in slot `value` for 0 < value < index size
    // (of equal values the last in the text), null for every other value.
    // Without it: the first entry of that value, 0 included.
    const IdentifierEntry* FindByValue(std::int32_t value) const;

    std::size_t GetEntryCount() const { return entries.size(); }
    const IdentifierEntry& GetEntry(std::size_t index) const { return *entries[index]; }
    bool IsIndexBuilt() const { return indexBuilt; }
    std::int32_t GetIndexSize() const { return indexSize; }

private:
    // Fuzz targets and benchmarks reach ParseFrom without a resource manager
    // through this struct, which they define themselves.
    friend struct IdentifierListParseAccess;

    void Parse(const ResourceName& name, std::int32_t buildIndex);
    // Demands the resource, copies its text, releases it and parses the copy.
    // False (and nothing parsed) when its bytes cannot be had.
    bool ParseFrom(TextResource& resource, std::int32_t buildIndex);
    void ParseText(std::string text, std::int32_t buildIndex);
    void Clear();

    std::vector<std::unique_ptr<IdentifierEntry>> entries;
    bool indexBuilt = false;
    std::vector<const IdentifierEntry*> index;
    std::int32_t indexSize = 0;
};

}  // namespace wf
