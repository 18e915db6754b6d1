// The damage kind, the death kind with its notices, and the return from
// death: tables of blows, forms of death, death counts and revivals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_objects/coloured_glow.h"
#include "core/object_access.h"
#include "core/world.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "life_kinds_fixture.h"
#include "resources/variable_table.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants;
namespace Bit = EffectKindConstants::StateBit;

constexpr std::uint16_t Damage = 12;
constexpr std::uint16_t Death = 13;
constexpr std::uint16_t Revival = 32;

struct BlowCase {
    const char* name;
    std::int32_t param1;
    // Goes into the upper 16 bits of param2 with the mode in the lower ones. Type 0x800 with mode
    // 0 becomes 0x08000000.
    std::uint32_t type;
    // Says how param1 is used. Mode 0 takes points away. Mode 1 sets the points, so 50 ends at the
    // maximum of 20. Mode 3 takes a percentage of the maximum, so 50 of 20 costs 10 and leaves 10.
    std::uint16_t mode;
    // At most 1000 dice are rolled whatever the number says. With one side each that makes exactly
    // 1000, so 20000 points fall to 19000 and no random source has to be fixed.
    std::uint32_t diceCount;
    std::uint32_t diceSides;
    std::int16_t hitPoints;
    std::int16_t settledMaximum;
    // A percentage taken off the blow: 50 turns 10 points into 5, and 20 falls to 15.
    std::int64_t resistance;  // of the type, in the settled block
    bool partyMember;
    // A dead creature outside the party ends at -10 however large the blow was. A party member
    // brought from 5 to -15 lies at 0 instead, and one whose maximum is 10 keeps 1 point after a
    // blow of 30.
    std::int16_t hitPointsAfter;
    std::uint32_t stateAfter;  // base state bits after the blow and its death
};

class BlowTable : public LifeKindsTest, public ::testing::WithParamInterface<BlowCase> {};

