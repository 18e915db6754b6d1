/*
 * Pins down how text becomes a fixed eight-byte resource name and how two names are compared. Text
 * is cut at its first NUL or after eight bytes and padded with NULs, so equal names have equal
 * bytes. The equality operator counts case; the text comparisons and the lookup key ignore it.
 * Bytes exposes the raw storage with its padding, while ToString ends at the first NUL.
 */
#include "engine/resource_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace wf {
namespace {

std::string Bytes(const ResourceName& name) {
    // The length is passed because a full name such as ABCDEFGH has no NUL to stop at.
    return std::string(name.GetChars(), ResourceName::Length);
}

TEST(ResourceName, IsEightNulPaddedBytesWithoutTerminator) {
    EXPECT_EQ(Bytes(ResourceName()), std::string(8, '\0'));
    EXPECT_TRUE(ResourceName().IsEmpty());
    // The count of 8 keeps the padding in the expected string; without it the literal would end
    // after AR01.
    EXPECT_EQ(Bytes(ResourceName("AR01")), std::string("AR01\0\0\0\0", 8));
    EXPECT_EQ(Bytes(ResourceName("ABCDEFGH")), "ABCDEFGH");
    EXPECT_EQ(Bytes(ResourceName("ABCDEFGHIJ")), "ABCDEFGH");
    EXPECT_EQ(Bytes(ResourceName(std::string("LONGERNAME"))), "LONGERNA");
    EXPECT_EQ(ResourceName("ABCDEFGH").ToString(), "ABCDEFGH");
    EXPECT_TRUE(ResourceName(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ResourceName(std::string()).IsEmpty());
}

TEST(ResourceName, StopsAtTheFirstNulSoEqualNamesHaveEqualBytes) {
    const ResourceName fromString(std::string("AB\0CD", 5));
    EXPECT_EQ(Bytes(fromString), std::string("AB\0\0\0\0\0\0", 8));
    EXPECT_EQ(fromString, ResourceName("AB"));
    EXPECT_EQ(fromString.ToString(), "AB");
}

TEST(ResourceName, RawComparisonCountsCaseTextComparisonsDoNot) {
    const ResourceName name("Sw1h01");
    EXPECT_EQ(name, ResourceName("Sw1h01"));
    EXPECT_FALSE(name == ResourceName("SW1H01"));
    EXPECT_TRUE(name.EqualsText("SW1H01"));
    EXPECT_TRUE(name.EqualsString(std::string("sw1h01")));
    // Lengths must agree too: five or seven characters do not match a name of six.
    EXPECT_FALSE(name.EqualsText("SW1H0"));
    EXPECT_FALSE(name.EqualsText("SW1H011"));
    // A text is taken as a name: its first eight characters.
    EXPECT_TRUE(ResourceName("SWORD000").EqualsString("sword0001"));
    EXPECT_TRUE(ResourceName().EqualsText(""));
    EXPECT_TRUE(ResourceName().EqualsText(nullptr));
    EXPECT_FALSE(ResourceName().EqualsText("A"));
}

TEST(ResourceName, AssignmentAndUpperCasing) {
    ResourceName name("first");
    name = ResourceName("x");
    EXPECT_EQ(Bytes(name), std::string("x\0\0\0\0\0\0\0", 8));
    name.Assign("");
    EXPECT_TRUE(name.IsEmpty());

    const ResourceName mixed("aR0100\xE4");
    // The byte E4 lies outside ASCII: upper-casing leaves it alone, yet it still counts in the
    // key.
    EXPECT_EQ(mixed.ToUpper().ToString(), "AR0100\xE4");
    EXPECT_EQ(mixed.GetLookupKey(), ResourceName("Ar0100\xE4").GetLookupKey());
    EXPECT_NE(mixed.GetLookupKey(), ResourceName("AR0100").GetLookupKey());
    EXPECT_NE(ResourceName("AR0100").GetLookupKey(), ResourceName("AR0101").GetLookupKey());
}

TEST(ResourceName, LookupKeyIgnoresStrayBytesAfterTheEndOfARawName) {
    // A name copied raw from a damaged record: bytes after the NUL.
    const char raw[8] = {'A', 'B', '\0', 'x', 'y', 'z', '1', '2'};
    ResourceName name;
    // Copying over the object bypasses the constructor, which would have dropped the bytes after
    // the NUL.
    std::memcpy(&name, raw, sizeof raw);
    EXPECT_EQ(name.ToString(), "AB");
    EXPECT_EQ(name.GetLookupKey(), ResourceName("ab").GetLookupKey());
    EXPECT_TRUE(name.EqualsText("AB"));
}

}  // namespace
}  // namespace wf
