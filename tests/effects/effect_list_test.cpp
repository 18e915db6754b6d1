/*
 * Tests EffectList: removing, dispelling, setting aside, saving and loading, and the ProcessAll
 * pass over a creature's timed effects. Two test effects note what happens to them: TaggedEffect
 * fills a RemovalLog, while ScriptedEffect writes lines into an EffectJournal and can run an
 * action from inside the pass. Both records are written to as late as an effect's deletion, so
 * they must outlive the effects. A removal made inside a pass must not free the effect being
 * visited, so the list puts that off until the visit or the walk ends.
 */
#include "effects/effect_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "support/effect_builders.h"
#include "support/test_application.h"

namespace wf {
namespace {

// Shared by the effects of one test through a reference. The tests declare it before the creature
// or list, so it is destroyed after them and the last deletions can still be written down.
struct RemovalLog {
    std::vector<int> removed;    // tags, in the order of their OnRemove
    std::vector<int> destroyed;  // tags, in the order of deletion
    // Becomes true once an effect finds itself in its target's list during OnRemove. The tests
    // expect false: an effect is unlinked first, then its hook runs, then it is deleted.
    bool stillListedAtRemoval = false;
};

// An effect that records its removal hook and its deletion.
class TaggedEffect : public Effect {
public:
    // Sets just the three body fields that RemoveByOpcode filters on. The name is stored with the
    // case it is given, which the raw comparison case relies on.
    TaggedEffect(int tag, std::uint16_t opcode, std::int32_t param2, const char* resource, RemovalLog& log)
        : tag_(tag), log_(log) {
        body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
        body.Write<std::int32_t>(EffectBodyField::Param2, param2);
        body.WriteName(EffectBodyField::Resource, ResourceName(resource));
    }
    ~TaggedEffect() override { log_.destroyed.push_back(tag_); }
    // Looks in the target creature's own timed effects, so the check means something only when the
    // effect was in that list and not in a free-standing EffectList.
    void OnRemove(Creature& target) override {
        log_.removed.push_back(tag_);
        for (const auto& listed : target.GetTimedEffects().GetEffects()) {
            if (listed.get() == this) {
                log_.stillListedAtRemoval = true;
            }
        }
    }
    int Tag() const { return tag_; }

private:
    int tag_;
    RemovalLog& log_;
};

// Gives the tags from head to tail, so a comparison checks the order as well as the contents. The
// cast is unchecked: the list may hold nothing but TaggedEffect objects.
std::vector<int> TagsOf(const EffectList& list) {
    std::vector<int> tags;
    for (const auto& effect : list.GetEffects()) {
        tags.push_back(static_cast<const TaggedEffect&>(*effect).Tag());
    }
    return tags;
}

struct RemovalCase {
    const char* what;
    std::uint16_t opcode;
    // A filter of -1 lets any param2 through; any other value used here must match exactly.
    std::int32_t param2Filter;
    const char* nameFilter;
    std::vector<int> removed;
};

// Four effects face each filter set. Tag 4 has opcode 11, which no case asks for, so it has to
// survive each time. With param2 1 and name SPB, tag 1 fails on both, tag 2 on the name, and only
// tag 3 goes.
TEST(EffectList, RemoveByOpcodeRemovesWhatMatchesAllThreeFilters) {
    const RemovalCase cases[] = {
        {"any param2, any name", 10, -1, "", {1, 2, 3}},
        {"param2 1", 10, 1, "", {2, 3}},
        {"name A", 10, -1, "SPA", {1, 2}},
        {"param2 1 and name B", 10, 1, "SPB", {3}},
        {"another opcode", 12, -1, "", {}},
        {"names compare raw", 10, -1, "spa", {}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemovalLog log;
        Creature creature;
        // The list must be the creature's own, because OnRemove searches the target's timed
        // effects for itself.
        EffectList& list = creature.GetTimedEffects();
        list.AddTail(std::make_unique<TaggedEffect>(1, 10, 0, "SPA", log));
        list.AddTail(std::make_unique<TaggedEffect>(2, 10, 1, "SPA", log));
        list.AddTail(std::make_unique<TaggedEffect>(3, 10, 1, "SPB", log));
        list.AddTail(std::make_unique<TaggedEffect>(4, 11, 1, "SPA", log));

        list.RemoveByOpcode(creature, c.opcode, nullptr, c.param2Filter, ResourceName(c.nameFilter));

        EXPECT_EQ(log.removed, c.removed);
        EXPECT_EQ(log.destroyed, c.removed);  // each removed effect is deleted after its hook
        EXPECT_FALSE(log.stillListedAtRemoval);
        std::vector<int> kept;
        // What should remain is worked out as the tags not named in the case: for removed {2, 3}
        // that is {1, 4}, in list order.
        for (int tag : {1, 2, 3, 4}) {
            if (std::find(c.removed.begin(), c.removed.end(), tag) == c.removed.end()) {
                kept.push_back(tag);
            }
        }
        EXPECT_EQ(TagsOf(list), kept);
    }
}

TEST(EffectList, TheEffectAtTheCursorNodeStays) {
    RemovalLog log;
    Creature creature;
    EffectList& list = creature.GetTimedEffects();
    list.AddTail(std::make_unique<TaggedEffect>(1, 10, 0, "", log));
    list.AddTail(std::make_unique<TaggedEffect>(2, 10, 0, "", log));
    list.AddTail(std::make_unique<TaggedEffect>(3, 10, 0, "", log));
    // One step from the head is the second node, tag 2. All three effects match the opcode, so
    // only the node passed as cursor explains why tag 2 is kept.
    const EffectList::Node cursor = (++list.GetEffects().begin()).GetNode();

    list.RemoveByOpcode(creature, 10, cursor, -1, ResourceName());
    EXPECT_EQ(TagsOf(list), std::vector<int>{2});
    EXPECT_EQ(log.removed, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetCursor(), nullptr);  // outside a walk
}

TEST(EffectList, DestroyingTheListDeletesItsEffectsWithoutTheirHooks) {
    RemovalLog log;
    {
        EffectList list;
        list.AddTail(std::make_unique<TaggedEffect>(1, 10, 0, "", log));
        // A null effect is ignored instead of linked in, so the count stays at 1 and walks over
        // the list need no null check.
        list.AddTail(nullptr);
        EXPECT_EQ(list.GetCount(), 1u);
    }
    EXPECT_TRUE(log.removed.empty());
    EXPECT_EQ(log.destroyed, std::vector<int>{1});
}

// ---- Setting aside.
TEST(EffectListSetAside, SetAsideEffectsLeaveTheListAndComeBackInTheOrderTakenBack) {
    // The opcodes are 10 plus the tag, so 11, 12 and 13 each name one effect. The log comes first
    // and so outlives the list and the effect taken out of it below.
    RemovalLog log;
    Creature creature;
    EffectList list;
    for (const int tag : {1, 2, 3}) {
        list.AddTail(std::make_unique<TaggedEffect>(tag, static_cast<std::uint16_t>(10 + tag), 0, "", log));
    }
    // Plain pointers kept as keys for TakeBackSetAside. Setting aside moves the effects without
    // remaking them, so the addresses still match afterwards.
    std::vector<const Effect*> effects;
    for (const auto& effect : list.GetEffects()) {
        effects.push_back(effect.get());
    }
    list.SetAsideAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadNode(), nullptr);
    EXPECT_FALSE(list.HasOpcode(11));

    // An effect taken back goes to the tail, whatever its old place was. Taking back 3 and then 1
    // therefore gives {3, 1}, and opcode 13 finds nothing because tag 3 is no longer set aside.
    EXPECT_EQ(list.TakeBackSetAside(effects[2]), effects[2]);
    EXPECT_EQ(list.TakeBackSetAside(effects[2]), nullptr) << "taken back once";
    EXPECT_EQ(list.TakeBackSetAsideOfOpcode(11), effects[0]);
    EXPECT_EQ(list.TakeBackSetAsideOfOpcode(13), nullptr);
    EXPECT_EQ(TagsOf(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.GetCount(), 2U);

    // The one not taken back goes with the next setting aside, unhooked.
    list.SetAsideAll();
    // Before this second call the list held 3 and 1 while 2 was still set aside. The call deletes
    // 2 and then sets aside 3 and 1, so 3 is the next head.
    EXPECT_TRUE(log.removed.empty());
    EXPECT_EQ(log.destroyed, std::vector<int>{2});
    // Unlike the TakeBack calls, this hands ownership to the caller and does not relink the
    // effect. Tag 3 therefore lives until the end of the test and is missing from the deletions
    // checked below.
    std::unique_ptr<Effect> first = list.TakeSetAsideHead();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<TaggedEffect&>(*first).Tag(), 3);
    EXPECT_EQ(list.TakeBackSetAside(effects[0]), effects[0]);
    EXPECT_EQ(list.TakeSetAsideHead(), nullptr);
    EXPECT_EQ(TagsOf(list), std::vector<int>{1});

    // A list emptied, copied over or destroyed deletes what it set aside.
    list.SetAsideAll();
    list.DeleteAll();
    // Tag 1 has been deleted by now, so the pointer is only a value to look for and must not be
    // followed.
    EXPECT_EQ(list.TakeBackSetAside(effects[0]), nullptr);
    EXPECT_EQ(log.destroyed, (std::vector<int>{2, 1}));
    {
        EffectList other;
        other.AddTail(std::make_unique<TaggedEffect>(4, 14, 0, "", log));
        // The effect is set aside when the list goes out of scope, so its deletion shows that the
        // destructor covers the set-aside chain as well as the list.
        other.SetAsideAll();
    }
    EXPECT_EQ(log.destroyed, (std::vector<int>{2, 1, 4}));
    EXPECT_TRUE(log.removed.empty());
}

TEST(EffectListSetAside, ANodeTakenBackFromTheMiddleLeavesBothChainsWhole) {
    RemovalLog log;
    EffectList list;
    std::vector<const Effect*> effects;
    // All four share opcode 10, so a search by opcode returns the first one still set aside. That
    // exposes the order of the remaining chain.
    for (const int tag : {1, 2, 3, 4}) {
        auto effect = std::make_unique<TaggedEffect>(tag, 10, 0, "", log);
        effects.push_back(effect.get());
        list.AddTail(std::move(effect));
    }
    list.SetAsideAll();
    // Tag 2 leaves from the middle of the set-aside chain and tag 4 from its tail. A link left
    // over from the old chain would show when 5 is appended: the list must read 2, 4, 5 with no 3
    // in between.
    EXPECT_NE(list.TakeBackSetAside(effects[1]), nullptr);
    EXPECT_NE(list.TakeBackSetAside(effects[3]), nullptr);
    list.AddTail(std::make_unique<TaggedEffect>(5, 10, 0, "", log));
    EXPECT_EQ(TagsOf(list), (std::vector<int>{2, 4, 5}));
    // What is left set aside is 1 then 3, linked both ways.
    EXPECT_EQ(list.TakeBackSetAside(effects[2]), effects[2]);
    EXPECT_EQ(list.TakeBackSetAsideOfOpcode(10), effects[0]);
    EXPECT_EQ(TagsOf(list), (std::vector<int>{2, 4, 5, 3, 1}));
    EXPECT_EQ(list.GetCount(), 5U);
    // The caller now owns tag 2, and the list must go on from 4 as its new head.
    std::unique_ptr<Effect> taken = list.TakeHead();
    EXPECT_EQ(TagsOf(list), (std::vector<int>{4, 5, 3, 1}));
}

// Without a chance test, Dispel removes what is not permanent, not the skip node and, when asked,
// flagged as dispellable. With dispellableOnly set, tag 1 stays for want of the flag and tag 2 for
// its timing, so only 3 goes.
TEST(EffectList, DispelKeepsThePermanentEffectsAndTheSkippedOne) {
    struct Case {
        const char* what;
        std::uint8_t dispellableOnly;
        bool skipSecond;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"everything", 0, false, {2}},
        {"skip node", 0, true, {2, 3}},
        {"dispellable only", 1, false, {1, 2}},
    };
    for (const Case& c : cases) {
        RemovalLog log;
        Creature creature;
        EffectList& list = creature.GetTimedEffects();
        // 1 plain, 2 permanent and dispellable, 3 dispellable.
        for (int tag = 1; tag <= 3; ++tag) {
            auto effect = std::make_unique<TaggedEffect>(tag, 10, 0, "", log);
            effect->body.Write<std::uint32_t>(EffectBodyField::Timing,
                                              tag == 2 ? EffectTiming::Permanent : 0);
            effect->body.Write<std::uint32_t>(EffectBodyField::Flags,
                                              tag == 1 ? 0 : EffectBodyDispellableFlag);
            list.AddTail(std::move(effect));
        }
        // Two steps from the head is the third node, tag 3. That is why the skip case keeps {2,
        // 3}: 2 by its timing and 3 by the skip.
        const EffectList::Node skip =
            c.skipSecond ? std::next(list.GetEffects().begin(), 2).GetNode() : nullptr;
        list.Dispel(creature, skip, c.dispellableOnly, 0, 0, 0);
        EXPECT_EQ(TagsOf(list), c.kept) << c.what;
        EXPECT_FALSE(log.stillListedAtRemoval) << c.what;
        // Ties the number of hooks to the number of effects gone: with {2} kept, two of the three
        // must have run OnRemove.
        EXPECT_EQ(log.removed.size(), 3 - c.kept.size()) << c.what;
    }
}

// ---- Saving and loading.
// An effect whose body is marked by its opcode, timing and a byte at the end.
std::unique_ptr<Effect> MarkedEffect(std::uint16_t opcode, std::uint32_t timing) {
    auto effect = test::MakeKindEffect(0);
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(EffectBodyField::Timing, timing);
    // Marks the byte just before the CasterLevel field, so that a record cut short or shifted
    // shows up when whole bodies are compared.
    effect->body.bytes[EffectBodyField::CasterLevel - 1] = static_cast<std::uint8_t>(opcode);
    return effect;
}

// Reads the opcodes from head to tail, which is enough to check both which effects were loaded and
// their order.
std::vector<std::uint32_t> OpcodesOf(const EffectList& list) {
    std::vector<std::uint32_t> opcodes;
    for (const auto& effect : list.GetEffects()) {
        opcodes.push_back(effect->body.Read<std::uint32_t>(EffectBodyField::Opcode));
    }
    return opcodes;
}

TEST(EffectListSaving, FullRecordsKeepEveryBodyByteInOrderAndTheFiltersChoose) {
    struct Case {
        const char* what;
        std::int32_t timing9Only;
        std::int32_t skipTiming2;
        std::vector<std::uint32_t> saved;
    };
    const Case cases[] = {
        {"every effect", 0, 0, {10, 11, 12}},
        {"timing 2 left out", 0, 1, {10, 12}},
        {"timing 9 only", 1, 0, {12}},
        {"timing 9 only wins over the other filter", 1, 1, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectList list;
        list.AddTail(MarkedEffect(10, 0));
        list.AddTail(MarkedEffect(11, 2));
        list.AddTail(MarkedEffect(12, EffectTiming::Permanent));
        // Starts with old bytes to show that Save replaces the contents of the block. If it
        // appended, the size would be two more than the returned length and the number of bodies
        // times 264.
        std::vector<std::uint8_t> block{9, 9};
        const std::int32_t length = list.Save(block, 1, c.timing9Only, c.skipTiming2);
        ASSERT_EQ(static_cast<std::size_t>(length), block.size());
        EXPECT_EQ(block.size(), c.saved.size() * EffectBody::ByteCount);
        EffectList loaded;
        loaded.AddTail(MarkedEffect(99, 0));  // loading appends
        // The last argument selects the format and must agree with the one given to Save, since
        // these calls put no format mark in the block.
        loaded.Load(block.data(), static_cast<std::uint32_t>(block.size()), 0, 1);
        std::vector<std::uint32_t> expected{99};
        expected.insert(expected.end(), c.saved.begin(), c.saved.end());
        EXPECT_EQ(OpcodesOf(loaded), expected);
        // Both lists are in the same order, so one forward walk finds each partner. When timing 2
        // was left out, the loaded opcodes are 10 and 12 and the walk steps over 11. An opcode the
        // source list lacks would run past its end, so the order check comes first.
        auto original = list.GetEffects().begin();
        for (auto it = std::next(loaded.GetEffects().begin()); it != loaded.GetEffects().end(); ++it) {
            while ((*original)->body.Read<std::uint32_t>(EffectBodyField::Opcode) !=
                   (*it)->body.Read<std::uint32_t>(EffectBodyField::Opcode)) {
                ++original;
            }
            EXPECT_EQ((*it)->body.bytes, (*original)->body.bytes);
        }
    }
}

// The old three bytes must go too, or a caller would take them for saved effects.
TEST(EffectListSaving, AnEmptyListSavesNothing) {
    EffectList list;
    std::vector<std::uint8_t> block{1, 2, 3};
    EXPECT_EQ(list.Save(block, 1, 0, 0), 0);
    EXPECT_TRUE(block.empty());
}

TEST(EffectListSaving, OnlyWholeRecordsAreLoadedAndAPartialOneIsReported) {
    // Turned on again by the last line of the test. Only EXPECT checks stand in between; a failed
    // ASSERT would return early and leave the reports off for later tests.
    SetReportsToStandardError(false);
    struct Case {
        const char* what;
        std::uint8_t fullFormat;
        std::size_t length;
        std::size_t effects;
        bool reported;
    };
    // A body has 264 bytes and a compact record 48. So 628 bytes hold two bodies with 100 left
    // over, and 100 bytes hold two records with 4 left over. A remainder is reported, but the
    // whole records before it are still loaded; a length of 0 is no error.
    const Case cases[] = {
        {"two bodies and a piece", 1, 2 * EffectBody::ByteCount + 100, 2, true},
        {"less than one body", 1, EffectBody::ByteCount - 1, 0, true},
        {"three compact records", 0, 3 * EffectRecord::ByteCount, 3, false},
        {"two compact records and a piece", 0, 100, 2, true},
        {"nothing", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> block(c.length, 0);
        const std::size_t recordSize = c.fullFormat != 0 ? EffectBody::ByteCount : EffectRecord::ByteCount;
        for (std::size_t at = 0; at + recordSize <= block.size(); at += recordSize) {
            const std::size_t opcodeAt =
                c.fullFormat != 0 ? EffectBodyField::Opcode : EffectRecordField::Opcode;
            // Only whole records get an opcode. Setting the first byte is enough because the
            // fields are little-endian and the rest of the block is zero.
            block[at + opcodeAt] = 10;
        }
        // The counter is shared by the whole program, so only its growth during this Load says
        // whether the partial record was reported.
        const int assertions = GetAssertionCount();
        EffectList list;
        list.Load(block.data(), static_cast<std::uint32_t>(block.size()), 0, c.fullFormat);
        EXPECT_EQ(list.GetCount(), c.effects);
        EXPECT_EQ(GetAssertionCount() > assertions, c.reported);
        for (const std::uint32_t opcode : OpcodesOf(list)) {
            EXPECT_EQ(opcode, 10u);
        }
    }
    SetReportsToStandardError(true);
}
// ---- End of saving and loading.

// ---- The walk and the removals inside it.
using test::EffectJournal;
using test::ScriptedEffect;

class EffectWalkTest : public ::testing::Test {
protected:
    // Gives the creature an allegiance and one id, the same in both places that hold it, before
    // any effect runs on it.
    EffectWalkTest() {
        creature.identity.allegiance = 2;
        creature.identity.objectId = 7;
        creature.id = 7;
    }
    EffectList& List() { return creature.GetTimedEffects(); }
    // Appends a scripted effect and returns a reference for further set-up. The reference is taken
    // before the pointer is moved into the list, which owns the effect from then on, so it dangles
    // once the list deletes the effect.
    ScriptedEffect& Add(int tag, std::uint16_t opcode, ScriptedEffect::Action action = nullptr,
                        std::uint32_t timing = EffectTiming::Held) {
        auto effect = std::make_unique<ScriptedEffect>(tag, opcode, timing, &journal, std::move(action));
        ScriptedEffect& added = *effect;
        List().AddTail(std::move(effect));
        return added;
    }
    // Tags from head to tail. The cast is unchecked, so everything in the creature's list must be
    // a ScriptedEffect, copies made by CopyFrom included.
    std::vector<int> Tags() {
        std::vector<int> tags;
        for (const auto& effect : List().GetEffects()) {
            tags.push_back(static_cast<const ScriptedEffect&>(*effect).Tag());
        }
        return tags;
    }

    // The journal outlives the effects that write into it.
    EffectJournal journal;
    // Declared before the creature, so it is ready when the creature is built and still there when
    // the creature is destroyed with its effects.
    test::TestApplication application;
    Creature creature;
};

// Tag 2 answers 0, so neither 3 nor 4 is applied and the pass itself answers 0. Tag 3 was already
// finished, so it still leaves, hook first and deletion second, while 4 stays for a later pass.
TEST_F(EffectWalkTest, AProcessAnsweringZeroStopsThePassButFinishedEffectsStillLeave) {
    Add(1, 20);
    Add(2, 20, [](ScriptedEffect&, Creature&) { return 0; });
    ScriptedEffect& third = Add(3, 20);
    third.finished = 1;
    Add(4, 20);
    EXPECT_EQ(List().ProcessAll(creature), 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"apply 1", "apply 2", "remove 3", "delete 3"}));
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(List().GetCursor(), nullptr);
}

// With activeFlag1 at 0, the effect of opcode 212 is still applied but the one of opcode 20 is
// passed over completely. Its end is not even tested, so finished stays 0, and the pass still
// answers 1.
TEST_F(EffectWalkTest, AnInactiveCreatureRunsOnlyItsAlwaysRunEffects) {
    creature.activeFlag1 = 0;
    ScriptedEffect& timed = Add(1, 20, nullptr, EffectTiming::Running);
    timed.SetDuration(0);  // long past its end
    Add(2, 212);
    EXPECT_EQ(List().ProcessAll(creature), 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"apply 2"}));
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2})) << "not removed by time";
    EXPECT_EQ(timed.finished, 0);
}

