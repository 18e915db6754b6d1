// The list, script and spell-slot kinds, the statistic-field and protection
// kinds, and what admission makes of the protections.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_list.h"
#include "effects/refused_effect_list.h"
#include "stat_kinds_fixture.h"

namespace wf::test {
namespace {

namespace B = EffectBodyField;
namespace D = EffectKindConstants::DerivedOffset;
// Gives effects to one target creature, runs effect passes over it and checks what they leave in
// its derived block, its timed list, its refusals and the messages sent. A pass rebuilds
// currentStats from the record and applies the effects held, so a second pass with equal results
// shows that nothing piles up. The admission tests go a step further: a pass first turns a
// protection into charges or list entries in that block, then CheckApply sets an incoming effect
// against them. Without that earlier pass CheckApply would have nothing to match.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// The effects are given once and the values are checked after two passes. A field that kept its
// sum from the first pass would fail at the second: the two 189s would then show 6 and not 3.
TEST_F(StatKindsTest, FieldKinds) {
    Give(EffectBodyBuilder(188).Param2(70000).Timing(T2).Make());
    // The low byte 0xFE read with its sign is -2, so together with the 5 of the next effect the
    // field ends at -2 + 5 = 3.
    Give(EffectBodyBuilder(189).Param1(0xFE).Timing(T2).Make());
    Give(EffectBodyBuilder(189).Param1(5).Timing(T2).Make());
    // The lowest value a signed byte holds: 0x80 must come out as -128 and not as 128.
    Give(EffectBodyBuilder(190).Param1(0x80).Timing(T2).Make());
    // Two 191s with the same Param1 and different selectors in Param2. Field B ends at 3 and not
    // at 6, so they do not add up there, and field A stays at 0 under both.
    Give(EffectBodyBuilder(191).Param1(3).Param2(1).Timing(T2).Make());
    Give(EffectBodyBuilder(191).Param1(3).Param2(2).Timing(T2).Make());
    Give(EffectBodyBuilder(193).Param2(12).Timing(T2).Make());
    Give(EffectBodyBuilder(194).Param2(13).Timing(T2).Make());
    Give(EffectBodyBuilder(208).Param1(4).Timing(T1).Make());
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        EXPECT_EQ(Current(D::Opcode188Value), 70000);
        // Two 189s add, with the low byte's sign.
        EXPECT_EQ(Current(D::Opcode189Value), 3);
        EXPECT_EQ(Current(D::Opcode190Value), -128);
        EXPECT_EQ(Current(D::Opcode191ValueA), 0);
        EXPECT_EQ(Current(D::Opcode191ValueB), 3);
        EXPECT_EQ(Current(D::Opcode193Value), 12);
        EXPECT_EQ(Current(D::Opcode194Value), 13);
        EXPECT_EQ(Current(D::MinHitPoints), 4);
    }
    // Nine effects were given and nine are left: kinds that write a field have to stay on the
    // creature, because the next rebuild of the block drops what they wrote.
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 9U);
}

// Calls Apply directly and runs no pass, because a pass would rebuild currentStats and drop the
// slot counts set by hand here.
TEST_F(StatKindsTest, SpellSlots) {
    auto& slots = target_->currentStats.sevenLevelSlots;
    slots[0].slotCount = 2;
    slots[1].slotCount = 3;
    slots[2].slotCount = 0;
    // Param2 is a mask of spell levels: 0x5 has bits 0 and 2. slots[0] goes from 2 to 2 + 2 = 4,
    // slots[1] is not in the mask and stays 3, and slots[2] is in the mask but has no slots, so it
    // stays 0 and is not raised to 2.
    std::unique_ptr<Effect> raise = EffectBodyBuilder(59).Param1(2).Param2(0x5).Make();
    raise->Apply(*target_);
    EXPECT_EQ(slots[0].slotCount, 4);
    EXPECT_EQ(slots[1].slotCount, 3);
    EXPECT_EQ(slots[2].slotCount, 0);
    for (auto& slot : slots) {
        slot.slotCount = 1;
    }
    // An empty mask doubles the slots of all levels, and Param1 plays no part: each slot goes from
    // 1 to 2, where adding the 9 would give 10.
    std::unique_ptr<Effect> doubling = EffectBodyBuilder(59).Param1(9).Param2(0).Make();
    doubling->Apply(*target_);
    EXPECT_TRUE(
        std::all_of(slots.begin(), slots.end(), [](const auto& slot) { return slot.slotCount == 2; }));
}