TEST_P(BlowTable, TheBlowAndWhatFollowsIt) {
    const BlowCase& c = GetParam();
    Creature& target = c.partyMember ? SeatMember({160, 120}) : Seat({160, 120});
    target.hitPoints = c.hitPoints;
    // The maximum goes into both the record and the settled block, so the passes work with the
    // same limit whichever of the two they start from.
    target.record.maxHitPoints = static_cast<std::uint16_t>(c.settledMaximum);
    target.alternativeStats.maxHitPoints = c.settledMaximum;
    // The rows with a resistance use type 0x1, and this is the field that answers to it. A row
    // with a resistance against another type would need another field.
    constexpr std::uint16_t ResistBit0 = 36;
    WriteDerivedField(target.alternativeStats, ResistBit0, c.resistance);
    Give(target, EffectBodyBuilder(Damage)
                     .Param1(c.param1)
                     .Param2(c.type << 16 | c.mode)
                     .Dice(c.diceCount, c.diceSides)
                     .Make());
    // The blow is done in one pass; the death or the knock-out it left takes
    // hold at the next one.
    RunEffectPasses(target, 3);

    EXPECT_EQ(target.hitPoints, c.hitPointsAfter);
    // Compares the bits for death and its forms and leaves other state bits out, so a further
    // effect of the blow does not fail the row.
    EXPECT_EQ(target.baseStateFlags & (Bit::DeadLike | 0x400 | 0x200 | 0x100), c.stateAfter);
    EXPECT_EQ(TimedOf(target, Damage).size(), 0U) << "a blow is done in one pass";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blows, BlowTable, ::testing::Values(
    BlowCase{"TypeOneHalvedByResistance", 10, 0x1, 0, 0, 0, 20, 20, 50, false, 15, 0},
    BlowCase{"ASmallPartyMemberKeepsOnePoint", 30, 0x1, 0, 0, 0, 10, 10, 0, true, 1, 0},
    BlowCase{"ModeThreeTakesHalfTheSettledMaximum", 50, 0x1, 3, 0, 0, 20, 20, 0, false, 10, 0},
    BlowCase{"ModeOneSetsWithinTheMaximum", 50, 0x1, 1, 0, 0, 5, 20, 0, false, 20, 0},
    BlowCase{"AtMostAThousandDiceAreRolled", 0, 0x1, 0, 0x7FFFFFFF, 1, 20000, 20000, 0, false, 19000, 0},
    BlowCase{"HugeDiceSaturateTheAmount", 0x7FFFFFFF, 0x1, 0, 1000, 1, 20, 20, 0, false, -10,
             Bit::DeadLike | 0x400},
    BlowCase{"AMillionPointBlowNeverWrapsIntoLife", 1000000, 0x0, 0, 0, 0, 20, 20, 0, false, -10,
             Bit::DeadLike | 0x100},
    BlowCase{"APartyMemberAtMinusFifteenLiesAtZero", 20, 0x1, 0, 0, 0, 5, 20, 0, true, 0, Bit::DeadLike},
    BlowCase{"AnotherCreatureAtMinusFifteenDiesInFormZero", 20, 0x1, 0, 0, 0, 5, 20, 0, false, -10,
             Bit::DeadLike | 0x400},
    BlowCase{"StunningIsAKnockOutAtOnePoint", 5, 0x800, 0, 0, 0, 2, 20, 0, false, 1, 0}),
    [](const ::testing::TestParamInfo<BlowCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, AKnockOutLastsFifteenSecondsForEachPointBelowOne) {
    Creature& target = Living(2, 20);
    // 2 less 5 is -3, which is four points below 1, and four times 15 gives the 60 seconds checked
    // below. The points themselves are then held at 1.
    Give(target, EffectBodyBuilder(Damage).Param1(5).Param2(0x800u << 16).Make());
    // One pass is enough here, because the knock-out is looked for as a waiting effect and not by
    // what it does later.
    RunEffectPass(target);
    const std::vector<Effect*> knockOuts = TimedOf(target, 39);
    ASSERT_EQ(knockOuts.size(), 1U);
    EXPECT_EQ(knockOuts.front()->initialDuration, 60);
    EXPECT_EQ(target.hitPoints, 1);
}

TEST_F(LifeKindsTest, ABlockedBlowWaitsForTheFlagToClear) {
    Creature& target = Living(20, 20);
    target.damageBlocked = true;
    // The timing lets the blow stay in the list while it is blocked. After two passes it must
    // still be there with no points lost, and once the flag clears it takes its 5 points.
    Give(target, EffectBodyBuilder(Damage).Param1(5).Param2(0x1u << 16).Timing(EffectTiming::Held).Make());
    RunEffectPasses(target, 2);
    EXPECT_EQ(target.hitPoints, 20);
    EXPECT_EQ(TimedOf(target, Damage).size(), 1U);
    target.damageBlocked = false;
    RunEffectPass(target);
    EXPECT_EQ(target.hitPoints, 15);
}

TEST_F(LifeKindsTest, ImagesOrLayersTakeTheBlowInstead) {
    Creature& target = Living(20, 20);
    // The count on the creature and param1 of the effect below describe the same three images, so
    // they are set alike.
    target.imageCount = 3;
    Effect* images =
        Give(target, EffectBodyBuilder(C::ImageCountOpcode).Param1(3).Timing(EffectTiming::Held).Make());
    std::unique_ptr<Effect> blow = EffectBodyBuilder(Damage).Param1(5).Param2(0x1u << 16).Make();
    std::uint8_t rolls[6] = {20, 20, 20, 20, 20, 99};
    // Three images in four take the blow: one of forty tries is enough.
    bool absorbed = false;
    // Stops at the first blow taken, so exactly one image is used up and param1 falls from 3 to 2.
    // At three chances in four, forty misses in a row are practically impossible.
    for (int tries = 0; tries < 40 && !absorbed; ++tries) {
        // The return value says whether the blow goes on: 0 means that something else took it and
        // 1 that it reaches the creature.
        absorbed = blow->CheckSave(target, rolls, rolls + 1, rolls + 2, rolls + 3, rolls + 4, rolls + 5) == 0;
    }
    ASSERT_TRUE(absorbed);
    EXPECT_EQ(images->body.Read<std::int32_t>(EffectBodyField::Param1), 2);

    // A second creature without images, so that whatever happens to the blows here is the work of
    // the layers.
    Creature& layered = Living(20, 20, {320, 120});
    layered.currentStats.stat88 = 2;
    Effect* layers =
        Give(layered, EffectBodyBuilder(C::AbsorbLayerOpcode).Param1(2).Timing(EffectTiming::Held).Make());
    std::unique_ptr<Effect> fire = EffectBodyBuilder(Damage).Param1(5).Param2(0x2u << 16).Make();
    EXPECT_EQ(fire->CheckSave(layered, rolls, rolls + 1, rolls + 2, rolls + 3, rolls + 4, rolls + 5), 1)
        << "layers take only physical and stunning blows";
    // Type 0 is taken by a layer. Since the blow of type 0x2 before it used none, param1 goes from
    // 2 to 1 and not to 0.
    std::unique_ptr<Effect> plain = EffectBodyBuilder(Damage).Param1(5).Param2(0).Make();
    EXPECT_EQ(plain->CheckSave(layered, rolls, rolls + 1, rolls + 2, rolls + 3, rolls + 4, rolls + 5), 0);
    EXPECT_EQ(layers->body.Read<std::int32_t>(EffectBodyField::Param1), 1);
}

// ---- The death kind.

struct DeathCase {
    const char* name;
    std::int32_t form;
    // With 0 here form 128 is reduced to a plain death at 0 hit points without remains or glows.
    // Form 512 keeps its full effect even then.
    std::uint32_t fullDeathForms;
    bool partyMember;
    // Written to stat186. For a party member it turns form 64 into a plain death, but form 32
    // still recolours the body and leaves it standing.
    bool plainDeath;
    std::int16_t hitPointsAfter;
    std::uint32_t stateAfter;
    // The value NoRemains when the body leaves nothing. Otherwise a code by form: 1 for 64, 0 for
    // 128 and 3 for 512, so 0 is a real code and not a sign for none.
    std::uint8_t remains;
    std::size_t colourOverrides;
    std::size_t glows;
};

class DeathFormTest : public LifeKindsTest {
protected:
    // The glows thrown into the area (placed or waiting to be).
    std::vector<const ColouredGlow*> Glows() {
        std::vector<const ColouredGlow*> found;
        // A new object may still wait among the additions, as no area update runs in these tests.
        // Looking only at the placed objects could miss every glow.
        for (const auto* lists : {&TheArea().objects, &TheArea().pendingAdditions}) {
            for (const ObjectIdList& list : *lists) {
                // Contains is the end test: the walk goes on for as long as the position still
                // belongs to the list, so an empty list is left at once.
                for (AreaListPosition at = list.Head(); list.Contains(at); at = list.Next(at)) {
                    ObjectReadAccess access(&world.objectTable, list.IdAt(at));
                    if (const auto* glow = dynamic_cast<const ColouredGlow*>(access.Object())) {
                        found.push_back(glow);
                    }
                }
            }
        }
        return found;
    }
};

class DeathTable : public DeathFormTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTable, TheFormAndItsWrites) {
    const DeathCase& c = GetParam();
    world.fullDeathForms = c.fullDeathForms;
    // Seated first so that the party member in the rows is not the protagonist, whose death would
    // end the game and add effects these rows do not test.
    Creature& protagonist = SeatMember({40, 40});
    static_cast<void>(protagonist);
    Creature& target = c.partyMember ? SeatMember({160, 120}) : Living(10, 20);
    target.hitPoints = 10;
    target.currentStats.stat186 = c.plainDeath ? 1 : 0;
    // The effect belongs to the test and is applied directly, not through the creature's list.
    // This gives access to the return value and the finished mark.
    std::unique_ptr<Effect> death =
        EffectBodyBuilder(Death).Param2(static_cast<std::uint32_t>(c.form)).Make();

