/*
 * Checks how StringMap replaces tokens of the form <KEY> in a text with stored values. Fixtures
 * store values through ValueAt, Fill then reads them, and whatever is not a known, well-formed
 * token must come out byte for byte as it went in.
 */
#include "engine/string_map.h"

#include <gtest/gtest.h>

#include <string>

namespace wf {
namespace {

class StringMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        tokens_.ValueAt("CHARNAME") = "Aster";
        tokens_.ValueAt("DAY") = "3";
        tokens_.ValueAt("EMPTY") = "";
        // SELF and NESTED hold text that looks like a token, to show that inserted text is not
        // searched again; otherwise SELF would never finish.
        tokens_.ValueAt("SELF") = "<SELF>";
        tokens_.ValueAt("NESTED") = "<CHARNAME>";
        tokens_.ValueAt("snake_case_9") = "ok";
    }
    StringMap tokens_;
};

TEST_F(StringMapTest, FillsKnownTokensAndKeepsEverythingElse) {
    struct Case {
        const char* text;
        const char* filled;
    };
    // Keys are matched by exact case, and a second < starts a new attempt, so "<<DAY>" keeps the
    // first one and gives "<3". Some expected strings are split in two because a hex escape takes
    // every hex digit after it: "\xa03" would be read as one escape.
    const Case cases[] = {
        {"Hello, <CHARNAME>.", "Hello, Aster."},
        {"<CHARNAME><DAY>", "Aster3"},
        {"day <DAY> of <DAY>", "day 3 of 3"},
        {"<UNKNOWN> stays", "<UNKNOWN> stays"},
        {"<charname> is another key", "<charname> is another key"},
        {"<snake_case_9>", "ok"},
        {"[<EMPTY>]", "[]"},
        {"<SELF>", "<SELF>"},
        {"<NESTED>", "<CHARNAME>"},
        {"unterminated <CHARNAME", "unterminated <CHARNAME"},
        {"ends with <", "ends with <"},
        {"<", "<"},
        {"<>", "<>"},
        {"<<DAY>", "<3"},
        {"<DAY>>", "3>"},
        {"a < b > c", "a < b > c"},
        {"<CHAR NAME>", "<CHAR NAME>"},
        {"", ""},
        {"no tokens at all", "no tokens at all"},
        {"\x82\xa0<DAY>\x82\xa0",
         "\x82\xa0"
         "3\x82\xa0"},
        // Double-byte characters whose second byte is a letter: a lead byte
        // ends a key, so they never form or join a token.
        {"<\x83\x41>", "<\x83\x41>"},
        {"<DA\x82\x59>", "<DA\x82\x59>"},
        {"\x82\x60<DAY>\x83\x5c",
         "\x82\x60"
         "3\x83\x5c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tokens_.Fill(c.text), c.filled) << c.text;
    }
}

TEST_F(StringMapTest, KeyLongerThanTheLimitIsNotAToken) {
    // The limit itself is still allowed; one character more makes the text stay as written, even
    // though the key is in the map.
    const std::string longest(StringMap::MaxTokenKeyLength, 'K');
    const std::string tooLong(StringMap::MaxTokenKeyLength + 1, 'K');
    tokens_.ValueAt(longest) = "fits";
    tokens_.ValueAt(tooLong) = "never";
    EXPECT_EQ(tokens_.Fill("<" + longest + ">"), "fits");
    EXPECT_EQ(tokens_.Fill("<" + tooLong + ">"), "<" + tooLong + ">");
}

TEST_F(StringMapTest, ValueAtCreatesAnEmptyTokenAndGivesItsValue) {
    // Starts as "x" to show that a failed Lookup empties its output. Lookup does not create the
    // key, whereas ValueAt does, even when only read.
    std::string value = "x";
    EXPECT_FALSE(tokens_.Lookup("NEW", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(tokens_.ValueAt("NEW").Get(), "");
    EXPECT_TRUE(tokens_.Lookup("NEW", value));
    EXPECT_EQ(tokens_.Fill("[<NEW>]"), "[]");

    tokens_.ValueAt("NEW") = "one";
    tokens_.ValueAt("NEW") += " two";
    const std::string read = tokens_.ValueAt("NEW");
    EXPECT_EQ(read, "one two");
    tokens_.ValueAt("NEW") = "replaced";
    EXPECT_EQ(tokens_.Fill("<NEW>"), "replaced");
}

TEST_F(StringMapTest, HolderOfAValueMayStillFillTexts) {
    // The object returned by ValueAt writes through to the map, and it is still alive while Fill
    // runs.
    auto day = tokens_.ValueAt("DAY");
    day = "4";
    EXPECT_EQ(tokens_.Fill("<DAY>"), "4");
}

TEST_F(StringMapTest, AddedBytesPerTextAreBounded) {
    // With a limit of 100, for example, the value has 51 bytes. The first fits, the second would
    // make 102 and stays a token, and DAY still fits with 52. Values count in full: less the five
    // bytes of <BIG>, two would add only 92 and both would fit.
    const std::string big(StringMap::MaxAddedBytesPerText / 2 + 1, 'b');
    tokens_.ValueAt("BIG") = big;
    EXPECT_EQ(tokens_.Fill("<BIG>|<BIG>|<DAY>"), big + "|<BIG>|3");
}

}  // namespace
}  // namespace wf