// The effect is used up by its pass whether or not it sets a script, so a refused slot or name
// must not leave it waiting on the creature.
TEST_F(StatKindsTest, ScriptSlots) {
    struct Case {
        std::uint32_t slot;
        const char* name;
        bool set;
    };
    // One case that works and three that must set nothing: a slot number too high, an empty name,
    // and a name that holds a path. Slot 8 uses the name that works for slot 2, so the slot alone
    // is the reason there.
    for (const Case c : {Case{2, "MYSCRIPT", true}, Case{8, "MYSCRIPT", false}, Case{3, "", false},
                         Case{4, "..\\X", false}}) {
        // The cases share one creature. The script set by the first case would otherwise still be
        // there and make anySet true for the refused ones.
        for (auto& script : target_->scripts) {
            script.reset();
        }
        Give(EffectBodyBuilder(82).Param2(c.slot).Resource(c.name).Timing(T2).Make());
        AssertionWatch quiet;
        RunEffectPass(*target_, false);
        // Looks through all the script slots and not just c.slot, so that a refused case which
        // wrote to some other slot would be noticed too.
        const bool anySet = std::any_of(target_->scripts.begin(), target_->scripts.end(),
                                        [](const auto& script) { return script != nullptr; });
        EXPECT_EQ(anySet, c.set) << c.slot << " " << c.name;
        EXPECT_EQ(CountEffects(*target_, 82), 0U);
    }
}

// Three effects of opcode 121 lead to two entries, in the order the effects were given: Param2 5
// yields the entry with 256, Param1 9 with Param2 0 yields the one with 9, and Param2 12 adds
// none.
TEST_F(StatKindsTest, ListEntries) {
    Give(EffectBodyBuilder(83).Param2(44).Timing(T2).Make());
    Give(EffectBodyBuilder(121).Param2(5).Timing(T2).Make());
    Give(EffectBodyBuilder(121).Param1(9).Param2(0).Timing(T2).Make());
    Give(EffectBodyBuilder(121).Param2(12).Timing(T2).Make());
    // The second pass must again find two entries and not four, since the lists are filled afresh
    // along with the rest of the block.
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        EXPECT_TRUE(target_->currentStats.projectileTypes.Contains(44));
        const auto& entries = target_->currentStats.flaggedEntries.GetRecords();
        // An ASSERT and not an EXPECT, because the next lines index the list and must not run when
        // it is shorter.
        ASSERT_EQ(entries.size(), 2U);
        EXPECT_EQ(*entries[0], (FlaggedEntry{0, 0, 256, 0}));
        EXPECT_EQ(*entries[1], (FlaggedEntry{0, 0, 0, 9}));
    }
}

// The kinds that add one entry at every pass build it once and hand it
// again; an entry a list still holds is never changed under it.
struct KeptEntryCase {
    // Becomes the last part of the test's name through the generator at the end of each table, so
    // it has to be unique within its table and made of letters and digits, as gtest demands.
    const char* name;
    // This and the next four fields build the one effect of the case; they are handed to
    // EffectBodyBuilder as they stand.
    std::uint16_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    const char* resource;
    // The first entry of the kind's list and the list's length.
    std::pair<const void*, std::size_t> (*firstOf)(const CreatureDerivedStats& block);
};

// Gives the address of the first entry, not its content, so that callers can tell a kept entry
// from an equal new one. An empty list gives null and 0, as front() must not be called on it. The
// const void* lets lists of different entry types share one signature.
template <typename List>
std::pair<const void*, std::size_t> FirstEntry(const List& list) {
    return {list.GetCount() != 0 ? list.GetRecords().front().get() : nullptr, list.GetCount()};
}

class KeptEntryTable : public StatKindsTest, public ::testing::WithParamInterface<KeptEntryCase> {};

