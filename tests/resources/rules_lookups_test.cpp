// Skills, condition lists, start positions, step counts and names, prices,
// values, code maps, texts and name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "items/item_instance.h"
#include "resources/rule_query_texts.h"
#include "rules_query_fixture.h"

namespace wf::test {
namespace {

using LookupsTest = RulesQueryTest;

// ---- Skills ----

TEST_F(LookupsTest, SkillAdjustmentsAddRaceScoreAndOwnBonus) {
    // The two tables list the skill columns in opposite orders, so the expected sums only come out
    // when each cell is found by its column name. A lookup by position would pair the first race
    // cell, 1, with 10 instead of -70.
    Table(SkillByRaceTableName, "0", "SKILL_1 SKILL_2 SKILL_3 SKILL_4 SKILL_5 SKILL_6 SKILL_7",
          {"SYLVAN 1 2 3 4 5 6 7", "UNKNOWN_RACE 100 100 100 100 100 100 100"});
    Table(SkillByScoreTableName, "0", "SKILL_7 SKILL_6 SKILL_5 SKILL_4 SKILL_3 SKILL_2 SKILL_1",
          {"12 10 20 30 40 50 60 -70"});
    RulesTables& rules = Rules();
    ObjectSpecifier creature;
    creature.race = 153;  // reads the row of race 2
    CreatureDerivedStats stats;
    stats.stat40 = 12;
    // Three of the seven adjustments also take a bonus from the stats: stat179 goes to the first,
    // stat177 to the fourth and stat182 to the seventh. The round thousands keep each bonus apart
    // from the table values, so a bonus added to the wrong skill shows at once.
    stats.stat179 = 1000;
    stats.stat177 = 4000;
    stats.stat182 = 7000;
    std::array<std::int32_t, 7> adjustments{};
    rules.GetSkillAdjustments(creature, stats, adjustments);
    // The first entry is 1 from the race row, -70 from the score row and 1000 from stat179, which
    // makes 931. The result is signed at this stage, and limits apply only when the adjustments
    // are put on the stored values.
    EXPECT_EQ(adjustments, (std::array<std::int32_t, 7>{1 - 70 + 1000, 2 + 60, 3 + 50, 4 + 40 + 4000, 5 + 30,
                                                        6 + 20, 7 + 10 + 7000}));
    creature.race = 9;  // the row of the fixed text
    stats = CreatureDerivedStats();
    // The array still holds the sums of the first call, 931 in its first entry. The 100 expected
    // next shows that the call overwrites the entries and does not add to them, and that the reset
    // stats contribute nothing.
    rules.GetSkillAdjustments(creature, stats, adjustments);
    EXPECT_EQ(adjustments[0], 100);

    creature.race = 2;
    stats.stat40 = 12;
    std::array<std::uint16_t, 7> values{5, 5, 5, 5, 5, 5, 65530};
    // The stats were reset before stat40 was set again, so only the two tables count here: the
    // adjustments are -69, 62, 53, 44, 35, 26 and 17. The sums are limited at both ends of the
    // 16-bit field: 5 - 69 = -64 is stored as 0, and 65530 + 17 = 65547 as 65535.
    rules.ApplySkillAdjustments(creature, stats, values);
    EXPECT_EQ(values, (std::array<std::uint16_t, 7>{0, 67, 58, 49, 40, 31, 65535}))
        << "5 - 69 is 0, and the top of the field holds";
    std::array<std::uint8_t, 7> cleared{1, 2, 3, 4, 5, 6, 7};
    const CreatureDerivedStats before = stats;
    // Clearing writes zeros to the caller's 8-bit array and must leave the score in stat40 as it
    // was, because the later table lookups depend on it.
    rules.ClearSkillAdjustments(creature, stats, cleared);
    EXPECT_EQ(cleared, (std::array<std::uint8_t, 7>{}));
    EXPECT_EQ(stats.stat40, before.stat40);
}

TEST_F(LookupsTest, ScoreValuesKeepTheLowEightBits) {
    Table(ScoreValueTableAName, "0", "SKILL_1", {"3 300"});
    Table(ScoreValueTableBName, "0", "SKILL_1 SKILL_4", {"3 1 17"});
    RulesTables& rules = Rules();
    std::uint8_t value = 0;
    // The cell 300 does not fit the 8-bit result: 300 - 256 = 44 is kept, with no limit at 255.
    rules.ScoreValueA(3, value);
    EXPECT_EQ(value, 44);
    // Both columns of the second table have a cell in row 3, and 17 is the one under SKILL_4.
    // Reading SKILL_1 would give 1.
    rules.ScoreValueB(3, value);
    EXPECT_EQ(value, 17);
    // Row 4 does not exist, so the table default 0 is stored over the 17 left by the call before.
    // The caller's value is not kept when a row is missing.
    rules.ScoreValueB(4, value);
    EXPECT_EQ(value, 0);
}

// ---- Condition lists ----

TEST_F(LookupsTest, ConditionRows) {
    RulesTables& rules = Rules();
    std::string row;
    // The change from the low to the high rows lies between 9 and 10, for the value rows and the
    // name rows alike. The string passed in is the buffer for the row key.
    EXPECT_EQ(rules.ConditionValueRow(row, 9), LowValueRowKey);
    EXPECT_EQ(rules.ConditionValueRow(row, 10), HighValueRowKey);
    EXPECT_EQ(rules.ConditionNameRow(row, 9), LowNameRowKey);
    EXPECT_EQ(rules.ConditionNameRow(row, 10), HighNameRowKey);
}

TEST_F(LookupsTest, ConditionListReadsEachColumnFromTheRowItsKindNames) {
    // The KIND row says for each column which row holds its value: FIXED the row of that name,
    // RACE the row of the race, CLASS the row of the class, NUMBER one of the two value rows. The
    // kind in column 0 is in lower case to show that case does not matter. END in column 4 stops
    // the list, so the 99 behind it must not appear.
    Table("CONDLIST", "0", "0 1 2 3 4 5",
          {"KIND fixed RACE CLASS NUMBER END FIXED", "FIXED 11 0 0 0 0 99", "SYLVAN 0 22 0 0 0 0",
           "PRIEST 0 0 33 0 0 0", "VALUE_HIGH 0 0 0 44 0 0", "VALUE_LOW 0 0 0 55 0 0",
           "NAME_HIGH 0 HIGHNAME SECOND 0 0 0", "NAME_LOW LOWNAME 0 0 0 0 0"});
    RulesTables& rules = Rules();
    ResourceName name;
    // Race 2 reads row SYLVAN, class 3 reads row PRIEST, and the number 10 selects the high rows.
    // The columns then give 11, 22, 33 and 44 in order.
    EXPECT_EQ(rules.ReadConditionList("CONDLIST", 2, 3, 10, name),
              (std::vector<std::int32_t>{11, 22, 33, 44}));
    EXPECT_EQ(name.ToString(), "0") << "column 0's name cell (the default) is the first";
    // Only the number changes from 10 to 9, so only the fourth value changes, from 44 to 55, and
    // the name now comes from the low name row.
    EXPECT_EQ(rules.ReadConditionList("CONDLIST", 2, 3, 9, name),
              (std::vector<std::int32_t>{11, 22, 33, 55}));
    EXPECT_EQ(name.ToString(), "LOWNAME");
}

TEST_F(LookupsTest, ConditionListEdgeCases) {
    Table("CONDEND", "", "0 1", {"KIND END FIXED", "FIXED 1 2"});
    Table("CONDODD", "", "0 1 2", {"KIND FIXED ODD FIXED", "FIXED 1 2 3", "NAME_LOW  X"});
    Table("CONDNAME", "", "0 1 2", {"KIND FIXED FIXED FIXED", "FIXED 1 2 3", "NAME_LOW 0 FIRST SECOND"});
    RulesTables& rules = Rules();
    ResourceName name;
    EXPECT_TRUE(rules.ReadConditionList("CONDEND", 1, 1, 0, name).empty());
    // When the first kind is END no column is used, and the name becomes the default one. A table
    // that does not exist leaves a different name, the initial one, as the last check of this test
    // shows. A caller can tell the two empty lists apart by the name.
    EXPECT_EQ(name.View(), ConditionListDefaultName);
    // Column 1 has the kind ODD, so the list stops after the 1 of column 0. The FIXED column
    // behind it is not reached, just as it would not be behind END.
    EXPECT_EQ(rules.ReadConditionList("CONDODD", 1, 1, 0, name), (std::vector<std::int32_t>{1}))
        << "an unknown kind ends the list";
    EXPECT_EQ(rules.ReadConditionList("CONDNAME", 1, 1, 0, name), (std::vector<std::int32_t>{1, 2, 3}));
    // The cell "0" in column 0 counts as a name although it looks like an empty entry. FIRST and
    // SECOND come too late to replace it.
    EXPECT_EQ(name.ToString(), "0") << "the first name cell, later ones change nothing";
    EXPECT_TRUE(rules.ReadConditionList("MISSING", 1, 1, 0, name).empty());
    EXPECT_EQ(name.View(), ConditionListInitialName);
}

TEST_F(LookupsTest, ConditionListIsBoundedByTheColumns) {
    // Every kind cell the lookup could reach past the last column reads the
    // default, which is itself a kind word.
    Table("CONDDEF", "FIXED", "0 1", {"FIXED 7 8"});
    RulesTables& rules = Rules();
    ResourceName name;
    // There is no KIND row, so every kind cell reads the default FIXED and no END ever comes. Only
    // the column count, 2, ends the loop after 7 and 8.
    EXPECT_EQ(rules.ReadConditionList("CONDDEF", 1, 1, 0, name), (std::vector<std::int32_t>{7, 8}));
}

// ---- Start positions, steps, small lookups ----

TEST_F(LookupsTest, StartPositionsAndPartyOffsets) {
    // Both area names are longer than a resource name can hold, so the test also sees them cut to
    // 8 characters: the 9 of FIRSTAREA lose one, the 10 of OTHERAREAX lose two.
    Table(StartPositionTableName, "0", "VALUE",
          {"START_AREA FIRSTAREA", "START_X 10", "START_Y 20", "ALT_START_AREA OTHERAREAX", "ALT_START_X 30",
           "ALT_START_Y 40"});
    Table(PartyStartOffsetTableName, "0", "1 2 3 4 5 6",
          {"START_X 1 2 3 4 5 6", "START_Y 7 8 9 10 11 12", "ALT_START_X -1 -2 -3 -4 -5 -6",
           "ALT_START_Y -7 -8 -9 -10 -11 -12"});
    RulesTables& rules = Rules();
    ResourceName area;
    platform::Point point{};
    rules.GetStartPositionA(area, point);
    EXPECT_EQ(area.ToString(), "FIRSTARE");
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    rules.GetStartPositionB(area, point);
    EXPECT_EQ(area.ToString(), "OTHERARE");
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, 40);
    // The party position counts from 0 while the columns are named from 1, so position 5 reads
    // column "6": 6 and 12. The offset is returned and also stored in the caller's point, which
    // the y checks read.
    EXPECT_EQ(rules.GetPartyStartOffsetA(point, 5).x, 6);
    EXPECT_EQ(point.y, 12);
    EXPECT_EQ(rules.GetPartyStartOffsetB(point, 0).x, -1);
    EXPECT_EQ(point.y, -7);
    EXPECT_EQ(Assertions(), 0);
    // Position 6 is the first one past the six columns. It is reported once and the lookup still
    // goes on, so the caller gets the table default 0 and not the earlier offset.
    EXPECT_EQ(rules.GetPartyStartOffsetA(point, 6).x, 0) << "reported, then the default";
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(LookupsTest, StepCountsAndNames) {
    // One table serves both counts: the seven-step count reads row STEP_COUNT and the nine-step
    // count reads row ARCANIST. The different values, 7 and 17 in column 7, reveal a lookup in the
    // wrong row.
    Table(SevenStepTableName, "0", "1 2 3 4 5 6 7 8 9",
          {"STEP_COUNT 1 2 3 4 5 6 7 0 0", "ARCANIST 11 12 13 14 15 16 17 18 19"});
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.SevenStepCount(7), 7);
    EXPECT_EQ(rules.NineStepCount(9), 19);
    EXPECT_EQ(Assertions(), 0);
    // Column 8 exists in the table, so the 0 alone does not prove the limit. The assertion count
    // does: step 8 of seven and step 0 of nine are each reported.
    EXPECT_EQ(rules.SevenStepCount(8), 0);
    EXPECT_EQ(rules.NineStepCount(0), 0);
    EXPECT_EQ(Assertions(), 2);
    ResourceName name;
    // The name is the prefix, the step and the number plus one in two digits: step 7 and number 49
    // give SVST750, and step 9 and number 0 give NNST901. This keeps it at 7 characters.
    rules.SevenStepResourceName(name, 7, 49);
    EXPECT_EQ(name.ToString(), "SVST750");
    rules.NineStepResourceName(name, 9, 0);
    EXPECT_EQ(name.ToString(), "NNST901");
    // Number 49 is the last one that forms a name; 50 and -1 lie just outside. The largest integer
    // must be turned away before one is added to it, since that sum would overflow. These numbers
    // raise no report, unlike a wrong step.
    for (const std::int32_t number : {50, -1, 2147483647}) {
        rules.SevenStepResourceName(name, 1, number);
        EXPECT_EQ(name.View(), StepResourceFixedName) << number;
    }
    EXPECT_EQ(Assertions(), 2);
    // A step out of range gives the fixed name too, never a longer text.
    for (const std::int32_t step : {0, 8, 100, -2147483647}) {
        rules.SevenStepResourceName(name, step, 3);
        EXPECT_EQ(name.View(), StepResourceFixedName) << step;
    }
    rules.NineStepResourceName(name, 10, 3);
    EXPECT_EQ(name.View(), StepResourceFixedName);
    // The two earlier reports, the four wrong steps of the loop and step 10 of nine make seven, so
    // each wrong step is reported exactly once.
    EXPECT_EQ(Assertions(), 7);
}

TEST_F(LookupsTest, LevelPairsPercentagesAndKeyTexts) {
    Table(LevelPairTableName, "0", "1 255 ZERO_A ZERO_B", {"3 10 20 30 40", "-5 1 2 3 4"});
    Table(PercentFactorTableName, "0", "F", {"R 7"});
    Table(TextRefTableAName, "-1", "TEXT_A TEXT_B",
          {"KNOWN 1001 1002", "HALF 1003 -1", "FALLBACK 1004 1005"});
    RulesTables& rules = Rules();
    // The first argument names the column, except that 0 has no column of its own. The third
    // argument then chooses between ZERO_A for 1 and ZERO_B for 2. With 255 or 1 the third
    // argument has no effect on the result.
    EXPECT_EQ(rules.LevelPairValue(255, 3, 0), 20);
    EXPECT_EQ(rules.LevelPairValue(0, 3, 1), 30);
    EXPECT_EQ(rules.LevelPairValue(0, 3, 2), 40);
    EXPECT_EQ(rules.LevelPairValue(1, -5, 2), 1);
    // The factor 7 is multiplied by the argument and limited to 100: 7 * 14 = 98 passes, 7 * 15 =
    // 105 is cut.
    EXPECT_EQ(rules.PercentFactor(14), 98);
    EXPECT_EQ(rules.PercentFactor(15), 100);
    EXPECT_EQ(rules.PercentFactor(0xFFFFFFFF), 100) << "the product does not wrap";
    OpenText(1001, "A <KEY_TEXT>");
    std::string a;
    std::string b;
    // The key must be stored as the token before the text is fetched, because the text is filled
    // in during the fetch. Otherwise the first result could not already read "A KNOWN".
    rules.GetKeyTexts("KNOWN", a, b);
    EXPECT_EQ(a, "A KNOWN");
    EXPECT_EQ(Token(KeyTextToken), "KNOWN");
    OpenTexts({1001, 1002, 1003, 1004, 1005});
    rules.GetKeyTexts("KNOWN", a, b);
    EXPECT_EQ(b, "#1002");
    // Row HALF has a valid first id, 1003, but its second is -1. One missing id is enough to take
    // both texts from the FALLBACK row, so texts of two different rows are not mixed.
    rules.GetKeyTexts("HALF", a, b);
    EXPECT_EQ(a, "#1004");
    EXPECT_EQ(b, "#1005");
    rules.GetKeyTexts("MISSING", a, b);
    EXPECT_EQ(a, "#1004") << "the default ids are -1";
}

TEST_F(LookupsTest, PercentFactorOfZeroAndNegativeFactors) {
    Table(PercentFactorTableName, "-3", "F", {});
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.PercentFactor(50), 0) << "an empty table's default, negative, counts as 0";
}

