// The stone kind: the creature becomes an object in one pass; only its
// owner tells the peers and recolours it, and only the host (or a game
// without session) ends the game for the protagonist.
#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "effect_kinds/effect_kind_constants.h"
#include "life_kinds_fixture.h"

namespace wf::test {
namespace {

namespace C = EffectKindConstants;
namespace Bit = EffectKindConstants::StateBit;

// The last three fields are expected results. In the rows a stone message goes out only with a
// session and a creature owned here; the seven colour overrides need ownership alone, so the lone
// protagonist gets them without a message.
struct StoneCase {
    const char* name;
    bool session;
    bool host;
    bool ownedHere;
    bool protagonist;
    bool gameOver;
    std::size_t stoneMessages;
    std::size_t colourOverrides;
};

class StoneTable : public LifeKindsTest, public ::testing::WithParamInterface<StoneCase> {};

TEST_P(StoneTable, TheCreatureBecomesAnObject) {
    const StoneCase& c = GetParam();
    Creature& creature = c.protagonist ? SeatMember({160, 120}) : Living(10, 20);
    creature.hitPoints = 10;
    app.isMultiplayer = c.session ? 1 : 0;
    app.isHost = c.host ? 1 : 0;
    // The local player is 1, so an owner of 2 makes the creature belong to a peer.
    app.localPlayerId = 1;
    creature.ownerPeerId = c.ownedHere ? 1 : 2;
    // A name to lose: without it the check below could not tell a cleared dialogue from one that
    // had not been set.
    creature.dialogueName = ResourceName("OWN");
    Give(creature, EffectBodyBuilder(134).Make());
    // Listed after the stone to show where the pass breaks off: had the pass gone on, this healing
    // would have run on a creature already turned to stone.
    Effect* after = Give(creature, EffectBodyBuilder(17).Param1(5).Make());

    const PassAnswers answers = RunEffectPass(creature, false);
    app.isMultiplayer = 0;

    EXPECT_EQ(answers.timed, 0);
    EXPECT_EQ(after->finished, 0) << "the effect after the stone waits for the next pass";
    EXPECT_EQ(creature.hitPoints, 0);
    // Base and current copies are both checked, as a mark in the current block alone would be lost
    // when that block is rebuilt.
    EXPECT_NE(creature.baseStateFlags & Bit::Petrified, 0U);
    EXPECT_NE(creature.currentStats.stateFlags & Bit::Petrified, 0U);
    EXPECT_EQ(creature.identity.general, C::StoneGeneral);
    EXPECT_EQ(creature.baseIdentity.general, C::StoneGeneral);
    EXPECT_EQ(world.scriptsSuspended != 0, c.gameOver);
    EXPECT_EQ(recorder.CountKind(56), c.stoneMessages);
    EXPECT_EQ(creature.currentStats.colorOverrides.GetCount(), c.colourOverrides);
    EXPECT_EQ(creature.dialogueName == ResourceName("OWN"), c.protagonist)
        << "the protagonist keeps its dialogue";
    EXPECT_TRUE(TimedOf(creature, 134).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stone, StoneTable, ::testing::Values(
    StoneCase{"TheProtagonistAlone", false, false, true, true, true, 0, 7},
    StoneCase{"TheProtagonistOnTheHost", true, true, true, true, true, 1, 7},
    StoneCase{"TheProtagonistOnAClient", true, false, true, true, false, 1, 7},
    StoneCase{"ACreatureOnAClientThatDoesNotOwnIt", true, false, false, false, false, 0, 0}),
    [](const ::testing::TestParamInfo<StoneCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace wf::test
