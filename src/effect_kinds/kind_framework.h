#pragma once
// What the effect kinds share: the statistic modifier as one routine over a
// field descriptor, the state-bit and cure rows, the dice amount and the
// feedback line. A kind's Apply names its row and calls the routine; only
// the kinds whose arithmetic departs from the rows have code of their own.
//
// Threads: the game thread, inside a creature's effect pass or admission.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>

#include "effects/effect.h"
#include "scriptable/creature_derived_stats_fields.h"

namespace wf {

class Creature;
class CreatureDerivedStats;
class EffectList;
struct NamedEntry;

// The width and sign of a base-record field.
enum class BaseWidth : std::uint8_t { None, UnsignedByte, SignedByte, Signed16, Signed32, Unsigned32 };

// What mode 0 does with the amount.
enum class AddSign : std::uint8_t { Add, Subtract };

// Whether and how a row's results are held to its range.
enum class RangeUse : std::uint8_t {
    // Every path is clamped to low..high.
    Everywhere,
    // Nothing is clamped; a permanent result is stored at the base's width.
    Nowhere,
    // Nothing is clamped but the temporary percent result, held to at least 0.
    PercentAtLeastZero,
};

// What a row does with timing 1.
enum class PermanentForm : std::uint8_t {
    // Writes the base record, sets permanentChange and finished.
    BaseRecord,
    // No base field: writes the blocks whatever the timing, finished 0.
    None,
    // No base field: writes the blocks whatever the timing, finished untouched.
    NoneKeepFinished,
};

inline constexpr std::uint16_t NoDerivedOffset = 0xFFFF;
inline constexpr std::int32_t NoBound = std::numeric_limits<std::int32_t>::max();

// One statistic row: the derived field (D+ offset), its base-record field
// (record offset and width), the range, the sign of mode 0, the range's use,
// the permanent form, the 32-bit bonus field that timing 9 adds to in mode 0,
// and the current block's own range where it differs from the base's.
struct StatisticField {
    std::uint16_t derivedOffset = NoDerivedOffset;
    BaseWidth baseWidth = BaseWidth::None;
    std::uint16_t baseOffset = 0;
    std::int32_t low = 0;
    std::int32_t high = 0;
    AddSign addSign = AddSign::Add;
    RangeUse rangeUse = RangeUse::Everywhere;
    PermanentForm permanentForm = PermanentForm::BaseRecord;
    std::uint16_t timing9Offset = NoDerivedOffset;
    std::int32_t currentLow = NoBound;
    std::int32_t currentHigh = NoBound;
    // Mode 1 with timing 1 sets finished but not permanentChange.
    bool setLeavesBaseUnmarked = false;
    // ---- The rows of the late kinds (274 to 297).
    // Mode 0 adds param1's low 16 bits, with sign, whatever the field's width.
    bool addsLow16 = false;
    // Mode 1 sets the low byte of param1 without sign.
    bool setsUnsignedByte = false;
    // ---- End of the late kinds' row flags.
};

// The position of the derived field at a wire offset in the field table;
// ScalarFieldCount when no field starts there. (An index, not a pointer, so
// that the kind tables are built at compile time in every build.)
constexpr std::size_t FieldIndexAtOffset(std::size_t offset) {
    for (std::size_t index = 0; index < derived_stats::ScalarFieldCount; ++index) {
        if (derived_stats::ScalarFields[index].offset == offset) {
            return index;
        }
    }
    return derived_stats::ScalarFieldCount;
}

// The row of a derived field whose base-record field is the record source
// the derived-statistics table names for it.
constexpr StatisticField StatisticRow(std::uint16_t derivedOffset, BaseWidth baseWidth, std::int32_t low,
                                      std::int32_t high) {
    StatisticField row;
    row.derivedOffset = derivedOffset;
    row.baseWidth = baseWidth;
    const std::size_t index = FieldIndexAtOffset(derivedOffset);
    row.baseOffset = index < derived_stats::ScalarFieldCount
                         ? static_cast<std::uint16_t>(derived_stats::ScalarFields[index].source)
                         : 0;
    row.low = low;
    row.high = high;
    return row;
}
// The row of a derived field without a base-record field.
constexpr StatisticField UnbasedRow(std::uint16_t derivedOffset, std::int32_t low, std::int32_t high,
                                    PermanentForm form) {
    StatisticField row;
    row.derivedOffset = derivedOffset;
    row.low = low;
    row.high = high;
    row.permanentForm = form;
    return row;
}
// True when every based row's derived field takes its value from the record
// at the row's base offset (a compile-time check of a kind table).
constexpr bool RowReadsRecord(const StatisticField& row) {
    const std::size_t index = FieldIndexAtOffset(row.derivedOffset);
    if (index >= derived_stats::ScalarFieldCount) {
        return false;
    }
    if (row.baseWidth == BaseWidth::None) {
        return row.permanentForm != PermanentForm::BaseRecord;
    }
    using derived_stats::From;
    const derived_stats::ScalarField& field = derived_stats::ScalarFields[index];
    return (field.from == From::RecordByte || field.from == From::RecordSignedByte ||
            field.from == From::RecordUnsigned16 || field.from == From::RecordUnsigned32) &&
           field.source == row.baseOffset;
}

// The statistic modifier: by param2 0 (add), 1 (set) or 2 (percent of the
// base value), permanently with timing 1 or on the current and bonus blocks
// otherwise. Any other mode reports an assertion and changes nothing.
// Answers 1.
int ApplyStatisticModifier(Effect& effect, Creature& target, const StatisticField& field);
// The same with the mode given (for the kinds whose param2 is not a mode).
int ApplyStatisticMode(Effect& effect, Creature& target, const StatisticField& field, std::uint32_t mode);

// The percent value of a base value: base x percent / 100, computed wide,
// the fraction dropped toward zero.
std::int64_t PercentOf(std::int64_t base, std::int32_t param1);

// Reads and writes of the fields the rows name.
std::int64_t ReadBaseField(const Creature& creature, const StatisticField& field);
void WriteBaseField(Creature& creature, const StatisticField& field, std::int64_t value);
std::int64_t ReadDerivedField(const CreatureDerivedStats& block, std::uint16_t derivedOffset);
void WriteDerivedField(CreatureDerivedStats& block, std::uint16_t derivedOffset, std::int64_t value);
void AddToDerivedField(CreatureDerivedStats& block, std::uint16_t derivedOffset, std::int64_t amount);

// The state bit row: the bit in the current block; with timing 1 also in the
// base record, and finished. Answers 1.
int ApplyStateBit(Effect& effect, Creature& target, std::uint32_t bits);

// The cure row: the bits cleared in the base record and the current block,
// then the effects of each opcode removed (param2 filter -1 = any), from the
// timed list first unless equippedFirst; finished. Answers 1.
int ApplyCure(Effect& effect, Creature& target, std::uint32_t bits,
              std::initializer_list<std::uint16_t> opcodes, std::int32_t param2Filter = -1,
              bool equippedFirst = false);

// Removes the effects of the opcode from both lists (the running effect
// stays), the timed list first unless equippedFirst.
void RemoveFromBothLists(Creature& target, std::uint16_t opcode, std::int32_t param2Filter = -1,
                         bool equippedFirst = false, const ResourceName& nameFilter = ResourceName());

// The dice amount: param1 plus diceCount rolls of (RollDie(diceSides,
// modifier) + 1), at most 1,000 dice, summed in 64 bits and saturated into
// param1's signed 32 bits; the result is written back into param1 and
// answered. The modifier is the creature's settled roll modifier, negated
// for damage rolls.
std::int32_t RollDiceAmount(Effect& effect, const Creature& target, bool damageRoll);

// A 64-bit amount saturated into a signed 16- or 32-bit store.
std::int16_t SaturateTo16(std::int64_t value);
std::int32_t SaturateTo32(std::int64_t value);

// The feedback line of a kind: a DisplayTextRefMessage about the creature
// with its name as the speaker, when the World's feedback options show kind
// lines (bit 0x8). A text id of -1 posts nothing.
void PostKindFeedbackLine(Creature& target, std::int32_t textId);

// Throws a coloured glow of the kind (its flags and lifetime) from the
// point by the creature, at four fifths of the height of its figure; a
// directed glow aims at `aim`. Nothing when the creature stands in no area.
void LaunchGlowAtCreature(Creature& target, std::int16_t kind, std::uint16_t glowFlags,
                          std::uint16_t lifetime, const platform::Point& from, const platform::Point* aim);

// Appends the kind's kept entry, set to the value, to the list: built at the
// first pass and kept in the kind, so that a warm pass allocates nothing.
// An entry the list of a block not rebuilt since still holds is not changed
// under it: a new one is made instead.
template <typename Record, typename List>
void AddKeptEntry(std::shared_ptr<Record>& kept, List& list, const Record& value) {
    if (kept == nullptr || kept.use_count() > 1) {
        kept = std::make_shared<Record>(value);
    } else {
        *kept = value;
    }
    list.AddKept(kept);
}

// Appends a match entry for the opcode to the list of the block: it refuses
// every effect of the opcode, or with byParam2 those of the opcode and that
// param2. The entry is one the block kept from its last rebuild when it has
// one (no new effect at every pass), else a new one.
void AddMatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode, std::uint32_t param2,
                   bool byParam2);

