/*
 * Checks how effects are built from records and bodies, how they are copied and compared, and how
 * they are written back to records. Most tests start from MakeRecord, pass it to CreateEffect, and
 * read the body through typed field offsets or turn it back with ToRecord. CreateEffect may change
 * the record it is given, so tests that reuse a record depend on what it did. Opcodes without a
 * kind are expected to give null and raise the assertion count by one, and reports to standard
 * error are switched off around the calls that do this.
 */
#include "effects/effect_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "support/effect_builders.h"

namespace wf {
namespace {

namespace R = EffectRecordField;
namespace B = EffectBodyField;

// Gives nearly every field a value of its own, so that a field copied to the wrong place shows up.
// Timing 0x0301 packs timing code 1 with two flag bits, and 12 and 3 become either level bounds or
// dice, depending on the opcode.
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
    // Fills the record with noise first, so a byte that InitEffectRecord fails to set shows up as
    // 0xEE.
    record.bytes.fill(0xEE);
    InitEffectRecord(record, 187);
    // Relies on a new record being all zero. Opcode 187 fits in the low byte, so byte 0 alone
    // holds it, and the whole array is compared to catch stray writes.
    EffectRecord expected;
    expected.bytes[0] = 187;
    expected.bytes[18] = 100;
    EXPECT_EQ(record.bytes, expected.bytes);
}

TEST(EffectRecords, TheInitialisedBodyHasItsDefaults) {
    const Effect effect;
    const EffectBody& body = effect.body;
    // The length is passed explicitly because the signature is a fixed 8 bytes and need not end in
    // a null.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.bytes.data()), 8), EffectBodySignature);
    EXPECT_EQ(body.Read<std::uint32_t>(B::Opcode), 0u);
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityHigh), 100);
    EXPECT_EQ(body.Read<std::int32_t>(B::SourcePoint), -1);
    // A point takes two 32-bit words, x first and y four bytes on.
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
    // The arguments are source point, source id, target point and owner id. The four coordinates
    // and the two ids all differ, so a swapped pair would fail below.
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
    // The record holds the window in single bytes and the body in 16-bit words, hence the
    // different read types.
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityHigh), 60);
    EXPECT_EQ(body.Read<std::uint16_t>(B::ProbabilityLow), 10);
    EXPECT_EQ(body.ReadName(B::Resource), ResourceName("SPWI101"));
    EXPECT_EQ(body.Read<std::uint32_t>(B::MaxLevel), 12u);
    EXPECT_EQ(body.Read<std::uint32_t>(B::MinLevel), 3u);
    // Opcode 13 does not use dice, so 12 and 3 went to the level bounds and the dice words stay 0.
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
    // Keeps the record's duration apart from the body's, which later holds a tick time once the
    // effect runs.
    EXPECT_EQ(effect->initialDuration, 20);
    EXPECT_EQ(effect->finished, 0);
}

// The class the factory made, told by its typeid.
template <typename Kind>
bool IsOfClass(const Effect& effect) {
    // Compares the exact class. A dynamic_cast would also accept a class derived from Kind.
    return typeid(effect) == typeid(Kind);
}

TEST(CreateEffect, EachOpcodeGetsItsClassAndTheSharedOnesTheirPartners) {
    struct Case {
        std::uint16_t opcode;
        // A pointer to an instance of IsOfClass, which lets a plain table pair an opcode with a
        // type.
        bool (*isOfClass)(const Effect&);
    };
    // Four classes serve two opcodes each: 5 and 241, 122 and 255, 126 and 176, 175 and 185.
    const Case cases[] = {
        {0, &IsOfClass<EffectKind0>},     {5, &IsOfClass<EffectKind5>},     {241, &IsOfClass<EffectKind5>},
        {122, &IsOfClass<EffectKind122>}, {255, &IsOfClass<EffectKind122>}, {126, &IsOfClass<EffectKind126>},
        {176, &IsOfClass<EffectKind126>}, {175, &IsOfClass<EffectKind175>}, {185, &IsOfClass<EffectKind175>},
        {196, &IsOfClass<EffectKind196>}, {261, &IsOfClass<EffectKind261>}, {297, &IsOfClass<EffectKind297>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        EffectRecord record = MakeRecord(c.opcode);
        const auto effect = CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(c.isOfClass(*effect));
        EXPECT_EQ(effect->GetOpcode(), c.opcode);  // a shared class keeps the opcode it was made for
    }
    int made = 0;
    // The sweep includes opcodes without a kind, which would each report an assertion.
    SetReportsToStandardError(false);
    for (std::uint32_t opcode = 0; opcode <= 300; ++opcode) {
        EffectRecord record = MakeRecord(static_cast<std::uint16_t>(opcode));
        made += CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1) != nullptr ? 1 : 0;
        // HasEffectKind has to agree with what the factory makes: 61 and 260 are gaps and 297 is
        // the last opcode with a kind.
        EXPECT_EQ(HasEffectKind(static_cast<std::uint16_t>(opcode)),
                  opcode <= 297 && opcode != 61 && opcode != 260);
    }
    SetReportsToStandardError(true);
    // 0 to 300 is 301 opcodes, less 61, 260, 298, 299 and 300.
    EXPECT_EQ(made, 296);
}

