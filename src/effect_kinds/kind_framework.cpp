/*
 * Applies effects to a creature's statistics, state bits, effect lists, match entries and visuals
 * through functions shared by the effect kinds. A statistic change is described by a
 * StatisticField row and a mode: add, set or percent. Depending on timing and row, it goes into
 * the base record, or into additiveStats (add) and currentStats (set and percent) for the current
 * pass. Values travel as 64-bit integers and are clamped only when stored, so sums and percentages
 * do not wrap on the way. The finished and permanentChange marks on the effect carry the outcome
 * back, while the return value is 1 on the paths of the Apply functions here.
 */
#include "effect_kinds/kind_framework.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/coloured_glow.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "messages/creature_value_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
using derived_stats::FieldKind;
using derived_stats::ScalarField;

// The table position of the field that starts at each wire offset (-1 for
// none). The kinds look their fields up by offset at every pass, and a walk
// of the table from its start costs up to one comparison a field.
constexpr std::array<std::int16_t, CreatureScalarBlockSize> MakeFieldPositions() {
    // Indexed by byte offset, so an offset inside a field, not at its start, keeps -1 and is
    // treated as no field.
    std::array<std::int16_t, CreatureScalarBlockSize> positions{};
    positions.fill(-1);
    for (std::size_t position = 0; position < derived_stats::ScalarFieldCount; ++position) {
        positions[derived_stats::ScalarFields[position].offset] = static_cast<std::int16_t>(position);
    }
    return positions;
}
constexpr std::array<std::int16_t, CreatureScalarBlockSize> FieldPositions = MakeFieldPositions();

// derived_stats::FieldAtOffset by the table above.
const ScalarField* FieldAtOffset(std::size_t offset) {
    if (offset >= FieldPositions.size() || FieldPositions[offset] < 0) {
        return nullptr;
    }
    return &derived_stats::ScalarFields[static_cast<std::size_t>(FieldPositions[offset])];
}
// The table answers what a walk of the field table answers at every offset
// (compared by position: a sanitizer build does not fold address tests).
constexpr bool PositionsMatchTheWalk() {
    // The walk stops at the first field with the offset, while the table keeps the last one
    // written. Two fields sharing an offset would therefore disagree here and stop the build.
    for (std::size_t offset = 0; offset < FieldPositions.size(); ++offset) {
        std::int16_t walked = -1;
        for (std::size_t position = 0; position < derived_stats::ScalarFieldCount; ++position) {
            if (derived_stats::ScalarFields[position].offset == offset) {
                walked = static_cast<std::int16_t>(position);
                break;
            }
        }
        if (walked != FieldPositions[offset]) {
            return false;
        }
    }
    return true;
}
static_assert(PositionsMatchTheWalk());

// The highest mode accepted: 0 adds, 1 sets and 2 takes a percentage. ApplyStatisticMode rejects
// anything above it.
constexpr std::uint32_t PercentMode = 2;

// Lower bound of what the width can store, used with HighestOf to clamp in WriteBaseField. None
// has bounds too, but BaseFits turns such rows away before they are used.
std::int64_t LowestOf(BaseWidth width) {
    switch (width) {
        case BaseWidth::UnsignedByte:
        case BaseWidth::Unsigned32:
        case BaseWidth::None:
            return 0;
        case BaseWidth::SignedByte:
            return -128;
        case BaseWidth::Signed16:
            return -32768;
        case BaseWidth::Signed32:
            return std::numeric_limits<std::int32_t>::min();
    }
    return 0;
}

std::int64_t HighestOf(BaseWidth width) {
    switch (width) {
        case BaseWidth::UnsignedByte:
        case BaseWidth::None:
            return 255;
        case BaseWidth::SignedByte:
            return 127;
        case BaseWidth::Signed16:
            return 32767;
        case BaseWidth::Signed32:
            return std::numeric_limits<std::int32_t>::max();
        case BaseWidth::Unsigned32:
            return std::numeric_limits<std::uint32_t>::max();
    }
    return 0;
}

