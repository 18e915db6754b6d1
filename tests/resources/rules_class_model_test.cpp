// The class model: class, kit, race and alignment keys, kit indices, class
// pairs, the class-code queries and the description texts.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "resources/rule_query_texts.h"
#include "rules_query_fixture.h"
#include "support/derived_stats_helpers.h"

namespace wf::test {
namespace {

// Checks what the rules object answers about class, race and alignment codes and kit words. A test
// that needs rule tables writes them first through Table() or WriteKits(), then calls Rules() and
// queries the result. Kit words come in two forms: a single kit bit, or 0x4000 plus a KitTable row
// number, with 0x4000 alone for the plain class. Many tests also compare the assertion and warning
// counters, because a fallback answer may be silent or reported. DescriptionTest builds on
// ClassModelTest and adds opened texts, each reading as a hash sign and its id.
struct ClassRow {
    std::uint8_t classCode;
    // Holds either 0x4000 or exactly one kit bit belonging to classCode, so the name, text id and
    // index queries must all settle on the same entry.
    std::uint32_t kitWord;
    std::string_view key;
    std::int32_t textId;
    // The result of ClassKitIndex, which is also the column that KitColumnValue reads: 4 for plain
    // class 2, 29 for its kit 0x1. It does not identify a class by itself, since plain class 1 and
    // class 19 share 3.
    std::int32_t kitIndex;
};

// Every class and kit, with the plain class asked with 0x4000.
constexpr ClassRow ClassRows[] = {
    {1, 0x4000, ClassKey1, 9563, 3},          {1, 0x40, KitKeyBit6, 9564, 21},
    {1, 0x80, KitKeyBit7, 9565, 22},          {1, 0x100, KitKeyBit8, 9566, 23},
    {1, 0x200, KitKeyBit9, 9567, 24},         {1, 0x400, KitKeyBit10, 9568, 25},
    {1, 0x800, KitKeyBit11, 9569, 26},        {1, 0x1000, KitKeyBit12, 9570, 27},
    {1, 0x2000, KitKeyBit13, 9571, 28},       {1, 0x80000000, KitKeyBit31, 54892, 52},
    {2, 0x4000, ClassKey2, 9556, 4},          {2, 0x1, KitKeyBit0, 25201, 29},
    {2, 0x2, KitKeyBit1, 25203, 30},          {2, 0x4, KitKeyBit2, 25204, 31},
    {2, 0x40000000, KitKeyBit30, 45869, 51},  {3, 0x4000, ClassKey3, 9559, 5},
    {3, 0x1000000, KitKeyBit24, 25221, 47},   {3, 0x2000000, KitKeyBit25, 25222, 48},
    {3, 0x4000000, KitKeyBit26, 25223, 49},   {4, 0x4000, ClassKey4, 9561, 6},
    {4, 0x40000, KitKeyBit18, 25213, 38},     {4, 0x80000, KitKeyBit19, 25215, 39},
    {4, 0x100000, KitKeyBit20, 25216, 40},    {5, 0x4000, ClassKey5, 9562, 7},
    {5, 0x200000, KitKeyBit21, 25217, 41},    {5, 0x400000, KitKeyBit22, 25219, 42},
    {5, 0x800000, KitKeyBit23, 25220, 43},    {6, 0x4000, ClassKey6, 9558, 8},
    {6, 0x8, KitKeyBit3, 25206, 32},          {6, 0x10, KitKeyBit4, 25207, 33},
    {6, 0x20, KitKeyBit5, 25208, 34},         {7, 0x4000, ClassKey7, 9574, 11},
    {8, 0x4000, ClassKey8, 9573, 12},         {9, 0x4000, ClassKey9, 9572, 13},
    {10, 0x4000, ClassKey10, 9576, 14},       {11, 0x4000, ClassKey11, 9560, 9},
    {11, 0x8000000, KitKeyBit27, 25224, 44},  {11, 0x10000000, KitKeyBit28, 25225, 45},
    {11, 0x20000000, KitKeyBit29, 25227, 46}, {12, 0x4000, ClassKey12, 9557, 10},
    {12, 0x8000, KitKeyBit15, 25209, 35},     {12, 0x10000, KitKeyBit16, 25211, 36},
    {12, 0x20000, KitKeyBit17, 25212, 37},    {13, 0x4000, ClassKey13, 9575, 15},
    {14, 0x4000, ClassKey14, 9577, 16},       {15, 0x4000, ClassKey15, 9578, 17},
    {16, 0x4000, ClassKey16, 9579, 18},       {17, 0x4000, ClassKey17, 9581, 19},
    {18, 0x4000, ClassKey18, 9580, 20},       {19, 0x4000, ClassKey19, 45866, 3},
    {20, 0x4000, ClassKey20, 45867, 50},
};

// WriteKits() is a call for the single test to make and not part of set-up, because the result
// depends on the table being there: class 1 with 0x4002 is the plain class without KitTable and
// ARC_KIT with it.
class ClassModelTest : public RulesQueryTest {
protected:
    // KitTable: row 1 an extended kit of class 2 (column 6 with the
    // twelve-sided bit), row 2 one of class 1.
    void WriteKits(std::string_view defaultValue = "0") {
        // A row is its label followed by one value per column name, so row 1 has KEY OWN_KIT, NAME
        // 7003, INDEX 60 and CLASS 2. The default value matters as much as the rows: a lookup past
        // row 2 reads it in the CLASS column as well.
        Table(KitTableName, defaultValue, "KEY DESCA DESCB NAME TABLE INDEX BITS CLASS",
              {"0 NOKIT 0 0 0 NONE 0 0 0", "1 OWN_KIT 7001 7002 7003 OWNTBL 60 1073741824 2",
               "2 ARC_KIT 7101 7102 7103 ARCTBL 61 0 1"});
    }
};

TEST_F(ClassModelTest, EveryClassAndKitHasItsKeyTextIdAndKitIndex) {
    RulesTables& rules = Rules();
    for (const ClassRow& row : ClassRows) {
        SCOPED_TRACE(testing::Message()
                     << "class " << int{row.classCode} << " kit 0x" << std::hex << row.kitWord);
        std::string key;
        EXPECT_EQ(rules.ClassName(key, row.classCode, row.kitWord), row.key);
        EXPECT_EQ(rules.ClassNameTextId(row.classCode, row.kitWord), row.textId);
        EXPECT_EQ(rules.ClassKitIndex(row.classCode, row.kitWord), row.kitIndex);
    }
    // Read once after the loop, so it covers the three queries for all rows together: no valid
    // pair of class and kit may report anything.
    EXPECT_EQ(Assertions(), 0);
}

// The fallback is the plain entry of the class asked, so a stray kit word can neither change the
// class nor end in the unknown key.
TEST_F(ClassModelTest, KitWordsThatAreNotTheClassesOwnGiveThePlainClass) {
    RulesTables& rules = Rules();
    struct Case {
        std::uint8_t classCode;
        std::uint32_t kitWord;
        std::string_view key;
    };
    // 0xC0 is 0x40 and 0x80 together. Both are kits of class 1, yet neither is picked, because a
    // kit has to match as a single bit. 0x4002 means row 2 of a table this test does not write.
    const Case cases[] = {
        {2, 0x40, ClassKey2},                              // a kit bit of class 1
        {1, 0xC0, ClassKey1},                              // two kit bits
        {1, 0, ClassKey1},                                 // no bit at all
        {7, 0x1, ClassKey7},                               // multi-class codes have no kits
        {19, 0x40, ClassKey19},                            // nor have 19 and 20
        {20, 0x8000, ClassKey20}, {1, 0x4002, ClassKey1},  // an extended kit with no KitTable
    };
    for (const Case& c : cases) {
        std::string key;
        EXPECT_EQ(rules.ClassName(key, c.classCode, c.kitWord), c.key) << int{c.classCode};
    }
}

TEST_F(ClassModelTest, ExtendedKitsApplyOnlyToTheirOwnClass) {
    WriteKits();
    RulesTables& rules = Rules();
    std::string key;
    // Row 1 belongs to class 2.
    EXPECT_EQ(rules.ClassName(key, 2, 0x4001), "OWN_KIT");
    EXPECT_EQ(rules.ClassNameTextId(2, 0x4001), 7003);
    // 60 comes from the INDEX cell of the row and lies beyond the built-in indices, which end at
    // 52.
    EXPECT_EQ(rules.ClassKitIndex(2, 0x4001), 60);
    // The same row asked for another class gives that class's plain entry.
    EXPECT_EQ(rules.ClassName(key, 3, 0x4001), ClassKey3);
    EXPECT_EQ(rules.ClassNameTextId(3, 0x4001), 9559);
    EXPECT_EQ(rules.ClassKitIndex(3, 0x4001), 5);
    // 0x4002 is 0x4000 plus 2, so row 2, whose CLASS cell is 1. Class 2 asked with the same word
    // gets its plain key.
    EXPECT_EQ(rules.ClassName(key, 1, 0x4002), "ARC_KIT");
    EXPECT_EQ(rules.ClassName(key, 2, 0x4002), ClassKey2);
    // A row beyond the table reads the default value "0", which is no class.
    EXPECT_EQ(rules.ClassName(key, 2, 0x4009), ClassKey2);
    // With all bits set the word also contains class 2's own kit bits, and still no kit is chosen.
    EXPECT_EQ(rules.ClassName(key, 2, 0xFFFFFFFF), ClassKey2);
}

// The codes with entries run from 1 to 20: 0 and 21 lie just outside, and 255 is the largest value
// a uint8_t holds.
TEST_F(ClassModelTest, ClassCodesOutsideTheRangeAnswerTheirFixedResults) {
    RulesTables& rules = Rules();
    for (const std::uint8_t code : {0, 21, 255}) {
        std::string key;
        EXPECT_EQ(rules.ClassName(key, code, 0x4000), UnknownClassKey);
        // Taken anew for each code because the counter runs on through the loop, and after
        // ClassName, whose reports are therefore not measured. From here the text id must add
        // nothing and the kit index exactly one.
        const int before = Assertions();
        EXPECT_EQ(rules.ClassNameTextId(code, 0x4000), -1);
        EXPECT_EQ(Assertions(), before) << "the text id reports nothing";
        EXPECT_EQ(rules.ClassKitIndex(code, 0x4000), 0);
        EXPECT_EQ(Assertions(), before + 1);
    }
}

// Code 0 needs its own test because comparing a row's CLASS cell with the code asked would succeed
// here: a row past the end reads the default 0, which equals the code.
TEST_F(ClassModelTest, ACodeOutsideTheRangeOwnsNoExtendedKit) {
    // Row 0 and the default value both read class 0.
    WriteKits();
    RulesTables& rules = Rules();
    for (const std::uint32_t kitWord : {0x4003u, 0x4009u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "kit 0x" << std::hex << kitWord);
        std::string key;
        EXPECT_EQ(rules.ClassName(key, 0, kitWord), UnknownClassKey);
        EXPECT_EQ(rules.ClassNameTextId(0, kitWord), -1);
        // The result 0 alone would prove little, since the INDEX cell of a missing row reads 0
        // too. The one added assertion tells the refused code apart from a kit row taken by
        // mistake.
        const int before = Assertions();
        EXPECT_EQ(rules.ClassKitIndex(0, kitWord), 0);
        EXPECT_EQ(Assertions(), before + 1);
    }
}

TEST_F(ClassModelTest, RaceAndAlignmentKeys) {
    RulesTables& rules = Rules();
    const std::string_view races[] = {RaceKey1, RaceKey2, RaceKey3, RaceKey4, RaceKey5, RaceKey6, RaceKey7};
    std::string key;
    for (std::uint8_t race = 1; race <= 7; ++race) {
        EXPECT_EQ(rules.RaceName(key, race), races[race - 1]);
    }
    // 153 shares the key of race 2 although it lies far above 7, so a plain check for 1 to 7 would
    // reject a code that has a name.
    EXPECT_EQ(rules.RaceName(key, 153), RaceKey2);
    EXPECT_EQ(rules.RaceName(key, 0), UnknownRaceKey);
    EXPECT_EQ(rules.RaceName(key, 8), UnknownRaceKey);
    // Both hex digits run from 1 to 3, which makes the nine codes. 0x14, asked below, leaves that
    // grid in its low digit.
    const std::pair<std::uint8_t, std::string_view> alignments[] = {
        {0x11, AlignmentKey11}, {0x12, AlignmentKey12}, {0x13, AlignmentKey13},
        {0x21, AlignmentKey21}, {0x22, AlignmentKey22}, {0x23, AlignmentKey23},
        {0x31, AlignmentKey31}, {0x32, AlignmentKey32}, {0x33, AlignmentKey33}};
    for (const auto& [code, name] : alignments) {
        EXPECT_EQ(rules.AlignmentName(key, code), name);
    }
    // Placed after the unknown races 0 and 8 and before the unknown alignments: a bad race code is
    // answered silently, while the two bad alignment codes add one assertion apiece.
    EXPECT_EQ(Assertions(), 0);
    EXPECT_EQ(rules.AlignmentName(key, 0x14), UnknownAlignmentKey);
    EXPECT_EQ(rules.AlignmentName(key, 0), UnknownAlignmentKey);
    EXPECT_EQ(Assertions(), 2);
}

TEST_F(ClassModelTest, CombineClassesInEitherOrder) {
    RulesTables& rules = Rules();
    // An entry holds two single classes and the code they make. Codes 10 and 17 do not occur as
    // results.
    const std::array<std::uint8_t, 3> pairs[] = {{1, 2, 7}, {1, 3, 14},  {1, 4, 13}, {2, 3, 8},
                                                 {2, 4, 9}, {2, 11, 16}, {3, 4, 15}, {3, 12, 18}};
    for (const auto& pair : pairs) {
        std::uint8_t code = 0;
        EXPECT_EQ(rules.CombineClasses(pair[0], pair[1], code), 1);
        EXPECT_EQ(code, pair[2]);
        // Cleared so that a reversed call which returns 1 without writing the code would fail,
        // instead of passing on the value left by the first call.
        code = 0;
        EXPECT_EQ(rules.CombineClasses(pair[1], pair[0], code), 1);
        EXPECT_EQ(code, pair[2]);
    }
    // Pairs without a code: a class with itself, single classes that do not combine, and {7, 4},
    // which shows that a combined code is not extended by a third class.
    for (const auto& [a, b] : std::initializer_list<std::pair<std::uint8_t, std::uint8_t>>{
             {1, 1}, {2, 2}, {1, 5}, {2, 12}, {1, 19}, {0, 0}, {7, 4}}) {
        // 99 is no class code, so it can survive only if the failed call writes nothing.
        std::uint8_t code = 99;
        EXPECT_EQ(rules.CombineClasses(a, b, code), 0);
        EXPECT_EQ(code, 99) << "left untouched";
    }
}

TEST_F(ClassModelTest, KitBitAndIndexConversions) {
    // The index is the bit's position less 5: 0x40 is bit 6 and gives 1, 0x4000 is bit 14 and
    // gives 9.
    const std::pair<std::uint32_t, std::uint8_t> bits[] = {{0x40, 1},   {0x80, 2},   {0x100, 3},
                                                           {0x200, 4},  {0x400, 5},  {0x800, 6},
                                                           {0x1000, 7}, {0x2000, 8}, {0x4000, 9}};
    for (const auto& [bit, index] : bits) {
        EXPECT_EQ(RulesTables::KitBitToIndex(bit), index);
        EXPECT_EQ(RulesTables::KitIndexToBit(index), bit);
        EXPECT_EQ(RulesTables::KitBitToIndex(RulesTables::KitIndexToBit(index)), index);
    }
    // Bit 31 lies above the low 16 bits, so the kit of class 1 that uses it has no index here and
    // reads as 0, just like an empty word.
    EXPECT_EQ(RulesTables::KitBitToIndex(0x80000000), 0);
    EXPECT_EQ(RulesTables::KitBitToIndex(0x10040), 1) << "only the low 16 bits count";
    EXPECT_EQ(RulesTables::KitBitToIndex(0xC0), 0);
    EXPECT_EQ(RulesTables::KitBitToIndex(0), 0);
    // 0 and 10 lie just outside the range 1 to 9. Index 0 therefore does not convert back to the
    // word it came from: 0x80000000 gives 0, and 0 gives 0.
    EXPECT_EQ(RulesTables::KitIndexToBit(0), 0);
    EXPECT_EQ(RulesTables::KitIndexToBit(10), 0);
}

// Arguments are the class code, the current and the left class, a flag, the row id and the kit
// word. The column read is the one ClassKitIndex names for the class and kit.
TEST_F(ClassModelTest, KitColumnValueReadsTheRowByIdAndTheColumnByKitIndex) {
    // Columns 0..52: the id, then values; column 4 (class 2), 3 (class 1),
    // 11 (code 7), 29 (class 2 kit 0x1).
    std::string columns = "ID";
    // ID takes column 0, so the column named C4 is also column 4 and the names line up with the
    // kit indices.
    for (int i = 1; i <= 52; ++i) {
        columns += " C" + std::to_string(i);
    }
    // Builds one row: a label, the id, then 52 values that are 0 except in the four columns under
    // test. The id has to stand in the first column as well as in the label, because the lookup
    // goes by the id value.
    auto row = [](int id, int c3, int c4, int c11, int c29) {
        std::string text = "R" + std::to_string(id) + " " + std::to_string(id);
        for (int i = 1; i <= 52; ++i) {
            const int value = i == 3 ? c3 : i == 4 ? c4 : i == 11 ? c11 : i == 29 ? c29 : 0;
            text += " " + std::to_string(value);
        }
        return text;
    };
    // The rows differ in column 11 alone: 21 in row 500 and 0 in row 600. That is what separates
    // the last two dual-class cases below.
    Table(ClassTextTableName, "0", columns, {row(500, 13, 14, 21, 39), row(600, 13, 14, 0, 39)});
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.KitColumnValue(2, 2, 2, false, 500, 0x4000), 14);
    EXPECT_EQ(rules.KitColumnValue(2, 2, 2, false, 500, 0x1), 39);
    // Code 7 is given as its own current and left class, so its own column 11 answers with 21,
    // flag or not being dual aside.
    EXPECT_EQ(rules.KitColumnValue(7, 7, 7, true, 500, 0x4000), 21);
    // Dual-class: without the flag the current class's plain column.
    EXPECT_EQ(rules.KitColumnValue(7, 1, 2, false, 500, 0x1), 13);
    // With it the greater of current and left (with its kit) ...
    EXPECT_EQ(rules.KitColumnValue(7, 1, 2, true, 500, 0x1), 39);
    // ... unless the code's own column is 0.
    EXPECT_EQ(rules.KitColumnValue(7, 1, 2, true, 600, 0x1), 0);
    EXPECT_EQ(Assertions(), 0);
    // No row carries id 700: the answer is 0 with one assertion, whereas the zero read from row
    // 600 above reported nothing.
    EXPECT_EQ(rules.KitColumnValue(2, 2, 2, false, 700, 0x4000), 0);
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(ClassModelTest, ClassKitTableResolvesExtendedKitsOfTheClass) {
    WriteKits();
    // These names come from the TABLE cells of rows 1 and 2. Both resources have to exist for the
    // count of 2 below; row 0 names NONE and is not counted.
    Table("OWNTBL", "own", "A", {"R x"});
    Table("ARCTBL", "arc", "A", {"R x"});
    RulesTables& rules = Rules();
    // An ASSERT and not an EXPECT, so the test stops here if the kit tables did not load and the
    // pointers below are not compared for nothing.
    ASSERT_EQ(rules.GetKitTableCount(), 2u);
    EXPECT_EQ(rules.GetClassKitTable(2, 0x4001), rules.GetKitTable(1));
    EXPECT_EQ(rules.GetClassKitTable(3, 0x4001), &rules.ClassTable3) << "row 1 names class 2";
    EXPECT_EQ(rules.GetClassKitTable(1, 0x4002), rules.GetKitTable(2));
    // 0x4005 asks for kit table 5 of 2. Falling back to the class's own table is an ordinary
    // answer and adds no assertion, unlike the two calls that end in a null pointer.
    EXPECT_EQ(rules.GetClassKitTable(2, 0x4005), &rules.ClassTable2) << "no such kit table";
    EXPECT_EQ(Assertions(), 0);
    // Code 7 is a valid class, but a combined one without a table of its own, so it gets null and
    // an assertion just as code 0 does.
    EXPECT_EQ(rules.GetClassKitTable(7, 0x4000), nullptr);
    EXPECT_EQ(rules.GetClassKitTable(0, 0x4000), nullptr);
    EXPECT_EQ(Assertions(), 2);
}

TEST_F(ClassModelTest, RaceAllowsKit) {
    RulesTables& rules = Rules();
    struct Case {
        std::uint16_t kit;
        std::uint8_t race;
        std::int32_t allowed;
        bool warns;
    };
    // A refusal and a warning are separate results. A known kit that a known race may not take is
    // refused silently, as 0x40 for race 2. A kit word outside the known ones, or race 8, is
    // refused with a warning. Race 1 is allowed even 0x1234 without one.
    const Case cases[] = {
        {0x40, 1, 1, false},  {0x1234, 1, 1, false},  {0x100, 2, 1, false},  {0x4000, 2, 1, false},
        {0, 2, 1, false},     {0x40, 2, 0, false},    {0x2000, 2, 0, false}, {0x2000, 3, 1, false},
        {0x400, 3, 0, false}, {0x400, 6, 1, false},   {0x4000, 6, 0, false}, {0x80, 6, 0, false},
        {0x100, 4, 0, false}, {0x100, 153, 0, false}, {0x1, 2, 0, true},     {0x3, 3, 0, true},
        {0x8000, 6, 0, true}, {0x100, 8, 0, true},
    };
    for (const Case& c : cases) {
        // The counter is cumulative, so each case is judged by its own difference.
        const int before = Warnings();
        EXPECT_EQ(rules.RaceAllowsKit(c.kit, c.race), c.allowed)
            << std::hex << c.kit << " race " << std::dec << int{c.race};
        EXPECT_EQ(Warnings() - before, c.warns ? 1 : 0)
            << std::hex << c.kit << " race " << std::dec << int{c.race};
    }
}

// The first argument is a set of exclusion flags and the second an alignment code. A result of 1
// means that no flag set takes out the line of the grid on which the code lies.
TEST_F(ClassModelTest, AlignmentMayUseExcludesLinesOfTheGrid) {
    const std::uint8_t codes[] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    for (const std::uint8_t code : codes) {
        EXPECT_EQ(RulesTables::AlignmentMayUse(0, code), 1);
    }
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x14, 0x12), 0) << "flag 0x10";
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x10, 0x21), 1);
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x20, 0x23), 0);
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x01, 0x32), 0);
    // 0x04 refuses 0x31 and allows 0x32, so it goes by the low digit and not by the shared high
    // digit 3.
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x04, 0x31), 0);
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x04, 0x32), 1);
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x08, 0x22), 0);
    EXPECT_EQ(RulesTables::AlignmentMayUse(0x02, 0x13), 0);
    // Even with all eight flags set, a code off the grid is not excluded. Callers get 1 for it and
    // not an error.
    EXPECT_EQ(RulesTables::AlignmentMayUse(0xFF, 0x14), 1) << "not one of the nine";
    EXPECT_EQ(RulesTables::AlignmentMayUse(0xFF, 0), 1);
}