// ---- Prices, values, code maps ----

TEST_F(LookupsTest, PriceFactors) {
    Table(PriceFactorTableAName, "10", "1 2 3", {"R 40 -300 5"});
    Table(PriceFactorTableBName, "20", "1 2 3", {"R 70 4000000 0"});
    RulesTables& rules = Rules();
    std::uint32_t price = 200;
    // The percentage is the sum of a cell from each table. The second argument picks the column of
    // table A and the first that of table B: 40 + 70 = 110 percent of 200 is 220. The new price is
    // returned and written back, so the test sets the price again before each further call.
    EXPECT_EQ(rules.ApplyPriceFactor(1, 1, price), 220u);
    EXPECT_EQ(price, 220u);
    price = 200;
    EXPECT_EQ(rules.ApplyPriceFactor(0, 1, price), 200u * 60 / 100) << "m8 of 0 reads the default of B";
    price = 200;
    // The sum is -300 + 70 = -230 percent. It has to be limited before it meets the unsigned
    // price.
    EXPECT_EQ(rules.ApplyPriceFactor(1, 2, price), 0u)
        << "a negative percentage gives 0, not a wrapped price";
    price = 4000000000u;
    EXPECT_EQ(rules.ApplyPriceFactor(2, 3, price), 4294967295u) << "clamped to the field";
    price = 3000000000u;
    // 5 + 70 = 75 percent. The product 3000000000 * 75 needs more than 32 bits before the division
    // by 100, so it must be formed in a wider type.
    EXPECT_EQ(rules.ApplyPriceFactor(1, 3, price), 3000000000u * 75ull / 100) << "no 32-bit wrap";
}

