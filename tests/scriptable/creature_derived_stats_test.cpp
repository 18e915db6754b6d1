// The derived statistics' scalar block: the statistic indices against an
// offset table of their own, filling from a record, combining, clamping and
// the 636-byte wire image.
#include "scriptable/creature_derived_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "creatures/creature_record.h"
#include "scriptable/creature_derived_stats_fields.h"
#include "support/effect_builders.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

// Where each statistic index lies in the wire image, written from the layout
// and not from the field table.
struct StatRun {
    // One row covers count consecutive indices, each width bytes after the one before. The row {2,
    // 5, 6, 2, true} puts index 4 at 6 + 2 * 2 = 10.
    int firstIndex, count, firstOffset, width;
    bool isSigned;
};
// Rows follow the offsets, not the indices: 68 and 69 lie at 72 and 74, between 34 and 35. Two
// stretches have no index, bytes 0 to 3 with the state flags and bytes 458 to 465 with the
// resource name.
constexpr StatRun StatRuns[] = {
    {1, 1, 4, 2, true},      {2, 5, 6, 2, true},      {7, 1, 16, 2, true},     {8, 1, 18, 2, true},
    {9, 5, 20, 2, true},     {14, 11, 30, 2, true},   {25, 5, 52, 2, true},    {30, 2, 62, 2, true},
    {32, 1, 66, 2, true},    {33, 1, 68, 2, true},    {34, 1, 70, 2, false},   {68, 1, 72, 2, false},
    {69, 1, 74, 2, false},   {35, 1, 76, 2, true},    {36, 1, 78, 2, true},    {37, 1, 80, 2, true},
    {38, 5, 82, 2, true},    {43, 1, 92, 4, false},   {44, 1, 96, 4, false},   {45, 1, 100, 4, false},
    {46, 1, 104, 4, false},  {47, 1, 108, 4, false},  {48, 1, 112, 2, true},   {49, 1, 114, 2, true},
    {135, 3, 116, 4, true},  {50, 1, 128, 2, true},   {51, 2, 130, 2, true},   {53, 2, 134, 2, true},
    {55, 3, 138, 2, true},   {58, 2, 144, 4, false},  {61, 7, 152, 4, false},  {70, 1, 180, 4, false},
    {60, 1, 184, 2, true},   {71, 1, 186, 2, true},   {72, 1, 188, 2, true},   {73, 2, 190, 2, true},
    {75, 2, 194, 4, true},   {77, 4, 202, 2, true},   {81, 2, 210, 4, true},   {83, 1, 218, 4, true},
    {84, 2, 222, 4, true},   {86, 49, 230, 4, true},  {138, 1, 426, 4, true},  {139, 2, 430, 4, true},
    {141, 1, 438, 4, true},  {142, 3, 442, 4, true},  {145, 1, 454, 4, true},  {146, 1, 466, 4, true},
    {147, 1, 470, 4, true},  {148, 3, 474, 4, true},  {188, 1, 486, 4, true},  {151, 1, 490, 2, true},
    {152, 1, 492, 4, false}, {153, 1, 496, 4, true},  {154, 1, 500, 4, true},  {155, 1, 504, 4, true},
    {156, 13, 508, 4, true}, {169, 1, 560, 4, false}, {170, 2, 564, 4, true},  {172, 2, 572, 4, true},
    {174, 2, 580, 4, false}, {176, 7, 588, 4, true},  {183, 1, 616, 4, false}, {184, 1, 620, 4, true},
    {185, 3, 624, 4, false},
};

// The factor 37 is odd, so the bytes repeat only after 256 offsets and a read from a nearby wrong
// offset gives a different value. Offset 6 gives 222 + 145 = 367, cut to one byte 0x6F.
std::uint8_t PatternByte(std::size_t offset) {
    return static_cast<std::uint8_t>(offset * 37 + 0x91);
}

// Puts the bytes together with the lowest offset as the lowest byte. Index 2 at offset 6 has the
// bytes 0x6F and 0x94, so the value is 0x946F, which is -27537 when signed and would be 37999 when
// unsigned.
std::int32_t ExpectedFromPattern(int offset, int width, bool isSigned) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | PatternByte(static_cast<std::size_t>(offset + i));
    }
    if (isSigned && width == 2) {
        return static_cast<std::int16_t>(value);
    }
    // A 16-bit unsigned value stays positive here. A 32-bit unsigned one with its top bit set
    // turns negative, because GetStatByIndex answers such fields as std::int32_t too.
    return static_cast<std::int32_t>(value);
}