// None counts as a byte, so the amount for a row without a base field is still cut to its low 8
// bits by the two readers below.
bool IsByte(BaseWidth width) {
    return width == BaseWidth::UnsignedByte || width == BaseWidth::SignedByte || width == BaseWidth::None;
}

// The amount of an addition at the base field's width, read with sign.
std::int64_t AmountAtBaseWidth(std::int32_t amount, BaseWidth width) {
    if (IsByte(width)) {
        // The low byte is taken as signed: 5 stays 5, and 255 (0xFF) becomes -1, so an addition
        // can lower the value.
        return static_cast<std::int8_t>(amount & 0xFF);
    }
    if (width == BaseWidth::Signed16) {
        return static_cast<std::int16_t>(amount & 0xFFFF);
    }
    // 32-bit widths keep the whole amount with its sign, Unsigned32 included, so a negative amount
    // still subtracts there.
    return amount;
}

// The value of a set at the base field's width: a byte is read without sign
// unless the row's range reaches below 0 (or, without a range, the base
// field has a sign or there is no base field).
std::int64_t SetValueAtWidth(std::int32_t amount, const StatisticField& row, std::int32_t low) {
    if (!IsByte(row.baseWidth)) {
        return AmountAtBaseWidth(amount, row.baseWidth);
    }
    // The caller passes the lower bound that applies to its path: row.low for the base record,
    // CurrentLow for the current block. With amount 255 and a range from 0 the value is 255; with
    // a range from -100 the same byte reads as -1.
    const bool signedByte = row.rangeUse == RangeUse::Everywhere
                                ? low < 0
                                : row.baseWidth == BaseWidth::SignedByte || row.baseWidth == BaseWidth::None;
    return signedByte ? static_cast<std::int64_t>(static_cast<std::int8_t>(amount & 0xFF)) : (amount & 0xFF);
}

// Only an Everywhere range limits permanent values. PercentAtLeastZero has no effect here, leaving
// just the width clamp of WriteBaseField.
std::int64_t ClampPermanent(std::int64_t value, const StatisticField& row) {
    return row.rangeUse == RangeUse::Everywhere ? std::clamp<std::int64_t>(value, row.low, row.high) : value;
}

// NoBound means the row has no separate bound for the current block, so the permanent one is
// shared.
std::int32_t CurrentLow(const StatisticField& row) {
    return row.currentLow == NoBound ? row.low : row.currentLow;
}

// The percent flag matters only to PercentAtLeastZero rows: a percentage of -20 is raised to 0,
// while a set of -20 passes through.
std::int64_t ClampCurrent(std::int64_t value, const StatisticField& row, bool percent) {
    switch (row.rangeUse) {
        case RangeUse::Everywhere:
            return std::clamp<std::int64_t>(value, CurrentLow(row),
                                            row.currentHigh == NoBound ? row.high : row.currentHigh);
        case RangeUse::PercentAtLeastZero:
            return percent ? std::max<std::int64_t>(value, 0) : value;
        case RangeUse::Nowhere:
            break;
    }
    return value;
}

// Unsigned kinds fall to the default of 0, so a subtraction that goes below zero in such a field
// stops at 0.
std::int64_t FieldLowest(const ScalarField& field) {
    switch (field.kind) {
        case FieldKind::Signed16:
            return -32768;
        case FieldKind::Signed32:
            return std::numeric_limits<std::int32_t>::min();
        default:
            return 0;
    }
}

std::int64_t FieldHighest(const ScalarField& field) {
    switch (field.kind) {
        case FieldKind::Signed16:
            return 32767;
        case FieldKind::Unsigned16:
            return 65535;
        case FieldKind::Signed32:
            return std::numeric_limits<std::int32_t>::max();
        case FieldKind::Unsigned32:
            return std::numeric_limits<std::uint32_t>::max();
        case FieldKind::Name:
            break;
    }
    return 0;
}