TEST_F(LookupsTest, ValuesByNumberNameAndPosition) {
    Table(ScoreSumTableName, "0", "VALUE", {"3 30", "200 2000"});
    Table(NumberedByNameTableName, "0", "1 2 3", {"SWORD 10 20 30"});
    Table(OptionValueTableName, "5", "V", {"R0 11", "R1 12"});
    Table(TripleValueTableName, "-9", "A B C", {"R1 1 2 3", "R2 4 5 6"});
    Table(LevelChanceTableAName, "0", "A B C", {"R0 0 10 20", "R1 0 11 21"});
    Table(ItemValueTableName, "0", "VALUE", {"SWORD 77"});
    Table(ValuePairTableAName, "0", "A B", {"R0 1 2", "R1 3 0"});
    Table(ValuePairTableBName, "0", "A B", {"R0 5 6"});
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.ScoreSum(3, 200), 2030);
    // The number counts from 0 and the columns from 1, so 2 reads column "3". The row is found
    // although the name is given in lower case.
    EXPECT_EQ(rules.NumberedByNameValue(ResourceName("sword"), 2), 30);
    EXPECT_EQ(rules.OptionValue(1), 12);
    EXPECT_EQ(rules.OptionValue(-1), 5);
    std::int32_t x = 0, y = 0, z = 0;
    // Triples count from 1: argument 2 reads the second row. Argument 0 therefore points before
    // the first row and gives the table default, -9, for all three values.
    rules.GetTripleValues(2, x, y, z);
    EXPECT_EQ((std::array<std::int32_t, 3>{x, y, z}), (std::array<std::int32_t, 3>{4, 5, 6}));
    rules.GetTripleValues(0, x, y, z);
    EXPECT_EQ((std::array<std::int32_t, 3>{x, y, z}), (std::array<std::int32_t, 3>{-9, -9, -9}));
    CreatureDerivedStats stats;
    stats.stat41 = 1;
    // stat41 picks the row by position, here the second, and the two calls read its columns 1 and
    // 2.
    EXPECT_EQ(rules.LevelChanceA1(stats), 11);
    EXPECT_EQ(rules.LevelChanceA2(stats), 21);
    const auto sword = ItemInstance::ConstructFromValues(ResourceName("SWORD"), 0, 1, 0, 0, 0);
    const auto other = ItemInstance::ConstructFromValues(ResourceName("NOROW"), 0, 1, 0, 0, 0);
    EXPECT_EQ(rules.ItemTableValue(sword.get()), 77);
    EXPECT_EQ(rules.ItemTableValue(other.get()), 0) << "an item without a row";
    EXPECT_EQ(rules.ItemTableValue(nullptr), 0);
    EXPECT_EQ(rules.GetValuePairA(x, y, 0), 1);
    // The return value tells whether the pair is usable: 3 and 0 give 0, while 1 and 2 give 1.
    EXPECT_EQ(rules.GetValuePairA(x, y, 1), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0) << "both values are stored";
    EXPECT_EQ(rules.GetValuePairB(x, y, 0), 1);
    EXPECT_EQ(x, 5);
}