TEST_F(EffectWalkTest, PermanentChangesAreCollectedByThePass) {
    Add(1, 20, [](ScriptedEffect& self, Creature&) {
        self.permanentChange = 1;
        return 1;
    });
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(List().anyPermanentChange, 1);
    // The effect's own flag is cleared by hand, so if it is set again the second Apply did it.
    List().GetEffects().front()->permanentChange = 0;
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(List().anyPermanentChange, 1) << "set again by the same Apply";
}

// While tag 2 is visited, its neighbours 1 and 3 are both deleted. The walk must not keep a
// pointer to 3 as its next node: it goes on from 2 and reaches 4. The cursor is what keeps 2
// itself out of the removal.
TEST_F(EffectWalkTest, RemovingItsOwnOpcodeWithTheCursorKeepsTheEffectAndGoesOnAfterIt) {
    Add(1, 30);
    Add(2, 30, [this](ScriptedEffect&, Creature& target) {
        List().RemoveByOpcode(target, 30, List().GetCursor(), -1, ResourceName());
        return 1;
    });
    Add(3, 30);
    Add(4, 31);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(Tags(), (std::vector<int>{2, 4}));
    EXPECT_EQ(journal.Count("apply", 4), 1u);
    EXPECT_EQ(journal.Count("apply", 3), 0u);
    EXPECT_EQ(journal.Count("remove", 1), 1u);
    EXPECT_EQ(journal.Count("remove", 3), 1u);
}

