// The kinds of opcodes 274 to 297, the indexed-value kind and the filtered
// effect-file kind (both built by direct construction: no opcode makes
// them), with the effect-file timer over the creature's own passes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "authoring/effect_file_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"
#include "resource_kinds_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace B = EffectBodyField;
namespace L = EffectKindConstants::LateKinds;
// The shorthand follows the timing's number, so a row can name its timing in two characters.
constexpr std::uint32_t T2 = EffectTiming::Equipped;
// Timing 9 matters to the skill kinds: opcode 277 with 5 then adds to the field at 604 and leaves
// the one at 116 at 0, which two rows check separately.
constexpr std::uint32_t T9 = EffectTiming::Permanent;

// An effect of a kind without an opcode, with the builder's body.
template <typename Kind>
std::unique_ptr<Effect> MakeOpenKind(const EffectBodyBuilder& builder, std::int32_t sourceId = -1) {
    // The record only gives the constructor something initialised to read. The values under test
    // arrive afterwards through CopyBody, so a Kind that worked out state from its body while
    // being constructed would not see them.
    EffectRecord record;
    InitEffectRecord(record, 0);
    auto effect = std::make_unique<Kind>(record, platform::Point{-1, -1}, sourceId, -1, -1);
    effect->CopyBody(builder.Body());
    return effect;
}

// Names the block of the creature a row reads back: Current is currentStats, Bonus is
// additiveStats, where added amounts lie as long as the pass does not fold them in.
enum class Block : std::uint8_t { Current, Bonus };

// One effect, the state it starts from and the single field it must leave behind. The same offset
// is used to write the settled value before the pass and to read the result after it.
struct FieldRow {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint32_t timing;
    // The record byte the field's base holds (offset 0: none) and the
    // settled value of the field (mode 2 of the byte and late modes).
    std::size_t baseOffset;
    // Written raw into the creature's record before the pass. SkillPercentOfTheBase puts 40 at
    // byte 61 and asks for 150 percent, which gives 60.
    std::uint8_t base;
    std::int64_t settled;
    // The field after one pass (without the fold) and where it is.
    Block block;
    std::uint16_t offset;
    std::int64_t after;
    // The exact number of assertions the pass must raise: 1 for the rows with a mode the kind does
    // not know, 0 for the others. A bad mode must leave the field at 0 and keep the effect.
    int assertions;
};