// One pair of record words serves two purposes, and the effect's kind decides which. For opcode 12
// the words 12 and 3 become dice count and sides; for 13 the 12 becomes the maximum level.
// ToRecord and Clone have to make the same choice, or the values would move to the other pair.
TEST(CreateEffect, TheLevelWordsAreDiceOnlyForTheDiceKindsThroughRecordAndClone) {
    for (const std::uint16_t opcode : {12, 17, 18, 13, 241}) {
        SCOPED_TRACE(opcode);
        const bool dice = opcode == 12 || opcode == 17 || opcode == 18;
        EffectRecord record = MakeRecord(opcode);
        // The non-dice kinds get -1 to show that a minimum level of -1 becomes 0.
        record.Write<std::int32_t>(R::MinLevelOrDiceSides, dice ? 3 : -1);
        const auto effect = CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->UsesDiceFields(), dice ? 1 : 0);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::DiceCount), dice ? 12u : 0u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::DiceSides), dice ? 3u : 0u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::MaxLevel), dice ? 0u : 12u);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::MinLevel), 0u);  // -1 came back as 0
        const EffectRecord back = effect->ToRecord();
        // Both groups write back to the same record word, from DiceCount or from MaxLevel.
        EXPECT_EQ(back.Read<std::uint32_t>(R::MaxLevelOrDiceCount), 12u);
        EXPECT_EQ(back.Read<std::uint32_t>(R::MinLevelOrDiceSides), dice ? 3u : 0u);
        const auto copy = effect->Clone();
        ASSERT_NE(copy, nullptr);
        // A clone has to be of the same class, or it would choose the wrong pair of words later.
        EXPECT_EQ(typeid(*copy), typeid(*effect));
        EXPECT_EQ(copy->body.Read<std::uint32_t>(B::DiceCount), dice ? 12u : 0u);
        EXPECT_EQ(copy->body.Read<std::uint32_t>(B::MaxLevel), dice ? 0u : 12u);
    }
}

TEST(EffectRecords, TheTimingFlagsAndTheWindowGoBackIntoTheRecord) {
    struct Case {
        std::uint16_t recordTiming;
        std::uint32_t bodyTiming;
        std::uint32_t flags;
    };
    // The bits 0x0300 move down into the body's flags and the rest stays in the timing: 0x0309
    // splits into timing 9 and flags 3, while 0x1000 stays whole.
    const Case cases[] = {{0x0101, 1, 1}, {0x0201, 1, 2}, {0x0309, 9, 3}, {0x1000, 0x1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordTiming);
        EffectRecord record = MakeRecord(20);
        record.Write<std::uint16_t>(R::Timing, c.recordTiming);
        const auto effect = CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetTiming(), c.bodyTiming);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::Flags), c.flags);
        const EffectRecord back = effect->ToRecord();
        EXPECT_EQ(back.Read<std::uint16_t>(R::Timing), c.recordTiming);
        // Holds because the minimum level here is 3. A -1 would have been changed to 0 in the
        // record itself.
        EXPECT_EQ(back.bytes, record.bytes);  // every record field survives the round trip
    }
}

// For a running effect ToRecord gives the duration now in the body, 123456, and not the 20 the
// effect was made with.
TEST(EffectRecords, ARunningEffectsRecordHoldsItsTickTime) {
    EffectRecord record = MakeRecord(20);
    auto effect = CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
    ASSERT_NE(effect, nullptr);
    effect->SetTiming(EffectTiming::Running);
    effect->SetDuration(123456);
    EXPECT_EQ(effect->ToRecord().Read<std::uint32_t>(R::Duration), 123456u);
}

