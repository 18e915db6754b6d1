// The lists behind the derived statistics: copies own their entries, names
// compare as 8 raw bytes, flagged entries match and pack to 14 bytes each,
// and effect lists find blocked effects by their marks.
#include "scriptable/derived_stats_lists.h"

#include <gtest/gtest.h>

#include <memory>

#include "effects/derived_effect_lists.h"
#include "effects/effect_list.h"
#include "support/effect_builders.h"
#include "support/scriptable_builders.h"

namespace wf::test {
namespace {

// An attached object that counts the live copies of itself.
class CountedObject : public AttachedObject {
public:
    // The counter belongs to the caller and is shared by pointer, so one int counts originals and
    // clones together and must outlive them all.
    explicit CountedObject(int* live, int tag) : live_(live), tag(tag) { ++*live_; }
    ~CountedObject() override { --*live_; }
    // Goes through the counting constructor, so the clone is added to the same counter. An
    // implicit copy would skip the increment while the destructor still took one off.
    std::unique_ptr<AttachedObject> Clone() const override {
        return std::make_unique<CountedObject>(live_, tag);
    }

private:
    int* live_;

public:
    // Carried over by Clone, so a test can tell that a found object is a clone of the one it
    // stored.
    int tag;
};

// Both lists hold an entry before the copy, so a copy that did nothing for an empty source would
// leave a count of 1.
TEST(DerivedStatsListsTest, CopyingFromAnEmptyListFreesTheFormerEntries) {
    KeyPairList pairs;
    pairs.AddTail(KeyPair{1, 2});
    pairs.CopyFrom(KeyPairList{});
    EXPECT_EQ(pairs.GetCount(), 0u);
    ValueList values;
    values.AddTail(5);
    values.CopyFrom(ValueList{});
    EXPECT_EQ(values.GetCount(), 0u);
}

// The copy starts with 1, which must be replaced and not added to. The source is emptied and given
// 4 after the copy, so finding 3 and 9 in the copy shows that it does not follow its source.
TEST(DerivedStatsListsTest, ValueListsCopyValues) {
    ValueList source;
    source.AddTail(3);
    source.AddTail(9);
    ValueList copy;
    copy.AddTail(1);
    copy.CopyFrom(source);
    source.RemoveAll();
    source.AddTail(4);
    EXPECT_EQ(copy.GetValues(), (std::vector<std::uint32_t>{3, 9}));
    EXPECT_TRUE(copy.Contains(9));
    EXPECT_FALSE(copy.Contains(4));
}

TEST(DerivedStatsListsTest, AttachedObjectsAreClonedAndFreedPerList) {
    // Stands outside the block below because the destructors of the attached objects write to it;
    // once the block has ended it must be back at 0.
    int live = 0;
    {
        NamedValueList source;
        NamedValue entry;
        entry.name = MakeEightByteName("SPWI101");
        entry.value = 12;
        entry.attachedObject = std::make_unique<CountedObject>(&live, 7);
        // The entry is moved because it owns its attached object through a unique_ptr. Moving
        // hands that object on without a clone, so the count stays at 1.
        source.AddTail(std::make_unique<NamedValue>(std::move(entry)));
        EXPECT_EQ(live, 1);
        {
            // The count goes from 1 to 2 with the copy's clone and to 3 with the clone that
            // FindByName hands out. Both copy and found end with this inner block, which takes the
            // count back to 1.
            NamedValueList copy;
            copy.CopyFrom(source);
            EXPECT_EQ(live, 2) << "the copy has its own clone";
            EXPECT_NE(copy.GetRecords().front()->attachedObject.get(),
                      source.GetRecords().front()->attachedObject.get());
            std::int32_t value = 0;
            std::unique_ptr<AttachedObject> found;
            EXPECT_TRUE(copy.FindByName(MakeEightByteName("SPWI101"), value, found));
            EXPECT_EQ(value, 12);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(static_cast<CountedObject&>(*found).tag, 7);
            EXPECT_EQ(live, 3) << "the finder owns a clone of its own";
        }
        EXPECT_EQ(live, 1) << "destroying the copy freed only its objects";
    }
    EXPECT_EQ(live, 0);
}

TEST(DerivedStatsListsTest, FindsAnswerAbsenceAndNamesCountLetterCase) {
    NamedValueList empty;
    // Starts at 5 so that the -1 after the failed find is seen to be written by the find itself.
    std::int32_t value = 5;
    std::unique_ptr<AttachedObject> object;
    EXPECT_FALSE(empty.FindByName(MakeEightByteName("ANY"), value, object));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(object, nullptr);

    KeyedValueList keyed;
    KeyedValue keyedEntry;
    keyedEntry.key = 44;
    keyedEntry.value = 3;
    keyed.AddTail(keyedEntry);
    EXPECT_TRUE(keyed.FindByKey(44, value, object));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(keyed.FindByKey(45, value, object));

    NamedEntryList names;
    names.AddTail(NamedEntry{MakeEightByteName("Spell"), -1});
    EXPECT_TRUE(names.ContainsName(MakeEightByteName("Spell")));
    EXPECT_FALSE(names.ContainsName(MakeEightByteName("SPELL"))) << "letter case counts";
    EXPECT_EQ(names.FindByName(MakeEightByteName("spell")), nullptr);
    // All 8 bytes count: a name past 8 characters is cut, not matched by prefix.
    EXPECT_EQ(MakeEightByteName("ABCDEFGHIJ"), MakeEightByteName("ABCDEFGH"));
    // These names differ in the eighth byte alone, and that is enough to make them unequal.
    EXPECT_NE(MakeEightByteName("ABCDEFG"), MakeEightByteName("ABCDEFGH"));

    KeyPairList pairs;
    // 1 is stored as the second field, so not finding it shows that only the first field is
    // searched as the key.
    pairs.AddTail(KeyPair{8, 1});
    EXPECT_TRUE(pairs.ContainsKey(8));
    EXPECT_FALSE(pairs.ContainsKey(1));
}

TEST(DerivedStatsListsTest, FlaggedEntryMatches) {
    struct Case {
        const char* what;
        FlaggedEntry entry;
        FlaggedEntry query;
        bool matches;
    };
    // The initialisers give id, flags, mask and value. An entry id of 0 accepts any id, the flags
    // must agree on the compared bits that the entry's mask selects, and the query's value must
    // not exceed the entry's. With flags and mask both 0x40, query flags of 0 fail and 0x40 pass;
    // mask 0x1 has no effect.
    const Case cases[] = {
        {"any entry, query value 0", {0, 0, 0, 0}, {5, 0x40, 0, 0}, true},
        {"any entry, larger query value", {0, 0, 0, 0}, {5, 0, 0, 1}, false},
        {"mask 0x40 set, query lacks it", {0, 0x40, 0x40, 9}, {0, 0, 0, 1}, false},
        {"mask 0x40 set, query has it", {0, 0x40, 0x40, 9}, {0, 0x40, 0, 9}, true},
        {"mask 0x40 clear, query has it", {0, 0, 0x40, 9}, {0, 0x40, 0, 1}, false},
        {"mask bit outside the compared set", {0, 0, 0x1, 9}, {0, 0x1, 0, 1}, true},
        {"mask 0x200", {0, 0x200, 0x200, 9}, {0, 0, 0, 1}, false},
        {"other id", {3, 0, 0, 9}, {4, 0, 0, 1}, false},
        {"same id", {4, 0, 0, 9}, {4, 0, 0, 1}, true},
        {"values compared unsigned", {0, 0, 0, 0x80000000}, {0, 0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        // The roles are not interchangeable: the query is the object the method is called on and
        // the stored entry is its argument. A list holding only that entry must give the same
        // answer.
        EXPECT_EQ(c.query.Matches(c.entry), c.matches) << c.what;
        FlaggedEntryList list;
        list.AddTail(c.entry);
        EXPECT_EQ(list.AnyMatches(c.query), c.matches) << c.what;
    }
}

TEST(DerivedStatsListsTest, FlaggedEntriesPackToFourteenBytesEach) {
    FlaggedEntryList list;
    EXPECT_TRUE(list.PackToArray().empty());
    list.AddTail(FlaggedEntry{0x0102, 0x40, 0x40, 7});
    list.AddTail(FlaggedEntry{0, 0, 0x100, 0xAABBCCDD});
    list.AddTail(FlaggedEntry{9, 0x100, 0x100, 0});
    const std::vector<std::uint8_t> bytes = list.PackToArray();
    // Three entries of 14 bytes. This is an assertion because the indexes read below need that
    // length.
    ASSERT_EQ(bytes.size(), 42u);
    // Flags, mask and value at 0, 4 and 8, the id at 12.
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[4], 0x40);
    EXPECT_EQ(bytes[8], 7);
    // The low byte comes first: id 0x0102 is stored as 02 at 12 and 01 at 13. The second entry
    // starts at 14, so its value 0xAABBCCDD runs from DD at 22 to AA at 25.
    EXPECT_EQ(bytes[12], 0x02);
    EXPECT_EQ(bytes[13], 0x01);
    EXPECT_EQ(bytes[14 + 8], 0xDD);
    EXPECT_EQ(bytes[14 + 11], 0xAA);

    FlaggedEntryList whole;
    EXPECT_TRUE(whole.UnpackFromArray(bytes));
    ASSERT_EQ(whole.GetCount(), 3u);
    EXPECT_EQ(*whole.GetRecords()[1], (FlaggedEntry{0, 0, 0x100, 0xAABBCCDD}));

    ReportCatcher reports;
    std::vector<std::uint8_t> longer = bytes;
    // 43 bytes are three whole entries and one byte over: the unpack returns false and makes one
    // report, yet keeps the three. The 13 bytes further down hold no whole entry, so nothing is
    // kept.
    longer.push_back(0xEE);
    FlaggedEntryList partial;
    EXPECT_FALSE(partial.UnpackFromArray(longer));
    EXPECT_EQ(partial.GetCount(), 3u) << "the whole entries are kept";
    EXPECT_EQ(reports.reports.size(), 1u);
    FlaggedEntryList tiny;
    EXPECT_FALSE(tiny.UnpackFromArray(std::span<const std::uint8_t>(bytes.data(), 13)));
    EXPECT_EQ(tiny.GetCount(), 0u);
}

TEST(DerivedStatsListsTest, SpecifierListsMatchAsFilters) {
    ObjectSpecifierList filters;
    ObjectSpecifier hostile = ObjectSpecifier::Any;
    hostile.allegiance = 255;
    filters.AddTail(hostile);
    ObjectSpecifier identity = ObjectSpecifier::Any;
    identity.allegiance = 2;
    EXPECT_FALSE(filters.AnyMatches(identity));
    identity.allegiance = 255;
    EXPECT_TRUE(filters.AnyMatches(identity));

    SpecifierValueList values;
    values.AddTail(SpecifierValue{hostile, 2});
    EXPECT_EQ(values.FindValue(identity), 2);
    identity.allegiance = 2;
    // 0 is the answer when no filter matches, so a stored value of 0 could not be told from
    // absence.
    EXPECT_EQ(values.FindValue(identity), 0);
    SpecifierValueList copy;
    copy.CopyFrom(values);
    EXPECT_EQ(copy.GetRecords().front()->specifier, hostile);
}

std::unique_ptr<Effect> MakeEffect(std::uint32_t opcode, std::uint32_t param1, std::uint32_t param2,
                                   const char* resource) {
    auto effect = test::MakeKindEffect(0);
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param1, param1);
    effect->body.Write<std::uint32_t>(EffectBodyField::Param2, param2);
    // Copies the characters without the terminating zero and by their own length, so the name must
    // fit the field.
    std::memcpy(effect->body.bytes.data() + EffectBodyField::Resource, resource, std::strlen(resource));
    return effect;
}

TEST(DerivedStatsListsTest, BlockedEffectsMatchByTheirMarks) {
    struct Case {
        const char* what;
        void (*mark)(Effect&);
        bool sameOpcodeOtherFields;
        bool sameParam1;
        bool sameParam2;
        bool sameName;
    };
    const Case cases[] = {
        {"no mark: only equal effects", [](Effect&) {}, false, false, false, false},
        {"by opcode", [](Effect& e) { e.matchByOpcode = 1; }, true, true, true, true},
        {"by opcode and param2", [](Effect& e) { e.matchByOpcodeAndParam2 = 1; }, false, false, true, false},
        {"by opcode and param1", [](Effect& e) { e.matchByOpcodeAndParam1 = 1; }, false, true, false, false},
        {"by opcode and name", [](Effect& e) { e.matchByOpcodeAndResource = 1; }, false, false, false, true},
    };
    for (const Case& c : cases) {
        // A new list for each case holds one effect with only that case's mark. The queries in the
        // next five checks are unmarked, so the stored effect's mark decides which fields count.
        // With matchByOpcodeAndParam2 the stored 12, 5, 6 is found by 12, 0, 6 but not by 12, 5,
        // 0.
        EffectList list;
        auto stored = MakeEffect(12, 5, 6, "SPWI101");
        c.mark(*stored);
        list.AddTail(std::move(stored));
        EXPECT_FALSE(list.ContainsEqual(*MakeEffect(13, 5, 6, "SPWI101"))) << c.what << ": other opcode";
        EXPECT_EQ(list.ContainsEqual(*MakeEffect(12, 0, 0, "OTHER")), c.sameOpcodeOtherFields) << c.what;
        EXPECT_EQ(list.ContainsEqual(*MakeEffect(12, 5, 0, "OTHER")), c.sameParam1) << c.what;
        EXPECT_EQ(list.ContainsEqual(*MakeEffect(12, 0, 6, "OTHER")), c.sameParam2) << c.what;
        EXPECT_EQ(list.ContainsEqual(*MakeEffect(12, 0, 0, "SPWI101")), c.sameName) << c.what;
        auto equal = MakeEffect(12, 5, 6, "SPWI101");
        // The same mark is set here too, so the two effects agree in everything this test sets and
        // must match even where no mark loosens the comparison.
        c.mark(*equal);
        EXPECT_TRUE(list.ContainsEqual(*equal)) << c.what << ": equal field by field";
    }
    EXPECT_FALSE(EffectList{}.ContainsEqual(*MakeEffect(1, 0, 0, "")));
}

TEST(DerivedStatsListsTest, EffectListsCopyClonesAndDeleteAll) {
    EffectList source;
    source.AddTail(MakeEffect(12, 1, 2, "A"));
    source.AddTail(MakeEffect(13, 3, 4, "B"));
    EffectList copy;
    // An effect the source lacks; CopyFrom must remove it, which the check for opcode 99 confirms.
    copy.AddTail(MakeEffect(99, 0, 0, ""));
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.GetEffects().front()->Equals(*source.GetEffects().front()));
    EXPECT_NE(copy.GetEffects().front().get(), source.GetEffects().front().get());
    EXPECT_FALSE(copy.HasOpcode(99));
    // Deleting the source's effects must leave the copy's two in place, as they are separate
    // clones.
    source.DeleteAll();
    EXPECT_EQ(source.GetCount(), 0u);
    EXPECT_EQ(copy.GetCount(), 2u);
}

}  // namespace
}  // namespace wf::test
