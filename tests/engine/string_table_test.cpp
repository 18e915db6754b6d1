/*
 * Writes small text files into a temporary folder, opens them in a StringTable and checks the
 * text, sound name and answer that GetText gives for an id. A lookup draws on state that the tests
 * change one part at a time: the tokens, the user texts, the selector and the open tables. User
 * texts come before the selected table, and tokens are filled into the result of either. Failures
 * matter as much as successes here, because a refused open must leave the earlier table answering.
 */
#include "engine/string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

// Stands as the first line of the files that are meant to open; a file with other content in its
// place is refused.
const std::string Signature(StringTableFile::Signature);
constexpr std::uint8_t MainTable = 0;
constexpr std::uint8_t AlternateTable = 1;

// Each test gets its own folder and table. Members are destroyed in reverse order, so the table
// goes before the folder that its files lie in.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests provoke warnings on purpose; TearDown turns the reports back on for the
        // tests that follow.
        SetReportsToStandardError(false);
        table_.GetTokens().ValueAt("CHARNAME") = "Aster";
        table_.GetTokens().ValueAt("PRO_HESHE") = "she";
    }
    void TearDown() override { SetReportsToStandardError(true); }

    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a path.
    std::filesystem::path Write(const std::string& name, const std::vector<std::string>& lines,
                                test::LineEnd lineEnd = test::LineEnd::LF, bool finalLineEnd = true) {
        const auto path = folder_ / name;
        EXPECT_TRUE(test::WriteFile(path, test::JoinLines(lines, lineEnd, finalLineEnd)));
        return path;
    }
    // Drops the answer of GetText, so an unknown id and an empty text look alike. Tests that must
    // tell them apart call GetText themselves.
    std::string Text(StringId id) const {
        StringTableEntry entry;
        table_.GetText(id, entry);
        return entry.text;
    }

    test::TempFolder folder_;
    StringTable table_;
};

TEST_F(StringTableTest, OpensFilesOfEveryLineEndAndFillsTokens) {
    for (const test::LineEnd lineEnd : test::AllLineEnds) {
        // Entry 101 is the last line, so the round without a final line end shows that an
        // unterminated line is still read.
        for (const bool finalLineEnd : {true, false}) {
            SCOPED_TRACE(test::LineEndName(lineEnd));
            const auto path = Write("main.txt",
                                    {Signature, "# greetings", "100 Hello, <CHARNAME>.",
                                     "101:GREET01 Well met, <CHARNAME>; <PRO_HESHE> said <UNSET>."},
                                    lineEnd, finalLineEnd);
            // A table of its own, without the fixture's PRO_HESHE. A token that has no value must
            // stay in the text with its brackets.
            StringTable table;
            table.GetTokens().ValueAt("CHARNAME") = "Aster";
            ASSERT_TRUE(table.OpenFile(path, 0, MainTable, true));
            StringTableEntry entry;
            EXPECT_TRUE(table.GetText(100, entry));
            EXPECT_EQ(entry.text, "Hello, Aster.");
            EXPECT_EQ(entry.soundName, "");
            EXPECT_TRUE(table.GetText(101, entry));
            EXPECT_EQ(entry.text, "Well met, Aster; <PRO_HESHE> said <UNSET>.");
            EXPECT_EQ(entry.soundName, "GREET01");
        }
    }
}

TEST_F(StringTableTest, TokensAreFilledWithTheirCurrentValues) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "1 <CHARNAME>"}), 0, MainTable, true));
    EXPECT_EQ(Text(1), "Aster");
    // The file is not opened again, so the new name can appear only if tokens are filled at lookup
    // and not while the file is read.
    table_.GetTokens().ValueAt("CHARNAME") = "Brin";
    EXPECT_EQ(Text(1), "Brin");
}

TEST_F(StringTableTest, UnknownAndNegativeIdsAnswerAnEmptyText) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "1:SND one"}), 0, MainTable, true));
    for (const StringId id : {0, 2, NoStringId, -5, MaxStringId}) {
        // Filled beforehand to prove that a failed lookup clears both fields and does not leave
        // the previous entry's text behind.
        StringTableEntry entry{"stale", "STALE"};
        EXPECT_FALSE(table_.GetText(id, entry)) << id;
        EXPECT_EQ(entry.text, "");
        EXPECT_EQ(entry.soundName, "");
    }
}

