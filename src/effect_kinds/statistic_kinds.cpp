// The statistic modifier kinds: one row of the statistic table each, and the
// members whose arithmetic departs from the rows (defence 0, attack rate 1,
// steadiness 23, resistance 31, level counts 42 and the fixed-value kinds
// 58, 80, 98, 102 and 103).
#include <algorithm>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_kinds.h"

namespace wf {

namespace {

namespace D = EffectKindConstants::DerivedOffset;

// Changes a creature's numeric statistics. Most kinds are a row in a compile-time table that
// describes the field, its base width, range and sign; their Apply looks the row up by opcode and
// hands it to ApplyStatisticModifier. The small builders take a row by value and return an altered
// copy, so they can be nested. Kinds 0 and 1 use rows outside the table and call
// ApplyStatisticMode for their ordinary cases, kind 31 puts a test before its table row, and the
// remaining kinds write their fields directly. Timed changes go to currentStats, permanent ones to
// the base fields.
constexpr StatisticField Subtracting(StatisticField row) {
    row.addSign = AddSign::Subtract;
    return row;
}
constexpr StatisticField WithRangeUse(StatisticField row, RangeUse use) {
    row.rangeUse = use;
    return row;
}
constexpr StatisticField WithTiming9(StatisticField row, std::uint16_t timing9Offset) {
    row.timing9Offset = timing9Offset;
    return row;
}
// A save threshold: the base 0..20, the current block -20..20, mode 0
// lowers it (lower is better).
constexpr StatisticField SaveRow(std::uint16_t derivedOffset) {
    // With the subtracting sign, an amount of 2 takes a threshold of 14 to 12, and -2 takes it to
    // 16.
    StatisticField row = Subtracting(StatisticRow(derivedOffset, BaseWidth::UnsignedByte, 0, 20));
    row.currentLow = -20;
    row.currentHigh = 20;
    return row;
}
constexpr StatisticField ScoreRow(std::uint16_t derivedOffset) {
    return StatisticRow(derivedOffset, BaseWidth::UnsignedByte, 0, 25);
}
constexpr StatisticField ResistanceRow(std::uint16_t derivedOffset) {
    return StatisticRow(derivedOffset, BaseWidth::SignedByte, 0, 100);
}
constexpr StatisticField PercentRow(std::uint16_t derivedOffset) {
    return StatisticRow(derivedOffset, BaseWidth::UnsignedByte, 0, 100);
}
constexpr StatisticField UnclampedRow(std::uint16_t derivedOffset, BaseWidth width) {
    // The 0, 0 bounds are placeholders. The range has to be switched off with them, since clamping
    // to 0..0 would turn each value into 0.
    return WithRangeUse(StatisticRow(derivedOffset, width, 0, 0), RangeUse::Nowhere);
}
constexpr StatisticField PercentAtLeastZeroRow(std::uint16_t derivedOffset) {
    return WithRangeUse(StatisticRow(derivedOffset, BaseWidth::UnsignedByte, 0, 0),
                        RangeUse::PercentAtLeastZero);
}

// The opcode is the lookup key. The search takes the first match, so the order of rows does not
// matter but a second row with the same opcode would never be reached.
struct KindRow {
    std::uint16_t opcode;
    StatisticField field;
};

// clang-format off
constexpr KindRow StatisticRows[] = {
    {6, ScoreRow(90)},
    {10, ScoreRow(88)},
    {15, ScoreRow(86)},
    {19, ScoreRow(82)},
    {21, PercentRow(52)},
    {22, StatisticRow(66, BaseWidth::SignedByte, -20, 20)},
    {27, ResistanceRow(36)},
    {28, ResistanceRow(32)},
    {29, ResistanceRow(34)},
    {30, ResistanceRow(30)},
    {31, UnbasedRow(D::ResistDamageBit6, 0, 100, PermanentForm::None)},
    {33, SaveRow(20)},
    {34, SaveRow(22)},
    {35, [] { StatisticField row = SaveRow(24); row.setLeavesBaseUnmarked = true; return row; }()},
    {36, SaveRow(26)},
    {37, SaveRow(28)},
    {44, ScoreRow(78)},
    {57, WithTiming9(UnclampedRow(56, BaseWidth::UnsignedByte), D::PercentRating3Timing9)},
    {60, ScoreRow(84)},
    {62, Subtracting(StatisticRow(D::HitThreshold, BaseWidth::SignedByte, 0, 25))},
    {73, WithRangeUse(UnbasedRow(128, 0, 0, PermanentForm::NoneKeepFinished), RangeUse::Nowhere)},
    {84, ResistanceRow(40)},
    {85, ResistanceRow(42)},
    {86, ResistanceRow(44)},
    {87, ResistanceRow(46)},
    {88, ResistanceRow(48)},
    {89, ResistanceRow(50)},
    {90, WithTiming9(PercentAtLeastZeroRow(54), D::PercentRating2Timing9)},
    {91, WithTiming9(PercentAtLeastZeroRow(58), D::PercentRating4Timing9)},
    {92, WithTiming9(PercentAtLeastZeroRow(60), D::PercentRating5Timing9)},
    {93, PercentRow(62)},
    {94, PercentRow(64)},
    {95, PercentAtLeastZeroRow(68)},
    {96, PercentRow(80)},
    {97, PercentRow(70)},
    {104, UnclampedRow(96, BaseWidth::Signed32)},
    {105, UnclampedRow(100, BaseWidth::Unsigned32)},
    {106, UnclampedRow(104, BaseWidth::UnsignedByte)},
    {108, PercentAtLeastZeroRow(112)},
};
// clang-format on

constexpr bool RowsReadTheRecord() {
    // Evaluated by the static_assert below, so a row whose base field and derived field disagree
    // stops the build. New rows are covered without further work.
    for (const KindRow& row : StatisticRows) {
        if (!RowReadsRecord(row.field)) {
            return false;
        }
    }
    return true;
}
static_assert(RowsReadTheRecord(), "a statistic row's base field is not its derived field's record source");

constexpr const StatisticField& RowOf(std::uint16_t opcode) {
    for (const KindRow& row : StatisticRows) {
        if (row.opcode == opcode) {
            return row.field;
        }
    }
    // An opcode without a row gets the first one, that of opcode 6, and no error. Whoever passes a
    // new number here must add its row to the table first.
    return StatisticRows[0].field;
}

// The defence fields by the type of opcode 0.
constexpr StatisticField DefenceRow(std::uint16_t derivedOffset) {
    // Adding subtracts here as well: an amount of 3 takes a defence of 5 to 2.
    return Subtracting(StatisticRow(derivedOffset, BaseWidth::Signed16, -20, 20));
}
// This type does not add to a field: it replaces the main defence with the amount when the amount
// is lower.
constexpr std::uint32_t LowestDefenceType = 16;

// The two scales of the attack rate.
constexpr std::int64_t FirstScaleTop = 5;
constexpr std::int64_t SecondScaleBottom = 6;
constexpr std::int64_t SecondScaleTop = 10;
// The generic row spans both scales, 0..5 and 6..10. Code that must not cross from one to the
// other has to clamp by itself.
constexpr StatisticField AttackRateRow = StatisticRow(D::AttackRate, BaseWidth::UnsignedByte, 0, 10);

// Takes a percentage within one scale. The first works on the base directly and never yields less
// than 1: 4 at 50 percent is 2, and at 10 percent it is 1. The second measures from 5: 8 at 100
// percent is 3 + 5 = 8, at 200 percent 6 + 5 = 11, which is held to 10, and at 0 percent 5, which
// is raised to 6.
std::int64_t ScaledAttackRatePercent(std::int64_t base, std::int32_t param1, bool firstScale) {
    if (firstScale) {
        return std::max<std::int64_t>(std::clamp<std::int64_t>(PercentOf(base, param1), 0, FirstScaleTop), 1);
    }
    return std::clamp<std::int64_t>(PercentOf(base - FirstScaleTop, param1) + FirstScaleTop,
                                    SecondScaleBottom, SecondScaleTop);
}

}  // namespace

// One number yields both the class name and the row lookup, so the two cannot drift apart, but a
// matching table row must exist. Opcode 31 has a row and no line below, because its own Apply
// tests a condition before using it.
#define WF_STATISTIC_ROW_KIND(number)                                \
    int EffectKind##number::Apply(Creature& target) {                \
        return ApplyStatisticModifier(*this, target, RowOf(number)); \
    }
