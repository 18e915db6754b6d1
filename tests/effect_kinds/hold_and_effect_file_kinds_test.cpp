// The kinds of opcodes 166 to 187: statistic fields, the removal of the
// creature, overlay animations, spells given and taken by name, sounds, the
// hold by identity, the effect files applied to matching creatures, the
// entries of the lists other rules consult, the move into another area and
// the creature's own variables.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "authoring/effect_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/attached_effect.h"
#include "effects/effect_list.h"
#include "engine/resource_types.h"
#include "resource_kinds_fixture.h"
#include "resources/variable_table.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace D = EffectKindConstants::DerivedOffset;
// Timing of the effects written into effect files. Those given to the creature directly use T2 or,
// for the variables, the permanent timing.
constexpr std::uint32_t T1 = EffectTiming::Held;
constexpr std::uint32_t T2 = EffectTiming::Equipped;

// One row: the effect, what the creature is given before, what it shows
// after one pass, and whether the effect stays.
struct KindRow {
    const char* name;
    // The builder is kept, not a finished effect, so RunRows can make the effect with the source
    // creature's id and later read the opcode from the same body.
    EffectBodyBuilder effect;
    // May be null when the creature needs no preparation; the check after the pass is called
    // without such a test and must be given.
    std::function<void(Creature&)> before;
    std::function<void(const Creature&)> after;
    bool stays;
};

class KindRowsTest : public StatKindsTest {
protected:
    // The rows share one creature and run in order. The timed effects are deleted between them,
    // but other state stays, so a row that depends on such state has to set it in its own
    // preparation.
    void RunRows(const std::vector<KindRow>& rows) {
        for (const KindRow& row : rows) {
            SCOPED_TRACE(row.name);
            target_->GetTimedEffects().DeleteAll();
            // Comes before the effect is given and the pass is run, so a row can put down values
            // for the pass to read or counters to start from zero.
            if (row.before) {
                row.before(*target_);
            }
            Give(row.effect.Make(source_->id));
            AssertionWatch quiet;
            RunEffectPass(*target_, false);
            row.after(*target_);
            // The opcode is read back from the row's own body, where it takes 32 bits, and
            // narrowed to the 16 bits the count asks for.
            EXPECT_EQ(CountEffects(*target_, static_cast<std::uint16_t>(
                                                 row.effect.Body().Read<std::uint32_t>(B::Opcode))),
                      row.stays ? 1U : 0U);
        }
    }
    std::int64_t CurrentOf(const Creature& creature, std::uint16_t offset) const {
        return ReadDerivedField(creature.currentStats, offset);
    }
};