// Base offsets in the rows count bytes from the start of the record, which is why it is viewed as
// raw bytes.
std::uint8_t* RecordBytes(Creature& creature) {
    return reinterpret_cast<std::uint8_t*>(&creature.record);
}

const std::uint8_t* RecordBytes(const Creature& creature) {
    return reinterpret_cast<const std::uint8_t*>(&creature.record);
}

std::size_t WidthInBytes(BaseWidth width) {
    switch (width) {
        case BaseWidth::Signed16:
            return 2;
        case BaseWidth::Signed32:
        case BaseWidth::Unsigned32:
            return 4;
        case BaseWidth::None:
            return 0;
        default:
            return 1;
    }
}

// Both base accessors rely on this check before touching the record. Width 0 means there is no
// base field, and the sum keeps a wide field from running past the end: a Signed16 at the record's
// last byte needs one byte too many and is refused.
bool BaseFits(const StatisticField& row) {
    const std::size_t width = WidthInBytes(row.baseWidth);
    return width != 0 && row.baseOffset + width <= sizeof(CreatureRecord);
}

// The 100 per cent value of the percent mode: the base record's field, or
// for a field without one the same field of the settled block.
std::int64_t PercentBase(const Creature& target, const StatisticField& row) {
    if (row.baseWidth == BaseWidth::None) {
        return ReadDerivedField(target.alternativeStats, row.derivedOffset);
    }
    return ReadBaseField(target, row);
}

}  // namespace

// Yields 0 when the row has no base field or the field would not fit in the record, so callers
// cannot tell that case from a stored 0.
std::int64_t ReadBaseField(const Creature& creature, const StatisticField& field) {
    if (!BaseFits(field)) {
        return 0;
    }
    const std::uint8_t* bytes = RecordBytes(creature) + field.baseOffset;
    switch (field.baseWidth) {
        case BaseWidth::UnsignedByte:
            return bytes[0];
        case BaseWidth::SignedByte:
            return static_cast<std::int8_t>(bytes[0]);
        case BaseWidth::Signed16: {
            // Copied out with memcpy because the offset may not be aligned for the type, and
            // reading through a cast pointer would be undefined.
            std::int16_t value = 0;
            std::memcpy(&value, bytes, sizeof(value));
            return value;
        }
        case BaseWidth::Signed32: {
            std::int32_t value = 0;
            std::memcpy(&value, bytes, sizeof(value));
            return value;
        }
        case BaseWidth::Unsigned32: {
            std::uint32_t value = 0;
            std::memcpy(&value, bytes, sizeof(value));
            return value;
        }
        case BaseWidth::None:
            break;
    }
    return 0;
}

// A row without a fitting base field is skipped silently, unlike WriteDerivedField, which reports
// an unknown offset.
void WriteBaseField(Creature& creature, const StatisticField& field, std::int64_t value) {
    if (!BaseFits(field)) {
        return;
    }
    // Held to what the field can hold: a result past the width never wraps.
    const std::int64_t held = std::clamp(value, LowestOf(field.baseWidth), HighestOf(field.baseWidth));
    std::uint8_t* bytes = RecordBytes(creature) + field.baseOffset;
    // The low 32 bits keep the two's complement pattern and the copy takes the first one, two or
    // four bytes, which relies on little-endian order. For -2 in a Signed16 field the bits are
    // 0xFFFFFFFE and the bytes FE FF are stored.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(held));
    std::memcpy(bytes, &bits, WidthInBytes(field.baseWidth));
}

// An offset where no field starts reads as 0 without a report.
std::int64_t ReadDerivedField(const CreatureDerivedStats& block, std::uint16_t derivedOffset) {
    const ScalarField* field = FieldAtOffset(derivedOffset);
    return field != nullptr ? derived_stats::LoadScalarField(block, *field) : 0;
}