// The block holding the pattern bytes unclamped, written field by field.
CreatureDerivedStats PatternedBlock() {
    // ReadScalarBlock cannot build this block, since it clamps what it reads and would change the
    // pattern values that lie outside their limits.
    CreatureDerivedStats stats;
    for (const derived_stats::ScalarField& field : derived_stats::ScalarFields) {
        std::uint32_t value = 0;
        // The width test skips the eight-byte name, which does not fit in value and is copied in
        // its own case below. The counter runs from the width down to 1 and is used as i - 1,
        // because an unsigned counter never falls below zero.
        for (std::size_t i = field.Width(); i > 0 && field.Width() <= 4; --i) {
            value = value << 8 | PatternByte(field.offset + i - 1);
        }
        switch (field.kind) {
            case derived_stats::FieldKind::Signed16:
                stats.*field.signed16 = static_cast<std::int16_t>(value);
                break;
            case derived_stats::FieldKind::Unsigned16:
                stats.*field.unsigned16 = static_cast<std::uint16_t>(value);
                break;
            case derived_stats::FieldKind::Signed32:
                stats.*field.signed32 = static_cast<std::int32_t>(value);
                break;
            case derived_stats::FieldKind::Unsigned32:
                stats.*field.unsigned32 = value;
                break;
            case derived_stats::FieldKind::Name:
                for (std::size_t i = 0; i < 8; ++i) {
                    stats.resourceName[i] = PatternByte(field.offset + i);
                }
                break;
        }
    }
    return stats;
}

TEST(CreatureDerivedStatsTest, EveryStatIndexReadsItsOffsetWidthAndSign) {
    const CreatureDerivedStats stats = PatternedBlock();
    // Indices run from 1 to 188, so 189 entries let an index be used directly; entry 0 stays
    // unset.
    std::vector<bool> seen(189, false);
    for (const StatRun& run : StatRuns) {
        for (int i = 0; i < run.count; ++i) {
            const int index = run.firstIndex + i;
            const int offset = run.firstOffset + i * run.width;
            seen[static_cast<std::size_t>(index)] = true;
            EXPECT_EQ(stats.GetStatByIndex(static_cast<std::int16_t>(index)),
                      ExpectedFromPattern(offset, run.width, run.isSigned))
                << "index " << index << " at " << offset;
        }
    }
    // Guards the table above: an index left out of StatRuns would otherwise go unchecked without
    // any failure.
    for (std::size_t index = 1; index <= 188; ++index) {
        EXPECT_TRUE(seen[index]) << "the offset table misses index " << index;
    }
    // The indices just outside both ends, a negative one and the largest 16-bit one all answer 0
    // instead of reading a field.
    for (const std::int16_t outside : {0, 189, -1, 32767}) {
        EXPECT_EQ(stats.GetStatByIndex(outside), 0) << outside;
    }
    // The image carries the same bytes at the same offsets.
    const std::vector<std::uint8_t> image = stats.CopyScalarBlock();
    // This also covers the state flags and the name, which no index reaches. A wrong size ends the
    // test here, before the loop compares bytes.
    ASSERT_EQ(image.size(), 636u);
    for (std::size_t offset = 0; offset < image.size(); ++offset) {
        ASSERT_EQ(image[offset], PatternByte(offset)) << offset;
    }
}

TEST(CreatureDerivedStatsTest, LevelsReadWithoutSignAndClampTo50) {
    CreatureDerivedStats stats;
    // The largest 16-bit value shows the sign handling: read as signed it would be -1, and
    // clamping would take it to the lower limit instead of 50.
    stats.levelFirst = 65535;
    EXPECT_EQ(stats.GetStatByIndex(34), 65535);
    stats.ClampToLimits();
    EXPECT_EQ(stats.GetStatByIndex(34), 50);
}

TEST(CreatureDerivedStatsTest, ClampToLimitsEdges) {
    struct Case {
        const char* what;
        void (*set)(CreatureDerivedStats&);
        std::int16_t index;
        std::int32_t expected;
    };
    // Each row sets one field in a new block, clamps, and reads the result back by index. For
    // stat46 the value 0xFFFFFFFF must count as a huge number and drop to 20; taken as -1 it would
    // meet the lower limit. Experience has no such limit, so the same bits survive and read back
    // as -1 only because the index access returns a signed number.
    const Case cases[] = {
        {"stat48 low", [](CreatureDerivedStats& s) { s.stat48 = -5; }, 48, 10},
        {"stat48 high", [](CreatureDerivedStats& s) { s.stat48 = 300; }, 48, 200},
        {"stat60 low", [](CreatureDerivedStats& s) { s.stat60 = -3; }, 60, 0},
        {"maxHitPoints only raised", [](CreatureDerivedStats& s) { s.maxHitPoints = 32767; }, 1, 32767},
        {"maxHitPoints below 1", [](CreatureDerivedStats& s) { s.maxHitPoints = -4; }, 1, 1},
        {"stat46 unsigned", [](CreatureDerivedStats& s) { s.stat46 = 0xFFFFFFFF; }, 46, 20},
        {"stat147 low", [](CreatureDerivedStats& s) { s.stat147 = 0; }, 147, 1},
        {"stat147 high", [](CreatureDerivedStats& s) { s.stat147 = 25; }, 147, 24},
        {"stat145", [](CreatureDerivedStats& s) { s.stat145 = -21; }, 145, -20},
        {"stat151", [](CreatureDerivedStats& s) { s.stat151 = 200; }, 151, 127},
        {"experience unlimited", [](CreatureDerivedStats& s) { s.experience = 0xFFFFFFFF; }, 44, -1},
        {"stat7 in range", [](CreatureDerivedStats& s) { s.stat7 = -255; }, 7, -255},
    };
    for (const Case& c : cases) {
        CreatureDerivedStats stats;
        c.set(stats);
        stats.ClampToLimits();
        EXPECT_EQ(stats.GetStatByIndex(c.index), c.expected) << c.what;
    }
}