// RemoveMatching counts the visited effect as removed and answers 1, but only marks it finished.
// The pass unlinks and deletes it once its Apply has returned, and the hook must run once, not a
// second time then.
TEST_F(EffectWalkTest, RemovingTheVisitedEffectWithoutTheCursorLetsItLeaveAfterItsVisit) {
    // RemoveMatching takes no cursor: the effect finds itself.
    Add(1, 40, [this](ScriptedEffect& self, Creature& target) {
        EXPECT_EQ(List().RemoveMatching(self, target, 0), 1);
        EXPECT_EQ(journal.Count("delete", 1), 0u) << "not freed while it runs";
        EXPECT_EQ(self.finished, 1);
        return 1;
    });
    Add(2, 41);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(Tags(), (std::vector<int>{2}));
    EXPECT_EQ(journal.Count("remove", 1), 1u);
    EXPECT_EQ(journal.Count("delete", 1), 1u);
    EXPECT_EQ(journal.Count("apply", 2), 1u);
}

TEST_F(EffectWalkTest, ADispelInsideAPassEndsItAfterTheCurrentEffect) {
    Add(1, 20, [this](ScriptedEffect&, Creature& target) {
        List().DispelAny(target, List().GetCursor(), 0, 0, 0, 0);
        return 1;
    });
    Add(2, 20);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(Tags(), (std::vector<int>{1}));
    EXPECT_EQ(journal.Count("apply", 2), 0u);

    // The second half shows that ending the pass early leaves no mark on the list. Tag 1 is set to
    // not finished, since a finished effect would leave, and loses its action so that it does not
    // dispel tag 3.
    journal.lines.clear();
    Add(3, 20);
    List().GetEffects().front()->finished = 0;
    static_cast<ScriptedEffect&>(*List().GetEffects().front()).SetAction(nullptr);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"apply 1", "apply 3"}))
        << "the next pass runs them all";
}