    EXPECT_EQ(death->Apply(target), 0) << "the rest of the pass does not run after a death";
    EXPECT_EQ(death->finished, 1);
    EXPECT_EQ(target.hitPoints, c.hitPointsAfter);
    // Forms 16 and 32 leave the creature at 0 hit points without the DeadLike bit, so the mask has
    // to include Petrified and Recovering to tell these standing forms apart.
    EXPECT_EQ(
        target.baseStateFlags & (Bit::DeadLike | 0x400 | 0x200 | 0x100 | Bit::Petrified | Bit::Recovering),
        c.stateAfter);
    EXPECT_EQ(target.remainsCode, c.remains);
    EXPECT_EQ(target.currentStats.colorOverrides.GetCount(), c.colourOverrides);
    EXPECT_EQ(Glows().size(), c.glows);
}

TEST_F(DeathFormTest, AShatteredCreaturesGlowsFlyTowardTheCauseAndAway) {
    world.fullDeathForms = 1;
    Creature& target = Living(10, 20, {160, 120});
    // The cause lies 40 to the right of and 20 above the creature at {160, 120}. One glow aims at
    // that point, the other at its mirror image, {160 - 40, 120 + 20}, which is {120, 140}.
    std::unique_ptr<Effect> death = EffectBodyBuilder(Death).Param2(64).SourcePoint({200, 100}).Make();
    static_cast<void>(death->Apply(target));
    std::vector<platform::Point> aims;
    for (const ColouredGlow* glow : Glows()) {
        EXPECT_EQ(glow->flags, ColouredGlow::FlagsDirected);
        aims.push_back({glow->aimX, glow->aimY});
    }
    // The order matters as well: the glow toward the cause is thrown first.
    EXPECT_EQ(aims, (std::vector<platform::Point>{{200, 100}, {120, 140}}));
}