TEST_F(StringTableTest, NothingOpenAnswersEmptyTextsButUserTextsStillAnswer) {
    StringTableEntry entry;
    EXPECT_FALSE(table_.GetText(1, entry));
    EXPECT_EQ(entry.text, "");

    // Neither a table nor a user text file has been chosen at this point; storing and looking up
    // work without them.
    table_.GetUserTexts().Store(62016, "typed by <CHARNAME>");
    EXPECT_TRUE(table_.GetText(62016, entry));
    EXPECT_EQ(entry.text, "typed by Aster");
}

TEST_F(StringTableTest, HolderOfATokenMayLookTextsUp) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "1 <CHARNAME>"}), 0, MainTable, true));
    table_.GetUserTexts().Store(2, "<CHARNAME> typed this");
    // The copy made by auto still writes through to the table, so ValueAt hands out a handle to
    // the value and not the value itself. The handle lives through both lookups, which must not
    // wait for it to be given up.
    auto name = table_.GetTokens().ValueAt("CHARNAME");
    name = "Brin";
    EXPECT_EQ(Text(1), "Brin");
    EXPECT_EQ(Text(2), "Brin typed this");
}

TEST_F(StringTableTest, SelectorChoosesTheTableThatLookupsRead) {
    // Start-up order: the alternate file first, the main file last, both selecting.
    ASSERT_TRUE(table_.OpenFile(Write("alt.txt", {Signature, "27473 her", "5 only in the alternate"}), 0,
                                AlternateTable, true));
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "27473 his"}), 0, MainTable, true));
    EXPECT_EQ(table_.GetSelectedTable(), MainTable);
    EXPECT_EQ(Text(27473), "his");
    // Id 5 is in the alternate table, which is open but not selected: a miss does not fall through
    // to another table.
    EXPECT_EQ(Text(5), "");

    table_.SelectTable(AlternateTable);
    EXPECT_EQ(Text(27473), "her");
    EXPECT_EQ(Text(5), "only in the alternate");

    // A number with no open table is accepted by the selector, and lookups then answer empty
    // texts.
    table_.SelectTable(7);
    EXPECT_EQ(Text(27473), "");

    table_.SelectTable(AlternateTable);
    // Closing the selected table does not move the selector back to the main one, so lookups stay
    // empty until SelectTable is called.
    table_.CloseFile(0, AlternateTable);
    EXPECT_FALSE(table_.IsOpen(AlternateTable));
    EXPECT_EQ(table_.GetSelectedTable(), AlternateTable);
    EXPECT_EQ(Text(27473), "");
    table_.SelectTable(MainTable);
    EXPECT_EQ(Text(27473), "his");
}

TEST_F(StringTableTest, OpenWithoutSelectLeavesTheSelector) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "1 main"}), 0, MainTable, true));
    ASSERT_TRUE(table_.OpenFile(Write("alt.txt", {Signature, "1 alternate"}), 0, AlternateTable, false));
    EXPECT_EQ(table_.GetSelectedTable(), MainTable);
    EXPECT_EQ(Text(1), "main");
}

TEST_F(StringTableTest, FailedOpenLeavesTheOpenTableInPlace) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "1 kept"}), 0, MainTable, true));
    const auto huge = folder_ / "huge.txt";
    ASSERT_TRUE(test::WriteFile(huge, ""));
    // Grows the empty file to one byte past the limit, the smallest size that must be refused,
    // without having to write the content.
    std::filesystem::resize_file(huge, StringTableFile::MaxFileSize + 1);

    const int warnings = GetWarningCount();
    EXPECT_FALSE(table_.OpenFile(folder_ / "missing.txt", 0, MainTable, true));
    // Holds a well-formed entry for id 1, so a table wrongly taken from this file would show as
    // "replaced" below.
    EXPECT_FALSE(table_.OpenFile(Write("bad.txt", {"no signature", "1 replaced"}), 0, MainTable, true));
    EXPECT_FALSE(table_.OpenFile(huge, 0, MainTable, true));
    EXPECT_FALSE(table_.OpenFile(folder_.Path(), 0, MainTable, true));
    // Four refusals, four warnings: a missing file, a missing signature, a file too large and a
    // folder in place of a file.
    EXPECT_EQ(GetWarningCount(), warnings + 4);
    EXPECT_EQ(Text(1), "kept");

    ASSERT_TRUE(table_.OpenFile(Write("new.txt", {Signature, "1 replaced"}), 0, MainTable, true));
    EXPECT_EQ(Text(1), "replaced");
}