// The effect calling CopyFrom belongs to the list being replaced. Freeing it at once would destroy
// the action while it is running, so the old effects are deleted only when the walk is over. The
// copy of 9 then takes their place.
TEST_F(EffectWalkTest, EmptyingOrReplacingAListBeingWalkedWaitsForTheWalksEnd) {
    EffectList other;
    other.AddTail(std::make_unique<ScriptedEffect>(9, 20, EffectTiming::Held, &journal));
    Add(1, 20, [this, &other](ScriptedEffect&, Creature&) {
        List().CopyFrom(other);
        EXPECT_EQ(journal.Count("delete", 1), 0u);
        return 1;
    });
    Add(2, 20);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_EQ(Tags(), (std::vector<int>{9}));
    EXPECT_EQ(journal.Count("apply", 2), 0u) << "the walk ends after the current effect";
    EXPECT_EQ(journal.Count("remove", 1), 0u) << "emptied without removal hooks";
    EXPECT_EQ(journal.Count("delete", 2), 1u);

    // The copied effect now empties the list that holds it: the same danger as above, this time
    // with nothing put in its place.
    static_cast<ScriptedEffect&>(*List().GetEffects().front()).SetAction([this](ScriptedEffect&, Creature&) {
        List().DeleteAll();
        return 1;
    });
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_TRUE(List().IsEmpty());
}

