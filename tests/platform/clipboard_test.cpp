/*
 * Checks the conversion between the current code page and UTF-8, and a clipboard round trip
 * without a window system. The fixture sets the process-wide page to Western around each test and
 * then puts the former one back, as the expected bytes hold for that page only.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"

namespace wf::platform {
namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = GetCurrentCodePage();
        SetCurrentCodePage(WesternCodePage);
    }
    void TearDown() override { SetCurrentCodePage(previous_); }
    unsigned previous_ = WesternCodePage;
};

TEST_F(ClipboardTest, WesternTextTravelsAsUtf8) {
    struct Case {
        std::string page;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"},  // the euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"", ""},
    };
    // Each pair is checked in both directions: byte 0x80 becomes E2 82 AC, and those three bytes
    // become 0x80 again.
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageToUtf8(c.page), c.utf8);
        EXPECT_EQ(Utf8ToCodePage(c.utf8), c.page);
    }
    // Characters the page does not have, and broken sequences, become '?'.
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD!"), "?!");
    // Four bytes, but one character, so one '?'.
    EXPECT_EQ(Utf8ToCodePage("\xF0\x9F\x98\x80"), "?");
    EXPECT_EQ(Utf8ToCodePage("\xC3"), "?");
    EXPECT_EQ(CodePageToUtf8("\x81"), "?");
}

TEST_F(ClipboardTest, WithoutAWindowSystemTheClipboardIsTheProcesss) {
    ASSERT_TRUE(SetClipboardText("line one\nline two"));
    std::string text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, "line one\nline two");
    // Empty text is valid content: it must displace the earlier lines, and reading it back still
    // succeeds.
    ASSERT_TRUE(SetClipboardText(""));
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace wf::platform