void WriteDerivedField(CreatureDerivedStats& block, std::uint16_t derivedOffset, std::int64_t value) {
    const ScalarField* field = FieldAtOffset(derivedOffset);
    // Name fields hold no number, so they are refused together with unknown offsets and the block
    // stays unchanged.
    if (field == nullptr || field->kind == FieldKind::Name) {
        ReportAssertion(__LINE__, __FILE__, "WriteDerivedField", "no derived field at the offset");
        return;
    }
    // Saturates at the field's own limits: 70000 into an Unsigned16 field stores 65535, and -5
    // stores 0.
    derived_stats::StoreScalarField(block, *field,
                                    std::clamp(value, FieldLowest(*field), FieldHighest(*field)));
}

// The sum is formed in 64 bits and saturates on the write, so piling up additions stops at the
// field's limit instead of wrapping.
void AddToDerivedField(CreatureDerivedStats& block, std::uint16_t derivedOffset, std::int64_t amount) {
    WriteDerivedField(block, derivedOffset, ReadDerivedField(block, derivedOffset) + amount);
}

// Only the low 16 bits of param1 count, read with sign. Multiplying before dividing keeps the
// precision, and the division drops the fraction towards zero: 50 per cent of 15 is 750 / 100 = 7,
// and of -15 it is -7.
std::int64_t PercentOf(std::int64_t base, std::int32_t param1) {
    return base * static_cast<std::int16_t>(param1 & 0xFFFF) / 100;
}

int ApplyStatisticModifier(Effect& effect, Creature& target, const StatisticField& row) {
    return ApplyStatisticMode(effect, target, row, Param2Of(effect));
}

// Takes the mode as an argument, so a caller may choose one other than the effect's param2.
int ApplyStatisticMode(Effect& effect, Creature& target, const StatisticField& row, std::uint32_t mode) {
    // A bad mode is reported and leaves the creature and the effect's marks as they were; the
    // return value is still 1.
    if (mode > PercentMode) {
        ReportBadMode(effect, __LINE__, __FILE__);
        return 1;
    }
    const std::int32_t amount = Param1Of(effect);
    // Both conditions are needed: a Held effect whose row has another permanent form takes the
    // path of the current blocks further down.
    const bool permanent = IsPermanentTiming(effect) && row.permanentForm == PermanentForm::BaseRecord;
    if (permanent) {
        std::int64_t value = 0;
        if (mode == 0) {
            const std::int64_t change = AmountAtBaseWidth(amount, row.baseWidth);
            // With a base of 10 and an amount of 3, an ordinary row gives 13 and a Subtract row
            // gives 7.
            value = ReadBaseField(target, row) + (row.addSign == AddSign::Subtract ? -change : change);
        } else if (mode == 1) {
            value = SetValueAtWidth(amount, row, row.low);
        } else {
            // The percentage is of the stored base value itself: base 40 with param1 150 becomes
            // 60.
            value = PercentOf(ReadBaseField(target, row), amount);
        }
        // Two limits apply in turn: the row's own range here, then the storage width inside
        // WriteBaseField.
        WriteBaseField(target, row, ClampPermanent(value, row));
        // Only a set can go unmarked, and only on rows that ask for it; additions and percentages
        // mark the effect as having changed the base.
        if (!(mode == 1 && row.setLeavesBaseUnmarked)) {
            effect.permanentChange = 1;
        }
        // The base record has been altered for good, so another run of an addition or percentage
        // would change it a second time; the mark tells that the effect is done.
        effect.finished = 1;
        return 1;
    }

    // Additions accumulate in additiveStats, so several effects on one field sum up. Sets and
    // percentages overwrite currentStats, so the last one applied wins.
    if (mode == 0) {
        // EffectTiming::Permanent is a different timing from the Held that IsPermanentTiming
        // tests. Such an effect adds to another field when the row names one.
        const bool timing9Sum =
            row.timing9Offset != NoDerivedOffset && effect.GetTiming() == EffectTiming::Permanent;
        if (timing9Sum) {
            // The amount is widened before negation, because negating the lowest 32-bit value
            // would overflow. All 32 bits are used here, unlike the default route below.
            AddToDerivedField(target.additiveStats, row.timing9Offset,
                              row.addSign == AddSign::Subtract ? -std::int64_t{amount} : amount);
        } else {
            const ScalarField* field = FieldAtOffset(row.derivedOffset);
            // Only a four-byte field takes the whole amount, and then only if the row does not ask
            // for the low half. Otherwise the low 16 bits are read with sign, so 70000 adds 4464.
            const bool wide = field != nullptr && field->Width() == 4 && !row.addsLow16;
            const std::int64_t change = wide ? amount : static_cast<std::int16_t>(amount & 0xFFFF);
            AddToDerivedField(target.additiveStats, row.derivedOffset,
                              row.addSign == AddSign::Subtract ? -change : change);
        }
    } else {
        std::int64_t value = 0;
        if (mode == 1) {
            // setsUnsignedByte forces the low byte to 0 to 255 whatever the range says;
            // ClampCurrent below still applies the row's limits.
            value = row.setsUnsignedByte ? (amount & 0xFF) : SetValueAtWidth(amount, row, CurrentLow(row));
        } else {
            // The base comes from the record or alternativeStats, not from currentStats, which is
            // written here. Repeating the pass with the same inputs therefore gives the same value
            // instead of compounding.
            value = PercentOf(PercentBase(target, row), amount);
        }
        WriteDerivedField(target.currentStats, row.derivedOffset,
                          ClampCurrent(value, row, mode == PercentMode));
    }
    // NoneKeepFinished rows leave the mark as the caller set it; the others clear it, even for a
    // Held effect.
    if (row.permanentForm != PermanentForm::NoneKeepFinished) {
        effect.finished = 0;
    }
    return 1;
}

