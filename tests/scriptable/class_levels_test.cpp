// The class levels of the derived statistics: which slot a component
// class reads, the effective and highest levels and the slot-family levels.
#include <gtest/gtest.h>

#include "scriptable/creature_derived_stats.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

CreatureDerivedStats LevelsOf(std::uint16_t first, std::uint16_t second, std::uint16_t third) {
    CreatureDerivedStats stats;
    stats.levels = {first, second, third};
    return stats;
}

TEST(ClassLevelsTest, ComponentsReadTheirSlots) {
    const CreatureDerivedStats stats = LevelsOf(11, 22, 33);
    struct Case {
        std::uint8_t classCode, component, level;
    };
    const Case cases[] = {
        {7, 1, 22},  {7, 2, 11}, {16, 11, 22}, {16, 3, 22}, {18, 12, 22},
        {18, 2, 22}, {5, 3, 11}, {10, 4, 33},  {17, 3, 33}, {0, 9, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats.GetClassLevel(c.classCode, c.component), c.level)
            << int{c.classCode} << "/" << int{c.component};
    }
}

TEST(ClassLevelsTest, EffectiveAndHighestLevels) {
    const CreatureDerivedStats stats = LevelsOf(11, 22, 33);
    EXPECT_EQ(stats.GetEffectiveLevel(7), 17) << "33 / 2 rounded up";
    EXPECT_EQ(stats.GetEffectiveLevel(10), 22);
    EXPECT_EQ(stats.GetEffectiveLevel(4), 11);
    EXPECT_EQ(LevelsOf(1, 1, 2).GetEffectiveLevel(17), 2) << "4 / 3 rounded up";
    EXPECT_EQ(LevelsOf(0, 5, 0).GetEffectiveLevel(0), 5);
    EXPECT_EQ(LevelsOf(4, 5, 0).GetEffectiveLevel(21), 4);
    EXPECT_EQ(stats.GetHighestLevel(9), 22);
    EXPECT_EQ(stats.GetHighestLevel(17), 33);
    EXPECT_EQ(stats.GetHighestLevel(3), 11);
}

TEST(ClassLevelsTest, SlotFamilyLevels) {
    const CreatureDerivedStats stats = LevelsOf(11, 22, 33);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(6), 3);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(12), 4);
    EXPECT_EQ(LevelsOf(9, 0, 0).GetSevenLevelFamilyLevel(6), 1);
    EXPECT_EQ(LevelsOf(9, 0, 0).GetSevenLevelFamilyLevel(12), 2);
    EXPECT_EQ(LevelsOf(8, 0, 0).GetSevenLevelFamilyLevel(6), 1);
    EXPECT_EQ(LevelsOf(8, 0, 0).GetSevenLevelFamilyLevel(12), 1);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(1), 1);
    EXPECT_EQ(stats.GetLevelForSevenLevelTable(1), 0);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(16), 22);
    EXPECT_EQ(stats.GetSevenLevelFamilyLevel(17), 33);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(10), 22);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(5), 11);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(19), 11);
    EXPECT_EQ(stats.GetNineLevelFamilyLevel(3), 1);
    EXPECT_EQ(stats.GetLevelForNineLevelTable(10), 22);
    EXPECT_EQ(stats.GetLevelForNineLevelTableAlt(10), 33);
    EXPECT_EQ(stats.GetLevelForSevenLevelTable(17), 33);
}

TEST(ClassLevelsTest, AMissingComponentIsReportedAndNothingIsWritten) {
    ReportCatcher reports;
    CreatureDerivedStats stats = LevelsOf(11, 22, 33);
    stats.SetClassLevel(7, 4, 40);
    EXPECT_EQ(stats.levels, (std::array<std::uint16_t, 3>{11, 22, 33}));
    EXPECT_EQ(reports.reports.size(), 1u);
    stats.SetClassLevel(7, 1, 40);
    EXPECT_EQ(stats.levels[1], 40);
}

}  // namespace
}  // namespace wf::test
