/*
 * Checks the text format behind StringTableFile: a signature line, then lines with an id, an
 * optional sound name after a colon, and a text with backslash escapes. Most tests build such an
 * image in memory, pass it to Parse and read entries back with Find. A bad line costs only itself,
 * whereas a missing signature or an excessive size refuses the whole image. The writer tests go
 * the other way, from AppendSignature and AppendEntry back through Parse, and the last test covers
 * reading bytes from disk.
 */
#include "engine/string_table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::AllLineEnds;
using test::JoinLines;
using test::LineEnd;

// Held as a std::string so that the tests can join it to literals with +.
const std::string Signature(StringTableFile::Signature);

class StringTableFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetReportsToStandardError(false); }
    // Report and debug settings are global, so they are put back after every test, also after one
    // that ended early at a failed ASSERT.
    void TearDown() override {
        SetDebugFlag(false);
        SetDebugLogPath({});
        SetReportsToStandardError(true);
    }

    // Returns a copy, so the text can be compared after the views are gone, and fails the test
    // when the id is unknown.
    static std::string TextOf(const StringTableFile& file, StringId id) {
        std::string_view text;
        std::string_view sound;
        EXPECT_TRUE(file.Find(id, text, sound)) << "id " << id;
        return std::string(text);
    }
    // Does not check whether the id was found, and an unknown id also gives an empty sound. Pair
    // it with TextOf where an empty sound is expected.
    static std::string SoundOf(const StringTableFile& file, StringId id) {
        std::string_view text;
        std::string_view sound;
        file.Find(id, text, sound);
        return std::string(sound);
    }
};

TEST_F(StringTableFileTest, ReadsEveryLineEndWithAndWithoutFinalLineBreak) {
    // Nine lines give five entries: the signature, the comment, the empty line and the line of
    // blanks are neither entries nor skipped lines. Exactly one blank or tab ends the id, so the
    // second blank after 102 belongs to the text, as does the one at the end.
    const std::vector<std::string> lines = {
        Signature,
        "# a comment",
        "",
        "100 Hello, <CHARNAME>.",
        "101:GREET01 Well met!",
        "   \t",
        "7",
        "102  two blanks, one kept as text ",
        "2147483647\tthe highest id",
    };
    for (const LineEnd lineEnd : AllLineEnds) {
        for (const bool finalLineEnd : {true, false}) {
            SCOPED_TRACE(std::string(test::LineEndName(lineEnd)) + (finalLineEnd ? " final" : " no final"));
            StringTableFile file;
            ASSERT_TRUE(file.Parse(JoinLines(lines, lineEnd, finalLineEnd), "texts"));
            EXPECT_EQ(file.GetEntryCount(), 5u);
            EXPECT_EQ(file.GetStats().skippedLines, 0u);
            EXPECT_EQ(TextOf(file, 100), "Hello, <CHARNAME>.");
            EXPECT_EQ(SoundOf(file, 100), "");
            EXPECT_EQ(TextOf(file, 101), "Well met!");
            EXPECT_EQ(SoundOf(file, 101), "GREET01");
            EXPECT_EQ(TextOf(file, 7), "");
            EXPECT_EQ(TextOf(file, 102), " two blanks, one kept as text ");
            EXPECT_EQ(TextOf(file, MaxStringId), "the highest id");
            // Positions follow ascending ids, not file order: 7 comes after 101 in the file but is
            // at position 0.
            EXPECT_EQ(file.GetIdAt(0), 7);
            EXPECT_EQ(file.GetIdAt(4), MaxStringId);
        }
    }
}

TEST_F(StringTableFileTest, UnknownIdIsNotFound) {
    StringTableFile file;
    ASSERT_TRUE(file.Parse(Signature + "\n5 five\n", "texts"));
    // 4 and 6 are the direct neighbours of the only id, 5; the last two are the special ends of
    // the id range.
    for (const StringId id : {0, 4, 6, NoStringId, MaxStringId}) {
        // Filled beforehand to show that a failed Find empties both views.
        std::string_view text = "x";
        std::string_view sound = "y";
        EXPECT_FALSE(file.Find(id, text, sound)) << id;
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(sound.empty());
    }
}

