#include "effects/effect_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"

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
    const Effect* cursor = (++list.GetEffects().begin())->get();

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
        const Effect* skip = c.skipSecond ? std::next(list.GetEffects().begin(), 2)->get() : nullptr;
        list.Dispel(creature, skip, c.dispellableOnly, 0, 0, 0);
        EXPECT_EQ(TagsOf(list), c.kept) << c.what;
        EXPECT_FALSE(log.stillListedAtRemoval) << c.what;
        EXPECT_EQ(log.removed.size(), 3 - c.kept.size()) << c.what;
    }
}

}  // namespace
}  // namespace wf
