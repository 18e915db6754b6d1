// The allegiance change kind and the identity and creature-type kinds.
#include <gtest/gtest.h>

#include "core/application.h"
#include "core/world.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect_list.h"
#include "stat_kinds_fixture.h"

namespace wf::test {
namespace {

namespace S = EffectKindConstants::StateBit;
namespace C = EffectKindConstants;
// Held is the permanent timing in the tables of this file: a kind that applies under it is
// expected to write the base values and to leave the list after one pass. Equipped changes the
// live values alone and keeps the effect listed.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// Admits the effect (its admission member runs) and lists it.
void AdmitAndList(Creature& target, std::unique_ptr<Effect> effect) {
    // Seven bytes, one for each pointer argument of CheckApply below. They are fixed, so each run
    // admits the effect with the same rolls.
    std::array<std::uint8_t, 7> rolls{10, 10, 10, 10, 10, 0, 50};
    std::uint8_t* r = rolls.data();
    // An ASSERT in a void helper returns from the helper only, not from the calling test. When
    // admission fails, the effect is destroyed here with its unique_ptr, the list stays without
    // it, and the caller goes on to run its pass and its own expectations.
    ASSERT_EQ(effect->CheckApply(target, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6), 1);
    target.GetTimedEffects().AddTail(std::move(effect));
}

// One row of the allegiance table. The type goes into param2 of the effect, allegiance is what
// both the live identity and the first stored specifier must show afterwards, and secondStored is
// the same for the second specifier. The name becomes part of the test name, so it has to be
// unique in the table and hold only letters, digits and underscores.
struct AllegianceCase {
    const char* name;
    std::uint32_t type;
    std::uint32_t timing;
    std::uint8_t sourceAllegiance;
    std::uint8_t allegiance;
    std::uint8_t secondStored;
    bool stays;
};

class AllegianceTable : public StatKindsTest, public ::testing::WithParamInterface<AllegianceCase> {};

// The target starts with 128 in the live and first stored places and 99 in the second, so an
// untouched place can be told from a written one. A temporary type 0 leaves the 99, temporary
// types 1 and 4 put 200 there, and the permanent rows store the same value as the live one.
TEST_P(AllegianceTable, OnePass) {
    const AllegianceCase& c = GetParam();
    source_->GetIdentity()->allegiance = c.sourceAllegiance;
    target_->GetIdentity()->allegiance = 128;
    target_->firstStoredSpecifier.allegiance = 128;
    target_->secondStoredSpecifier.allegiance = 99;
    AdmitAndList(*target_, EffectBodyBuilder(5).Param2(c.type).Timing(c.timing).Make(source_->id));
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->GetIdentity()->allegiance, c.allegiance);
    EXPECT_EQ(target_->firstStoredSpecifier.allegiance, c.allegiance);
    EXPECT_EQ(target_->secondStoredSpecifier.allegiance, c.secondStored);
    // The live bit is expected in every row, even for type 6, which changes no allegiance and
    // leaves the 128 in place.
    EXPECT_EQ(target_->currentStats.stateFlags & S::Charmed, S::Charmed);
    // Only the permanent timing may reach the base flags. A temporary charm that set them would
    // outlast its effect.
    EXPECT_EQ(target_->baseStateFlags & S::Charmed, c.timing == T1 ? S::Charmed : 0U);
    EXPECT_EQ(CountEffects(*target_, 5), c.stays ? 1U : 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, AllegianceTable, ::testing::Values(
    AllegianceCase{"PartySideTemporary", 0, T2, 2, C::FirstDefaultAllegiance, 99, true},
    AllegianceCase{"PartySidePermanent", 0, T1, 2, C::FirstDefaultAllegiance, C::FirstDefaultAllegiance, false},
    AllegianceCase{"HostileSourceReplaced", 0, T2, 255, C::HostileSourceReplacement, 99, true},
    AllegianceCase{"TemporaryOpposesTheSource", 1, T2, 2, C::FirstDefaultAllegiance, 200, true},
    AllegianceCase{"SecondDefault", 2, T2, 2, C::SecondDefaultAllegiance, 99, true},
    AllegianceCase{"Type4Opposes", 4, T2, 2, C::SecondDefaultAllegiance, 200, true},
    AllegianceCase{"ForcedHostile", 5, T1, 2, C::HostileSourceAllegiance, C::HostileSourceAllegiance, false},
    AllegianceCase{"QuietType5", 1005, T1, 2, C::HostileSourceAllegiance, C::HostileSourceAllegiance, false},
    AllegianceCase{"TypeOutOfRangeOnlyTheBit", 6, T2, 2, 128, 99, true}
), [](const ::testing::TestParamInfo<AllegianceCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, AllegianceLeavesAnotherGeneralAlone) {
    // The target's general is 3 and the effect asks for 4 in param1, so neither the allegiance nor
    // the charm bit may change. The effect still stays listed, which means a mismatch is not a
    // reason to drop it.
    target_->GetIdentity()->general = 3;
    target_->GetIdentity()->allegiance = 128;
    AdmitAndList(*target_, EffectBodyBuilder(5).Param1(4).Param2(0).Timing(T2).Make(source_->id));
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->GetIdentity()->allegiance, 128);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Charmed, 0U);
    EXPECT_EQ(CountEffects(*target_, 5), 1U);
}

// Type 2 takes its side from the source, which is 255 at the first pass. Were the source read
// again at the second pass, its new allegiance 2 would give SecondDefaultAllegiance, as the
// SecondDefault row of the table shows.
TEST_F(StatKindsTest, AllegianceRemembersTheSideAfterTheSourceWent) {
    source_->GetIdentity()->allegiance = 255;
    target_->GetIdentity()->allegiance = 128;
    AdmitAndList(*target_, EffectBodyBuilder(5).Param2(2).Timing(T2).Make(source_->id));
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->GetIdentity()->allegiance, C::HostileSourceAllegiance);
    // The source changes sides (or leaves): the remembered side holds.
    source_->GetIdentity()->allegiance = 2;
    // The live value is put back to 128 so that the second pass has to write the result itself.
    // Without this the expectation below would hold on what the first pass left.
    target_->GetIdentity()->allegiance = 128;
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->GetIdentity()->allegiance, C::HostileSourceAllegiance);
}