TEST_F(ClassModelTest, AlignmentAndClassTableValues) {
    Table(AlignmentValueTableName, "0", "VALUE", {"ORDER_GOOD 300", "free_evil 7"});
    Table(ClassAlignmentTableName, "-1", "ORDER_GOOD FREE_EVIL", {"WARRIOR 5 6", "WAR_FURY 8 9"});
    Table(ClassValueTableName, "0", "VALUE", {"ARCANIST 11", "WARRIOR 12"});
    RulesTables& rules = Rules();
    // The cell is cut to a byte: 300 less 256 is 44.
    EXPECT_EQ(rules.AlignmentValue(0x11), 300 & 0xFF);
    EXPECT_EQ(rules.AlignmentValue(0x33), 7) << "keys match without regard to case";
    EXPECT_EQ(rules.ClassAlignmentValue(2, 0x33, 0x4000), 6);
    // The row is found by the key that ClassName gives for class and kit, and the column by the
    // alignment key. Kit 0x1 of class 2 therefore reads the WAR_FURY row, where ORDER_GOOD is 8.
    EXPECT_EQ(rules.ClassAlignmentValue(2, 0x11, 0x1), 8);
    // Class 3 has no row, so this -1 is the table's default value.
    EXPECT_EQ(rules.ClassAlignmentValue(3, 0x11, 0x4000), -1);
    ObjectSpecifier creature;
    creature.classCode = 0;
    // Here -1 cannot be the default, which is 0 for this table. It is the fixed answer for a code
    // outside 1 to 20.
    EXPECT_EQ(rules.ClassTableInt(creature), -1);
    creature.classCode = 21;
    EXPECT_EQ(rules.ClassTableInt(creature), -1);
    creature.classCode = 2;
    EXPECT_EQ(rules.ClassTableInt(creature), 12);
}

