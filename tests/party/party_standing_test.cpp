// The party's standing, its feedback lines and the game's end.
#include <gtest/gtest.h>

#include <string>

#include "area/area.h"
#include "messages/creature_object_state_messages.h"
#include "messages/text_door_store_messages.h"
#include "party_world_test_support.h"
#include "ui/cursor.h"

namespace wf::test {
namespace {

// Follows the party's standing from a change to its clamped value, the messages for the members
// and the feedback line, then covers the choice of a member by identifier and the start and end of
// the game over. The fixture's RecordLines hooks the recorder and keeps the text of each displayed
// line, so a test calls it before the change it checks. Message kinds are counted by number, which
// shows who is told without reading the message bodies.
constexpr std::uint8_t StandingKind = 36;
constexpr std::uint8_t ReactionKind = 44;
constexpr std::uint8_t AddEffectKind = 1;
constexpr std::uint8_t LineKind = 16;
constexpr std::uint8_t TextRefKind = 17;
constexpr std::uint8_t ObjectTextKind = 70;

class PartyStandingTest : public PartyWorldTest {
protected:
    void RecordLines() {
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* line = dynamic_cast<const DisplayStringMessage*>(&message)) {
                lines.push_back(line->text);
            }
            if (const auto* reaction = dynamic_cast<const SetStandingValueMessage*>(&message)) {
                reactions.push_back(reaction->value);
            }
        };
    }
    std::vector<std::string> lines;
    std::vector<std::int16_t> reactions;
};

TEST_F(PartyStandingTest, SettingTheStandingClampsOnlyWhenAsked) {
    struct Case {
        std::int32_t value;
        std::uint8_t clamp;
        std::int16_t stored;
    };
    // The value is given in tenths of the stored scale: 7 is stored as 70. With clamping, 25 would
    // be 250 and stops at 200, and 0 rises to 10; without it 0 stays 0.
    for (const Case& one : {Case{25, 1, 200}, Case{0, 1, 10}, Case{0, 0, 0}, Case{7, 0, 70}}) {
        GetWorld().SetPartyStanding(one.value, one.clamp);
        EXPECT_EQ(GetWorld().partyStanding, one.stored) << one.value;
    }
    // Setting the standing is silent; the messages belong to ChangePartyStanding.
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(PartyStandingTest, AChangeReachesTheMembersAndShowsItsTenth) {
    const std::vector<std::int32_t> party = MakeParty(2);
    GetWorld().partyStanding = 100;
    RecordLines();

    // With 1 as the second argument the value is the new standing itself, not a difference. From
    // 100 to 150 is a change of 50, and the line shows its tenth, 5.
    GetWorld().ChangePartyStanding(150, 1);
    EXPECT_EQ(GetWorld().partyStanding, 150);
    EXPECT_EQ(recorder.CountKind(StandingKind), 1u);
    // One reaction message for each of the two members, but a single standing message for the
    // whole change.
    EXPECT_EQ(recorder.CountKind(ReactionKind), 2u);
    EXPECT_EQ(recorder.CountKind(AddEffectKind), 2u);
    EXPECT_EQ(lines, (std::vector<std::string>{"5"}));
    EXPECT_EQ(Member(party[0]).knownPartyStanding, 150);
}

TEST_F(PartyStandingTest, ChangesStopAtTheBoundsAndSmallOnesShowNothing) {
    MakeParty(1);
    RecordLines();
    GetWorld().partyStanding = 190;
    // With 0 the value is added: 190 + 40 stops at 200. The line shows 4, a tenth of the 40 asked
    // for, not of the 10 gained.
    GetWorld().ChangePartyStanding(40, 0);
    EXPECT_EQ(GetWorld().partyStanding, 200);
    EXPECT_EQ(lines, (std::vector<std::string>{"4"}));

    lines.clear();
    // 200 - 7 is stored in full as 193, but a tenth of 7 rounds to 0, so no line appears.
    GetWorld().ChangePartyStanding(-7, 0);
    EXPECT_EQ(GetWorld().partyStanding, 193);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PartyStandingTest, AReceivedChangeIsNotSentBack) {
    MakeParty(1);
    GetWorld().partyStanding = 100;
    // The flag marks a change that came in from the session. Sending it on would return it to the
    // others, so the standing message is held back while the member's reaction still goes out.
    App().sessionMessageHandler.applyingStanding = 1;
    GetWorld().ChangePartyStanding(-30, 0);
    App().sessionMessageHandler.applyingStanding = 0;
    EXPECT_EQ(GetWorld().partyStanding, 70);
    EXPECT_EQ(recorder.CountKind(StandingKind), 0u);
    EXPECT_EQ(recorder.CountKind(ReactionKind), 1u);
}

TEST_F(PartyStandingTest, TheIdentifiersRankTheLivingMembers) {
    const std::vector<std::int32_t> party = MakeParty(3);
    const std::int16_t levels[] = {5, 3, 3};
    const std::uint8_t classes[] = {1, 2, 1};
    // Full hit points for each member leave just level and class to tell the three apart.
    for (std::size_t index = 0; index < party.size(); ++index) {
        Creature& member = Member(party[index]);
        member.GetActiveStats().levelFirst = static_cast<std::uint16_t>(levels[index]);
        member.identity.classCode = classes[index];
        member.GetActiveStats().maxHitPoints = 10;
        member.hitPoints = 10;
    }
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(0), NoObjectId);
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(8), NoObjectId);
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(3), NoObjectId);
    // Equal lowest levels: the member outside the ranked classes wins.
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(1), party[2]);
    // Identifier 2 picks the highest level, party[0] with 5. Once its state flag is set it drops
    // out of the ranking, and the tie at level 3 goes to party[1].
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(2), party[0]);
    Member(party[0]).GetActiveStats().stateFlags |= 0x800;
    EXPECT_EQ(GetWorld().ResolvePartyIdentifier(2), party[1]);
}