TEST_F(LookupsTest, NameGridIsLimitedToItsColumnsAndRows) {
    Table(NameGridTableName, "DEFAULTNAME", "0 1 2 3 4 5 6 7 8 9",
          {"R0 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9", "R1 B0 B1 B2 B3 B4 B5 B6 B7 LONGNAME99 B9"});
    RulesTables& rules = Rules();
    ResourceName name;
    EXPECT_EQ(rules.NameGridEntry(name, 0, 0).ToString(), "A0");
    // Argument 2 reads column 1, one less than given, yet argument 0 in the check above still
    // reads column 0 and not the default.
    EXPECT_EQ(rules.NameGridEntry(name, 2, 1).ToString(), "B1");
    // The column stops at 8 although the table has a column 9, so a large argument must not reach
    // B9.
    EXPECT_EQ(rules.NameGridEntry(name, 200, 1).ToString(), "LONGNAME") << "column 8, first 8 characters";
    EXPECT_EQ(rules.NameGridEntry(name, 1, 2).ToString(), "DEFAULTN") << "the row count reads the default";
    EXPECT_EQ(rules.NameGridEntry(name, 1, 255).ToString(), "DEFAULTN");
}

TEST_F(LookupsTest, CodeMap) {
    Table(CodeMapTableName, "-7", "OUT CODE THIRD", {"R0 100 5 1", "R1 200 9 300", "R2 300 12 3"});
    RulesTables& rules = Rules();
    // The search goes through the CODE column and returns the OUT cell of the same row: 9 stands
    // in row 1, which gives 200. An unknown code gives -1, kept apart from the table default -7.
    EXPECT_EQ(rules.CodeMapLookup(9), 200);
    EXPECT_EQ(rules.CodeMapLookup(12), 300) << "the last row";
    EXPECT_EQ(rules.CodeMapLookup(13), -1);
    EXPECT_EQ(rules.CodeMapLookup(0), -7) << "code 0 reads row -1";
    EXPECT_EQ(rules.CodeMapColumn0(1), 200);
    EXPECT_EQ(rules.CodeMapColumn1(1), 9);
    // The third column is not cut to 8 bits, since 300 comes back whole. The second one is: -7
    // from the default reads as 249.
    EXPECT_EQ(rules.CodeMapColumn2(1), 300);
    EXPECT_EQ(rules.CodeMapColumn1(-1), static_cast<std::uint8_t>(-7));
}