WF_STATISTIC_ROW_KIND(6)
WF_STATISTIC_ROW_KIND(10)
WF_STATISTIC_ROW_KIND(15)
WF_STATISTIC_ROW_KIND(19)
WF_STATISTIC_ROW_KIND(21)
WF_STATISTIC_ROW_KIND(22)
WF_STATISTIC_ROW_KIND(27)
WF_STATISTIC_ROW_KIND(28)
WF_STATISTIC_ROW_KIND(29)
WF_STATISTIC_ROW_KIND(30)
WF_STATISTIC_ROW_KIND(33)
WF_STATISTIC_ROW_KIND(34)
WF_STATISTIC_ROW_KIND(35)
WF_STATISTIC_ROW_KIND(36)
WF_STATISTIC_ROW_KIND(37)
WF_STATISTIC_ROW_KIND(44)
WF_STATISTIC_ROW_KIND(57)
WF_STATISTIC_ROW_KIND(60)
WF_STATISTIC_ROW_KIND(62)
WF_STATISTIC_ROW_KIND(73)
WF_STATISTIC_ROW_KIND(84)
WF_STATISTIC_ROW_KIND(85)
WF_STATISTIC_ROW_KIND(86)
WF_STATISTIC_ROW_KIND(87)
WF_STATISTIC_ROW_KIND(88)
WF_STATISTIC_ROW_KIND(89)
WF_STATISTIC_ROW_KIND(90)
WF_STATISTIC_ROW_KIND(91)
WF_STATISTIC_ROW_KIND(92)
WF_STATISTIC_ROW_KIND(93)
WF_STATISTIC_ROW_KIND(94)
WF_STATISTIC_ROW_KIND(95)
WF_STATISTIC_ROW_KIND(96)
WF_STATISTIC_ROW_KIND(97)
WF_STATISTIC_ROW_KIND(104)
WF_STATISTIC_ROW_KIND(105)
WF_STATISTIC_ROW_KIND(106)
WF_STATISTIC_ROW_KIND(108)
#undef WF_STATISTIC_ROW_KIND

