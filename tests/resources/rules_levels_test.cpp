// Level-table values combined over classes, per-step counts, experience,
// level advance and level steps, and the derived statistics they read.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "rules_query_fixture.h"
#include "support/derived_stats_helpers.h"

namespace wf::test {
namespace {

// "KEY v1 v2 ..." for columns "1" .. "n".
std::string NumberColumns(int count) {
    std::string columns;
    for (int i = 1; i <= count; ++i) {
        // The space goes before each number but the first, so 3 gives "1 2 3" without a leading or
        // trailing separator; a count of 0 gives an empty string.
        columns += (i > 1 ? " " : "") + std::to_string(i);
    }
    return columns;
}

// Level tables here hold one key per row and one level per column, so the expected value is found
// by counting cells: in the first table below, SAVE_1 at level 5 is the fifth number, 25. Most
// values differ from column to column, which lets a result show which class and level were read.
class LevelValuesTest : public RulesQueryTest {
protected:
    void WriteSavingThrows() {
        const std::string columns = NumberColumns(6);
        Table(SavingThrowTable3Name, "0", columns, {"SAVE_1 30 28 27 26 25 24"});  // classes 1, 19
        Table(SavingThrowTable4Name, "0", columns, {"SAVE_1 29 27 25 23 21 19"});  // classes 4, 5
        Table(SavingThrowTable2Name, "0", columns, {"SAVE_1 18 16 14 12 10 8"});   // classes 2, 6, 12
        // The columns are the third argument of ClassLevelValue, not levels. Race 4 reads this
        // table and race 6 the next; the cell is subtracted from the class value.
        Table(SavingThrowRaceTableAName, "0", "10 11", {"SAVE_1 30 2"});
        Table(SavingThrowRaceTableBName, "0", "10 11", {"SAVE_1 3 1"});
    }
};

TEST_F(LevelValuesTest, TheLowestComponentThenTheRaceAdjustmentAndTheClamp) {
    WriteSavingThrows();
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    SetLevels(stats, 5, 6, 0);  // code 13: class 1 level 5, class 4 level 6
    ObjectSpecifier creature;
    creature.classCode = 13;
    creature.race = 1;
    EXPECT_EQ(rules.ComponentLevelValue(13, 1, stats, SavingThrowKey1), 25);
    EXPECT_EQ(rules.ComponentLevelValue(13, 4, stats, SavingThrowKey1), 19);
    // The lower of 25 and 19 is taken over the components, and race 1 changes nothing.
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 19);
    SetLevels(stats, 5, 2, 0);  // 25 and 27: the lower, 25, clamps to 20
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 20);
    creature.race = 4;
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 0) << "25 - 30 is below 0";
    // The clamp to 0..20 comes after the race adjustment: 25 - 2 is 23, then 20. Clamping first
    // would have given 18.
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 11, SavingThrowKey1), 20) << "25 - 2";
    creature.race = 6;
    // 25 - 3 is 22, so the upper limit still decides; in the other order it would be 17.
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 20) << "25 - 3";
    SetLevels(stats, 6, 6, 0);
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 16) << "19 - 3";
}

TEST_F(LevelValuesTest, ClassSixReadsTheWarriorTableLessTwo) {
    WriteSavingThrows();
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    SetLevels(stats, 3, 0, 0);
    // At level 3 the table holds 14. Class 12 gets it as it is, while class 6 takes 2 off.
    EXPECT_EQ(rules.ComponentLevelValue(6, 6, stats, SavingThrowKey1), 12);
    EXPECT_EQ(rules.ComponentLevelValue(12, 12, stats, SavingThrowKey1), 14);
    EXPECT_EQ(rules.ComponentLevelValue(0, 2, stats, SavingThrowKey1), 14) << "codes outside 1..20: slot 1";
    ObjectSpecifier creature;
    creature.classCode = 0;
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 14);
}