// The address of the entry is taken after the first pass and compared after later ones. An equal
// address with a count of 1 means the kind handed the same entry to the rebuilt list.
TEST_P(KeptEntryTable, OneEntryBuiltOnceAndHandedAgain) {
    const KeptEntryCase& c = GetParam();
    // The pointer is kept for the direct Apply at the end. The creature still holds the effect
    // then, as these kinds stay on it from pass to pass.
    Effect* effect = Give(
        EffectBodyBuilder(c.opcode).Param1(c.param1).Param2(c.param2).Resource(c.resource).Timing(T2).Make());
    RunEffectPass(*target_, false);
    // The binding holds a copied address and count, not a view of the list, so both survive the
    // rebuilds that follow.
    const auto [first, count] = c.firstOf(target_->currentStats);
    // Needed before the address is compared: with an empty list first would be null, and null
    // equal to null would look like a kept entry.
    ASSERT_EQ(count, 1U);
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        EXPECT_EQ(c.firstOf(target_->currentStats), std::make_pair(first, std::size_t{1})) << "pass " << pass;
    }
    // Applied again before the block is rebuilt: the entry the list holds
    // stays as it is, beside a second one.
    static_cast<void>(effect->Apply(*target_));
    // With no rebuild in between, the list goes from one entry to two. Changing the kept entry in
    // place would have altered what the list already holds, so the second application has to bring
    // an entry of its own.
    const auto [again, twice] = c.firstOf(target_->currentStats);
    EXPECT_EQ(again, first);
    EXPECT_EQ(twice, 2U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, KeptEntryTable, ::testing::Values(
    KeptEntryCase{"TargetFilter", 99, 2, 2, "", [](const CreatureDerivedStats& b) { return FirstEntry(b.targetFilters); }},
    KeptEntryCase{"FlaggedEntry", 121, 0, 3, "", [](const CreatureDerivedStats& b) { return FirstEntry(b.flaggedEntries); }},
    KeptEntryCase{"NamedSpellWithText", 206, 555, 0, "SPWI101",
                  [](const CreatureDerivedStats& b) { return FirstEntry(b.namedEntriesA); }},
    KeptEntryCase{"NamedSpell", 207, 0, 0, "SPWI102",
                  [](const CreatureDerivedStats& b) { return FirstEntry(b.namedEntriesB); }}),
    [](const ::testing::TestParamInfo<KeptEntryCase>& info) { return std::string(info.param.name); });