int EffectKind0::Apply(Creature& target) {
    const std::uint32_t type = Param2Of(*this);
    // Type 16 is handled ahead of the switch because it takes a minimum instead of applying a
    // signed change.
    if (type == LowestDefenceType) {
        const StatisticField row = DefenceRow(D::Defence);
        // The low 16 bits are read as a signed number, so 0xFFFE means -2.
        const std::int64_t amount = static_cast<std::int16_t>(Param1Of(*this) & 0xFFFF);
        // The permanent form lowers the base and never raises it: with a base of 5, an amount of 2
        // gives 2 and 7 leaves 5, while -30 is held to -20. The timed form compares with the
        // current value instead and does not clamp here.
        if (IsPermanentTiming(*this)) {
            WriteBaseField(
                target, row,
                std::clamp<std::int64_t>(std::min(amount, ReadBaseField(target, row)), row.low, row.high));
            permanentChange = 1;
            finished = 1;
        } else {
            WriteDerivedField(target.currentStats, D::Defence,
                              std::min(amount, ReadDerivedField(target.currentStats, D::Defence)));
        }
        return 1;
    }
    std::uint16_t field = 0;
    // The type must be exactly one of these values. A combination such as 3 is reported and
    // changes nothing.
    switch (type) {
        case 0:
            field = D::Defence;
            break;
        case 1:
            field = D::DefenceVsType1;
            break;
        case 2:
            field = D::DefenceVsType2;
            break;
        case 4:
            field = D::DefenceVsType4;
            break;
        case 8:
            field = D::DefenceVsType8;
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            return 1;
    }
    // Param2 has been used up as the defence type, so the mode is passed as a fixed 0.
    return ApplyStatisticMode(*this, target, DefenceRow(field), 0);
}

int EffectKind1::Apply(Creature& target) {
    const std::uint32_t mode = Param2Of(*this);
    const std::int32_t amount = Param1Of(*this);
    const bool permanent = IsPermanentTiming(*this);
    const std::int64_t base = ReadBaseField(target, AttackRateRow);
    switch (mode) {
        case 0:
            // A timed addition uses the whole 0..10 row. A permanent one stays on the base's own
            // scale: 4 plus 3 stops at 5, and 7 minus 4 stops at 6.
            if (!permanent) {
                return ApplyStatisticMode(*this, target, AttackRateRow, 0);
            }
            // A change stays on the scale the rate is on.
            WriteBaseField(target, AttackRateRow,
                           base <= FirstScaleTop
                               ? std::clamp<std::int64_t>(base + static_cast<std::int8_t>(amount & 0xFF), 0,
                                                          FirstScaleTop)
                               : std::clamp<std::int64_t>(base + static_cast<std::int8_t>(amount & 0xFF),
                                                          SecondScaleBottom, SecondScaleTop));
            break;
        case 1:
            return ApplyStatisticMode(*this, target, AttackRateRow, 1);
        case 2:
            if (!permanent) {
                // The scale is chosen by the current rate, which may already carry other changes,
                // but the percentage is taken of the base.
                const bool firstScale = ReadDerivedField(target.currentStats, D::AttackRate) <= FirstScaleTop;
                WriteDerivedField(target.currentStats, D::AttackRate,
                                  ScaledAttackRatePercent(base, amount, firstScale));
                // A timed percentage has to stay in force, so finished is cleared.
                finished = 0;
                return 1;
            }
            WriteBaseField(target, AttackRateRow,
                           ScaledAttackRatePercent(base, amount, base <= FirstScaleTop));
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            return 1;
    }
    // Only the permanent add and the permanent percentage reach this point; the other paths have
    // returned. The base now holds the result, so the effect can end.
    permanentChange = 1;
    finished = 1;
    return 1;
}