TEST_F(LevelValuesTest, HugeAndNonNumericCellsStayWithinTheRange) {
    const std::string columns = NumberColumns(3);
    // Levels 1 and 2 hold numbers beyond 32 bits on either side and level 3 holds a word, so each
    // level tests one kind of bad cell.
    Table(SavingThrowTable2Name, "0", columns, {"SAVE_1 -99999999999 99999999999 many"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    ObjectSpecifier creature;
    creature.classCode = 6;
    SetLevels(stats, 1, 0, 0);
    EXPECT_EQ(rules.ComponentLevelValue(6, 6, stats, SavingThrowKey1),
              std::numeric_limits<std::int32_t>::min())
        << "the 2 taken off the lowest cell does not wrap";
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 0);
    SetLevels(stats, 2, 0, 0);
    // The cell is far above the limit even after class 6's 2 are taken off, so the range 0..20
    // gives its upper end.
    EXPECT_EQ(rules.ClassLevelValue(creature, stats, 10, SavingThrowKey1), 20);
    SetLevels(stats, 3, 0, 0);
    EXPECT_EQ(rules.ComponentLevelValue(6, 6, stats, SavingThrowKey1), -2) << "a cell without a number is 0";
}

TEST_F(LevelValuesTest, AComponentOutsideTheCodeIsReportedReadsTheFirstSlotAndWritesNothing) {
    CreatureDerivedStats stats;
    SetLevels(stats, 10, 20, 30);
    // Code 7 is made of classes 2 and 1. Asking for 3 still has to return something, so the caller
    // gets slot 0 along with the assertion.
    EXPECT_EQ(stats.GetClassLevel(7, 3), 10);
    EXPECT_EQ(Assertions(), 1);
    // A write has no such fallback: putting 5 into slot 0 would destroy the level of a class
    // nobody named.
    stats.SetClassLevel(13, 2, 5);
    EXPECT_EQ(LevelsOf(stats), (std::array<std::uint16_t, 3>{10, 20, 30}));
    EXPECT_EQ(Assertions(), 2);
}

TEST_F(LevelValuesTest, ADualClassCreatureBelowTheClassItLeftGetsItsCurrentClassAlone) {
    WriteSavingThrows();
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(13, 1, 0x40);  // left class 4 for class 1
    CreatureDerivedStats& stats = creature.currentStats;
    SetLevels(stats, 3, 6, 0);  // class 1 at 3 has not passed class 4 at 6
    // If class 4 were counted, its level 6 would give 19, which is lower and within the range; 20
    // therefore shows that class 1 was read alone.
    EXPECT_EQ(rules.ClassLevelValue(creature.identity, stats, 10, SavingThrowKey1), 20) << "27 clamped";
    SetLevels(stats, 6, 2, 0);  // now past it: the lower of 24 and 27
    EXPECT_EQ(rules.ClassLevelValue(creature.identity, stats, 10, SavingThrowKey1), 20);
}

TEST_F(LevelValuesTest, CombinedLevelValuesOfDualClassCreatures) {
    const std::string columns = NumberColumns(6);
    // These values stay below 20, so the clamp cannot hide which class a result came from.
    Table(SavingThrowTable3Name, "0", columns, {"SAVE_2 15 14 13 12 11 10"});  // class 1
    Table(SavingThrowTable4Name, "0", columns, {"SAVE_2 9 8 7 6 5 4"});        // class 4
    Table(ClassLevelLookupTableName, "0", columns, {"ARCANIST 1 2 3 4 5 6", "ROGUE 10 20 30 40 50 60"});
    RulesTables& rules = Rules();
    struct Case {
        std::uint32_t classOriginFlags;  // code 13: class 1 in slot 0, class 4 in slot 1
        std::array<std::uint16_t, 3> levels;
        std::int32_t value;
        std::int32_t lookup;
    };
    // Each case lists flags, levels, expected save and expected lookup. With flag 0x10 and levels
    // 2 and 5, class 4 has passed class 1, so the save is the lower of 14 and 5 and the lookup the
    // lower of 2 and 50. With levels 6 and 3 it has not, and class 4 gives 7 and 30 alone.
    const Case cases[] = {
        {0x40, {3, 6, 0}, 13, 3},                        // left class 4: class 1 alone until it passes 6
        {0x40, {6, 6, 0}, 10, 6},                        // equal is not past it
        {0x40, {6, 2, 0}, 8, 6},                         // past it: the lower of both
        {0x10, {6, 3, 0}, 7, 30},                        // left class 1: class 4 alone
        {0x10, {2, 5, 0}, 5, 2},  {0, {3, 6, 0}, 4, 3},  // multi-class: always the lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.classOriginFlags << std::dec
                                        << " levels " << c.levels[0] << "/" << c.levels[1]);
        // A new creature for each case keeps the flags and levels of one case out of the next.
        Creature& creature = AddCreature(13, 1, c.classOriginFlags);
        SetLevels(creature.currentStats, c.levels);
        EXPECT_EQ(rules.ClassLevelValue(creature.identity, creature.currentStats, 10, SavingThrowKey2),
                  c.value);
        EXPECT_EQ(rules.BestClassLevelLookup(creature.identity, creature.currentStats), c.lookup);
    }
    // No case may ask for a component that its class code does not have, since that would be
    // reported.
    EXPECT_EQ(Assertions(), 0);
}