// The entries that carry an effect file's effect, and the triggered effect.
INSTANTIATE_TEST_SUITE_P(EffectCarryingKinds, KeptEntryTable, ::testing::Values(
    KeptEntryCase{"NamedFileEffect", 182, 0, 0, "NOFILE",
                  [](const CreatureDerivedStats& b) { return FirstEntry(b.namedValuesC); }},
    KeptEntryCase{"KeyedFileEffect", 183, 4, 7, "NOFILE",
                  [](const CreatureDerivedStats& b) { return FirstEntry(b.keyedValuesC); }},
    KeptEntryCase{"TriggeredEffect", 232, 0, 1, "SPWI101",
                  [](const CreatureDerivedStats& b) {
                      // This list hands out plain pointers through GetEntries, so FirstEntry,
                      // which calls GetRecords and then get(), does not fit. The lambda repeats
                      // its rule for the empty list: null and 0.
                      const std::vector<const TriggeredEffectEntry*> entries = b.triggeredEffectsA.GetEntries();
                      return std::make_pair(entries.empty() ? nullptr : static_cast<const void*>(entries.front()),
                                            entries.size());
                  }}),
    [](const ::testing::TestParamInfo<KeptEntryCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(StatKindsTest, MoveAreaNoticeAndFamiliar) {
    // The move, the notice and the familiar share one pass. The first two carry the same timing as
    // the third and yet are used up, as the empty list at the end of the test shows.
    Give(EffectBodyBuilder(124).TargetPoint({220, 140}).Timing(T2).Make());
    Give(EffectBodyBuilder(117).Timing(T2).Make());
    Give(EffectBodyBuilder(196).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->position, (platform::Point{220, 140}));
    EXPECT_EQ(sent_.CountKind(111), 1U);
    EXPECT_EQ(GetWorld().familiarPresent, 1);
    // The familiar's effect has to outlast the pass, because its end is what clears
    // familiarPresent further down.
    EXPECT_EQ(CountEffects(*target_, 196), 1U);
    // Set in the base flags and not in currentStats, which the next pass rebuilds. That pass then
    // finds the creature in a dead-like state, ends the 196 and takes the familiar's mark back.
    target_->baseStateFlags = EffectKindConstants::StateBit::DeadLike;
    RunEffectPass(*target_, false);
    EXPECT_EQ(GetWorld().familiarPresent, 0);
    EXPECT_EQ(CountEffects(*target_, 196), 0U);
    EXPECT_EQ(target_->GetTimedEffects().GetCount(), 0U);
}

// The effect is gone after one pass, and anyPermanentChange stays 0, so its removal does not count
// as a permanent change of the list.
TEST_F(StatKindsTest, OnlyRemovesItself) {
    Give(EffectBodyBuilder(26).Param1(5).Param2(5).Timing(T1).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 26), 0U);
    EXPECT_EQ(target_->GetTimedEffects().anyPermanentChange, 0);
}

// Powers below and above the range must be ignored without writing outside the charge array.
// Neither effect brings a portrait icon, and the 200 stays on the creature, since none of its
// count was used.
TEST_F(StatKindsTest, PowerProtectionsOutsideTheirRange) {
    // For 199 the power stands in Param1, here -1. For 200 Param1 is the count and Param2 the
    // power, here 10.
    Give(EffectBodyBuilder(199).Param1(-1).Timing(T2).Make());
    Give(EffectBodyBuilder(200).Param1(2).Param2(10).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_TRUE(target_->portraitIcons.empty());
    EXPECT_EQ(CountEffects(*target_, 200), 1U);
    // Checks all the charges, so that a power out of range which landed on another level would
    // show up as an active charge.
    for (const auto& charge : target_->currentStats.levelChargesA) {
        EXPECT_EQ(charge.active, 0);
    }
}

TEST_F(StatKindsTest, WornDownProtectionPlaysItsEndSound) {
    // Param1 is the count that is left. At 0 the protection ends at its first pass, and one
    // message of kind 33 goes out for the sound.
    Give(EffectBodyBuilder(201).Param1(0).Param2(2).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 201), 0U);
    EXPECT_EQ(sent_.CountKind(33), 1U);
}

// ---- Admission against the protections.
struct AdmissionCase {
    const char* name;
    std::uint16_t protection;
    // Both parameters belong to the protection. The incoming effect has Param2 3 in all rows and
    // no Param1 set, which the row ImmuneToParam1Zero counts on.
    std::int32_t param1;
    std::uint32_t param2;
    // What the incoming effect carries.
    std::uint16_t opcode;
    std::uint32_t power;
    // Bit 0x4 lets an effect past the protections by power, as the PassesBit4 rows show.
    // ReflectGroup has the same bit and is still sent back.
    std::uint32_t flags;
    // When true the incoming effect names the target itself as its source. SelfCastNeverSentBack
    // passes for that reason alone, as it equals ReflectProjectileType in all else.
    bool fromItself;
    bool admitted;
    // The refusal's record: sent back (absorbed 0) or stopped, and its text.
    std::int32_t absorbed;
    // The text of the refusal, with -1 for none. When absorbed is below 0 the refusal leaves no
    // record at all, and in that case, as for admitted rows, this field is not read.
    std::int32_t text;
    // The incoming effect's resource (none when empty).
    const char* incomingResource = "";
};

class AdmissionTable : public StatKindsTest, public ::testing::WithParamInterface<AdmissionCase> {
protected:
    // Builds the effect to be admitted or refused. Its keys are the same in all rows: projectile
    // type 7, groups 5 and 6, source name SPELLA. A row makes a protection match by repeating one
    // of them, such as param2 5 for the first group, and miss by another number, such as 9.
    std::unique_ptr<Effect> Incoming(const AdmissionCase& c) const {
        EffectBodyBuilder incoming(c.opcode);
        // An empty name leaves the resource of the builder untouched, so rows that are not about
        // the resource need not name one.
        if (c.incomingResource[0] != '\0') {
            incoming.Resource(c.incomingResource);
        }
        return incoming.Power(c.power)
            .Flags(c.flags)
            .ProjectileType(7)
            .PrimaryGroup(5)
            .SecondaryGroup(6)
            .SourceKind(1)
            .SourceName("SPELLA")
            .Param2(3)
            .Timing(T2)
            .Make(c.fromItself ? target_->id : source_->id);
    }
};

// Gives one protection, lets a pass enter it in the derived block, then asks for admission. A
// refusal is checked twice: by the return value 0 and by the record it leaves on the target.
TEST_P(AdmissionTable, CheckApply) {
    const AdmissionCase& c = GetParam();
    // The resource SPELLA is what the kinds that match a name compare with: the source name of the
    // incoming effect for 206 and 207, its resource for 293. The other rows carry it without using
    // it.
    Give(EffectBodyBuilder(c.protection)
             .Param1(c.param1)
             .Param2(c.param2)
             .Resource("SPELLA")
             .Timing(T2)
             .Make());
    RunEffectPass(*target_);
    std::unique_ptr<Effect> incoming = Incoming(c);
    // Fixed values in place of dice, so that the rows differ only by their protection and incoming
    // effect. CheckApply takes the seven by address, so the array has to live through the call.
    std::array<std::uint8_t, 7> rolls{10, 10, 10, 10, 10, 0, 50};
    std::uint8_t* r = rolls.data();
    EXPECT_EQ(incoming->CheckApply(*target_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6),
              c.admitted ? 1 : 0);
    // Two outcomes leave no record: an admitted effect, and a refusal by plain immunity, which the
    // rows mark with absorbed -1. An absorbed of 0 still stands for a record, one that was sent
    // back.
    if (c.admitted || c.absorbed < 0) {
        EXPECT_EQ(target_->refusedEffects.GetCount(), 0U);
        return;
    }
    // Has to hold before front() is read on the next line.
    ASSERT_EQ(target_->refusedEffects.GetCount(), 1U);
    const RefusedEffect& record = *target_->refusedEffects.GetRecords().front();
    EXPECT_EQ(record.absorbed, c.absorbed);
    EXPECT_EQ(record.text, c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, AdmissionTable, ::testing::Values(
    AdmissionCase{"ReflectProjectileType", 197, 0, 7, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"SelfCastNeverSentBack", 197, 0, 7, 12, 3, 0, true, true, 0, -1},
    AdmissionCase{"ReflectOpcode", 198, 0, 38, 38, 3, 0, false, false, 0, -1},
    AdmissionCase{"ReflectOtherOpcodePasses", 198, 0, 38, 39, 3, 0, false, true, 0, -1},
    AdmissionCase{"ReflectPower", 199, 3, 0, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"ReflectPowerPassesBit4", 199, 3, 0, 12, 3, 0x4, false, true, 0, -1},
    AdmissionCase{"ReflectPowerCount", 200, 3, 3, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"StopPowerCount", 201, 3, 3, 12, 3, 0, false, false, 1, 4742},
    AdmissionCase{"StopPowerCountPassesBit4", 201, 3, 3, 12, 3, 0x4, false, true, 0, -1},
    AdmissionCase{"ReflectGroup", 202, 0, 5, 12, 3, 0x4, false, false, 0, -1},
    AdmissionCase{"ReflectSecondGroup", 203, 0, 6, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"StopGroup", 204, 0, 5, 12, 3, 0, false, false, 1, 4742},
    AdmissionCase{"StopSecondGroup", 205, 0, 6, 12, 3, 0, false, false, 1, 4742},
    AdmissionCase{"StopSourceNameWithoutText", 206, 0, 0, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"StopSourceNameWithText", 206, 881, 0, 12, 3, 0, false, false, 0, 881},
    AdmissionCase{"ReflectSourceName", 207, 0, 0, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"ImmuneToAnOpcode", 100, 0, 45, 45, 3, 0, true, false, -1, -1},
    AdmissionCase{"ImmuneToAnotherOpcode", 100, 0, 45, 46, 3, 0, true, true, -1, -1},
    AdmissionCase{"ImmuneToOnePortraitState", 101, 0, 3, 142, 3, 0, true, false, -1, -1},
    AdmissionCase{"NotImmuneToAnotherPortraitState", 101, 0, 4, 142, 3, 0, true, true, -1, -1},
    AdmissionCase{"PowerBlockCount", 259, 2, 3, 12, 3, 0, false, false, 1, -1},
    AdmissionCase{"PowerBlockCountOtherPower", 259, 2, 3, 12, 4, 0, false, true, 0, -1},
    AdmissionCase{"ImmuneToParam1Zero", 270, 0, 0, 139, 3, 0, true, false, -1, -1},
    AdmissionCase{"NotImmuneToAnotherParam1", 270, 5, 0, 139, 3, 0, true, true, -1, -1},
    AdmissionCase{"ImmuneToANamedVisual", 293, 0, 0, 215, 3, 0, true, false, -1, -1, "SPELLA"},
    AdmissionCase{"NotImmuneToAnotherVisual", 293, 0, 0, 215, 3, 0, true, true, -1, -1, "SPELLB"}
), [](const ::testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });

// The block counts: by the group key or the second group key, absorbed
// with the text, or sent back by the counts of opcodes 227 and 228; the
// target's own effects pass the members of the first stage only.
INSTANTIATE_TEST_SUITE_P(BlockCountRows, AdmissionTable, ::testing::Values(
    AdmissionCase{"BlockCountOfAGroup", 223, 2, 5, 12, 3, 0, false, false, 1, 4742},
    AdmissionCase{"BlockCountOfAnotherGroupPasses", 223, 2, 9, 12, 3, 0, false, true, 0, -1},
    AdmissionCase{"BlockCountOfAGroupSparesTheTargetsOwn", 223, 2, 5, 12, 3, 0, true, true, 0, -1},
    AdmissionCase{"BlockCountOfASecondGroup", 226, 2, 6, 12, 3, 0, false, false, 1, 4742},
    AdmissionCase{"BlockCountOfASecondGroupHoldsTheTargetsOwn", 226, 2, 6, 12, 3, 0, true, false, 1, 4742},
    AdmissionCase{"ReturningCountOfAGroup", 227, 2, 5, 12, 3, 0, false, false, 0, -1},
    AdmissionCase{"ReturningCountOfASecondGroup", 228, 2, 6, 12, 3, 0, false, false, 0, -1}
), [](const ::testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });
// clang-format on

// The counted protections wear down by the power of each effect they catch
// and end at the pass after their count is used up.
TEST_F(StatKindsTest, CountedProtectionsWearDown) {
    // Both counted kinds start with a count of 3 against power 2 and are hit twice by power 2: 3 -
    // 2 = 1, then 1 - 2 = -1. The second hit is still refused although only 1 was left, so any
    // count above 0 stops a whole effect.
    for (const std::uint16_t protection : {200, 201}) {
        // Removes what the round before left, so that front() further down is the protection of
        // this round.
        target_->GetTimedEffects().DeleteAll();
        Give(EffectBodyBuilder(protection).Param1(3).Param2(2).Timing(T2).Make());
        std::array<std::uint8_t, 7> rolls{10, 10, 10, 10, 10, 0, 50};
        std::uint8_t* r = rolls.data();
        std::vector<std::int32_t> left;
        for (int hit = 0; hit < 2; ++hit) {
            // Runs before each hit, so that the charges in the block are rebuilt from the count
            // now in the effect's Param1.
            RunEffectPass(*target_);
            std::unique_ptr<Effect> incoming = EffectBodyBuilder(12).Power(2).Timing(T2).Make(source_->id);
            EXPECT_EQ(incoming->CheckApply(*target_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6), 0);
            // Works off the refusal just recorded before the count is read and before the next
            // effect comes in.
            target_->refusedEffects.Process(*target_);
            left.push_back(Param1Of(*target_->GetTimedEffects().GetEffects().front()));
        }
        EXPECT_EQ(left, (std::vector<std::int32_t>{1, -1})) << protection;
        // The count is below 0 by now, and this is the pass that takes the protection away. Until
        // then the effect is still listed, which is why its Param1 could be read after the second
        // hit.
        RunEffectPass(*target_);
        EXPECT_EQ(CountEffects(*target_, protection), 0U) << protection;
    }
}

TEST_F(StatKindsTest, MatchEntriesAreKeptAcrossPasses) {
    Give(EffectBodyBuilder(100).Param2(45).Timing(T2).Make());
    Give(EffectBodyBuilder(198).Param2(38).Timing(T2).Make());
    RunEffectPass(*target_);
    // Plain addresses kept for comparison. They belong to the lists of the block and are never
    // read through here, so a freed entry would fail the comparison and not be touched.
    const Effect* immunity = target_->currentStats.blockedEffectsA.GetEffects().front().get();
    const Effect* returned = target_->currentStats.blockedEffectsB.GetEffects().front().get();
    for (int pass = 0; pass < 3; ++pass) {
        RunEffectPass(*target_);
        // Guards the front() calls below, which need a list that is not empty.
        ASSERT_EQ(target_->currentStats.blockedEffectsA.GetCount(), 1U);
        ASSERT_EQ(target_->currentStats.blockedEffectsB.GetCount(), 1U);
        const Effect* a = target_->currentStats.blockedEffectsA.GetEffects().front().get();
        const Effect* b = target_->currentStats.blockedEffectsB.GetEffects().front().get();
        // The same two entries, each matching its own opcode.
        EXPECT_TRUE((a == immunity && b == returned) || (a == returned && b == immunity));
        // The two entries may trade places between the lists from one pass to the next, so equal
        // addresses prove nothing about content. Each entry must have been written again with the
        // opcode of the list it is in now.
        EXPECT_EQ(a->GetOpcode(), 45U);
        EXPECT_EQ(b->GetOpcode(), 38U);
    }
}

// What a match entry refuses, and that the rest of its body is as a new
// entry's: an entry listed again from an earlier pass must be what a new
// one would be.
struct ListedEntry {
    std::uint32_t opcode;
    std::int32_t param1;
    std::uint32_t param2;
    // An own copy of the name, so that the value can outlast the entry it was read from.
    std::string resource;
    // byOpcode, byOpcodeAndParam2, byOpcodeAndParam1, byOpcodeAndResource.
    std::array<std::int32_t, 4> marks;
    // Compares all the fields, in the order they are declared, so a field added later takes part
    // without a change here.
    bool operator==(const ListedEntry&) const = default;
};

// gtest finds this by argument lookup, which is why it stands in the namespace of ListedEntry. A
// failed comparison then shows readable entries and not raw bytes.
void PrintTo(const ListedEntry& entry, std::ostream* out) {
    *out << "{opcode " << entry.opcode << ", param1 " << entry.param1 << ", param2 " << entry.param2
         << ", \"" << entry.resource << "\", marks " << entry.marks[0] << entry.marks[1] << entry.marks[2]
         << entry.marks[3] << "}";
}

// Copies a list into plain values that can be compared with an expected vector, and on the way
// checks that nothing else in an entry differs from a new one.
std::vector<ListedEntry> EntriesOf(const EffectList& list) {
    std::vector<ListedEntry> entries;
    for (const auto& effect : list.GetEffects()) {
        const Effect& entry = *effect;
        // Starts from a cleared body and writes just the four fields a match entry uses. Comparing
        // all the bytes then finds leftovers in any other field, for instance from an earlier use
        // of the same entry.
        EffectBody cleared;
        cleared.Clear();
        cleared.Write<std::uint32_t>(B::Opcode, entry.GetOpcode());
        cleared.Write<std::int32_t>(B::Param1, Param1Of(entry));
        cleared.Write<std::uint32_t>(B::Param2, Param2Of(entry));
        cleared.WriteName(B::Resource, entry.body.ReadName(B::Resource));
        // An EXPECT, since an ASSERT needs a function that returns void. The loop goes on and the
        // caller still gets the full list.
        EXPECT_EQ(entry.body.bytes, cleared.bytes) << "entry of opcode " << entry.GetOpcode();
        // The source and the finished mark lie outside the body, so the byte comparison does not
        // cover them.
        EXPECT_EQ(entry.sourceId, -1);
        EXPECT_EQ(entry.finished, 0);
        entries.push_back(ListedEntry{entry.GetOpcode(), Param1Of(entry), Param2Of(entry),
                                      std::string(entry.body.ReadName(B::Resource).View()),
                                      {entry.matchByOpcode, entry.matchByOpcodeAndParam2,
                                       entry.matchByOpcodeAndParam1, entry.matchByOpcodeAndResource}});
    }
    return entries;
}

// Each pass lists the match entries of the kinds that hold now, in their
// order and with their present values, whatever an earlier pass listed, a
// block copied in brought or an emptying of the list outside a rebuild left.
TEST_F(StatKindsTest, MatchEntriesFollowTheirKindsPassByPass) {
    constexpr std::uint32_t Param1Refused = EffectKindConstants::LateKinds::Param1RefusedOpcode;
    constexpr std::uint32_t VisualRefused = EffectKindConstants::LateKinds::VisualRefusedOpcode;
    constexpr std::uint32_t PortraitState = 142;
    // Reads as opcode, Param1, Param2, resource and the four marks. In each expected entry one
    // mark is 1 and the field it matches by is filled in, while the other fields must be back at
    // zero or empty.
    const ListedEntry byOpcode45{45, 0, 0, "", {1, 0, 0, 0}};
    const ListedEntry byOpcode46{46, 0, 0, "", {1, 0, 0, 0}};
    const ListedEntry byParam1Of77{Param1Refused, 77, 0, "", {0, 0, 1, 0}};
    const ListedEntry byParam1Of80{Param1Refused, 80, 0, "", {0, 0, 1, 0}};
    const ListedEntry bySparkle{VisualRefused, 0, 0, "SPARKLE", {0, 0, 0, 1}};
    const ListedEntry byGlow{VisualRefused, 0, 0, "GLOW", {0, 0, 0, 1}};
    const ListedEntry byState7{PortraitState, 0, 7, "", {0, 1, 0, 0}};
    const ListedEntry returned38{38, 0, 0, "", {1, 0, 0, 0}};
    // The order of giving is the order expected in list A: 100, 270, 293, 101. The 198 given last
    // goes to list B by itself.
    Give(EffectBodyBuilder(100).Param2(45).Timing(T2).Make());
    Give(EffectBodyBuilder(270).Param1(77).Timing(T2).Make());
    // Kept so that a later step can change the name inside the held effect. The pointer is good
    // until the last step deletes the timed effects.
    Effect* visual = Give(EffectBodyBuilder(293).Resource("SPARKLE").Timing(T2).Make());
    Give(EffectBodyBuilder(101).Param2(7).Timing(T2).Make());
    Give(EffectBodyBuilder(198).Param2(38).Timing(T2).Make());
    EffectList& timed = target_->GetTimedEffects();
    CreatureDerivedStats& block = target_->currentStats;
    // The steps build on each other: one changes what the steps before it left, so its expected
    // lists hold only at its place in the order.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<ListedEntry> listedA;
        std::vector<ListedEntry> listedB;
    };
    const Step steps[] = {
        {"listed", [] {}, {byOpcode45, byParam1Of77, bySparkle, byState7}, {returned38}},
        {"listed again", [] {}, {byOpcode45, byParam1Of77, bySparkle, byState7}, {returned38}},
        {"a kind's value changed", [&] { timed.SetAmount(270, 80, 0, 0, 0, 0); },
         {byOpcode45, byParam1Of80, bySparkle, byState7}, {returned38}},
        {"a kind's name changed", [&] { visual->body.WriteName(B::Resource, ResourceName("GLOW")); },
         {byOpcode45, byParam1Of80, byGlow, byState7}, {returned38}},
        {"the first kind left", [&] { timed.RemoveByOpcode(*target_, 100, nullptr, -1, ResourceName()); },
         {byParam1Of80, byGlow, byState7}, {returned38}},
        {"a block copied in",
         [&] {
             // The block copied in brings an entry of opcode 9 in each list. Neither may show up
             // after the next pass, and the creature's own kinds must be listed as before.
             CreatureDerivedStats other;
             other.blockedEffectsA.AddTail(EffectBodyBuilder(9).Make());
             other.blockedEffectsB.AddTail(EffectBodyBuilder(9).Make());
             block.Assign(other);
         },
         {byParam1Of80, byGlow, byState7}, {returned38}},
        {"a kind given anew", [&] { Give(EffectBodyBuilder(100).Param2(46).Timing(T2).Make()); },
         {byParam1Of80, byGlow, byState7, byOpcode46}, {returned38}},
        {"the lists emptied outside a rebuild",
         [&] {
             // Frees the entries while their kinds are still held, so the next pass has to list
             // them again without relying on the ones from the pass before.
             block.blockedEffectsA.DeleteAll();
             block.blockedEffectsB.DeleteAll();
         },
         {byParam1Of80, byGlow, byState7, byOpcode46}, {returned38}},
        {"every kind left", [&] { timed.DeleteAll(); }, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The first pass has to follow the change, the second has to give the same lists when
        // nothing changed since.
        for (int pass = 0; pass < 2; ++pass) {
            RunEffectPass(*target_);
            EXPECT_EQ(EntriesOf(block.blockedEffectsA), step.listedA);
            EXPECT_EQ(EntriesOf(block.blockedEffectsB), step.listedB);
        }
    }
}

// An entry freed by an emptying of its list in the middle of a pass, its
// memory then given to an entry of another opcode, is not taken for the
// first one's at the next pass.
TEST_F(StatKindsTest, AnEntryFromAListEmptiedSinceItWasListedIsNeverTakenBack) {
    CreatureDerivedStats& block = target_->currentStats;
    // The block has two such lists, and the same course is run on each.
    for (EffectList* list : {&block.blockedEffectsA, &block.blockedEffectsB}) {
        SCOPED_TRACE(list == &block.blockedEffectsA ? "list A" : "list B");
        // Starts a rebuild as a pass does, but leaves the adding to the test. That allows the list
        // to be emptied between two additions, which a whole pass would not let it do.
        block.FillFromRecord(target_->record);
        AddMatchEntry(block, *list, 45, 0, false);
        list->DeleteAll();
        // May get the memory that the entry of 45 has just given back. If entries were known by
        // address alone, this one could be taken for the 45 listed before it.
        AddMatchEntry(block, *list, 46, 0, false);
        block.FillFromRecord(target_->record);
        // Asks for 45 first and then 46. Taking the 46 back as the 45 would show as a wrong
        // opcode, a wrong order or one entry standing in the list twice.
        AddMatchEntry(block, *list, 45, 0, false);
        AddMatchEntry(block, *list, 46, 0, false);
        EXPECT_EQ(EntriesOf(*list), (std::vector<ListedEntry>{{45, 0, 0, "", {1, 0, 0, 0}},
                                                              {46, 0, 0, "", {1, 0, 0, 0}}}));
    }
}

}  // namespace
}  // namespace wf::test