constexpr std::uint8_t NoRemains = Creature::NoRemains;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, DeathTable, ::testing::Values(
    DeathCase{"FormZero", 0, 1, false, false, -10, Bit::DeadLike | 0x400, NoRemains, 0, 0},
    DeathCase{"FormFourFalls", 4, 1, false, false, 0, Bit::DeadLike, NoRemains, 0, 0},
    DeathCase{"FormSixteenStandsInStone", 16, 1, false, false, 0, Bit::Petrified, NoRemains, 7, 0},
    DeathCase{"FormThirtyTwoStandsRecoloured", 32, 1, false, false, 0, Bit::Recovering, NoRemains, 7, 0},
    DeathCase{"FormSixtyFourShattersWithGlows", 64, 1, false, false, -10, Bit::DeadLike | 0x100, 1, 0, 2},
    DeathCase{"FormOneTwentyEightLeavesRemains", 128, 1, false, false, -10, Bit::DeadLike | 0x100, 0, 0, 2},
    DeathCase{"WithoutFullFormsItIsPlain", 128, 0, false, false, 0, Bit::DeadLike, NoRemains, 0, 0},
    DeathCase{"FormFiveTwelveIsNeverReduced", 512, 0, false, false, -10, Bit::DeadLike | 0x100, 3, 0, 0},
    DeathCase{"APlainDeathPartyMember", 64, 1, true, true, 0, Bit::DeadLike, NoRemains, 0, 0},
    DeathCase{"APlainDeathPartyMemberStillStands", 32, 1, true, true, 0, Bit::Recovering, NoRemains, 7, 0}),
    [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, TheDeadOnlyLieDownAndThePassGoesOn) {
    Creature& target = Living(-10, 20);
    // The creature is dead before the effect runs, so the death kind must not go through a second
    // death. It sets the lying sequence and ends.
    target.baseStateFlags = Bit::DeadLike;
    Give(target, EffectBodyBuilder(Death).Param2(0).Make());
    // A result of 1 says that the pass over the timed effects ran on, unlike a fresh death, where
    // Apply returns 0 and cuts the pass short.
    EXPECT_EQ(RunEffectPass(target, false).timed, 1);
    EXPECT_EQ(target.currentSequence, LyingSequence);
    EXPECT_EQ(TimedOf(target, Death).size(), 0U);
    EXPECT_EQ(recorder.CountKind(52), 0U) << "no new death trigger";
}

TEST_F(LifeKindsTest, ADeathTakesTheEffectsThatMustNotOutliveIt) {
    Creature& target = Living(10, 20);
    // These go straight into the equipped list, because the removal on death treats it apart from
    // the timed one. All three opcodes must be gone afterwards.
    for (const std::uint16_t opcode : {45, 109, 175}) {
        target.GetEquippedEffects().AddTail(EffectBodyBuilder(opcode).Timing(EffectTiming::Equipped).Make());
    }
    target.GetEquippedEffects().AddTail(
        EffectBodyBuilder(142).Param2(13).Timing(EffectTiming::Equipped).Make());
    target.GetEquippedEffects().AddTail(
        EffectBodyBuilder(142).Param2(7).Timing(EffectTiming::Equipped).Make());
    // Every timed effect but the lasting ones is dispelled.
    Give(target, EffectBodyBuilder(42).Timing(EffectTiming::Held).Make());
    // The same opcode as the line before with another timing, so the timing alone decides which of
    // the two survives.
    Give(target, EffectBodyBuilder(42).Timing(EffectTiming::Permanent).Make());
    Give(target, EffectBodyBuilder(Death).Param2(4).Make());
    RunEffectPass(target, false);
    std::vector<std::uint32_t> equipped;
    for (const std::unique_ptr<Effect>& effect : target.GetEquippedEffects().GetEffects()) {
        // Packs opcode and param2 into one number, so a single comparison covers both. Param2 is 7
        // or 13 where it is set and fits the low eight bits.
        equipped.push_back(effect->GetOpcode() << 8 |
                           effect->body.Read<std::uint32_t>(EffectBodyField::Param2));
    }
    // Of the two 142 effects the one with 13 goes and the one with 7 stays, so the removal looks
    // at param2 and not just at the opcode.
    EXPECT_EQ(equipped, (std::vector<std::uint32_t>{142u << 8 | 7}));
    const std::vector<Effect*> timed = TimedOf(target, 42);
    ASSERT_EQ(timed.size(), 1U);
    EXPECT_EQ(timed.front()->GetTiming(), EffectTiming::Permanent);
    EXPECT_TRUE(TimedOf(target, Death).empty());
}