TEST_F(LevelValuesTest, PerStepCountsOfDualClassCreatures) {
    const std::string sevenSteps = NumberColumns(7);
    const std::string nineSteps = NumberColumns(9);
    // Rows are levels and columns are steps in the count tables, so class 3 has a count of 1 at
    // level 2 and 6 at level 5 for step 1.
    Table(SevenLevelCountTable1Name, "0", sevenSteps, {"2 1 0 0 0 0 0 0", "5 6 0 0 0 0 0 0"});  // class 3
    Table(SevenLevelCountTable3Name, "0", sevenSteps, {"4 3 0 0 0 0 0 0"});                     // class 12
    Table(SevenLevelBonusTableName, "0", sevenSteps, {"17 1 1 1 1 1 1 1"});    // no bonus at countScore 0
    Table(NineLevelCountTable1Name, "0", nineSteps, {"5 4 0 0 0 0 0 0 0 0"});  // class 1
    Table(SingleClassLevelTableName, "0", NumberColumns(6), {"ROGUE 1 2 3 4 5 6"});  // class 4
    RulesTables& rules = Rules();
    struct Case {
        std::uint8_t classCode;
        std::uint32_t classOriginFlags;
        std::array<std::uint16_t, 3> levels;
        std::int32_t sevenCount;
        std::int32_t nineCount;
        std::int32_t singleValue;
    };
    // The same levels appear with different flags so that the flag alone explains the change. Code
    // 18 at levels 2 and 4 gives 1 when class 12 was left and not passed, but 3 as multi-class,
    // because 3 beats class 3's count of 1. At 5 and 4, once passed, 6 beats 3.
    const Case cases[] = {
        // Code 18: class 3 in slot 0, class 12 in slot 1.
        {18, 0x100, {2, 4, 0}, 1, 0, 0},  // left class 12, not passed: no class-12 count
        {18, 0x100, {5, 4, 0}, 6, 0, 0},  // passed: both count, the first is kept
        {18, 0x20, {5, 4, 0}, 3, 0, 0},   // left class 3, not passed: class 12 alone
        {18, 0, {2, 4, 0}, 3, 0, 0},      // multi-class: both count
        // Code 7: class 2 in slot 0, class 1 in slot 1.
        {7, 0x10, {3, 5, 0}, 0, 0, 0},  // left class 1, not passed: no class-1 count
        {7, 0x10, {6, 5, 0}, 0, 4, 0},  // passed: counts, without the kit extra
        {7, 0, {3, 5, 0}, 0, 5, 0},     // multi-class: with the kit extra
        // Code 9: class 2 in slot 0, class 4 in slot 1.
        {9, 0x40, {3, 5, 0}, 0, 0, 0},  // left class 4, not passed
        {9, 0x40, {6, 5, 0}, 0, 0, 5},  // passed
        {9, 0x08, {3, 5, 0}, 0, 0, 5},  // class 4 is the current class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code " << int{c.classCode} << " flags 0x" << std::hex << c.classOriginFlags
                     << std::dec << " levels " << c.levels[0] << "/" << c.levels[1]);
        Creature& creature = AddCreature(c.classCode, 1, c.classOriginFlags);
        CreatureDerivedStats& stats = creature.currentStats;
        SetLevels(stats, c.levels);
        std::int32_t bonus = -1;
        EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 1, bonus), c.sevenCount);
        // 0x40 is a kit value that earns one more, so class 1 at level 5 gives 4 + 1 for the
        // multi-class case and 4 for the dual-class one.
        EXPECT_EQ(rules.NineLevelCount(creature.identity, stats, 0x40, 1), c.nineCount);
        EXPECT_EQ(rules.SingleClassLevelValue(creature.identity, stats, 0x4000), c.singleValue);
    }
    EXPECT_EQ(Assertions(), 0);
}