TEST_F(StringTableFileTest, EscapesAreDecoded) {
    struct Case {
        const char* written;
        const char* read;
    };
    // The C++ literal halves the backslashes first: "\\\\n" is two backslashes and an n in the
    // file. The pair reads as one backslash and the n stays a letter, so decoding has to go once
    // from left to right and must not look at its own output again.
    const Case cases[] = {
        {"line one\\nline two", "line one\nline two"},
        {"a\\rb", "a\rb"},
        {"a\\tb", "a\tb"},
        {"back\\\\slash", "back\\slash"},
        {"not a break: \\\\n", "not a break: \\n"},
        {"raw\ttab kept", "raw\ttab kept"},
        {"\\n", "\n"},
        // The byte 0x5C is an escape also as the second byte of a double-byte
        // character (Shift-JIS 0x95 0x5C): written doubled, it reads back.
        {"\x95\\\\", "\x95\\"},
        {"\x95\\\\\x83\\\\n", "\x95\\\x83\\n"},
        {"\x95\\n", "\x95\n"},
    };
    for (const Case& c : cases) {
        StringTableFile file;
        ASSERT_TRUE(file.Parse(Signature + "\n1 " + c.written, "texts"));
        EXPECT_EQ(TextOf(file, 1), c.read) << c.written;
    }
}

TEST_F(StringTableFileTest, MalformedLinesAreSkippedAndTheRestIsKept) {
    // Each line breaks one rule of the id, the sound name or the escapes. The highest id is
    // 2147483647, so 2147483648 is the first to be refused, and the longer number must not wrap
    // round into the valid range.
    const char* bad[] = {
        "abc",
        "-1 negative id",
        "12a no blank after the id",
        "2147483648 one above the highest id",
        "99999999999999999999999 far too big",
        "5:BAD/NAME a sound name with a separator",
        "5:TOOLONGNAME a sound name of more than 8 characters",
        "5: an empty sound name",
        "5:.. a sound name that leaves a folder",
        " 5 a blank before the id",
        "5 unknown escape \\q",
        "5 backslash at the end \\",
        "5 raw double-byte 0x5C before a blank \x95\\ x",
        "5 raw double-byte 0x5C at the end \x95\\",
    };
    for (const char* line : bad) {
        StringTableFile file;
        // The bad line stands between two good ones, so the counts show both that reading goes on
        // after it and that no partial entry with id 5 is left.
        ASSERT_TRUE(file.Parse(Signature + "\n1 first\n" + line + "\n2 second", "texts"));
        EXPECT_EQ(file.GetStats().skippedLines, 1u) << line;
        EXPECT_EQ(file.GetEntryCount(), 2u) << line;
        EXPECT_EQ(TextOf(file, 1), "first");
        EXPECT_EQ(TextOf(file, 2), "second");
    }
}

TEST_F(StringTableFileTest, LineWithNulByteIsSkipped) {
    std::string bytes = Signature + "\n1 a\n2 b";
    // Appended as a single char, because a NUL inside a literal would end the string there. The
    // whole line is dropped, not just the part after the NUL, so id 2 is missing.
    bytes += '\0';
    bytes += "c\n3 d";
    StringTableFile file;
    ASSERT_TRUE(file.Parse(bytes, "texts"));
    EXPECT_EQ(file.GetStats().skippedLines, 1u);
    EXPECT_EQ(file.GetEntryCount(), 2u);
    EXPECT_EQ(TextOf(file, 3), "d");
}