TEST(CreatureDerivedStatsTest, StateFlagsKeepTheirHighBitsOnlyWhenHelpless) {
    CreatureDerivedStats stats;
    // Bit 0x800 decides the outcome. With it set, the mask 0xFC0 clears the low six bits, so 0xFFF
    // becomes 0xFC0. Without it, 0x7FF passes through whole, low bits included.
    stats.stateFlags = 0xFFF;
    stats.ClampToLimits();
    EXPECT_EQ(stats.stateFlags, 0xFC0u);
    stats.stateFlags = 0x7FF;
    stats.ClampToLimits();
    EXPECT_EQ(stats.stateFlags, 0x7FFu);
}

TEST(CreatureDerivedStatsTest, AddSumsUnitesKeepsAndClamps) {
    CreatureDerivedStats stats;
    CreatureDerivedStats other;
    stats.stat60 = 4;
    other.stat60 = 3;
    stats.orderOverrideMode = 2;
    other.orderOverrideMode = 9;
    stats.stateFlags = 0x1;
    other.stateFlags = 0x10;
    stats.stat58 = 0x01;
    other.stat58 = 0x10;
    // The bits 0x4000 and 0x1 do not overlap, so both a sum and a union would give 0x4001. The
    // expected 0x4000 shows that this field keeps the left side's value.
    stats.stat152 = 0x4000;
    other.stat152 = 0x1;
    stats.stat48 = 150;
    other.stat48 = 100;
    // This sum and the one for stat77 run past the end of their types. The minimum plus -1 wraps
    // to the maximum, and 32767 + 1 wraps to -32768; both results are expected to pass the
    // clamping that follows.
    other.stat83 = -1;
    stats.stat83 = std::numeric_limits<std::int32_t>::min();
    stats.stat77 = 32767;
    other.stat77 = 1;
    other.levelFirst = 3;
    // 49 + 3 gives 52, which the clamp at the end of Add brings down to 50.
    stats.levelFirst = 49;
    other.projectileTypes.AddTail(7);
    stats.Add(other);
    EXPECT_EQ(stats.stat60, 7);
    EXPECT_EQ(stats.orderOverrideMode, 2) << "a mode is not added";
    EXPECT_EQ(stats.stateFlags, 0x1u) << "state flags are not added";
    EXPECT_EQ(stats.stat58, 0x11u) << "flag words unite";
    EXPECT_EQ(stats.stat152, 0x4000u);
    EXPECT_EQ(stats.stat48, 200) << "clamped after adding";
    EXPECT_EQ(stats.stat83, std::numeric_limits<std::int32_t>::max()) << "32-bit wrap";
    EXPECT_EQ(stats.stat77, -32768) << "16-bit wrap";
    EXPECT_EQ(stats.levelFirst, 50);
    EXPECT_EQ(stats.projectileTypes.GetCount(), 0u) << "lists are not combined";
}

