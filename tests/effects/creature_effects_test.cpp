#include <gtest/gtest.h>

#include "effect_engine_fixture.h"
#include "effects/effect_list.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

class CreatureEffectsTest : public EffectEngineTest {};

TEST_F(CreatureEffectsTest, AddEffectKeepsAnAdmittedEffectInTheSelectedList) {
    target_->rollBytes = {10, 10, 10, 10, 10, 0, 50};
    target_->AddEffect(MakeEffect(), EquippedEffectListSelector, 0, 1);
    target_->AddEffect(MakeEffect(), TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetEquippedEffects().GetCount(), 1u);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);

    std::unique_ptr<Effect> unlikely = MakeEffect();
    unlikely->body.Write<std::uint16_t>(B::ProbabilityHigh, 10);
    target_->AddEffect(std::move(unlikely), TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);
    target_->AddEffect(nullptr, TimedEffectListSelector, 0, 1);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 1u);
    EXPECT_EQ(target_->AcceptsEffect(*MakeEffect()), 1);
}

TEST_F(CreatureEffectsTest, TheTickRerollsWithBitSevenClearAndCountsDown) {
    FixedRandom highest({32767});
    target_->rollBytes.fill(0xFF);
    target_->statusCountdown = 2;
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->rollBytes, (std::array<std::uint8_t, 7>{8, 8, 8, 8, 8, 67, 67}));
    EXPECT_EQ(target_->statusCountdown, 1);
    target_->ProcessEffects(5);
    EXPECT_EQ(target_->statusCountdown, 0);

    FixedRandom lowest({0, 19, 99});
    target_->ProcessEffects(1);
    for (std::size_t index = 0; index < 5; ++index) {
        EXPECT_GE(target_->rollBytes[index], 1);
        EXPECT_LE(target_->rollBytes[index], 20);
    }
    EXPECT_LE(target_->rollBytes[5], 99);
    EXPECT_LE(target_->rollBytes[6], 99);
}

TEST_F(CreatureEffectsTest, TheTickWorksOffTheRefusedEffectsAndTimers) {
    target_->GetActiveStats().blockedGroupsA.AddTail(5);
    std::unique_ptr<Effect> effect = MakeEffect();
    effect->body.Write<std::uint32_t>(B::PrimaryGroup, 5);
    target_->AddEffect(std::move(effect), TimedEffectListSelector, 0, 1);
    ASSERT_EQ(target_->refusedEffects.GetCount(), 1u);
    target_->periodicTimers.AddTail(std::make_unique<PeriodicTimerKind2>());
    auto lasting = std::make_unique<PeriodicTimerKind4>();
    lasting->remaining = 1000;
    target_->currentStats.ownedObjects.AddTail(std::move(lasting));
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{4742}));
    EXPECT_EQ(target_->currentStats.ownedObjects.passCounter, 1);
    EXPECT_EQ(target_->periodicTimers.GetCount(), 1u);
}

TEST_F(CreatureEffectsTest, TheNameColourTableIsBounded) {
    target_->record.colourIndex = 1;
    const std::uint32_t second = target_->GetNameColour();
    target_->record.colourIndex = 0;
    const std::uint32_t first = target_->GetNameColour();
    EXPECT_NE(first, second);
    target_->record.colourIndex = 200;
    EXPECT_EQ(target_->GetNameColour(), first);
}

}  // namespace
}  // namespace wf::test