TEST(EffectCopies, CopyBodyLeavesTheSpareWordAndTheReservedBytes) {
    EffectBody source;
    // Marks all of the source, including the parts that must not be copied.
    source.bytes.fill(0xAB);
    EffectKind20 effect(MakeRecord(20), platform::Point{1, 2}, 3, 4, 5);
    effect.CopyBody(source);
    for (std::size_t at = 0; at < EffectBody::ByteCount; ++at) {
        // The four spare bytes and everything from the reserved block to the end keep the 0 they
        // had in the receiving effect.
        const bool kept = (at >= B::Spare && at < B::Spare + 4) || at >= B::Reserved;
        EXPECT_EQ(effect.body.bytes[at], kept ? 0 : 0xAB) << at;
    }
}

// Contrasts two ways of copying. Clone takes the body and the source id but starts with no owner,
// zero counters and cleared finished and permanentChange. CopyFrom also takes over the owner,
// finished and the first three counters.
TEST(EffectCopies, ACloneKeepsTheTimingStateAndStartsFresh) {
    EffectRecord record = MakeRecord(20);
    record.Write<std::uint16_t>(R::Timing, EffectTiming::DelayedTimed);
    auto effect = CreateEffect(record, platform::Point{7, 8}, 42, platform::Point{9, 10}, 77);
    ASSERT_NE(effect, nullptr);
    effect->SetTiming(EffectTiming::WaitingTimed);
    // Moves the body's duration away from the 20 in the record, so the test can tell the two apart
    // in the copies.
    effect->SetDuration(5000);
    effect->finished = 1;
    effect->permanentChange = 1;
    effect->counters = {1, 2, 3, 4};
    effect->body.Write<std::uint32_t>(B::CasterLevel, 11);
    const auto copy = effect->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTiming(), EffectTiming::WaitingTimed);
    EXPECT_EQ(copy->GetDuration(), 5000u);
    EXPECT_EQ(copy->body.Read<std::uint32_t>(B::CasterLevel), 11u);
    EXPECT_EQ(copy->GetSourcePoint(), (platform::Point{7, 8}));
    EXPECT_EQ(copy->GetTargetPoint(), (platform::Point{9, 10}));
    EXPECT_EQ(copy->sourceId, 42);
    EXPECT_EQ(copy->ownerId, -1);
    EXPECT_EQ(copy->finished, 0);
    EXPECT_EQ(copy->permanentChange, 0);
    EXPECT_EQ(copy->counters, (std::array<std::int32_t, 4>{}));
    // The delayed copy runs as long as the original would: its initial
    // duration is the original's, not the start tick now in its body.
    EXPECT_EQ(copy->initialDuration, 20);

    EffectKind20 target(MakeRecord(20), platform::Point{-1, -1}, -1, -1, -1);
    // Neither 0 nor the source's 4, so it shows whether the fourth counter was cleared, copied or
    // left alone.
    target.counters[3] = 99;
    target.CopyFrom(*effect);
    EXPECT_EQ(target.initialDuration, 20);
    EXPECT_EQ(target.sourceId, 42);
    EXPECT_EQ(target.ownerId, 77);
    EXPECT_EQ(target.finished, 1);
    EXPECT_EQ(target.counters, (std::array<std::int32_t, 4>{1, 2, 3, 99}));  // the fourth counter stays
    EXPECT_EQ(target.GetDuration(), 5000u);
}

TEST(EffectCopies, EqualsAndMatchesCompareTheirOwnFields) {
    // The effects built here are temporaries that live until the end of the full expression, long
    // enough for the comparison to read both.
    const auto make = [](std::uint32_t timing, std::uint32_t duration, const char* resource,
                         std::int32_t source) {
        EffectRecord record = MakeRecord(20);
        record.Write<std::uint16_t>(R::Timing, static_cast<std::uint16_t>(timing));
        record.Write<std::uint32_t>(R::Duration, duration);
        record.WriteName(R::Resource, ResourceName(resource));
        return CreateEffect(record, platform::Point{1, 1}, source, platform::Point{-1, -1}, -1);
    };
    // Equals compares the duration and the source id, as the next two checks show, but ignores the
    // resource.
    EXPECT_TRUE(make(0, 5, "A", 3)->Equals(*make(0, 5, "B", 3))) << "the resource is not compared";
    EXPECT_FALSE(make(0, 5, "A", 3)->Equals(*make(0, 6, "A", 3)));
    EXPECT_FALSE(make(0, 5, "A", 3)->Equals(*make(0, 5, "A", 4)));
    EXPECT_TRUE(make(1, 5, "A", 3)->Matches(*make(1, 9, "A", 4), 0)) << "timing 1 compares no duration";
    // With timing 0 the durations 5 and 9 do count, unlike the timing 1 pair above.
    EXPECT_FALSE(make(0, 5, "A", 3)->Matches(*make(0, 9, "A", 3), 0));
    EXPECT_FALSE(make(1, 5, "A", 3)->Matches(*make(1, 9, "A", 4), 1)) << "strict compares the source";
    // Strict matching still passes over the resource and, for timing 1, the duration. Only the
    // source had to become the same.
    EXPECT_TRUE(make(1, 5, "A", 3)->Matches(*make(1, 9, "B", 3), 1));
}

