#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/font_file_writer.h"
#include "engine/double_byte_text.h"
#include "engine/font.h"
#include "engine/font_face.h"
#include "platform/code_page.h"

namespace wf {
namespace {

using Lines = std::vector<std::string>;

// Widths in the test font: letters 6, blank 4, 'i' and '.' 2, 'W' 10, the
// two-byte characters 14.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { font_.SetFace(FontFace::Read(authoring::BuildTestFont(), false)); }
    void TearDown() override {
        SetDoubleByteText(false);
        platform::SetCurrentCodePage(platform::WesternCodePage);
    }

    void UseDoubleByteText() {
        ASSERT_TRUE(platform::SetCurrentCodePage(932));
        SetDoubleByteText(true);
    }

    Lines Wrap(std::string_view text, std::int32_t width, std::int32_t maxLines = 10, int wordWrap = 1,
               int hardBreaks = 1, std::int32_t target = NoTargetWidth, std::size_t start = 0) {
        std::vector<std::string> lines(static_cast<std::size_t>(std::max(maxLines, 0)) + 2, "stale");
        const int count =
            WrapText(font_, text, width, maxLines, std::span(lines).first(std::max(maxLines, 0)), start,
                     wordWrap, hardBreaks, target);
        for (std::size_t i = static_cast<std::size_t>(count);
             i < static_cast<std::size_t>(std::max(maxLines, 0)); ++i) {
            EXPECT_EQ(lines[i], "") << "line " << i << " after the answer";
        }
        return Lines(lines.begin(), lines.begin() + count);
    }

    Font font_;
};

TEST_F(TextLayoutTest, WrapsAtBlanksWithinTheWidth) {
    struct Case {
        const char* text;
        std::int32_t width;
        Lines expected;
    };
    // "aaa" is 18 wide, "aaa bbb" 40, "aaa bbb ccc" 62.
    const std::vector<Case> cases{
        {"", 100, {}},
        {"aaa bbb ccc", 100, {"aaa bbb ccc"}},
        {"aaa bbb ccc", 62, {"aaa bbb ccc"}},
        {"aaa bbb ccc", 61, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 39, {"aaa", "bbb", "ccc"}},
        {"aaa   bbb", 20, {"aaa", "bbb"}},               // the blanks at a break belong to no line
        {"aaa  ", 100, {"aaa"}},                         // trailing blanks are dropped
        {"  aaa", 100, {"  aaa"}},                       // leading blanks are kept
        {"aaa bbb  ", 22, {"aaa", "bbb"}},               // blanks may hang past the width
        {"aaaaaaaaaa", 20, {"aaa", "aaa", "aaa", "a"}},  // a word wider than the line
        {"ab", 0, {"a", "b"}},                           // a line holds at least one character
        {"ab cd", -5, {"a", "b", "c", "d"}},
        {"WWW", 5, {"W", "W", "W"}},
        {"aa aaaaaaaaaa", 30, {"aa", "aaaaa", "aaaaa"}},
        {"   ", 100, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.text, c.width), c.expected) << '"' << c.text << "\" in " << c.width;
    }
}

