#pragma once

// The 8-character name of a resource.
//
// Stored as eight bytes padded with NUL and no terminator, exactly as in the
// name fields of file records, so a ResourceName may be copied into and out
// of a record raw. Every byte after the first NUL is NUL, so two names that
// read alike have the same bytes.
//
// Two comparisons: operator== compares the eight bytes (letter case counts),
// which is what a holder uses to see whether a binding changes; EqualsText
// and EqualsString compare with a text from a script, a table or a player,
// where letter case does not count (the resource manager finds files without
// regard to it too).

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace wf {

class ResourceName {
public:
    static constexpr std::size_t Length = 8;

    // The empty name: eight NUL bytes.
    ResourceName() = default;
    // The text up to its first NUL, cut to eight characters; null gives the empty name.
    explicit ResourceName(const char* text);
    // The first eight characters of the string (up to its first NUL).
    explicit ResourceName(const std::string& text);

    // Replaces the name by the text, taken as the constructors take it.
    void Assign(std::string_view text);

    // The eight bytes compared raw: letter case counts.
    friend bool operator==(const ResourceName& a, const ResourceName& b);

    // True when the text, taken as a name (its first eight characters), is
    // this name with ASCII letter case ignored. A null text equals the empty name.
    bool EqualsText(const char* text) const;
    bool EqualsString(const std::string& text) const;

    // The name as a string of 0 to 8 characters.
    std::string ToString() const;
    std::string_view View() const;
    // The eight bytes (not terminated when all eight are used).
    const char* GetChars() const { return bytes_; }

    bool IsEmpty() const { return bytes_[0] == '\0'; }

    // The name with ASCII letters upper-cased.
    ResourceName ToUpper() const;
    // The upper-cased bytes as one word: equal for names that differ only in
    // letter case, distinct otherwise. The key of every lookup by name.
    std::uint64_t GetLookupKey() const;

private:
    char bytes_[Length] = {};
};

static_assert(sizeof(ResourceName) == 8, "resource names are stored raw in 8-byte record fields");
static_assert(std::is_trivially_copyable_v<ResourceName>);

}  // namespace wf
