/*
 * Checks how TextTable turns a line-based text into a grid and how it answers from it. The first
 * line is passed over, the second gives the default, the third the column names, and the later
 * ones a row name with its cells. A test stores a text under a resource name, loads it by that
 * name and compares either a whole TableShape or single lookups. Positions are {column, row}; a
 * row of -1 stands for a column name and a column of -1 for a row name. Later tests follow the
 * bound resource through reloads, Release and destruction by the manager's object count and the
 * factory call count.
 */
#include "resources/text_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/resource_types.h"
#include "support/code_page_scope.h"
#include "support/text_files.h"
#include "text_resource_fixture.h"

namespace wf {
namespace {

using platform::Point;
using test::ActiveManagerScope;
using test::AllLineEnds;
using test::JoinLines;
using test::LineEnd;
using test::LineEndName;

class TextTableTest : public test::TextResourceTest {
protected:
    // Tests that write one name repeatedly use a new TextTable for each text. A table still bound
    // to that name parses the resource it already holds, so one kept across writes could answer
    // from the earlier text.
    void WriteTable(std::string_view name, std::string_view text) {
        Write(name, ResourceType::TextTable, text);
    }
};

// Everything a load leaves in a table, as one value that a test compares.
struct TableShape {
    std::string defaultValue;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::vector<std::string>> cells;  // per row, one text per column