// During a walk, SetAsideAll does not fill the set-aside chain, so both ways of taking back answer
// null. The effects are deleted when the walk ends, so a caller inside a pass cannot count on
// getting them back.
TEST_F(EffectWalkTest, SettingAsideAListBeingWalkedEmptiesItAtTheWalksEnd) {
    Add(1, 20, [this](ScriptedEffect& self, Creature&) {
        List().SetAsideAll();
        EXPECT_EQ(List().TakeBackSetAside(&self), nullptr);
        EXPECT_EQ(List().TakeBackSetAsideOfOpcode(20), nullptr);
        return 1;
    });
    Add(2, 20);
    static_cast<void>(List().ProcessAll(creature));
    EXPECT_TRUE(List().IsEmpty());
    EXPECT_EQ(List().TakeSetAsideHead(), nullptr) << "nothing was set aside";
    EXPECT_EQ(journal.Count("delete", 1), 1u);
    EXPECT_EQ(journal.Count("delete", 2), 1u);
}

TEST_F(EffectWalkTest, GroupRemovalsTakeTheirGroupUpToThePowerCap) {
    namespace B = EffectBodyField;
    struct Spec {
        int tag;
        std::uint16_t opcode;
        std::uint32_t group;
        std::uint32_t power;
        const char* source;
    };
    // In group 5, tag 3 lies above the cap of 4 and tag 1 has a different source. Tags 2 and 5 tie
    // at power 4, and tag 6 has power 0. Tag 4 is alone in group 6.
    const Spec specs[] = {{1, 20, 5, 3, "SPA"}, {2, 112, 5, 4, "SPB"}, {3, 20, 5, 9, "SPB"},
                          {4, 20, 6, 1, "SPB"}, {5, 20, 5, 4, "SPB"},  {6, 20, 5, 0, "SPB"}};
    // Puts back the same six effects before each removal. Both group fields get the same number,
    // so the calls for the first and the second group can share one table.
    const auto fill = [&] {
        List().DeleteAll();
        for (const Spec& spec : specs) {
            ScriptedEffect& effect = Add(spec.tag, spec.opcode);
            effect.body.Write<std::uint32_t>(B::PrimaryGroup, spec.group);
            effect.body.Write<std::uint32_t>(B::SecondaryGroup, spec.group);
            effect.body.Write<std::uint32_t>(B::Power, spec.power);
            effect.body.Write<std::uint32_t>(B::SourceKind, 1);
            effect.body.WriteName(B::SourceName, ResourceName(spec.source));
        }
    };
    std::int32_t removedAny = 0;
    fill();
    // Up to power 4 takes 1, 2, 5 and 6 from group 5. The answer says whether an effect of opcode
    // 112 was among them; removedAny says whether anything was removed at all.
    EXPECT_EQ(List().RemoveByGroupUpToPower(creature, 5, nullptr, 4, removedAny), 1) << "opcode 112 went";
    EXPECT_EQ(removedAny, 1);
    EXPECT_EQ(Tags(), (std::vector<int>{3, 4}));
    fill();
    // Only tag 4 is in group 6. It goes, but its opcode is 20, so the answer is 0 even though an
    // effect was removed.
    EXPECT_EQ(List().RemoveBySecondGroupUpToPower(creature, 6, nullptr, 4, removedAny), 0);
    EXPECT_EQ(Tags(), (std::vector<int>{1, 2, 3, 5, 6}));
    fill();
    // The strongest up to 4 is tag 2 (the first of power 4), source SPB.
    EXPECT_EQ(List().RemoveStrongestByGroup(creature, 5, nullptr, 4, removedAny), 1);
    // The strongest effect only settles the source, SPB. Then 2, 5 and 6 go, being of that source
    // and within the cap. Tag 1 stays by its source, 3 by its power of 9, and 4 by its group.
    EXPECT_EQ(Tags(), (std::vector<int>{1, 3, 4}));
    fill();
    EXPECT_EQ(List().RemoveStrongestBySecondGroup(creature, 6, nullptr, 0, removedAny), 0);
    // The variable held 1 after the first call, so this 0 shows that it is written anew and does
    // not add up over calls.
    EXPECT_EQ(removedAny, 0) << "no power from 1 to the cap: nothing";
    EXPECT_EQ(List().GetCount(), 6u);
}

