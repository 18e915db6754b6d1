#pragma once
// Named script variables in a hashed table: the world's global variables and
// object names, each area's variables and object names, and a creature's own
// variables.
//
// Names are stored normalised: spaces removed, cut before the first character
// of the name cut set, the letters a to z upper-cased, at most 32 characters.
// A table probes linearly from the hash slot of a name and doubles its
// capacity when every slot is taken; it never shrinks. It has no lock.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf {

class Creature;
struct EffectBody;

// One variable as stored in area records, the game image, saved areas and
// packets: 84 bytes, little-endian, no padding. The real value sits at an
// offset that is not a multiple of 8, so it is kept as its 8 bytes (a packed
// double member would be misaligned wherever a reference to it is taken). An empty name (first byte 0)
// marks a free slot. Name and text read as texts stop at their first NUL or
// at the end of their 32 bytes; a full field has no terminator.
struct VariableEntry {
    static constexpr std::size_t NameLength = 32;
    static constexpr std::size_t TextLength = 32;

    // Writes the first 32 characters of the text (up to its first NUL),
    // padding with NUL.
    void SetName(std::string_view newName);
    std::string GetName() const;
    void SetText(std::string_view newText);
    std::string GetText() const;
    // Copies every field; name and text as texts padded with NUL, so bytes
    // after their first NUL are not carried over.
    void Assign(const VariableEntry& other);
    double GetRealValue() const;
    void SetRealValue(double newValue);

    char name[NameLength] = {};
    std::uint16_t short1 = 0;
    std::uint16_t short2 = 0;
    std::int32_t value2 = 0;                  // a point variable's y
    std::int32_t value = 0;                   // every integer read and write; an object id in the name tables
    std::array<std::uint8_t, 8> realValue{};  // an IEEE double
    char text[TextLength] = {};
};

static_assert(sizeof(VariableEntry) == 84, "variable entries are stored raw in files and packets");
static_assert(offsetof(VariableEntry, name) == 0);
static_assert(offsetof(VariableEntry, short1) == 32);
static_assert(offsetof(VariableEntry, short2) == 34);
static_assert(offsetof(VariableEntry, value2) == 36);
static_assert(offsetof(VariableEntry, value) == 40);
static_assert(offsetof(VariableEntry, realValue) == 44);
static_assert(offsetof(VariableEntry, text) == 52);
static_assert(alignof(VariableEntry) == 4);
static_assert(std::is_trivially_copyable_v<VariableEntry>);
static_assert(std::numeric_limits<double>::is_iec559, "realValue is an IEEE double");
static_assert(std::endian::native == std::endian::little,
              "variable entries are stored as they lie in memory");

// The capacity with which the world and the areas build their tables.
inline constexpr std::int32_t StandardVariableTableCapacity = 512;
// No table grows beyond this many slots (84 MiB of entries); a table that is
// full at its limit refuses new names.
inline constexpr std::int32_t MaxVariableTableCapacity = 1 << 20;

// A name is cut before the first of these characters (the comment marks of
// the text formats).
inline constexpr std::string_view VariableNameCutSet = "#;";

// The weight of each character position in the hash of a name. All are odd,
// so that no weight adds a factor of two to the product; they were picked
// among random sets for an even spread of typical script names (words,
// numbered flags) over 512 slots.
inline constexpr std::array<std::uint32_t, 32> VariableHashWeights = {
    0x8C5187C1, 0x137C56AF, 0x58886F39, 0x993955BF, 0xD848292D, 0x9B11BF0D, 0x49E1859F, 0x1634106F,
    0x82A5F8B3, 0xED60F365, 0x58043667, 0x64961C01, 0x6A5DCF77, 0x04C66343, 0xF94ECF69, 0x0847B35F,
    0x1A8E39A1, 0xD8F089C7, 0x71D81317, 0xA6F6626B, 0x398CFD11, 0xCD9645CD, 0x597D31C5, 0x15E4AFDF,
    0xFFAD6E8B, 0x7F75B7E1, 0x544CEFD3, 0xEADE4845, 0x9B975339, 0x8AD21773, 0x6B6C02CF, 0xD609577F,
};

class VariableTable {
public:
    // A table of that many empty slots, growing up to capacityLimit slots
    // (at most MaxVariableTableCapacity). A capacity below 1 or above the
    // limit is reported and taken as 1 or as the limit.
    explicit VariableTable(std::int32_t capacity, std::int32_t capacityLimit = MaxVariableTableCapacity);
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    // Normalises the entry's name in place (the caller's record changes), then
    // inserts the entry or overwrites every field of the entry of that name.
    // Stores nothing when the normalised name is empty, or when the table is
    // full and doubling it would pass its limit (reported). True when stored.
    bool Set(VariableEntry& entry);
    // The entry whose stored name equals the normalised text, or null. The
    // caller may change the entry's values in place. An empty normalised text
    // finds the first free slot of its probe sequence (null in a full table).
    VariableEntry* Find(std::string_view name);
    // Empties every slot; the capacity stays.
    void ClearEntries();
    // Replaces `entries` with copies of the stored variables in slot order and
    // answers their count. The count is 32-bit, since a table that grew can
    // hold more than a 16-bit count says; writers of 16-bit counts must check.
    std::uint32_t Collect(std::vector<VariableEntry>& entries) const;
    // Replaces the creature's opcode-187 timed effects by one permanent
    // opcode-187 effect per variable, which carries the variable's fields.
    void ToEffects(Creature& creature) const;
    // The variable that such an effect carries (24 text characters, the real
    // value as a whole number): the inverse of what ToEffects writes.
    static VariableEntry VariableOfEffect(const EffectBody& body);
    // True when the effect body restores a saved variable (not an ordinary
    // variable effect that sets its variable once).
    static bool RestoresSavedVariable(const EffectBody& body);

    // The start slot of a name's probe sequence: the name is taken as given
    // (not normalised), and only its first 32 characters count.
    std::int32_t Hash(std::string_view name) const;
    // Moves every variable into a new array of newCapacity slots. Refuses
    // (reported, false) a capacity that is not larger than the present one or
    // is beyond the table's limit.
    bool Grow(std::int32_t newCapacity);

    std::int32_t GetCapacity() const { return capacity_; }
    // Every slot, free ones included, in slot order.
    std::span<const VariableEntry> GetSlots() const { return entries_; }

private:
    // Stores an entry whose name is normalised and not empty; grows when full.
    bool Place(const VariableEntry& entry);
    // The slot of the name, or else the first free slot of its probe
    // sequence; null when every slot holds another name.
    VariableEntry* ProbeForSet(const char (&name)[VariableEntry::NameLength]);

    std::vector<VariableEntry> entries_;
    std::int32_t capacity_ = 0;
    std::int32_t capacityLimit_ = MaxVariableTableCapacity;
};

}  // namespace wf