// The bits go into the current block on every call, and also into baseStateFlags when the timing
// is Held. With other timings the finished mark is left alone.
int ApplyStateBit(Effect& effect, Creature& target, std::uint32_t bits) {
    target.currentStats.stateFlags |= bits;
    if (IsPermanentTiming(effect)) {
        target.baseStateFlags |= bits;
        effect.finished = 1;
    }
    return 1;
}

// Runs the same removal on the timed and the equipped list; equippedFirst decides only the order.
// The cursor belongs to one list, so each call passes that of the list it searches.
void RemoveFromBothLists(Creature& target, std::uint16_t opcode, std::int32_t param2Filter,
                         bool equippedFirst, const ResourceName& nameFilter) {
    EffectList& timed = target.GetTimedEffects();
    EffectList& equipped = target.GetEquippedEffects();
    EffectList& first = equippedFirst ? equipped : timed;
    EffectList& second = equippedFirst ? timed : equipped;
    first.RemoveByOpcode(target, opcode, first.GetCursor(), param2Filter, nameFilter);
    second.RemoveByOpcode(target, opcode, second.GetCursor(), param2Filter, nameFilter);
}

// Clears the bits in both the base and the current flags, since a bit left in either would keep
// the state there. The effects of the listed opcodes are then removed in the order given; with an
// empty list only the bits change. The effect is finished whatever its timing.
int ApplyCure(Effect& effect, Creature& target, std::uint32_t bits,
              std::initializer_list<std::uint16_t> opcodes, std::int32_t param2Filter, bool equippedFirst) {
    target.baseStateFlags &= ~bits;
    target.currentStats.stateFlags &= ~bits;
    for (const std::uint16_t opcode : opcodes) {
        RemoveFromBothLists(target, opcode, param2Filter, equippedFirst);
    }
    effect.finished = 1;
    return 1;
}

// Clamping comes before the cast, so 40000 becomes 32767 rather than a negative number.
std::int16_t SaturateTo16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