TEST_F(EffectWalkTest, DispelChances) {
    namespace B = EffectBodyField;
    struct Case {
        const char* what;
        bool any;  // DispelAny, else Dispel
        int useChance;
        std::uint8_t roll;
        std::uint32_t casterLevel;
        std::uint8_t dispellerLevel;
        std::uint32_t timing;
        bool removed;
    };
    // An effect goes when the roll is above the chance: against 40, a roll of 40 keeps it and 41
    // removes it. The chances named for Dispel equal 50 + 5 * (caster level - dispeller level), so
    // 8 against 10 gives 40 and 22 against 10 gives 110. DispelAny treats rolls 0 and 100 as fixed
    // answers, but Dispel just compares them: 100 fails against 110 and 0 succeeds against -50.
    const Case cases[] = {
        {"no chance test", true, 0, 0, 30, 1, EffectTiming::Held, true},
        {"roll 0 never", true, 1, 0, 0, 30, EffectTiming::Held, false},
        {"roll 100 always", true, 1, 100, 30, 1, EffectTiming::Held, true},
        {"chance 160: roll 99 stays", true, 1, 99, 12, 10, EffectTiming::Held, false},
        {"chance 40: roll 40 stays", true, 1, 40, 8, 10, EffectTiming::Held, false},
        {"chance 40: roll 41 goes", true, 1, 41, 8, 10, EffectTiming::Held, true},
        {"DispelAny takes timing 9", true, 0, 0, 1, 1, EffectTiming::Permanent, true},
        {"Dispel chance 40: roll 40 stays", false, 1, 40, 8, 10, EffectTiming::Held, false},
        {"Dispel chance 40: roll 41 goes", false, 1, 41, 8, 10, EffectTiming::Held, true},
        {"Dispel chance 60: roll 100 goes", false, 1, 100, 2, 0, EffectTiming::Held, true},
        {"Dispel chance 110: roll 100 stays", false, 1, 100, 22, 10, EffectTiming::Held, false},
        {"Dispel roll 0 against chance -50", false, 1, 0, 0, 20, EffectTiming::Held, true},
        {"Dispel keeps timing 9", false, 0, 0, 1, 1, EffectTiming::Permanent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before may have kept, so that an empty list at the end speaks for
        // this case alone.
        List().DeleteAll();
        ScriptedEffect& effect = Add(1, 20, nullptr, c.timing);
        effect.body.Write<std::uint32_t>(B::CasterLevel, c.casterLevel);
        if (c.any) {
            List().DispelAny(creature, nullptr, 0, c.useChance, c.roll, c.dispellerLevel);
        } else {
            List().Dispel(creature, nullptr, 0, c.useChance, c.roll, c.dispellerLevel);
        }
        EXPECT_EQ(List().IsEmpty(), c.removed);
    }
}

TEST_F(EffectWalkTest, SetAmountChangesTheChosenEffectsFirstParameter) {
    namespace B = EffectBodyField;
    ScriptedEffect& first = Add(1, 200);
    first.body.Write<std::int32_t>(B::Param1, 5);
    ScriptedEffect& second = Add(2, 200, nullptr, EffectTiming::Permanent);
    second.body.Write<std::int32_t>(B::Param1, 5);
    second.body.Write<std::int32_t>(B::Param2, 3);
    // With the third argument at 1 the amount is added: both effects go from 5 to 3. With 0, as in
    // the calls below, it replaces the old value.
    EXPECT_EQ(List().SetAmount(200, -2, 1, 0, 0, 0), 1);
    EXPECT_EQ(first.body.Read<std::int32_t>(B::Param1), 3);
    EXPECT_EQ(second.body.Read<std::int32_t>(B::Param1), 3);
    // Here the 3 is compared with Param2, so only the second effect takes the 9.
    EXPECT_EQ(List().SetAmount(200, 9, 0, 3, 1, 0), 1);
    EXPECT_EQ(first.body.Read<std::int32_t>(B::Param1), 3);
    EXPECT_EQ(second.body.Read<std::int32_t>(B::Param1), 9);
    // The last argument narrows the choice to the permanent effect: the call still finds one to
    // change, but the held one keeps its 3.
    EXPECT_EQ(List().SetAmount(200, 1, 0, 0, 0, 1), 1);
    EXPECT_EQ(first.body.Read<std::int32_t>(B::Param1), 3);
    EXPECT_EQ(List().SetAmount(201, 1, 0, 0, 0, 0), 0);
}

// At time 1000 a window of 100 reaches to 1100 inclusive, so the end at 1100 goes and the one at
// 1101 stays. A waiting timed effect whose tick of 900 has passed goes as well, with no Running
// phase first.
TEST_F(EffectWalkTest, RemoveExpiredTakesTheTimedEffectsWithinTheWindow) {
    application.GetWorld().clock.time = 1000;
    ScriptedEffect& ending = Add(1, 20, nullptr, EffectTiming::Running);
    ending.SetDuration(1100);
    ScriptedEffect& later = Add(2, 20, nullptr, EffectTiming::Running);
    later.SetDuration(1101);
    ScriptedEffect& waiting = Add(3, 20, nullptr, EffectTiming::WaitingTimed);
    waiting.SetDuration(900);
    ScriptedEffect& held = Add(4, 20, nullptr, EffectTiming::WaitingHeld);
    held.SetDuration(5000);
    List().RemoveExpired(creature, 100);
    EXPECT_EQ(Tags(), (std::vector<int>{2, 4}));
    EXPECT_EQ(journal.Count("remove", 1), 1u);
    EXPECT_EQ(List().GetCursor(), nullptr);
    // Asks about the present time without a window: 1101 is not due at 1000, but it is due as soon
    // as the clock shows 1101, not one tick later.
    EXPECT_EQ(List().AnyDue(), 0);
    application.GetWorld().clock.time = 1101;
    EXPECT_EQ(List().AnyDue(), 1);
}

// Every removal, called from inside the pass on random nodes, and a list
// cleared in the middle of it: no freed node is touched (run under ASan).
TEST_F(EffectWalkTest, RandomRemovalsInsideThePassTouchNoFreedNode) {
    namespace B = EffectBodyField;
    // The seed is fixed, so a failing sequence comes back on the next run of the same build. The
    // unsigned product may wrap, and the upper half is used for the number. The bound must not be
    // 0.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 200; ++round) {
        List().DeleteAll();
        // The actions below capture this list by reference, so they may run only within the round.
        // The next round deletes the old effects without running them.
        EffectList other;
        for (int tag = 0; tag < 12; ++tag) {
            ScriptedEffect& effect = Add(tag, static_cast<std::uint16_t>(20 + next(4)), nullptr,
                                         next(3) == 0 ? EffectTiming::Running : EffectTiming::Held);
            effect.body.Write<std::uint32_t>(B::PrimaryGroup, next(3));
            effect.body.Write<std::uint32_t>(B::SecondaryGroup, next(3));
            effect.body.Write<std::uint32_t>(B::Power, next(5));
            effect.body.Write<std::uint32_t>(B::CasterLevel, next(20));
            // These get no journal and no action. After a CopyFrom, the remaining passes of the
            // round therefore walk plain effects that remove nothing.
            other.AddTail(std::make_unique<ScriptedEffect>(100 + tag, 20, EffectTiming::Held, nullptr));
        }
        for (const auto& listed : List().GetEffects()) {
            static_cast<ScriptedEffect&>(*listed).SetAction([&, this](ScriptedEffect& self,
                                                                      Creature& target) {
                EffectList& list = List();
                // In about one call of four the cursor is withheld, so the removal can also hit
                // the visited effect itself and has to put off freeing it.
                const EffectList::Node cursor = next(4) == 0 ? nullptr : list.GetCursor();
                const std::uint16_t opcode = static_cast<std::uint16_t>(20 + next(4));
                std::int32_t removedAny = 0;
                // Of the twelve outcomes, 0 to 8 remove effects, 9 and 10 empty or replace the
                // list, and the default is 11 alone.
                switch (next(12)) {
                    case 0:
                        list.RemoveByOpcode(target, opcode, cursor, -1, ResourceName());
                        break;
                    case 1:
                        static_cast<void>(
                            list.RemoveFirstByOpcode(target, opcode, cursor, -1, ResourceName()));
                        break;
                    case 2:
                        static_cast<void>(list.RemoveMatching(self, target, 0));
                        break;
                    case 3:
                        static_cast<void>(
                            list.RemoveByGroupUpToPower(target, next(3), cursor, next(5), removedAny));
                        break;
                    case 4:
                        static_cast<void>(
                            list.RemoveBySecondGroupUpToPower(target, next(3), cursor, next(5), removedAny));
                        break;
                    case 5:
                        static_cast<void>(
                            list.RemoveStrongestByGroup(target, next(3), cursor, next(5), removedAny));
                        break;
                    case 6:
                        static_cast<void>(
                            list.RemoveStrongestBySecondGroup(target, next(3), cursor, next(5), removedAny));
                        break;
                    case 7:
                        list.DispelAny(target, cursor, 0, 1, static_cast<std::uint8_t>(next(120)), 10);
                        break;
                    case 8:
                        list.Dispel(target, cursor, 0, 1, static_cast<std::uint8_t>(next(120)), 10);
                        break;
                    case 9:
                        // Emptying happens only one time in eight here, as does the copy below.
                        // Otherwise many rounds would lose their effects before the other removals
                        // had run.
                        if (next(8) == 0) {
                            list.DeleteAll();
                        }
                        break;
                    case 10:
                        if (next(8) == 0) {
                            list.CopyFrom(other);
                        }
                        break;
                    default:
                        // Marks the visited effect finished about half the time, so the pass's own
                        // clean-up mixes with the removals made by the actions.
                        self.finished = next(2);
                        break;
                }
                return 1;
            });
        }
        for (int pass = 0; pass < 3; ++pass) {
            static_cast<void>(List().ProcessAll(creature));
        }
        // Counts by walking the links and compares with the stored count. A removal that unlinked
        // a node without counting it, or counted it twice, would make them differ.
        std::size_t counted = 0;
        for (const auto& listed : List().GetEffects()) {
            ASSERT_NE(listed, nullptr);
            ++counted;
        }
        EXPECT_EQ(counted, List().GetCount());
    }
}