class LastOpcodeFields : public StatKindsTest, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(LastOpcodeFields, OnePass) {
    const FieldRow& row = GetParam();
    // Offset 0 doubles as "no byte", so a row cannot test a base that lies in the record's first
    // byte.
    if (row.baseOffset != 0) {
        reinterpret_cast<std::uint8_t*>(&target_->record)[row.baseOffset] = row.base;
    }
    // Must come before the pass, because the percent modes of the byte and late kinds read this
    // block: 50 percent of 7 gives 3, rounded down, and 200 percent of 21 gives 42.
    WriteDerivedField(target_->alternativeStats, row.offset, row.settled);
    Effect* effect =
        Give(EffectBodyBuilder(row.opcode).Param1(row.param1).Param2(row.param2).Timing(row.timing).Make());
    // Started after the effect is given, so the count covers the pass and the checks that follow,
    // not the setup.
    AssertionWatch watch;
    // The pass runs without the fold, so a Bonus row still finds its amount alone in
    // additiveStats.
    RunEffectPass(*target_, false);
    EXPECT_EQ(watch.Count(), row.assertions);
    const CreatureDerivedStats& block =
        row.block == Block::Current ? target_->currentStats : target_->additiveStats;
    // The rows show how the parameter is narrowed. 0x10005 added by 277 keeps its low 16 bits, 5;
    // 0x18000 added by 297 keeps 0x8000, read as -32768; 0x1FE set by 280 keeps its low byte,
    // 0xFE; -1 added by 281 reads back as 255.
    EXPECT_EQ(ReadDerivedField(block, row.offset), row.after);
    EXPECT_EQ(effect->finished, 0);
    EXPECT_EQ(CountEffects(*target_, row.opcode), 1U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, LastOpcodeFields, ::testing::Values(
    FieldRow{"SkillAddsLow16", 277, 0x10005, 0, T2, 0, 0, 0, Block::Bonus, 116, 5, 0},
    FieldRow{"SkillAddsNegative", 278, -3, 0, T2, 0, 0, 0, Block::Bonus, 120, -3, 0},
    FieldRow{"SkillTiming9AddsToItsOwnField", 277, 5, 0, T9, 0, 0, 0, Block::Bonus, 604, 5, 0},
    FieldRow{"SkillTiming9LeavesTheField", 277, 5, 0, T9, 0, 0, 0, Block::Bonus, 116, 0, 0},
    FieldRow{"SkillSetsTheLowByte", 280, 0x1FE, 1, T2, 0, 0, 0, Block::Current, 124, 0xFE, 0},
    FieldRow{"SkillPercentOfTheBase", 277, 150, 2, T2, 61, 40, 0, Block::Current, 116, 60, 0},
    FieldRow{"SkillPermanentTimingIsAnyTiming", 277, 7, 1, EffectTiming::Held, 0, 0, 0, Block::Current, 116, 7, 0},
    FieldRow{"SkillBadMode", 277, 7, 3, T2, 0, 0, 0, Block::Current, 116, 0, 1},
    FieldRow{"ByteAddsMinusOneAs255", 281, -1, 0, T2, 0, 0, 0, Block::Current, 548, 255, 0},
    FieldRow{"ByteSets", 282, 0x10A, 1, T2, 0, 0, 0, Block::Current, 552, 10, 0},
    FieldRow{"BytePercentOfTheSettled", 283, 50, 2, T2, 0, 0, 7, Block::Current, 556, 3, 0},
    FieldRow{"ByteBadMode", 286, 5, 4, T2, 0, 0, 0, Block::Current, 568, 0, 1},
    FieldRow{"Kind284TakesParam2", 284, 9, 0x1234, T2, 0, 0, 0, Block::Current, 560, 0x1234, 0},
    FieldRow{"Kind287First", 287, 44, 0, T2, 0, 0, 0, Block::Current, 572, 44, 0},
    FieldRow{"Kind287Second", 287, 45, 1, T2, 0, 0, 0, Block::Current, 576, 45, 0},
    FieldRow{"Kind287OtherChangesNothing", 287, 46, 2, T2, 0, 0, 0, Block::Current, 576, -1, 0},
    FieldRow{"Kind291TakesParam1", 291, -8, 3, T2, 0, 0, 0, Block::Current, 620, -8, 0},
    FieldRow{"PlainDeathFlag", 292, 0, 1, T2, 0, 0, 0, Block::Current, 628, 1, 0},
    FieldRow{"Kind294", 294, 0, 6, T2, 0, 0, 0, Block::Current, 632, 6, 0},
    FieldRow{"Kind296", 296, 0, 6, T2, 0, 0, 0, Block::Current, 496, 6, 0},
    FieldRow{"LateAdds16Bit", 297, 0x18000, 0, T2, 0, 0, 0, Block::Bonus, 500, -32768, 0},
    FieldRow{"LateSetsUnsignedByte", 295, 0xFF, 1, T2, 0, 0, 0, Block::Current, 490, 255, 0},
    FieldRow{"LatePercentOfTheSettled", 297, 200, 2, T2, 0, 0, 21, Block::Current, 500, 42, 0},
    FieldRow{"LateBadModeStays", 295, 1, 3, T2, 0, 0, 0, Block::Current, 490, 0, 1}
), [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, TheFlagOf165ClearedWithItsEffectsOrSet) {
    Give(EffectBodyBuilder(165).Timing(T2).Make());
    // This second effect goes straight into the equipped list, so the cure has to deal with one
    // the timed list does not hold.
    target_->GetEquippedEffects().AddTail(EffectBodyBuilder(165).Timing(T2).Make());
    Give(EffectBodyBuilder(275).Param2(1).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(180), 1);
    EXPECT_EQ(Current(482), 1);
    EXPECT_EQ(Current(486), 1);

    Effect* cure = Give(EffectBodyBuilder(274).Timing(T2).Make());
    // Applied by hand and not by a pass: a pass takes finished effects out of their list, and the
    // pointer could not be read afterwards.
    cure->Apply(*target_);
    EXPECT_EQ(Current(180), 0);
    EXPECT_EQ(cure->finished, 1);
    EXPECT_EQ(CountEffects(*target_, 165), 0U);
    // Without param2 1 the second flag stays clear.
    target_->currentStats.Reset();
    // The effect lives only until the end of this statement. That is enough, since what is checked
    // is the field it leaves in the creature.
    EffectBodyBuilder(275).Param2(0).Make()->Apply(*target_);
    EXPECT_EQ(Current(486), 0);
}

TEST_F(StatKindsTest, TheIndexedValueByItsIndex) {
    // The ten fields lie four bytes apart from 508, so index 0 is read at 508 and index 9 at 544.
    // Of 0x1F3 only the low byte 0xF3 may arrive.
    for (std::uint32_t index = 0; index < L::IndexedValueCount; ++index) {
        target_->currentStats.Reset();
        std::unique_ptr<Effect> value =
            MakeOpenKind<EffectKindIndexedValue>(EffectBodyBuilder(0).Param1(0x1F3).Param2(index));
        value->Apply(*target_);
        EXPECT_EQ(Current(static_cast<std::uint16_t>(508 + 4 * index)), 0xF3) << index;
        EXPECT_EQ(value->finished, 0);
    }
    // Index 10 is refused: the field after the ten stays as it was.
    target_->currentStats.Reset();
    // Without the range check index 10 would land at 508 + 40 = 548, which is the field opcode 281
    // uses in the rows above.
    std::unique_ptr<Effect> past =
        MakeOpenKind<EffectKindIndexedValue>(EffectBodyBuilder(0).Param1(7).Param2(10));
    AssertionWatch quiet;
    const int warnings = GetWarningCount();
    past->Apply(*target_);
    EXPECT_EQ(GetWarningCount(), warnings + 1);
    // Comparing the whole scalar block with a fresh one shows that the refused index wrote to no
    // other scalar field either.
    EXPECT_EQ(target_->currentStats.CopyScalarBlock(), CreatureDerivedStats().CopyScalarBlock());
}

TEST_F(StatKindsTest, TheVisualImmunityBlocksOnlyItsName) {
    Give(EffectBodyBuilder(293).Resource("SPARKLE").Timing(T2).Make());
    // Two passes must still leave one entry. The list is built anew by a pass, so entries must not
    // pile up while the effect stays on the creature.
    RunEffectPass(*target_);
    RunEffectPass(*target_);
    ASSERT_EQ(target_->currentStats.blockedEffectsA.GetCount(), 1U);
    // The second name differs in its last letter only, so a comparison that stopped early would
    // refuse it too.
    for (const auto& [name, admitted] : {std::pair<const char*, int>{"SPARKLE", 0}, {"SPARKLF", 1}}) {
        std::unique_ptr<Effect> visual = EffectBodyBuilder(215).Resource(name).Timing(T2).Make(target_->id);
        EXPECT_EQ(Admit(*visual), admitted) << name;
    }
    // The same name under another opcode is admitted: the immunity looks at the kind of the
    // incoming effect as well as at its resource.
    std::unique_ptr<Effect> other = EffectBodyBuilder(214).Resource("SPARKLE").Timing(T2).Make(target_->id);
    EXPECT_EQ(Admit(*other), 1);
}

class EffectFileTimerTest : public ResourceKindsTest {
protected:
    EffectFileTimerTest() {
        // The file's effect lasts 100 seconds, far longer than these tests run, so what a timer
        // has made is still there for Made() to count. The file has to be written before Refresh,
        // as in the tests that add their own files.
        WriteEffectFile(folder_, "TICKEFF",
                        EffectBodyBuilder(291).Param1(3).Timing(EffectTiming::Seconds).Duration(100).Body());
        Refresh();
        target_->identity.allegiance = 2;
    }
    // The effects the timer made so far.
    std::size_t Made() { return CountEffects(*target_, 291); }
};

TEST_F(EffectFileTimerTest, EveryPeriodKeepsItsProgressAcrossRebuilds) {
    Effect* timer = Give(EffectBodyBuilder(276)
                             .Param1(6)
                             .Param2(3)
                             .Resource("TICKEFF")
                             .Timing(EffectTiming::Held)
                             .Make(source_->id));
    // The first five seconds make nothing; the sixth makes one.
    AssertionWatch quiet;
    // Fifteen ticks are one second. The clock moves on by one after each ProcessEffects call, so
    // the passes and the world's time stay in step.
    for (int tick = 0; tick < 5 * 15; ++tick) {
        target_->ProcessEffects(1);
        GetWorld().clock.time += 1;
    }
    EXPECT_EQ(Made(), 0U);
    const auto& timers = target_->currentStats.ownedObjects.GetTimers();
    ASSERT_EQ(timers.size(), 1U);
    // Read here and not kept for later: the passes below may rebuild the owned timers, and this
    // pointer would then be stale.
    const auto* kept = dynamic_cast<const PeriodicEffectFileTimer*>(timers.front().get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->effectSourceId, source_->id);
    EXPECT_EQ(kept->effectFile, ResourceName("TICKEFF"));
    // Held: the timer never runs out.
    EXPECT_GT(kept->remaining, 1000000);
    // These ticks bring the total to 90, six seconds. If a rebuild started the timer's count
    // again, the period of 6 would not be reached and Made() would stay at 0.
    for (int tick = 0; tick < 15; ++tick) {
        target_->ProcessEffects(1);
        GetWorld().clock.time += 1;
    }
    EXPECT_EQ(Made(), 1U);
    EXPECT_EQ(timer->finished, 0);
}

// A timer that has ended (here at once, of an unknown type) is not built
// and reported again at every later pass.
TEST_F(EffectFileTimerTest, AnEndedTimerIsNotBuiltAgain) {
    Effect* timer = Give(
        EffectBodyBuilder(276).Param1(6).Param2(1).Resource("TICKEFF").Timing(EffectTiming::Held).Make());
    // Made before the first pass, so the one report of the unknown type is counted. Sixty ticks
    // follow, and a timer built again would add to the count.
    AssertionWatch watch;
    for (int tick = 0; tick < 4 * 15; ++tick) {
        target_->ProcessEffects(1);
        GetWorld().clock.time += 1;
    }
    EXPECT_EQ(watch.Count(), 1);
    EXPECT_EQ(target_->currentStats.ownedObjects.GetCount(), 0U);
    // The effect itself stays although its timer is gone, so later passes still meet it and must
    // remember that its timer has ended.
    EXPECT_EQ(timer->finished, 0);
    EXPECT_EQ(Made(), 0U);
}

TEST_F(EffectFileTimerTest, TheTimerByType) {
    struct Case {
        // Only the low 16 bits choose the type: 0x10003 gives the same timer as 3 would.
        std::uint32_t type;
        // Its meaning follows the type. It is the threshold for type 0, the amount for type 2 and
        // the interval for types 3 and 4; the remaining values are then 1.
        std::int32_t param1;
        // The first word of the kind values, which gives type 4 its amount: 2 every 6 seconds in
        // the row below.
        std::uint32_t extra;
        std::int16_t pattern;
        std::int16_t threshold;
        std::int16_t amount;
        std::int16_t interval;
        // False for the unknown type 1, whose timer is made with threshold -1, no time left and
        // one assertion.
        bool timed;
        int assertions;
        const char* file = "TICKEFF";
        // What the timer holds after the name is checked: "..\a" becomes an empty name, while the
        // rest of the timer is built as usual.
        const char* keptFile = "TICKEFF";
    };
    for (const Case c : {Case{0, 4, 0, PeriodicPattern::WhileThreshold, 4, 1, 1, true, 0},
                         Case{2, 3, 0, PeriodicPattern::EverySecond, 1, 3, 1, true, 0},
                         Case{0x10003, 6, 0, PeriodicPattern::EveryInterval, 1, 1, 6, true, 0},
                         Case{4, 6, 2, PeriodicPattern::EveryInterval, 1, 2, 6, true, 0},
                         Case{1, 6, 0, PeriodicPattern::WhileThreshold, -1, 1, 1, false, 1},
                         // A name that is no plain resource name is not kept.
                         Case{2, 3, 0, PeriodicPattern::EverySecond, 1, 3, 1, true, 0, "..\\a", ""}}) {
        SCOPED_TRACE(c.type);
        // Timers of the row before must be gone, since exactly one is expected after Apply and the
        // first in the list is the one examined.
        target_->currentStats.ownedObjects.DeleteAll();
        target_->currentStats.ownedObjects.DeleteAll();
        std::unique_ptr<Effect> effect = EffectBodyBuilder(276)
                                             .Param1(c.param1)
                                             .Param2(c.type)
                                             .Word(B::KindValues, c.extra)
                                             .Resource(c.file)
                                             .Timing(EffectTiming::Running)
                                             .Duration(GetWorld().clock.time + 150)
                                             .Make();
        AssertionWatch watch;
        effect->Apply(*target_);
        EXPECT_EQ(watch.Count(), c.assertions);
        ASSERT_EQ(target_->currentStats.ownedObjects.GetCount(), 1U);
        const auto* timer = dynamic_cast<const PeriodicEffectFileTimer*>(
            target_->currentStats.ownedObjects.GetTimers().front().get());
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->pattern, c.pattern);
        EXPECT_EQ(timer->threshold, c.threshold);
        EXPECT_EQ(timer->amount, c.amount);
        EXPECT_EQ(timer->interval, c.interval);
        // With the Running timing the duration is a moment on the world's clock. It was set 150
        // past the present, so 150 remain.
        EXPECT_EQ(timer->remaining, c.timed ? 150 : 0);
        EXPECT_EQ(timer->effectFile, ResourceName(c.keptFile));
    }
}

TEST_F(EffectFileTimerTest, TheFilteredFileEffectAppliesToMatchingCreatures) {
    // The file's effect of opcode 291 puts its param1 into the field at 620, so a 9 there shows
    // that the file was really applied.
    WriteEffectFile(folder_, "ADDVALUE", EffectBodyBuilder(291).Param1(9).Timing(T2).Body());
    // The file holds an effect that applies the same file again. Without a stop to the nesting,
    // applying it would not end.
    WriteEffectFile(folder_, "SELFNEST",
                    EffectBodyBuilder(177).Param2(4).Resource("SELFNEST").Timing(T2).Body());
    Refresh();
    ObjectSpecifier identity = *target_->GetIdentity();
    identity.race = 6;
    target_->SetIdentity(identity, 1, 1);
    struct Case {
        const char* name;
        std::uint32_t selector;
        // The race asked for when the selector is 4; 0 matches whatever race the creature has. The
        // target was given race 6 above.
        std::int32_t wanted;
        const char* file;
        std::int64_t value;
        // A creature that does not match, an unknown selector and a file nested in itself end the
        // effect. A missing file does not: the effect stays and changes nothing.
        bool finished;
    };
    for (const Case c :
         {Case{"any race", 4, 0, "ADDVALUE", 9, false}, Case{"its race", 4, 6, "ADDVALUE", 9, false},
          Case{"another race", 4, 7, "ADDVALUE", 0, true}, Case{"no such filter", 9, 0, "ADDVALUE", 0, true},
          Case{"a missing file stays", 4, 0, "NOFILE", 0, false},
          Case{"a file naming itself ends", 4, 0, "SELFNEST", 0, true}}) {
        SCOPED_TRACE(c.name);
        target_->currentStats.Reset();
        std::unique_ptr<Effect> filtered = MakeOpenKind<EffectKindFilteredEffectFile>(
            EffectBodyBuilder(0).Param1(c.wanted).Param2(c.selector).Resource(c.file).Timing(T2));
        AssertionWatch quiet;
        filtered->Apply(*target_);
        EXPECT_EQ(Current(620), c.value);
        EXPECT_EQ(filtered->finished, c.finished ? 1 : 0);
    }
}

// A form change inside an effect file gives the creature its own look back
// when the effect of the file leaves.
TEST_F(EffectFileTimerTest, AFormChangeInsideAnEffectFileRestoresTheAppearanceAtRemoval) {
    WriteEffectFile(folder_, "FORMEFF",
                    EffectBodyBuilder(135).Param2(1).Resource("NOFORM").Timing(T2).Body());
    Refresh();
    EffectBodyBuilder outer(177);
    outer.Param2(4).Resource("FORMEFF").Timing(T2);
    std::vector<std::pair<const char*, std::unique_ptr<Effect>>> kinds;
    // The same file is applied through opcode 177 and through the kind without an opcode, since
    // both must pass the removal on to the effects inside the file.
    kinds.emplace_back("by opcode", outer.Make());
    kinds.emplace_back("filtered", MakeOpenKind<EffectKindFilteredEffectFile>(
                                       EffectBodyBuilder(0).Param2(4).Resource("FORMEFF").Timing(T2)));
    for (auto& [name, effect] : kinds) {
        SCOPED_TRACE(name);
        AssertionWatch quiet;
        effect->Apply(*target_);
        // Cleared between Apply and OnRemove, so the flag found set below can only come from the
        // removal.
        target_->appearanceRestorePending = false;
        effect->OnRemove(*target_);
        EXPECT_TRUE(target_->appearanceRestorePending);
    }
}

}  // namespace
}  // namespace wf::test
