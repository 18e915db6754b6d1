// The factory over every opcode: each opcode with a kind gets an effect of
// its opcode that applies to a plain creature standing in an area, and whose
// body comes back byte for byte through a saved list; the two open opcodes
// get none.
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "stat_kinds_fixture.h"

namespace wf::test {
namespace {

constexpr std::uint16_t LastOpcode = 297;

bool IsOpenOpcode(std::uint16_t opcode) {
    return opcode == 61 || opcode == 260;
}

class FactorySweepTest : public StatKindsTest {};

TEST_F(FactorySweepTest, EveryOpcodeButTheOpenOnesMakesAKindThatAppliesAndComesBackWhole) {
    AssertionWatch quiet;
    for (std::uint16_t opcode = 0; opcode <= LastOpcode; ++opcode) {
        SCOPED_TRACE(opcode);
        EffectRecord record;
        InitEffectRecord(record, opcode);
        record.Write<std::uint16_t>(EffectRecordField::Timing, EffectTiming::Equipped);
        std::unique_ptr<Effect> effect =
            CreateEffect(record, platform::Point{-1, -1}, source_->id, platform::Point{-1, -1}, -1);
        if (IsOpenOpcode(opcode)) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetOpcode(), opcode);
        // A creature of its own, so that one kind's change meets no other's.
        Creature* creature = Place(platform::Point{120, 140});
        ASSERT_NE(creature, nullptr);
        creature->hitPoints = 20;
        effect->Apply(*creature);
        EXPECT_EQ(creature->area, area_);

        EffectList saved;
        saved.AddTail(effect->Clone());
        std::vector<std::uint8_t> first;
        ASSERT_EQ(saved.Save(first, 1, 0, 0), static_cast<std::int32_t>(sizeof(EffectBody)));
        EffectList loaded;
        loaded.Load(first.data(), static_cast<std::uint32_t>(first.size()), 0, 1);
        ASSERT_EQ(loaded.GetCount(), 1U);
        const Effect& back = *loaded.GetEffects().front();
        EXPECT_EQ(typeid(back), typeid(*effect));
        std::vector<std::uint8_t> second;
        ASSERT_EQ(loaded.Save(second, 1, 0, 0), static_cast<std::int32_t>(sizeof(EffectBody)));
        EXPECT_EQ(first, second);
    }
}

}  // namespace
}  // namespace wf::test