CreatureRecord FixtureRecord() {
    CreatureRecord record{};
    auto bytes = reinterpret_cast<std::uint8_t*>(&record);
    // Writes the lowest byte first, at any offset whatever its alignment. put(12, 0xA1B2C3D4, 4)
    // stores D4, C3, B2, A1.
    auto put = [bytes](std::size_t offset, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(12, 0xA1B2C3D4, 4);  // stat43
    put(16, 123456, 4);      // experience
    put(20, 999, 4);         // money
    put(24, 0x801, 4);       // state flags
    put(30, 0xFFFF, 2);      // maximum hit points, widened without sign
    put(64, 3, 2);
    // Bytes 74 and 75 hold the same 0xFF but are read differently: the first becomes -1 in stat7,
    // the second 255 in stat8.
    bytes[74] = 0xFF;
    bytes[75] = 0xFF;
    bytes[81] = 0x80;  // signed byte: -128
    bytes[92] = 200;
    bytes[556] = 7;
    bytes[557] = 4;
    bytes[558] = 2;
    bytes[568] = 30;
    put(570, 0xBEEF, 2);
    // These two words end up in one field, the first as the high half: 0x0012 and 0x4321 make
    // 0x00124321 in stat152.
    put(572, 0x0012, 2);
    put(574, 0x4321, 2);
    return record;
}

TEST(CreatureDerivedStatsTest, FillFromRecordReadsTheRecordAndSetsTheConstants) {
    const CreatureRecord record = FixtureRecord();
    LevelSlotRecord ownSlot;
    ownSlot.level = 3;
    ownSlot.slotCount = 4;
    ownSlot.slotCountNow = 2;
    ownSlot.carried[9] = 0x5A;
    // Entry i is the source for level i + 1, so index 2 carries the slot of level 3. The other
    // entries stay null, and their levels get the numbered default checked further down.
    NineLevelSlotSources nine{};
    nine[2] = &ownSlot;
    CreatureDerivedStats stats(record, &nine, nullptr);
    EXPECT_EQ(stats.stat43, 0xA1B2C3D4u);
    EXPECT_EQ(stats.experience, 123456u);
    EXPECT_EQ(stats.money, 999u);
    EXPECT_EQ(stats.stateFlags, 0x801u);
    // Filling does not clamp, so values outside the limits, such as this -1 and the 255 in stat8,
    // remain visible until ClampToLimits is called at the end of the test.
    EXPECT_EQ(stats.maxHitPoints, -1) << "0xFFFF stored in a signed field";
    EXPECT_EQ(stats.stat2, 3);
    EXPECT_EQ(stats.stat7, -1) << "+74 is a signed byte";
    EXPECT_EQ(stats.stat8, 255) << "+75 is a byte";
    EXPECT_EQ(stats.stat14, -128);
    EXPECT_EQ(stats.stat136, 200);
    EXPECT_EQ(stats.levelFirst, 7);
    EXPECT_EQ(stats.levelSecond, 4);
    EXPECT_EQ(stats.levelThird, 2);
    EXPECT_EQ(stats.stat46, 30u);
    EXPECT_EQ(stats.stat47, 0xBEEFu);
    EXPECT_EQ(stats.stat152, 0x00124321u);
    EXPECT_EQ(stats.stat53, 100);
    EXPECT_EQ(stats.stat54, 100);
    EXPECT_EQ(stats.stat138, -1);
    EXPECT_EQ(stats.stat141, -1);
    EXPECT_EQ(stats.stat172, -1);
    EXPECT_EQ(stats.stat173, -1);
    EXPECT_EQ(stats.stat56, 0);
    EXPECT_EQ(stats.stat147, RuleSetStat147);
    // All eight bytes are compared, so the zero padding after the four letters is checked as well.
    EXPECT_EQ(std::memcmp(stats.resourceName.data(), "NONE\0\0\0\0", 8), 0);
    EXPECT_EQ(stats.nineLevelSlots[2].slotCount, 4);
    EXPECT_EQ(stats.nineLevelSlots[2].carried[9], 0x5A);
    // Index 3 had no source: it gets its level number, 3 + 1, and no slots.
    EXPECT_EQ(stats.nineLevelSlots[3].level, 4);
    EXPECT_EQ(stats.nineLevelSlots[3].slotCount, 0);
    stats.ClampToLimits();
    EXPECT_EQ(stats.stat8, 10);
    // 0x801 has bit 0x800 set, so the mask 0xFC0 drops the low bit and leaves 0x800.
    EXPECT_EQ(stats.stateFlags, 0x800u);
}

TEST(CreatureDerivedStatsTest, FillFromRecordWithoutSlotSourcesNumbersTheDefaults) {
    CreatureDerivedStats stats;
    // The block is given contents first, so the checks at the end show that filling clears old
    // members and does not rely on a new object.
    stats.targetFilters.AddTail(ObjectSpecifier::Any);
    stats.actionBarFlags[13] = 1;
    stats.levelChargesC[9].active = 1;
    stats.FillFromRecord(FixtureRecord());
    for (std::size_t i = 0; i < stats.nineLevelSlots.size(); ++i) {
        EXPECT_EQ(stats.nineLevelSlots[i].level, i + 1);
        EXPECT_EQ(stats.nineLevelSlots[i].slotCount, 0);
    }
    for (std::size_t i = 0; i < stats.sevenLevelSlots.size(); ++i) {
        EXPECT_EQ(stats.sevenLevelSlots[i].level, i + 1);
    }
    EXPECT_EQ(stats.targetFilters.GetCount(), 0u);
    EXPECT_EQ(stats.actionBarFlags[13], 0);
    EXPECT_EQ(stats.levelChargesC[9].active, 0);
}

TEST(CreatureDerivedStatsTest, ResetDiffersFromTheRecordDefaults) {
    CreatureDerivedStats stats(FixtureRecord());
    stats.Reset();
    // A filled block has 100 here and -1 in stat138; a reset one has 0 in both. The -1 in stat172
    // is common to the two, so only some of the record defaults survive a reset.
    EXPECT_EQ(stats.stat53, 0);
    EXPECT_EQ(stats.stat138, 0);
    EXPECT_EQ(stats.stat147, 0);
    EXPECT_EQ(stats.stat152, 0x4000u);
    EXPECT_EQ(stats.stat172, -1);
    EXPECT_EQ(stats.experience, 0u);
    EXPECT_EQ(stats.levelFirst, 0);
}

TEST(CreatureDerivedStatsTest, ResetScalarPartResetsTheScalarsAsResetDoesAndKeepsTheMembers) {
    CreatureDerivedStats whole(FixtureRecord());
    CreatureDerivedStats scalarsOnly(FixtureRecord());
    // Both blocks get the same additions outside the scalars. After the two resets, any difference
    // in these members comes from the reset that was used.
    for (CreatureDerivedStats* stats : {&whole, &scalarsOnly}) {
        stats->projectileTypes.AddTail(7);
        stats->nineLevelSlots[2].slotCount = 4;
        stats->actionBarFlags[3] = 1;
    }
    whole.Reset();
    scalarsOnly.ResetScalarPart();
    EXPECT_EQ(scalarsOnly.CopyScalarBlock(), whole.CopyScalarBlock());
    EXPECT_EQ(scalarsOnly.stat152, 0x4000u);
    EXPECT_EQ(scalarsOnly.stat173, -1);
    EXPECT_EQ(scalarsOnly.projectileTypes.GetCount(), 1u);
    EXPECT_EQ(scalarsOnly.nineLevelSlots[2].slotCount, 4);
    EXPECT_EQ(scalarsOnly.actionBarFlags[3], 1);
    EXPECT_EQ(whole.projectileTypes.GetCount(), 0u);
}

// A block image with a value in range at known offsets.
std::vector<std::uint8_t> GoldenImage() {
    // ReadScalarBlock clamps what it reads, so the image only round-trips if every value is within
    // its limits. Zero is not allowed everywhere: maximum hit points and stat147 start at 1 and
    // stat48 at 10, which is why those three must be set below.
    std::vector<std::uint8_t> image(636, 0);
    auto put = [&image](std::size_t offset, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            image[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    // Bit 0x800 is not part of this value, so clamping leaves the flags as they are.
    put(0, 0x40000, 4);       // stateFlags
    put(4, 45, 2);            // maxHitPoints
    put(16, 0xFFF6, 2);       // stat7 -10
    put(70, 9, 2);            // levelFirst
    put(96, 0x01020304, 4);   // experience
    put(112, 50, 2);          // stat48
    put(144, 0x80000001, 4);  // stat58
    put(230, 0xFFFFFFFF, 4);  // stat86 -1
    // The text fills all eight bytes, leaving no room for a terminator, so the name has to be
    // handled by length and not as a C string.
    std::memcpy(image.data() + 458, "ABCDEFGH", 8);
    put(470, 12, 4);  // stat147
    put(492, 0x4003, 4);
    put(572, 0xFFFFFFFF, 4);
    put(576, 77, 4);
    put(632, 0xDEADBEEF, 4);  // stat187
    return image;
}

TEST(CreatureDerivedStatsTest, AGoldenImageRoundTrips) {
    const std::vector<std::uint8_t> golden = GoldenImage();
    CreatureDerivedStats stats;
    ASSERT_TRUE(stats.ReadScalarBlock(golden));
    EXPECT_EQ(stats.maxHitPoints, 45);
    EXPECT_EQ(stats.stat7, -10);
    EXPECT_EQ(stats.levelFirst, 9);
    EXPECT_EQ(stats.experience, 0x01020304u);
    EXPECT_EQ(stats.stat86, -1);
    EXPECT_EQ(std::memcmp(stats.resourceName.data(), "ABCDEFGH", 8), 0) << "8 raw bytes, no terminator";
    EXPECT_EQ(stats.stat173, 77);
    EXPECT_EQ(stats.stat187, 0xDEADBEEFu);
    // Writing the block out again must give the same 636 bytes, including the offsets that no line
    // above checks.
    EXPECT_EQ(stats.CopyScalarBlock(), golden);

    // Into a copy that has lists: the scalars arrive, the lists stay.
    CreatureDerivedStats fresh;
    fresh.projectileTypes.AddTail(4);
    ASSERT_TRUE(fresh.ReadScalarBlock(stats.CopyScalarBlock()));
    EXPECT_EQ(fresh.CopyScalarBlock(), golden);
    EXPECT_EQ(fresh.projectileTypes.GetCount(), 1u);
}

TEST(CreatureDerivedStatsTest, AReceivedBlockIsClampedAndAWrongLengthChangesNothing) {
    std::vector<std::uint8_t> image = GoldenImage();
    image[112] = 0xFF;  // stat48 -> 0x00FF = 255
    CreatureDerivedStats stats;
    ASSERT_TRUE(stats.ReadScalarBlock(image));
    EXPECT_EQ(stats.stat48, 200);

    // The catcher starts after the good read, so the three reports counted below belong to the
    // three wrong lengths.
    ReportCatcher reports;
    const std::vector<std::uint8_t> before = stats.CopyScalarBlock();
    // An empty block, one byte too few and one too many. The 0x11 filling would show in the
    // comparison if part of a refused block had been stored.
    for (const std::size_t length : {std::size_t{0}, std::size_t{635}, std::size_t{637}}) {
        std::vector<std::uint8_t> wrong(length, 0x11);
        EXPECT_FALSE(stats.ReadScalarBlock(wrong)) << length;
        EXPECT_EQ(stats.CopyScalarBlock(), before) << length;
    }
    EXPECT_EQ(reports.reports.size(), 3u);
}

TEST(CreatureDerivedStatsTest, AssignAndCopiesAreDeep) {
    CreatureDerivedStats stats(FixtureRecord());
    auto effect = test::MakeKindEffect(0);
    effect->matchByOpcode = 1;
    // The list takes over the effect here, so effect must not be used after this line.
    stats.blockedEffectsA.AddTail(std::move(effect));
    stats.flaggedEntries.AddTail(FlaggedEntry{1, 2, 3, 4});
    stats.colorOverrides.AddTail(ColorOverride{3, 40});
    stats.nineLevelSlots[0].slotCount = 6;
    stats.extraFlags[2] = 5;
    CreatureDerivedStats copy;
    copy.Assign(stats);
    EXPECT_EQ(copy.CopyScalarBlock(), stats.CopyScalarBlock());
    ASSERT_EQ(copy.blockedEffectsA.GetCount(), 1u);
    // Different pointers with equal contents show that Assign cloned the effect. With a shared
    // one, a later change to either block would reach the other.
    EXPECT_NE(copy.blockedEffectsA.GetEffects().front().get(),
              stats.blockedEffectsA.GetEffects().front().get());
    EXPECT_EQ(copy.blockedEffectsA.GetEffects().front()->matchByOpcode, 1);
    EXPECT_EQ(copy.flaggedEntries.GetCount(), 1u);
    EXPECT_EQ(copy.FindColorOverride(3), 40);
    // No entry exists for 4, and 0xFF is the answer for a missing override.
    EXPECT_EQ(copy.FindColorOverride(4), 0xFF);
    EXPECT_EQ(copy.nineLevelSlots[0].slotCount, 6);
    EXPECT_EQ(copy.extraFlags[2], 5);
    stats.Reset();
    EXPECT_EQ(copy.blockedEffectsA.GetCount(), 1u) << "the copy keeps its own entries";
    // This goes through the copy constructor, where the lines above used Assign.
    const CreatureDerivedStats second = copy;
    EXPECT_EQ(second.flaggedEntries.GetCount(), 1u);
}

TEST(CreatureDerivedStatsTest, ClampValueBounds) {
    EXPECT_EQ(CreatureDerivedStats::ClampValue(-5, 1, 24), 1);
    EXPECT_EQ(CreatureDerivedStats::ClampValue(30, 1, 24), 24);
    EXPECT_EQ(CreatureDerivedStats::ClampValue(7, 1, 24), 7);
}

// ---- The scalar operations against a walk of the field table: every field
// read and written through the table's generic access, one at a time, so
// that a field whose straight-code form took the wrong width, sign, source,
// rule or limits differs from it.
using derived_stats::Combine;
using derived_stats::From;
using derived_stats::LoadScalarField;
using derived_stats::ScalarField;
using derived_stats::StoreScalarField;

void SetNoneNameByWalk(CreatureScalarBlock& block) {
    // Clearing first keeps bytes of a longer earlier name from staying behind the four letters.
    block.resourceName.fill(0);
    std::memcpy(block.resourceName.data(), "NONE", 4);
}

// Gets the value a table field should receive from a record. The 64-bit result holds signed and
// unsigned 32-bit values alike, and StoreScalarField then fits it to the field: 0xFFFF is returned
// as 65535 and becomes -1 in a signed 16-bit field.
std::int64_t RecordFieldByWalk(const CreatureRecord& record, const ScalarField& field) {
    auto value = [&record](std::int32_t offset, int width) {
        std::uint32_t bits = 0;
        for (int i = width - 1; i >= 0; --i) {
            bits = bits << 8 | record[static_cast<std::size_t>(offset + i)];
        }
        return bits;
    };
    switch (field.from) {
        case From::RecordByte:
            return value(field.source, 1);
        case From::RecordSignedByte:
            return static_cast<std::int8_t>(value(field.source, 1));
        case From::RecordUnsigned16:
            return value(field.source, 2);
        case From::RecordUnsigned32:
            return value(field.source, 4);
        case From::Constant:
            // For a constant, source is the value itself and not an offset into the record.
            return field.source;
        case From::KitWords:
            return static_cast<std::int64_t>(value(572, 2) << 16 | value(574, 2));
        case From::RuleSetDefault:
            return RuleSetStat147;
        // The name is not a number, so it answers 0 here. Callers must run SetNoneNameByWalk after
        // the walk.
        case From::DefaultName:
            break;
    }
    return 0;
}

void ClampByWalk(CreatureScalarBlock& block) {
    // This rule depends on one bit and is not a range, so the limits in the table cannot express
    // it.
    if ((block.stateFlags & 0x800) != 0) {
        block.stateFlags &= 0xFC0;
    }
    for (const ScalarField& field : derived_stats::ScalarFields) {
        if (field.limits.clamped) {
            StoreScalarField(block, field,
                             std::clamp(LoadScalarField(block, field), field.limits.low, field.limits.high));
        }
    }
}

void AddByWalk(CreatureScalarBlock& block, const CreatureScalarBlock& other) {
    for (const ScalarField& field : derived_stats::ScalarFields) {
        // The sum is formed in 64 bits and cut to the field's width when stored, which gives the
        // same wrap as adding in the field's own type. Fields with any other rule keep the left
        // side's value.
        if (field.combine == Combine::Sum) {
            StoreScalarField(block, field, LoadScalarField(block, field) + LoadScalarField(other, field));
        } else if (field.combine == Combine::Union) {
            StoreScalarField(block, field, LoadScalarField(block, field) | LoadScalarField(other, field));
        }
    }
    // Clamping comes last, once every field is combined. Limiting the operands first would change
    // sums such as 300 + -150, where the total is in range but one operand is not.
    ClampByWalk(block);
}

std::vector<std::uint8_t> WireImage(const CreatureScalarBlock& scalars) {
    CreatureDerivedStats stats;
    // Assigns only the scalar base part, and without clamping, so values outside the limits reach
    // the image unchanged. Both sides of each comparison pass through CopyScalarBlock.
    static_cast<CreatureScalarBlock&>(stats) = scalars;
    return stats.CopyScalarBlock();
}

// The byte patterns of the records and blocks: random bytes, and the sign
// and width edges in every byte.
enum class BytePattern { Random, Zero, AllOnes, HighBitOnly, BelowHighBit };

// The fixed patterns test the edges of sign and width. 0x80 in both bytes of a 16-bit field is
// 0x8080, or -32640 when signed; 0x7F in both is 32639. Only Random draws from the generator, so
// the fixed patterns do not shift its sequence.
std::uint8_t PatternedByte(BytePattern pattern, std::mt19937& random) {
    switch (pattern) {
        case BytePattern::Random:
            return static_cast<std::uint8_t>(random() & 0xFF);
        case BytePattern::Zero:
            return 0x00;
        case BytePattern::AllOnes:
            return 0xFF;
        case BytePattern::HighBitOnly:
            return 0x80;
        case BytePattern::BelowHighBit:
            return 0x7F;
    }
    return 0;
}

CreatureRecord RecordOf(BytePattern pattern, std::mt19937& random) {
    CreatureRecord record{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::size_t offset = 0; offset < sizeof(CreatureRecord); ++offset) {
        bytes[offset] = PatternedByte(pattern, random);
    }
    return record;
}

// Decodes an image through the field table without clamping, so the operations under test also
// start from values outside their limits, which ReadScalarBlock would not let through.
CreatureScalarBlock ScalarsOf(BytePattern pattern, std::mt19937& random) {
    std::array<std::uint8_t, CreatureScalarBlockSize> image{};
    for (std::uint8_t& byte : image) {
        byte = PatternedByte(pattern, random);
    }
    CreatureScalarBlock block;
    for (const ScalarField& field : derived_stats::ScalarFields) {
        // The name is eight raw bytes and is copied as it stands; the numeric path below is for
        // the other kinds.
        if (field.kind == derived_stats::FieldKind::Name) {
            std::memcpy(block.resourceName.data(), image.data() + field.offset, block.resourceName.size());
            continue;
        }
        std::uint64_t value = 0;
        for (std::size_t i = field.Width(); i > 0; --i) {
            value = value << 8 | image[field.offset + i - 1];
        }
        StoreScalarField(block, field, static_cast<std::int64_t>(value));
    }
    return block;
}

constexpr BytePattern AllPatterns[] = {BytePattern::Random, BytePattern::Zero, BytePattern::AllOnes,
                                       BytePattern::HighBitOnly, BytePattern::BelowHighBit};

// A rebuild over a block that passes changed gives what it gives over a new
// block, whether few or many of its values changed.
TEST(CreatureDerivedStatsTest, ARebuildOverAChangedBlockGivesWhatItGivesOverANewOne) {
    // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(70);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const CreatureRecord record = RecordOf(BytePattern::Random, random);
        CreatureDerivedStats fresh;
        fresh.FillFromRecord(record);
        CreatureDerivedStats changed;
        changed.FillFromRecord(record);
        // Every other round changes one scalar only: the rest already holds the record's values.
        if (round % 2 == 0) {
            // Replaces only the scalar part; the lists and slot arrays of the block stay.
            static_cast<CreatureScalarBlock&>(changed) = ScalarsOf(BytePattern::Random, random);
        } else {
            changed.stat60 = static_cast<std::int16_t>(changed.stat60 + 1);
        }
        changed.resourceName.fill(0x41);
        changed.searchBlock = 1;
        // Taking the remainder moves the changed entry along as the rounds go on, so clearing is
        // not tested at one position only. With 14 flags, round 15 changes actionBarFlags[1].
        changed.nineLevelSlots[round % NineLevelSlotCount].slotCount = 5;
        changed.sevenLevelSlots[round % SevenLevelSlotCount].carried[3] = 7;
        changed.blockedLevelsB[round % PowerLevelCount] = 1;
        changed.levelChargesA[round % PowerLevelCount].remaining = 3;
        changed.actionBarFlags[round % 14] = 1;
        changed.extraFlags[round % 3] = 1;
        changed.FillFromRecord(record);
        EXPECT_EQ(changed.CopyScalarBlock(), fresh.CopyScalarBlock());
        // These members are not part of the scalar image compared above, so each one needs its own
        // check.
        EXPECT_EQ(changed.searchBlock, 0);
        EXPECT_EQ(changed.nineLevelSlots, fresh.nineLevelSlots);
        EXPECT_EQ(changed.sevenLevelSlots, fresh.sevenLevelSlots);
        EXPECT_EQ(changed.blockedLevelsB, fresh.blockedLevelsB);
        EXPECT_EQ(changed.levelChargesA, fresh.levelChargesA);
        EXPECT_EQ(changed.actionBarFlags, fresh.actionBarFlags);
        EXPECT_EQ(changed.extraFlags, fresh.extraFlags);
    }
}

TEST(CreatureDerivedStatsTest, TheScalarOperationsAnswerWhatAWalkOfTheFieldTableAnswers) {
    std::mt19937 random(58);
    for (const BytePattern pattern : AllPatterns) {
        // Random patterns are tried many times, the fixed ones once.
        const int rounds = pattern == BytePattern::Random ? 200 : 1;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(testing::Message()
                         << "pattern " << static_cast<int>(pattern) << ", round " << round);
            const CreatureRecord record = RecordOf(pattern, random);
            CreatureScalarBlock filledByWalk;
            for (const ScalarField& field : derived_stats::ScalarFields) {
                StoreScalarField(filledByWalk, field, RecordFieldByWalk(record, field));
            }
            // Has to follow the walk, which has no letters to give for the name.
            SetNoneNameByWalk(filledByWalk);
            CreatureDerivedStats filled;
            filled.FillFromRecord(record);
            EXPECT_EQ(filled.CopyScalarBlock(), WireImage(filledByWalk)) << "FillFromRecord";

            const CreatureScalarBlock first = ScalarsOf(pattern, random);
            // The second operand is random for every pattern, so the fixed edge values are also
            // added to varied numbers.
            const CreatureScalarBlock second = ScalarsOf(BytePattern::Random, random);
            // Works on a copy, because first is the starting point of the clamp and reset
            // comparisons as well.
            CreatureScalarBlock sumByWalk = first;
            AddByWalk(sumByWalk, second);
            CreatureDerivedStats sum;
            static_cast<CreatureScalarBlock&>(sum) = first;
            CreatureDerivedStats addend;
            static_cast<CreatureScalarBlock&>(addend) = second;
            sum.Add(addend);
            EXPECT_EQ(sum.CopyScalarBlock(), WireImage(sumByWalk)) << "Add";

            CreatureScalarBlock clampedByWalk = first;
            ClampByWalk(clampedByWalk);
            CreatureDerivedStats clamped;
            static_cast<CreatureScalarBlock&>(clamped) = first;
            clamped.ClampToLimits();
            EXPECT_EQ(clamped.CopyScalarBlock(), WireImage(clampedByWalk)) << "ClampToLimits";

            CreatureScalarBlock resetByWalk = first;
            for (const ScalarField& field : derived_stats::ScalarFields) {
                StoreScalarField(resetByWalk, field, 0);
            }
            // These three fields and the name are the ones a reset does not leave at zero, so they
            // are set after the loop has cleared the rest.
            resetByWalk.stat152 = 0x4000;
            resetByWalk.stat172 = -1;
            resetByWalk.stat173 = -1;
            SetNoneNameByWalk(resetByWalk);
            CreatureDerivedStats reset;
            // Starting from the pattern and not from a new block lets a field that the reset
            // forgot show its old value.
            static_cast<CreatureScalarBlock&>(reset) = first;
            reset.ResetScalarPart();
            EXPECT_EQ(reset.CopyScalarBlock(), WireImage(resetByWalk)) << "ResetScalarPart";
        }
    }
}

}  // namespace
}  // namespace wf::test