// ---- The two saved formats.
TEST_F(EffectWalkTest, CompactSavesAreRecordsBackToBackWithoutTheTimingFlags) {
    namespace R = EffectRecordField;
    EffectList list;
    for (const std::uint16_t opcode : {10, 11, 12}) {
        EffectRecord record;
        InitEffectRecord(record, opcode);
        // The low byte is the timing, 1, and the high byte holds a flag bit. The saved record must
        // read back as plain 1.
        record.Write<std::uint16_t>(R::Timing, 0x0101);
        record.Write<std::uint32_t>(R::Param1, opcode * 100u);
        list.AddTail(CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1));
    }
    std::vector<std::uint8_t> block;
    ASSERT_EQ(list.Save(block, 0, 0, 0), 144);
    EffectRecord second;
    // Records follow each other without a header, 3 * 48 = 144 bytes, so the second begins at byte
    // 48. It must hold opcode 11 and 11 * 100 = 1100.
    std::memcpy(second.bytes.data(), block.data() + 48, 48);
    EXPECT_EQ(second.Read<std::uint16_t>(R::Opcode), 11);
    EXPECT_EQ(second.Read<std::uint32_t>(R::Param1), 1100u);
    EXPECT_EQ(second.Read<std::uint16_t>(R::Timing), 1) << "the flag bits stay out of a saved record";

    EffectList loaded;
    loaded.Load(block.data(), static_cast<std::uint32_t>(block.size()), 0, 0);
    ASSERT_EQ(loaded.GetCount(), 3u);
    // A record carries no class, so loading picks the class from the opcode: 10 gives
    // EffectKind10.
    EXPECT_EQ(typeid(*loaded.GetEffects().front()), typeid(EffectKind10));
    EXPECT_EQ(std::next(loaded.GetEffects().begin(), 2)->get()->UsesDiceFields(), 1);
}