TEST_F(LifeKindsTest, TheProtagonistsDeathEndsTheGame) {
    // The first member seated is the protagonist, so no other setup is needed for this death to
    // suspend the scripts.
    Creature& protagonist = SeatMember({160, 120});
    protagonist.hitPoints = 10;
    Give(protagonist, EffectBodyBuilder(Death).Param2(4).Make());
    RunEffectPass(protagonist, false);
    EXPECT_NE(world.scriptsSuspended, 0U);
}

// ---- The death notices.

struct CountCase {
    const char* name;
    bool stored;
    std::int32_t storedValue;
    bool undo;
    // In mode 1 this is the amount to add, not the new count. From -3 a death sends 4 to reach 1,
    // and an undo sends 3 to reach 0.
    std::int32_t valueSent;
    // 0 sets the value, used while no count is stored yet, and 1 adds to the stored one.
    std::uint8_t modeSent;
};

class DeathCountTable : public LifeKindsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DeathCountTable, TheCountEndsAtZeroOrOneFromBelow) {
    const CountCase& c = GetParam();
    Creature& creature = Living(10, 20);
    // Has to be set before the variable's name is worked out, because that name is made from the
    // script name.
    creature.SetScriptName("GOBLIN");
    const std::string name = DeathCountVariableName(creature);
    if (c.stored) {
        VariableEntry entry;
        entry.SetName(name);
        entry.value = c.storedValue;
        ASSERT_TRUE(world.GetGlobalVariables().Set(entry));
    }
    SendDeathNotices(creature, NoObjectId, c.undo);
    // Exactly one message for each call. The check also guards the reads of the front entry below.
    ASSERT_EQ(variables.size(), 1U);
    EXPECT_EQ(variables.front().value, c.valueSent);
    EXPECT_EQ(variables.front().mode, c.modeSent);
    EXPECT_NE(world.GetGlobalVariables().Find(name), nullptr) << "the count exists at once";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, DeathCountTable, ::testing::Values(
    CountCase{"TheFirstDeathCreatesOne", false, 0, false, 1, 0},
    CountCase{"TheSecondAddsOne", true, 1, false, 1, 1},
    CountCase{"AnUndoWithoutCountCreatesZero", false, 0, true, 0, 0},
    CountCase{"ANegativeCountEndsAtOne", true, -3, false, 4, 1},
    CountCase{"ANegativeCountUndoneEndsAtZero", true, -3, true, 3, 1}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, ALongScriptNameCountsUnderOneCutName) {
    Creature& creature = Living(10, 20);
    creature.SetScriptName(std::string(31, 'K'));
    const std::string name = DeathCountVariableName(creature);
    // The full name would be longer than an entry can hold. The function must cut it itself, or
    // the name looked up would differ from the name stored and each death would start a new count.
    EXPECT_EQ(name.size(), VariableEntry::NameLength);
    SendDeathNotices(creature, NoObjectId, false);
    SendDeathNotices(creature, NoObjectId, false);
    ASSERT_EQ(variables.size(), 2U);
    EXPECT_EQ(variables[1].mode, SetVariableMessage::AddMode) << "the second death found the first count";
}

TEST_F(LifeKindsTest, TheDeadAndTheStoneGetNoKillTriggerAndNoCount) {
    Creature& killer = Living(10, 20, {320, 120});
    for (const std::uint32_t bits : {Bit::DeadLike, Bit::Recovering, Bit::Petrified}) {
        SCOPED_TRACE(bits);
        Creature& creature = Living(10, 20);
        creature.baseStateFlags = bits;
        // Both logs are emptied for each state, so the counts below belong to one call alone.
        triggers.clear();
        variables.clear();
        SendDeathNotices(creature, killer.id, false);
        EXPECT_EQ(TriggersOf(C::KillTriggerId), 0U);
        // The death trigger still goes out in all three states; what is held back is the kill
        // trigger and the count.
        EXPECT_EQ(TriggersOf(C::DeathTriggerId), 1U);
        EXPECT_TRUE(variables.empty());
    }
    // The counterpart with no state bit set: the same killer now gets its trigger, so the zeros
    // above come from the states and not from the setup.
    Creature& victim = Living(10, 20);
    triggers.clear();
    SendDeathNotices(victim, killer.id, false);
    EXPECT_EQ(TriggersOf(C::KillTriggerId), 1U);
}

TEST_F(LifeKindsTest, APartyMembersDeathTellsEveryMemberOnce) {
    Creature& first = SeatMember({40, 40});
    SeatMember({80, 40});
    SeatMember({120, 40});
    SendDeathNotices(first, NoObjectId, false);
    // The dead member is told too: with three members there are three triggers, one for each.
    EXPECT_EQ(TriggersOf(C::PartyMemberDiedTriggerId), 3U);
}

// ---- The return from death.

struct RevivalCase {
    const char* name;
    std::int16_t hitPoints;
    // Written to both the base flags and the settled block. DeadLike alone allows a return, while
    // a further 0x400 or the Petrified bit prevents it.
    std::uint32_t settledState;
    // A body at -5 gets up with 1 point, one at -10 counts as destroyed and keeps its -10, and a
    // living creature keeps its 7, so the effect does not lower anyone to 1.
    std::int16_t hitPointsAfter;
    bool deadAfter;
};

class RevivalTable : public LifeKindsTest, public ::testing::WithParamInterface<RevivalCase> {};

TEST_P(RevivalTable, OnlyAWholeBodyComesBack) {
    const RevivalCase& c = GetParam();
    Creature& creature = Living(c.hitPoints, 20);
    creature.baseStateFlags = c.settledState;
    creature.alternativeStats.stateFlags = c.settledState;
    Give(creature, EffectBodyBuilder(Revival).Make());
    RunEffectPass(creature, false);
    EXPECT_EQ(creature.hitPoints, c.hitPointsAfter);
    EXPECT_EQ((creature.baseStateFlags & Bit::DeadLike) != 0, c.deadAfter);
    // The effect ends even where nobody came back, so a refused revival does not wait for a later
    // chance.
    EXPECT_EQ(TimedOf(creature, Revival).size(), 0U);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Revivals, RevivalTable, ::testing::Values(
    RevivalCase{"DestroyedStaysDead", -10, Bit::DeadLike, -10, true},
    RevivalCase{"BlownApartStaysDead", -5, Bit::DeadLike | 0x400, -5, true},
    RevivalCase{"StoneStaysStone", 0, Bit::DeadLike | Bit::Petrified, 0, true},
    RevivalCase{"ADeadBodyGetsUp", -5, Bit::DeadLike, 1, false},
    RevivalCase{"TheLivingKeepTheirPoints", 7, 0, 7, false}),
    [](const ::testing::TestParamInfo<RevivalCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LifeKindsTest, ARevivedPartyMemberStandsBesideTheProtagonist) {
    Creature& protagonist = SeatMember({160, 120});
    // Starts 320 to the right and 120 below the protagonist, far outside the distance checked
    // below, so the member must have been moved.
    Creature& member = SeatMember({480, 240});
    member.hitPoints = -3;
    member.baseStateFlags = Bit::DeadLike;
    member.alternativeStats.stateFlags = Bit::DeadLike;
    member.SetScriptName("MEMBER");
    VariableEntry count;
    count.SetName(DeathCountVariableName(member));
    // A count has to be stored before the revival. It then sends -1 to be added, taking 2 back to
    // 1; without a stored count an undo sends 0.
    count.value = 2;
    ASSERT_TRUE(world.GetGlobalVariables().Set(count));
    Give(member, EffectBodyBuilder(Revival).Make());
    RunEffectPass(member, false);
    EXPECT_EQ(member.hitPoints, 1);
    const std::int32_t dx = member.position.x - protagonist.position.x;
    const std::int32_t dy = member.position.y - protagonist.position.y;
    // Compares squares, which avoids a root: the limit is 4096, while the starting distance would
    // give 116800.
    EXPECT_LE(dx * dx + dy * dy, 64 * 64) << "near the protagonist";
    ASSERT_EQ(variables.size(), 1U);
    EXPECT_EQ(variables.front().value, -1);
}

}  // namespace
}  // namespace wf::test