TEST_F(LookupsTest, CodeMapOfAnEmptyTable) {
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.CodeMapLookup(5), -1);
    EXPECT_EQ(rules.CodeMapLookup(0), 0) << "row -1 of an empty table: the empty default";
}

TEST_F(LookupsTest, EntryDetailsAreLimited) {
    // The lookup has two stages: the entry name gives a row key here, and that key finds the row
    // in the detail table. D3 has no such row, so STONE fails in the second stage and AIR in the
    // first.
    Table(EntryIndexTableName, "*", "INDEX", {"FIRE D1", "WATER D2", "STONE D3"});
    Table(EntryDetailTableName, "*", "INDEX DETAIL_B DETAIL_C DETAIL_D DETAIL_E",
          {"D1 40 1.5 0.05 -2 0.25", "D2 -1 nan 200 x 1"});
    RulesTables& rules = Rules();
    std::uint32_t a = 0;
    float b = 0, c = 0, d = 0, e = 0;
    ASSERT_EQ(rules.GetEntryDetails("FIRE", a, b, c, d, e), 1);
    // Each value has its own range, shown by cells outside it: 40 is cut to 25, 1.5 to 1, 0.05 is
    // raised to 0.1 and -2 to 0. The 0.25 lies inside and passes unchanged.
    EXPECT_EQ(a, 25u);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.1f);
    EXPECT_FLOAT_EQ(d, 0.0f);
    EXPECT_FLOAT_EQ(e, 0.25f);
    ASSERT_EQ(rules.GetEntryDetails("WATER", a, b, c, d, e), 1);
    EXPECT_EQ(a, 25u) << "-1 read unsigned";
    EXPECT_FLOAT_EQ(b, 0.0f) << "not a number reads 0";
    EXPECT_FLOAT_EQ(c, 100.0f);
    EXPECT_FLOAT_EQ(d, 0.0f);
    a = 9;
    EXPECT_EQ(rules.GetEntryDetails("STONE", a, b, c, d, e), 0) << "no detail row";
    EXPECT_EQ(rules.GetEntryDetails("AIR", a, b, c, d, e), 0);
    EXPECT_EQ(a, 9u) << "nothing written";
}