TEST(CreateEffectFromBody, TheBodysKindWithTheWholeBody) {
    SetReportsToStandardError(false);
    EffectBody body;
    body.Clear();
    body.Write<std::uint32_t>(B::Opcode, 61);
    // Read just before the call, since the count runs on across tests and only the difference
    // means anything.
    const int assertions = GetAssertionCount();
    EXPECT_EQ(CreateEffectFromBody(body), nullptr);
    EXPECT_EQ(GetAssertionCount(), assertions + 1);
    SetReportsToStandardError(true);

    // The same body is reused with an opcode that has a kind.
    body.Write<std::uint32_t>(B::Opcode, 12);
    body.Write<std::uint32_t>(B::Timing, EffectTiming::DelayedTimed);
    body.Write<std::uint32_t>(B::Duration, 20);
    body.Write<std::uint32_t>(B::DiceCount, 4);
    // Set so that the 0 read below proves the spare word is not carried over.
    body.Write<std::uint32_t>(B::Spare, 99);
    const auto effect = CreateEffectFromBody(body);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(IsOfClass<EffectKind12>(*effect));
    // Taken from the duration in the body, which for this delayed timing is still a length.
    EXPECT_EQ(effect->initialDuration, 20);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(B::DiceCount), 4u);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(B::Spare), 0u);
    EXPECT_EQ(effect->sourceId, -1);
    EXPECT_EQ(effect->ownerId, -1);
}

// The change from -1 to 0 is made in the caller's record even when no effect results. 298 and
// 0xFFFF lie past the last kind, while 61 and 260 are gaps inside the range.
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
}

// The base class stands in for no kind: Clone gives null, Apply answers 1, and each raises the
// assertion count by one, hence the 2.
TEST(EffectBase, TheBaseCloneAndApplyReport) {
    SetReportsToStandardError(false);
    Effect effect;
    const int assertions = GetAssertionCount();
    EXPECT_EQ(effect.Clone(), nullptr);
    Creature creature;
    EXPECT_EQ(effect.Apply(creature), 1);
    EXPECT_EQ(GetAssertionCount(), assertions + 2);
    EXPECT_EQ(effect.GetSound(), nullptr) << "no sound until one plays";
    SetReportsToStandardError(true);
}

// An effect built without a record does not take its opcode from its class: its bytes match those
// of a plain Effect, so its opcode is 0 too.
TEST(EffectKinds, TheSevenEmptyConstructionsGiveTheEmptyEffect) {
    // Filled by a lambda so the vector can be const. An initialiser list would have to copy its
    // elements, which unique_ptr does not allow.
    const std::vector<std::unique_ptr<Effect>> effects = [] {
        std::vector<std::unique_ptr<Effect>> made;
        made.push_back(std::make_unique<EffectKind12>());
        made.push_back(std::make_unique<EffectKind13>());
        made.push_back(std::make_unique<EffectKind17>());
        made.push_back(std::make_unique<EffectKind43>());
        made.push_back(std::make_unique<EffectKind134>());
        made.push_back(std::make_unique<EffectKind212>());
        made.push_back(std::make_unique<EffectKind261>());
        return made;
    }();
    const Effect plain;
    for (const auto& effect : effects) {
        EXPECT_EQ(effect->body.bytes, plain.body.bytes);
        EXPECT_EQ(effect->sourceId, -1);
        EXPECT_EQ(effect->ownerId, -1);
    }
    // Checked at compile time: giving this kind an empty constructor stops the build instead of
    // failing a test.
    static_assert(!std::is_default_constructible_v<EffectKind14>);
    static_assert(std::is_default_constructible_v<EffectKind261>);
}

}  // namespace
}  // namespace wf
