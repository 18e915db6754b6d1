/*
 * Splits texts at a separator character and compares both halves, first with plain text and then
 * with double-byte text under code pages 932 and 936. FindSeparator gives the position,
 * TextUpToChar the part before it and TextAfterChar the part behind it. The cases depend on the
 * code page and flag that a CodePageScope sets for its block. The last test checks all three
 * functions against a plain search that asks IsInsideDoubleByteChar about each hit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/double_byte_text.h"
#include "support/code_page_scope.h"

namespace wf {
namespace {

using test::CodePageScope;

// The separator belongs to neither half. A text without it comes back whole in upTo, with after
// empty.
struct SplitCase {
    const char* text;
    char separator;
    const char* upTo;
    const char* after;
};

TEST(TextSplitTest, SplitsAtTheFirstOccurrence) {
    const SplitCase cases[] = {
        {"key value", ' ', "key", "value"},
        {"a b c", ' ', "a", "b c"},
        {"none", ' ', "none", ""},
        {"", ' ', "", ""},
        {" lead", ' ', "", "lead"},
        {"trail ", ' ', "trail", ""},
        {"line1\nline2\n", '\n', "line1", "line2\n"},
        {"Name(I:X*)", '(', "Name", "I:X*)"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextUpToChar(c.text, c.separator), c.upTo);
        EXPECT_EQ(TextAfterChar(c.text, c.separator), c.after);
    }
}

// Equal data pointers show that nothing is copied, so the text must outlive both views. The 5 is
// the four letters of "left" plus the separator.
TEST(TextSplitTest, AnswersViewIntoTheText) {
    const std::string text = "left right";
    const std::string_view upTo = TextUpToChar(text, ' ');
    const std::string_view after = TextAfterChar(text, ' ');
    EXPECT_EQ(upTo.data(), text.data());
    EXPECT_EQ(after.data(), text.data() + 5);
}

TEST(TextSplitTest, NoTwoByteCharacterIsSplitWhileTheFlagIsSet) {
    // In code page 932, 0x82 and 0xE0 are lead bytes; the byte after one is
    // its second byte whatever its value.
    const struct {
        const char* text;
        char separator;
        // With the flag set, "\x82\n\x82\nend\nrest" passes over two newlines, each the second
        // byte of a pair, and splits at the third. In "\x82\x82 x" the second 0x82 completes the
        // pair, so the space after it does split.
        const char* upToOn;
        const char* afterOn;
        const char* upToOff;
        const char* afterOff;
    } cases[] = {
        {"\x82 x y", ' ', "\x82 x", "y", "\x82", "x y"},
        {"\x82\n\x82\nend\nrest", '\n', "\x82\n\x82\nend", "rest", "\x82", "\x82\nend\nrest"},
        {"ab\x82(c(d", '(', "ab\x82(c", "d", "ab\x82", "c(d"},
        {"\x82\x82 x", ' ', "\x82\x82", "x", "\x82\x82", "x"},
        {"x\x82", ' ', "x\x82", "", "x\x82", ""},  // a lead byte at the very end
        {"\x82 ", ' ', "\x82 ", "", "\x82", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            CodePageScope scope(932, true);
            EXPECT_EQ(TextUpToChar(c.text, c.separator), c.upToOn);
            EXPECT_EQ(TextAfterChar(c.text, c.separator), c.afterOn);
        }
        {
            // The code page alone changes nothing while the flag is clear.
            CodePageScope scope(932, false);
            EXPECT_EQ(TextUpToChar(c.text, c.separator), c.upToOff);
            EXPECT_EQ(TextAfterChar(c.text, c.separator), c.afterOff);
        }
    }
}

TEST(TextSplitTest, ASeparatorThatIsALeadByteNeverOccurs) {
    // The first 0x82 takes 'z' as its second byte and the last one leads nothing, yet neither
    // counts as a separator. With the flag clear, the plain byte at index 1 splits the text.
    const std::string text = "a\x82z\x82";
    {
        CodePageScope scope(932, true);
        EXPECT_EQ(TextUpToChar(text, '\x82'), text);
        EXPECT_EQ(TextAfterChar(text, '\x82'), "");
    }
    CodePageScope scope(932, false);
    EXPECT_EQ(TextUpToChar(text, '\x82'), "a");
    EXPECT_EQ(TextAfterChar(text, '\x82'), "z\x82");
}

TEST(TextSplitTest, FindsTheFirstSeparatorThatIsNotASecondByte) {
    // The search refuses every occurrence that IsInsideDoubleByteChar marks,
    // and accepts the first other one: compared on many mixed texts.
    CodePageScope scope(936, true);
    // The fixed seed gives the same texts on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(12345);
    const char alphabet[] = {' ', ' ', 'a', '\n', '\x81', '\xA0', '\xFE', '('};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Lengths run from 0 to 23, so empty texts are compared too.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) {
            text += alphabet[random() % sizeof(alphabet)];
        }
        for (const char separator : {' ', '\n', '('}) {
            std::size_t expected = std::string::npos;
            for (std::size_t pos = text.find(separator); pos != std::string::npos;
                 pos = text.find(separator, pos + 1)) {
                if (!IsInsideDoubleByteChar(text, pos)) {
                    expected = pos;
                    break;
                }
            }
            ASSERT_EQ(FindSeparator(text, separator), expected) << "round " << round;
            const std::string_view upTo = TextUpToChar(text, separator);
            const std::string_view after = TextAfterChar(text, separator);
            if (expected == std::string::npos) {
                EXPECT_EQ(upTo, text);
                EXPECT_EQ(after, "");
            } else {
                EXPECT_EQ(upTo, std::string_view(text).substr(0, expected));
                // For a separator in the last position, expected + 1 equals the size, which substr
                // accepts and answers with an empty view.
                EXPECT_EQ(after, std::string_view(text).substr(expected + 1));
            }
        }
    }
}

}  // namespace
}  // namespace wf
