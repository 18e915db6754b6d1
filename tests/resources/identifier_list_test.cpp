/*
 * Checks how the text of an identifier list becomes entries of value, name and short name, and how
 * entries are found again. A list is parsed on Load; passing 1 also asks for an index by value,
 * and without one FindByValue searches the entries in order. The two ways differ for zero and for
 * repeated values, which the tests pin down. The later tests cover the hold on the resource, which
 * is separate from the parsed entries: these survive Release and are replaced by the next Load.
 */
#include "resources/identifier_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource_types.h"
#include "support/code_page_scope.h"
#include "support/text_files.h"
#include "text_resource_fixture.h"

namespace wf {
namespace {

using test::ActiveManagerScope;
using test::AllLineEnds;
using test::JoinLines;
using test::LineEnd;
using test::LineEndName;

// Holds copies of an entry's fields, so whole lists can be compared by value after the list itself
// is gone or reloaded.
struct Entry {
    std::int32_t value;
    std::string name;
    std::string shortName;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// GoogleTest finds this operator through the namespace of Entry and prints readable fields instead
// of raw bytes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{" << entry.value << ", \"" << entry.name << "\", \"" << entry.shortName << "\"}";
}

std::vector<Entry> EntriesOf(const IdentifierList& list) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < list.GetEntryCount(); ++i) {
        const IdentifierEntry& entry = list.GetEntry(i);
        entries.push_back({entry.value, entry.name, entry.shortName});
    }
    return entries;
}

class IdentifierListTest : public test::TextResourceTest {
protected:
    void WriteList(std::string_view name, std::string_view text) {
        Write(name, ResourceType::IdentifierList, text);
    }
};

struct ParseCase {
    const char* what;
    std::vector<std::string> lines;  // joined with each line end, with and without a final one
    std::vector<Entry> expected;
};

// Has to stand before ParseCases, whose initialisation reads it; objects of one file are
// initialised from top to bottom. Its 300 bytes exceed the 255-byte limit for names.
const std::string LongName(300, 'N');

// The first line of a text makes no entry, whatever it holds. A hexadecimal value fills 32 bits,
// so 0xFFFFFFFF becomes -1, while 0x100000000 does not fit and its line counts as one without a
// value. Such a line repeats the previous value and name, and its own text is dropped: after "7
// SEVEN", "NAMEONLY" gives 7 and SEVEN again. A line with just the value 8 changes the value and
// keeps SEVEN.
const ParseCase ParseCases[] = {
    {"decimal values and names",
     {"IDS V1.0", "0 NONE", "5 FIVE", "-3 MINUS"},
     {{0, "NONE", "NONE"}, {5, "FIVE", "FIVE"}, {-3, "MINUS", "MINUS"}}},
    {"hexadecimal values",
     {"IDS", "0x10 SIXTEEN", "0XfF X", "0xFFFFFFFF ALL", "-0x2 NEG", "0x00000000004000 KIT"},
     {{16, "SIXTEEN", "SIXTEEN"},
      {255, "X", "X"},
      {-1, "ALL", "ALL"},
      {-2, "NEG", "NEG"},
      {0x4000, "KIT", "KIT"}}},
    {"no octal, signs and the edges of the range",
     {"IDS", "010 TEN", "+7 SEVEN", "2147483647 MAX", "-2147483648 MIN"},
     {{10, "TEN", "TEN"},
      {7, "SEVEN", "SEVEN"},
      {2147483647, "MAX", "MAX"},
      {-2147483647 - 1, "MIN", "MIN"}}},
    {"the name is the rest of the line, trimmed; tabs stay inside",
     {"IDS", "  3   Two  Words  ", "4\tTAB\tNAME\t", "5Glued"},
     {{3, "Two  Words", "Two  Words"}, {4, "TAB\tNAME", "TAB\tNAME"}, {5, "Glued", "Glued"}}},
    {"a parameter list is not part of the short name",
     {"IDS", "12 Attacked(O:Attacker*)", "13 Spaced (I:X*) ", "14 (Anon)"},
     {{12, "Attacked(O:Attacker*)", "Attacked"}, {13, "Spaced (I:X*)", "Spaced"}, {14, "(Anon)", ""}}},
    {"a line without a value takes the value and the name before it",
     {"IDS", "7 SEVEN", "", "   ", "NAMEONLY", "8", "4294967296 TOOBIG", "0x100000000 TOOBIG"},
     {{7, "SEVEN", "SEVEN"},
      {7, "SEVEN", "SEVEN"},
      {7, "SEVEN", "SEVEN"},
      {7, "SEVEN", "SEVEN"},
      {8, "SEVEN", "SEVEN"},
      {8, "SEVEN", "SEVEN"},
      {8, "SEVEN", "SEVEN"}}},
    {"before any value: 0 and the empty name",
     {"IDS", "", "NAME", "1 ONE"},
     {{0, "", ""}, {0, "", ""}, {1, "ONE", "ONE"}}},
    {"\"0x\" without a hex digit is a decimal 0", {"IDS", "0xZ"}, {{0, "xZ", "xZ"}}},
    {"a name is cut to 255 bytes",
     {"IDS", "1 " + LongName},
     {{1, std::string(255, 'N'), std::string(255, 'N')}}},
    {"only the first line", {"IDS V1.0"}, {}},
};

