// The party's purse and the rewards split among the party members.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "creatures/creature_record.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/party_world_messages.h"
#include "messages/text_door_store_messages.h"
#include "party_world_test_support.h"

namespace wf::test {
namespace {

// Checks how the purse takes gains and losses, at once in single player and through a message in a
// session, and how a reward is divided into one experience effect for each living member. The
// fixture hooks the message recorder and copies the wanted fields of reward, line and money
// messages into vectors, which the tests compare whole. A case sets up its world first, makes the
// call, then compares the purse or the vectors. RecordRewards has to run before the change whose
// messages a test wants to see.
constexpr std::uint8_t MoneyKind = 31;
constexpr std::uint8_t AddEffectKind = 1;
constexpr std::uint32_t Top = std::numeric_limits<std::uint32_t>::max();

class PartyMoneyTest : public PartyWorldTest {
protected:
    // Each reward effect's member and experience, and each feedback line.
    void RecordRewards() {
        // ASSERT_NE inside the lambda leaves the lambda, not the test, so a message without an
        // effect is reported and its body is never read.
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message)) {
                ASSERT_NE(added->effect, nullptr);
                EXPECT_EQ(added->effect->body.Read<std::uint32_t>(EffectBodyField::Opcode), 104u);
                rewards.push_back(
                    {added->targetId, added->effect->body.Read<std::uint32_t>(EffectBodyField::Param1)});
            }
            if (const auto* line = dynamic_cast<const DisplayStringMessage*>(&message)) {
                lines.push_back(line->text);
            }
            if (const auto* money = dynamic_cast<const AddPartyMoneyMessage*>(&message)) {
                moneyMessages.push_back({money->amount, money->mode, money->showFeedback, money->targetId});
            }
        };
    }
    // The defaulted comparison lets EXPECT_EQ compare whole vectors, so a wrong order fails as
    // well as a wrong share.
    struct Reward {
        std::int32_t memberId = NoObjectId;
        std::uint32_t experience = 0;
        friend bool operator==(const Reward&, const Reward&) = default;
    };
    struct Money {
        std::int32_t amount = 0;
        std::uint8_t mode = 0;
        std::uint8_t show = 0;
        std::int32_t targetId = 0;
        friend bool operator==(const Money&, const Money&) = default;
    };
    std::vector<Reward> rewards;
    std::vector<std::string> lines;
    std::vector<Money> moneyMessages;
};

TEST_F(PartyMoneyTest, TheSinglePlayerPurseFloorsAtZeroAndSaturatesAtTheTop) {
    struct Case {
        const char* label;
        std::uint32_t before;
        std::int32_t amount;
        std::uint32_t after;
    };
    // The amount is signed and the purse is a u32, so both ends matter: Top - 5 plus 100 stops at
    // Top instead of wrapping, and Top less 2147483648 leaves 2147483647.
    const Case cases[] = {
        {"taking more than there is leaves 0", 30, -50, 0},
        {"taking all of it leaves 0", 30, -30, 0},
        {"a gain is added", 10, 5, 15},
        {"nothing changes nothing", 7, 0, 7},
        {"a gain past the top stops there", Top - 5, 100, Top},
        {"the largest loss from a full purse", Top, std::numeric_limits<std::int32_t>::min(),
         Top - 0x80000000u},
        {"the largest gain onto a full purse", Top, std::numeric_limits<std::int32_t>::max(), Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GetWorld().partyMoney = c.before;
        GetWorld().AddPartyMoney(c.amount);
        EXPECT_EQ(GetWorld().partyMoney, c.after);
    }
    // Counted once after the seven cases: outside a session the purse changes directly and no
    // money message goes out.
    EXPECT_EQ(recorder.CountKind(MoneyKind), 0u);
}

TEST_F(PartyMoneyTest, InASessionTheMoneyMessageCarriesTheChangeAndItsExecutionSaturates) {
    RecordRewards();
    App().isMultiplayer.store(1);
    GetWorld().partyMoney = Top - 10;
    GetWorld().AddPartyMoney(0);
    GetWorld().AddPartyMoney(25);
    // The purse keeps its old value until the message is executed; adding the 25 here too would
    // count it twice. The call with 0 sends nothing, so a single message is recorded.
    EXPECT_EQ(GetWorld().partyMoney, Top - 10);
    EXPECT_EQ(moneyMessages, (std::vector<Money>{{25, 1, 0, NoObjectId}}));
    App().isMultiplayer.store(0);

    // Top - 10 plus 25 would pass the top by 15, so it stops at Top. The first loss of 2147483648
    // then leaves 2147483647, and the second, larger by one than what is left, floors at 0.
    AddPartyMoneyMessage(25, 1, 0, NoObjectId, NoObjectId).Execute();
    EXPECT_EQ(GetWorld().partyMoney, Top);
    AddPartyMoneyMessage(std::numeric_limits<std::int32_t>::min(), 1, 0, NoObjectId, NoObjectId).Execute();
    AddPartyMoneyMessage(std::numeric_limits<std::int32_t>::min(), 1, 0, NoObjectId, NoObjectId).Execute();
    EXPECT_EQ(GetWorld().partyMoney, 0u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PartyMoneyTest, ARewardIsSplitWithItsTenthAmongTheLivingMembersInPartyOrder) {
    struct Case {
        const char* label;
        std::uint32_t reward;
        int members;
        std::vector<bool> dead;
        std::vector<std::uint32_t> shares;  // of the living members, in party order
        const char* feedback;               // empty: no line
    };
    // The reward grows by a tenth and the remainder goes out one point each from the front: 100
    // becomes 110, 110 / 3 is 36 with 2 left over, hence 37, 37, 36. The line shows 100, without
    // the tenth. For Top the sum stays at Top, and the line stops at the largest signed 32-bit
    // value.
    const Case cases[] = {
        {"100 among three", 100, 3, {false, false, false}, {37, 37, 36}, "100"},
        {"1 among four (its feedback rounds to 0)", 1, 4, {false, false, false, false}, {1, 0, 0, 0}, ""},
        {"the dead take no share", 100, 3, {false, true, false}, {55, 55}, "100"},
        {"nobody living gets nothing, but the line shows", 100, 2, {true, true}, {}, "100"},
        {"a reward of 0 shows no line", 0, 2, {false, false}, {0, 0}, ""},
        {"a huge reward stays within the u32 range", Top, 1, {false}, {Top}, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The six slots are emptied so that members of the previous case cannot take a share.
        for (std::int16_t slot = 0; slot < 6; ++slot) {
            (void)GetWorld().ClearCharacterSlot(slot);
        }
        const std::vector<std::int32_t> party = MakeParty(c.members);
        std::vector<Reward> expected;
        for (std::size_t index = 0; index < party.size(); ++index) {
            if (c.dead[index]) {
                Member(party[index]).GetActiveStats().stateFlags |= CreatureStateDead;
            } else {
                // expected.size() is read before the push, so it counts the living members so far:
                // with the middle one of three dead, party[2] takes shares[1].
                expected.push_back({party[index], c.shares[expected.size()]});
            }
        }
        rewards.clear();
        lines.clear();
        // Cleared after the party is built, so nothing sent while members join can enter the
        // counts.
        recorder.Clear();
        RecordRewards();
        GetWorld().GrantPartyShare(c.reward);
        EXPECT_EQ(rewards, expected);
        EXPECT_EQ(lines, std::string(c.feedback).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.feedback});
        // A share of 0 still sends its effect: 1 among four gives four effects, three of them with
        // 0.
        EXPECT_EQ(recorder.CountKind(AddEffectKind), expected.size());
    }
}

}  // namespace
}  // namespace wf::test