TEST_F(TextLayoutTest, LineFeeds) {
    struct Case {
        const char* text;
        std::int32_t width;
        int hardBreaks;
        Lines expected;
    };
    const std::vector<Case> cases{
        {"aaa\nbbb", 100, 1, {"aaa", "bbb"}},
        {"aaa\n\nbbb", 100, 1, {"aaa", "", "bbb"}},
        {"aaa\n", 100, 1, {"aaa"}},  // a final line feed adds no line
        {"\naaa", 100, 1, {"", "aaa"}},
        {"aaa  \nbbb", 100, 1, {"aaa", "bbb"}},
        {"aaa\n  bbb", 100, 1, {"aaa", "  bbb"}},
        // Without hard breaks a line feed is only a place to break.
        {"aaa\nbbb", 100, 0, {"aaa\nbbb"}},
        {"aaa\nbbb", 20, 0, {"aaa", "bbb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.text, c.width, 10, 1, c.hardBreaks), c.expected)
            << '"' << c.text << "\" in " << c.width << " hard breaks " << c.hardBreaks;
    }
}

TEST_F(TextLayoutTest, MaximumLinesPutsTheRestOnTheLastLine) {
    struct Case {
        const char* text;
        std::int32_t width;
        std::int32_t maxLines;
        Lines expected;
    };
    const std::vector<Case> cases{
        {"aaa bbb ccc", 20, 3, {"aaa", "bbb", "ccc"}},
        {"aaa bbb ccc", 20, 2, {"aaa", "bbb ccc"}},
        {"aaa bbb ccc", 20, 1, {"aaa bbb ccc"}},  // one line: the text unwrapped
        {"aaa bbb ccc", 20, 0, {}},
        {"aaa bbb ccc", 20, -1, {}},
        {"aaa   bbb\nccc", 20, 2, {"aaa", "bbb\nccc"}},  // the rest from its next character on
        {"aaa\n", 20, 1, {"aaa"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.text, c.width, c.maxLines), c.expected) << '"' << c.text << "\" max " << c.maxLines;
    }
    // The output texts bound the lines as well as the maximum does.
    std::vector<std::string> two(2);
    EXPECT_EQ(WrapText(font_, "aaa bbb ccc", 20, 5, two, 0, 1, 1, NoTargetWidth), 2);
    EXPECT_EQ(two, (Lines{"aaa", "bbb ccc"}));
}

TEST_F(TextLayoutTest, TwoOutputFormGivesTheFirstLineAndTheRest) {
    // The way a text area lays out an entry: take the first line that fits,
    // go on with the rest until nothing is left.
    std::string text = "The quick brown fox jumps over the lazy dog";
    Lines made;
    for (int guard = 0; guard < 50 && !text.empty(); ++guard) {
        std::vector<std::string> out(2, "stale");
        const int count = WrapText(font_, text, 60, 2, out, 0, 1, 1, NoTargetWidth);
        ASSERT_GE(count, 1);
        EXPECT_LE(font_.GetTextWidth(out[0], 1), 60);
        made.push_back(out[0]);
        if (count == 1) {
            EXPECT_EQ(out[1], "");
        }
        text = out[1];
    }
    EXPECT_EQ(made, (Lines{"The quick", "brown fox", "jumps over", "the lazy", "dog"}));
    // A text that fits whole answers 1 and no rest.
    std::vector<std::string> out(2);
    EXPECT_EQ(WrapText(font_, "short", 100, 2, out, 0, 1, 1, NoTargetWidth), 1);
    EXPECT_EQ(out, (Lines{"short", ""}));
}

TEST_F(TextLayoutTest, CharacterWrapBreaksAnywhere) {
    EXPECT_EQ(Wrap("aaa bbb", 20, 10, 0), (Lines{"aaa", " bb", "b"}));
    EXPECT_EQ(Wrap("aaaa", 12, 10, 0), (Lines{"aa", "aa"}));
    EXPECT_EQ(Wrap("ab  ", 100, 10, 0), (Lines{"ab  "}));  // blanks are characters like any other
}

TEST_F(TextLayoutTest, TargetWidthEvensTheLines) {
    // Words of 18 with blanks of 4: four words are 84 wide, six 128.
    const char* four = "aaa bbb ccc ddd";
    const char* six = "aaa bbb ccc ddd eee fff";
    struct Case {
        const char* text;
        std::int32_t width;
        std::int32_t target;
        Lines expected;
    };
    const std::vector<Case> cases{
        {four, 100, NoTargetWidth, {"aaa bbb ccc ddd"}},
        {four, 100, 0, {"aaa bbb ccc ddd"}},  // 0 is no target either
        {four, 100, 0x10000, {"aaa bbb ccc ddd"}},
        {four, 100, (84 + 1) / 2, {"aaa bbb", "ccc ddd"}},  // 40 is closer to 42 than 62
        {four, 100, 51, {"aaa bbb ccc", "ddd"}},            // 40 and 62 are as close: the longer
        {four, 100, 60, {"aaa bbb ccc", "ddd"}},
        {six, 200, (128 + 2) / 3, {"aaa bbb", "ccc ddd", "eee fff"}},
        {four, 50, 200, {"aaa bbb", "ccc ddd"}},  // a target past the width: the width rules
        // The end of the text and a hard break are breaks like a blank: a last
        // word that overshoots the target further than the break before falls short
        // goes to a line of its own.
        {"aaa bbb ccc", 100, 50, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc\nddd", 100, 50, {"aaa bbb", "ccc", "ddd"}},
        {"aaa bbb ccc", 100, 51, {"aaa bbb ccc"}},  // 40 and 62 are as close: the longer
        {"aaa bbb ccc", 100, 70, {"aaa bbb ccc"}},  // the target is never reached
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.text, c.width, 10, 1, 1, c.target), c.expected)
            << '"' << c.text << "\" in " << c.width << " aiming at " << c.target;
    }
}

TEST_F(TextLayoutTest, EvenLayoutOfAnOverheadText) {
    // Laid out once, then again aiming at the whole width shared by the lines.
    const std::string text = "The lazy dog sleeps all day long";
    const std::int32_t box = 80;
    Lines first = Wrap(text, box, 6);
    ASSERT_EQ(first.size(), 3u);
    const std::int32_t whole = font_.GetTextWidth(text, 1);
    const std::int32_t n = static_cast<std::int32_t>(first.size());
    Lines even = Wrap(text, box, 6, 1, 1, (whole + n - 1) / n);
    ASSERT_EQ(even.size(), first.size());
    std::int32_t widest = 0;
    std::int32_t narrowest = box;
    for (const std::string& line : even) {
        widest = std::max(widest, font_.GetTextWidth(line, 1));
        narrowest = std::min(narrowest, font_.GetTextWidth(line, 1));
    }
    std::int32_t firstNarrowest = box;
    for (const std::string& line : first) {
        firstNarrowest = std::min(firstNarrowest, font_.GetTextWidth(line, 1));
    }
    EXPECT_LE(widest - narrowest, 24);
    EXPECT_GT(narrowest, firstNarrowest);
}

TEST_F(TextLayoutTest, StartSkipsTheBeginning) {
    EXPECT_EQ(Wrap("aaa bbb ccc", 20, 10, 1, 1, NoTargetWidth, 4), (Lines{"bbb", "ccc"}));
    EXPECT_EQ(Wrap("aaa", 20, 10, 1, 1, NoTargetWidth, 3), Lines{});
    EXPECT_EQ(Wrap("aaa", 20, 10, 1, 1, NoTargetWidth, 99), Lines{});
}

TEST_F(TextLayoutTest, TwoByteCharactersAreNeverSplit) {
    UseDoubleByteText();
    const std::string a = "\x82\xA0";
    const std::string b = "\x82\xA2";
    const std::string c = "\x88\xA0";
    // Two-byte characters need no blanks to break between them.
    EXPECT_EQ(Wrap(a + b + c, 30), (Lines{a + b, c}));
    EXPECT_EQ(Wrap(a + b + c, 42), (Lines{a + b + c}));
    // Narrower than one of them: one per line, never half of one.
    EXPECT_EQ(Wrap(a + a, 5), (Lines{a, a}));
    EXPECT_EQ(Wrap(a + a, 5, 10, 0), (Lines{a, a}));
    // Between single-byte words and two-byte characters.
    EXPECT_EQ(Wrap("ab" + a + "cd", 20), (Lines{"ab", a, "cd"}));
    EXPECT_EQ(Wrap("ab" + a + "cd", 26), (Lines{"ab" + a, "cd"}));
    // The rest of a limited layout starts at a whole character.
    EXPECT_EQ(Wrap(a + b + c, 14, 2), (Lines{a, b + c}));
    // The same bytes without the flag are six characters of '?' (6 each).
    SetDoubleByteText(false);
    EXPECT_EQ(Wrap(a + b + c, 20, 10, 0), (Lines{"\x82\xA0\x82", "\xA2\x88\xA0"}));
}

TEST(DisplayText, PrepareNormalisesLineEndsAndTabs) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"", ""},
        {"one\ntwo", "one\ntwo"},
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"one\rtwo\r", "one\ntwo\n"},
        {"one\r\r\ntwo", "one\n\ntwo"},
        {"mixed\rcr\r\ncrlf\nlf", "mixed\ncr\ncrlf\nlf"},
        {"a\tb", "a b"},
        {"no final break", "no final break"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        PrepareDisplayText(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(DisplayText, CleanRemovesControlsAndTrailingBlanks) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"", ""},
        {"plain", "plain"},
        {"line\n", "line"},
        {"line  \n \n", "line"},
        {"two\nlines", "two\nlines"},
        {"a\rb\x01"
         "c\td",
         "abcd"},
        {"  lead", "  lead"},
        {"\n\n", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        CleanDisplayText(text);
        EXPECT_EQ(text, c.expected);
    }
}

class TextSearchTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetDoubleByteText(false);
        platform::SetCurrentCodePage(platform::WesternCodePage);
    }
};

TEST_F(TextSearchTest, FindsCharactersFromAStart) {
    struct Case {
        const char* text;
        const char* characters;
        std::int32_t start;
        std::int32_t expected;
    };
    const std::vector<Case> cases{
        {"a,b;c", ",;", 0, 1},  {"a,b;c", ",;", 2, 3}, {"a,b;c", ",;", 4, -1}, {"a,b;c", ",;", 99, -1},
        {"a,b;c", ",;", -5, 1}, {"a,b;c", "", 0, -1},  {"", ",", 0, -1},       {"a,b", "a", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFirstOfChars(c.text, c.characters, c.start), c.expected)
            << '"' << c.text << "\" from " << c.start;
    }
    EXPECT_EQ(FindCharFrom("a.b.c", '.', 0), 1);
    EXPECT_EQ(FindCharFrom("a.b.c", '.', 2), 3);
    EXPECT_EQ(FindCharFrom("a.b.c", '.', 4), -1);
    EXPECT_EQ(FindCharFrom("abc", 'x', 0), -1);
}

TEST_F(TextSearchTest, SecondBytesNeverMatch) {
    ASSERT_TRUE(platform::SetCurrentCodePage(932));
    // 0x83 0x5C is one character whose second byte is a backslash.
    const std::string text =
        "\x83\x5C"
        "a\\";
    EXPECT_EQ(FindCharFrom(text, '\\', 0), 1);  // flag off: every byte is a character
    SetDoubleByteText(true);
    EXPECT_EQ(FindCharFrom(text, '\\', 0), 3);
    EXPECT_EQ(FindFirstOfChars(text, "\\a", 1), 2);  // a start on a second byte moves on
}

TEST_F(TextSearchTest, ReverseKeepsTwoByteCharactersWhole) {
    std::string text = "abc";
    ReverseText(text);
    EXPECT_EQ(text, "cba");
    text.clear();
    ReverseText(text);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(platform::SetCurrentCodePage(932));
    SetDoubleByteText(true);
    text =
        "a\x82\xA0"
        "b\x88";  // ends in a lone lead byte
    ReverseText(text);
    EXPECT_EQ(text,
              "\x88"
              "b\x82\xA0"
              "a");
}

}  // namespace
}  // namespace wf