TEST_F(ClassModelTest, ClassAbilityRows) {
    Table(ClassAbilityTableAName, "0", "ABILITY_1 ABILITY_2 ABILITY_3 ABILITY_4 ABILITY_5 ABILITY_6",
          {"WARRIOR 1 2 3 4 5 260"});
    // The columns are listed backwards on purpose of the check: values are placed by column name,
    // so the cells 1 to 6 come out as 6 to 1.
    Table(ClassAbilityTableBName, "0", "ABILITY_6 ABILITY_5 ABILITY_4 ABILITY_3 ABILITY_2 ABILITY_1",
          {"WARRIOR 1 2 3 4 5 6"});
    RulesTables& rules = Rules();
    std::array<std::uint8_t, 6> values{};
    rules.GetClassAbilityRowA(2, 0x4000, values);
    // The last cell, 260, does not fit a byte and arrives as 260 less 256, which is 4.
    EXPECT_EQ(values, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 4}));
    rules.GetClassAbilityRowB(2, 0x4000, values);
    EXPECT_EQ(values, (std::array<std::uint8_t, 6>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Warnings(), 0);
    // Class 5 has no row. The array still holds the values of the previous call, so the zeros
    // expected below must have been written, and one warning goes with them.
    rules.GetClassAbilityRowA(5, 0x4000, values);
    EXPECT_EQ(values, (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(ClassModelTest, BestClassBonusAndClassGroupValue) {
    Table(ClassBonusTableName, "0", "LEVELS_PER_STEP", {"WARRIOR 2", "ARCANIST 1", "ROGUE 3", "MINSTREL 1"});
    // The default 99 differs from the row values, which makes a missing row visible in the result.
    Table(ClassGroupTableName, "99", "VALUE", {"L1 10", "L2 20", "L3 30", "L4 40"});
    RulesTables& rules = Rules();
    Creature& multi = AddCreature(10);
    CreatureDerivedStats stats;
    SetLevels(stats, 3, 4, 2);  // class 2: 3, class 1: 4, class 4: 2
    EXPECT_EQ(rules.BestClassBonus(multi.identity, stats), 6) << "the best of 2 x 3, 1 x 4 and 3 x 2";
    EXPECT_EQ(rules.ClassGroupValue(multi.identity, stats), 40) << "row of the highest level, 4";
    Creature& minstrel = AddCreature(5);
    SetLevels(stats, 7, 0, 0);
    EXPECT_EQ(rules.BestClassBonus(minstrel.identity, stats), 7);
    minstrel.flagWord = 0x200000;
    // Half of 7 in whole numbers is 3, so the remainder is dropped.
    EXPECT_EQ(rules.BestClassBonus(minstrel.identity, stats), 3) << "halved";
    SetLevels(stats, 0, 0, 0);
    EXPECT_EQ(rules.ClassGroupValue(minstrel.identity, stats), 99) << "level 0 reads the default";
}

// The class a creature left counts again only once the level of its current class has passed the
// old one. Up to then the bonus comes from the current class alone.
TEST_F(ClassModelTest, DualClassCreaturesReadTheirCurrentClass) {
    Table(ClassBonusTableName, "0", "LEVELS_PER_STEP", {"WARRIOR 2", "ARCANIST 1"});
    Table(ClassValueTableName, "0", "VALUE", {"ARCANIST 11", "WARRIOR 12"});
    RulesTables& rules = Rules();
    Creature& dual = AddCreature(7, 1, 0x08);  // left class 2 (slot 0) for class 1 (slot 1)
    // A reference into the creature, so SetLevels changes its own block and not a copy.
    CreatureDerivedStats& stats = dual.currentStats;
    SetLevels(stats, 4, 3, 0);
    EXPECT_EQ(rules.BestClassBonus(dual.identity, stats), 3) << "class 2 does not count yet";
    SetLevels(stats, 4, 6, 0);
    EXPECT_EQ(rules.BestClassBonus(dual.identity, stats), 8) << "past it: the better of 1 x 6 and 2 x 4";
    // A creature of the same code without the flag has left no class, so both classes count. dual
    // and stats are used after this call, so they depend on AddCreature not moving the creatures
    // added earlier.
    Creature& multi = AddCreature(7);
    EXPECT_EQ(rules.BestClassBonus(multi.identity, stats), 8);
    EXPECT_EQ(rules.ClassTableInt(dual.identity), 11);
    EXPECT_EQ(rules.ClassTableInt(AddCreature(7, 1, 0x10).identity), 12) << "left class 1 for class 2";
    EXPECT_EQ(rules.ClassTableInt(multi.identity), 0) << "the code's own row, missing here";
}

TEST_F(ClassModelTest, ClassPairFlagAndCategoryNumber) {
    // Row ROGUE has its one nonzero cell under ASCETIC, and row MINSTREL has none. That contrast
    // decides the two queries for class 0 below.
    Table(ClassPairFlagTableName, "0", "WARRIOR PRIEST ARCANIST ASCETIC",
          {"ROGUE 0 0 0 5", "MINSTREL 0 0 0 0"});
    RulesTables& rules = Rules();
    EXPECT_EQ(rules.ClassPairFlag(4, 20, 0x4000), 5);
    EXPECT_EQ(rules.ClassPairFlag(4, 2, 0x4000), 0);
    // For a second class of 0 the answer is a plain 1 and not the cell's value, which is 5.
    EXPECT_EQ(rules.ClassPairFlag(4, 0, 0x4000), 1) << "the column of class 20 is nonzero";
    EXPECT_EQ(rules.ClassPairFlag(5, 0, 0x4000), 0);
    struct Case {
        std::uint8_t a, b, c;
        std::int32_t flag;
        std::int32_t number;
    };
    // The first code decides most cases. Class 1 gives 2 when the other two are 0, but with 2 and
    // 3 beside it the flag decides: 4 when clear, 2 when set. The codes 0 and 21 outside the range
    // give 4.
    const Case cases[] = {{6, 6, 6, 0, 3}, {12, 0, 0, 0, 3}, {20, 1, 1, 1, 3}, {2, 0, 0, 0, 4},
                          {1, 0, 0, 0, 2}, {19, 0, 0, 0, 2}, {0, 0, 0, 0, 4},  {21, 0, 0, 0, 4},
                          {1, 2, 3, 0, 4}, {1, 2, 3, 1, 2},  {2, 5, 5, 0, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(RulesTables::ClassCategoryNumber(c.a, c.b, c.c, c.flag), c.number)
            << int{c.a} << " " << int{c.b} << " " << int{c.c} << " " << c.flag;
    }
    CreatureDerivedStats stats;
    SetLevels(stats, 6, 0, 0);
    ObjectSpecifier creature;
    creature.classCode = 6;
    EXPECT_EQ(rules.TwiceLevelOfClass6(creature, stats), 12);
    // The level in the block is still 6, so the 0 comes from the class code.
    creature.classCode = 2;
    EXPECT_EQ(rules.TwiceLevelOfClass6(creature, stats), 0);
}

// ---- Descriptions ----

class DescriptionTest : public ClassModelTest {
protected:
    void SetUp() override {
        // The fixture of the base class is set up before the texts are opened. Ids missing from
        // the list have no text, which a later test uses with 7204.
        ClassModelTest::SetUp();
        OpenTexts({10086, 16799, 18039, 9987,  597,   502,   54893, 54894, 7201,  1076,  25179,
                   25151, 45855, 45859, 25182, 25154, 7217,  367,   374,   10367, 10371, 25186,
                   443,   10365, 7200,  7208,  1073,  7213,  1056,  45849, 45851, 7001,  7002,
                   2179,  504,   12745, 12788, 25198, 25171, 4444,  5555});
    }
    void TearDown() override {
        // The switch is global and would outlast the test that sets it. TearDown runs even when an
        // expectation failed, so later tests start from 0 again.
        globalKitSwitch = 0;
        ClassModelTest::TearDown();
    }
};

TEST_F(DescriptionTest, ClassTableChoices) {
    RulesTables& rules = Rules();
    struct Case {
        std::uint8_t classCode;
        std::uint32_t kitWord;
        std::string_view a;
        std::string_view b;
    };
    // Kit 0x40 on class 2 gives the plain pair, as in the name queries. An empty b means that the
    // second description is not asked for.
    const Case cases[] = {
        {1, 0x4000, "#18039", "#9987"},  {1, 0x40, "#597", "#502"},
        {1, 0x2000, "#12745", "#12788"}, {2, 0x4000, "#7201", "#1076"},
        {2, 0x1, "#25179", "#25151"},    {2, 0x40000000, "#45855", "#45859"},
        {2, 0x40, "#7201", "#1076"},     {6, 0x8, "#25182", "#25154"},
        {7, 0x4000, "#7213", "#1056"},   {11, 0x8000000, "#25198", "#25171"},
        {18, 0x4000, "#7208", "#1073"},  {19, 0x1, "#45849", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "class " << int{c.classCode} << " kit 0x" << std::hex << c.kitWord);
        std::string text;
        EXPECT_EQ(rules.ClassDescriptionA(c.classCode, c.kitWord, 0, text, nullptr), c.a);
        // Both description calls set this token, to different texts, so it has to be read right
        // after the call it belongs to.
        EXPECT_EQ(Token(DescriptionTokenA), "#10086");
        if (!c.b.empty()) {
            EXPECT_EQ(rules.ClassDescriptionB(c.classCode, c.kitWord, 0, text, nullptr), c.b);
            EXPECT_EQ(Token(DescriptionTokenA), "#16799");
        }
    }
}

TEST_F(DescriptionTest, TheClassOneKitTokenIsSetForEveryClass) {
    RulesTables& rules = Rules();
    std::string text;
    rules.ClassDescriptionA(2, 0x80, 0, text, nullptr);
    EXPECT_EQ(text, "#7201");
    EXPECT_EQ(Token(DescriptionTokenB), "#2179") << "0x80 is a class-1 kit bit";
    rules.ClassDescriptionB(3, 0x4000, 0, text, nullptr);
    EXPECT_EQ(Token(DescriptionTokenB), "#9987") << "the default id";
}

TEST_F(DescriptionTest, TheWildKitHasTextsOnlyWhileTheKitSwitchIsSet) {
    RulesTables& rules = Rules();
    std::string text = "old";
    // The text starts as "old" to show that a description without an id empties the string and
    // does not leave it as it was.
    rules.ClassDescriptionA(1, 0x80000000, 0, text, nullptr);
    EXPECT_EQ(text, "") << "id -1";
    globalKitSwitch = 1;
    EXPECT_EQ(rules.ClassDescriptionA(1, 0x80000000, 0, text, nullptr), "#54893");
    EXPECT_EQ(rules.ClassDescriptionB(1, 0x80000000, 0, text, nullptr), "#54894");
}

// The third argument carries the flags: 0x200 acts on class 6 and 0x400 on class 12. With the
// other class's flag the result is the ordinary kit text, such as #25182, which class 6 also gives
// for kit 0x8 without flags.
TEST_F(DescriptionTest, FlagModeIdsOfClassesSixTwelveAndEighteen) {
    RulesTables& rules = Rules();
    std::string text;
    EXPECT_EQ(rules.ClassDescriptionA(6, 0x4004, 0x200, text, nullptr), "#367");
    EXPECT_EQ(rules.ClassDescriptionB(6, 0x4004, 0x200, text, nullptr), "#374");
    EXPECT_EQ(rules.ClassDescriptionA(6, 0x4004, 0x400, text, nullptr), "#25182")
        << "class 6's flag is clear";
    EXPECT_EQ(rules.ClassDescriptionA(6, 0x4000, 0x200, text, nullptr), "#10367");
    EXPECT_EQ(rules.ClassDescriptionB(6, 0x4009, 0x200, text, nullptr), "#10371");
    EXPECT_EQ(rules.ClassDescriptionA(12, 0x4007, 0x400, text, nullptr), "#443");
    EXPECT_EQ(rules.ClassDescriptionA(12, 0x4007, 0x200, text, nullptr), "#25186");
    EXPECT_EQ(rules.ClassDescriptionA(12, 0x4000, 0x400, text, nullptr), "#10365");
    // Class 18 is the code of 3 and 12 combined. Under the flag of class 12 it keeps the text it
    // has without flags.
    EXPECT_EQ(rules.ClassDescriptionA(18, 0x4000, 0x400, text, nullptr), "#7208");
    // Where flag mode defines no id the description is the one without flags.
    EXPECT_EQ(rules.ClassDescriptionB(18, 0x4000, 0x400, text, nullptr), "#1073");
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x1, 0x200, text, nullptr), "#25179");
}

TEST_F(DescriptionTest, ExtendedKitsOfTheClassTakeTheirRowsIdsWithoutTheKitToken) {
    WriteKits();
    RulesTables& rules = Rules();
    std::string text;
    rules.ClassDescriptionB(1, 0x4000, 0, text, nullptr);  // sets the kit token to "#9987"
    // 7001 and 7002 are the DESCA and DESCB cells of row 1, which names class 2.
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x4001, 0, text, nullptr), "#7001");
    EXPECT_EQ(rules.ClassDescriptionB(2, 0x4001, 0, text, nullptr), "#7002");
    EXPECT_EQ(Token(DescriptionTokenB), "#9987") << "not set again";
    EXPECT_EQ(rules.ClassDescriptionA(3, 0x4001, 0, text, nullptr), "")
        << "class 3 plain: id 7204 has no text";
}