int EffectKind23::Apply(Creature& target) {
    constexpr std::uint8_t SteadySteadiness = 10;
    // The value is fixed at 10 and the effect's parameters are not read; one pass is enough.
    target.SettleSteadiness(SteadySteadiness);
    finished = 1;
    return 1;
}

int EffectKind31::Apply(Creature& target) {
    // While the settled resistance is whole, a lowering bonus does nothing.
    constexpr std::int64_t WholeResistance = 100;
    if (Param2Of(*this) == 0 && Param1Of(*this) < 0 &&
        ReadDerivedField(target.alternativeStats, D::ResistDamageBit6) == WholeResistance) {
        // The effect is kept instead of ended, so the reduction can take hold later, once the
        // settled resistance is no longer 100.
        finished = 0;
        return 1;
    }
    return ApplyStatisticModifier(*this, target, RowOf(31));
}

int EffectKind42::Apply(Creature& target) {
    const std::uint32_t levels = Param2Of(*this);
    const std::int32_t amount = Param1Of(*this);
    auto& entries = target.currentStats.nineLevelSlots;
    // Keeps a result within 16 unsigned bits: 2 minus 3 becomes 0, where a plain cast would give
    // 65535.
    const auto held = [](std::int64_t value) {
        return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
    };
    // A non-zero Param2 is a bit mask of entries: 5 (binary 101) selects indexes 0 and 2. The
    // amount is then a signed 16-bit change to both the total and the count at hand.
    if (levels != 0) {
        const std::int64_t change = static_cast<std::int16_t>(amount & 0xFFFF);
        for (std::size_t index = 0; index < entries.size(); ++index) {
            // An entry with no slots gains none, so a bonus does not open a level the creature
            // lacks.
            if ((levels & (1U << index)) != 0 && entries[index].slotCount > 0) {
                entries[index].slotCount = held(entries[index].slotCount + change);
                entries[index].slotCountNow = held(entries[index].slotCountNow + change);
            }
        }
        return 1;
    }
    // With an empty mask the amount means how many entries, from the first on, are doubled: 3
    // doubles indexes 0 to 2. Zero or a negative amount doubles none, and a large one stops at the
    // end of the array.
    for (std::size_t index = 0; index < entries.size() && static_cast<std::int64_t>(index) < amount;
         ++index) {
        entries[index].slotCount = held(std::int64_t{entries[index].slotCount} * 2);
        entries[index].slotCountNow = held(std::int64_t{entries[index].slotCountNow} * 2);
    }
    return 1;
}

int EffectKind58::Apply(Creature& target) {
    const std::uint32_t which = Param2Of(*this);
    // Param2 selects the field, and a value other than 0 or 1 changes nothing. The amount is
    // added, so several such effects sum up.
    if (which == 0 || which == 1) {
        AddToDerivedField(target.currentStats, which == 0 ? D::PercentModifierA : D::PercentModifierB,
                          Param1Of(*this));
    }
    return 1;
}

int EffectKind80::Apply(Creature& target) {
    constexpr std::int64_t Increase = 50;
    // The same two fields as kind 58, so both kinds add together: 50 from here and 20 from there
    // make 70.
    AddToDerivedField(target.currentStats, D::PercentModifierA, Increase);
    AddToDerivedField(target.currentStats, D::PercentModifierB, Increase);
    finished = 0;
    return 1;
}

int EffectKind98::Apply(Creature& target) {
    const std::uint32_t which = Param2Of(*this);
    if (which == 0 || which == 1) {
        // The setting is written, not added, so the effect applied last decides the value.
        WriteDerivedField(target.currentStats, which == 0 ? D::PercentSettingA : D::PercentSettingB,
                          Param1Of(*this));
    }
    return 1;
}

int EffectKind102::Apply(Creature& target) {
    const std::int32_t index = Param1Of(*this);
    // Both bounds are tested while the index is still signed; a negative value cast to size_t
    // would become a huge index. Blocking a level twice has the same result as once.
    if (index >= 0 && index < static_cast<std::int32_t>(target.currentStats.blockedLevelsA.size())) {
        target.currentStats.blockedLevelsA[static_cast<std::size_t>(index)] = 1;
    }
    return 1;
}

int EffectKind103::Apply(Creature& target) {
    // Written to the creature itself and not to the current block, so a single pass does it and
    // the effect ends.
    target.nameReference = Param1Of(*this);
    finished = 1;
    return 1;
}

}  // namespace wf