TEST_F(KindRowsTest, StatisticRemovalAnimationAndSpellKinds) {
    // The checks capture this fixture by reference, which holds because RunRows calls them before
    // it returns. Percent mode of 169 works on the settled value in alternativeStats: 50 percent
    // of 40 is 20, though the current block had no such value.
    RunRows({
        {"166 adds the low 16 bits", EffectBodyBuilder(166).Param1(-5).Param2(0).Timing(T2), nullptr,
         [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::ExtraResistance), -5); }, true},
        {"166 sets", EffectBodyBuilder(166).Param1(0x10007).Param2(1).Timing(T2), nullptr,
         [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::ExtraResistance), 7); }, true},
        {"166 of another mode changes nothing", EffectBodyBuilder(166).Param1(9).Param2(2).Timing(T2),
         nullptr, [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::ExtraResistance), 0); }, true},
        {"168 takes the creature out", EffectBodyBuilder(168).Timing(T2),
         [](Creature& c) { c.removalPending = false; },
         [](const Creature& c) { EXPECT_TRUE(c.removalPending); }, true},
        {"169 adds", EffectBodyBuilder(169).Param1(12).Param2(0).Timing(T2), nullptr,
         [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::Opcode169Value), 12); }, true},
        {"169 percent of the settled value", EffectBodyBuilder(169).Param1(50).Param2(2).Timing(T2),
         [](Creature& c) { WriteDerivedField(c.alternativeStats, D::Opcode169Value, 40); },
         [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::Opcode169Value), 20); }, true},
        {"173 sets the low 16 bits", EffectBodyBuilder(173).Param1(0x20003).Timing(T2), nullptr,
         [&](const Creature& c) { EXPECT_EQ(CurrentOf(c, D::ResistDamageBit5), 3); }, true},
        {"170 plays pair 8", EffectBodyBuilder(170).Param2(8).Timing(T2),
         [](Creature& c) { c.overlayAnimationStarts = 0; },
         [](const Creature& c) {
             // Pair 8 shows entries 2 and 5 of the code table, with the flag as the third byte.
             // The count of starts is checked as well, since equal bytes could be left from
             // before.
             EXPECT_EQ(c.overlayAnimation,
                       (std::array<std::uint8_t, 3>{C::OverlayCodesA[2], C::OverlayCodesA[5],
                                                    C::OverlayAnimationFlag}));
             EXPECT_EQ(c.overlayAnimationStarts, 1U);
         },
         true},
        {"170 of pair 0 plays nothing", EffectBodyBuilder(170).Param2(0).Timing(T2),
         [](Creature& c) { c.overlayAnimationStarts = 0; },
         [](const Creature& c) { EXPECT_EQ(c.overlayAnimationStarts, 0U); }, true},
        {"172 removes every spell of the name", EffectBodyBuilder(172).Resource("SPWI101").Timing(T2),
         [](Creature& c) {
             // The name stands twice with another between, so removing just the first match, or
             // stopping at the first other name, would fail.
             c.knownSpells = {ResourceName("SPWI101"), ResourceName("SPWI102"), ResourceName("SPWI101")};
         },
         [](const Creature& c) {
             EXPECT_EQ(c.knownSpells, std::vector<ResourceName>{ResourceName("SPWI102")});
         },
         false},
        {"171 without a spell file only ends", EffectBodyBuilder(171).Resource("NOSPELL").Timing(T2),
         [](Creature& c) { c.knownSpells.clear(); },
         [](const Creature& c) { EXPECT_TRUE(c.knownSpells.empty()); }, false},
        {"174 plays once", EffectBodyBuilder(174).Resource("SOUND1").Timing(T2), nullptr,
         [](const Creature&) {}, false},
    });
}

TEST_F(KindRowsTest, ModeZeroAddsToWhatTheSamePassLeft) {
    Give(EffectBodyBuilder(166).Param1(4).Param2(1).Timing(T2).Make());
    // Order in the list decides: the first effect sets 4 and this one adds -5, which gives -1. Run
    // the other way round, the set would win with 4.
    Give(EffectBodyBuilder(166).Param1(-5).Param2(0).Timing(T2).Make());
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        // The second pass must give -1 again. If the block kept its old value, the repeated set
        // would hide it, so the pair of effects tests the order and the repeat together.
        EXPECT_EQ(Current(D::ExtraResistance), -1);
    }
}

TEST_F(KindRowsTest, AnUnknownPercentModeIsReportedAtEveryPass) {
    Give(EffectBodyBuilder(169).Param1(4).Param2(3).Timing(T2).Make());
    AssertionWatch watch;
    // Mode 3 raises one assertion per pass and changes nothing, so two passes count 2 and the
    // field stays 0.
    RunEffectPasses(*target_, 2);
    EXPECT_EQ(watch.Count(), 2);
    EXPECT_EQ(Current(D::Opcode169Value), 0);
}

