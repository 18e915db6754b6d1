// Hit dice, hit points gained with levels and the score bonus, with the
// program's random source replaced by fixed values.
#include <gtest/gtest.h>

#include "rules_query_fixture.h"
#include "support/derived_stats_helpers.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// Checks dice, hit points gained over a range of levels and the score bonus against numbers worked
// out by hand. Tests that need tables write them first and then call Rules(). Dice are made
// predictable in two ways: a FixedRandom feeds chosen draws, starting its list over when it runs
// out, or a negative difficulty turns each die into its maximum without drawing. The expectations
// build up from single dice, through level ranges with a divisor, to whole creatures whose classes
// share or exclude levels.
class HitPointsTest : public RulesQueryTest {
protected:
    // Difficulty starts at 0 because a negative one gives maximum dice, and the fixed draws would
    // then go unused.
    void SetUp() override {
        RulesQueryTest::SetUp();
        SetDifficulty(0);
    }
    // Both copies get the same value so single player and multiplayer read alike; a test that
    // later writes one of them can tell which copy was read.
    void SetDifficulty(std::int32_t modifier) {
        app_.GetWorld().difficultyModifier = modifier;
        app_.GetWorld().sessionDifficultyModifier = modifier;
    }
    // Hit point tables: class 2's group d10, class 1's group d4, level 3 of
    // class 2's group without dice (5 given instead).
    void WriteHitPointTables() {
        Table(HitPointTable1Name, "0", "DIE_SIZE DICE_COUNT DICE_BONUS",
              {"1 10 1 0", "2 10 1 0", "3 10 0 5", "4 10 1 0", "5 10 1 0", "6 10 1 0", "7 10 1 0"});
        Table(HitPointTable2Name, "0", "DIE_SIZE DICE_COUNT DICE_BONUS",
              {"1 4 1 0", "2 4 1 0", "3 4 1 0", "4 4 1 0", "5 4 1 0", "6 4 1 0", "7 4 1 0"});
        // The two bonus columns differ in each row, so a result shows which one a class code read:
        // score 16 gives 2 or 3, with a minimum roll of 3.
        Table(LevelColumnTableName, "0", "BONUS_A BONUS_B MIN_ROLL X FOURTH",
              {"15 1 2 0 0 41", "16 2 3 3 0 42"});
    }
};

TEST_F(HitPointsTest, HitDiceRollTheBetterOfTwoRollsAtLeastTheMinimum) {
    RulesTables& rules = Rules();
    // A die of 6: values 0 and 4 roll 1 and 5, values 2 and 1 roll 3 and 2.
    FixedRandom random({0, 4, 2, 1});
    // The arguments are die size, dice count, level, minimum per die and the amount given without
    // dice. Each die draws twice and keeps the better roll: 0 and 4 keep 5, then 2 and 1 keep 3.
    EXPECT_EQ(rules.RollHitDice(6, 2, 2, 0, 99), 5 + 3) << "the fixed amount is only for no dice";
    EXPECT_EQ(random.GetDrawnCount(), 4u);
    FixedRandom low({0});
    EXPECT_EQ(rules.RollHitDice(4, 3, 5, 6, 0), 18) << "a minimum above the die size counts for every die";
}

TEST_F(HitPointsTest, HitDiceGiveTheirMaximumAtLevelOneAndOnEasierDifficulty) {
    RulesTables& rules = Rules();
    FixedRandom random({0});
    EXPECT_EQ(rules.RollHitDice(6, 2, 1, 0, 0), 12);
    EXPECT_EQ(rules.RollHitDice(0, 3, 1, 0, 0), 24) << "a die size of 0 is 8";
    EXPECT_EQ(rules.RollHitDice(6, 2, 0, 0, 0), 12);
    SetDifficulty(-25);
    EXPECT_EQ(rules.RollHitDice(6, 2, 9, 0, 0), 12);
    EXPECT_EQ(random.GetDrawnCount(), 0u);
    // A multiplayer session reads the session's copy.
    app_.GetWorld().difficultyModifier = 50;
    // The session copy still holds -25 from SetDifficulty, so the result stays 12; back in single
    // player 50 is read and the two dice roll 1 each.
    app_.App().isMultiplayer = 1;
    EXPECT_EQ(rules.RollHitDice(6, 2, 9, 0, 0), 12);
    app_.App().isMultiplayer = 0;
    EXPECT_EQ(rules.RollHitDice(6, 2, 9, 0, 0), 2);
}

