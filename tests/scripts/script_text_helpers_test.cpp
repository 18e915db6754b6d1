/*
 * Checks the text helpers below the script compiler: cleaning a source line, finding markers,
 * reading and writing files, measuring a grid distance and parsing numbers. Much of it turns on
 * double-byte text, where a byte that looks like a slash, a newline or a marker letter may be the
 * second half of a character. CodePageScope sets the code page and the double-byte flag for such a
 * test, so the same bytes can be tried both ways. Most tests walk a table and name the failing row
 * through SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "scripts/byte_file.h"
#include "scripts/script_text.h"
#include "support/code_page_scope.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::CodePageScope;

TEST(NormaliseScriptLineTest, KeepsTheTokensOfTheLanguageOnly) {
    // Blanks go even inside quotation marks, so "a b c" becomes "abc". One slash is kept as a
    // character, and only two in a row start a comment.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"  See( [ENEMY] )\t\r", "See([ENEMY])"},
        {"SetGlobal(\"a b c\", \"GLOBAL\", 1)", "SetGlobal(\"abc\",\"GLOBAL\",1)"},
        {"// only a comment", ""},
        {"Wait() // then a comment", "Wait()"},
        {"a/b", "a/b"},
        {"x:;<=>+y", "xy"},
        {"!#()*,-.[]_", "!#()*,-.[]_"},
        {"$%&'\\^`{|}~\x7F", ""},
        {"RESPONSE #100", "RESPONSE#100"},
        {"", ""},
        {"\xE9t\xE9", "\xE9t\xE9"},  // letters of page 1252
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(NormaliseScriptLine(c.line), c.expected);
    }
}

TEST(NormaliseScriptLineTest, KeepsTwoByteCharactersTogether) {
    CodePageScope scope(932, true);
    // Second bytes are kept with their lead bytes, whatever their value: not
    // dropped, and never taken for a comment start or a lead byte.
    EXPECT_EQ(NormaliseScriptLine("\"\x82\xA0\x83\x9F\""), "\"\x82\xA0\x83\x9F\"");
    EXPECT_EQ(NormaliseScriptLine("/\x82/x"), "/\x82/x");
    EXPECT_EQ(NormaliseScriptLine("a\x82 b"), "a\x82 b");
    EXPECT_EQ(NormaliseScriptLine("\x82\x82q"), "\x82\x82q");
    // Without the flag the same bytes are single bytes.
    SetDoubleByteText(false);
    // Now 0x82 and the blank are judged one by one and both dropped, whereas the pair was kept as
    // one character above.
    EXPECT_EQ(NormaliseScriptLine("a\x82 b"), "ab");
    // A lead byte at the end of the line has no second byte: an ordinary
    // byte, which the letter test refuses in a double-byte page.
    EXPECT_EQ(NormaliseScriptLine("ab\x82"), "ab");
}

TEST(MarkerTest, TextUpToMarker) {
    // With remove set, the text is cut behind the marker; otherwise it stays as it was. A marker
    // that is not found gives an empty result and leaves the text alone, but a text shorter than
    // the marker is returned whole.
    const struct {
        const char* text;
        const char* marker;
        bool remove;
        const char* result;
        const char* left;
    } cases[] = {
        {"ab", "abc", true, "ab", "ab"},  // a marker longer than the text
        {"abcdef", "XY", true, "", "abcdef"},
        {"12 34\nrest", "\n", false, "12 34", "12 34\nrest"},
        {"12 34\nrest", "\n", true, "12 34", "rest"},
        {"SC\nSC\n", "SC\n", true, "", "SC\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, because the helper takes the view by reference and may move its
        // start.
        std::string_view text = c.text;
        EXPECT_EQ(TextUpToMarker(text, c.marker, c.remove), c.result);
        EXPECT_EQ(text, c.left);
    }
}

TEST(MarkerTest, TextBetweenMarkers) {
    // A complete pair is consumed together with whatever stands before it, so repeated calls step
    // from pair to pair. With one marker only, the rest of the text is returned but nothing is
    // consumed, so a loop cannot take progress for granted. An empty result has two meanings, told
    // apart by what is left: no marker at all, or a pair with nothing inside.
    const struct {
        const char* text;
        const char* result;
        const char* left;
    } cases[] = {
        {"xxOB\nabcOB\nrest", "abc", "rest"},
        {"OB\nonly one", "only one", "OB\nonly one"},
        {"OB\n1OB\n2OB\n", "1", "2OB\n"},
        {"none", "", "none"},
        {"OB", "", "OB"},
        {"OB\nOB\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view text = c.text;
        EXPECT_EQ(TextBetweenMarkers(text, "OB\n"), c.result);
        EXPECT_EQ(text, c.left);
    }
}

TEST(MarkerTest, AMarkerInsideATwoByteCharacterIsNoOccurrence) {
    // 0x82 'O' is one character in page 932; the "OB\n" after it starts at
    // its second byte, so the first accepted occurrence is the later one.
    const std::string text = "\x82OB\nxOB\nyOB\n";
    {
        CodePageScope scope(932, true);
        // 0x82 is at 0, the O it belongs to at 1 and x at 4, so 5 is where the second OB begins.
        EXPECT_EQ(FindMarker(text, "OB\n"), 5u);
        std::string_view view = text;
        EXPECT_EQ(TextBetweenMarkers(view, "OB\n"), "y");
        // A marker whose last byte is a lead byte never occurs.
        EXPECT_EQ(FindMarker("ab\x82", "b\x82"), std::string::npos);
    }
    // Opened only after the inner block has ended the first scope, so the two settings never
    // overlap.
    CodePageScope scope(932, false);
    EXPECT_EQ(FindMarker(text, "OB\n"), 1u);
}

class FileHelpersTest : public ::testing::Test {
protected:
    // Writes the bytes first and then opens the same path for reading, so each call replaces the
    // content of the previous row. The ByteFile belongs to the caller and is destroyed before
    // folder_, which lives as long as the fixture.
    void OpenWith(ByteFile& file, const std::string& bytes) {
        const auto path = folder_ / "file.txt";
        test::WriteFile(path, bytes);
        EXPECT_TRUE(file.Open(path, ByteFile::Mode::Read));
    }
    test::TempFolder folder_;
};

// ReadTextLine returns 1 while a newline ended the line. The line that comes with any other result
// is stored too, so a last line without a newline is not lost, and a file that ends in a newline
// yields one more, empty line.
std::vector<std::string> ReadAllLines(ByteFile& file, std::vector<int>& results) {
    std::vector<std::string> lines;
    std::string line;
    int result = 1;
    while (result == 1) {
        result = ReadTextLine(file, line);
        results.push_back(result);
        lines.push_back(line);
    }
    return lines;
}

TEST_F(FileHelpersTest, ReadTextLineSplitsAtNewlines) {
    // Only the newline is removed; a carriage return before it stays in the line. The second byte
    // is written \x41 because \x82A would be read as one escape with three hex digits.
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
        bool doubleByte;
    } cases[] = {
        {"a\nbc\nlast", {"a", "bc", "last"}, false},
        {"a\r\nb\n", {"a\r", "b", ""}, false},
        {"", {""}, false},
        // A newline after a complete two-byte character ends the line.
        {"\x82\x41\nnext", {"\x82\x41", "next"}, true},
        // The byte after an unfinished lead byte is its second byte, even a
        // newline.
        {"x\x82\ny\nz", {"x\x82\ny", "z"}, true},
        {"x\x82\ny\nz", {"x\x82", "y", "z"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        CodePageScope scope(932, c.doubleByte);
        ByteFile file;
        OpenWith(file, c.bytes);
        std::vector<int> results;
        EXPECT_EQ(ReadAllLines(file, results), c.lines);
        // The loop reads at least once, even from an empty file, so back() has an element. 0 marks
        // the normal end of the file.
        EXPECT_EQ(results.back(), 0);
    }
}

TEST_F(FileHelpersTest, ReadMarkedText) {
    // The result starts behind the first marker and includes the closing one; what precedes the
    // first is skipped. A missing closing marker gives an empty string, not the partial body,
    // while an empty body still returns its marker.
    const struct {
        std::string bytes;
        std::string result;
    } cases[] = {
        {"headOB\nbodyOB\ntail", "bodyOB\n"},
        {"OB\nOB\n", "OB\n"},
        {"headOB\nbody without end", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ByteFile file;
        OpenWith(file, c.bytes);
        EXPECT_EQ(ReadMarkedText(file, "OB\n"), c.result);
    }
    CodePageScope scope(932, true);
    ByteFile file;
    // The first OB is not a marker, as its O completes the character begun by 0x82. The one after
    // ab therefore opens the text and the one after cd closes it.
    OpenWith(file, "\x82OB\nabOB\ncdOB\n");
    EXPECT_EQ(ReadMarkedText(file, "OB\n"), "cdOB\n");
}

TEST_F(FileHelpersTest, WriteTextWritesExactlyTheBytes) {
    const auto path = folder_ / "out.txt";
    ByteFile file;
    ASSERT_TRUE(file.Open(path, ByteFile::Mode::Create));
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    EXPECT_TRUE(WriteText(file, std::string("a\0b", 3)));
    EXPECT_TRUE(WriteText(file, ""));
    // Closed before the content is compared, so that all bytes have reached the file. A second
    // Close and a write after it both report failure.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFile(path), std::string("a\0b", 3));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(WriteText(file, "closed"));
}

TEST(GridDistanceTest, IsTheLargerDifference) {
    EXPECT_EQ(GridDistance({0, 0}, {3, -7}), 7);
    EXPECT_EQ(GridDistance({5, 5}, {5, 5}), 0);
    EXPECT_EQ(GridDistance({-4, 2}, {4, 1}), 8);
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    // The true difference is 4294967295, which does not fit in 32 signed bits; the result is held
    // at the maximum instead of wrapping round.
    EXPECT_EQ(GridDistance({std::numeric_limits<std::int32_t>::min(), 0}, {Max, 0}), Max);
}

TEST(ReadDecimalTest, ReadsLikeTheLibraryConversion) {
    // end is the position behind the last digit read: "  -3x" stops at 4, before the x. Without a
    // digit nothing is consumed, not even a sign. A number out of range is clamped to the nearest
    // limit, yet all its digits are passed, so "99999999999" ends at 11.
    const struct {
        const char* text;
        bool found;
        std::int32_t value;
        std::size_t end;
    } cases[] = {
        {"12", true, 12, 2},
        {"  -3x", true, -3, 4},
        {"+7", true, 7, 2},
        {"\n\t 5 6", true, 5, 4},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {"abc", false, 0, 0},
        {"99999999999", true, std::numeric_limits<std::int32_t>::max(), 11},
        {"-99999999999", true, std::numeric_limits<std::int32_t>::min(), 12},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min(), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t position = 0;
        std::int32_t value = 0;
        EXPECT_EQ(ReadDecimal(c.text, position, value), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(position, c.end);
        // ParseDecimal has no way to report a missing number: "abc" gives 0, the same as a real
        // zero. Callers that must tell them apart need ReadDecimal.
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

}  // namespace
}  // namespace wf