TEST_F(IdentifierListTest, ParsesEveryLineEndAlike) {
    for (const ParseCase& parseCase : ParseCases) {
        for (const LineEnd lineEnd : AllLineEnds) {
            for (const bool finalLineEnd : {true, false}) {
                SCOPED_TRACE(std::string(parseCase.what) + ", " + LineEndName(lineEnd) +
                             (finalLineEnd ? ", final line end" : ", no final line end"));
                // The same name is rewritten for each variant, and a new list loads it each time,
                // so no entries carry over from the previous round.
                WriteList("LIST", JoinLines(parseCase.lines, lineEnd, finalLineEnd));
                IdentifierList list(ResourceName("LIST"));
                EXPECT_EQ(EntriesOf(list), parseCase.expected);
                // The constructor that takes a name parses the text but builds no index; the tests
                // that need one call Load with 1.
                EXPECT_FALSE(list.IsIndexBuilt());
            }
        }
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(IdentifierListTest, ANameIsCutBeforeATwoByteCharacterThatWouldBeSplit) {
    // 0x82 is a lead byte of code page 932: "\x82" "A" is one character,
    // standing at bytes 254 and 255 of the name, across the 255-byte cut.
    const std::string head(254, 'N');
    // The literal is split after \x82 because A is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    WriteList("CUT", "IDS\n1 " + head +
                         "\x82"
                         "A tail\n");
    {
        test::CodePageScope scope(932, true);
        IdentifierList list(ResourceName("CUT"));
        ASSERT_EQ(list.GetEntryCount(), 1u);
        // The cut moves back to 254 bytes, since keeping byte 255 would leave a lead byte without
        // its second half.
        EXPECT_EQ(list.GetEntry(0).name, head);
    }
    test::CodePageScope scope(932, false);
    IdentifierList list(ResourceName("CUT"));
    ASSERT_EQ(list.GetEntryCount(), 1u);
    // With the double-byte handling off, \x82 is an ordinary byte and the name fills all 255: 254
    // letters and this one.
    EXPECT_EQ(list.GetEntry(0).name, head + "\x82");
}

TEST_F(IdentifierListTest, EmptyAndShortTexts) {
    for (const char* text : {"", "IDS", "IDS\n", "\n", "IDS\r\n"}) {
        SCOPED_TRACE(text);
        WriteList("SHORT", text);
        IdentifierList list;
        list.Load(ResourceName("SHORT"), 1);
        EXPECT_EQ(list.GetEntryCount(), 0u);
        // The index of an empty list has its one slot, and every lookup misses.
        EXPECT_TRUE(list.IsIndexBuilt());
        // The index has one slot more than the largest value, so a list without entries still gets
        // slot 0.
        EXPECT_EQ(list.GetIndexSize(), 1);
        for (const std::int32_t value : {-1, 0, 1}) {
            EXPECT_EQ(list.FindByValue(value), nullptr);
        }
        EXPECT_EQ(list.FindByName("", 0), nullptr);
    }
    // A line break at the very end adds no entry; a blank line before it does.
    WriteList("SHORT", "IDS\n1 ONE\n\n");
    IdentifierList list(ResourceName("SHORT"));
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{1, "ONE", "ONE"}, {1, "ONE", "ONE"}}));
}

TEST_F(IdentifierListTest, TheIndexAnswersOnlyValuesAboveZero) {
    WriteList("SPARSE", "IDS\n0 ZERO\n5 FIVE\n");
    IdentifierList indexed;
    indexed.Load(ResourceName("SPARSE"), 1);
    ASSERT_TRUE(indexed.IsIndexBuilt());
    // The largest value is 5, which gives slots 0 to 5.
    EXPECT_EQ(indexed.GetIndexSize(), 6);
    ASSERT_NE(indexed.FindByValue(5), nullptr);
    EXPECT_EQ(indexed.FindByValue(5)->name, "FIVE");
    // Zero stands in the list and is still not found through the index; 1 to 4 are empty slots,
    // and 6 and 65536 lie past the last slot, so they must be refused before the slot is read.
    for (const std::int32_t value : {0, 1, 2, 3, 4, 6, -1, 65536}) {
        EXPECT_EQ(indexed.FindByValue(value), nullptr) << value;
    }

    IdentifierList searched;
    searched.Load(ResourceName("SPARSE"), 0);
    EXPECT_FALSE(searched.IsIndexBuilt());
    // The search compares the entries themselves, so it finds the zero that the index withholds.
    // Code that looks up 0 therefore depends on how the list was loaded.
    ASSERT_NE(searched.FindByValue(0), nullptr);
    EXPECT_EQ(searched.FindByValue(0)->name, "ZERO");
    EXPECT_EQ(searched.FindByValue(5)->name, "FIVE");
    EXPECT_EQ(searched.FindByValue(3), nullptr);
}