TEST_F(StringTableFileTest, EachSkippedLineWritesOneDebugLogLineUpToTheLimit) {
    test::TempFolder folder;
    SetDebugLogPath(folder / "debug.log");
    SetDebugFlag(true);
    // Forty bad lines exceed the number logged per image. The expected summary names 24 more, so
    // 16 are listed one by one, while skippedLines still counts all 40.
    std::string bytes = Signature + "\n";
    for (int i = 0; i < 40; ++i) {
        bytes += "bad line\n";
    }
    {
        StringTableFile file;
        // Line numbers start at 1 with the signature, so the bad lines are 2 and 4.
        ASSERT_TRUE(file.Parse(Signature + "\nbad\n1 good\nworse\n", "small"));
        StringTableFile flood;
        ASSERT_TRUE(flood.Parse(bytes, "flood"));
        EXPECT_EQ(flood.GetStats().skippedLines, 40u);
    }
    // The log is flushed before it is read, so that the lines still buffered are in the file.
    FlushDebugLog();
    const std::string log = test::ReadFile(folder / "debug.log");
    // The needle "flood: line" matches the listed lines but not the summary, which goes on with a
    // number after the colon.
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("small: line"), 2u);
    EXPECT_NE(log.find("small: line 2 skipped"), std::string::npos);
    EXPECT_NE(log.find("small: line 4 skipped"), std::string::npos);
    EXPECT_EQ(count("flood: line"), StringTableFile::MaxLoggedProblems);
    EXPECT_NE(log.find("flood: 24 further problems not listed"), std::string::npos);
}

TEST_F(StringTableFileTest, LaterLineOfTheSameIdWins) {
    StringTableFile file;
    ASSERT_TRUE(file.Parse(Signature + "\n9 first\n3 other\n9:SND second\n9 third", "texts"));
    EXPECT_EQ(file.GetEntryCount(), 2u);
    // Every repetition counts: id 9 appears three times, which makes two duplicates and leaves one
    // entry. The last line replaces the entry as a whole, so the sound SND of the second line does
    // not carry over to the third.
    EXPECT_EQ(file.GetStats().duplicateIds, 2u);
    EXPECT_EQ(TextOf(file, 9), "third");
    EXPECT_EQ(SoundOf(file, 9), "");
    EXPECT_EQ(TextOf(file, 3), "other");
}

TEST_F(StringTableFileTest, EmptyFileIsAnEmptyTable) {
    // No bytes at all is a valid empty table, while a lone line break is refused in the next test.
    // Blanks after the signature are accepted.
    for (const std::string& bytes :
         {std::string(), Signature, Signature + "\n", Signature + "\r\n", Signature + "  \r"}) {
        StringTableFile file;
        EXPECT_TRUE(file.Parse(bytes, "texts")) << bytes.size();
        EXPECT_EQ(file.GetEntryCount(), 0u);
    }
}

TEST_F(StringTableFileTest, FileWithoutTheSignatureIsRefused) {
    for (const std::string& bytes :
         {std::string("\n"), std::string("1 text\n2 more"), "x" + Signature + "\n1 a",
          std::string(StringTableFile::Signature.substr(0, 10))}) {
        // The warning count is a running total, so only the difference is compared.
        const int warnings = GetWarningCount();
        StringTableFile file;
        // Filled first, to show that a refused image leaves the table empty instead of keeping the
        // old entry.
        ASSERT_TRUE(file.Parse(Signature + "\n1 old", "texts"));
        EXPECT_FALSE(file.Parse(bytes, "texts"));
        EXPECT_EQ(file.GetEntryCount(), 0u);
        EXPECT_EQ(GetWarningCount(), warnings + 1);
    }
}

TEST_F(StringTableFileTest, ImageAboveTheSizeLimitIsRefusedUnread) {
    // One byte above the limit is the smallest size that is refused for its length.
    std::vector<std::uint8_t> bytes(StringTableFile::MaxFileSize + 1, '1');
    const int warnings = GetWarningCount();
    StringTableFile file;
    EXPECT_FALSE(file.Parse(bytes, "huge"));
    EXPECT_EQ(GetWarningCount(), warnings + 1);
}

