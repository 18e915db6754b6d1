#include "effects/effect_factory.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effect.h"
#include "engine/diagnostics.h"

namespace wf {
namespace {

namespace R = EffectRecordField;
namespace B = EffectBodyField;

EffectRecord MakeRecord(std::uint16_t opcode) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    record.Write<std::uint8_t>(R::TargetType, 2);
    record.Write<std::uint8_t>(R::Power, 5);
    record.Write<std::uint32_t>(R::Param1, 0x11223344);
    record.Write<std::uint32_t>(R::Param2, 0x55667788);
    record.Write<std::uint16_t>(R::Timing, 0x0301);
    record.Write<std::uint32_t>(R::Duration, 20);
    record.Write<std::uint8_t>(R::ProbabilityHigh, 60);
    record.Write<std::uint8_t>(R::ProbabilityLow, 10);
    record.WriteName(R::Resource, ResourceName("SPWI101"));
    record.Write<std::uint32_t>(R::MaxLevelOrDiceCount, 12);
    record.Write<std::uint32_t>(R::MinLevelOrDiceSides, 3);
    record.Write<std::uint32_t>(R::SaveType, 4);
    record.Write<std::int32_t>(R::SaveBonus, -2);
    record.Write<std::uint32_t>(R::Special, 77);
    return record;
}

TEST(EffectRecords, ABlankRecordHoldsOnlyItsOpcodeAndTheProbabilityBound) {
    EffectRecord record;
    record.bytes.fill(0xEE);
    InitEffectRecord(record, 187);
    EffectRecord expected;
    expected.bytes[0] = 187;
    expected.bytes[18] = 100;
    EXPECT_EQ(record.bytes, expected.bytes);
}

TEST(EffectRecords, TheInitialisedBodyHasItsDefaults) {
    const Effect effect;
    const EffectBody& body = effect.body;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.bytes.data()), 8), EffectBodySignature);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Opcode), 0u);
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityHigh), 100);
    EXPECT_EQ(body.Read<std::int32_t>(B::SourcePoint), -1);
    EXPECT_EQ(body.Read<std::int32_t>(B::SourcePoint + 4), -1);
    EXPECT_EQ(body.Read<std::int32_t>(B::TargetPoint), -1);
    EXPECT_EQ(body.Read<std::int32_t>(B::TargetPoint + 4), -1);
    EXPECT_EQ(body.Read<std::int32_t>(B::KindValue5), -1);
    EXPECT_EQ(body.Read<std::uint32_t>(B::FileFlag), 1u);
    EXPECT_EQ(effect.sourceId, -1);
    EXPECT_EQ(effect.ownerId, -1);
}

TEST(CreateEffect, FillsTheBodyFromTheRecord) {
    EffectRecord record = MakeRecord(13);
    const auto effect = CreateEffect(record, platform::Point{10, 20}, 5, platform::Point{30, 40}, 9);
    ASSERT_NE(effect, nullptr);
    const EffectBody& body = effect->body;
    EXPECT_EQ(body.Read<std::uint32_t>(B::Opcode), 13u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::TargetType), 2u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Power), 5u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Param1), 0x11223344u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Param2), 0x55667788u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Timing), 1u);  // the two flag bits leave the timing code
    EXPECT_EQ(body.Read<std::uint32_t>(B::Flags), 3u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Duration), 20u);
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityHigh), 60);
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityLow), 10);
    EXPECT_EQ(body.ReadName(B::Resource), ResourceName("SPWI101"));
    EXPECT_EQ(body.Read<std::uint32_t>(B::MaxLevel), 12u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::MinLevel), 3u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::DiceCount), 0u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::DiceSides), 0u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::SaveType), 4u);
    EXPECT_EQ(body.Read<std::int32_t>(B::SaveBonus), -2);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Special), 77u);
    EXPECT_EQ(body.Read<std::int32_t>(B::SourcePoint), 10);
    EXPECT_EQ(body.Read<std::int32_t>(B::SourcePoint + 4), 20);
    EXPECT_EQ(body.Read<std::int32_t>(B::TargetPoint), 30);
    EXPECT_EQ(body.Read<std::int32_t>(B::TargetPoint + 4), 40);
    EXPECT_EQ(body.Read<std::int32_t>(B::KindValue5), -1);
    EXPECT_EQ(body.Read<std::uint32_t>(B::FileFlag), 1u);
    EXPECT_EQ(effect->sourceId, 5);
    EXPECT_EQ(effect->ownerId, 9);
    EXPECT_EQ(effect->initialDuration, 20);
    EXPECT_EQ(effect->finished, 0);
}

TEST(CreateEffect, TheDiceKindsTakeTheLevelWordsAsDice) {
    for (const std::uint16_t opcode : {12, 17, 18}) {
        SCOPED_TRACE(opcode);
        EffectRecord record = MakeRecord(opcode);
        const auto effect = CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::DiceCount), 12u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::DiceSides), 3u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::MaxLevel), 0u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::MinLevel), 0u);
    }
}

TEST(CreateEffect, OpcodesWithoutAKindGiveNullAfterAnAssertionAndTheRecordLosesItsMinusOne) {
    SetReportsToStandardError(false);
    for (const std::uint16_t opcode : {61, 260, 298, 0xFFFF}) {
        SCOPED_TRACE(opcode);
        EffectRecord record = MakeRecord(opcode);
        record.Write<std::int32_t>(R::MinLevelOrDiceSides, -1);
        const int assertions = GetAssertionCount();
        EXPECT_EQ(CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1), nullptr);
        EXPECT_EQ(GetAssertionCount(), assertions + 1);
        EXPECT_EQ(record.Read<std::int32_t>(R::MinLevelOrDiceSides), 0);
    }
    SetReportsToStandardError(true);
    for (const std::uint16_t opcode : {0, 60, 62, 259, 261, 297}) {
        EffectRecord record = MakeRecord(opcode);
        EXPECT_NE(CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1), nullptr)
            << opcode;
    }
}

}  // namespace
}  // namespace wf
