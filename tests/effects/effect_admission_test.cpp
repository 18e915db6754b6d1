/*
 * Checks how a creature turns away an effect and what it does afterwards with what it turned away.
 * The tests arm one or more protections in the target's active stats, pass an effect to CheckApply
 * through Admit, and read the answer (1 admitted, 0 refused) together with the records in
 * refusedEffects. The later tests then call Process, which empties the records and takes levels
 * off protections, shows text lines, sends effects back or leaves a follow-up effect. Admission
 * fills the list and Process works it off, so those tests run the two in that order. Target,
 * source, stats and the message recorder come from the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/object_access.h"
#include "effect_engine_fixture.h"
#include "effects/effect_list.h"
#include "effects/refused_effect_list.h"
#include "scriptable/creature_derived_stats.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;

// Has to equal the power MakeEffect writes into its record, since SpellEffect does not set it
// again. The rows that arm a level-indexed member do so at this index, so a different value would
// arm a slot the effect does not look at.
constexpr std::uint32_t Power = 3;
constexpr std::uint32_t ProjectileType = 7;
constexpr std::uint32_t PrimaryGroup = 5;
constexpr std::uint32_t SecondaryGroup = 6;
const char* const SpellName = "SPELLA";

// The record one protection member leaves.
struct Expected {
    // The levels to take off a protection. It is 3, the effect's power, in the rows that name a
    // protection opcode, and -1 where nothing is to be charged.
    std::int32_t levels;
    // Opcode of the protection that pays the levels, 0 when there is none.
    std::int32_t protectionOpcode;
    std::int32_t absorbed;
    // String id of the line to show, with -1 for no line.
    std::int32_t text;
    std::int32_t textOnly;
    std::int32_t followUp;
};

struct MemberCase {
    const char* member;
    // Gets the effect as well as the stats, because a protection against a given effect has to be
    // armed with a clone of that effect.
    std::function<void(CreatureDerivedStats&, const Effect&)> arm;
    Expected expected;
    // Tested in the first stage, which an effect of the target's own skips.
    bool firstStage;
};

class AdmissionTest : public EffectEngineTest {
protected:
    // An effect of a spell with every field the protections test.
    std::unique_ptr<Effect> SpellEffect() const {
        // The default opcode 12, sent by source_, so to the target it comes from another creature
        // unless a test changes sourceId.
        std::unique_ptr<Effect> effect = MakeEffect();
        effect->body.Write<std::uint32_t>(B::ProjectileType, ProjectileType);
        effect->body.Write<std::uint32_t>(B::PrimaryGroup, PrimaryGroup);
        effect->body.Write<std::uint32_t>(B::SecondaryGroup, SecondaryGroup);
        effect->body.Write<std::uint32_t>(B::SourceKind, 1);
        effect->body.WriteName(B::SourceName, ResourceName(SpellName));
        return effect;
    }
};

std::vector<MemberCase> MemberCases() {
    // The lambdas below capture this by value. They are run after this function has returned, so a
    // reference to the local would dangle.
    const EightByteName name = MakeEightByteName(SpellName);
    return {
        {"returnedProjectileTypes",
         [](auto& s, auto&) { s.blockedValues.AddTail(ProjectileType); },
         {-1, 0, 0, -1, 0, 0},
         true},
        {"returnedEffects",
         [](auto& s, auto& e) { s.blockedEffectsB.AddTail(e.Clone()); },
         {-1, 0, 0, -1, 0, 0},
         true},
        {"returnedLevels", [](auto& s, auto&) { s.blockedLevelsB[Power] = 1; }, {-1, 0, 0, -1, 0, 0}, true},
        {"returnedLevelsCounted",
         [](auto& s, auto&) { s.levelChargesA[Power].active = 1; },
         {3, 200, 0, -1, 0, 0},
         true},
        {"returnedPrimaryGroups",
         [](auto& s, auto&) { s.blockedGroupsC.AddTail(PrimaryGroup); },
         {-1, 0, 0, -1, 0, 0},
         true},
        {"returnedSecondaryGroups",
         [](auto& s, auto&) { s.blockedGroupsD.AddTail(SecondaryGroup); },
         {-1, 0, 0, -1, 0, 0},
         true},
        {"returnedSpellNames",
         [name](auto& s, auto&) {
             // The entry's second value comes out as the record's text: -1 here, so no line, and
             // 777 in the absorbedSpellNames row.
             s.namedEntriesB.AddTail(NamedEntry{name, -1});
         },
         {-1, 0, 0, -1, 0, 0},
         true},
        {"returnedPrimaryGroupsCounted",
         [](auto& s, auto&) {
             // The expected levels are 3, the effect's power, and not the 2 stored beside the key.
             s.keyPairsC.AddTail(KeyPair{PrimaryGroup, 2});
         },
         {3, 223, 0, -1, 0, 0},
         true},
        {"returnedSecondaryGroupsCounted",
         [](auto& s, auto&) {
             s.keyPairsD.AddTail(KeyPair{SecondaryGroup, 2});
         },
         {3, 226, 0, -1, 0, 0},
         true},
        {"absorbedLevelsFollowUp",
         [](auto& s, auto&) { s.levelChargesC[Power].active = 1; },
         {3, 259, 1, -1, 0, 1},
         true},
        {"absorbedLevelsCounted",
         [](auto& s, auto&) { s.levelChargesB[Power].active = 1; },
         {3, 201, 1, 4742, 0, 0},
         true},
        {"absorbedPrimaryGroups",
         [](auto& s, auto&) { s.blockedGroupsA.AddTail(PrimaryGroup); },
         {-1, 0, 1, 4742, 1, 0},
         true},
        {"absorbedSecondaryGroups",
         [](auto& s, auto&) { s.blockedGroupsB.AddTail(SecondaryGroup); },
         {-1, 0, 1, 4742, 1, 0},
         true},
        {"absorbedPrimaryGroupsCounted",
         [](auto& s, auto&) {
             s.keyPairsA.AddTail(KeyPair{PrimaryGroup, 2});
         },
         {3, 223, 1, 4742, 0, 0},
         true},
        {"absorbedSecondaryGroupsCounted",
         [](auto& s, auto&) {
             s.keyPairsB.AddTail(KeyPair{SecondaryGroup, 2});
         },
         {3, 226, 1, 4742, 0, 0},
         false},
        {"absorbedLevels",
         [](auto& s, auto&) { s.blockedLevelsA[Power] = 1; },
         {-1, 0, 1, 4742, 1, 0},
         false},
        {"absorbedSpellNames",
         [name](auto& s, auto&) {
             // This row differs from the other absorbed ones: its text is the entry's own 777
             // instead of 4742, and absorbed stays 0.
             s.namedEntriesA.AddTail(NamedEntry{name, 777});
         },
         {3, 226, 0, 777, 1, 0},
         false},
    };
}

// Arms one member per row and compares the single record it leaves. The carrier is checked for the
// absorbing rows too, since they hold their effect on one just as the returning rows do.
TEST_F(AdmissionTest, EachProtectionMemberRecordsItsConsequence) {
    for (const MemberCase& row : MemberCases()) {
        SCOPED_TRACE(row.member);
        // The rows share one target, so both the stats and the records are cleared first. A member
        // left armed could refuse the next row's effect, and an old record would break the count
        // of 1.
        target_->GetActiveStats().Reset();
        target_->refusedEffects.DeleteAll();
        std::unique_ptr<Effect> effect = SpellEffect();
        row.arm(target_->GetActiveStats(), *effect);
        EXPECT_EQ(Admit(*effect), 0);
        ASSERT_EQ(target_->refusedEffects.GetCount(), 1u);
        const RefusedEffect& record = *target_->refusedEffects.GetRecords().front();
        EXPECT_EQ(record.levels, row.expected.levels);
        EXPECT_EQ(record.protectionOpcode, row.expected.protectionOpcode);
        EXPECT_EQ(record.absorbed, row.expected.absorbed);
        EXPECT_EQ(record.text, row.expected.text);
        EXPECT_EQ(record.textOnly, row.expected.textOnly);
        EXPECT_EQ(record.followUp, row.expected.followUp);
        // The record keeps the original sender, although the clone on the carrier has had its
        // source rewritten to the target.
        EXPECT_EQ(record.senderId, source_->id);
        // Asserted and not merely expected, as the next lines read through the pointer.
        ASSERT_NE(record.carrier, nullptr);
        // The clone on the carrier now comes from the refusing creature.
        const Effect& carried = *record.carrier->effects.GetEffects().front();
        EXPECT_EQ(carried.sourceId, target_->id);
        EXPECT_EQ(carried.ownerId, target_->id);
        // The point is stored as x followed by y, so this read compares the x alone, 100 for the
        // target.
        EXPECT_EQ(carried.body.Read<std::int32_t>(B::SourcePoint), target_->position.x);
    }
}

TEST_F(AdmissionTest, AnEffectOfTheTargetItselfSkipsOnlyTheFirstStage) {
    for (const MemberCase& row : MemberCases()) {
        SCOPED_TRACE(row.member);
        target_->GetActiveStats().Reset();
        target_->refusedEffects.DeleteAll();
        std::unique_ptr<Effect> effect = SpellEffect();
        // Makes the effect the target's own, which is the one difference from the previous test.
        effect->sourceId = target_->id;
        row.arm(target_->GetActiveStats(), *effect);
        const bool admitted = Admit(*effect) == 1;
        // absorbedLevels still holds for a hostile effect only; this one is not.
        const bool secondStageHolds = !row.firstStage && std::string(row.member) != "absorbedLevels";
        EXPECT_EQ(admitted, !secondStageHolds);
        EXPECT_EQ(target_->refusedEffects.GetCount(), secondStageHolds ? 1u : 0u);
    }
}

TEST_F(AdmissionTest, LevelMembersPassHighPowersAndFlagBitTwo) {
    struct Case {
        const char* what;
        std::uint32_t power;
        std::uint32_t flags;
        int answer;
    };
    const Case cases[] = {
        {"power 3 is covered", 3, 0, 0},
        {"power 12 passes every level-indexed member", 12, 0, 1},
        {"flags bit 2 passes the first stage's level members", 3, 0x4, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        target_->GetActiveStats().Reset();
        target_->refusedEffects.DeleteAll();
        CreatureDerivedStats& stats = target_->GetActiveStats();
        // Every slot is armed, in both level-indexed members, so an effect that passes does so
        // because of its power or flags and not because its slot was empty.
        stats.blockedLevelsB.fill(1);
        for (PowerLevelCharge& charge : stats.levelChargesA) {
            charge.active = 1;
        }
        std::unique_ptr<Effect> effect = SpellEffect();
        // Replaces the power 3 from MakeEffect. The effect is built anew for each row, so one
        // row's flags do not carry over to the next.
        effect->body.Write<std::uint32_t>(B::Power, row.power);
        effect->body.Write<std::uint32_t>(B::Flags, row.flags);
        EXPECT_EQ(Admit(*effect), row.answer);
    }
}

// The armed projectile type would refuse this effect under its usual secondary group 6, as the
// returnedProjectileTypes row shows. Changing the group to 4 is enough to let it through.
TEST_F(AdmissionTest, SecondaryGroupFourSkipsTheFirstStage) {
    target_->GetActiveStats().blockedValues.AddTail(ProjectileType);
    std::unique_ptr<Effect> effect = SpellEffect();
    effect->body.Write<std::uint32_t>(B::SecondaryGroup, 4);
    EXPECT_EQ(Admit(*effect), 1);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
}

// The same clone in blockedEffectsB makes the returnedEffects row leave a record. In
// blockedEffectsA it refuses the effect with nothing left for Process to do.
TEST_F(AdmissionTest, ImmunitiesRefuseWithoutARecord) {
    std::unique_ptr<Effect> effect = SpellEffect();
    target_->GetActiveStats().blockedEffectsA.AddTail(effect->Clone());
    EXPECT_EQ(Admit(*effect), 0);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
}

// Both ends of the window count as inside: 60/10 admits a roll of 10 and refuses 61, and 50/50
// admits 50 alone. A low bound of 1 is enough to refuse a roll of 0.
TEST_F(AdmissionTest, ProbabilityWindowEdges) {
    struct Case {
        std::uint16_t high;
        std::uint16_t low;
        std::uint8_t roll;
        int answer;
    };
    const Case cases[] = {
        {100, 0, 0, 1},  {100, 0, 100, 1}, {100, 0, 50, 1}, {50, 50, 50, 1}, {50, 50, 49, 0},
        {50, 50, 51, 0}, {100, 1, 0, 0},   {60, 10, 61, 0}, {60, 10, 10, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.high) + "/" + std::to_string(row.low) + " roll " +
                     std::to_string(row.roll));
        std::unique_ptr<Effect> effect = MakeEffect();
        effect->body.Write<std::uint16_t>(B::ProbabilityHigh, row.high);
        effect->body.Write<std::uint16_t>(B::ProbabilityLow, row.low);
        // The seven rolls are five for the saves, one for resistance and, last, the one for
        // probability, which is the one varied here.
        EXPECT_EQ(Admit(*effect, {10, 10, 10, 10, 10, 0, row.roll}), row.answer);
    }
}

// CheckApply can write to the effect it tests, so the minimum is read back as well as the answer.
// With the level at 5, a minimum of 6 refuses and stays 6, while 0x10000 becomes 0 and then
// refuses nothing.
TEST_F(AdmissionTest, LevelRange) {
    struct Case {
        const char* what;
        std::uint32_t minLevel;
        std::uint32_t maxLevel;
        int answer;
        std::uint32_t minAfter;
    };
    // The target's level is 5.
    const Case cases[] = {
        {"within", 3, 8, 1, 3},
        {"above the maximum", 1, 4, 0, 1},
        {"maximum 0 admits any level", 0, 0, 1, 0},
        {"below the minimum", 6, 0, 0, 6},
        {"a minimum above 65535 is cleared", 0x10000, 0, 1, 0},
    };
    // Set once before the loop, which for that reason must not reset the stats between rows.
    target_->GetActiveStats().levelFirst = 5;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Opcode 12 reads its level words as dice; 20 has a level range.
        std::unique_ptr<Effect> effect = MakeEffect(20);
        effect->body.Write<std::uint32_t>(B::MinLevel, row.minLevel);
        effect->body.Write<std::uint32_t>(B::MaxLevel, row.maxLevel);
        EXPECT_EQ(Admit(*effect), row.answer);
        EXPECT_EQ(effect->body.Read<std::uint32_t>(B::MinLevel), row.minAfter);
    }
}

// ---- Working off the records.

class RefusedEffectsTest : public AdmissionTest {
protected:
    // A protection effect of the opcode with param1 levels left, in both lists.
    void AddProtection(std::uint16_t opcode, std::int32_t levelsLeft) {
        // Each list gets an effect of its own, so a charge has to be taken off twice, once per
        // list.
        for (EffectList* list : {&target_->GetEquippedEffects(), &target_->GetTimedEffects()}) {
            auto protection = std::make_unique<Effect>();
            protection->body.Write<std::uint32_t>(B::Opcode, opcode);
            protection->body.Write<std::int32_t>(B::Param1, levelsLeft);
            list->AddTail(std::move(protection));
        }
    }
    std::int32_t LevelsLeft(EffectList& list) {
        // Reads the front of the list, which is the protection as long as AddProtection ran on an
        // empty list. Effects that Process appends land behind it.
        return list.GetEffects().front()->body.Read<std::int32_t>(B::Param1);
    }
};

// Admission only records the charge; the levels change when Process runs. Power 3 off 10 leaves 7
// in both lists, and the absorbed effect is not launched back.
TEST_F(RefusedEffectsTest, ChargingTakesThePowerOffBothListsAndShowsTheLine) {
    AddProtection(201, 10);
    target_->GetActiveStats().levelChargesB[Power].active = 1;
    std::unique_ptr<Effect> effect = SpellEffect();
    EXPECT_EQ(Admit(*effect), 0);
    // Drops whatever was sent during admission, so the checks below see the messages of Process
    // alone.
    sent_.Clear();
    target_->refusedEffects.Process(*target_);
    EXPECT_EQ(LevelsLeft(target_->GetEquippedEffects()), 7);
    EXPECT_EQ(LevelsLeft(target_->GetTimedEffects()), 7);
    EXPECT_TRUE(target_->effectsChanged);
    EXPECT_EQ(sent_.textIds, (std::vector<std::int32_t>{4742}));
    EXPECT_EQ(sent_.CountKind(26), 0u);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
}

// blockedGroupsA records levels -1 and no protection opcode, so the 10 levels stay even though a
// protection is present.
TEST_F(RefusedEffectsTest, UnchargedMembersLeaveTheProtectionAlone) {
    AddProtection(201, 10);
    target_->GetActiveStats().blockedGroupsA.AddTail(PrimaryGroup);
    std::unique_ptr<Effect> effect = SpellEffect();
    EXPECT_EQ(Admit(*effect), 0);
    target_->refusedEffects.Process(*target_);
    EXPECT_EQ(LevelsLeft(target_->GetEquippedEffects()), 10);
    EXPECT_FALSE(target_->effectsChanged);
}

TEST_F(RefusedEffectsTest, AReturnedEffectGoesBackWithKind26AndReachesItsSender) {
    target_->GetActiveStats().blockedValues.AddTail(ProjectileType);
    std::unique_ptr<Effect> effect = SpellEffect();
    EXPECT_EQ(Admit(*effect), 0);
    sent_.Clear();
    target_->refusedEffects.Process(*target_);
    EXPECT_EQ(sent_.CountKind(26), 1u);
    // The carrier arrives at once and hands the effect to the sender.
    EXPECT_EQ(sent_.CountKind(1), 1u);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
}

TEST_F(RefusedEffectsTest, AReturnedEffectMeetingAReturnerAgainIsAbsorbedSilently) {
    target_->GetActiveStats().blockedValues.AddTail(ProjectileType);
    std::unique_ptr<Effect> effect = SpellEffect();
    ASSERT_EQ(Admit(*effect), 0);
    const Effect& carried =
        *target_->refusedEffects.GetRecords().front()->carrier->effects.GetEffects().front();
    // The refusing creature marks the clone with flag 0x8. The mark travels with the returned copy
    // and is what the second half of the test depends on.
    EXPECT_NE(carried.body.Read<std::uint32_t>(B::Flags) & 0x8, 0u);
    // The returned copy reaches a creature that returns it too.
    std::unique_ptr<Effect> back = carried.Clone();
    source_->GetActiveStats().blockedValues.AddTail(ProjectileType);
    // Admit tests against target_, so CheckApply is called directly for source_. It reuses the
    // rolls Admit left in rolls_. The copy's source is now target_, so to source_ this is another
    // creature's effect and the first stage is not skipped.
    std::uint8_t* r = rolls_.data();
    EXPECT_EQ(back->CheckApply(*source_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6), 0);
    // Refused without a record, so nothing is sent back again and two creatures that both return
    // effects cannot pass one to and fro forever.
    EXPECT_EQ(source_->refusedEffects.GetCount(), 0u);
}

// Opcode 259 is the one the levelChargesC row records. The protection pays 3 of its 10 levels, and
// the new effect at the end of the timed list carries those 3 in Param1 with the target as both
// source and owner.
TEST_F(RefusedEffectsTest, TheFollowUpMemberLeavesAnOpcode261Effect) {
    AddProtection(259, 10);
    target_->GetActiveStats().levelChargesC[Power].active = 1;
    std::unique_ptr<Effect> effect = SpellEffect();
    EXPECT_EQ(Admit(*effect), 0);
    target_->refusedEffects.Process(*target_);
    EXPECT_EQ(LevelsLeft(target_->GetEquippedEffects()), 7);
    const Effect& followUp = LastOf(target_->GetTimedEffects());
    EXPECT_EQ(followUp.body.Read<std::uint32_t>(B::Opcode), 261u);
    EXPECT_EQ(followUp.body.Read<std::int32_t>(B::Param1), 3);
    EXPECT_EQ(followUp.sourceId, target_->id);
    EXPECT_EQ(followUp.ownerId, target_->id);
}

TEST_F(RefusedEffectsTest, GroupingJoinsOneSenderTypeAndAbsorbedValue) {
    CreatureDerivedStats& stats = target_->GetActiveStats();
    stats.blockedValues.AddTail(ProjectileType);
    std::unique_ptr<Effect> first = SpellEffect();
    std::unique_ptr<Effect> second = SpellEffect();
    // A different Param1 does not keep the two apart: they share one record and one carrier.
    second->body.Write<std::int32_t>(B::Param1, 9);
    EXPECT_EQ(Admit(*first), 0);
    EXPECT_EQ(Admit(*second), 0);
    ASSERT_EQ(target_->refusedEffects.GetCount(), 1u);
    EXPECT_EQ(target_->refusedEffects.GetRecords().front()->carrier->effects.GetCount(), 2u);

    // An absorbing member's record does not join the returning carrier.
    stats.Reset();
    // The reset above matters: with the projectile type still armed, the third effect could be
    // returned and join the first carrier.
    stats.blockedGroupsA.AddTail(PrimaryGroup);
    std::unique_ptr<Effect> third = SpellEffect();
    EXPECT_EQ(Admit(*third), 0);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 2u);

    // Another sender gets a carrier of its own.
    stats.Reset();
    stats.blockedValues.AddTail(ProjectileType);
    Creature* other = Place(platform::Point{50, 60});
    std::unique_ptr<Effect> fourth = SpellEffect();
    fourth->sourceId = other->id;
    EXPECT_EQ(Admit(*fourth), 0);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 3u);

    sent_.Clear();
    target_->refusedEffects.Process(*target_);
    // The first record carries both effects back in one projectile.
    EXPECT_EQ(sent_.CountKind(26), 2u);
}

// The source leaves the object table between admission and Process. The record is still dropped,
// but no message goes out and the protection keeps its 10 levels.
TEST_F(RefusedEffectsTest, AGoneSourceLeavesNoTextChargeOrReturn) {
    AddProtection(201, 10);
    target_->GetActiveStats().levelChargesB[Power].active = 1;
    // Built before the removal, because MakeEffect reads the id through source_.
    std::unique_ptr<Effect> effect = SpellEffect();
    EXPECT_EQ(Admit(*effect), 0);
    AreaObject* removed = nullptr;
    ASSERT_EQ(app_.GetWorld().objectTable.Remove(source_->id, ThreadClass::Game, &removed, -1),
              ObjectTableResult::Ok);
    // Takes over the removed creature, which the table no longer owns, and keeps it alive until
    // the test ends.
    std::unique_ptr<AreaObject> gone(removed);
    sent_.Clear();
    target_->refusedEffects.Process(*target_);
    EXPECT_TRUE(sent_.kinds.empty());
    EXPECT_EQ(LevelsLeft(target_->GetEquippedEffects()), 10);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
}

// Refusal does not depend on the record. With projectile type 255, or with a target in no area,
// CheckApply still answers 0 but the list stays empty.
TEST_F(RefusedEffectsTest, NoCarrierNumberOrNoAreaRecordsNothing) {
    target_->GetActiveStats().blockedValues.AddTail(255);
    std::unique_ptr<Effect> effect = SpellEffect();
    effect->body.Write<std::uint32_t>(B::ProjectileType, 255);
    EXPECT_EQ(Admit(*effect), 0);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);

    target_->GetActiveStats().blockedValues.AddTail(ProjectileType);
    target_->area = nullptr;
    std::unique_ptr<Effect> another = SpellEffect();
    EXPECT_EQ(Admit(*another), 0);
    EXPECT_EQ(target_->refusedEffects.GetCount(), 0u);
    target_->area = area_;
}

}  // namespace
}  // namespace wf::test