// ---- The hold by identity (175 and 185).
TEST_F(KindRowsTest, HoldByIdentity) {
    // One identity test: which field the selector picks, the value wanted there and whether a
    // creature of this alignment is held.
    struct Case {
        std::uint16_t opcode;
        std::uint32_t selector;
        std::int32_t wanted;
        std::uint8_t alignment;
        bool deadLike;
        bool held;
    };
    // With selector 8 the wanted 16 fits alignment 0x13 but not 0x23, so the upper half of the
    // byte decides. Selector 3 with 0 takes whoever comes, except the dead. Selector 9 matches
    // nobody, and opcodes 175 and 185 share the rule.
    for (const Case c : {Case{175, 8, 16, 0x13, false, true}, Case{175, 8, 16, 0x23, false, false},
                         Case{185, 3, 0, 0x11, false, true}, Case{175, 3, 0, 0x11, true, false},
                         Case{175, 9, 0, 0x11, false, false}, Case{185, 4, 7, 0x11, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.opcode << " " << c.selector << " " << c.wanted);
        target_->GetTimedEffects().DeleteAll();
        target_->portraitIcons.clear();
        target_->baseStateFlags = c.deadLike ? C::StateBit::DeadLike : 0;
        // Worked on as a copy and handed back through SetIdentity, so the other fields of the
        // identity keep their values.
        ObjectSpecifier identity = *target_->GetIdentity();
        identity.alignment = c.alignment;
        target_->SetIdentity(identity, 1, 1);
        Give(EffectBodyBuilder(c.opcode).Param1(c.wanted).Param2(c.selector).Timing(T2).Make());
        for (int pass = 0; pass < 2; ++pass) {
            RunEffectPass(*target_, false);
            // Checked after both passes: the hold has to be set anew each time the block is built,
            // or it would be gone in the second.
            EXPECT_EQ((target_->currentStats.stateFlags & C::StateBit::Helpless) != 0, c.held);
            EXPECT_EQ(Current(D::Opcode45Flag), c.held ? 1 : 0);
        }
        // Compared after two passes, so the icon must not be added a second time.
        EXPECT_EQ(target_->portraitIcons,
                  c.held ? std::vector<std::int32_t>{C::Icon::HeldByIdentity} : std::vector<std::int32_t>{});
        // The effect stays even where nobody is held, unlike opcode 177, which leaves a creature
        // that does not match.
        EXPECT_EQ(CountEffects(*target_, c.opcode), 1U);
    }
}

TEST_F(KindRowsTest, HoldFeedbackOnlyWithTheOptionAndOnAMatch) {
    for (const bool option : {false, true}) {
        GetWorld().options.feedbackMask = option ? 0x8 : 0;
        sent_.Clear();
        // Not given to the creature: the feedback is called directly, so what appears on the
        // target comes from this call and not from a pass.
        std::unique_ptr<Effect> hold = EffectBodyBuilder(175).Param2(3).Timing(T2).Make(source_->id);
        hold->ShowOpcodeFeedback(*target_);
        EXPECT_EQ(sent_.textIds, option ? std::vector<std::int32_t>{C::TextId::HeldByIdentity}
                                        : std::vector<std::int32_t>{});
        // Besides the text, the feedback puts one effect of opcode 50 on the creature. It is
        // deleted at the end of the round so it cannot be counted later.
        EXPECT_EQ(CountEffects(*target_, 50), option ? 1U : 0U);
        target_->GetTimedEffects().DeleteAll();
    }
    // The option is still on from the loop's last round, so the silence that follows is due to the
    // dead state.
    target_->baseStateFlags = C::StateBit::DeadLike;
    sent_.Clear();
    EffectBodyBuilder(175).Param2(3).Timing(T2).Make(source_->id)->ShowOpcodeFeedback(*target_);
    EXPECT_TRUE(sent_.textIds.empty());
}

// ---- List entries and the statistic field of 178 to 184.
TEST_F(KindRowsTest, ListEntries) {
    // Selector 4 writes the race, and 0x1FF is cut to its low byte 0xFF. The value kept beside the
    // identity is the 9 from KindValues, not param1.
    Give(EffectBodyBuilder(178).Param1(0x1FF).Param2(4).Word(B::KindValues, 9).Timing(T2).Make());
    Give(EffectBodyBuilder(179).Param1(5).Param2(12).Timing(T2).Make());
    // Param2 chooses the list: 0 puts the name into namedValuesA, and the 3 of the next effect
    // puts it into namedValuesB.
    Give(EffectBodyBuilder(180).Resource("SWORD1").Param1(1234).Param2(0).Timing(T2).Make());
    Give(EffectBodyBuilder(180).Resource("SWORD2").Param1(55).Param2(3).Timing(T2).Make());
    Give(EffectBodyBuilder(181).Param1(777).Param2(0).Timing(T2).Make());
    Give(EffectBodyBuilder(181).Param1(778).Param2(5).Timing(T2).Make());
    // The first resource is the name the entry is found by, the second the effect file it carries.
    // Opcode 183 differs: its key is param2 and the file is its first resource.
    Give(EffectBodyBuilder(182).Resource("NAMED").Resource2("NOFILE").Timing(T2).Make());
    Give(EffectBodyBuilder(183).Param1(3).Param2(8).Resource("NOFILE").Timing(T2).Make());
    Give(EffectBodyBuilder(184).Param2(0xFFFFFFFE).Timing(T2).Make());
    // The lists are filled anew at each pass. The counts of 1 would be 2 after the second pass if
    // the old entries were left in.
    for (int pass = 0; pass < 2; ++pass) {
        RunEffectPass(*target_, false);
        const CreatureDerivedStats& stats = target_->currentStats;
        ASSERT_EQ(stats.specifierValuesA.GetCount(), 1U);
        const SpecifierValue& identityBound = *stats.specifierValuesA.GetRecords()[0];
        ObjectSpecifier expected = ObjectSpecifier::DefaultIdentity;
        expected.race = 0xFF;
        EXPECT_EQ(identityBound.specifier, expected);
        EXPECT_EQ(identityBound.value, 9);
        ASSERT_EQ(stats.specifierValuesB.GetCount(), 1U);
        // Selector 12 sets no field, so the identity stays at its default and the 5 is not found
        // in it.
        EXPECT_EQ(stats.specifierValuesB.GetRecords()[0]->specifier, ObjectSpecifier::DefaultIdentity);
        std::int32_t value = 0;
        // Each lookup fills this pair when it finds the entry; the object owns what it is given.
        std::unique_ptr<AttachedObject> object;
        EXPECT_TRUE(stats.namedValuesA.FindByName(MakeEightByteName("SWORD1"), value, object));
        EXPECT_EQ(value, 1234);
        EXPECT_TRUE(stats.namedValuesB.FindByName(MakeEightByteName("SWORD2"), value, object));
        // The key of 181 is its list choice: every refused item type has key 0.
        EXPECT_TRUE(stats.keyedValuesA.FindByKey(0, value, object));
        EXPECT_EQ(value, 777);
        EXPECT_TRUE(stats.keyedValuesB.FindByKey(5, value, object));
        EXPECT_EQ(value, 778);
        // A missing effect file leaves the entry without an effect.
        EXPECT_TRUE(stats.namedValuesC.FindByName(MakeEightByteName("NAMED"), value, object));
        // An entry made by 182 has no number of its own and reports -1. One made by 183 keeps its
        // param1, here 3.
        EXPECT_EQ(value, -1);
        EXPECT_EQ(object, nullptr);
        EXPECT_TRUE(stats.keyedValuesC.FindByKey(8, value, object));
        EXPECT_EQ(value, 3);
        // Param2 is unsigned, so 0xFFFFFFFE is written and read back as the signed -2.
        EXPECT_EQ(Current(D::Opcode184Value), -2);
    }
}

// ---- The effect files (177, 182, 183), with a resource folder.
class EffectFileKindsTest : public ResourceKindsTest {
protected:
    // The refresh has to follow the write. The name would otherwise not be found, and a missing
    // file makes opcode 177 wait instead of apply.
    void WriteFile(std::string_view name, const EffectBodyBuilder& effect) {
        WriteEffectFile(folder_, name, effect.Body());
        Refresh();
    }
};

TEST_F(EffectFileKindsTest, TheFileEffectOnMatchingCreaturesAdmittedOnce) {
    WriteFile("ADDRES", EffectBodyBuilder(166).Param1(3).Param2(0).Timing(T1));
    struct Case {
        std::uint32_t selector;
        std::int32_t wanted;
        bool applies;
    };
    ObjectSpecifier identity = *target_->GetIdentity();
    // Selector 3 looks at this field. Wanted 4 and 0x104 both match through the low byte, 0
    // matches whatever is there, 5 does not, and selector 9 matches nothing.
    identity.general = 4;
    target_->SetIdentity(identity, 1, 1);
    for (const Case c :
         {Case{3, 0, true}, Case{3, 4, true}, Case{3, 0x104, true}, Case{3, 5, false}, Case{9, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.selector << " " << c.wanted);
        target_->GetTimedEffects().DeleteAll();
        // The list owns the effect; this pointer is good just as long as the effect stays on the
        // creature.
        Effect* holder = Give(
            EffectBodyBuilder(177).Resource("ADDRES").Param1(c.wanted).Param2(c.selector).Timing(T2).Make());
        for (int pass = 0; pass < 2; ++pass) {
            RunEffectPass(*target_, false);
            // The file adds 3, and it must still be 3 after the second pass. Admitting the file's
            // effect again would make it 6.
            EXPECT_EQ(Current(D::ExtraResistance), c.applies ? 3 : 0);
        }
        EXPECT_EQ(CountEffects(*target_, 177), c.applies ? 1U : 0U);
        // The holder is read just in the cases where it stays. In the others the pass has removed
        // it and the pointer may not be used.
        if (c.applies) {
            // The 1 is the mark that admission was done; it is kept in the effect's body, so later
            // passes can tell.
            EXPECT_EQ(holder->body.Read<std::int32_t>(B::KindValues), 1);
        }
    }
}

TEST_F(EffectFileKindsTest, AdmissionRefusesOnceAndTheEffectLeaves) {
    // The file's effect never passes the probability window.
    EffectBodyBuilder refused(166);
    refused.Param1(3).Timing(T1).Word(B::ProbabilityHigh, 0).Word(B::ProbabilityLow, 0);
    refused.Word(B::ProbabilityHigh, 0xFFFF0000);
    WriteFile("REFUSED", refused);
    // Fixes the roll at 50, so the refusal does not depend on chance.
    target_->rollBytes[Creature::ProbabilityRollIndex] = 50;
    Give(EffectBodyBuilder(177).Resource("REFUSED").Param2(3).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_EQ(Current(D::ExtraResistance), 0);
    // A refused effect takes its holder with it after one pass, so there is no second try with
    // another roll.
    EXPECT_EQ(CountEffects(*target_, 177), 0U);
}

TEST_F(EffectFileKindsTest, AMissingFileWaitsAndAFileNamingItselfStops) {
    Give(EffectBodyBuilder(177).Resource("NOFILE").Param2(3).Timing(T2).Make());
    // A missing file is no refusal: the effect changes nothing, but it is still there after two
    // passes.
    RunEffectPasses(*target_, 2);
    EXPECT_EQ(CountEffects(*target_, 177), 1U);
    target_->GetTimedEffects().DeleteAll();

    // The file's effect asks for the same file again, so applying it would go on without end if
    // the depth had no limit.
    WriteFile("SELF", EffectBodyBuilder(177).Resource("SELF").Param2(3).Timing(T1));
    Give(EffectBodyBuilder(177).Resource("SELF").Param2(3).Timing(T2).Make());
    AssertionWatch quiet;
    RunEffectPass(*target_, false);
    // Four levels deep the innermost ends; the chain above it ends with it.
    EXPECT_EQ(CountEffects(*target_, 177), 0U);
}

TEST_F(EffectFileKindsTest, NamedAndKeyedEntriesOwnTheFileEffect) {
    WriteFile("CARRIED", EffectBodyBuilder(12).Param1(6).Timing(T1));
    Give(EffectBodyBuilder(182).Resource("NAMED").Resource2("CARRIED").Timing(T2).Make());
    Give(EffectBodyBuilder(183).Param1(3).Param2(8).Resource("CARRIED").Timing(T2).Make());
    RunEffectPass(*target_, false);
    std::int32_t value = 0;
    std::unique_ptr<AttachedObject> object;
    ASSERT_TRUE(target_->currentStats.namedValuesC.FindByName(MakeEightByteName("NAMED"), value, object));
    // Points into the object held above, which the next lookup fills again; it is therefore
    // checked before that lookup.
    const auto* carried = dynamic_cast<AttachedEffect*>(object.get());
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried->effect, nullptr);
    // Opcode 12 is the one in the file, so the entry carries the file's effect and not the 182
    // that made it.
    EXPECT_EQ(carried->effect->GetOpcode(), 12U);
    ASSERT_TRUE(target_->currentStats.keyedValuesC.FindByKey(8, value, object));
    ASSERT_NE(dynamic_cast<AttachedEffect*>(object.get()), nullptr);
}

TEST_F(EffectFileKindsTest, TheSpellKindAddsOnlyAnExistingSpell) {
    SpellValues spell;
    spell.abilities.push_back({});
    // A spell file with a single default ability is enough, since the kind is tested for whether
    // the spell exists.
    folder_.Write("SPWI999", ResourceType::Spl, BuildSpell(spell));
    app_.App().resourceManager.GetIndex().Refresh();
    target_->knownSpells.clear();
    // One name with a file, one without, and one that looks like a path. Just the first may reach
    // the known spells.
    for (const char* name : {"SPWI999", "NOSPELL", "..\\X"}) {
        Give(EffectBodyBuilder(171).Resource(name).Timing(T2).Make());
    }
    RunEffectPass(*target_, false);
    EXPECT_EQ(target_->knownSpells, std::vector<ResourceName>{ResourceName("SPWI999")});
    // The three effects end in the same pass, whether or not their spell was added.
    EXPECT_EQ(CountEffects(*target_, 171), 0U);
}

// ---- The move into another area (186).
TEST_F(KindRowsTest, MoveIntoAnotherAreaOnceUntilItArrives) {
    // The source point serves as the place of arrival and param2 as the facing there.
    Give(EffectBodyBuilder(186).Resource("AR0002").SourcePoint({40, 50}).Param2(3).Timing(T2).Make());
    RunEffectPass(*target_, false);
    EXPECT_TRUE(target_->inTransit);
    EXPECT_EQ(target_->travelTargetArea, ResourceName("AR0002"));
    EXPECT_EQ(target_->travelTargetPoint, (platform::Point{40, 50}));
    EXPECT_EQ(target_->travelFacing, 3);
    // The effect stays on while the creature travels, which lets a later pass see whether it has
    // arrived.
    EXPECT_EQ(CountEffects(*target_, 186), 1U);
    // Arrived in the destination: the move is over.
    area_->name = ResourceName("AR0002");
    // The arrival is played by hand: the area now has the destination's name and the creature is
    // in it, no longer in transit.
    target_->area = area_;
    target_->inTransit = false;
    RunEffectPass(*target_, false);
    EXPECT_EQ(CountEffects(*target_, 186), 0U);
    // The pass that ends the effect must not start the journey a second time.
    EXPECT_FALSE(target_->inTransit);
}

// ---- The creature's own variables (187) and their saved form.
TEST_F(KindRowsTest, VariablesSetOnceOrRestoredWhenMissing) {
    VariableTable& variables = target_->GetLocalVariables();
    // Builds opcode 187 with the name stored as text in its body. The Special word tells a
    // restoring effect from one that sets.
    const auto variableEffect = [](std::int32_t value, bool restoring) {
        EffectBodyBuilder effect(187);
        effect.Param1(value).Timing(EffectTiming::Permanent).Word(B::Special, restoring ? 1 : 0);
        const char name[] = "DOORS_OPENED";
        // The size of the array counts the closing zero, so the loop stops before it: 12 letters
        // make three words, at offsets 0, 4 and 8.
        for (std::size_t index = 0; index + 1 < sizeof name; index += 4) {
            std::uint32_t word = 0;
            // The second condition ends a last word that is not full; its remaining bytes stay
            // zero.
            for (std::size_t byte = 0; byte < 4 && index + byte + 1 < sizeof name; ++byte) {
                // The first letter goes into the lowest byte, so the words lie in the body as the
                // text reads.
                word |= std::uint32_t{static_cast<std::uint8_t>(name[index + byte])} << (8 * byte);
            }
            effect.Word(B::KindData + index, word);
        }
        return effect.Make();
    };
    Give(variableEffect(5, false));
    RunEffectPass(*target_, false);
    ASSERT_NE(variables.Find("DOORS_OPENED"), nullptr);
    EXPECT_EQ(variables.Find("DOORS_OPENED")->value, 5);
    EXPECT_EQ(CountEffects(*target_, 187), 0U);
    // Setting the variable sends one message of kind 53. The restoring case below clears the
    // record first and expects none.
    EXPECT_EQ(sent_.CountKind(53), 1U);

    // A restoring effect finds the variable there: nothing changes, no
    // message, and it stays.
    sent_.Clear();
    Give(variableEffect(9, true));
    RunEffectPass(*target_, false);
    EXPECT_EQ(variables.Find("DOORS_OPENED")->value, 5);
    EXPECT_EQ(sent_.CountKind(53), 0U);
    // The restoring effect is not used up, in contrast to the setting one, which leaves in the
    // pass that applies it.
    EXPECT_EQ(CountEffects(*target_, 187), 1U);

    // An ordinary one overwrites and ends.
    target_->GetTimedEffects().DeleteAll();
    Give(variableEffect(11, false));
    RunEffectPass(*target_, false);
    EXPECT_EQ(variables.Find("DOORS_OPENED")->value, 11);
    EXPECT_EQ(CountEffects(*target_, 187), 0U);
}

TEST_F(KindRowsTest, SavedVariablesComeBackAsTheyWereKept) {
    // What is put into a variable and what is left of it after the way through an effect and back.
    struct Case {
        const char* text;
        double realValue;
        const char* keptText;
        double keptValue;
    };
    // The text keeps 24 characters, so the one of 27 loses XYZ. The real value keeps its whole
    // part: 42.0 and -3.0 come back equal, 2.75 as 2.0.
    for (const Case c : {Case{"ABCDEFGHabcdefgh12345678", 42.0, "ABCDEFGHabcdefgh12345678", 42.0},
                         Case{"ABCDEFGHabcdefgh12345678XYZ", 2.75, "ABCDEFGHabcdefgh12345678", 2.0},
                         Case{"short", -3.0, "short", -3.0}}) {
        SCOPED_TRACE(c.text);
        VariableTable& saved = source_->GetLocalVariables();
        // Emptied in each round, so the table holds just this one variable when it is turned into
        // effects.
        saved.ClearEntries();
        VariableEntry entry;
        entry.SetName("KEPT");
        entry.SetText(c.text);
        entry.SetRealValue(c.realValue);
        entry.value = 17;
        entry.value2 = 4;
        entry.short1 = 2;
        entry.short2 = 3;
        ASSERT_TRUE(saved.Set(entry));
        AssertionWatch quiet;
        // Turns the entries into effects on the creature that is passed in, which is why they are
        // then looked for in its timed list.
        saved.ToEffects(*source_);
        // The saved effect applied on another creature that lacks the variable.
        target_->GetLocalVariables().ClearEntries();
        target_->GetTimedEffects().DeleteAll();
        for (const auto& effect : source_->GetTimedEffects().GetEffects()) {
            if (effect->GetOpcode() == EffectOpcode::SetLocalVariable) {
                // A clone is given, since the source's list still owns the effect and is being
                // walked through.
                Give(effect->Clone());
                const EffectBody& body = effect->body;
                // From the Reserved offset to the end of the body the bytes must be zero, so the
                // saved form does not spill into that part.
                EXPECT_TRUE(std::all_of(body.bytes.begin() + B::Reserved, body.bytes.end(),
                                        [](std::uint8_t byte) { return byte == 0; }));
            }
        }
        RunEffectPass(*target_, false);
        // The target's table was emptied before, so an entry found here must come from the effect
        // and not from an earlier round.
        const VariableEntry* restored = target_->GetLocalVariables().Find("KEPT");
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GetText(), c.keptText);
        EXPECT_EQ(restored->GetRealValue(), c.keptValue);
        EXPECT_EQ(restored->value, 17);
        EXPECT_EQ(restored->value2, 4);
        EXPECT_EQ(restored->short1, 2);
        EXPECT_EQ(restored->short2, 3);
        // The effect made for saving is of the restoring sort and stays on the creature after it
        // has brought the variable back.
        EXPECT_EQ(CountEffects(*target_, 187), 1U);
    }
}

}  // namespace
}  // namespace wf::test
