/*
 * Checks which names are accepted as resource names and as file names, at their length limits and
 * with characters that could lead to another path.
 */
#include "engine/name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace wf {
namespace {

// Eight bytes pass and nine fail. The name with a zero byte is built with its length, or it would
// end at "a".
TEST(NameCheck, ResourceNames) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"AR0100", true},     {"12345678", true}, {"a.b", true},          {"", false},
        {"123456789", false}, {"..", false},      {"a/b", false},         {"a\\b", false},
        {"c:", false},        {".", false},       {"x..y", false},        {std::string("a\0b", 3), false},
        {"tab\t", false},     {"\x7f", false},    {"\xE4\xB8\x80", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeResourceName(c.name), c.safe) << "'" << c.name << "'";
    }
}

// The limit is 255 characters, and ".." is refused here too.
TEST(NameCheck, FileNamesAllowLongerNamesButNotTraversal) {
    EXPECT_TRUE(IsSafeFileName("000000001-Quick Save"));
    EXPECT_FALSE(IsSafeFileName("../etc"));
    EXPECT_FALSE(IsSafeFileName(std::string(256, 'a')));
    EXPECT_TRUE(IsSafeFileName(std::string(255, 'a')));
}

}  // namespace
}  // namespace wf
