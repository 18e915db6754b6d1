/*
 * Describes the scalar block as constexpr data, so that filling, adding, clamping and sending can
 * loop over entries instead of naming some 190 members. The Field overloads build each entry and
 * take its kind from the type of the member pointer, so the member's declaration decides how its
 * value is read and stored. ScalarFields is the source for everything below it: StatPositions is
 * computed from it, the two lookups search it, and the static_asserts test it while compiling.
 * LoadScalarField and StoreScalarField move single values between a block and 64-bit integers. A
 * new field needs a member, an entry at its place in wire order, and a block size that matches.
 */
#pragma once
// The field table of the derived statistics' scalar block: for every field
// its wire offset, width and signedness, statistic index (0: none), what
// FillFromRecord stores, how Add combines it and the limits ClampToLimits
// enforces. Every operation on the scalar fields walks this one table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "creatures/creature_record.h"
#include "scriptable/creature_derived_stats.h"

namespace wf::derived_stats {

// The kind fixes three things at once: the wire width, how the value widens to 64 bits, and which
// member pointer of ScalarField is set. Name is the 8-byte resource name, which has no numeric
// value.
enum class FieldKind : std::uint8_t { Signed16, Unsigned16, Signed32, Unsigned32, Name };
// What FillFromRecord stores: a record value at an offset (bytes widen
// without sign, signed bytes with sign), a constant, the two kit half-words,
// the default name or the rule set's default.
enum class From : std::uint8_t {
    // A byte of 0xFB is taken as 251; the same byte under RecordSignedByte is -5. Choosing between
    // the two therefore changes the value that meets the limits.
    RecordByte,
    RecordSignedByte,
    // Also feeds Signed16 fields. Kept as the low 16 bits, 0xFFFE then reads back as -2 in stat2,
    // while stat47, which is 32 bits wide, can hold all of 0..65535.
    RecordUnsigned16,
    RecordUnsigned32,
    // The source member is then the value itself and not an offset, which is why -1 is allowed
    // there. These values are not those of Reset: stat53 starts at 100 from a record but at 0
    // after Reset.
    Constant,
    // Two half-words make one 32-bit value, which a single source offset cannot describe. The
    // entry carries 0 as its source, and SourcesInsideRecord does not check where the halves are
    // read.
    KitWords,
    DefaultName,
    // Stands for RuleSetStat147, which a static_assert beside its definition holds within the
    // 1..24 that the entry of stat147 also uses as its limits.
    RuleSetDefault,
};
// Keep leaves the receiving block's own value, Sum adds the other block's, and Union ors the bits,
// so 0x1 and 0x4 give 0x5. A sum wraps at the field's width before the limits apply: 32767 + 1 in
// a Signed16 field is -32768 by the time it is clamped. The Union entries are all Unsigned32 and
// have no limits, as a numeric range means nothing for a set of bits.
enum class Combine : std::uint8_t { Keep, Sum, Union };

// Both bounds are inclusive. They are 64 bits wide so that the whole range of signed and unsigned
// 32-bit fields can be compared without a large unsigned value turning negative.
struct FieldLimits {
    // Needed because low and high default to 0: without the flag, an entry with no limits could
    // not be told from one that must be exactly 0.
    bool clamped = false;
    std::int64_t low = 0;
    std::int64_t high = 0;
};
// For fields whose every bit pattern is allowed. With Combine::Sum the wrapped result is then
// final, as for experience and money.
inline constexpr FieldLimits NoLimits{};
// Takes low first, then high; nothing here checks that low is not above high. With Limits(-20,
// 20), a stat2 of 15 plus 10 from another block gives 25 and is cut to 20.
constexpr FieldLimits Limits(std::int64_t low, std::int64_t high) {
    return FieldLimits{true, low, high};
}
// Leaves the top open, so the field's own width is the upper bound, 32767 for a Signed16 field.
// maxHitPoints uses it with 1: a total of 0 or less becomes 1 when the block is clamped.
constexpr FieldLimits AtLeast(std::int64_t low) {
    return FieldLimits{true, low, std::numeric_limits<std::int64_t>::max()};
}

// One row of the table. The Field functions fill it by position up to limits and then set one
// pointer by name, so reordering the members, or putting a new one before limits, means changing
// those functions too.
struct ScalarField {
    // Cannot be replaced by the member's place in the struct. The wire has no padding, so stat75
    // follows the 16-bit stat74 directly at 194, which is not a multiple of 4, while a compiler
    // normally aligns a 32-bit member in memory.
    std::uint16_t offset = 0;
    FieldKind kind = FieldKind::Name;
    // Neither the table position nor the wire order: levelFirst, levelSecond and levelThird lie
    // side by side but carry 34, 68 and 69. It is 0 for stateFlags and the resource name, which
    // cannot be asked for by index.
    std::int16_t statIndex = 0;
    From from = From::Constant;
    // Which of the two it is depends on from. It is signed so that constants such as the -1 of
    // stat172 fit; a negative value in an entry that reads the record fails SourcesInsideRecord.
    std::int32_t source = 0;  // record offset or constant
    Combine combine = Combine::Keep;
    FieldLimits limits{};
    // Of these four pointers the one matching kind is set and the others stay null; for Name all
    // four are null. Code must choose by kind before it dereferences one, since going through a
    // null member pointer is undefined behaviour.
    std::int16_t CreatureScalarBlock::*signed16 = nullptr;
    std::uint16_t CreatureScalarBlock::*unsigned16 = nullptr;
    std::int32_t CreatureScalarBlock::*signed32 = nullptr;
    std::uint32_t CreatureScalarBlock::*unsigned32 = nullptr;