std::int32_t SaturateTo32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Adds the roll to param1 and stores the total back, so later reads of param1 see the rolled
// amount. Call it once per effect: a second call would add another roll on top of the first.
std::int32_t RollDiceAmount(Effect& effect, const Creature& target, bool damageRoll) {
    const std::uint32_t count = effect.body.Read<std::uint32_t>(B::DiceCount);
    const auto sides = static_cast<std::int32_t>(effect.body.Read<std::uint32_t>(B::DiceSides));
    const std::int32_t rollModifier = target.alternativeStats.stat32;
    // The sign of the creature's modifier is turned round for a damage roll, so the same statistic
    // pushes the two sorts of roll in opposite directions.
    const std::int32_t modifier = damageRoll ? -rollModifier : rollModifier;
    // If param1 is 3 and RollDie returns 1 and 3 for two dice, the sum is 2 + 4 = 6 and the stored
    // amount is 9.
    const std::int32_t amount = SaturateTo32(Param1Of(effect) + RollDiceSum(count, sides, modifier));
    effect.body.Write<std::int32_t>(B::Param1, amount);
    return amount;
}

std::int64_t RollDiceSum(std::int64_t count, std::int32_t sides, std::int32_t modifier) {
    // A zero or negative count rolls nothing and gives 0. The upper limit bounds the loop, since
    // the count comes straight from the effect's data and may be huge.
    const std::int64_t dice = std::clamp<std::int64_t>(count, 0, EffectKindConstants::MostDice);
    std::int64_t sum = 0;
    for (std::int64_t die = 0; die < dice; ++die) {
        sum += std::int64_t{RollDie(sides, modifier)} + 1;
    }
    return sum;
}

void GiveAnimationColourEffect(Creature& target, std::uint8_t type, std::uint8_t location,
                               std::uint32_t colour, std::uint8_t cycle) {
    CreatureAnimation* animation = target.GetAnimation();
    if (animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the creature has no animation");
        return;
    }
    const CreatureAnimation::ColourEffectEntry wanted{type, location, colour, cycle};
    const auto& shown = animation->GetColourEffects();
    // All four values must match for the entry to count as present, so repeated calls do not stack
    // copies, while a different colour or cycle is added as its own entry.
    if (std::find(shown.begin(), shown.end(), wanted) == shown.end()) {
        animation->AddColorEffect(type, location, colour, cycle);
    }
}

void SendCreatureEvent(Creature& target, std::uint8_t entry, std::uint8_t value) {
    SendGameMessage(std::make_unique<SetVisualOverlayMessage>(target.id, target.id, entry, value));
}

// Skips the message when the overlay is already flagged as shown, unless the creature asks for all
// events. An entry beyond the end of overlayFlags counts as not shown and is sent.
void SendEventUnlessShown(Creature& target, std::uint8_t entry, std::uint8_t value) {
    // ImprovedInvisible has no flag of its own number here and is tracked under overlay 2. Only
    // the lookup uses that number; the message carries the original entry.
    const std::size_t overlay = entry == EffectKindConstants::EventEntry::ImprovedInvisible ? 2 : entry;
    const bool shown = overlay < target.overlayFlags.size() && target.overlayFlags[overlay];
    if (shown && !target.sendAllEvents) {
        return;
    }
    SendCreatureEvent(target, entry, value);
}

void PostKindFeedbackLine(Creature& target, std::int32_t textId) {
    // -1 stands for no text, and the line also needs the feedback option to be switched on.
    if (textId == -1 || (GetEffectOptions() & FeedbackByStringIdOption) == 0) {
        return;
    }
    PostCreatureTextLine(target, textId, target.GetNameColour());
}

