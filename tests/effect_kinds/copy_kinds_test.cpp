// The copy kinds: the copy a 236 effect makes by its mode, the marker 237
// on the copy, and the copies' departure when their time is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect_kinds/effect_kind_constants.h"
#include "engine/loopback_session_transport.h"
#include "life_kinds_fixture.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants::CopyAndLaterKinds;
namespace K = EffectKindConstants;
constexpr std::uint32_t T1 = EffectTiming::Held;
// Used with a duration for the effects whose copies must leave in time; the tests that only need
// the effect itself use Held.
constexpr std::uint32_t Seconds = EffectTiming::Seconds;

class CopyKindsTest : public LifeKindsTest {
protected:
    // The copies made of the creature (registered, found by their origin).
    std::vector<Creature*> CopiesOf(const Creature& original) {
        // Goes through all serials given out so far, since the pass that makes a copy does not
        // hand it back. The result is in order of creation and is empty when no copy was made.
        std::vector<Creature*> copies;
        for (std::int16_t serial = 0; serial < world.objectTable.GetNextSerial(); ++serial) {
            const std::int32_t id = world.objectTable.FindIdBySerial(serial);
            // A serial may have no object any more, and such gaps are passed over.
            if (id == NoObjectId) {
                continue;
            }
            // Starts as null, and the cast below turns a null or an object that is no creature
            // into null, so both are skipped by the same test.
            AreaObject* object = nullptr;
            (void)world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
            (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
            auto* creature = dynamic_cast<Creature*>(object);
            // Both conditions are needed: the mark alone would also find copies of other
            // creatures.
            if (creature != nullptr && creature->isCopy == 1 && creature->copyOriginId == original.id) {
                copies.push_back(creature);
            }
        }
        return copies;
    }
    // A creature of the hit points and allegiance with a 236 effect of the
    // mode lasting 90 seconds.
    Creature& Original(std::int16_t hitPoints, std::uint8_t allegiance, std::uint32_t mode) {
        Creature& original = Living(hitPoints, hitPoints);
        // The allegiance is written to all three identity blocks, so whichever of them the pass
        // reads or restores from gives the value of the row.
        original.identity.allegiance = allegiance;
        original.passIdentity = original.identity;
        original.baseIdentity = original.identity;
        // Levels to lose: a third-mode copy of a creature without any dies.
        original.record.levels[0] = 8;
        original.alternativeStats.levelFirst = 8;
        // A learned spell: the copy knows it too.
        static_cast<void>(original.AddKnownSpellType1(ResourceName("SPWI101"), 0));
        // The 90 seconds are the copy's lifetime in the departure test, which multiplies the same
        // number.
        Give(original, EffectBodyBuilder(236).Param2(mode).Timing(Seconds).Duration(90).Make());
        return original;
    }
    static std::vector<std::uint32_t> Param2sOf(Creature& creature, std::uint32_t opcode) {
        // Keeps the order of the effect list, so callers compare order and number as well as
        // values.
        std::vector<std::uint32_t> values;
        for (const std::unique_ptr<Effect>& effect : creature.GetTimedEffects().GetEffects()) {
            if (effect->GetOpcode() == opcode) {
                values.push_back(Param2Of(*effect));
            }
        }
        return values;
    }
};

// ---- The copy by mode: the target before, the copy after one pass.
struct CopyCase {
    const char* name;
    std::uint32_t mode;
    std::int16_t hitPoints;
    std::uint8_t allegiance;
    // A copy of mode 1 has twice the hit points, 200 giving 400. Twice 20000 would be 40000, which
    // does not fit the 16-bit field, so it is held at 32767. The other modes keep the number.
    std::int16_t copyHitPoints;
    // An original of allegiance 2 gives an ally and one of 250 an enemy, while 128 is carried over
    // unchanged.
    std::uint8_t copyAllegiance;
    // The copy's category code. Mode 1 sets it to 7 in every row; mode 2 does so for the enemy but
    // leaves 0 on the neutral creature.
    std::uint8_t copyIdentityByte;
    // Holds the mode itself for modes 1 to 3. It is empty for mode 4, whose copy carries no
    // marker.
    std::vector<std::uint32_t> markers;  // param2 of the copy's 237 effects
    bool ally;
    // True in the rows of mode 1 alone, where the original gets one effect 20 from the same pass.
    bool targetHides;
};

class CopyTable : public CopyKindsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTable, OnePass) {
    const CopyCase& c = GetParam();
    Creature& original = Original(c.hitPoints, c.allegiance, c.mode);
    RunEffectPass(original, false);
    // The effect is used up by making the copy; if it stayed, the next pass would make another
    // one.
    EXPECT_EQ(CountEffects(original, 236), 0U);
    const std::vector<Creature*> copies = CopiesOf(original);
    // Ends the test unless there is exactly one copy, since the next line reads the front of the
    // list.
    ASSERT_EQ(copies.size(), 1U);
    Creature& copy = *copies.front();
    EXPECT_EQ(copy.hitPoints, c.copyHitPoints);
    EXPECT_EQ(copy.identity.allegiance, c.copyAllegiance);
    EXPECT_EQ(copy.identity.categoryCode, c.copyIdentityByte);
    EXPECT_EQ(Param2sOf(copy, 237), c.markers);
    // Counts the id instead of searching for it, so an ally entered twice fails as well.
    EXPECT_EQ(std::count(world.allies.begin(), world.allies.end(), copy.id), c.ally ? 1 : 0);
    EXPECT_EQ(CountEffects(original, 20), c.targetHides ? 1U : 0U);
    // Placed beside the original, with an animation, its scripts gone and
    // its end waiting.
    EXPECT_EQ(copy.area, &TheArea());
    EXPECT_NE(copy.GetAnimation(), nullptr);
    EXPECT_NE(copy.position, original.position);
    EXPECT_EQ(copy.GetScriptName(), std::string(C::CopyScriptNameText));
    EXPECT_EQ(CountEffects(copy, 68), 1U);
    EXPECT_EQ(copy.record.stat43, 0U);
    EXPECT_EQ(copy.knownSpells, std::vector<ResourceName>{ResourceName("SPWI101")});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, CopyTable, ::testing::Values(
    CopyCase{"FullCopyOfAPartySideCreature", 1, 200, 2, 400, K::AllegianceAlly, 7, {1}, true, true},
    CopyCase{"FullCopyDoublesAgain", 1, 400, 128, 800, 128, 7, {1}, false, true},
    CopyCase{"FullCopyHoldsItsHitPoints", 1, 20000, 128, 32767, 128, 7, {1}, false, true},
    CopyCase{"FullCopyOfAnEnemy", 1, 50, 250, 100, K::AllegianceEnemy, 7, {1}, false, true},
    CopyCase{"SecondModeKeepsTheByteOnANeutral", 2, 50, 128, 50, 128, 0, {2}, false, false},
    CopyCase{"SecondModeOfAnEnemy", 2, 50, 250, 50, K::AllegianceEnemy, 7, {2}, false, false},
    CopyCase{"ThirdModeOfAnAlly", 3, 50, 2, 50, K::AllegianceAlly, 0, {3}, true, false},
    CopyCase{"OtherModeIsAPlainCopy", 4, 50, 128, 50, 128, 0, {}, false, false}
), [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CopyKindsTest, FullCopyCastsNothingAndLosesItsButtons) {
    Creature& original = Original(30, 128, 1);
    RunEffectPass(original, false);
    ASSERT_EQ(CopiesOf(original).size(), 1U);
    Creature& copy = *CopiesOf(original).front();
    // Read before the copy has had a pass of its own, so these effects were put on it while it was
    // made.
    EXPECT_EQ(Param2sOf(copy, 144), (std::vector<std::uint32_t>{8, 9, 11, 12, 13}));
    // The flags belong to the copy's current stats, which its own pass fills from those effects.
    // Without this pass the checks below would find nothing set.
    RunEffectPass(copy, false);
    EXPECT_EQ(copy.currentStats.extraFlags, (std::array<std::int32_t, 3>{1, 1, 1}));
    for (const std::uint32_t button : C::CopyBlockedButtons) {
        EXPECT_EQ(copy.currentStats.actionBarFlags[button], 1) << "button " << button;
    }
}

TEST_F(CopyKindsTest, ThirdModeTakesHalfTheLevels) {
    Creature& original = Original(30, 128, 3);
    // An odd level shows the rounding: half of 9 is 4.5, and the loss expected below is 4, not 5.
    original.alternativeStats.levelFirst = 9;
    RunEffectPass(original, false);
    ASSERT_EQ(CopiesOf(original).size(), 1U);
    Creature& copy = *CopiesOf(original).front();
    const std::vector<Effect*> losses = TimedOf(copy, 216);
    ASSERT_EQ(losses.size(), 1U);
    EXPECT_EQ(Param1Of(*losses.front()), 4);
}

TEST_F(CopyKindsTest, WaitsForAnAreaAndMakesNoSecondCopyWhenLoaded) {
    // Without an area there is no place for a copy, so the effect has to stay and wait.
    Creature& nowhere = SeatNowhere();
    Give(nowhere, EffectBodyBuilder(236).Param2(1).Timing(T1).Make());
    RunEffectPass(nowhere, false);
    EXPECT_EQ(CountEffects(nowhere, 236), 1U);
    EXPECT_TRUE(CopiesOf(nowhere).empty());

    Creature& loaded = Living(30, 30);
    // Marks the effect as one that has already had its first pass, as after loading. It must end
    // without making a copy, or every load would add one.
    Give(loaded, EffectBodyBuilder(236).Param2(1).Timing(T1).FirstPass(false).Make());
    RunEffectPass(loaded, false);
    EXPECT_EQ(CountEffects(loaded, 236), 0U);
    EXPECT_TRUE(CopiesOf(loaded).empty());
}

// ---- The copies leave when the time they were made with is over.
class CopyDeparture : public CopyKindsTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(CopyDeparture, LeavesNinetySecondsLater) {
    Creature& original = Original(40, 128, GetParam());
    RunEffectPass(original, false);
    ASSERT_EQ(CopiesOf(original).size(), 1U);
    Creature& copy = *CopiesOf(original).front();
    // Gives the copy a pass at the time it was made, before the clock moves, so that the later
    // passes test the passing of time and not the first pass of its effects.
    RunEffectPass(copy, false);
    // The clock counts 15 steps to the second, so 90 seconds are 1350 steps. The copy is tested at
    // 1349, where it must still be there, and at 1350, where it must go.
    world.clock.time += 90 * 15 - 1;
    RunEffectPass(copy, false);
    EXPECT_FALSE(copy.removalPending);
    // Counted just before the last step, so that visuals sent earlier, such as while the copy was
    // made, do not disturb the check for exactly one more.
    const std::size_t visualsBefore = recorder.CountKind(86);
    world.clock.time += 1;
    RunEffectPass(copy, false);
    EXPECT_TRUE(copy.removalPending);
    EXPECT_EQ(recorder.CountKind(86), visualsBefore + 1) << "the departure shows its visual on every peer";
}

// Mode 4 belongs here too: its copy has no 237 marker but must leave at the same time as the
// others.
INSTANTIATE_TEST_SUITE_P(Modes, CopyDeparture, ::testing::Values(1U, 2U, 3U, 4U));

// ---- The marker on a copy: its master by param1, its mode.
struct MarkerCase {
    const char* name;
    std::int32_t param1;  // -2: the source's character slot is taken (param1 -1)
    std::uint32_t mode;
    bool masterIsMember;
    std::int32_t param1After;  // -2: unchanged
};

class MarkerTable : public CopyKindsTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTable, RecordsTheMaster) {
    const MarkerCase& c = GetParam();
    // The first member seated takes slot 0, the slot the rows expect. The member is also the
    // source of the marker below.
    Creature& member = SeatMember({200, 120});
    Creature& copy = Living(30, 30, {240, 120});
    Effect* marker =
        Give(copy, EffectBodyBuilder(237).Param1(c.param1).Param2(c.mode).Timing(T1).Make(member.id));
    // The first pass may change param1 from -1 to 0. The second runs with the slot already written
    // and has to come to the same master.
    RunEffectPass(copy, false);
    RunEffectPass(copy, false);
    EXPECT_EQ(ReadDerivedField(copy.currentStats, C::MasterId), c.masterIsMember ? member.id : -1);
    // The mode is recorded even in the rows where the slot names no master and the id is -1.
    EXPECT_EQ(ReadDerivedField(copy.currentStats, C::MasterMode), c.mode);
    EXPECT_EQ(Param1Of(*marker), c.param1After == -2 ? c.param1 : c.param1After);
    EXPECT_EQ(CountEffects(copy, 237), 1U) << "the marker stays for the copy's life";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MarkerTable, ::testing::Values(
    MarkerCase{"SourceBecomesTheSlot", -1, 1, true, 0},
    MarkerCase{"SlotNamesTheMaster", 0, 2, true, -2},
    MarkerCase{"EmptySlotNamesNone", 3, 3, false, -2},
    MarkerCase{"SlotSixOrMoreNamesNone", 6, 1, false, -2}
), [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- In a session the copy goes to the player who controls its master:
// once, and again only when another player takes the master over.
std::size_t GiveOffersReceived(LoopbackSessionTransport& transport) {
    // Takes every waiting packet out of the transport, so a second call counts only what has
    // arrived since the first.
    std::size_t offers = 0;
    ReceivedPacket packet;
    while (transport.Receive(packet)) {
        // The size is tested first, so a packet shorter than three bytes is never read beyond its
        // end.
        offers += packet.bytes.size() >= 3 && packet.bytes[1] == 'O' && packet.bytes[2] == 's' ? 1 : 0;
    }
    return offers;
}

TEST_F(CopyKindsTest, MarkerHandsTheCopyOverOncePerController) {
    std::shared_ptr<LoopbackNetwork> network = LoopbackNetwork::Create("copies");
    std::unique_ptr<LoopbackSessionTransport> host = network->Join("host");
    std::unique_ptr<LoopbackSessionTransport> anna = network->Join("anna");
    std::unique_ptr<LoopbackSessionTransport> bert = network->Join("bert");
    // Taken before the transport is moved into the session, because host is empty after that.
    const std::int32_t hostHandle = host->GetHandle();
    app.OpenSession(std::move(host), true, hostHandle);
    Creature& master = SeatMember({200, 120});
    master.ownerPeerId = anna->GetHandle();
    Creature& copy = Living(30, 30, {240, 120});
    // The copy starts with the host, so handing it over is a real change of owner.
    copy.ownerPeerId = hostHandle;
    world.sessionSettings.slotControllers[0] = static_cast<std::uint32_t>(anna->GetHandle());
    Give(copy, EffectBodyBuilder(237).Param1(0).Param2(1).Timing(T1).Make());
    // Three passes and one offer: the marker stays and runs each time, but the offer must not be
    // repeated while the controller is the same.
    RunEffectPasses(copy, 3);
    EXPECT_EQ(GiveOffersReceived(*anna), 1U);
    EXPECT_EQ(ReadDerivedField(master.currentStats, C::CopyId), copy.id);
    // Only the controller of slot 0 changes, while the marker and the master stay as they were.
    // That alone has to cause a new offer, this time to the other player.
    world.sessionSettings.slotControllers[0] = static_cast<std::uint32_t>(bert->GetHandle());
    RunEffectPasses(copy, 3);
    EXPECT_EQ(GiveOffersReceived(*bert), 1U);
    // The earlier call emptied this queue, so 0 means that the former controller got nothing in
    // the second round.
    EXPECT_EQ(GiveOffersReceived(*anna), 0U);
    // Closed while the network and the two other transports still exist, since they are local to
    // the test and the application outlives them.
    app.CloseSession();
}

}  // namespace
}  // namespace wf::test