TEST_F(LevelValuesTest, ClassLevelLookups) {
    Table(ClassLevelLookupTableName, "0", NumberColumns(4), {"ARCANIST 1 2 3 4", "ROGUE 10 20 30 40"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    SetLevels(stats, 4, 2, 0);
    // The component picks both the row and the slot: class 1 reads column 4 of ARCANIST, class 4
    // reads column 2 of ROGUE.
    EXPECT_EQ(rules.ClassLevelLookup(13, 1, stats), 4);
    EXPECT_EQ(rules.ClassLevelLookup(13, 4, stats), 20);
    ObjectSpecifier creature;
    creature.classCode = 13;
    EXPECT_EQ(rules.BestClassLevelLookup(creature, stats), 4) << "the lowest of the components, unclamped";
}

TEST_F(LevelValuesTest, SevenLevelCountKeepsTheFirstUnlessALaterFamilyBeatsCountAndBonus) {
    const std::string steps = NumberColumns(7);
    // At levels 5 and 4 the first family has counts 2, 1, 0 and the later one 3, 4, 0 for steps 1
    // to 3, which covers a tie, a win and no count.
    Table(SevenLevelCountTable1Name, "0", steps, {"5 2 1 0 0 0 0 0"});
    Table(SevenLevelCountTable3Name, "0", steps, {"4 3 4 0 0 0 0 0"});
    Table(SevenLevelBonusTableName, "0", steps, {"17 1 1 1 0 0 0 0"});
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(18);  // components 3 (slot 0) and 12 (slot 1)
    CreatureDerivedStats stats;
    SetLevels(stats, 5, 4, 0);
    // The bonus table is keyed by this score; row 17 gives 1 for steps 1 to 3.
    stats.stat39 = 17;
    std::int32_t bonus = -1;
    // The later family must beat count and bonus together. 3 against 2 + 1 is a tie, so the first
    // family and its bonus stay.
    EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 1, bonus), 2) << "3 is not more than 2 + 1";
    EXPECT_EQ(bonus, 1);
    EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 2, bonus), 4) << "4 is more than 1 + 1";
    EXPECT_EQ(bonus, 0) << "the winner clears the bonus";
    EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 3, bonus), 0);
    EXPECT_EQ(bonus, 0) << "no bonus without a count";
    EXPECT_EQ(Warnings(), 0);
    // Steps count from 1, so 0 is out of range and gets a warning, the first one in this test.
    rules.SevenLevelCount(creature.identity, stats, 0, bonus);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(LevelValuesTest, AChampionWithKitBitSixteenGetsNoCount) {
    Table(SevenLevelCountTable2Name, "0", NumberColumns(7), {"3 2 1 0 0 0 0 0"});
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(6);
    CreatureDerivedStats stats;
    SetLevels(stats, 3, 0, 0);
    std::int32_t bonus = 0;
    EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 1, bonus), 2);
    // The bit is read from the creature itself, not from the statistics passed in, which stay the
    // same between the two calls.
    creature.kitLow = 0x10;
    EXPECT_EQ(rules.SevenLevelCount(creature.identity, stats, 1, bonus), 0);
    // A specifier that names no creature is not blocked.
    ObjectSpecifier unnamed = creature.identity;
    // With no object to find there is no kit to check, so the table's count of 2 stands even
    // though the creature has the bit.
    unnamed.objectId = -1;
    EXPECT_EQ(rules.SevenLevelCount(unnamed, stats, 1, bonus), 2);
}