TEST_F(EffectWalkTest, AFullSaveKeepsAbsoluteTicksAndADelayedEffectsInitialDuration) {
    application.GetWorld().clock.time = 1000;
    EffectRecord record;
    InitEffectRecord(record, 20);
    record.Write<std::uint16_t>(EffectRecordField::Timing, EffectTiming::DelayedTimed);
    record.Write<std::uint32_t>(EffectRecordField::Duration, 4);
    std::unique_ptr<Effect> delayed = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
    ASSERT_NE(delayed, nullptr);
    // The first Process at time 1000 turns the delay of 4 seconds into a start tick. At 15 ticks a
    // second that is 1000 + 4 * 15 = 1060.
    EXPECT_EQ(delayed->Process(creature), 1);
    ASSERT_EQ(delayed->GetDuration(), 1060u);  // its start tick
    EffectList list;
    list.AddTail(std::move(delayed));
    std::vector<std::uint8_t> block;
    ASSERT_EQ(list.Save(block, 1, 0, 0), 264);

    EffectList loaded;
    loaded.Load(block.data(), static_cast<std::uint32_t>(block.size()), 0, 1);
    ASSERT_EQ(loaded.GetCount(), 1u);
    Effect& effect = *loaded.GetEffects().front();
    EXPECT_EQ(typeid(effect), typeid(EffectKind20));
    EXPECT_EQ(effect.GetTiming(), EffectTiming::WaitingTimed);
    EXPECT_EQ(effect.GetDuration(), 1060u) << "the start tick stays absolute";
    // The duration field now holds the start tick, so the effect needs its initial 4 separately.
    // If the save lost it, the loaded effect could not tell how long to run once it starts.
    EXPECT_EQ(effect.initialDuration, 4);
    EXPECT_EQ(effect.body.Read<std::uint32_t>(EffectBodyField::Spare), 0u);
    // Exactly the start tick, which is enough: the effect starts running and its new end is 1060 +
    // 4 * 15 = 1120.
    application.GetWorld().clock.time = 1060;
    SetReportsToStandardError(false);
    EXPECT_EQ(effect.Process(creature), 1);
    SetReportsToStandardError(true);
    EXPECT_EQ(effect.GetTiming(), EffectTiming::Running);
    EXPECT_EQ(effect.GetDuration(), 1120u) << "runs its 4 initial seconds";
}
}  // namespace
}  // namespace wf