TEST_F(StringTableFileTest, WrittenEntriesReadBackAsTheSameBytes) {
    // Every byte value but 0, which the writer treats as the end of the text. Line breaks and
    // backslashes are among them and must be escaped to come back.
    std::string everyByte;
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    struct Case {
        StringId id;
        std::string text;
        std::string sound;
    };
    // The difficult entries are those that could be mistaken for syntax: blanks at either end, a
    // leading #, line breaks in the text, a backslash before an n, and double-byte characters
    // whose second byte is 0x5C.
    const std::vector<Case> cases = {
        {0, "plain", ""},
        {1, " leading blank, trailing blank ", ""},
        {2, "# not a comment\nsecond line\r\nthird\\n\ttab <TOKEN>", "SND01"},
        {3, "", "ONLYSND"},
        {4, "", ""},
        {5, everyByte, ""},
        {6, "\x82\xa0\x95\x5c\x83\x5c double-byte text with 0x5C trail bytes", ""},
        {MaxStringId, "last", "Z"},
    };
    std::string image;
    StringTableFile::AppendSignature(image);
    for (const Case& c : cases) {
        StringTableFile::AppendEntry(image, c.id, c.text, c.sound);
    }
    StringTableFile file;
    ASSERT_TRUE(file.Parse(image, "written"));
    EXPECT_EQ(file.GetStats().skippedLines, 0u);
    ASSERT_EQ(file.GetEntryCount(), cases.size());
    for (const Case& c : cases) {
        EXPECT_EQ(TextOf(file, c.id), c.text) << c.id;
        EXPECT_EQ(SoundOf(file, c.id), c.sound) << c.id;
    }
}

TEST_F(StringTableFileTest, WriterStopsAtNulAndLeavesOutBadSoundNames) {
    std::string image;
    StringTableFile::AppendSignature(image);
    // The length is given because the constructor would otherwise stop at the NUL: four letters,
    // the NUL and four letters make 9.
    StringTableFile::AppendEntry(image, 1, std::string("kept\0lost", 9));
    // A sound name that is not allowed is dropped while its text is still written; an entry
    // without a valid id is left out altogether. Two entries remain.
    StringTableFile::AppendEntry(image, 2, "text", "../evil");
    StringTableFile::AppendEntry(image, NoStringId, "no id");
    StringTableFile file;
    ASSERT_TRUE(file.Parse(image, "written"));
    EXPECT_EQ(file.GetEntryCount(), 2u);
    EXPECT_EQ(TextOf(file, 1), "kept");
    EXPECT_EQ(TextOf(file, 2), "text");
    EXPECT_EQ(SoundOf(file, 2), "");
}

TEST_F(StringTableFileTest, ReadFileBytesAnswersEachOutcome) {
    test::TempFolder folder;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(StringTableFile::ReadFileBytes(folder / "missing.txt", bytes), FileReadResult::Missing);
    // A folder exists but cannot be read as a file, so the answer differs from the one for a
    // missing path.
    EXPECT_EQ(StringTableFile::ReadFileBytes(folder.Path(), bytes), FileReadResult::Unreadable);

    ASSERT_TRUE(test::WriteFile(folder / "small.txt", "abc"));
    EXPECT_EQ(StringTableFile::ReadFileBytes(folder / "small.txt", bytes), FileReadResult::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");

    ASSERT_TRUE(test::WriteFile(folder / "empty.txt", ""));
    // The vector still holds "abc" from the read before, so finding it empty shows that a read
    // replaces old content.
    EXPECT_EQ(StringTableFile::ReadFileBytes(folder / "empty.txt", bytes), FileReadResult::Ok);
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(test::WriteFile(folder / "huge.txt", ""));
    // Setting the size is enough to pass the limit without writing that many bytes. The answer is
    // TooLarge, and no partial content is handed out.
    std::filesystem::resize_file(folder / "huge.txt", StringTableFile::MaxFileSize + 1);  // sparse
    EXPECT_EQ(StringTableFile::ReadFileBytes(folder / "huge.txt", bytes), FileReadResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace wf
