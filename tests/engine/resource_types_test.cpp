/*
 * Checks the table that pairs resource type codes with file extensions, walking every entry and
 * looking it up in both directions. Extensions are at most three characters, carry no dot and are
 * matched without regard to case. Unknown input gives an empty extension or code 0 instead of an
 * error.
 */
#include "engine/resource_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wf {
namespace {

TEST(ResourceTypes, EveryListedTypeHasItsOwnExtensionAndMapsBack) {
    const std::set<std::uint16_t> expected{1,    2,    4,    1000, 1001, 1002, 1003, 1004, 1005, 1006,
                                           1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016,
                                           1017, 1018, 1019, 1020, 1021, 1022, 1030, 1100};
    std::set<std::uint16_t> seen;
    std::set<std::string> extensions;
    for (const ResourceTypeInfo& info : GetResourceTypes()) {
        seen.insert(info.code);
        // The insert reports false for a repeated extension, which would make the way back to a
        // code ambiguous.
        EXPECT_TRUE(extensions.insert(std::string(info.extension)).second) << info.extension;
        EXPECT_EQ(GetExtension(info.code), info.extension);
        EXPECT_EQ(GetTypeCode(info.extension), info.code);
    }
    EXPECT_EQ(seen, expected);
}

TEST(ResourceTypes, ExtensionsAreShortAndCaseIsIgnored) {
    for (const ResourceTypeInfo& info : GetResourceTypes()) {
        EXPECT_LE(info.extension.size(), 3u) << info.code;
    }
    EXPECT_EQ(GetExtension(ResourceType::Wed), "wed");
    EXPECT_EQ(GetExtension(ResourceType::Area), "map");
    EXPECT_EQ(GetTypeCode("MAP"), ResourceType::Area);
    EXPECT_EQ(GetTypeCode("Wld"), ResourceType::Wmap);
}

TEST(ResourceTypes, UnknownCodesAndExtensionsGiveNeutralAnswers) {
    EXPECT_EQ(GetExtension(0), "");
    // Codes 3 and 1023 sit in gaps of the numbering, just after listed ones, so a range check
    // alone would not do.
    EXPECT_EQ(GetExtension(3), "");
    EXPECT_EQ(GetExtension(1023), "");
    EXPECT_EQ(GetTypeCode(""), 0);
    EXPECT_EQ(GetTypeCode("exe"), 0);
    EXPECT_EQ(GetTypeCode(".map"), 0);
    EXPECT_EQ(GetTypeCode("area"), 0);
}

TEST(ResourceTypes, TextTypes) {
    for (const ResourceTypeInfo& info : GetResourceTypes()) {
        // Exactly these four are text; every other listed code must answer false.
        const bool text = info.code == 1007 || info.code == 1008 || info.code == 1012 || info.code == 1017;
        EXPECT_EQ(IsTextType(info.code), text) << info.code;
    }
}

}  // namespace
}  // namespace wf