TEST_F(IdentifierListTest, EqualValuesAnswerTheLastWithTheIndexAndTheFirstWithout) {
    WriteList("TWINS", "IDS\n7 A\n7 B\n");
    IdentifierList indexed;
    indexed.Load(ResourceName("TWINS"), 1);
    IdentifierList searched;
    searched.Load(ResourceName("TWINS"), 0);
    ASSERT_NE(indexed.FindByValue(7), nullptr);
    ASSERT_NE(searched.FindByValue(7), nullptr);
    // Filling the index in list order lets the second 7 overwrite the slot of the first, while the
    // search stops at its first match.
    EXPECT_EQ(indexed.FindByValue(7)->name, "B");
    EXPECT_EQ(searched.FindByValue(7)->name, "A");
    for (const IdentifierList* list : {&indexed, &searched}) {
        // Lookups return the address of the list's own entry, so a result should not be used after
        // the list is loaded again or destroyed.
        EXPECT_EQ(list->FindByName("A", 1), &list->GetEntry(0));
        EXPECT_EQ(list->FindByName("B", 1), &list->GetEntry(1));
    }
}

TEST_F(IdentifierListTest, NoIndexForNegativeOrLargeValues) {
    // A negative value prevents the index silently, whereas one above 65535 also writes a log
    // line. In both cases the entries stay and lookups fall back to the search.
    const struct {
        const char* text;
        bool indexed;
        int logLines;
    } cases[] = {
        {"IDS\n3 A\n-1 B\n", false, 0},
        {"IDS\n3 A\n65536 B\n", false, 1},
        {"IDS\n3 A\n0x7FFFFFFF B\n", false, 1},
        {"IDS\n3 A\n65535 B\n", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteList("WIDE", c.text);
        const int linesBefore = LogLineCount();
        IdentifierList list;
        list.Load(ResourceName("WIDE"), 1);
        EXPECT_EQ(LogLineCount(), linesBefore + c.logLines);
        EXPECT_EQ(list.IsIndexBuilt(), c.indexed);
        // The largest value that is still indexed, 65535, needs 65536 slots; a list without an
        // index reports size 0.
        EXPECT_EQ(list.GetIndexSize(), c.indexed ? 65536 : 0);
        // Found either way; the search also finds what the index leaves out.
        ASSERT_NE(list.FindByValue(3), nullptr);
        EXPECT_EQ(list.FindByValue(3)->name, "A");
        const IdentifierEntry& second = list.GetEntry(1);
        EXPECT_EQ(list.FindByValue(second.value), &second);
    }
}

TEST_F(IdentifierListTest, FindByNameComparesTheTrimmedShortName) {
    WriteList("NAMES", "IDS\n1 Upper\n2 lower\n3 See(O:Object*)\n4 UPPER\n");
    IdentifierList list(ResourceName("NAMES"));
    // The sought name is trimmed as well, but a parameter list in it is not cut off: "See" matches
    // the short name, "See(O:Object*)" does not. Ignoring case, "UPPER" finds value 1, the first
    // match, and with exact case it finds 4. Part of a name, a longer text and an empty name find
    // nothing.
    const struct {
        const char* name;
        std::int32_t exact;
        std::int32_t expected;  // the value found, 0 for none
    } cases[] = {
        {"Upper", 1, 1},   {"UPPER", 1, 4},          {"upper", 1, 0},   {"upper", 0, 1},
        {"UPPER", 0, 1},   {" \tlower\r ", 1, 2},    {" LOWER ", 0, 2}, {"See", 1, 3},
        {"see", 0, 3},     {"See(O:Object*)", 1, 0}, {"Se", 0, 0},      {"", 0, 0},
        {"Upper x", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " exact " + std::to_string(c.exact));
        const IdentifierEntry* entry = list.FindByName(c.name, c.exact);
        // Zero can stand for "not found" here because no entry of this list has the value 0.
        EXPECT_EQ(entry ? entry->value : 0, c.expected);
    }
    EXPECT_EQ(list.FindByValue(3)->name, "See(O:Object*)");
}

TEST_F(IdentifierListTest, ANameThatNamesNothingLeavesTheListEmpty) {
    WriteList("REAL", "IDS\n1 ONE\n");
    for (const ResourceName& name : {ResourceName("MISSING"), ResourceName()}) {
        IdentifierList list;
        list.Load(name, 1);
        EXPECT_EQ(list.GetEntryCount(), 0u);
        // A missing resource differs from an empty text: no index is built even though one was
        // asked for, so its size is 0 and not 1.
        EXPECT_FALSE(list.IsIndexBuilt());
        EXPECT_EQ(list.GetIndexSize(), 0);
        EXPECT_EQ(list.FindByValue(1), nullptr);
        EXPECT_EQ(list.FindByName("ONE", 0), nullptr);
        EXPECT_TRUE(list.GetName().IsEmpty());
        EXPECT_EQ(list.DemandResource(), 0);
        EXPECT_EQ(list.ReleaseResource(), 0);
    }
    // The failed loads must not leave an object behind in the manager.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(IdentifierListTest, ASecondLoadReplacesTheEntriesAndTheIndex) {
    WriteList("FIRST", "IDS\n1 ONE\n2 TWO\n");
    WriteList("SECOND", "IDS\n-5 MINUS\n");
    IdentifierList list;
    list.Load(ResourceName("FIRST"), 1);
    EXPECT_EQ(list.GetEntryCount(), 2u);
    list.Load(ResourceName("SECOND"), 1);
    EXPECT_EQ(EntriesOf(list), (std::vector<Entry>{{-5, "MINUS", "MINUS"}}));
    // The new list has a negative value and gets no index. The old one must be dropped all the
    // same, or the next lookup would still answer 1 from the replaced entries.
    EXPECT_FALSE(list.IsIndexBuilt());
    EXPECT_EQ(list.FindByValue(1), nullptr);
    EXPECT_EQ(list.FindByValue(-5)->name, "MINUS");

    // The same name again parses again without asking the manager.
    const int calls = factoryCalls_;
    // With no active manager a fresh request could not be answered, so this load has to use the
    // resource that the list already holds.
    ActiveManagerScope scope(nullptr);
    list.Load(ResourceName("SECOND"), 0);
    EXPECT_EQ(list.GetEntryCount(), 1u);
    EXPECT_EQ(factoryCalls_, calls);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
}

TEST_F(IdentifierListTest, ReleaseKeepsTheEntriesAndDestructionGivesTheResourceBack) {
    WriteList("HELD", "IDS\n1 ONE\n");
    {
        IdentifierList list(ResourceName("HELD"));
        // The test takes a reference of its own to look at the file. It has to be returned before
        // the Release below, or the manager's object count would not fall to 0.
        ResourceFile* file = manager_.Get("HELD", ResourceType::IdentifierList, 1);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsHeld());
        EXPECT_EQ(list.DemandResource(), 1);
        // A count of exactly 1 shows that the load left no demand of its own open after parsing.
        EXPECT_EQ(file->GetDemandCount(), 1);
        EXPECT_EQ(list.ReleaseResource(), 1);
        EXPECT_EQ(file->GetDemandCount(), 0);
        manager_.Return(file);

        list.Release();
        EXPECT_EQ(manager_.GetObjectCount(), 0u);
        // Lookups work on the parsed entries and need no resource, while DemandResource answers 0
        // once the hold is gone.
        EXPECT_EQ(list.FindByName("one", 0)->value, 1);
        EXPECT_EQ(list.GetName(), ResourceName("HELD"));
        EXPECT_EQ(list.DemandResource(), 0);

        // The name is unchanged, but nothing is held any more, so this load has to fetch the
        // resource again; the end of the scope then shows that destruction returns it.
        list.Load(ResourceName("HELD"), 0);
        EXPECT_EQ(manager_.GetObjectCount(), 1u);
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(IdentifierListTest, RefusesMoreLinesThanAListHolds) {
    // The limit itself is accepted, and one line more refuses the whole list instead of cutting
    // it, which leaves no entries and one log line.
    for (const std::size_t lines : {IdentifierList::MaxEntryCount, IdentifierList::MaxEntryCount + 1}) {
        SCOPED_TRACE(lines);
        std::string text = "IDS\n";
        for (std::size_t i = 0; i < lines; ++i) {
            // Each of these lines yields one entry with an empty name, and the final line break
            // adds none, so the entry count equals the number of lines.
            text += "1\n";
        }
        WriteList("LONG", text);
        const int linesBefore = LogLineCount();
        IdentifierList list;
        list.Load(ResourceName("LONG"), 1);
        const bool refused = lines > IdentifierList::MaxEntryCount;
        EXPECT_EQ(list.GetEntryCount(), refused ? 0u : lines);
        EXPECT_EQ(LogLineCount(), linesBefore + (refused ? 1 : 0));
    }
}

}  // namespace
}  // namespace wf
