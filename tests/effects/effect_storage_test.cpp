// The effect storage: effects made one after another lie side by side,
// deleted effects give their slots back to the next ones made, and sizes
// beyond the slots are served by the heap.
#include "effects/effect_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "effects/effect.h"
#include "effects/effect_list.h"

namespace wf::test {
namespace {

std::uintptr_t AddressOf(const void* memory) {
    return reinterpret_cast<std::uintptr_t>(memory);
}

// A kind of the largest slot size, which no kind of the game reaches, so
// that those slots are its own in this program.
class WideEffect final : public Effect {
public:
    std::array<std::uint8_t, effect_storage::LargestSlot - sizeof(Effect)> extra{};
};
static_assert(sizeof(WideEffect) == effect_storage::LargestSlot);

TEST(EffectStorageTest, EffectsMadeTogetherLieSideBySideAndGiveTheirSlotsBack) {
    const std::size_t spacing = effect_storage::SlotSpacing(sizeof(WideEffect));
    if (spacing == 0) {
        GTEST_SKIP() << "under the address checker effects live on the general heap";
    }
    EXPECT_GE(spacing, effect_storage::LargestSlot);
    const std::size_t inUseBefore = effect_storage::SlotsInUse(sizeof(WideEffect));
    std::vector<std::unique_ptr<Effect>> effects;
    for (int index = 0; index < 12; ++index) {
        effects.push_back(std::make_unique<WideEffect>());
    }
    EXPECT_EQ(effect_storage::SlotsInUse(sizeof(WideEffect)), inUseBefore + 12);
    for (std::size_t index = 0; index < effects.size(); ++index) {
        EXPECT_EQ(AddressOf(effects[index].get()) % effect_storage::SlotAlignment, 0u) << index;
        if (index > 0) {
            EXPECT_EQ(AddressOf(effects[index].get()), AddressOf(effects[index - 1].get()) + spacing)
                << "effect " << index << " follows the one made before it";
        }
    }
    // Deleted through the base class: the slot goes back to its own size.
    const Effect* freed = effects[5].get();
    effects[5].reset();
    EXPECT_EQ(effect_storage::SlotsInUse(sizeof(WideEffect)), inUseBefore + 11);
    effects[5] = std::make_unique<WideEffect>();
    EXPECT_EQ(effects[5].get(), freed) << "the next effect made takes the freed slot";
    // Making and deleting again and again takes no new memory.
    for (int round = 0; round < 100; ++round) {
        effects.clear();
        for (int index = 0; index < 12; ++index) {
            effects.push_back(std::make_unique<WideEffect>());
        }
    }
    effects.clear();
    EXPECT_EQ(effect_storage::SlotsInUse(sizeof(WideEffect)), inUseBefore);
}

TEST(EffectStorageTest, ManyEffectsShareFewLargePageSizedBlocks) {
    if (effect_storage::SlotSpacing(sizeof(WideEffect)) == 0) {
        GTEST_SKIP() << "under the address checker effects live on the general heap";
    }
    // Four megabytes of effects: the slots come from blocks of two megabytes
    // on two-megabyte bounds, so they lie in two such ranges at most (small
    // blocks anywhere on the heap would spread over a third one).
    constexpr std::uintptr_t Range = 2 * 1024 * 1024;
    constexpr int Count = 4000;
    std::vector<std::unique_ptr<Effect>> effects;
    effects.reserve(Count);
    for (int index = 0; index < Count; ++index) {
        effects.push_back(std::make_unique<WideEffect>());
    }
    std::vector<std::uintptr_t> ranges;
    for (const std::unique_ptr<Effect>& effect : effects) {
        const std::uintptr_t range = AddressOf(effect.get()) / Range;
        if (std::find(ranges.begin(), ranges.end(), range) == ranges.end()) {
            ranges.push_back(range);
        }
    }
    EXPECT_LE(ranges.size(), 2u);
}

TEST(EffectStorageTest, EveryEffectKindComesFromTheStorage) {
    const std::size_t before = effect_storage::SlotsInUse(sizeof(Effect));
    {
        const std::unique_ptr<Effect> effect = std::make_unique<Effect>();
        EXPECT_EQ(effect_storage::SlotsInUse(sizeof(Effect)), before + 1);
        EXPECT_EQ(effect->GetOpcode(), 0u) << "the storage changes nothing of what an effect holds";
    }
    EXPECT_EQ(effect_storage::SlotsInUse(sizeof(Effect)), before);
}

TEST(EffectStorageTest, AListsPlacesComeFromTheStorageAndGoBackWithTheList) {
    constexpr std::size_t BlockSize = sizeof(EffectListNodeBlock);
    const std::size_t before = effect_storage::SlotsInUse(BlockSize);
    {
        EffectList list;
        EXPECT_EQ(effect_storage::SlotsInUse(BlockSize), before) << "an empty list holds no places";
        // One block more for each ten effects.
        for (std::size_t index = 0; index < 2 * EffectListNodeBlock::NodeCount + 1; ++index) {
            auto effect = std::make_unique<Effect>();
            effect->sourceId = static_cast<std::int32_t>(index);
            list.AddTail(std::move(effect));
        }
        EXPECT_EQ(effect_storage::SlotsInUse(BlockSize), before + 3);
        std::int32_t expected = 0;
        for (const std::unique_ptr<Effect>& effect : list.GetEffects()) {
            EXPECT_EQ(effect->sourceId, expected++);
        }
        EXPECT_EQ(expected, 2 * static_cast<std::int32_t>(EffectListNodeBlock::NodeCount) + 1);
        // Emptied, the list's blocks go back to the storage.
        list.DeleteAll();
        EXPECT_EQ(effect_storage::SlotsInUse(BlockSize), before);
        list.AddTail(std::make_unique<Effect>());
        EXPECT_EQ(effect_storage::SlotsInUse(BlockSize), before + 1);
    }
    EXPECT_EQ(effect_storage::SlotsInUse(BlockSize), before) << "a deleted list gives its places back";
}

TEST(EffectStorageTest, SizesAndEdges) {
    // Beyond the largest slot: the heap, aligned as the slots are.
    void* large = effect_storage::Allocate(effect_storage::LargestSlot + 1);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(AddressOf(large) % effect_storage::SlotAlignment, 0u);
    EXPECT_EQ(effect_storage::SlotsInUse(effect_storage::LargestSlot + 1), 0u);
    effect_storage::Release(large, effect_storage::LargestSlot + 1);
    // A size between two slot sizes takes the larger slot, and null is ignored.
    constexpr std::size_t Odd = effect_storage::LargestSlot - effect_storage::SlotAlignment - 1;
    const std::size_t before = effect_storage::SlotsInUse(Odd);
    void* odd = effect_storage::Allocate(Odd);
    EXPECT_EQ(AddressOf(odd) % effect_storage::SlotAlignment, 0u);
    EXPECT_EQ(effect_storage::SlotsInUse(Odd), before + 1);
    EXPECT_EQ(effect_storage::SlotsInUse(Odd + 1), before + 1) << "the same slot size";
    effect_storage::Release(odd, Odd);
    effect_storage::Release(nullptr, 64);
    EXPECT_EQ(effect_storage::SlotsInUse(Odd), before);
}

TEST(EffectStorageTest, ThreadsMakeAndDeleteEffectsAtOnce) {
    const std::size_t before = effect_storage::SlotsInUse(sizeof(Effect));
    const auto churn = [] {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::unique_ptr<Effect>> effects;
            for (int index = 0; index < 20; ++index) {
                effects.push_back(std::make_unique<Effect>());
                effects.back()->sourceId = index;
            }
            for (int index = 0; index < 20; ++index) {
                ASSERT_EQ(effects[static_cast<std::size_t>(index)]->sourceId, index);
            }
        }
    };
    std::thread first(churn);
    std::thread second(churn);
    first.join();
    second.join();
    EXPECT_EQ(effect_storage::SlotsInUse(sizeof(Effect)), before);
}

}  // namespace
}  // namespace wf::test
