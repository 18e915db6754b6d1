// The animation exchange of the form and gender kinds (and of the restore
// once they are gone) on the tick thread, while the drawing thread reads the
// creature's animation through its bounded read: the exchange happens with
// the creature held for writing, so a frame either sees a whole animation
// object or skips the creature.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "animation_kinds_fixture.h"
#include "core/object_table.h"
#include "effects/effect_list.h"

namespace wf::test {
namespace {

constexpr std::uint32_t Temporary = EffectTiming::Equipped;
// How long a frame waits for a creature the tick writes before skipping it.
constexpr int DrawReadTimeoutMs = 2;

struct SeenForm {
    std::uint16_t animationId;
    std::uint8_t footprint;
};

TEST_F(AnimationKindsTest, DrawingReadsWholeAnimationsWhileTheTickExchangesThem) {
    World& world = GetWorld();
    const std::int32_t id = target_->id;
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int round = 0; round < 200; ++round) {
            // Another form (another footprint) or the other gender, then back
            // to the creature's own once the effect is gone.
            const bool form = round % 2 == 0;
            const std::uint16_t opcode = form ? 53 : 71;
            target_->GetTimedEffects().AddTail(
                EffectBodyBuilder(opcode).Param1(form ? 200 : 0).Param2(0).Timing(Temporary).Make());
            target_->ProcessEffects(1);
            target_->GetTimedEffects().RemoveByOpcode(*target_, opcode, nullptr, -1, ResourceName());
            target_->ProcessEffects(1);
        }
        done.store(true);
    });
    std::vector<SeenForm> seen;
    while (!done.load()) {
        AreaObject* object = nullptr;
        const ObjectTableResult answer =
            world.objectTable.GetForRead(id, ThreadClass::Draw, &object, DrawReadTimeoutMs);
        if (answer != ObjectTableResult::Ok) {
            continue;  // the frame skips the creature
        }
        const CreatureAnimation* animation = static_cast<Creature*>(object)->GetAnimation();
        if (animation != nullptr) {
            seen.push_back({animation->GetAnimationId(), animation->GetFootprint()});
        }
        static_cast<void>(world.objectTable.ReleaseRead(id, ThreadClass::Draw, -1));
        std::this_thread::yield();
    }
    tick.join();
    for (const SeenForm& form : seen) {
        const bool known = (form.animationId == 100 && form.footprint == 1) ||
                           (form.animationId == 116 && form.footprint == 1) ||
                           (form.animationId == 200 && form.footprint == 3);
        EXPECT_TRUE(known) << "animation " << form.animationId << " of footprint " << int{form.footprint};
    }
    ASSERT_NE(target_->GetAnimation(), nullptr);
    EXPECT_EQ(target_->GetAnimation()->GetAnimationId(), 100);
    EXPECT_EQ(target_->GetFootprintSize(), 1);
    EXPECT_EQ(target_->animationChangeDepth, 0);
    EXPECT_FALSE(target_->appearanceRestorePending);
}

}  // namespace
}  // namespace wf::test
