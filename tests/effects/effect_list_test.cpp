#include "effects/effect_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "support/effect_builders.h"

namespace wf {
namespace {

struct RemovalLog {
    std::vector<int> removed;    // tags, in the order of their OnRemove
    std::vector<int> destroyed;  // tags, in the order of deletion
    bool stillListedAtRemoval = false;
};

// An effect that records its removal hook and its deletion.
class TaggedEffect : public Effect {
public:
    TaggedEffect(int tag, std::uint16_t opcode, std::int32_t param2, const char* resource, RemovalLog& log)
        : tag_(tag), log_(log) {
        body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
        body.Write<std::int32_t>(EffectBodyField::Param2, param2);
        body.WriteName(EffectBodyField::Resource, ResourceName(resource));
    }
    ~TaggedEffect() override { log_.destroyed.push_back(tag_); }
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
    std::int32_t param2Filter;
    const char* nameFilter;
    std::vector<int> removed;
};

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
    const EffectList::Node cursor = (++list.GetEffects().begin()).GetNode();

    list.RemoveByOpcode(creature, 10, cursor, -1, ResourceName());
    EXPECT_EQ(TagsOf(list), std::vector<int>{2});
    EXPECT_EQ(log.removed, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetCursor(), nullptr);  // no walk runs
}

TEST(EffectList, DestroyingTheListDeletesItsEffectsWithoutTheirHooks) {
    RemovalLog log;
    {
        EffectList list;
        list.AddTail(std::make_unique<TaggedEffect>(1, 10, 0, "", log));
        list.AddTail(nullptr);
        EXPECT_EQ(list.GetCount(), 1u);
    }
    EXPECT_TRUE(log.removed.empty());
    EXPECT_EQ(log.destroyed, std::vector<int>{1});
}

TEST(EffectList, AnEffectFileEffectThatDoesNotMatchItselfStaysAndIsReported) {
    SetReportsToStandardError(false);
    RemovalLog log;
    Creature creature;
    EffectList& list = creature.GetTimedEffects();
    list.AddTail(std::make_unique<TaggedEffect>(1, 177, 0, "EFFILE", log));
    const int warnings = GetWarningCount();
    list.RemoveByOpcode(creature, 187, nullptr, -1, ResourceName());
    EXPECT_EQ(GetWarningCount(), warnings + 1);
    EXPECT_EQ(TagsOf(list), std::vector<int>{1});
    list.RemoveByOpcode(creature, 177, nullptr, -1, ResourceName());
    EXPECT_EQ(list.GetCount(), 0u);
    SetReportsToStandardError(true);
}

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
        const EffectList::Node skip =
            c.skipSecond ? std::next(list.GetEffects().begin(), 2).GetNode() : nullptr;
        list.Dispel(creature, skip, c.dispellableOnly, 0, 0, 0);
        EXPECT_EQ(TagsOf(list), c.kept) << c.what;
        EXPECT_FALSE(log.stillListedAtRemoval) << c.what;
        EXPECT_EQ(log.removed.size(), 3 - c.kept.size()) << c.what;
    }
}

// ---- Saving and loading.
// An effect whose body is marked by its opcode, timing and a byte at the end.
std::unique_ptr<Effect> MarkedEffect(std::uint16_t opcode, std::uint32_t timing) {
    auto effect = test::MakeKindEffect(0);
    effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(EffectBodyField::Timing, timing);
    effect->body.bytes[EffectBody::ByteCount - 1] = static_cast<std::uint8_t>(opcode);
    return effect;
}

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
        std::vector<std::uint8_t> block{9, 9};
        const std::int32_t length = list.Save(block, 1, c.timing9Only, c.skipTiming2);
        ASSERT_EQ(static_cast<std::size_t>(length), block.size());
        EXPECT_EQ(block.size(), c.saved.size() * EffectBody::ByteCount);
        EffectList loaded;
        loaded.AddTail(MarkedEffect(99, 0));  // loading appends
        loaded.Load(block.data(), static_cast<std::uint32_t>(block.size()), 0, 1);
        std::vector<std::uint32_t> expected{99};
        expected.insert(expected.end(), c.saved.begin(), c.saved.end());
        EXPECT_EQ(OpcodesOf(loaded), expected);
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

TEST(EffectListSaving, AnEmptyListSavesNothing) {
    EffectList list;
    std::vector<std::uint8_t> block{1, 2, 3};
    EXPECT_EQ(list.Save(block, 1, 0, 0), 0);
    EXPECT_TRUE(block.empty());
}

TEST(EffectListSaving, OnlyWholeRecordsAreLoadedAndAPartialOneIsReported) {
    SetReportsToStandardError(false);
    struct Case {
        const char* what;
        std::uint8_t fullFormat;
        std::size_t length;
        std::size_t effects;
        bool reported;
    };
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
            block[at + opcodeAt] = 10;
        }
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

}  // namespace
}  // namespace wf