TEST_F(PartyStandingTest, FeedbackLinesByKind) {
    RecordLines();
    // The line shows the size of the amount without its sign.
    GetWorld().ShowPartyFeedback(1, -250);
    EXPECT_EQ(lines, (std::vector<std::string>{"250"}));
    GetWorld().ShowPartyFeedback(2, 0);
    GetWorld().ShowPartyFeedback(13, 5);
    // Still the one message from the first call: kind 2 with an amount of 0 and the unknown kind
    // 13 send nothing.
    EXPECT_EQ(recorder.sent.size(), 1u);
    GetWorld().ShowPartyFeedback(4, 0);
    GetWorld().ShowPartyFeedback(11, 42);
    EXPECT_EQ(recorder.CountKind(TextRefKind), 1u);
    EXPECT_EQ(recorder.CountKind(ObjectTextKind), 1u);
    // For kind 11 the value is not an amount but the object that the message is aimed at.
    EXPECT_EQ(recorder.sent.back().targetId, 42);

    recorder.Clear();
    // Clears this one option bit and keeps the others. Without it kinds 1 to 12 are silent, even
    // with an amount of 500.
    GetWorld().feedbackOptions &= ~World::PartyFeedbackOption;
    for (std::int32_t kind = 1; kind <= 12; ++kind) {
        GetWorld().ShowPartyFeedback(kind, 500);
    }
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(PartyStandingTest, TheGameOverWaitsForNothingButTheReviveOption) {
    App().cursor = std::make_unique<Cursor>();
    GetWorld().areas[0] = std::make_unique<Area>(0);
    GetWorld().currentAreaSlot = 0;
    // A hovered object is set beforehand so that its reset to NoObjectId can be seen once the game
    // over begins.
    GetWorld().areas[0]->hoverObjectId = 12;

    GetWorld().reviveOption = 1;
    // With the revive option on, the call returns with the world state untouched.
    GetWorld().BeginGameOver();
    EXPECT_EQ(GetWorld().gameOverActive, 0u);
    EXPECT_EQ(GetWorld().worldState.code, WorldStateCode::None);

    GetWorld().reviveOption = 0;
    GetWorld().BeginGameOver();
    EXPECT_EQ(GetWorld().gameOverActive, 1u);
    EXPECT_EQ(GetWorld().worldState.code, WorldStateCode::GameOver);
    EXPECT_EQ(GetWorld().interactionMode, World::GameOverInteractionMode);
    EXPECT_EQ(GetWorld().scriptedMode, 1);
    EXPECT_EQ(GetWorld().scriptedModeDelay, 45);
    EXPECT_EQ(GetWorld().gameOverCountdown, 90u);
    EXPECT_EQ(GetWorld().areas[0]->hoverObjectId.load(), NoObjectId);

    // Leaving undoes the world state and the scripted mode, and marks the follow-up on the game
    // screen.
    GetWorld().LeaveGameOver();
    EXPECT_EQ(GetWorld().worldState.code, WorldStateCode::None);
    EXPECT_EQ(GetWorld().scriptedMode, 0);
    EXPECT_EQ(gameScreen->namedScreenFollowUp, 1);
}

}  // namespace
}  // namespace wf::test