TEST_F(HitPointsTest, HitDiceEdgeCases) {
    RulesTables& rules = Rules();
    FixedRandom random({5});
    for (const std::int32_t level : {0, 1, 2, 10}) {
        // Levels 0 and 1 would give maximum dice, yet a count of 0 is settled first and returns
        // the fixed 7.
        EXPECT_EQ(rules.RollHitDice(6, 0, level, 0, 7), 7) << level;
    }
    SetDifficulty(-50);
    EXPECT_EQ(rules.RollHitDice(6, 0, 4, 0, 7), 7);
    EXPECT_EQ(rules.RollHitDice(-4, 2, 1, 0, 0), 0) << "a negative die has no maximum";
    SetDifficulty(0);
    EXPECT_EQ(rules.RollHitDice(-4, 2, 3, 1, 0), 2) << "a negative die rolls 0, raised to the minimum";
    EXPECT_EQ(rules.RollHitDice(6, -3, 3, 0, 7), 7) << "a negative count throws no dice";
    SetDifficulty(-50);
    // A one-sided die makes the result equal to the number of dice counted, so 100 is the limit
    // itself.
    EXPECT_EQ(rules.RollHitDice(1, 2000000000, 1, 0, 0), 100) << "the count is bounded";
}

TEST_F(HitPointsTest, LevelRangesGiveAtLeastOnePerLevel) {
    WriteHitPointTables();
    RulesTables& rules = Rules();
    SetDifficulty(-25);  // every die its maximum
    // The start level is excluded and the end included: 2 to 2 and 4 to 2 hold no level and give
    // 0, while 0 to 4 below adds levels 1, 2, 3 and 4.
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 2, 2, 0, 1, false, 12), 0);
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 4, 2, 0, 1, false, 12), 0);
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 0, 4, 0, 1, false, 12), 10 + 10 + 5 + 10);
    // 10 / 40 is 0 for each level, raised to 1, so two levels give 2.
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 0, 2, 0, 40, false, 12), 2);
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 0, 2, 0, 1, true, 12), 24);
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 0, 2, 0, 0, false, 12), 20)
        << "a divisor below 1 divides by 1";
    // Level 255 at the top of the range ends the walk.
    EXPECT_EQ(rules.RollHitPointsForLevels(rules.HitPointTable1, 254, 255, 0, 1, false, 12), 1);
}

TEST_F(HitPointsTest, ANewMultiClassCharacterRollsInFullAndDividesTheTotal) {
    WriteHitPointTables();
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(7);  // components 2 and 1
    CreatureDerivedStats before;
    CreatureDerivedStats after;
    // With before left at zero levels the creature counts as new: level 1 gives maximum dice
    // without a random source, and the halving comes after the sum.
    SetLevels(after, 1, 1, 0);
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), (10 + 4) / 2);
    // An existing one divides each level's roll by 2 before the at-least-1 rule.
    SetLevels(before, 1, 1, 0);
    SetLevels(after, 2, 2, 0);
    FixedRandom random({0, 0});  // every die rolls 1, the minimum (score 16) is 3
    // Both dice roll 1 and are raised to 3; 3 / 2 is 1 for each class.
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), 1 + 1);
    FixedRandom high({9, 3});  // d10 rolls 10, d4 rolls 4
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), 5 + 2);
}

TEST_F(HitPointsTest, TwelveSidedDiceForTheKitBit) {
    WriteHitPointTables();
    // 1073741824 is 0x40000000 in decimal, the same bit the test sets directly in stat152, so both
    // ways must lead to the d12.
    Table(KitTableName, "0", "KEY DESCA DESCB NAME TABLE INDEX BITS CLASS",
          {"0 NOKIT 0 0 0 NONE 0 0 0", "1 OWN 0 0 0 NONE 0 1073741824 3"});
    RulesTables& rules = Rules();
    SetDifficulty(-25);
    CreatureDerivedStats before;
    CreatureDerivedStats after;
    SetLevels(after, 1, 0, 0);
    after.stat152 = 0x40000000;
    EXPECT_EQ(rules.RollHitPointsForComponent(2, 2, before, after, 0, 1), 12);
    after.stat152 = 0x4001;  // the row's column 6, whatever class the row names
    EXPECT_EQ(rules.RollHitPointsForComponent(6, 6, before, after, 0, 1), 12);
    after.stat152 = 0x4000;
    EXPECT_EQ(rules.RollHitPointsForComponent(2, 2, before, after, 0, 1), 10);
    after.stat152 = 0x40000000;
    EXPECT_EQ(rules.RollHitPointsForComponent(1, 1, before, after, 0, 1), 4) << "not of the group";
}