// Adds the icon to the creature's portrait icons unless it is there.
void AddPortraitIcon(Creature& target, std::int32_t icon);

// Sends the creature event (the visual overlay's index and value) to the
// creature's peers, always.
void SendCreatureEvent(Creature& target, std::uint8_t entry, std::uint8_t value);
// The same unless the creature shows that overlay already (and is not asked
// to hear every event).
void SendEventUnlessShown(Creature& target, std::uint8_t entry, std::uint8_t value);

// The sum of count rolls of (RollDie(sides, modifier) + 1), at most MostDice
// dice (none for a count of 0 or less), in 64 bits.
[[nodiscard]] std::int64_t RollDiceSum(std::int64_t count, std::int32_t sides, std::int32_t modifier);

// Gives the creature's animation the colour effect unless it shows it
// already (kinds re-apply theirs at every pass, and the animation's list must
// not grow for as long as they last); a creature without an animation
// reports the assertion.
void GiveAnimationColourEffect(Creature& target, std::uint8_t type, std::uint8_t location,
                               std::uint32_t colour, std::uint8_t cycle);

// The effect's fields as the kinds read them.
std::int32_t Param1Of(const Effect& effect);
std::uint32_t Param2Of(const Effect& effect);
bool IsPermanentTiming(const Effect& effect);
bool IsFirstPass(const Effect& effect);
void ClearFirstPass(Effect& effect);