namespace {

// A cleared match entry of the opcode that matches nothing yet: one the
// block kept from its last rebuild when it has one, else a new one.
std::unique_ptr<Effect> ClearedMatchEntry(CreatureDerivedStats& block, std::uint16_t opcode) {
    // Ownership passes to the caller. The result is null only when no spare was kept and the
    // factory makes no effect.
    std::unique_ptr<Effect> entry = block.TakeSpareMatchEntry();
    if (entry == nullptr) {
        EffectRecord record;
        InitEffectRecord(record, opcode);
        entry = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
        if (entry == nullptr) {
            return nullptr;
        }
    }
    // A spare still carries the data and flags of its former use, so everything the matching
    // depends on is reset. With all four match flags at 0 the entry matches nothing until the
    // caller's fill sets one.
    entry->body.Clear();
    entry->body.Write<std::uint32_t>(B::Opcode, opcode);
    entry->sourceId = -1;
    entry->ownerId = -1;
    entry->finished = 0;
    entry->permanentChange = 0;
    entry->matchByOpcode = 0;
    entry->matchByOpcodeAndParam2 = 0;
    entry->matchByOpcodeAndParam1 = 0;
    entry->matchByOpcodeAndResource = 0;
    return entry;
}

using MatchEntryKey = CreatureDerivedStats::MatchEntryKey;
using MatchEntryField = CreatureDerivedStats::MatchEntryField;

// Lists the match entry of the key: the one the block's last rebuild set
// aside when it is still there, as it is; else a cleared one given its
// field by `fill`.
template <typename Fill>
void ListMatchEntry(CreatureDerivedStats& block, EffectList& list, const MatchEntryKey& key, Fill fill) {
    // An entry taken back is not filled again, so the key has to cover everything that `fill`
    // writes. A value left out of the key would let an entry with old contents stand in for the
    // new one.
    if (block.TakeBackMatchEntry(list, key) != nullptr) {
        return;
    }
    std::unique_ptr<Effect> entry = ClearedMatchEntry(block, key.opcode);
    if (entry == nullptr) {
        return;
    }
    fill(*entry);
    // The plain pointer is taken before the move, which leaves `entry` empty. The list owns the
    // effect from then on, and the block only notes where it is under the key.
    const Effect* listed = entry.get();
    list.AddTail(std::move(entry));
    block.NoteMatchEntry(list, key, listed);
}

}  // namespace

void AddMatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode, std::uint32_t param2,
                   bool byParam2) {
    MatchEntryKey key;
    key.opcode = opcode;
    key.field = byParam2 ? MatchEntryField::Param2 : MatchEntryField::OpcodeOnly;
    // Without byParam2 the value is forced to 0, so requests for one opcode share a single key
    // whatever param2 they bring.
    key.value = byParam2 ? param2 : 0;
    ListMatchEntry(block, list, key, [&key](Effect& entry) {
        entry.body.Write<std::uint32_t>(B::Param2, key.value);
        entry.matchByOpcode = key.field == MatchEntryField::OpcodeOnly ? 1 : 0;
        entry.matchByOpcodeAndParam2 = key.field == MatchEntryField::Param2 ? 1 : 0;
    });
}

void AddParam1MatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode,
                         std::int32_t param1) {
    MatchEntryKey key;
    key.opcode = opcode;
    key.field = MatchEntryField::Param1;
    // The key holds the bit pattern, so -1 is kept as 0xFFFFFFFF and still differs from every
    // other param1; the entry's body gets the signed value.
    key.value = static_cast<std::uint32_t>(param1);
    ListMatchEntry(block, list, key, [param1](Effect& entry) {
        entry.body.Write<std::int32_t>(B::Param1, param1);
        entry.matchByOpcodeAndParam1 = 1;
    });
}

// The resource itself is the distinguishing part of the key, so two resources under one opcode
// give two entries.
void AddResourceMatchEntry(CreatureDerivedStats& block, EffectList& list, std::uint16_t opcode,
                           const ResourceName& resource) {
    MatchEntryKey key;
    key.opcode = opcode;
    key.field = MatchEntryField::Resource;
    key.resource = resource;
    ListMatchEntry(block, list, key, [&resource](Effect& entry) {
        entry.body.WriteName(B::Resource, resource);
        entry.matchByOpcodeAndResource = 1;
    });
}