TEST_F(StatKindsTest, AllegianceFeedbackTexts) {
    // The bit is added with an or, which leaves the other feedback options as they were.
    GetWorld().options.feedbackMask |= 0x8;
    struct Case {
        std::uint32_t type;
        std::size_t lines;
    };
    // Type 1005 gives the same allegiance as type 5 in the table above but must send no text,
    // while types 0, 3 and 4 send one line each.
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{4, 1}, Case{1005, 0}}) {
        sent_.Clear();
        std::unique_ptr<Effect> effect = EffectBodyBuilder(5).Param2(c.type).Timing(T2).Make(source_->id);
        // The feedback member is called directly, so the effect is neither admitted nor listed
        // here and no pass runs.
        effect->ShowOpcodeFeedback(*target_);
        EXPECT_EQ(sent_.CountKind(17), c.lines) << c.type;
    }
}

// ---- Identity.
struct IdentityCase {
    const char* name;
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    std::uint32_t timing;
    std::uint8_t alignmentBefore;
    // The bytes expected after the pass in the live and in the base identity. Which byte of the
    // identity they stand for depends on the opcode and param2, as the test below picks it.
    std::uint8_t live;
    std::uint8_t base;
    bool stays;
};

class IdentityTable : public StatKindsTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTable, OnePass) {
    const IdentityCase& c = GetParam();
    ObjectSpecifier& live = *target_->GetIdentity();
    live.alignment = c.alignmentBefore;
    // The live, pass and base identities start out equal, so a difference between live and base
    // after the pass comes from the effect. Setting only the live one would leave the pass to work
    // from other values.
    target_->passIdentity = live;
    target_->baseIdentity = live;
    Give(EffectBodyBuilder(c.opcode).Param1(c.param1).Param2(c.param2).Timing(c.timing).Make());
    RunEffectPass(*target_, false);
    // Opcode 72 writes the byte that param2 names, and 1 names the general; all other rows are
    // judged by the alignment. The row with param2 7 names no byte, so it reads the alignment and
    // expects 0x13 unchanged.
    const std::uint8_t liveByte =
        c.opcode == 72 && c.param2 == 1 ? target_->GetIdentity()->general : target_->GetIdentity()->alignment;
    const std::uint8_t baseByte =
        c.opcode == 72 && c.param2 == 1 ? target_->baseIdentity.general : target_->baseIdentity.alignment;
    // For the inversion rows 0x13 becomes 0x31, 0x22 stays as it is, and the unknown 0x47 becomes
    // 0 in the live identity while the base keeps 0x47.
    EXPECT_EQ(liveByte, c.live);
    EXPECT_EQ(baseByte, c.base);
    EXPECT_EQ(CountEffects(*target_, c.opcode), c.stays ? 1U : 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, IdentityTable, ::testing::Values(
    IdentityCase{"InvertTemporary", 54, 0, 0, T2, 0x13, 0x31, 0x13, true},
    IdentityCase{"InvertPermanent", 54, 0, 0, T1, 0x13, 0x31, 0x31, false},
    IdentityCase{"InvertNeutralStays", 54, 0, 0, T2, 0x22, 0x22, 0x22, true},
    IdentityCase{"InvertUnknownIsZero", 54, 0, 0, T2, 0x47, 0, 0x47, true},
    IdentityCase{"SetAlignment", 55, 0, 0x21, T1, 0x13, 0x21, 0x21, false},
    IdentityCase{"SetByteTemporaryLeavesTheBase", 72, 9, 1, T2, 0, 9, 0, true},
    IdentityCase{"SetBytePermanent", 72, 9, 1, T1, 0, 9, 9, false},
    IdentityCase{"SetNoSuchByte", 72, 9, 7, T1, 0x13, 0x13, 0x13, true}
), [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, AnotherPeersCreatureKeepsWhatItsOwnerSentOverThePass) {
    theApp->isMultiplayer.store(1);
    theApp->localPlayerId.store(1);
    target_->ownerPeerId = 2;
    // Marks that a rebuild from the base record would wipe out. They must survive the pass while
    // the owner is peer 2 and the local player is 1.
    target_->currentStats.stateFlags = 0x40;
    target_->currentStats.maxHitPoints = 77;
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->currentStats.stateFlags, 0x40u);
    EXPECT_EQ(target_->currentStats.maxHitPoints, 77);
    // The creature of this peer is made anew from its record.
    target_->ownerPeerId = 1;
    target_->ProcessEffects(1);
    EXPECT_EQ(target_->currentStats.stateFlags, target_->baseStateFlags);
    // The application object outlives this test, so the multiplayer flag is put back for later
    // ones. The checks above are EXPECTs, which let the test reach this line even when one fails.
    theApp->isMultiplayer.store(0);
}

// The inversion has to start from the base 0x13 at each pass. If it took its own last result, the
// second pass would already start from 0x31, which is why several passes are run.
TEST_F(StatKindsTest, ATemporaryInversionHoldsOverPasses) {
    ObjectSpecifier& live = *target_->GetIdentity();
    live.alignment = 0x13;
    target_->passIdentity = live;
    target_->baseIdentity = live;
    Give(EffectBodyBuilder(54).Timing(T2).Duration(1000).Make());
    for (int pass = 0; pass < 4; ++pass) {
        RunEffectPass(*target_, false);
        ASSERT_EQ(CountEffects(*target_, 54), 1u) << pass;
        EXPECT_EQ(target_->GetIdentity()->alignment, 0x31) << pass;
        EXPECT_EQ(target_->passIdentity.alignment, 0x31) << pass;
        EXPECT_EQ(target_->baseIdentity.alignment, 0x13) << pass;
    }
}

// A match adds an effect of opcode 13 to the list, and the effect of opcode 65 goes whether it
// matched or not. With param2 8, a param1 of 16 (0x10) matches 0x13 by its upper digit but not
// 0x23, 3 matches 0x23 by its lower digit, 0x23 matches exactly, and 0 matches any alignment. With
// param2 9 even 0 kills nothing.
TEST_F(StatKindsTest, KillByIdentity) {
    struct Case {
        std::int32_t param1;
        std::uint32_t param2;
        std::uint8_t alignment;
        bool dies;
    };
    for (const Case c :
         {Case{16, 8, 0x13, true}, Case{16, 8, 0x23, false}, Case{0, 8, 0x23, true}, Case{3, 8, 0x23, true},
          Case{0x23, 8, 0x23, true}, Case{4, 3, 0x11, false}, Case{0, 9, 0x11, false}}) {
        // An opcode 13 effect left by the case before would be counted again for this one.
        target_->GetTimedEffects().DeleteAll();
        target_->GetIdentity()->alignment = c.alignment;
        target_->GetIdentity()->general = 1;
        Give(EffectBodyBuilder(65).Param1(c.param1).Param2(c.param2).Timing(T2).Make());
        RunEffectPass(*target_, false);
        EXPECT_EQ(CountEffects(*target_, 13), c.dies ? 1U : 0U) << c.param1 << " " << c.param2;
        EXPECT_EQ(CountEffects(*target_, 65), 0U);
    }
}

TEST_F(StatKindsTest, ProtectionFilterAndHold) {
    Give(EffectBodyBuilder(99).Param1(7).Param2(4).Timing(T2).Make());
    target_->GetIdentity()->race = 2;
    Give(EffectBodyBuilder(109).Param1(2).Param2(4).Timing(T2).Make());
    // Two passes show that the filter list is built anew each time: the effect runs twice, yet one
    // filter is expected below.
    RunEffectPasses(*target_, 2);
    ASSERT_EQ(target_->currentStats.targetFilters.GetCount(), 1U);
    EXPECT_EQ(target_->currentStats.targetFilters.GetRecords()[0]->race, 7);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Helpless, S::Helpless);
    EXPECT_EQ(CountEffects(*target_, 109), 1U);
    // A creature whose base state is dead-like is no longer held, although the effect of opcode
    // 109 was still listed before this pass.
    target_->baseStateFlags = S::DeadLike;
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->currentStats.stateFlags & S::Helpless, 0U);
}