// ---- Texts ----

TEST_F(LookupsTest, TextsOfFixedIds) {
    OpenTexts({1096, 8330, 53212, 10176, 45860, 45861, 1102, 1110, 1050, 1051});
    RulesTables& rules = Rules();
    std::string text;
    EXPECT_EQ(rules.RaceText(1, text), "#1096");
    EXPECT_EQ(rules.RaceText(7, text), "#53212");
    EXPECT_EQ(rules.RaceText(153, text), "#8330");
    EXPECT_EQ(rules.RaceText(8, text), "");
    EXPECT_EQ(rules.ClassText(1, text), "#10176");
    EXPECT_EQ(rules.ClassText(19, text), "#45860");
    EXPECT_EQ(rules.ClassText(20, text), "#45861");
    EXPECT_EQ(rules.ClassText(21, text), "");
    EXPECT_EQ(rules.AlignmentText(0x11, text), "#1102");
    EXPECT_EQ(rules.AlignmentText(0x33, text), "#1110");
    // The unknown race 8 and class 21 gave empty texts without any report. The alignment and pair
    // code lookups below do report: the first an assertion, the second a warning.
    EXPECT_EQ(Assertions() + Warnings(), 0);
    EXPECT_EQ(rules.AlignmentText(0x14, text), "");
    EXPECT_EQ(Assertions(), 1);
    EXPECT_EQ(rules.PairCodeText(1, text), "#1050");
    EXPECT_EQ(rules.PairCodeText(2, text), "#1051");
    EXPECT_EQ(rules.PairCodeText(3, text), "");
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(LookupsTest, TextsByTableIds) {
    OpenTexts({2001, 2002, 2003, 32116, 32120});
    Table(TextRefTableBName, "-1", "TEXT_B", {"5 2001"});
    Table(TextRefTableCName, "-1", "TEXT_B", {"KEYC 2002"});
    Table(TextRefTableDName, "-1", "TEXT_B", {"KEYD 2003"});
    Table(NumberValueTableName, "0", "VALUE", {"42 4242"});
    Table(FlaggedTextTableName, "", "TEXT", {"R0 !word", "R1 word", "R2 !"});
    Table(ClassTextTableName, "0", "ID ONE TWO", {"R0 500 0 7", "R1 600 8 9", "R2 600 1 1"});
    Table(LoadingHintTableName, "0", "HINT", {"R0 301", "R1 302"});
    RulesTables& rules = Rules();
    std::string text;
    EXPECT_EQ(rules.TextByNumberB(5, text), "#2001");
    EXPECT_EQ(rules.TextByKeyC("keyc", text), "#2002");
    EXPECT_EQ(rules.TextByKeyD("KEYD", text), "#2003");
    EXPECT_EQ(rules.TextByKeyD("NONE", text), "");
    EXPECT_EQ(rules.NumberValue(42), 4242);
    // A leading "!" is the flag: it is returned as 1 and removed from the text. A cell with
    // nothing but the flag gives 1 and an empty text, while an unmarked word gives 0 and stays
    // whole.
    EXPECT_EQ(rules.FlaggedText(text, 0), 1);
    EXPECT_EQ(text, "word");
    EXPECT_EQ(rules.FlaggedText(text, 1), 0);
    EXPECT_EQ(text, "word");
    EXPECT_EQ(rules.FlaggedText(text, 2), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(rules.FlaggedText(text, 3), 0) << "the empty default";
    EXPECT_EQ(rules.ClassTextId(1), 600);
    EXPECT_EQ(rules.ClassTextValue(500), -1) << "a 0 in column 1";
    EXPECT_EQ(rules.ClassTextValue(600), 8) << "the first row with the id";
    EXPECT_EQ(rules.ClassTextValue(700), -1);
    // This call reads the last column, 7 for id 500, where ClassTextValue found a 0 in the middle
    // one. It also fills the class text tokens from the string table, which is why the ids 32116
    // and 32120 were opened.
    EXPECT_EQ(rules.ClassTextValueWithTokens(500), 7);
    EXPECT_EQ(Token(ClassTextToken1), "#32116");
    EXPECT_EQ(Token(ClassTextToken5), "#32120");
    EXPECT_EQ(rules.LoadingTextRef(1), 302);
    EXPECT_EQ(rules.LoadingTextLastIndex(), 1);
}

TEST_F(LookupsTest, TheLastLoadingHintOfAnEmptyTable) {
    // The last index is the row count minus one, so no rows give -1, which is not a row that can
    // be read.
    EXPECT_EQ(Rules().LoadingTextLastIndex(), -1);
}

// ---- Name lists ----

TEST_F(LookupsTest, NameListsOfAClassAndOfAName) {
    // The star marks a cell that names no table. It is also the default, so a missing row reads
    // the same as a marked one.
    Table(ClassTableNameTableName, "*", "LIST_TABLE NAMED_TABLE",
          {"WARRIOR WAR *", "ARCANIST * *", "GUARDS * GRD"});
    Table("LWAR05", "", "A B C",
          {"R0 first 10 ITEMNAME12", "R1 second x B", "R2 third -3 C", "R3 END 0 0", "R4 after 1 1"});
    Table("LWAR12", "", "A B C", {"R0 END 1 X"});
    Table("LGRD_3", "", "A B C", {"R0 guard 1 G"});
    RulesTables& rules = Rules();
    Creature& warrior = AddCreature(2);
    std::string name;
    // The class form joins L, the cell and the number in two digits: WAR and 5 give LWAR05. The
    // named form further down uses an underscore and the plain number, as in LGRD_3.
    EXPECT_EQ(rules.ClassTableName(warrior, 5, name), "LWAR05");
    EXPECT_EQ(rules.ClassTableName(warrior, 12, name), "LWAR12");
    const std::unique_ptr<RulesNameList> list = rules.ClassNameList(warrior, 5);
    ASSERT_NE(list, nullptr);
    // Three of the five rows count: the END row is not an entry itself, and the row after it is
    // not read.
    ASSERT_EQ(list->size(), 3u);
    auto entry = list->begin();
    EXPECT_EQ(entry->text, "first");
    EXPECT_EQ(entry->value, 10);
    EXPECT_EQ(entry->name.ToString(), "ITEMNAME");
    ++entry;
    EXPECT_EQ(entry->value, 0) << "no number";
    ++entry;
    EXPECT_EQ(entry->value, -3);
    // An empty list is returned as null, not as a list of size 0, so callers have one test for a
    // missing table and for one that ends at once.
    EXPECT_EQ(rules.ClassNameList(warrior, 12), nullptr) << "the end marker in the first row";
    EXPECT_EQ(rules.ClassNameList(warrior, 6), nullptr) << "no such table";
    Creature& arcanist = AddCreature(1);
    EXPECT_EQ(rules.ClassTableName(arcanist, 5, name), "");
    const std::size_t objects = manager_.GetObjectCount();
    EXPECT_EQ(rules.ClassNameList(arcanist, 5), nullptr);
    EXPECT_EQ(manager_.GetObjectCount(), objects) << "the marker asks the resource layer nothing";
    EXPECT_EQ(rules.NamedTableName("guards", 3, name), "LGRD_3");
    const std::unique_ptr<RulesNameList> named = rules.NamedNameList("GUARDS", 3);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->front().text, "guard");
    EXPECT_EQ(rules.NamedNameList("WARRIOR", 3), nullptr);
}

TEST_F(LookupsTest, AClassTableNameUsesTheCreaturesWholeKitWord) {
    Table(ClassTableNameTableName, "*", "LIST_TABLE", {"WAR_DUELIST DUE", "WARRIOR WAR"});
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(2);
    // The kit word is made of two halves: 0x4000 in the high half is 0x40000000, the bit that
    // selects the kit row for class 2. The low half alone is 0 and would not find WAR_DUELIST.
    creature.kitHigh = 0x4000;
    creature.kitLow = 0;
    std::string name;
    EXPECT_EQ(rules.ClassTableName(creature, 1, name), "LDUE01");
}

}  // namespace
}  // namespace wf::test