TEST_F(LevelValuesTest, NineLevelCountAddsOneForAKit) {
    const std::string steps = NumberColumns(9);
    Table(NineLevelCountTable1Name, "0", steps, {"5 4 0 0 0 0 0 0 0 0"});
    Table(NineLevelCountTable2Name, "0", steps, {"7 6 0 0 0 0 0 0 0 0"});
    Table(NineLevelCountTable3Name, "0", steps, {"5 2 0 0 0 0 0 0 0 0"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    SetLevels(stats, 5, 0, 0);
    ObjectSpecifier creature;
    creature.classCode = 1;
    EXPECT_EQ(rules.NineLevelCount(creature, stats, 0x4000, 1), 4);
    // Class 1 reads 4 at level 5, and 0x40 adds one where 0x4000 above added nothing.
    EXPECT_EQ(rules.NineLevelCount(creature, stats, 0x40, 1), 5);
    EXPECT_EQ(rules.NineLevelCount(creature, stats, 0x40, 2), 0) << "only a positive count gets the extra";
    creature.classCode = 19;
    // Class 19 has a table of its own, with 2 at level 5, and gets the same extra.
    EXPECT_EQ(rules.NineLevelCount(creature, stats, 0x40, 1), 3);
    creature.classCode = 5;
    SetLevels(stats, 7, 0, 0);
    EXPECT_EQ(rules.NineLevelCount(creature, stats, 0x200000, 1), 6) << "no extra for class 5";
    EXPECT_EQ(Assertions(), 0);
    // An out-of-range step is an assertion here, whereas SevenLevelCount gives a warning.
    rules.NineLevelCount(creature, stats, 0x4000, 0);
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(LevelValuesTest, ADualClassArcanistGetsNoKitExtra) {
    Table(NineLevelCountTable1Name, "0", NumberColumns(9), {"5 4 0 0 0 0 0 0 0 0"});
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(7, 1, 0x08);  // left class 2 for class 1
    SetLevels(creature.currentStats, 1, 5, 0);
    // Class 1 at 5 is well past class 2 at 1, so the count is read in full; still, 0x40 adds
    // nothing to the 4.
    EXPECT_EQ(rules.NineLevelCount(creature.identity, creature.currentStats, 0x40, 1), 4);
}

TEST_F(LevelValuesTest, SingleClassLevelValueForRogues) {
    Table(SingleClassLevelTableName, "0", NumberColumns(3), {"ROGUE 5 6 7"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    SetLevels(stats, 2, 3, 0);
    ObjectSpecifier creature;
    creature.classCode = 4;
    EXPECT_EQ(rules.SingleClassLevelValue(creature, stats, 0x4000), 6);
    // The kit argument can turn the value off: the same creature and level give 6 with 0x4000 and
    // 0 with this one.
    EXPECT_EQ(rules.SingleClassLevelValue(creature, stats, 0x100000), 0);
    creature.classCode = 9;  // class 4 in slot 1
    // Code 9 keeps class 4 in slot 1, so level 3 and its value 7 are read instead of slot 0's
    // level 2.
    EXPECT_EQ(rules.SingleClassLevelValue(creature, stats, 0x4000), 7);
    creature.classCode = 5;
    EXPECT_EQ(rules.SingleClassLevelValue(creature, stats, 0x4000), 0);
}

// ---- Experience ----

class ExperienceTest : public RulesQueryTest {
protected:
    // Each cell is the experience needed for the level of its column. -1 marks a level that does
    // not exist; the 800 behind it lets a test see whether an advance stops there or skips over
    // it.
    void WriteExperience() {
        Table(ExperienceTableName, "0", NumberColumns(6),
              {"ARCANIST 0 100 200 400 -1 800", "WARRIOR 0 1000 2000 4000 8000 16000"});
    }
};

TEST_F(ExperienceTest, Thresholds) {
    WriteExperience();
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.ExperienceForLevelByKey(ClassKey1, 3), 200);
    EXPECT_EQ(rules.ExperienceForLevel(1, 3), 200);
    EXPECT_EQ(rules.ExperienceForLevel(2, 6), 16000);
    EXPECT_EQ(rules.ExperienceForLevel(2, 7), 0) << "a level without a column reads the default";
    EXPECT_EQ(Assertions(), 0);
    // Code 7 combines two classes and has no threshold row of its own, so the call returns 0 and
    // reports it.
    EXPECT_EQ(rules.ExperienceForLevel(7, 5), 0);
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(ExperienceTest, AdvanceReachesTheHighestThresholdTheExperienceReaches) {
    WriteExperience();
    RulesTables& rules = Rules();
    struct Case {
        std::uint32_t experience;
        std::uint16_t startLevel;
        std::uint16_t level;
    };
    const Case cases[] = {
        {200, 0, 3},   // exactly the threshold
        {199, 0, 2},   // one point less
        {5000, 0, 4},  // level 5 is -1: the advance stops before it
        {0, 6, 6},     // never lowers
        {400, 2, 4},
    };
    for (const Case& c : cases) {
        CreatureDerivedStats stats;
        stats.experience = c.experience;
        // The advance starts from the level already held and goes upward, which is why 6 stays 6
        // with no experience.
        stats.levelFirst = c.startLevel;
        rules.AdvanceComponentLevel(1, 1, 1, 1, stats);
        EXPECT_EQ(stats.levelFirst, c.level) << c.experience;
    }
}

TEST_F(ExperienceTest, AMultiClassCreatureAdvancesEachComponentOnItsShare) {
    WriteExperience();
    RulesTables& rules = Rules();
    ObjectSpecifier creature;
    creature.classCode = 7;  // class 2 in slot 0, class 1 in slot 1
    CreatureDerivedStats stats;
    // The total is split evenly over the two classes, 1000 each, before either table row is read.
    stats.experience = 2000;
    rules.AdvanceLevels(creature, stats);
    EXPECT_EQ(stats.levelFirst, 2) << "1000 reaches warrior level 2";
    EXPECT_EQ(stats.levelSecond, 4) << "1000 reaches arcanist level 4, level 5 does not exist";
    creature.classCode = 0;  // outside 1..20: component 2
    // The levels from the first half must go, as an advance starts from them and would not lower
    // them.
    stats = CreatureDerivedStats();
    stats.experience = 4000;
    rules.AdvanceLevels(creature, stats);
    EXPECT_EQ(stats.levelFirst, 4);
}

TEST_F(ExperienceTest, TheAdvanceEndsWhereTheTableEndsWhateverItsCells) {
    // No -1 anywhere: a missing row reads the default "0" in every column,
    // which every experience reaches.
    Table(ExperienceTableName, "0", NumberColumns(6), {"WARRIOR 0 0 0 0 0 0"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    rules.AdvanceComponentLevel(1, 1, 1, 1, stats);
    // The default of 0 would be reached at level 7 as well, so the end of the columns has to stop
    // the loop.
    EXPECT_EQ(stats.levelFirst, 6) << "the last column";
    rules.AdvanceComponentLevel(2, 2, 2, 2, stats);
    EXPECT_EQ(stats.levelFirst, 6);
}

TEST_F(ExperienceTest, CellsWithoutANumberOrOutOfRangeAreThresholdsToo) {
    // "many" reads 0, which any experience reaches; a negative threshold
    // other than -1 reads as a huge unsigned one, which none reaches.
    Table(ExperienceTableName, "0", NumberColumns(5), {"ARCANIST 0 many 50 -99999999999 10"});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    stats.experience = 60;
    rules.AdvanceComponentLevel(1, 1, 1, 1, stats);
    // 60 reaches 50 at level 3, but level 4 is out of reach. The 10 at level 5 does not count,
    // because the advance ends at the first threshold it cannot meet.
    EXPECT_EQ(stats.levelFirst, 3);
}

TEST_F(ExperienceTest, TheAdvanceEndsAtTheHighestLevelASlotCounts) {
    // With no rows, each of the 300 columns reads the default 0, so neither experience nor the
    // table's width stops the advance before the slot's own limit.
    Table(ExperienceTableName, "0", NumberColumns(300), {});
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    rules.AdvanceComponentLevel(1, 1, 1, 1, stats);
    EXPECT_EQ(stats.levelFirst, 255);
    rules.AdvanceComponentLevel(1, 1, 1, 1, stats);
    EXPECT_EQ(stats.levelFirst, 255) << "no wrap past 255";
}

TEST_F(ExperienceTest, ADualClassCreatureAdvancesOnlyInItsCurrentClass) {
    WriteExperience();
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(7, 1, 0x08);  // left class 2 (slot 0) for class 1 (slot 1)
    CreatureDerivedStats& stats = creature.currentStats;
    SetLevels(stats, 2, 0, 0);
    stats.experience = 5000;
    rules.AdvanceLevels(creature.identity, stats);
    // All 5000 points go to class 1, not half of them. They would also be enough for class 2's
    // level 4, but that class stays at 2.
    EXPECT_EQ(stats.levelSecond, 4);
    EXPECT_EQ(stats.levelFirst, 2);
    // The class it left counts the threshold of its own level.
    EXPECT_EQ(stats.GetClassExperience(7, 2, 1, 2, rules), 1000u);
}

TEST_F(ExperienceTest, TheExperienceThatCountsPerComponent) {
    WriteExperience();
    RulesTables& rules = Rules();
    CreatureDerivedStats stats;
    stats.experience = 3000;
    SetLevels(stats, 2, 0, 0);
    // The last two arguments are equal unless the creature is dual-class; then the first of them
    // is its current class and the second the class it left.
    EXPECT_EQ(stats.GetClassExperience(2, 2, 2, 2, rules), 3000u);
    EXPECT_EQ(stats.GetClassExperience(7, 2, 7, 7, rules), 1500u);
    // Codes 10 and 17 have three classes, so each class counts a third of the 3000.
    EXPECT_EQ(stats.GetClassExperience(10, 4, 10, 10, rules), 1000u);
    EXPECT_EQ(stats.GetClassExperience(17, 3, 17, 17, rules), 1000u);
    EXPECT_EQ(stats.GetClassExperience(7, 1, 1, 2, rules), 3000u) << "a dual-class creature's current class";
    EXPECT_EQ(stats.GetClassExperience(7, 2, 1, 2, rules), 1000u) << "the class it left, at level 2";
}

TEST_F(ExperienceTest, LevelSteps) {
    Table(ClassValuePairTableName, "0", "FIRST_LEVEL LEVELS_PER_STEP",
          {"ARCANIST 2 3", "WARRIOR 1 0", "ARCANIST_ROGUE 5 2", "PRIEST_STRIDER 4 1"});
    RulesTables& rules = Rules();
    // From level 0 the step total starts with FIRST_LEVEL, which is 2 for ARCANIST.
    EXPECT_EQ(rules.LevelStepsBetween(1, 0, 1), 2);
    // After the first level steps are the difference of two whole divisions: 9 / 3 - 1 / 3 is 3.
    // Dividing the 8 levels gained by 3 would give 2.
    EXPECT_EQ(rules.LevelStepsBetween(1, 1, 9), 3);
    EXPECT_EQ(rules.LevelStepsBetween(1, 3, 5), 0);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(rules.LevelStepsBetween(2, 0, 1), 1) << "the first level needs no division";
    EXPECT_EQ(rules.LevelStepsBetween(2, 1, 9), 0) << "a step of 0 divides nothing";
    EXPECT_EQ(Warnings(), 1);
    CreatureDerivedStats before;
    CreatureDerivedStats after;
    SetLevels(before, 1, 1, 0);
    SetLevels(after, 4, 5, 0);  // code 13: reference class 4 (slot 1): 1 -> 5
    ObjectSpecifier creature;
    creature.classCode = 13;
    EXPECT_EQ(rules.LevelStepsGained(creature, before, after, false), 5 / 2 - 1 / 2);
    // The PRIEST_STRIDER row has one level per step, so going from 1 to 5 gives 4.
    creature.classCode = 18;  // reference 2: the slot of component 12 (slot 1)
    EXPECT_EQ(rules.LevelStepsGained(creature, before, after, false), 4);
    creature.classCode = 0;
    EXPECT_EQ(rules.LevelStepsGained(creature, before, after, false), 0);
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(ExperienceTest, ADualClassCreatureCountsStepsInOneOfItsClasses) {
    // The three rows have different step sizes, so the results 2, 3 and 1 below show which row and
    // which slot were used.
    Table(ClassValuePairTableName, "0", "FIRST_LEVEL LEVELS_PER_STEP",
          {"ARCANIST 2 3", "WARRIOR 1 2", "WARRIOR_ARCANIST 5 5"});
    RulesTables& rules = Rules();
    CreatureDerivedStats before;
    CreatureDerivedStats after;
    SetLevels(before, 2, 1, 0);  // class 2 in slot 0, class 1 in slot 1
    SetLevels(after, 8, 7, 0);
    Creature& dual = AddCreature(7, 1, 0x08);  // left class 2 for class 1
    EXPECT_EQ(rules.LevelStepsGained(dual.identity, before, after, false), 7 / 3 - 1 / 3) << "current class";
    EXPECT_EQ(rules.LevelStepsGained(dual.identity, before, after, true), 8 / 2 - 2 / 2)
        << "the class it left";
    Creature& multi = AddCreature(7);
    EXPECT_EQ(rules.LevelStepsGained(multi.identity, before, after, true), 8 / 5 - 2 / 5)
        << "class 2's levels with the code's own row";
    EXPECT_EQ(Warnings() + Assertions(), 0);
}

// ---- Derived statistics ----

TEST(CreatureDerivedStatsTest, LevelSlotsOfEachCodeAndComponent) {
    struct Case {
        std::uint8_t classCode;
        std::uint8_t component;
        std::size_t slot;
    };
    // Single-class codes and codes outside the known range use slot 0 whatever the component. In
    // code 16 components 11 and 3 share slot 1, and in code 18 components 12 and 2 do.
    const Case cases[] = {
        {2, 2, 0},  {19, 19, 0}, {2, 5, 0},  {0, 2, 0},   {21, 7, 0}, {7, 2, 0},   {7, 1, 1},  {8, 2, 0},
        {8, 3, 1},  {9, 2, 0},   {9, 4, 1},  {10, 2, 0},  {10, 1, 1}, {10, 4, 2},  {13, 1, 0}, {13, 4, 1},
        {14, 3, 0}, {14, 1, 1},  {15, 3, 0}, {15, 4, 1},  {16, 2, 0}, {16, 11, 1}, {16, 3, 1}, {17, 2, 0},
        {17, 1, 1}, {17, 3, 2},  {18, 3, 0}, {18, 12, 1}, {18, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.classCode} << " component " << int{c.component});
        CreatureDerivedStats stats;
        SetLevels(stats, 10, 20, 30);
        EXPECT_EQ(stats.GetClassLevel(c.classCode, c.component), LevelsOf(stats)[c.slot]);
        // The write must land in the slot the read came from, or a level would be stored where no
        // later read finds it.
        stats.SetClassLevel(c.classCode, c.component, 99);
        EXPECT_EQ(LevelsOf(stats)[c.slot], 99);
    }
}

TEST(CreatureDerivedStatsTest, FamilyLevels) {
    CreatureDerivedStats stats;
    // Three different levels identify the slot each getter reads, and 0 means the code has no
    // class of that family.
    SetLevels(stats, 3, 5, 7);
    struct Case {
        std::uint8_t classCode;
        std::uint8_t nine, nineAlt, seven, sevenAlt;
    };
    // Each row gives the code and then the nine, nineAlt, seven and sevenAlt levels. Code 10 reads
    // 5 from slot 1, 7 from slot 2, nothing for seven and 3 from slot 0.
    const Case cases[] = {
        {1, 3, 0, 0, 0},  {2, 0, 0, 0, 3},  {3, 0, 0, 3, 0},  {4, 0, 3, 0, 0},  {5, 0, 3, 0, 0},
        {6, 0, 0, 0, 3},  {7, 5, 0, 0, 3},  {8, 0, 0, 5, 3},  {9, 0, 5, 0, 3},  {10, 5, 7, 0, 3},
        {11, 0, 0, 3, 0}, {12, 0, 0, 0, 3}, {13, 3, 5, 0, 0}, {14, 5, 0, 3, 0}, {15, 0, 5, 3, 0},
        {16, 0, 0, 5, 3}, {17, 5, 0, 7, 3}, {18, 0, 0, 3, 5}, {19, 3, 0, 0, 0}, {20, 0, 3, 0, 3},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats.GetLevelForNineLevelTable(c.classCode), c.nine) << int{c.classCode};
        EXPECT_EQ(stats.GetLevelForNineLevelTableAlt(c.classCode), c.nineAlt) << int{c.classCode};
        EXPECT_EQ(stats.GetLevelForSevenLevelTable(c.classCode), c.seven) << int{c.classCode};
        EXPECT_EQ(stats.GetLevelForSevenLevelTableAlt(c.classCode), c.sevenAlt) << int{c.classCode};
    }
    EXPECT_EQ(stats.GetEffectiveLevel(10), 5) << "the mean of 3, 5 and 7";
    // A single-class code reads slot 0 alone, although the other slots hold levels too.
    EXPECT_EQ(stats.GetEffectiveLevel(2), 3);
}

}  // namespace
}  // namespace wf::test