// The assertion of a mode the kind does not have.
void ReportBadMode(const Effect& effect, int line, const char* file);

// ---- The routines of the late kinds (256 to 297).
// Appends a match entry that refuses the effects of the opcode whose param1
// is the value, or whose resource is the name; taken back from the block's
// kept entries as AddMatchEntry does.
void AddParam1MatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode,
                         std::int32_t param1);
void AddResourceMatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode,
                           const ResourceName& resource);
// The block of the spell that made the effect, when a spell made it: its
// name with the refusal text (none above the party's allegiance limit).
// With a kept entry the kind's own entry is handed again (AddKeptEntry).
void AddSpellNameBlock(const Effect& effect, Creature& target, std::shared_ptr<NamedEntry>* kept = nullptr);
// Opens the party slot screen for the effect in the mode: the creature's
// party slot selected (none outside the party), the low bytes of param1
// and param2, the spell's name as the title of a spell's effect.
void OpenPartySlotScreenForEffect(const Effect& effect, Creature& target, std::uint16_t mode);
// Where a creature that jumps to the point lands: inside its area's search
// map, on the nearest cell its footprint may stand on (that cell's centre
// when the point's own cell is taken or blocked). Without a loaded search
// map the point itself.
[[nodiscard]] platform::Point LandingPoint(Creature& creature, platform::Point place);
// ---- End of the late kinds' routines.

}  // namespace wf
