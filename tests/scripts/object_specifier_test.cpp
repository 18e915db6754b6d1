/*
 * Checks how an ObjectSpecifier, a set of identity codes with an object id, identifiers and a
 * name, filters, describes and finds objects. Matching is driven by a table of cases and by loops
 * over code ranges, without a world. Class queries, lookups by id and Resolve read the world, so
 * their tests register creatures in the object table of a test application and compare what the
 * specifier finds with the creature registered. Several of them end by checking that the table's
 * slot counts are back at zero, since a lookup that keeps its hold would show up there.
 */
#include "scripts/object_specifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "support/test_application.h"

namespace wf {
namespace {

// In a filter a code of 0 accepts everything and an id of -1 names no object, so Spec(5) filters
// by allegiance alone. As an identity the same value is an object whose other codes are 0.
ObjectSpecifier Spec(std::uint8_t allegiance, std::uint8_t general = 0, std::uint8_t race = 0,
                     std::uint8_t classCode = 0, std::uint8_t subtype = 0, std::uint8_t category = 0,
                     std::uint8_t alignment = 0, std::int32_t id = -1, std::string name = "") {
    ObjectSpecifier s(allegiance, general, race, classCode, subtype, category, alignment, id);
    s.name = std::move(name);
    return s;
}

// Takes its specifier by value, so shared constants such as Any can be passed in and stay
// unchanged. WithId works the same way.
ObjectSpecifier WithName(ObjectSpecifier s, std::string name) {
    s.name = std::move(name);
    return s;
}

ObjectSpecifier WithId(ObjectSpecifier s, std::int32_t id) {
    s.objectId = id;
    return s;
}

// Reports are kept instead of printed.
class ReportScope {
public:
    // The hook holds this, so the scope must not move while it is installed.
    ReportScope() {
        SetReportsToStandardError(false);
        SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    // Clears the hook before the member it writes to is destroyed, which happens after this body.
    ~ReportScope() {
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;
    int Count(ReportKind kind) const {
        int count = 0;
        for (const Report& r : reports) {
            count += r.kind == kind ? 1 : 0;
        }
        return count;
    }
    std::vector<Report> reports;
};

// One call of identity.Match(filter, ...). The direction matters: a named identity passes an
// unnamed filter, but an unnamed identity fails a named one.
struct MatchCase {
    const char* what;
    ObjectSpecifier identity;
    ObjectSpecifier filter;
    // Lets the default identity pass the filter Any, which refuses it otherwise.
    bool matchDefault;
    // Makes the default identity fail even a filter that asks for allegiance 127. An ordinary
    // identity is not affected.
    bool excludeDefault;
    // Lets an identity of allegiance 253 pass filters such as 2 and 30. One of 252 gets no such
    // help.
    bool lenient;
    bool expected;
};

// Each field has a value of its own, so a filter checked against the wrong field gives a wrong
// answer. The general filter 2, for one, equals the race here and must still be refused.
const ObjectSpecifier Plain = Spec(5, 1, 2, 3, 4, 6, 0x22, 9);
// The id 12 replaces the special one of DefaultIdentity, so these cases show that a default
// identity is recognised by its codes and not by its id.
const ObjectSpecifier DefaultCodes = WithId(ObjectSpecifier::DefaultIdentity, 12);

// The three flags and the expected result follow the filter. Many rows sit on both sides of a
// limit: filter 200 takes 255 and refuses 199, while 199 takes 199 and refuses 200. Alignment
// works on nibbles: 0x20 takes 0x23 by the high one and 2 takes 0x32 by the low one, but 0x40 is
// compared whole and refuses 0x41. An object id that differs is forgiven when both names are empty
// or equal but for letter case; a space makes them differ there, although the name rule itself
// ignores spaces.
const MatchCase MatchCases[] = {
    // Rule 1: an Unset identity matches only the same codes and id.
    {"unset by unset", ObjectSpecifier::Unset, ObjectSpecifier::Unset, false, false, false, true},
    {"unset by any", ObjectSpecifier::Unset, ObjectSpecifier::Any, true, false, false, false},
    {"unset by unset codes, other id", ObjectSpecifier::Unset, WithId(ObjectSpecifier::Unset, 5), false,
     false, false, false},
    {"unset ignores names", ObjectSpecifier::Unset, WithName(ObjectSpecifier::Unset, "X"), false, false,
     false, true},
    // Rules 2 and 3: the default identity.
    {"default identity by any", DefaultCodes, ObjectSpecifier::Any, false, false, false, false},
    {"default identity by any, matched", DefaultCodes, ObjectSpecifier::Any, true, false, false, true},
    {"default identity by allegiance 127", DefaultCodes, Spec(127), false, false, false, true},
    {"default identity excluded", DefaultCodes, Spec(127), true, true, false, false},
    {"plain identity by any", Plain, ObjectSpecifier::Any, false, true, false, true},
    // Rule 4: allegiance.
    {"126 matches all", Spec(77), Spec(126), false, false, false, true},
    {"30 takes the party side", Spec(30), Spec(30), false, false, false, true},
    {"30 takes 1", Spec(1), Spec(30), false, false, false, true},
    {"30 refuses 31", Spec(31), Spec(30), false, false, false, false},
    {"200 takes 255", Spec(255), Spec(200), false, false, false, true},
    {"200 refuses 199", Spec(199), Spec(200), false, false, false, false},
    {"31 takes 31", Spec(31), Spec(31), false, false, false, true},
    {"31 refuses 30", Spec(30), Spec(31), false, false, false, false},
    {"199 takes 199", Spec(199), Spec(199), false, false, false, true},
    {"199 refuses 200", Spec(200), Spec(199), false, false, false, false},
    {"198 takes 30", Spec(30), Spec(198), false, false, false, true},
    {"198 takes 200", Spec(200), Spec(198), false, false, false, true},
    {"198 refuses 31", Spec(31), Spec(198), false, false, false, false},
    {"198 refuses 199", Spec(199), Spec(198), false, false, false, false},
    {"other allegiance", Spec(5), Spec(6), false, false, false, false},
    {"lenient 253 by 2", Spec(253), Spec(2), false, false, true, true},
    {"strict 253 by 2", Spec(253), Spec(2), false, false, false, false},
    {"lenient 253 by 30", Spec(253), Spec(30), false, false, true, true},
    {"lenient 253 by 5", Spec(253), Spec(5), false, false, true, false},
    {"lenient needs 253", Spec(252), Spec(2), false, false, true, false},
    // Rule 5: general and race.
    {"general equal", Plain, Spec(0, 1), false, false, false, true},
    {"general other", Plain, Spec(0, 2), false, false, false, false},
    {"race equal", Plain, Spec(0, 0, 2), false, false, false, true},
    {"race other", Plain, Spec(0, 0, 1), false, false, false, false},
    // Rule 6: class groups.
    {"class 1 takes 19", Spec(0, 0, 0, 19), Spec(0, 0, 0, 1), false, false, false, true},
    {"class 1 refuses 7", Spec(0, 0, 0, 7), Spec(0, 0, 0, 1), false, false, false, false},
    {"class 2 takes 20", Spec(0, 0, 0, 20), Spec(0, 0, 0, 2), false, false, false, true},
    {"class 202 takes 17", Spec(0, 0, 0, 17), Spec(0, 0, 0, 202), false, false, false, true},
    {"class 202 refuses 2", Spec(0, 0, 0, 2), Spec(0, 0, 0, 202), false, false, false, false},
    {"class 203 takes 16", Spec(0, 0, 0, 16), Spec(0, 0, 0, 203), false, false, false, true},
    {"class 203 refuses 13", Spec(0, 0, 0, 13), Spec(0, 0, 0, 203), false, false, false, false},
    {"class 204 takes 18", Spec(0, 0, 0, 18), Spec(0, 0, 0, 204), false, false, false, true},
    {"class 205 takes 15", Spec(0, 0, 0, 15), Spec(0, 0, 0, 205), false, false, false, true},
    {"class 205 refuses 14", Spec(0, 0, 0, 14), Spec(0, 0, 0, 205), false, false, false, false},
    {"class 206 takes 5", Spec(0, 0, 0, 5), Spec(0, 0, 0, 206), false, false, false, true},
    {"class 207 takes 6", Spec(0, 0, 0, 6), Spec(0, 0, 0, 207), false, false, false, true},
    {"class 207 refuses 5", Spec(0, 0, 0, 5), Spec(0, 0, 0, 207), false, false, false, false},
    {"class 208 takes 16", Spec(0, 0, 0, 16), Spec(0, 0, 0, 208), false, false, false, true},
    {"class 209 takes 12", Spec(0, 0, 0, 12), Spec(0, 0, 0, 209), false, false, false, true},
    {"class 209 refuses 11", Spec(0, 0, 0, 11), Spec(0, 0, 0, 209), false, false, false, false},
    {"class other", Spec(0, 0, 0, 51), Spec(0, 0, 0, 50), false, false, false, false},
    // Rule 7: subtype and category.
    {"subtype equal", Plain, Spec(0, 0, 0, 0, 4), false, false, false, true},
    {"subtype other", Plain, Spec(0, 0, 0, 0, 5), false, false, false, false},
    {"category equal", Plain, Spec(0, 0, 0, 0, 0, 6), false, false, false, true},
    {"category other", Plain, Spec(0, 0, 0, 0, 0, 7), false, false, false, false},
    // Rule 8: alignment nibbles.
    {"0x20 takes 0x21", Spec(0, 0, 0, 0, 0, 0, 0x21), Spec(0, 0, 0, 0, 0, 0, 0x20), false, false, false,
     true},
    {"0x20 takes 0x23", Spec(0, 0, 0, 0, 0, 0, 0x23), Spec(0, 0, 0, 0, 0, 0, 0x20), false, false, false,
     true},
    {"0x20 refuses 0x12", Spec(0, 0, 0, 0, 0, 0, 0x12), Spec(0, 0, 0, 0, 0, 0, 0x20), false, false, false,
     false},
    {"2 takes 0x32", Spec(0, 0, 0, 0, 0, 0, 0x32), Spec(0, 0, 0, 0, 0, 0, 2), false, false, false, true},
    {"2 refuses 0x21", Spec(0, 0, 0, 0, 0, 0, 0x21), Spec(0, 0, 0, 0, 0, 0, 2), false, false, false, false},
    {"0x40 is no nibble code", Spec(0, 0, 0, 0, 0, 0, 0x41), Spec(0, 0, 0, 0, 0, 0, 0x40), false, false,
     false, false},
    {"alignment equal", Spec(0, 0, 0, 0, 0, 0, 0x41), Spec(0, 0, 0, 0, 0, 0, 0x41), false, false, false,
     true},
    // Rule 9: object ids, forgiven between equal names.
    {"same id", WithId(Plain, 9), WithId(ObjectSpecifier::Any, 9), false, false, false, true},
    {"other id, both unnamed", WithId(Plain, 9), WithId(ObjectSpecifier::Any, 8), false, false, false, true},
    {"other id, other names", WithName(WithId(Plain, 9), "A"), WithName(WithId(ObjectSpecifier::Any, 8), "B"),
     false, false, false, false},
    {"other id, names equal but case", WithName(WithId(Plain, 9), "GUARD"),
     WithName(WithId(ObjectSpecifier::Any, 8), "guard"), false, false, false, true},
    {"other id, names differ by a space", WithName(WithId(Plain, 9), "GUARD1"),
     WithName(WithId(ObjectSpecifier::Any, 8), "Guard 1"), false, false, false, false},
    // Rule 10: names without spaces, letter case ignored.
    {"name with space and case", WithName(Plain, "GUARD1"), WithName(ObjectSpecifier::Any, "Guard 1"), false,
     false, false, true},
    {"name other", WithName(Plain, "GUARD2"), WithName(ObjectSpecifier::Any, "Guard 1"), false, false, false,
     false},
    {"named filter, unnamed identity", Plain, WithName(ObjectSpecifier::Any, "X"), false, false, false,
     false},
    {"unnamed filter, named identity", WithName(Plain, "X"), ObjectSpecifier::Any, false, false, false, true},
};

TEST(ObjectSpecifierMatchTest, FollowsEveryRule) {
    for (const MatchCase& c : MatchCases) {
        SCOPED_TRACE(c.what);
        // EXPECT, so that one run shows every failing row, each labelled by the trace.
        EXPECT_EQ(c.identity.Match(c.filter, c.matchDefault, c.excludeDefault, c.lenient), c.expected);
    }
}

// A class group filter takes every class code whose creature counts as the
// group's single class (its components), and the variants 19 and 20 of
// classes 1 and 2.
TEST(ObjectSpecifierMatchTest, ClassGroupsTakeEveryCodeThatIncludesTheirClass) {
    // Indexed by class code: entry 7 is {1, 2}, entry 10 is {1, 2, 4}, and entries 19 and 20 are
    // the variants {1} and {2}. Entry 0 only fills the place, as the loop starts at 1.
    const std::vector<std::vector<int>> components = {
        {},   {1},  {2},    {3},    {4},    {5},     {6},       {1, 2},  {2, 3}, {2, 4}, {1, 2, 4},
        {11}, {12}, {1, 4}, {1, 3}, {3, 4}, {2, 11}, {1, 2, 3}, {3, 12}, {1},    {2}};
    const struct {
        std::uint8_t filter;
        int singleClass;
    } groups[] = {{202, 1}, {203, 2}, {204, 3}, {205, 4}, {206, 5}, {207, 6}, {208, 11}, {209, 12}};
    for (const auto& group : groups) {
        for (int code = 1; code <= 20; ++code) {
            SCOPED_TRACE(std::to_string(group.filter) + " against class " + std::to_string(code));
            const auto& parts = components[static_cast<std::size_t>(code)];
            // Filter 205 stands for class 4, so it expects a match with code 13, whose parts are
            // {1, 4}, and none with code 14, {1, 3}.
            const bool expected = std::find(parts.begin(), parts.end(), group.singleClass) != parts.end();
            EXPECT_EQ(Spec(0, 0, 0, static_cast<std::uint8_t>(code))
                          .Match(Spec(0, 0, 0, group.filter), false, false, false),
                      expected);
        }
    }
}

// A plain class filter takes its own code, and 1 and 2 their variants 19
// and 20.
TEST(ObjectSpecifierMatchTest, PlainClassFiltersTakeTheirCodeAndItsVariant) {
    // 1 and 2 are the filters with a variant; 7 stands for those without one, and also shows that
    // a combined class filter does not take its parts.
    for (const int filter : {1, 2, 7}) {
        for (int code = 0; code <= 255; ++code) {
            SCOPED_TRACE(std::to_string(filter) + " against class " + std::to_string(code));
            // The variant is 18 higher: 1 + 18 = 19 and 2 + 18 = 20. The test for filter <= 2
            // keeps 7 from expecting 25.
            const bool expected = code == filter || (filter <= 2 && code == filter + 18);
            EXPECT_EQ(Spec(0, 0, 0, static_cast<std::uint8_t>(code))
                          .Match(Spec(0, 0, 0, static_cast<std::uint8_t>(filter)), false, false, false),
                      expected);
        }
    }
}

// An allegiance of 253 passes, under the lenient rule, the filters that take
// in a side or a range, and no other.
TEST(ObjectSpecifierMatchTest, LenientAllegianceOf253) {
    for (int filter = 0; filter <= 255; ++filter) {
        SCOPED_TRACE(filter);
        // 0 and 126 accept every allegiance and 253 is the code itself, so these three hold
        // without the lenient rule, while 2 is refused without it. Filter 198 is not in the list
        // and must refuse 253, although it takes 30 and 200.
        const bool expected = filter == 0 || filter == 253 || filter == 126 || filter == 2 || filter == 30 ||
                              filter == 200 || filter == 31 || filter == 199;
        EXPECT_EQ(Spec(253).Match(Spec(static_cast<std::uint8_t>(filter)), false, false, true), expected);
    }
}

TEST(ObjectSpecifierTest, StaticValues) {
    EXPECT_TRUE(ObjectSpecifier::Any == ObjectSpecifier());
    // The flag of Equals says whether object ids count too. Unset has the id -1, like Spec, so it
    // passes with true.
    EXPECT_TRUE(ObjectSpecifier::Unset.Equals(Spec(255, 255, 255, 255, 255, 255, 255), true));
    EXPECT_EQ(ObjectSpecifier::DefaultIdentity.allegiance, 127);
    EXPECT_EQ(ObjectSpecifier::DefaultIdentity.objectId, static_cast<std::int32_t>(0x80000000u));
    EXPECT_TRUE(ObjectSpecifier::DefaultIdentity.Equals(Spec(127, 255, 255, 255, 255, 255, 255), false));
    // The codes agree, but the id is 0x80000000 and not -1, so the two are equal only while ids
    // are left out.
    EXPECT_FALSE(ObjectSpecifier::DefaultIdentity.Equals(Spec(127, 255, 255, 255, 255, 255, 255), true));
}

TEST(ObjectSpecifierTest, CopiesAndConstruction) {
    // The numbers differ, so swapped arguments would show: the fifth has to arrive as the subtype
    // code and the fourth as the class, with the id behind the seven codes.
    const ObjectSpecifier made =
        ObjectSpecifier::ConstructWithIdentifiers(1, 2, 3, 4, 5, 6, 7, 8, {9, 10, 0, 0, 0}, "Name");
    EXPECT_EQ(made.subtypeCode, 5);
    EXPECT_EQ(made.identifiers[1], 10);
    ObjectSpecifier copy;
    copy.Assign(made);
    EXPECT_TRUE(copy == made);
    EXPECT_EQ(copy.GetName(), "Name");
    copy.SetIdentifiers({1, 2, 3, 4, 5});
    EXPECT_EQ(copy.identifiers[4], 5);
    EXPECT_EQ(copy.GetClass(), 4);
}

TEST(ObjectSpecifierTest, HostilityAndOpposingSide) {
    // Hostility needs allegiances from opposite ends, in either order: 30 and 200 are hostile, and
    // so are 255 and 1. Moving one step to 31 ends it, and 5 and 6 lie on the same end.
    EXPECT_EQ(Spec(30).IsHostileTo(Spec(200)), 1);
    EXPECT_EQ(Spec(255).IsHostileTo(Spec(1)), 1);
    EXPECT_EQ(Spec(31).IsHostileTo(Spec(200)), 0);
    EXPECT_EQ(Spec(5).IsHostileTo(Spec(6)), 0);
    EXPECT_EQ(Spec(30).MakeOpposing().allegiance, 200);
    EXPECT_EQ(Spec(200).MakeOpposing().allegiance, 30);
    // 100 belongs to neither end and gets 200, just as 30 does.
    EXPECT_EQ(Spec(100).MakeOpposing().allegiance, 200);
    // Only the allegiance is set in the result: the general and race codes of 4 are gone, and the
    // id is -1.
    EXPECT_TRUE(Spec(100, 4, 4).MakeOpposing().Equals(Spec(200), true));
}

// A creature registered in the test application's object table.
class WorldObjectsTest : public ::testing::Test {
protected:
    // Returns a pointer that the caller does not own: the unique_ptr gives the creature up once
    // the table has it. The identity comes in with the id -1, and the class tests rely on it
    // carrying the table's id after Add.
    Creature* AddCreature(ObjectSpecifier identity, std::uint32_t classOriginFlags = 0) {
        auto creature = std::make_unique<Creature>();
        creature->identity = identity;
        creature->classOriginFlags = classOriginFlags;
        std::int32_t id = -1;
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a pointer.
        EXPECT_EQ(app_.GetWorld().objectTable.Add(&id, creature.get(), -1), ObjectTableResult::Ok);
        return creature.release();
    }
    // An object name is a variable whose value is the object id, so a test can also register a
    // name that leads to -1.
    void NameObject(const std::string& name, std::int32_t id) {
        VariableEntry entry;
        entry.SetName(name);
        entry.value = id;
        ASSERT_TRUE(app_.GetWorld().GetObjectNames().Set(entry));
    }
    // No read of the draw thread class is left counted.
    void ExpectNoCountedReads(std::int32_t id) {
        ObjectSlotCounts counts;
        // The slot number is in the upper half of the id: 0x00050001 gives slot 5. The mask drops
        // the sign bits that the shift brings in for a negative id.
        ASSERT_TRUE(app_.GetWorld().objectTable.GetSlotCounts(static_cast<std::int16_t>((id >> 16) & 0x7FFF),
                                                              counts));
        EXPECT_EQ(counts.readCounts[1], 0);
        EXPECT_EQ(counts.writeCounts[0], 0);
    }

    // Declared before app_, so it is built first and destroyed last and catches reports from the
    // application's start and end too.
    ReportScope reports_;
    test::TestApplication app_;
};

TEST_F(WorldObjectsTest, ClassPairFollowsTheOriginFlags) {
    // Each origin flag marks one class as the earlier one, and that class comes second in the
    // pair. Class 7 combines 1 and 2: flag 0x10 marks 1 and gives (2, 1), flag 0x8 marks 2 and
    // gives (1, 2), and with both set 0x8 wins. Without a flag for one of its parts, as for class
    // 18 with 0x8, the code itself is returned twice. The same goes for the three-part class 10,
    // even with every flag, and for the single class 2.
    const struct {
        std::uint8_t classCode;
        std::uint32_t flags;
        std::uint8_t first;
        std::uint8_t second;
    } cases[] = {
        {7, 0x8, 1, 2},    {7, 0x10, 2, 1},   {7, 0x18, 1, 2},    {7, 0, 7, 7},      {8, 0x8, 3, 2},
        {8, 0x20, 2, 3},   {9, 0x8, 4, 2},    {9, 0x40, 2, 4},    {13, 0x10, 4, 1},  {13, 0x40, 1, 4},
        {14, 0x20, 1, 3},  {14, 0x10, 3, 1},  {15, 0x20, 4, 3},   {15, 0x40, 3, 4},  {16, 0x8, 11, 2},
        {16, 0x80, 2, 11}, {18, 0x20, 12, 3}, {18, 0x100, 3, 12}, {18, 0x8, 18, 18}, {10, 0x1F8, 10, 10},
        {2, 0x8, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.classCode} << " flags " << c.flags);
        Creature* creature = AddCreature(Spec(5, 0, 0, c.classCode), c.flags);
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        creature->identity.GetClassPair(first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // An unsplit class returns its own code in both places, so a first value other than the
        // code means that the class is split.
        EXPECT_EQ(creature->identity.HasSplitClass(), c.first != c.classCode);
    }
    // Without an object id the creature is not read.
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    Spec(5, 0, 0, 7).GetClassPair(first, second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 7);
    // A specifier without an id is an ordinary case and must not be reported, unlike an id that
    // cannot be looked up because there is no world.
    EXPECT_EQ(reports_.Count(ReportKind::Assertion), 0);
}

TEST_F(WorldObjectsTest, HasClassFromTheClassCode) {
    // With no origin flags the class code alone decides. Combined codes count as their parts but
    // not as themselves: 7 is 1 and 2, not 7. The variant 19 counts only as 19 here, although
    // Match lets filter 1 take it. Codes 0 and 21 count as nothing.
    const struct {
        std::uint8_t classCode;
        std::vector<int> counts;
    } cases[] = {
        {1, {1}},      {6, {6}},        {11, {11}},      {19, {19}},   {20, {20}},   {7, {1, 2}},
        {8, {2, 3}},   {9, {2, 4}},     {10, {1, 2, 4}}, {13, {1, 4}}, {14, {1, 3}}, {15, {3, 4}},
        {16, {2, 11}}, {17, {1, 2, 3}}, {18, {3, 12}},   {0, {}},      {21, {}},
    };
    for (const auto& c : cases) {
        Creature* creature = AddCreature(Spec(5, 0, 0, c.classCode));
        for (int single = 0; single <= 21; ++single) {
            const bool expected = std::find(c.counts.begin(), c.counts.end(), single) != c.counts.end();
            EXPECT_EQ(creature->identity.HasClass(static_cast<std::uint8_t>(single), true), expected)
                << int{c.classCode} << " as " << single;
        }
    }
}

TEST_F(WorldObjectsTest, ASplitClassCountsAsTheEarlierOneOnlyPastItsLevel) {
    // Class 7 whose earlier class is 1: the pair is (2, 1).
    Creature* creature = AddCreature(Spec(5, 0, 0, 7), 0x10);
    // Held by reference, so the levels set below are the ones HasClass reads.
    CreatureDerivedStats& stats = creature->GetActiveStats();
    stats.SetClassLevel(7, 1, 5);
    // Runs once for each thread value, as each has to give back its hold on the creature, which
    // the last check of the loop verifies.
    for (const bool gameThread : {true, false}) {
        // Back to 5, since the round before left it at 6. Equal levels are not enough: 5 against 5
        // refuses the earlier class 1, and 6 against 5 accepts it. Class 2 counts both times, and
        // 3 is no part of class 7.
        stats.SetClassLevel(7, 2, 5);
        EXPECT_TRUE(creature->identity.HasClass(2, gameThread));
        EXPECT_FALSE(creature->identity.HasClass(1, gameThread));
        EXPECT_FALSE(creature->identity.HasClass(3, gameThread));
        stats.SetClassLevel(7, 2, 6);
        EXPECT_TRUE(creature->identity.HasClass(2, gameThread));
        EXPECT_TRUE(creature->identity.HasClass(1, gameThread));
        ExpectNoCountedReads(creature->id);
    }
}

TEST(ObjectSpecifierWithoutWorldTest, ClassQueriesReportTheMissingWorld) {
    ReportScope reports;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    // The id is not negative, so the origin flags are looked up, and with no application there is
    // no world to ask. The pair falls back to the class code twice, and one assertion is reported.
    Spec(5, 0, 0, 7, 0, 0, 0, 0x10000).GetClassPair(first, second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(reports.Count(ReportKind::Assertion), 1);
    // Falls back to the class code, where 7 counts as 1, and adds a second report for its own
    // lookup.
    EXPECT_TRUE(Spec(5, 0, 0, 7, 0, 0, 0, 0x10000).HasClass(1, true));
    EXPECT_EQ(reports.Count(ReportKind::Assertion), 2);
}

TEST_F(WorldObjectsTest, FindObjectChecksTheIdentity) {
    Creature* creature = AddCreature(Spec(5, 1));
    // The id picks the object and the remaining codes then have to accept its identity. Any
    // accepts this one, while Spec(6) further down refuses allegiance 5 and gives null for the
    // same id.
    EXPECT_EQ(WithId(ObjectSpecifier::Any, creature->id).FindObject(nullptr, false), creature);
    EXPECT_EQ(WithId(Spec(5), creature->id).FindObjectOfType(nullptr, 0x31, false), creature);
    EXPECT_EQ(WithId(Spec(5), creature->id).FindObjectOfType(nullptr, 1, false), creature);
    // Id and codes are the same as before, so only the type can refuse: a creature passes as 0x31
    // and as 1, but not as 0x21.
    EXPECT_EQ(WithId(Spec(5), creature->id).FindObjectOfType(nullptr, 0x21, false), nullptr);
    EXPECT_EQ(WithId(Spec(6), creature->id).FindObject(nullptr, false), nullptr);
    EXPECT_EQ(ObjectSpecifier::Unset.FindObject(creature, true), nullptr);
    EXPECT_EQ(WithId(Spec(5), creature->id).FindObjectForWrite(nullptr), creature);
    // A successful FindObjectForWrite leaves the object held for writing, and the caller has to
    // release it. Otherwise the write count checked below would not be 0.
    app_.GetWorld().objectTable.ReleaseWrite(creature->id, ThreadClass::Game, -1);
    // The codes refuse the object after it was looked up, and null leaves the caller nothing to
    // release. The method has to drop its own hold, which the next check confirms.
    EXPECT_EQ(WithId(Spec(6), creature->id).FindObjectForWrite(nullptr), nullptr);
    ExpectNoCountedReads(creature->id);
    // Without an id and outside an area nothing is searched.
    EXPECT_EQ(Spec(5).FindObject(creature, true), nullptr);
}

TEST_F(WorldObjectsTest, ResolveByName) {
    Creature* guard = AddCreature(Spec(7, 1, 2, 3));
    NameObject("GUARD1", guard->id);
    NameObject("NOBODY", -1);

    ObjectSpecifier named = WithName(ObjectSpecifier::Any, "Guard1");
    named.Resolve(guard);
    // The codes were all 0 before and are now those of the registered creature, copied in together
    // with its id.
    EXPECT_TRUE(named.Equals(Spec(7, 1, 2, 3), false));
    EXPECT_EQ(named.objectId, guard->id);
    // The name survives resolving, in the spelling under which it was registered.
    EXPECT_EQ(named.name, "GUARD1");

    ObjectSpecifier missing = WithName(Spec(1), "Stranger");
    missing.Resolve(guard);
    // An unknown name replaces the whole specifier by Unset, so the allegiance of 1 is lost as
    // well.
    EXPECT_TRUE(missing.Equals(ObjectSpecifier::Unset, true));

    // A negative id in the table gives no object: the specifier stays.
    ObjectSpecifier nobody = WithName(Spec(1), "Nobody");
    nobody.Resolve(guard);
    EXPECT_TRUE(nobody == WithName(Spec(1), "Nobody"));

    // With an object id no lookup takes place.
    ObjectSpecifier withId = WithName(WithId(Spec(1), 5), "Stranger");
    withId.Resolve(guard);
    EXPECT_TRUE(withId == WithName(WithId(Spec(1), 5), "Stranger"));
}

TEST_F(WorldObjectsTest, ResolveLeavesPlainFiltersAndKnownIds) {
    Creature* actor = AddCreature(Spec(3));
    // No name, no identifiers and no id: there is nothing to look up, so the filter must come out
    // unchanged.
    ObjectSpecifier filter = Spec(200, 1);
    filter.Resolve(actor);
    EXPECT_TRUE(filter == Spec(200, 1));
    ObjectSpecifier known = WithId(Spec(200), 4);
    // These codes would be resolved if the id were missing. With an id they stay in place, and so
    // do the codes around them.
    known.identifiers = {1, 2, 0, 0, 0};
    const ObjectSpecifier before = known;
    known.Resolve(actor);
    EXPECT_TRUE(known == before);
}

TEST_F(WorldObjectsTest, ResolveIdentifierChains) {
    World& world = app_.GetWorld();
    // The four creatures differ in their codes, so comparing the identity shows which one a chain
    // ended at.
    Creature* actor = AddCreature(Spec(3, 0, 0, 0, 9));
    Creature* first = AddCreature(Spec(1, 1));
    Creature* second = AddCreature(Spec(2, 2));
    Creature* third = AddCreature(Spec(4, 4));
    // Codes left out of the braces are 0, so {1} is a chain of a single code. Every call starts
    // from a fresh specifier and the same actor.
    const auto resolved = [&](std::array<std::uint8_t, 5> codes) {
        ObjectSpecifier s;
        s.identifiers = codes;
        s.Resolve(actor);
        return s;
    };
    // Compares the codes without ids first and then the id with the object's own, so a result that
    // mixes two objects fails.
    const auto expectObject = [](const ObjectSpecifier& s, const Creature* object) {
        EXPECT_TRUE(s.Equals(object->identity, false));
        EXPECT_EQ(s.objectId, object->id);
    };

    world.characterSlots[0] = first->id;
    world.characterSlots[1] = second->id;
    SCOPED_TRACE("myself");
    expectObject(resolved({1}), actor);
    // Three codes that lead to the creature in character slot 0.
    for (const std::uint8_t code : {2, 21, 27}) {
        SCOPED_TRACE(int{code});
        expectObject(resolved({code}), first);
    }
    // 22 and 23 name fixed slots, 1 and 2, whether or not the slots before them are filled.
    expectObject(resolved({22}), second);
    EXPECT_TRUE(resolved({23}).Equals(ObjectSpecifier::Unset, true));  // slot 2 is empty
    // Codes 3, 14 and above 75 give the actor's identity.
    expectObject(resolved({3}), actor);
    expectObject(resolved({200}), actor);
    // A chain of five codes: the last one decides.
    expectObject(resolved({2, 22, 1, 2, 22}), second);

    // The k-th occupied character slot.
    world.characterSlots[0] = NoObjectId;
    world.characterSlots[1] = NoObjectId;
    world.characterSlots[2] = third->id;
    // 70 and up count occupied slots only. With slot 2 as the only one filled, 70 finds it as the
    // first, and 71 asks for a second that does not exist.
    expectObject(resolved({70}), third);
    EXPECT_TRUE(resolved({71}).Equals(ObjectSpecifier::Unset, true));
    // Fills five slots. Code 74 asks for the fifth, as 74 - 70 + 1 = 5, and finds it; 75 asks for
    // a sixth and gives Unset.
    for (int slot = 0; slot < 5; ++slot) {
        world.characterSlots[slot] = first->id;
    }
    EXPECT_TRUE(resolved({75}).Equals(ObjectSpecifier::Unset, true));
    expectObject(resolved({74}), first);

    // Lookups this world cannot answer yet fail to Unset: the nearest enemy
    // of an actor in no area, a neutral actor's opposing side, remembered
    // objects, party criteria.
    EXPECT_TRUE(resolved({12}).Equals(ObjectSpecifier::Unset, true));
    EXPECT_TRUE(resolved({29}).Equals(ObjectSpecifier::Unset, true));
    EXPECT_TRUE(resolved({38}).Equals(ObjectSpecifier::Unset, true));
    EXPECT_TRUE(resolved({10}).Equals(ObjectSpecifier::Unset, true));
    EXPECT_TRUE(resolved({4}).Equals(ObjectSpecifier::Unset, true));
    // The pointer leads to the registered creature itself, so Resolve now sees an allegiance of
    // 100 where it was 3.
    actor->identity.allegiance = 100;
    EXPECT_TRUE(resolved({50}).Equals(ObjectSpecifier::Unset, true));
    // Lookups that failed must have given back their holds on the actor too.
    ExpectNoCountedReads(actor->id);
}

TEST_F(WorldObjectsTest, ResolveChainsFromANamedObject) {
    Creature* actor = AddCreature(Spec(3));
    Creature* guard = AddCreature(Spec(7));
    NameObject("GUARD", guard->id);
    ObjectSpecifier s = WithName(ObjectSpecifier::Any, "guard");
    // The name is looked up to start the chain, and the identifier code then decides what comes
    // out.
    s.identifiers = {3, 0, 0, 0, 0};
    s.Resolve(actor);
    // Code 3 gives the actor's identity, whatever the named object.
    EXPECT_TRUE(s.Equals(actor->identity, true));
}

}  // namespace
}  // namespace wf