    // Bytes the field takes on the wire. FieldsArePacked adds these up, so a wrong width here
    // shows as a mismatch at the next entry's offset.
    constexpr std::size_t Width() const {
        switch (kind) {
            case FieldKind::Signed16:
            case FieldKind::Unsigned16:
                return 2;
            case FieldKind::Signed32:
            case FieldKind::Unsigned32:
                return 4;
            case FieldKind::Name:
                return 8;
        }
        // Not reached for the kinds listed. A kind added to the enum without a case here would
        // count as 0 bytes, and the first entry using it would make FieldsArePacked fail instead
        // of shifting the image unnoticed.
        return 0;
    }
};

// The four overloads differ in the type of member alone. Changing a member from signed to unsigned
// in CreatureScalarBlock therefore selects another overload and changes its kind, with no edit to
// the table row.
constexpr ScalarField Field(std::uint16_t offset, std::int16_t CreatureScalarBlock::*member,
                            std::int16_t stat, From from, std::int32_t source, Combine combine,
                            FieldLimits limits) {
    ScalarField field{offset, FieldKind::Signed16, stat, from, source, combine, limits};
    field.signed16 = member;
    return field;
}
// Chosen by the three level fields. Their values widen without sign, so 0xFFFF loads as 65535 and
// not as -1.
constexpr ScalarField Field(std::uint16_t offset, std::uint16_t CreatureScalarBlock::*member,
                            std::int16_t stat, From from, std::int32_t source, Combine combine,
                            FieldLimits limits) {
    ScalarField field{offset, FieldKind::Unsigned16, stat, from, source, combine, limits};
    field.unsigned16 = member;
    return field;
}
// Serves the entries whose constant is -1, which stays -1 in a signed 32-bit member.
constexpr ScalarField Field(std::uint16_t offset, std::int32_t CreatureScalarBlock::*member,
                            std::int16_t stat, From from, std::int32_t source, Combine combine,
                            FieldLimits limits) {
    ScalarField field{offset, FieldKind::Signed32, stat, from, source, combine, limits};
    field.signed32 = member;
    return field;
}
// The source is a signed 32-bit number here too, so a constant above 2147483647 could not be
// written directly; the constants given to these fields are all 0.
constexpr ScalarField Field(std::uint16_t offset, std::uint32_t CreatureScalarBlock::*member,
                            std::int16_t stat, From from, std::int32_t source, Combine combine,
                            FieldLimits limits) {
    ScalarField field{offset, FieldKind::Unsigned32, stat, from, source, combine, limits};
    field.unsigned32 = member;
    return field;
}
// Takes no member pointer, because the name is an array and fits none of the four. Keep and
// NoLimits leave it out of adding and clamping, and index 0 keeps it out of queries by statistic,
// so code that handles the name has to test for FieldKind::Name.
constexpr ScalarField NameField(std::uint16_t offset, From from, std::int32_t source) {
    return ScalarField{offset, FieldKind::Name, 0, from, source, Combine::Keep, NoLimits};
}

// In wire order.
inline constexpr ScalarField ScalarFields[] = {
    Field(0, &CreatureScalarBlock::stateFlags, 0, From::RecordUnsigned32, 24, Combine::Keep, NoLimits),
    Field(4, &CreatureScalarBlock::maxHitPoints, 1, From::RecordUnsigned16, 30, Combine::Sum, AtLeast(1)),
    Field(6, &CreatureScalarBlock::stat2, 2, From::RecordUnsigned16, 64, Combine::Sum, Limits(-20, 20)),
    Field(8, &CreatureScalarBlock::stat3, 3, From::RecordUnsigned16, 66, Combine::Sum, Limits(-20, 20)),
    Field(10, &CreatureScalarBlock::stat4, 4, From::RecordUnsigned16, 68, Combine::Sum, Limits(-20, 20)),
    Field(12, &CreatureScalarBlock::stat5, 5, From::RecordUnsigned16, 70, Combine::Sum, Limits(-20, 20)),
    Field(14, &CreatureScalarBlock::stat6, 6, From::RecordUnsigned16, 72, Combine::Sum, Limits(-20, 20)),
    Field(16, &CreatureScalarBlock::stat7, 7, From::RecordSignedByte, 74, Combine::Sum, Limits(-255, 255)),
    Field(18, &CreatureScalarBlock::stat8, 8, From::RecordByte, 75, Combine::Sum, Limits(0, 10)),
    Field(20, &CreatureScalarBlock::savingThrow1, 9, From::RecordByte, 76, Combine::Sum, Limits(-20, 20)),
    Field(22, &CreatureScalarBlock::savingThrow2, 10, From::RecordByte, 77, Combine::Sum, Limits(-20, 20)),
    Field(24, &CreatureScalarBlock::savingThrow3, 11, From::RecordByte, 78, Combine::Sum, Limits(-20, 20)),
    Field(26, &CreatureScalarBlock::savingThrow4, 12, From::RecordByte, 79, Combine::Sum, Limits(-20, 20)),
    Field(28, &CreatureScalarBlock::savingThrow5, 13, From::RecordByte, 80, Combine::Sum, Limits(-20, 20)),
    Field(30, &CreatureScalarBlock::stat14, 14, From::RecordSignedByte, 81, Combine::Sum, Limits(-128, 127)),
    Field(32, &CreatureScalarBlock::stat15, 15, From::RecordSignedByte, 82, Combine::Sum, Limits(-128, 127)),
    Field(34, &CreatureScalarBlock::stat16, 16, From::RecordSignedByte, 83, Combine::Sum, Limits(-128, 127)),
    Field(36, &CreatureScalarBlock::stat17, 17, From::RecordSignedByte, 84, Combine::Sum, Limits(-128, 127)),
    Field(38, &CreatureScalarBlock::stat18, 18, From::RecordSignedByte, 85, Combine::Sum, Limits(-128, 127)),
    Field(40, &CreatureScalarBlock::stat19, 19, From::RecordSignedByte, 86, Combine::Sum, Limits(-128, 127)),
    Field(42, &CreatureScalarBlock::stat20, 20, From::RecordSignedByte, 87, Combine::Sum, Limits(-128, 127)),
    Field(44, &CreatureScalarBlock::stat21, 21, From::RecordSignedByte, 88, Combine::Sum, Limits(-128, 127)),
    Field(46, &CreatureScalarBlock::stat22, 22, From::RecordSignedByte, 89, Combine::Sum, Limits(-128, 127)),
    Field(48, &CreatureScalarBlock::stat23, 23, From::RecordSignedByte, 90, Combine::Sum, Limits(-128, 127)),
    Field(50, &CreatureScalarBlock::stat24, 24, From::RecordSignedByte, 91, Combine::Sum, Limits(-128, 127)),
    Field(52, &CreatureScalarBlock::stat25, 25, From::RecordByte, 94, Combine::Sum, Limits(0, 255)),
    Field(54, &CreatureScalarBlock::stat26, 26, From::RecordByte, 95, Combine::Sum, Limits(0, 255)),
    Field(56, &CreatureScalarBlock::stat27, 27, From::RecordByte, 96, Combine::Sum, Limits(0, 255)),
    Field(58, &CreatureScalarBlock::stat28, 28, From::RecordByte, 97, Combine::Sum, Limits(0, 255)),
    Field(60, &CreatureScalarBlock::stat29, 29, From::RecordByte, 98, Combine::Sum, Limits(0, 255)),
    Field(62, &CreatureScalarBlock::stat30, 30, From::RecordByte, 99, Combine::Sum, Limits(0, 100)),
    Field(64, &CreatureScalarBlock::stat31, 31, From::RecordByte, 100, Combine::Sum, Limits(0, 100)),
    Field(66, &CreatureScalarBlock::stat32, 32, From::RecordSignedByte, 101, Combine::Sum, Limits(-20, 20)),
    Field(68, &CreatureScalarBlock::stat33, 33, From::RecordByte, 123, Combine::Sum, Limits(0, 255)),
    Field(70, &CreatureScalarBlock::levelFirst, 34, From::RecordByte, 556, Combine::Sum, Limits(0, 50)),
    Field(72, &CreatureScalarBlock::levelSecond, 68, From::RecordByte, 557, Combine::Sum, Limits(0, 50)),
    Field(74, &CreatureScalarBlock::levelThird, 69, From::RecordByte, 558, Combine::Sum, Limits(0, 50)),
    Field(76, &CreatureScalarBlock::stat35, 35, From::RecordByte, 559, Combine::Keep, NoLimits),
    Field(78, &CreatureScalarBlock::stat36, 36, From::RecordByte, 560, Combine::Sum, Limits(0, 25)),
    Field(80, &CreatureScalarBlock::stat37, 37, From::RecordByte, 561, Combine::Sum, Limits(0, 100)),
    Field(82, &CreatureScalarBlock::stat38, 38, From::RecordByte, 562, Combine::Sum, Limits(0, 25)),
    Field(84, &CreatureScalarBlock::stat39, 39, From::RecordByte, 563, Combine::Sum, Limits(0, 25)),
    Field(86, &CreatureScalarBlock::stat40, 40, From::RecordByte, 564, Combine::Sum, Limits(0, 25)),
    Field(88, &CreatureScalarBlock::stat41, 41, From::RecordByte, 565, Combine::Sum, Limits(0, 25)),
    Field(90, &CreatureScalarBlock::stat42, 42, From::RecordByte, 566, Combine::Sum, Limits(0, 25)),
    Field(92, &CreatureScalarBlock::stat43, 43, From::RecordUnsigned32, 12, Combine::Sum, NoLimits),
    Field(96, &CreatureScalarBlock::experience, 44, From::RecordUnsigned32, 16, Combine::Sum, NoLimits),
    Field(100, &CreatureScalarBlock::money, 45, From::RecordUnsigned32, 20, Combine::Sum, NoLimits),
    Field(104, &CreatureScalarBlock::stat46, 46, From::RecordByte, 568, Combine::Sum, Limits(0, 20)),
    Field(108, &CreatureScalarBlock::stat47, 47, From::RecordUnsigned16, 570, Combine::Sum, NoLimits),
    Field(112, &CreatureScalarBlock::stat48, 48, From::RecordByte, 60, Combine::Sum, Limits(10, 200)),
    Field(114, &CreatureScalarBlock::stat49, 49, From::RecordByte, 569, Combine::Keep, NoLimits),
    Field(116, &CreatureScalarBlock::stat135, 135, From::RecordByte, 61, Combine::Sum, Limits(0, 255)),
    Field(120, &CreatureScalarBlock::stat136, 136, From::RecordByte, 92, Combine::Sum, Limits(0, 255)),
    Field(124, &CreatureScalarBlock::stat137, 137, From::RecordByte, 93, Combine::Sum, Limits(0, 255)),
    Field(128, &CreatureScalarBlock::stat50, 50, From::Constant, 0, Combine::Sum, Limits(-128, 127)),
    Field(130, &CreatureScalarBlock::stat51, 51, From::Constant, 0, Combine::Sum, Limits(0, 100)),
    Field(132, &CreatureScalarBlock::stat52, 52, From::Constant, 0, Combine::Sum, Limits(0, 100)),
    Field(134, &CreatureScalarBlock::stat53, 53, From::Constant, 100, Combine::Sum, Limits(0, 255)),
    Field(136, &CreatureScalarBlock::stat54, 54, From::Constant, 100, Combine::Sum, Limits(0, 255)),
    Field(138, &CreatureScalarBlock::stat55, 55, From::Constant, 0, Combine::Sum, Limits(0, 32767)),
    Field(140, &CreatureScalarBlock::stat56, 56, From::Constant, 0, Combine::Sum, Limits(0, 32767)),
    Field(142, &CreatureScalarBlock::stat57, 57, From::Constant, 0, Combine::Sum, Limits(0, 32767)),
    Field(144, &CreatureScalarBlock::stat58, 58, From::Constant, 0, Combine::Union, NoLimits),
    Field(148, &CreatureScalarBlock::stat59, 59, From::Constant, 0, Combine::Union, NoLimits),
    Field(152, &CreatureScalarBlock::stat61, 61, From::Constant, 0, Combine::Union, NoLimits),
    Field(156, &CreatureScalarBlock::stat62, 62, From::Constant, 0, Combine::Union, NoLimits),
    Field(160, &CreatureScalarBlock::stat63, 63, From::Constant, 0, Combine::Union, NoLimits),
    Field(164, &CreatureScalarBlock::stat64, 64, From::Constant, 0, Combine::Union, NoLimits),
    Field(168, &CreatureScalarBlock::stat65, 65, From::Constant, 0, Combine::Union, NoLimits),
    Field(172, &CreatureScalarBlock::stat66, 66, From::Constant, 0, Combine::Union, NoLimits),
    Field(176, &CreatureScalarBlock::stat67, 67, From::Constant, 0, Combine::Union, NoLimits),
    Field(180, &CreatureScalarBlock::stat70, 70, From::Constant, 0, Combine::Union, NoLimits),
    Field(184, &CreatureScalarBlock::stat60, 60, From::Constant, 0, Combine::Sum, Limits(0, 255)),
    Field(186, &CreatureScalarBlock::orderOverrideMode, 71, From::Constant, 0, Combine::Keep, NoLimits),
    Field(188, &CreatureScalarBlock::stat72, 72, From::Constant, 0, Combine::Sum, Limits(-255, 255)),
    Field(190, &CreatureScalarBlock::stat73, 73, From::Constant, 0, Combine::Sum, Limits(-128, 127)),
    Field(192, &CreatureScalarBlock::stat74, 74, From::Constant, 0, Combine::Sum, Limits(-128, 127)),
    Field(194, &CreatureScalarBlock::stat75, 75, From::Constant, 0, Combine::Keep, NoLimits),
    Field(198, &CreatureScalarBlock::stat76, 76, From::Constant, 0, Combine::Keep, NoLimits),
    Field(202, &CreatureScalarBlock::stat77, 77, From::Constant, 0, Combine::Sum, NoLimits),
    Field(204, &CreatureScalarBlock::stat78, 78, From::Constant, 0, Combine::Sum, NoLimits),
    Field(206, &CreatureScalarBlock::stat79, 79, From::Constant, 0, Combine::Sum, NoLimits),
    Field(208, &CreatureScalarBlock::stat80, 80, From::Constant, 0, Combine::Sum, NoLimits),
    Field(210, &CreatureScalarBlock::stat81, 81, From::Constant, 0, Combine::Keep, NoLimits),
    Field(214, &CreatureScalarBlock::stat82, 82, From::Constant, 0, Combine::Keep, NoLimits),
    Field(218, &CreatureScalarBlock::stat83, 83, From::Constant, 0, Combine::Sum, NoLimits),
    Field(222, &CreatureScalarBlock::stat84, 84, From::Constant, 0, Combine::Sum, Limits(-255, 255)),
    Field(226, &CreatureScalarBlock::stat85, 85, From::Constant, 0, Combine::Sum, Limits(-255, 255)),
    Field(230, &CreatureScalarBlock::stat86, 86, From::Constant, 0, Combine::Sum, NoLimits),
    Field(234, &CreatureScalarBlock::stat87, 87, From::Constant, 0, Combine::Sum, NoLimits),
    Field(238, &CreatureScalarBlock::stat88, 88, From::Constant, 0, Combine::Sum, NoLimits),
    Field(242, &CreatureScalarBlock::stat89, 89, From::Constant, 0, Combine::Sum, NoLimits),
    Field(246, &CreatureScalarBlock::stat90, 90, From::Constant, 0, Combine::Sum, NoLimits),
    Field(250, &CreatureScalarBlock::stat91, 91, From::Constant, 0, Combine::Sum, NoLimits),
    Field(254, &CreatureScalarBlock::stat92, 92, From::Constant, 0, Combine::Sum, NoLimits),
    Field(258, &CreatureScalarBlock::stat93, 93, From::Constant, 0, Combine::Sum, NoLimits),
    Field(262, &CreatureScalarBlock::stat94, 94, From::Constant, 0, Combine::Sum, NoLimits),
    Field(266, &CreatureScalarBlock::stat95, 95, From::Constant, 0, Combine::Sum, NoLimits),
    Field(270, &CreatureScalarBlock::stat96, 96, From::Constant, 0, Combine::Sum, NoLimits),
    Field(274, &CreatureScalarBlock::stat97, 97, From::Constant, 0, Combine::Sum, NoLimits),
    Field(278, &CreatureScalarBlock::stat98, 98, From::Constant, 0, Combine::Sum, NoLimits),
    Field(282, &CreatureScalarBlock::stat99, 99, From::Constant, 0, Combine::Sum, NoLimits),
    Field(286, &CreatureScalarBlock::stat100, 100, From::Constant, 0, Combine::Sum, NoLimits),
    Field(290, &CreatureScalarBlock::stat101, 101, From::Constant, 0, Combine::Sum, NoLimits),
    Field(294, &CreatureScalarBlock::stat102, 102, From::Constant, 0, Combine::Sum, NoLimits),
    Field(298, &CreatureScalarBlock::stat103, 103, From::Constant, 0, Combine::Sum, NoLimits),
    Field(302, &CreatureScalarBlock::stat104, 104, From::Constant, 0, Combine::Sum, NoLimits),
    Field(306, &CreatureScalarBlock::stat105, 105, From::Constant, 0, Combine::Sum, NoLimits),
    Field(310, &CreatureScalarBlock::stat106, 106, From::Constant, 0, Combine::Sum, NoLimits),
    Field(314, &CreatureScalarBlock::stat107, 107, From::Constant, 0, Combine::Sum, NoLimits),
    Field(318, &CreatureScalarBlock::stat108, 108, From::Constant, 0, Combine::Sum, NoLimits),
    Field(322, &CreatureScalarBlock::stat109, 109, From::Constant, 0, Combine::Sum, NoLimits),
    Field(326, &CreatureScalarBlock::stat110, 110, From::Constant, 0, Combine::Sum, NoLimits),
    Field(330, &CreatureScalarBlock::stat111, 111, From::Constant, 0, Combine::Sum, NoLimits),
    Field(334, &CreatureScalarBlock::stat112, 112, From::Constant, 0, Combine::Sum, NoLimits),
    Field(338, &CreatureScalarBlock::stat113, 113, From::Constant, 0, Combine::Sum, NoLimits),
    Field(342, &CreatureScalarBlock::stat114, 114, From::Constant, 0, Combine::Sum, NoLimits),
    Field(346, &CreatureScalarBlock::stat115, 115, From::Constant, 0, Combine::Sum, NoLimits),
    Field(350, &CreatureScalarBlock::stat116, 116, From::Constant, 0, Combine::Sum, NoLimits),
    Field(354, &CreatureScalarBlock::stat117, 117, From::Constant, 0, Combine::Sum, NoLimits),
    Field(358, &CreatureScalarBlock::stat118, 118, From::Constant, 0, Combine::Sum, NoLimits),
    Field(362, &CreatureScalarBlock::stat119, 119, From::Constant, 0, Combine::Sum, NoLimits),
    Field(366, &CreatureScalarBlock::stat120, 120, From::Constant, 0, Combine::Sum, NoLimits),
    Field(370, &CreatureScalarBlock::stat121, 121, From::Constant, 0, Combine::Sum, NoLimits),
    Field(374, &CreatureScalarBlock::stat122, 122, From::Constant, 0, Combine::Sum, NoLimits),
    Field(378, &CreatureScalarBlock::stat123, 123, From::Constant, 0, Combine::Sum, NoLimits),
    Field(382, &CreatureScalarBlock::stat124, 124, From::Constant, 0, Combine::Sum, NoLimits),
    Field(386, &CreatureScalarBlock::stat125, 125, From::Constant, 0, Combine::Sum, NoLimits),
    Field(390, &CreatureScalarBlock::stat126, 126, From::Constant, 0, Combine::Sum, NoLimits),
    Field(394, &CreatureScalarBlock::stat127, 127, From::Constant, 0, Combine::Sum, NoLimits),
    Field(398, &CreatureScalarBlock::stat128, 128, From::Constant, 0, Combine::Sum, NoLimits),
    Field(402, &CreatureScalarBlock::stat129, 129, From::Constant, 0, Combine::Sum, NoLimits),
    Field(406, &CreatureScalarBlock::stat130, 130, From::Constant, 0, Combine::Sum, NoLimits),
    Field(410, &CreatureScalarBlock::stat131, 131, From::Constant, 0, Combine::Sum, NoLimits),
    Field(414, &CreatureScalarBlock::stat132, 132, From::Constant, 0, Combine::Sum, NoLimits),
    Field(418, &CreatureScalarBlock::stat133, 133, From::Constant, 0, Combine::Sum, NoLimits),
    Field(422, &CreatureScalarBlock::stat134, 134, From::Constant, 0, Combine::Sum, NoLimits),
    Field(426, &CreatureScalarBlock::stat138, 138, From::Constant, -1, Combine::Keep, NoLimits),
    Field(430, &CreatureScalarBlock::stat139, 139, From::Constant, 0, Combine::Keep, NoLimits),
    Field(434, &CreatureScalarBlock::stat140, 140, From::Constant, 0, Combine::Keep, NoLimits),
    Field(438, &CreatureScalarBlock::stat141, 141, From::Constant, -1, Combine::Keep, NoLimits),
    Field(442, &CreatureScalarBlock::stat142, 142, From::Constant, 0, Combine::Keep, NoLimits),
    Field(446, &CreatureScalarBlock::stat143, 143, From::Constant, 0, Combine::Keep, NoLimits),
    Field(450, &CreatureScalarBlock::stat144, 144, From::Constant, 0, Combine::Keep, NoLimits),
    Field(454, &CreatureScalarBlock::stat145, 145, From::Constant, 0, Combine::Sum, Limits(-20, 20)),
    NameField(458, From::DefaultName, 0),
    Field(466, &CreatureScalarBlock::stat146, 146, From::Constant, 0, Combine::Sum, NoLimits),
    Field(470, &CreatureScalarBlock::stat147, 147, From::RuleSetDefault, 0, Combine::Sum, Limits(1, 24)),
    Field(474, &CreatureScalarBlock::stat148, 148, From::Constant, 0, Combine::Keep, NoLimits),
    Field(478, &CreatureScalarBlock::stat149, 149, From::Constant, 0, Combine::Keep, NoLimits),
    Field(482, &CreatureScalarBlock::stat150, 150, From::Constant, 0, Combine::Keep, NoLimits),
    Field(486, &CreatureScalarBlock::stat188, 188, From::Constant, 0, Combine::Keep, NoLimits),
    Field(490, &CreatureScalarBlock::stat151, 151, From::Constant, 0, Combine::Sum, Limits(-128, 127)),
    Field(492, &CreatureScalarBlock::stat152, 152, From::KitWords, 0, Combine::Keep, NoLimits),
    Field(496, &CreatureScalarBlock::stat153, 153, From::Constant, 0, Combine::Keep, NoLimits),
    Field(500, &CreatureScalarBlock::stat154, 154, From::Constant, 0, Combine::Sum, NoLimits),
    Field(504, &CreatureScalarBlock::stat155, 155, From::Constant, 0, Combine::Keep, NoLimits),
    Field(508, &CreatureScalarBlock::stat156, 156, From::Constant, 0, Combine::Sum, NoLimits),
    Field(512, &CreatureScalarBlock::stat157, 157, From::Constant, 0, Combine::Sum, NoLimits),
    Field(516, &CreatureScalarBlock::stat158, 158, From::Constant, 0, Combine::Sum, NoLimits),
    Field(520, &CreatureScalarBlock::stat159, 159, From::Constant, 0, Combine::Sum, NoLimits),
    Field(524, &CreatureScalarBlock::stat160, 160, From::Constant, 0, Combine::Sum, NoLimits),
    Field(528, &CreatureScalarBlock::stat161, 161, From::Constant, 0, Combine::Sum, NoLimits),
    Field(532, &CreatureScalarBlock::stat162, 162, From::Constant, 0, Combine::Sum, NoLimits),
    Field(536, &CreatureScalarBlock::stat163, 163, From::Constant, 0, Combine::Sum, NoLimits),
    Field(540, &CreatureScalarBlock::stat164, 164, From::Constant, 0, Combine::Sum, NoLimits),
    Field(544, &CreatureScalarBlock::stat165, 165, From::Constant, 0, Combine::Sum, NoLimits),
    Field(548, &CreatureScalarBlock::stat166, 166, From::Constant, 0, Combine::Sum, NoLimits),
    Field(552, &CreatureScalarBlock::stat167, 167, From::Constant, 0, Combine::Sum, NoLimits),
    Field(556, &CreatureScalarBlock::stat168, 168, From::Constant, 0, Combine::Sum, NoLimits),
    Field(560, &CreatureScalarBlock::stat169, 169, From::Constant, 0, Combine::Union, NoLimits),
    Field(564, &CreatureScalarBlock::stat170, 170, From::Constant, 0, Combine::Sum, NoLimits),
    Field(568, &CreatureScalarBlock::stat171, 171, From::Constant, 0, Combine::Sum, NoLimits),
    Field(572, &CreatureScalarBlock::stat172, 172, From::Constant, -1, Combine::Keep, NoLimits),
    Field(576, &CreatureScalarBlock::stat173, 173, From::Constant, -1, Combine::Keep, NoLimits),
    Field(580, &CreatureScalarBlock::stat174, 174, From::Constant, 0, Combine::Union, NoLimits),
    Field(584, &CreatureScalarBlock::stat175, 175, From::Constant, 0, Combine::Union, NoLimits),
    Field(588, &CreatureScalarBlock::stat176, 176, From::Constant, 0, Combine::Sum, NoLimits),
    Field(592, &CreatureScalarBlock::stat177, 177, From::Constant, 0, Combine::Sum, NoLimits),
    Field(596, &CreatureScalarBlock::stat178, 178, From::Constant, 0, Combine::Sum, NoLimits),
    Field(600, &CreatureScalarBlock::stat179, 179, From::Constant, 0, Combine::Sum, NoLimits),
    Field(604, &CreatureScalarBlock::stat180, 180, From::Constant, 0, Combine::Sum, NoLimits),
    Field(608, &CreatureScalarBlock::stat181, 181, From::Constant, 0, Combine::Sum, NoLimits),
    Field(612, &CreatureScalarBlock::stat182, 182, From::Constant, 0, Combine::Sum, NoLimits),
    Field(616, &CreatureScalarBlock::stat183, 183, From::Constant, 0, Combine::Union, NoLimits),
    Field(620, &CreatureScalarBlock::stat184, 184, From::Constant, 0, Combine::Sum, NoLimits),
    Field(624, &CreatureScalarBlock::stat185, 185, From::Constant, 0, Combine::Union, NoLimits),
    Field(628, &CreatureScalarBlock::stat186, 186, From::Constant, 0, Combine::Union, NoLimits),
    Field(632, &CreatureScalarBlock::stat187, 187, From::Constant, 0, Combine::Union, NoLimits),
};

// Works out at 190: one entry for each index 1..188, plus stateFlags and the resource name.
inline constexpr std::size_t ScalarFieldCount = std::size(ScalarFields);
// Arrays keyed by the index have one element more than this, so that the index subscripts them
// directly and element 0 stands for no statistic. An entry with index 189 fails EachStatIndexOnce
// until this is raised.
inline constexpr std::int16_t HighestStatIndex = 188;

// The fields follow one another without gaps and fill exactly 636 bytes.
constexpr bool FieldsArePacked() {
    // The offset the next entry must have. It runs 0, then 4 after stateFlags, 6 after
    // maxHitPoints, and so on to 632 + 4 = 636 after stat187.
    std::size_t next = 0;
    for (const ScalarField& field : ScalarFields) {
        // A gap, an overlap and two rows in the wrong order are all caught by this one comparison,
        // as each makes the written offset differ from the running sum.
        if (field.offset != next) {
            return false;
        }
        next += field.Width();
    }
    // Catches what the loop cannot: a row missing from, or added at, the end of the table leaves
    // every earlier offset right but the total wrong.
    return next == CreatureScalarBlockSize;
}
static_assert(FieldsArePacked());

// Every statistic index 1..188 names exactly one field.
constexpr bool EachStatIndexOnce() {
    // One counter per index, all starting at 0.
    std::array<int, HighestStatIndex + 1> seen{};
    for (const ScalarField& field : ScalarFields) {
        // Must come before the counter is touched, since the index is used as a subscript just
        // below.
        if (field.statIndex < 0 || field.statIndex > HighestStatIndex) {
            return false;
        }
        // Counter 0 reaches 2, from stateFlags and the name; the loop below starts at 1 and so
        // ignores it.
        ++seen[static_cast<std::size_t>(field.statIndex)];
    }
    for (std::size_t index = 1; index < seen.size(); ++index) {
        // A count of 0 is an index no field carries, and 2 or more is an index given twice,
        // typically by a copied row. Either would make a query by index read the wrong field.
        if (seen[index] != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EachStatIndexOnce());

// Record sources lie inside the record.
constexpr bool SourcesInsideRecord() {
    for (const ScalarField& field : ScalarFields) {
        // Bytes read from the record at source, which is not the width of the field: stat46 is
        // stored in 4 bytes but read from 1.
        std::size_t width = 0;
        switch (field.from) {
            case From::RecordByte:
            case From::RecordSignedByte:
                width = 1;
                break;
            case From::RecordUnsigned16:
                width = 2;
                break;
            case From::RecordUnsigned32:
                width = 4;
                break;
            default:
                // Goes on to the next field, not just out of the switch. For the remaining sources
                // the number is no record offset, and a constant of -1 would otherwise be
                // rejected.
                continue;
        }
        // The sign is tested first because the cast would hide it: -1 becomes the largest size_t,
        // and adding a width of 1 wraps to 0, which would pass. The last byte read must lie in the
        // record, so offset 570 with width 2 needs a record of at least 572 bytes.
        if (field.source < 0 || static_cast<std::size_t>(field.source) + width > sizeof(CreatureRecord)) {
            return false;
        }
    }
    return true;
}
static_assert(SourcesInsideRecord());

// Statistic index to table position; 0 for the indices without a field
// (and position 0 is stateFlags, which has none).
constexpr std::array<std::uint8_t, HighestStatIndex + 1> MakeStatPositions() {
    // Starts at 0 throughout, which is also the answer for no field. A caller must test for it,
    // because table position 0 exists and would give stateFlags.
    std::array<std::uint8_t, HighestStatIndex + 1> positions{};
    for (std::size_t position = 0; position < ScalarFieldCount; ++position) {
        const std::int16_t index = ScalarFields[position].statIndex;
        // Skips the two entries without a statistic. Otherwise the resource name, which comes
        // later in the table, would leave its own position in element 0.
        if (index > 0) {
            // Index and position agree up to 34 and then part: levelSecond puts 35 in element 68,
            // levelThird puts 36 in element 69, and stat35 puts 37 in element 35.
            positions[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(position);
        }
    }
    return positions;
}
// Computed once by the compiler, so finding a statistic's field is a single array read instead of
// a search through the table.
inline constexpr std::array<std::uint8_t, HighestStatIndex + 1> StatPositions = MakeStatPositions();
// Positions are kept in 8 bits. At position 256 the cast in MakeStatPositions would give 0, the
// mark for no field, so the table must stay below that size.
static_assert(ScalarFieldCount < 256);

// The field's value widened in its own signedness (0 for the name).
std::int64_t LoadScalarField(const CreatureScalarBlock& block, const ScalarField& field);
// Stores the low bits of the value that the field's width holds.
void StoreScalarField(CreatureScalarBlock& block, const ScalarField& field, std::int64_t value);

// The field at a wire offset, or null when no field starts there.
constexpr const ScalarField* FieldAtOffset(std::size_t offset) {
    // Matches the start of a field, not its inside: 4 finds maxHitPoints, while 5, its second
    // byte, gives null.
    for (const ScalarField& field : ScalarFields) {
        if (field.offset == offset) {
            // Points into the constexpr table itself, so it stays valid for the whole program and
            // must not be freed. The loop has to bind by reference: with a copy, this would be the
            // address of a local.
            return &field;
        }
    }
    return nullptr;
}

// Finds a member's wire offset from its pointer, so code can name the member instead of repeating
// the number. The pointer must not be null: entries of other kinds hold null in the compared slot,
// so a null 16-bit pointer would match stateFlags and return 0.
template <typename Member>
constexpr std::int32_t WireOffsetOf(Member member) {
    for (const ScalarField& field : ScalarFields) {
        // The choice is made while compiling, so just one comparison exists for each member type.
        // An ordinary if would not compile, because pointers to members of different types cannot
        // be compared.
        if constexpr (std::is_same_v<Member, std::int16_t CreatureScalarBlock::*>) {
            if (field.signed16 == member)
                return field.offset;
        } else if constexpr (std::is_same_v<Member, std::uint16_t CreatureScalarBlock::*>) {
            if (field.unsigned16 == member)
                return field.offset;
        } else if constexpr (std::is_same_v<Member, std::int32_t CreatureScalarBlock::*>) {
            if (field.signed32 == member)
                return field.offset;
        } else {
            // Reached for unsigned 32-bit members. A pointer to resourceName also lands here and
            // does not compile, so the name's offset cannot be asked for this way.
            if (field.unsigned32 == member)
                return field.offset;
        }
    }
    // No entry names the member. The result is a signed 32-bit number, so -1 cannot be mistaken
    // for an offset, which is unsigned and 16 bits wide.
    return -1;
}
// Together with the lines below, ties chosen members to their offsets. FieldsArePacked sees
// offsets and widths but not members, so exchanging the pointers of two rows of the same type
// would pass it; these checks catch that for the members they name.
static_assert(WireOffsetOf(&CreatureScalarBlock::maxHitPoints) == 4);
static_assert(WireOffsetOf(&CreatureScalarBlock::levelFirst) == 70);
static_assert(WireOffsetOf(&CreatureScalarBlock::levelThird) == 74);
static_assert(WireOffsetOf(&CreatureScalarBlock::experience) == 96);
static_assert(WireOffsetOf(&CreatureScalarBlock::stat48) == 112);
// Pinned with stat60 below, where index order and wire order part: stat70 comes first at 180, and
// stat60 follows its 4 bytes at 184.
static_assert(WireOffsetOf(&CreatureScalarBlock::stat70) == 180);
static_assert(WireOffsetOf(&CreatureScalarBlock::stat60) == 184);
static_assert(WireOffsetOf(&CreatureScalarBlock::stat134) == 422);
// Another place out of index order: the highest index sits between stat150 and stat151, not at the
// end of the block.
static_assert(WireOffsetOf(&CreatureScalarBlock::stat188) == 486);
static_assert(WireOffsetOf(&CreatureScalarBlock::stat152) == 492);
// The last field: 632 and its 4 bytes give the full 636.
static_assert(WireOffsetOf(&CreatureScalarBlock::stat187) == 632);

}  // namespace wf::derived_stats