TEST_F(StringTableTest, OnlyTableSetZeroExists) {
    const auto path = Write("main.txt", {Signature, "1 one"});
    EXPECT_FALSE(table_.OpenFile(path, 1, MainTable, true));
    EXPECT_FALSE(table_.IsOpen(MainTable));
    ASSERT_TRUE(table_.OpenFile(path, 0, MainTable, true));
    // The set number counts when closing too: set 1 does not exist, so the table in set 0 stays
    // open.
    table_.CloseFile(1, MainTable);
    EXPECT_TRUE(table_.IsOpen(MainTable));
}

// A file of no bytes is accepted without a signature, unlike a file with content that lacks one.
TEST_F(StringTableTest, EmptyFileOpensAnEmptyTable) {
    ASSERT_TRUE(test::WriteFile(folder_ / "empty.txt", ""));
    EXPECT_TRUE(table_.OpenFile(folder_ / "empty.txt", 0, MainTable, true));
    EXPECT_TRUE(table_.IsOpen(MainTable));
    EXPECT_EQ(Text(1), "");
}

TEST_F(StringTableTest, OpenFromMemoryServesLikeAFile) {
    // Has no line end after its last entry, and the span carries the length, so no terminating
    // zero is passed along.
    const std::string image = Signature + "\r\n42 memory <CHARNAME>";
    ASSERT_TRUE(table_.OpenFromMemory(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()), "image", 0, 3, true));
    EXPECT_EQ(table_.GetSelectedTable(), 3);
    EXPECT_EQ(Text(42), "memory Aster");
}

TEST_F(StringTableTest, UserTextsAnswerThroughGetTextAndWinOverTheTable) {
    ASSERT_TRUE(table_.OpenFile(Write("main.txt", {Signature, "62016:SND table text", "9 nine"}), 0,
                                MainTable, true));
    ASSERT_TRUE(table_.SelectUserTexts(folder_.Path(), "usertext.txt"));
    table_.GetUserTexts().Store(62016, "My biography, by <CHARNAME>.");
    StringTableEntry entry;
    EXPECT_TRUE(table_.GetText(62016, entry));
    EXPECT_EQ(entry.text, "My biography, by Aster.");
    // The user text replaces the whole entry: the sound name SND of the table's entry must not
    // show through.
    EXPECT_EQ(entry.soundName, "");
    EXPECT_EQ(Text(9), "nine");

    // Removing the user text uncovers the table's entry, which was hidden and not overwritten.
    table_.GetUserTexts().Remove(62016);
    EXPECT_EQ(Text(62016), "table text");
}

TEST_F(StringTableTest, UserTextsRoundTripThroughASave) {
    ASSERT_TRUE(table_.SelectUserTexts(folder_.Path(), "usertext.txt"));
    UserTextStore& store = table_.GetUserTexts();
    store.Store(62016 + 2, "Imported biography");
    // Add chooses the id itself; the answer is the one way this test has to find the note again.
    const StringId note = store.Add("A note on the map");

    ASSERT_TRUE(store.WriteFile());
    // Must come after WriteFile: Release drops the texts from memory, as the empty lookup shows,
    // and Reopen reads back what the file holds.
    store.Release();
    EXPECT_EQ(Text(62018), "");
    ASSERT_TRUE(store.Reopen(folder_.Path(), "usertext.txt"));
    EXPECT_EQ(Text(62018), "Imported biography");
    EXPECT_EQ(Text(note), "A note on the map");

    // A later load of the game reads the file that the save wrote.
    StringTable loaded;
    // Shares nothing with table_ but the file on disk, so these texts can come from nowhere else.
    ASSERT_TRUE(loaded.SelectUserTexts(folder_.Path(), "usertext.txt"));
    StringTableEntry entry;
    EXPECT_TRUE(loaded.GetText(62018, entry));
    EXPECT_EQ(entry.text, "Imported biography");
    EXPECT_TRUE(loaded.GetText(note, entry));
    EXPECT_EQ(entry.text, "A note on the map");
}

TEST_F(StringTableTest, SelectUserTextsRefusesPathsOutOfTheFolder) {
    EXPECT_FALSE(table_.SelectUserTexts(folder_.Path(), "../usertext.txt"));
    // The refused name must not be kept either, or a later write could go outside the folder.
    EXPECT_TRUE(table_.GetUserTexts().GetFilePath().empty());
}

}  // namespace
}  // namespace wf