TEST_F(HitPointsTest, ADualClassCreatureGainsOnlyAboveTheLevelOfTheClassItLeft) {
    WriteHitPointTables();
    RulesTables& rules = Rules();
    SetDifficulty(-25);
    Creature& creature = AddCreature(7, 1, 0x08);  // left class 2 (slot 0) for class 1 (slot 1)
    CreatureDerivedStats before;
    SetLevels(before, 5, 1, 0);
    CreatureDerivedStats after = before;
    after.levelSecond = 4;
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), 0);
    after.levelSecond = 7;
    // Counting starts at level 5, where class 2 stands, because class 1's old level 1 is lower.
    // The rolls are not halved as they are for a multi-class creature.
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), 4 + 4) << "levels 6 and 7";
    EXPECT_EQ(before.levelSecond, 1) << "the old statistics are as they were";
    before.levelSecond = 6;
    EXPECT_EQ(rules.RollLevelUpHitPoints(creature.identity, before, after, 16), 4);
}

TEST_F(HitPointsTest, ScoreBonusOverTheLevels) {
    WriteHitPointTables();
    RulesTables& rules = Rules();
    std::int32_t bonus = 0;
    std::int32_t minimum = 0;
    rules.GetScoreBonus(13, 16, bonus, minimum);
    EXPECT_EQ(bonus, 2);
    EXPECT_EQ(minimum, 3);
    rules.GetScoreBonus(2, 16, bonus, minimum);
    EXPECT_EQ(bonus, 3);
    rules.GetScoreBonus(0, 15, bonus, minimum);
    EXPECT_EQ(bonus, 1) << "codes outside 1..20 read the first column";
    CreatureDerivedStats stats;
    SetLevels(stats, 12, 11, 0);
    ObjectSpecifier creature;
    creature.classCode = 13;
    EXPECT_EQ(rules.ScoreHitPointBonus(creature, stats, 16), 20) << "min(23, 20) x 2 / 2";
    creature.classCode = 2;
    EXPECT_EQ(rules.ScoreHitPointBonus(creature, stats, 16), 9 * 3);
    creature.classCode = 1;
    EXPECT_EQ(rules.ScoreHitPointBonus(creature, stats, 16), 10 * 2);
    creature.classCode = 0;
    EXPECT_EQ(rules.ScoreHitPointBonus(creature, stats, 16), 0);
    EXPECT_EQ(rules.ScoreTableValue(2), 42) << "column 4 of row index 1";
    EXPECT_EQ(rules.ScoreTableValue(0), 0) << "row -1 reads the default";
}

TEST_F(HitPointsTest, DualClassScoreBonus) {
    WriteHitPointTables();
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(7, 1, 0x08);         // first 1, second 2
    CreatureDerivedStats& stats = creature.currentStats;  // HasClass reads the creature's own levels
    SetLevels(stats, 4, 7, 0);                            // class 2 (left) 4, class 1 7
    // 4 x 3 for the class it left, then (7 - 4) x 2.
    EXPECT_EQ(rules.ScoreHitPointBonus(creature.identity, stats, 16), 12 + 6);
    SetLevels(stats, 9, 12, 0);
    // At level 9 the class it left already gives 9 x 3, and class 1's three levels past it add
    // nothing.
    EXPECT_EQ(rules.ScoreHitPointBonus(creature.identity, stats, 16), 27) << "the class it left at its cap";
    SetLevels(stats, 4, 4, 0);
    EXPECT_EQ(rules.ScoreHitPointBonus(creature.identity, stats, 16), 12)
        << "not yet past: the class it left alone";
    SetLevels(stats, 4, 2, 0);
    EXPECT_EQ(rules.ScoreHitPointBonus(creature.identity, stats, 16), 12);
}

TEST_F(HitPointsTest, DiceByClassKey) {
    Table(HitDiceByKeyTableName, "0", "DIE_SIZE DICE_COUNT DICE_BONUS DICE_MULTIPLIER", {"WARRIOR 6 2 1 3"});
    RulesTables& rules = Rules();
    FixedRandom random({2, 3});
    EXPECT_EQ(rules.RollDice(6, 2, 1, 3), ((3 + 1) + (4 + 1)) * 3);
    Creature& creature = AddCreature(2);
    // Class code 2 reads the WARRIOR row, and the draws 2 and 3 come round again, so the result
    // matches the direct call above.
    EXPECT_EQ(rules.RollClassDice(creature), 27);
    const std::size_t drawn = random.GetDrawnCount();
    EXPECT_EQ(rules.RollDice(0, 2, 1, 1), 2) << "a die of no sides rolls 0";
    EXPECT_EQ(rules.RollDice(-1, 2, 0, 1), 0);
    EXPECT_EQ(random.GetDrawnCount(), drawn);
    // Three dice of 1 + 2147483647 times 2147483647 exceed even a signed 64-bit number, so a clamp
    // applied only after such a multiply would come too late.
    EXPECT_EQ(rules.RollDice(1, 3, 2147483647, 2147483647), 2147483647) << "clamped, not wrapped";
}

}  // namespace
}  // namespace wf::test