// Keeps the icons unique and in the order they were first added.
void AddPortraitIcon(Creature& target, std::int32_t icon) {
    if (std::find(target.portraitIcons.begin(), target.portraitIcons.end(), icon) ==
        target.portraitIcons.end()) {
        target.portraitIcons.push_back(icon);
    }
}

std::int32_t Param1Of(const Effect& effect) {
    return effect.body.Read<std::int32_t>(B::Param1);
}

std::uint32_t Param2Of(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(B::Param2);
}

// Tests for Held, not for the timing named Permanent, which ApplyStatisticMode handles separately.
bool IsPermanentTiming(const Effect& effect) {
    return effect.GetTiming() == EffectTiming::Held;
}

// Stays true until ClearFirstPass is called on the effect; reading it does not clear it.
bool IsFirstPass(const Effect& effect) {
    return effect.body.Read<std::uint32_t>(B::FileFlag) != 0;
}

void ClearFirstPass(Effect& effect) {
    effect.body.Write<std::uint32_t>(B::FileFlag, 0);
}

void LaunchGlowAtCreature(Creature& target, std::int16_t kind, std::uint16_t glowFlags,
                          std::uint16_t lifetime, const platform::Point& from, const platform::Point* aim) {
    if (target.area == nullptr) {
        return;
    }
    std::int32_t height = 0;
    if (const CreatureAnimation* animation = target.GetAnimation()) {
        const platform::Rect box = animation->GetBounds(0);
        // Four fifths of the height of the animation's bounds, multiplied first to keep precision:
        // a box from -50 to 10 is 60 high and gives 48. Without an animation the glow starts at
        // height 0.
        height = (box.bottom - box.top) * 8 / 10;
    }
    auto glow = std::make_unique<ColouredGlow>(kind, glowFlags, lifetime);
    // The aim is optional; a null pointer leaves the glow's own default in place.
    if (aim != nullptr) {
        glow->SetAim(aim->x, aim->y);
    }
    static_cast<void>(
        ColouredGlow::Launch(std::move(glow), target.area, from, height, EffectKindConstants::GlowListKind));
}

// The caller hands in its own line and file, so the report points to where the mode was rejected
// and not to this helper.
void ReportBadMode(const Effect& effect, int line, const char* file) {
    static_cast<void>(effect);
    ReportAssertion(line, file, "param2 < 3", "the effect's mode is not one its kind has");
}

platform::Point LandingPoint(Creature& creature, platform::Point place) {
    const Area* area = creature.area;
    // Without an area or a map with a size there is nothing to search, and the clamps below would
    // get an upper bound under their lower one, so the place is returned unchanged.
    if (area == nullptr || area->searchMap.GetWidth() <= 0 || area->searchMap.GetHeight() <= 0) {
        return place;
    }
    const SearchMap& map = area->searchMap;
    // Brings the point onto the map before the division, so the cell is in range. On a map 100
    // cells wide the largest x is 100 * SearchCellWidth - 1, which falls in cell 99.
    place.x = std::clamp<std::int32_t>(place.x, 0, map.GetWidth() * SearchCellWidth - 1);
    place.y = std::clamp<std::int32_t>(place.y, 0, map.GetHeight() * SearchCellHeight - 1);
    const std::int32_t cellX = place.x / SearchCellWidth;
    const std::int32_t cellY = place.y / SearchCellHeight;
    // Starts as the cell of the place itself, so if the search leaves it alone the comparison
    // below sees no move.
    CellPoint cell{cellX, cellY};
    static_cast<void>(map.FindFreeSpot(&cell, cellX, cellY, creature.GetLineOfSightTable().data(),
                                       creature.GetFootprintSize(), -1));
    // The exact clamped point is kept when its own cell is chosen; only a move to another cell
    // snaps the point to that cell's centre.
    if (cell.x != cellX || cell.y != cellY) {
        place = {cell.x * SearchCellWidth + SearchCellWidth / 2,
                 cell.y * SearchCellHeight + SearchCellHeight / 2};
    }
    return place;
}

}  // namespace wf
