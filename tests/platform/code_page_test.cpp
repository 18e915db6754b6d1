/*
 * Checks which code pages can be selected and how single bytes are classed under each. The
 * selected page is process-wide state that IsLeadByte and IsAlphanumericChar consult, so each test
 * selects a page first or relies on the Western one that the fixture restores. The lead byte and
 * double-byte tests go through all 256 byte values, while the Western letter test picks values at
 * the edges of ranges.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wf::platform {
namespace {

// Every test leaves the process-wide page as it found it.
class CodePageTest : public ::testing::Test {
protected:
    // The default-page test and the Western letter test select no page beforehand, so they depend
    // on this reset when the tests share one process.
    void TearDown() override { SetCurrentCodePage(WesternCodePage); }
};

TEST_F(CodePageTest, DefaultsToWesternAndRefusesUnknownPages) {
    EXPECT_EQ(GetCurrentCodePage(), WesternCodePage);
    EXPECT_TRUE(SetCurrentCodePage(932));
    EXPECT_EQ(GetCurrentCodePage(), 932u);
    // 65001 is the Windows number for UTF-8. A refused number must leave the earlier choice in
    // force, hence 932 again below.
    EXPECT_FALSE(SetCurrentCodePage(65001));
    EXPECT_FALSE(SetCurrentCodePage(0));
    EXPECT_EQ(GetCurrentCodePage(), 932u);
}

TEST_F(CodePageTest, LeadBytesOfEachPage) {
    struct Range {
        // Both ends belong to the range.
        int first;
        int last;
    };
    struct Case {
        unsigned codePage;
        std::vector<Range> leadRanges;
    };
    const Case cases[] = {
        {1252, {}},
        {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},
        {936, {{0x81, 0xFE}}},
        {949, {{0x81, 0xFE}}},
        {950, {{0x81, 0xFE}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetCurrentCodePage(c.codePage));
        // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop
        // would never end.
        for (int byte = 0; byte <= 0xFF; ++byte) {
            bool expected = false;
            for (const auto& range : c.leadRanges) {
                // A page may have several ranges, and one hit is enough. For 932, byte 0xA0 lies
                // between 0x9F and 0xE0 and stays false.
                expected = expected || (byte >= range.first && byte <= range.last);
            }
            EXPECT_EQ(IsLeadByte(static_cast<std::uint8_t>(byte)), expected)
                << "page " << c.codePage << " byte 0x" << std::hex << byte;
        }
    }
}

TEST_F(CodePageTest, LetterOrDigitInTheWesternPage) {
    struct Case {
        std::uint8_t byte;
        bool expected;
    };
    // The first two rows take both ends of each basic range and the characters just outside, such
    // as '/' before '0' and ':' after '9', to catch bounds that are off by one.
    const Case cases[] = {
        {'0', true},   {'9', true},   {'A', true},   {'Z', true},   {'a', true},   {'z', true},
        {'/', false},  {':', false},  {'@', false},  {'[', false},  {'`', false},  {'{', false},
        {'_', false},  {' ', false},  {0x00, false}, {0x7F, false}, {0x80, false},  // euro sign
        {0x83, true},                                                               // f with hook
        {0x8A, true},  {0x8C, true},  {0x8E, true},  {0x9A, true},  {0x9C, true},  {0x9E, true},
        {0x9F, true},  {0x8B, false},                 // single angle quotation mark
        {0x96, false},                                // en dash
        {0xA0, false},                                // no-break space
        {0xAA, true},                                 // feminine ordinal
        {0xB2, false},                                // superscript two: not a letter, not a basic digit
        {0xB5, true},                                 // micro sign
        {0xBA, true},                                 // masculine ordinal
        {0xBF, false},                                // inverted question mark
        {0xC0, true},  {0xD6, true},  {0xD7, false},  // multiplication sign
        {0xD8, true},  {0xDF, true},  {0xF6, true},  {0xF7, false},  // division sign
        {0xF8, true},  {0xFF, true},
    };
    for (const auto& c : cases) {
        // The conversion to int prints a number; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(IsAlphanumericChar(c.byte), c.expected) << "byte 0x" << std::hex << int{c.byte};
    }
}

TEST_F(CodePageTest, LetterOrDigitInADoubleBytePageIsBasicLatinOnly) {
    for (const unsigned codePage : {932u, 936u, 949u, 950u}) {
        ASSERT_TRUE(SetCurrentCodePage(codePage));
        for (int byte = 0; byte <= 0xFF; ++byte) {
            // In these pages a byte above 0x7F can be half of a character, so it says nothing on
            // its own and must not count as a letter.
            const bool basic =
                (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
            EXPECT_EQ(IsAlphanumericChar(static_cast<std::uint8_t>(byte)), basic)
                << "page " << codePage << " byte 0x" << std::hex << byte;
        }
    }
}

}  // namespace
}  // namespace wf::platform
