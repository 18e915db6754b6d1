// The class levels of the derived statistics: which slot a component
// class reads, the effective and highest levels and the slot-family levels.
#include <gtest/gtest.h>

#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "support/derived_stats_helpers.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

// The three levels are kept apart in most tests (11, 22, 33), so the number that comes back shows
// which field was read.
CreatureDerivedStats BlockWithLevels(std::uint16_t first, std::uint16_t second, std::uint16_t third) {
    CreatureDerivedStats stats;
    SetLevels(stats, first, second, third);
    return stats;
}

TEST(ClassLevelsTest, ComponentsReadTheirSlots) {
    const CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    struct Case {
        std::uint8_t classCode, component, level;
    };
    // Component order is not field order: for code 7, component 1 reads the second field and
    // component 2 the first. Code 0 answers the first field for component 9.
    const Case cases[] = {
        {7, 1, 22},  {7, 2, 11}, {16, 11, 22}, {16, 3, 22}, {18, 12, 22},
        {18, 2, 22}, {5, 3, 11}, {10, 4, 33},  {17, 3, 33}, {0, 9, 11},
    };
    for (const Case& c : cases) {
        // The int casts make the codes print as numbers; a stream writes a std::uint8_t as a
        // character.
        EXPECT_EQ(stats.GetClassLevel(c.classCode, c.component), c.level)
            << int{c.classCode} << "/" << int{c.component};
    }
}

TEST(ClassLevelsTest, EffectiveAndHighestLevels) {
    const CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    EXPECT_EQ(stats.GetEffectiveLevel(7), 17) << "33 / 2 rounded up";
    // Three fields are averaged here: (11 + 22 + 33) / 3 is exactly 22, so no rounding takes part.
    EXPECT_EQ(stats.GetEffectiveLevel(10), 22);
    EXPECT_EQ(stats.GetEffectiveLevel(4), 11);
    EXPECT_EQ(BlockWithLevels(1, 1, 2).GetEffectiveLevel(17), 2) << "4 / 3 rounded up";
    // Neither of these two is an average. Halving 0 + 5 and rounding up would give 3, not 5, and
    // halving 4 + 5 would give 5, not the first field's 4.
    EXPECT_EQ(BlockWithLevels(0, 5, 0).GetEffectiveLevel(0), 5);
    EXPECT_EQ(BlockWithLevels(4, 5, 0).GetEffectiveLevel(21), 4);
    // Code 9 compares the first two fields and passes over the 33 in the third.
    EXPECT_EQ(stats.GetHighestLevel(9), 22);
    EXPECT_EQ(stats.GetHighestLevel(17), 33);
    EXPECT_EQ(stats.GetHighestLevel(3), 11);
}

TEST(ClassLevelsTest, SlotFamilyLevels) {
    const CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    // Codes 6 and 12 answer a reduced level that stops at 1. Level 11 gives 3 and 4, level 9 gives
    // 1 and 2, and level 8 gives 1 for both.
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(6), 3);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(12), 4);
    EXPECT_EQ(BlockWithLevels(9, 0, 0).GetSevenLevelFamilyLevel(6), 1);
    EXPECT_EQ(BlockWithLevels(9, 0, 0).GetSevenLevelFamilyLevel(12), 2);
    EXPECT_EQ(BlockWithLevels(8, 0, 0).GetSevenLevelFamilyLevel(6), 1);
    EXPECT_EQ(BlockWithLevels(8, 0, 0).GetSevenLevelFamilyLevel(12), 1);
    // For code 1 the family level is 1 while the table level is 0, so the two calls are not
    // interchangeable.
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(1), 1);
    EXPECT_EQ(stats.GetLevelForSevenLevelTable(1), 0);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(16), 22);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(17), 33);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(10), 22);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(5), 11);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(19), 11);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(3), 1);
    // The two nine-level tables read different fields for code 10: the second here, the third in
    // the Alt call.
    EXPECT_EQ(stats.GetLevelForNineLevelTable(10), 22);
    EXPECT_EQ(stats.GetLevelForNineLevelTableAlt(10), 33);
    EXPECT_EQ(stats.GetLevelForSevenLevelTable(17), 33);
}

TEST(ClassLevelsTest, AMissingComponentIsReportedAndNothingIsWritten) {
    ReportCatcher reports;
    CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    stats.SetClassLevel(7, 4, 40);
    EXPECT_EQ(LevelsOf(stats), (std::array<std::uint16_t, 3>{11, 22, 33}));
    EXPECT_EQ(reports.reports.size(), 1u);
    stats.SetClassLevel(7, 1, 40);
    EXPECT_EQ(stats.levelSecond, 40);
}

TEST(ClassLevelsTest, TheLevelSlotNamesTheField) {
    CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    std::uint16_t* field = nullptr;
    stats.GetClassLevelSlot(10, 4, field);
    EXPECT_EQ(field, &stats.levelThird);
    stats.GetClassLevelSlot(3, 9, field);
    EXPECT_EQ(field, &stats.levelFirst) << "a single class answers levelFirst for any component";
    ReportCatcher reports;
    stats.GetClassLevelSlot(13, 2, field);
    EXPECT_EQ(field, &stats.levelFirst);
    EXPECT_EQ(reports.reports.size(), 1u) << "a component the code lacks is reported";
}

TEST(ClassLevelsTest, ExperienceIsSharedByTheClassCode) {
    CreatureDerivedStats stats = BlockWithLevels(11, 22, 33);
    stats.experience = 1001;
    const RulesTables rules;
    struct Case {
        std::uint8_t classCode, component, sharing, threshold;
        std::uint32_t experience;
    };
    // Shared experience is divided and rounded down: 1001 / 2 gives 500 and 1001 / 3 gives 333.
    // The first two rows differ only in the sharing value, and with 2 instead of 7 the experience
    // stays whole.
    const Case cases[] = {
        {7, 2, 7, 1, 500},    {7, 2, 2, 1, 1001}, {10, 1, 0, 0, 333},
        {17, 3, 17, 17, 333}, {3, 3, 0, 0, 1001}, {0, 1, 5, 6, 1001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats.GetClassExperience(c.classCode, c.component, c.sharing, c.threshold, rules),
                  c.experience)
            << int{c.classCode} << "/" << int{c.component} << "/" << int{c.sharing};
    }
}

}  // namespace
}  // namespace wf::test