// stat172 serves ClassDescriptionA and stat173 ClassDescriptionB. A value of -1 means the creature
// has no id of its own.
TEST_F(DescriptionTest, ACreaturesOwnIdWins) {
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(2);
    creature.currentStats.stat172 = 4444;
    creature.currentStats.stat173 = 5555;
    std::string text;
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x1, 0, text, &creature), "#4444");
    // The creature is of class 2 and class 6 is asked, with a kit and a flag that have texts of
    // their own. The creature's id still comes first.
    EXPECT_EQ(rules.ClassDescriptionB(6, 0x8, 0x200, text, &creature), "#5555");
    creature.currentStats.stat172 = -1;
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x1, 0, text, &creature), "#25179");
    // The active block is the one read.
    creature.useAlternativeStats = true;
    // stat172 in currentStats is still -1, so #4444 can come only from this block.
    creature.alternativeStats.stat172 = 4444;
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x1, 0, text, &creature), "#4444");
}

// Otherwise one own id would describe both halves of the creature. Class 2, which it left, gets
// the ordinary text.
TEST_F(DescriptionTest, ADualClassCreaturesOwnIdDoesNotServeTheClassItLeft) {
    RulesTables& rules = Rules();
    Creature& creature = AddCreature(7, 1, 0x08);  // left class 2 for class 1
    creature.currentStats.stat172 = 4444;
    std::string text;
    EXPECT_EQ(rules.ClassDescriptionA(1, 0x4000, 0, text, &creature), "#4444");
    EXPECT_EQ(rules.ClassDescriptionA(2, 0x4000, 0, text, &creature), "#7201");
}

TEST_F(DescriptionTest, AClassCodeOfZeroGivesTheTextOfNoIdAfterAWarning) {
    WriteKits();  // whose default value reads class 0
    RulesTables& rules = Rules();
    std::string text = "old";
    EXPECT_EQ(rules.ClassDescriptionA(0, 0x4000, 0, text, nullptr), "");
    EXPECT_EQ(Warnings(), 1);
    text = "old";
    // 0x4009 points past the table, where the CLASS cell reads 0 and equals the code asked. The
    // warning has to come all the same.
    EXPECT_EQ(rules.ClassDescriptionB(0, 0x4009, 0, text, nullptr), "") << "no kit row serves code 0";
    EXPECT_EQ(Warnings(), 2);
    EXPECT_EQ(Assertions(), 0);
}

}  // namespace
}  // namespace wf::test