    // The defaulted comparison covers every member, so a member added later takes part in the
    // tests' comparisons without more code.
    friend bool operator==(const TableShape&, const TableShape&) = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of TableShape; otherwise a failed comparison prints raw bytes. It reads cells with the index of
// rows, so a shape must hold a cell list for each row name, even if that list is empty.
std::ostream& operator<<(std::ostream& out, const TableShape& shape) {
    out << "default \"" << shape.defaultValue << "\" columns [";
    for (const auto& column : shape.columns) {
        out << " \"" << column << "\"";
    }
    out << " ] rows [";
    for (std::size_t j = 0; j < shape.rows.size(); ++j) {
        out << " \"" << shape.rows[j] << "\":";
        for (const auto& cell : shape.cells[j]) {
            out << " \"" << cell << "\"";
        }
    }
    return out << " ]";
}

// Reads by index, not by name: with two columns called A, a lookup by name would answer the first
// one twice and hide the second.
TableShape ShapeOf(const TextTable& table) {
    TableShape shape;
    std::string defaultValue;
    shape.defaultValue = table.GetDefault(defaultValue);
    for (std::int32_t i = 0; i < table.GetColumnCount(); ++i) {
        shape.columns.push_back(table.GetColumnName(i));
    }
    for (std::int32_t j = 0; j < table.GetRowCount(); ++j) {
        shape.rows.push_back(table.GetRowName(j));
        std::vector<std::string> row;
        for (std::int32_t i = 0; i < table.GetColumnCount(); ++i) {
            // The column comes first in the position, while the result is grouped by row, so
            // cells[j][i] corresponds to {i, j}.
            row.push_back(table.GetCell({i, j}));
        }
        shape.cells.push_back(row);
    }
    return shape;
}

struct ParseCase {
    const char* what;
    std::vector<std::string> lines;  // joined with each line end, with and without a final one
    TableShape expected;
    // Selects LoadWholeFirstColumn in place of Load. Cases that leave it out of their braces get
    // false.
    bool wholeFirstColumn = false;
};

// In the whole-first-column case the line "R1  one  two\tthree " gives cell 0 "one  two three":
// the two blanks inside stay, the tab becomes one blank, and the blanks at both ends go. The later
// columns still take their own words, "two" and "three", so those texts appear twice. With "R4 a b
// c d" and three columns, cell 0 even holds the "d" that no separate column would take.
const ParseCase ParseCases[] = {
    {"a plain table",
     {"2DA V1.0", "***", "A B C", "R1 1 2 3", "R2 4 5 6"},
     {"***", {"A", "B", "C"}, {"R1", "R2"}, {{"1", "2", "3"}, {"4", "5", "6"}}}},
    {"tabs and several blanks separate like one blank",
     {"sig", "\t 0 \t", " \tA  \t B\t", "R1\t\t1   \t 2  "},
     {"0", {"A", "B"}, {"R1"}, {{"1", "2"}}}},
    {"names are upper-cased, cells and the default keep their case",
     {"sig", "Def", "col1 Col2", "row1 abc DeF"},
     {"Def", {"COL1", "COL2"}, {"ROW1"}, {{"abc", "DeF"}}}},
    {"a blank line among the rows is a row with the empty name",
     {"sig", "d", "A", "R1 1", "", "R2 2"},
     {"d", {"A"}, {"R1", "", "R2"}, {{"1"}, {""}, {"2"}}}},
    {"a row line that begins with a blank has the empty name",
     {"sig", "d", "A B", " 1 2"},
     {"d", {"A", "B"}, {""}, {{"1", "2"}}}},
    {"more texts than columns are ignored, fewer leave empty cells",
     {"sig", "d", "A B", "R1 1 2 3 4", "R2 5"},
     {"d", {"A", "B"}, {"R1", "R2"}, {{"1", "2"}, {"5", ""}}}},
    {"a row of only a name has no cells and no line end in its name",
     {"sig", "d", "A B", "ONLY", "R2 x"},
     {"d", {"A", "B"}, {"ONLY", "R2"}, {{"", ""}, {"x", ""}}}},
    {"one line gives an empty table", {"2DA V1.0"}, {"", {}, {}, {}}},
    {"two lines give the default and nothing else", {"2DA V1.0", " fallback "}, {"fallback", {}, {}, {}}},
    {"three lines give the columns and no rows", {"sig", "d", "A B"}, {"d", {"A", "B"}, {}, {}}},
    {"an empty column line gives rows without cells",
     {"sig", "d", "   ", "R1 1 2", "R2"},
     {"d", {}, {"R1", "R2"}, {{}, {}}}},
    {"duplicate names are kept in order",
     {"sig", "d", "A A", "R 1 2", "R 3 4"},
     {"d", {"A", "A"}, {"R", "R"}, {{"1", "2"}, {"3", "4"}}}},
    {"the whole first column takes the rest of the line",
     {"sig", "d", "A B C", "R1  one  two\tthree ", "R2 solo", "R3", "R4 a b c d"},
     {"d",
      {"A", "B", "C"},
      {"R1", "R2", "R3", "R4"},
      {{"one  two three", "two", "three"}, {"solo", "", ""}, {"", "", ""}, {"a b c d", "b", "c"}}},
     true},
    {"the whole first column in a table of one column",
     {"sig", "d", "A", "R1 x y"},
     {"d", {"A"}, {"R1"}, {{"x y"}}},
     true},
};

// One expected shape serves all variants of a case, which shows that neither the kind of line end
// nor a missing final one changes the result. In particular, a final line end must not add an
// empty row.
TEST_F(TextTableTest, ParsesEveryLineEndAlike) {
    for (const ParseCase& parseCase : ParseCases) {
        for (const LineEnd lineEnd : AllLineEnds) {
            for (const bool finalLineEnd : {true, false}) {
                SCOPED_TRACE(std::string(parseCase.what) + ", " + LineEndName(lineEnd) +
                             (finalLineEnd ? ", final line end" : ", no final line end"));
                WriteTable("TABLE", JoinLines(parseCase.lines, lineEnd, finalLineEnd));
                TextTable table;
                if (parseCase.wholeFirstColumn) {
                    table.LoadWholeFirstColumn(ResourceName("TABLE"));
                } else {
                    table.Load(ResourceName("TABLE"));
                }
                EXPECT_EQ(ShapeOf(table), parseCase.expected);
            }
        }
    }
    // Stands after the loops, so it covers all the loads above: short rows, surplus texts and
    // missing lines are accepted without a report.
    EXPECT_TRUE(reports_.empty());
}

// A line end closes its line, and an empty line closed that way counts. "sig\ndef\nA\n" has no
// rows, but one more "\n" closes an empty fourth line, which becomes a row with an empty name and
// one empty cell. In "sig\ndef\n\n" the additional line is the column line instead, so it adds
// nothing to the shape.
TEST_F(TextTableTest, ShortAndEmptyTexts) {
    const struct {
        const char* text;
        TableShape expected;
    } cases[] = {
        {"", {}},
        {"\n", {}},
        {"\r\n", {}},
        {"sig\n\n", {}},
        {"sig\ndef\n\n", {"def", {}, {}, {}}},
        {"sig\ndef\nA\n\n", {"def", {"A"}, {""}, {{""}}}},
        {"sig\ndef\nA\nR 1\n\n", {"def", {"A"}, {"R", ""}, {{"1"}, {""}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteTable("SHORT", c.text);
        TextTable table;
        table.Load(ResourceName("SHORT"));
        EXPECT_EQ(ShapeOf(table), c.expected);
        // Even an empty text binds the name. That is how a caller can tell an empty resource from
        // a missing one, after which the name is empty.
        EXPECT_FALSE(table.GetName().IsEmpty());
    }
}

class TextTableLookupTest : public TextTableTest {
protected:
    void SetUp() override {
        TextTableTest::SetUp();
        // The default "-1" reads both as a text and as a number, so GetCell and GetInt can be
        // checked against the same table. The mage row fills one cell of three, and the thief row
        // holds texts that are only partly numeric or not at all.
        WriteTable("LOOKUP", JoinLines({"2DA V1.0", "-1", "Str Dex con", "Fighter 18 12 16", "mage 9",
                                        "Thief 12ab x -7"},
                                       LineEnd::CRLF));
        table_.Load(ResourceName("LOOKUP"));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the lookups
        // below can rely on a grid of three by three.
        ASSERT_EQ(table_.GetColumnCount(), 3);
        ASSERT_EQ(table_.GetRowCount(), 3);
    }
    TextTable table_;
};

TEST_F(TextTableLookupTest, GetIgnoresLetterCaseAndAnswersTheDefaultWhenNothingMatches) {
    EXPECT_EQ(table_.Get("STR", "FIGHTER"), "18");
    EXPECT_EQ(table_.Get("str", "fighter"), "18");
    EXPECT_EQ(table_.Get("Con", "fIGHTER"), "16");
    // Compares addresses, not texts: Get answers a reference to the stored cell, so two spellings
    // of a key must lead to the same object.
    EXPECT_EQ(&table_.Get("str", "fighter"), &table_.Get("STR", "FIGHTER"));
    EXPECT_EQ(table_.Get("DEX", "THIEF"), "x");

    // A key is not trimmed.
    EXPECT_EQ(table_.Get("STR ", "FIGHTER"), "-1");
    EXPECT_EQ(table_.Get("STR", " FIGHTER"), "-1");
    EXPECT_EQ(table_.Get("WIS", "FIGHTER"), "-1");
    EXPECT_EQ(table_.Get("STR", "CLERIC"), "-1");
    EXPECT_EQ(table_.Get("", ""), "-1");
    // A cell that the row does not fill is empty, not the default.
    EXPECT_EQ(table_.Get("DEX", "MAGE"), "");
}

// With columns A B A and two rows R1, the pair A, R1 could mean "1", "3", "4" or "6". The first
// match in both directions wins, so the answer is "1", and the other cells can be reached by index
// alone.
TEST_F(TextTableLookupTest, OnlyTheFirstColumnOfANameIsSearched) {
    WriteTable("TWICE", "sig\nd\nA B A\nR1 1 2 3\nR1 4 5 6\nr2 7\n");
    TextTable table;
    table.Load(ResourceName("TWICE"));
    EXPECT_EQ(table.Get("A", "R1"), "1");
    EXPECT_EQ(table.Get("A", "R2"), "7");
    EXPECT_EQ(table.Get("B", "r2"), "");
    // Row 2 has just the text "7", so its third cell exists but is empty. The position lies inside
    // the grid and therefore doesn't answer the default "d".
    EXPECT_EQ(table.GetCell({2, 2}), "");
}

TEST_F(TextTableTest, GetFindsEveryNameOfALargeTable) {
    // Names that differ in one character and every third one twice: the
    // first of a name answers.
    const int size = 300;
    std::string text = "sig\nnone\n";
    for (int i = 0; i < size; ++i) {
        // The names run c0 c1 c1 c3 c4 c4 and so on: index 5 has remainder 2 and takes the name of
        // index 4.
        text += "c" + std::to_string(i % 3 == 2 ? i - 1 : i) + " ";
    }
    text += "\n";
    for (int j = 0; j < size; ++j) {
        text += "r" + std::to_string(j % 3 == 2 ? j - 1 : j);
        for (int i = 0; i < size; ++i) {
            // A cell holds its own indices as "column.row", so a wrong answer shows which cell was
            // taken.
            text += " " + std::to_string(i) + "." + std::to_string(j);
        }
        text += "\n";
    }
    WriteTable("LARGE", text);
    TextTable table;
    table.Load(ResourceName("LARGE"));
    ASSERT_EQ(table.GetColumnCount(), size);
    ASSERT_EQ(table.GetRowCount(), size);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const int column = i % 3 == 2 ? i - 1 : i;
            const int row = j % 3 == 2 ? j - 1 : j;
            // For i = 5 and j = 2 the keys are "C4" and "r1", and the expected text is "4.1", the
            // cell of the first bearer of both names. The assertion is fatal because a broken
            // lookup would otherwise report up to 90,000 failures.
            ASSERT_EQ(table.Get("C" + std::to_string(column), "r" + std::to_string(row)),
                      std::to_string(column) + "." + std::to_string(row))
                << i << ", " << j;
        }
    }
    // The last index, 299, takes the name of 298, so C300 lies just past the names in use. "C" and
    // "R" are mere beginnings of names and must not match.
    EXPECT_EQ(table.Get("C300", "R0"), "none");
    EXPECT_EQ(table.Get("C0", "R300"), "none");
    EXPECT_EQ(table.Get("C", "R"), "none");
}

TEST_F(TextTableLookupTest, GetCellAndGetIntOutsideTheGridAnswerTheDefault) {
    EXPECT_EQ(table_.GetCell({0, 0}), "18");
    EXPECT_EQ(table_.GetCell({2, 0}), "16");
    EXPECT_EQ(table_.GetCell({0, 2}), "12ab");
    // The two extreme values catch a range check that does arithmetic on a coordinate before
    // comparing it, since that could overflow.
    for (const Point outside : {Point{-1, 0}, Point{0, -1}, Point{3, 0}, Point{0, 3}, Point{3, 3},
                                Point{std::numeric_limits<std::int32_t>::min(), 0},
                                Point{0, std::numeric_limits<std::int32_t>::max()}}) {
        SCOPED_TRACE(std::to_string(outside.x) + ", " + std::to_string(outside.y));
        EXPECT_EQ(table_.GetCell(outside), "-1");
        // GetInt converts the default text here, so "-1" gives -1. A default without digits gives
        // 0 instead.
        EXPECT_EQ(table_.GetInt(outside), -1);
    }
    EXPECT_EQ(table_.GetInt({0, 0}), 18);
    EXPECT_EQ(table_.GetInt({0, 2}), 12);  // digits followed by letters
    EXPECT_EQ(table_.GetInt({1, 2}), 0);   // no leading digit
    EXPECT_EQ(table_.GetInt({2, 2}), -7);
    // The position is inside the grid, so the empty text itself is converted and gives 0, not the
    // default's -1.
    EXPECT_EQ(table_.GetInt({1, 1}), 0);  // an empty cell
}

// Values beyond 32 bits are held at the nearest limit instead of wrapping: 99999999999 gives
// 2147483647. A sign without digits gives 0, and leading zeros don't switch to octal.
TEST_F(TextTableTest, GetIntReadsTheStandardIntegerForm) {
    WriteTable("INTS",
               "sig\nd\nA B C D E F G H\nR +5 -0 007 99999999999 -99999999999 2147483647 -2147483648 -\n");
    TextTable table;
    table.Load(ResourceName("INTS"));
    const std::int32_t expected[] = {5,
                                     0,
                                     7,
                                     std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min(),
                                     2147483647,
                                     std::numeric_limits<std::int32_t>::min(),
                                     0};
    // The bound has to match both the columns of INTS and the entries of expected. The streamed
    // cell text names the input that failed.
    for (std::int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(table.GetInt({i, 0}), expected[i]) << table.GetCell({i, 0});
    }
}

class TextTableFindTest : public TextTableTest {
protected:
    void SetUp() override {
        TextTableTest::SetUp();
        //          column 0  column 1
        // row X1:  B         Q
        // row Q:   A         low
        WriteTable("FIND", "sig\nd\nA B\nX1 B Q\nQ A low\n");
        table_.Load(ResourceName("FIND"));
    }
    // Answers {-9, -9} for a failed find. A real find can hold -1 but not -9, so the two can't be
    // confused.
    Point Find(std::string_view text, std::uint8_t searchNames) {
        // The starting value differs from the not-found answer, so the check below can tell an
        // untouched position from one that was overwritten.
        Point position{99, 99};
        if (table_.FindIndices(text, position, searchNames) == 0) {
            // The parentheses around Point{99, 99} are needed: the preprocessor would take the
            // comma between bare braces as the end of a macro argument.
            EXPECT_EQ(position, (Point{99, 99})) << "written although not found";
            return {-9, -9};
        }
        return position;
    }

    TextTable table_;
};

// The search text is upper-cased but the cells are compared as stored, so "b" finds the cell B
// while "low" and "LOW" both miss the cell low. With flag 1, "a" stops at the name of column 0;
// with flag 0 it passes over names and reaches the cell {0, 1}.
TEST_F(TextTableFindTest, FindIndicesSearchesColumnByColumn) {
    const struct {
        const char* text;
        std::uint8_t searchNames;
        Point expected;  // (-9, -9): not found
    } cases[] = {
        // A cell of column 0 comes before the name of column 1.
        {"b", 1, {0, 0}},
        {"B", 0, {0, 0}},
        // A column name that is also a cell answers the column.
        {"a", 1, {0, -1}},
        {"A", 0, {0, 1}},
        // A row name comes before a cell of a later column.
        {"q", 1, {-1, 1}},
        {"Q", 0, {1, 0}},
        {"x1", 1, {-1, 0}},
        {"X1", 0, {-9, -9}},
        // Only the value 1 turns the name search on.
        {"X1", 2, {-9, -9}},
        {"A", 2, {0, 1}},
        // A cell with lower-case letters is never found.
        {"low", 0, {-9, -9}},
        {"LOW", 1, {-9, -9}},
        {"", 1, {-9, -9}},
        {"B ", 1, {-9, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flag " + std::to_string(c.searchNames));
        EXPECT_EQ(Find(c.text, c.searchNames), c.expected);
    }
}

// With the name search on, column 0 is walked as its own name, then row name and cell for each row
// in turn. Later columns give their name and then their cells. So for "R1 x y" and "Z Z q" the key
// "z" meets the name of row 1 just before that row's cell and answers {-1, 1}.
TEST_F(TextTableTest, FindSearchesRowNamesOnlyAlongsideTheFirstColumn) {
    const struct {
        const char* text;
        const char* key;
        Point expected;  // (-9, -9): not found
    } cases[] = {
        // Row 0's cell in column 0 comes before row 1's name.
        {"sig\nd\nA B\nR1 Z y\nZ q B\n", "z", {0, 0}},
        // A row name comes before every cell of the later rows of column 0.
        {"sig\nd\nA B\nR1 x y\nZ Z q\n", "z", {-1, 1}},
        // A column name comes before that column's cells.
        {"sig\nd\nA B\nR1 x y\nZ q B\n", "b", {1, -1}},
        // Without columns no row name is searched either.
        {"sig\nd\n\nR1\nR2\n", "r1", {-9, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        WriteTable("ORDER", c.text);
        TextTable table;
        table.Load(ResourceName("ORDER"));
        // Starts at the value that means not found, so a failed find passes the comparison below
        // only if it leaves the position alone.
        Point position{-9, -9};
        EXPECT_EQ(table.FindIndices(c.key, position, 1), c.expected == (Point{-9, -9}) ? 0 : 1);
        EXPECT_EQ(position, c.expected);
    }
}

// Translates the position of FindIndices into names. An index of -1 has no name, so a marker text
// takes its place: "a" finds column A, and the row receives ColumnFoundText. With flag 0, "q"
// lands on the cell {1, 0}, which gives the real names B and X1.
TEST_F(TextTableFindTest, FindNamesWritesTheNamesOfTheFind) {
    std::string column = "unset";
    std::string row = "unset";
    EXPECT_EQ(table_.FindNames("a", column, row, 1), 1);
    EXPECT_EQ(column, "A");
    EXPECT_EQ(row, TextTable::ColumnFoundText);
    EXPECT_EQ(table_.FindNames("q", column, row, 1), 1);
    EXPECT_EQ(column, TextTable::RowFoundText);
    EXPECT_EQ(row, "Q");
    EXPECT_EQ(table_.FindNames("q", column, row, 0), 1);
    EXPECT_EQ(column, "B");
    EXPECT_EQ(row, "X1");

    column = "unset";
    row = "unset";
    EXPECT_EQ(table_.FindNames("low", column, row, 1), 0);
    EXPECT_EQ(column, "unset");
    EXPECT_EQ(row, "unset");
}

TEST_F(TextTableTest, ANameThatNamesNothingLeavesAnEmptyTableWithThePreviousDefault) {
    WriteTable("FIRST", "sig\nold default\nA\nR 1\n");
    TextTable table;
    std::string text;
    EXPECT_EQ(table.GetDefault(text), "");
    EXPECT_EQ(table.Get("A", "R"), "");

    table.Load(ResourceName("FIRST"));
    EXPECT_EQ(table.Get("A", "R"), "1");
    // Both kinds of name run on the same table, so the second pass also shows that a failed load
    // doesn't wear away the default kept by the first.
    for (const ResourceName& name : {ResourceName("MISSING"), ResourceName()}) {
        table.Load(name);
        EXPECT_TRUE(table.GetName().IsEmpty());
        EXPECT_EQ(table.GetColumnCount(), 0);
        EXPECT_EQ(table.GetRowCount(), 0);
        EXPECT_EQ(table.Get("A", "R"), "old default");
        EXPECT_EQ(table.GetCell({0, 0}), "old default");
        // The position is outside the empty grid, so the default is converted; "old default"
        // starts with no digit and gives 0.
        EXPECT_EQ(table.GetInt({0, 0}), 0);
        Point position;
        EXPECT_EQ(table.FindIndices("1", position, 1), 0);
        // One string can serve as both outputs here, because a failed find writes neither.
        EXPECT_EQ(table.FindNames("A", text, text, 1), 0);
        EXPECT_EQ(table.DemandResource(), 0);
        EXPECT_EQ(table.ReleaseResource(), 0);
    }
    // The table is still alive, so the count shows that the failed load itself gave back the
    // resource of FIRST.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TextTableTest, LoadingTheSameNameParsesAgainWithoutTheManager) {
    WriteTable("SAME", "sig\nd\nA\nR 1\n");
    TextTable table;
    table.Load(ResourceName("SAME"));
    EXPECT_EQ(factoryCalls_, 1);

    // With no active manager a holder that asked would bind nothing; a
    // load of the bound name parses the bound resource again.
    ActiveManagerScope scope(nullptr);
    table.Load(ResourceName("SAME"));
    EXPECT_EQ(table.Get("A", "R"), "1");
    table.LoadWholeFirstColumn(ResourceName("SAME"));
    EXPECT_EQ(table.GetRowCount(), 1);
    // The count stays at its value after the first load, so neither reload created the resource
    // anew.
    EXPECT_EQ(factoryCalls_, 1);
    EXPECT_EQ(table.GetName(), ResourceName("SAME"));
}

TEST_F(TextTableTest, EveryLoadOfTheBoundNameParsesTheTextAgain) {
    // Each load kind reads the same text its own way: only a new parse can
    // turn the one into the other.
    WriteTable("AGAIN", "sig\nd\nA B\nR x y\n");
    TextTable table;
    table.Load(ResourceName("AGAIN"));
    ASSERT_EQ(table.GetCell({0, 0}), "x");
    ActiveManagerScope scope(nullptr);
    table.LoadWholeFirstColumn(ResourceName("AGAIN"));
    EXPECT_EQ(table.GetCell({0, 0}), "x y");
    EXPECT_EQ(table.GetCell({1, 0}), "y");
    table.Load(ResourceName("AGAIN"));
    EXPECT_EQ(table.GetCell({0, 0}), "x");
    // A lookup by name after the switch back shows that names are found again after the repeated
    // parses, not just cells by index.
    EXPECT_EQ(table.Get("b", "r"), "y");
    EXPECT_EQ(factoryCalls_, 1);
}

TEST_F(TextTableTest, ALoadOfAnotherNameReplacesTheTable) {
    WriteTable("ONE", "sig\nd1\nA B\nR 1 2\n");
    WriteTable("TWO", "sig\nd2\nC\nS 3\nT 4\n");
    TextTable table;
    table.Load(ResourceName("ONE"));
    table.Load(ResourceName("TWO"));
    EXPECT_EQ(ShapeOf(table), (TableShape{"d2", {"C"}, {"S", "T"}, {{"3"}, {"4"}}}));
    EXPECT_EQ(table.Get("A", "R"), "d2");
    // One object remains, so binding TWO gave back the resource of ONE.
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
}

TEST_F(TextTableTest, AReleasedTableStillAnswersAndLoadsAgain) {
    WriteTable("KEEP", "sig\nd\nA\nR 1\n");
    {
        TextTable table;
        table.Load(ResourceName("KEEP"));
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
        table.Release();
        EXPECT_EQ(manager_.GetObjectCount(), 0u);
        EXPECT_EQ(table.GetName(), ResourceName("KEEP"));
        // The cells outlive the resource, so the table holds texts of its own and doesn't point
        // into the resource's bytes.
        EXPECT_EQ(table.Get("A", "R"), "1");
        // With nothing bound there is nothing to demand, although the name is still set.
        EXPECT_EQ(table.DemandResource(), 0);

        // The name stays, but the resource was given back: loading it again
        // asks the manager and parses it.
        table.Load(ResourceName("KEEP"));
        EXPECT_EQ(table.Get("a", "r"), "1");
        EXPECT_EQ(factoryCalls_, 2);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TextTableTest, DemandAndReleaseOfTheBoundResource) {
    WriteTable("BYTES", "sig\nd\n");
    TextTable table;
    table.Load(ResourceName("BYTES"));
    ResourceFile* file = manager_.Get("BYTES", ResourceType::TextTable, 1);
    ASSERT_NE(file, nullptr);
    // Load leaves no demand open, so the count starts at 0 and the table's demand and release must
    // balance by themselves.
    EXPECT_EQ(file->GetDemandCount(), 0);
    EXPECT_EQ(table.DemandResource(), 1);
    EXPECT_EQ(file->GetDemandCount(), 1);
    EXPECT_EQ(table.ReleaseResource(), 1);
    EXPECT_EQ(file->GetDemandCount(), 0);
    // Pairs with the Get above: the test is a holder of the resource beside the table and has to
    // give back its own hold.
    manager_.Return(file);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TextTableTest, DestructionGivesTheResourceBack) {
    WriteTable("GONE", "sig\nd\nA\nR 1\n");
    WriteTable("GONE2", "sig\nd\n");
    {
        TextTable table;
        table.Load(ResourceName("GONE"));
        table.Load(ResourceName("GONE2"));
        // Going back to the first name checks that a rebind gives back one resource each time; a
        // hold left over would raise the count above 1.
        table.Load(ResourceName("GONE"));
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

std::string Repeated(std::string_view piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Columns and rows have a bound each, and their product has one too: 1024 by 1024 cells,
// 1,048,576, load, while 1025 rows of 1024 cells are refused. The row bound has to hold on its
// own, since a table without columns has no cells to count.
TEST_F(TextTableTest, RefusesATableBeyondItsBounds) {
    const std::size_t max = TextTable::MaxDimension;
    const struct {
        const char* what;
        std::string text;
        bool refused;
    } cases[] = {
        {"the most columns", "sig\nd\n" + Repeated("C ", max) + "\nR 1\n", false},
        {"one column more", "sig\nd\n" + Repeated("C ", max + 1) + "\nR 1\n", true},
        {"the most rows", "sig\nd\nA\n" + Repeated("R\n", max), false},
        {"one row more", "sig\nd\nA\n" + Repeated("R\n", max + 1), true},
        {"one row more without columns", "sig\nd\n\n" + Repeated("\n", max + 1), true},
        {"the most cells", "sig\nd\n" + Repeated("C ", 1024) + "\n" + Repeated("R\n", 1024), false},
        {"one row of cells more", "sig\nd\n" + Repeated("C ", 1024) + "\n" + Repeated("R\n", 1025), true},
    };
    WriteTable("SMALL", "sig\nsmall default\nA\nR 1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTable("BIG", c.text);
        TextTable table;
        // Filling the table first makes the refusal visible: the old grid and the old default must
        // both go. This differs from a missing name, which keeps the previous default.
        table.Load(ResourceName("SMALL"));
        const int linesBefore = LogLineCount();
        table.Load(ResourceName("BIG"));
        if (c.refused) {
            // A refusal leaves one line in the log and, as the last check shows, nothing in
            // reports_.
            EXPECT_EQ(LogLineCount(), linesBefore + 1);
            EXPECT_EQ(table.GetColumnCount(), 0);
            EXPECT_EQ(table.GetRowCount(), 0);
            EXPECT_EQ(table.Get("C", "R"), "");
            EXPECT_EQ(table.GetCell({0, 0}), "");
        } else {
            EXPECT_EQ(LogLineCount(), linesBefore);
            EXPECT_GT(table.GetColumnCount(), 0);
            EXPECT_GT(table.GetRowCount(), 0);
            std::string defaultValue;
            EXPECT_EQ(table.GetDefault(defaultValue), "d");
        }
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TextTableTest, DoubleByteTextIsNeitherSplitNorFoldedInsideACharacter) {
    // 0x82 is a lead byte of code page 932: "\x82 " and "\x82" "a" are single
    // characters, so neither the blank nor the letter counts on its own.
    WriteTable("DBCS",
               "sig\nd\nA\x82 B C\n\x82"
               "a 1 2\n");
    {
        // The code page holds until the closing brace, so loading and lookups both happen under
        // it; the table after the block reads the same bytes without it.
        test::CodePageScope scope(932, true);
        TextTable table;
        table.Load(ResourceName("DBCS"));
        EXPECT_EQ(ShapeOf(table), (TableShape{"d",
                                              {"A\x82 B", "C"},
                                              {"\x82"
                                               "a"},
                                              {{"1", "2"}}}));
        EXPECT_EQ(table.Get("a\x82 b",
                            "\x82"
                            "a"),
                  "1");
        // The second byte of a character isn't folded, so \x82 followed by A is another character
        // than the stored one, and the default is answered.
        EXPECT_EQ(table.Get("A\x82 B",
                            "\x82"
                            "A"),
                  "d");
    }
    TextTable table;
    table.Load(ResourceName("DBCS"));
    // Read byte by byte, the blank after \x82 now separates, which makes three columns out of two.
    // The row has two texts, so its third cell is empty, and the a in the row name is folded to A.
    EXPECT_EQ(ShapeOf(table), (TableShape{"d",
                                          {"A\x82", "B", "C"},
                                          {"\x82"
                                           "A"},
                                          {{"1", "2", ""}}}));
}

}  // namespace
}  // namespace wf