// Only the lower digit of the alignment counts: param2 1 finds 0x12, 0x22 and 0x32 but not 0x13.
// Param2 0 goes with lower digit 3, 1 with 2 and 2 with 1, while 3 finds nothing even for 0x22.
TEST_F(StatKindsTest, AlignmentDetection) {
    GetWorld().options.feedbackMask |= 0x8;
    struct Case {
        std::uint32_t param2;
        std::uint8_t alignment;
        bool shown;
    };
    for (const Case c : {Case{1, 0x12, true}, Case{1, 0x22, true}, Case{1, 0x32, true}, Case{1, 0x13, false},
                         Case{0, 0x33, true}, Case{2, 0x21, true}, Case{3, 0x22, false}}) {
        target_->GetTimedEffects().DeleteAll();
        // The pulse of a shown case leaves a timer on the target, which would spoil the timer
        // count of the next case.
        target_->periodicTimers.DeleteAll();
        sent_.Clear();
        target_->GetIdentity()->alignment = c.alignment;
        Give(EffectBodyBuilder(115).Param2(c.param2).Timing(T2).Make());
        RunEffectPass(*target_, false);
        // The colour pulse effect joins the list; at its first pass it starts
        // its pulse and goes.
        EXPECT_EQ(CountEffects(*target_, 50), c.shown ? 1U : 0U) << c.param2 << " " << int{c.alignment};
        EXPECT_EQ(sent_.CountKind(33), c.shown ? 1U : 0U);
        EXPECT_EQ(sent_.CountKind(17), c.shown ? 1U : 0U);
        EXPECT_EQ(CountEffects(*target_, 115), 0U);
        RunEffectPass(*target_, false);
        EXPECT_EQ(target_->periodicTimers.GetCount(), c.shown ? 1U : 0U);
        EXPECT_EQ(CountEffects(*target_, 50), 0U);
    }
}

}  // namespace
}  // namespace wf::test
