// The party line-up received from a session: joiners, leavers, the roster,
// and line-ups that are refused whole.
#include <gtest/gtest.h>

#include <array>

#include "messages/creature_value_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "party_world_test_support.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script_constants.h"

namespace wf::test {
namespace {

constexpr std::uint8_t TriggerKind = 52;
constexpr std::uint8_t MembershipKind = 66;

// Apply feeds a line-up to the World, and the recorder's hook collects what is sent on the way.
// The recording is switched on by each test itself, after its starting line-up.
class PartyLineupTest : public PartyWorldTest {
protected:
    // The triggers sent, as (trigger id, creature it is about, receiver).
    struct SentTrigger {
        std::int16_t triggerId = 0;
        // Filled from the message's source id: the creature that joined or left. The receiver is
        // the message's target id.
        std::int32_t about = NoObjectId;
        std::int32_t receiver = NoObjectId;
        // The defaulted comparison lets a whole vector of triggers be checked at once, including
        // order and count.
        friend bool operator==(const SentTrigger&, const SentTrigger&) = default;
    };
    // Call this after the first Apply. Called earlier, the triggers and values of the starting
    // line-up would be collected as well and the expected lists would no longer match.
    void RecordTriggers() {
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
                triggers.push_back({trigger->trigger.id, trigger->sourceId, trigger->targetId});
            }
            if (const auto* membership = dynamic_cast<const SetVisionSourceMessage*>(&message)) {
                memberships.push_back(membership->value);
            }
        };
    }
    // A negative count means "as many as there are ids". A test that needs a negative count to
    // reach the World has to call ApplyPartyLineup itself.
    std::int32_t Apply(const std::array<std::int32_t, 6>& slots, std::vector<std::int32_t> rosterIds = {},
                       int count = -1) {
        const auto rosterCount = static_cast<std::int16_t>(count < 0 ? rosterIds.size() : count);
        return GetWorld().ApplyPartyLineup(slots, rosterCount, rosterIds);
    }
    void BeHost() {
        App().isMultiplayer.store(1);
        App().isHost.store(1);
    }

    std::vector<SentTrigger> triggers;
    std::vector<std::uint8_t> memberships;
};

TEST_F(PartyLineupTest, ACreatureMovedToAnotherSlotLeavesAndJoinsAgain) {
    const std::int32_t first = MakeCreature().id;
    const std::int32_t mover = MakeCreature().id;
    ASSERT_EQ(Apply({first, mover, -1, -1, -1, -1}), 1);
    RecordTriggers();

    // The mover goes from slot 1 to slot 2. That counts as a leave followed by a join, although
    // the party has the same two members before and after.
    ASSERT_EQ(Apply({first, -1, mover, -1, -1, -1}), 1);
    // The leave goes to first alone, as the mover is already out by then. The join goes to both
    // members, the mover included.
    EXPECT_EQ(triggers, (std::vector<SentTrigger>{{LeftPartyTriggerId, mover, first},
                                                  {JoinedPartyTriggerId, mover, first},
                                                  {JoinedPartyTriggerId, mover, mover}}));
    // The value 0 belongs to the leave and 1 to the join. The last value has to be 1, or the mover
    // would end up switched off while sitting in the party.
    EXPECT_EQ(memberships, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(GetWorld().characterSlots, (std::array<std::int32_t, 6>{first, -1, mover, -1, -1, -1}));
    EXPECT_EQ(Member(mover).GetIdentity()->allegiance, PartyAllegianceCode);
    // The base identity is checked beside the one in use, so the party's allegiance is held in
    // both after the leave and the join.
    EXPECT_EQ(Member(mover).baseIdentity.allegiance, PartyAllegianceCode);
}

TEST_F(PartyLineupTest, TwoMembersTradingSlotsBothStayInTheParty) {
    const std::int32_t first = MakeCreature().id;
    const std::int32_t second = MakeCreature().id;
    ASSERT_EQ(Apply({first, second, -1, -1, -1, -1}), 1);
    // Each slot now wants a creature that sits in the other. Both must be vacated before either is
    // filled, or one of the two would be lost and the size would drop to 1.
    ASSERT_EQ(Apply({second, first, -1, -1, -1, -1}), 1);
    EXPECT_EQ(GetWorld().characterSlots, (std::array<std::int32_t, 6>{second, first, -1, -1, -1, -1}));
    EXPECT_EQ(GetWorld().partySize.load(), 2);
}

TEST_F(PartyLineupTest, AnIdenticalLineupSendsNothingButTheHostsRebroadcast) {
    const std::int32_t first = MakeCreature().id;
    ASSERT_EQ(Apply({first, -1, -1, -1, -1, -1}), 1);
    recorder.Clear();
    // A line-up without changes is still accepted and returns 1. The return value therefore tells
    // accepted from refused, not changed from unchanged.
    ASSERT_EQ(Apply({first, -1, -1, -1, -1, -1}), 1);
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_EQ(reports.CountMentioning("SessionMessageHandler::SendPartyLineup"), 0u);

    // The host's rebroadcast ("pA") is no game message; the session tests
    // see it arrive.
    BeHost();
    ASSERT_EQ(Apply({first, -1, -1, -1, -1, -1}), 1);
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(PartyLineupTest, AHostileLineupChangesNothing) {
    const std::int32_t first = MakeCreature().id;
    const std::int32_t second = MakeCreature().id;
    const std::int32_t kept = MakeCreature().id;
    // The starting state has a slot member and a roster member, so a refused line-up that touched
    // either list would be noticed.
    ASSERT_EQ(Apply({first, -1, -1, -1, -1, -1}, {kept}), 1);
    const auto slotsBefore = GetWorld().characterSlots;
    const std::vector<std::int32_t> orderBefore = PartyOrder();
    const std::int32_t unknown = 0x7FFF0001;
    // In count, -1 stands for the roster's own size. That is why the negative count case uses -3.
    struct Case {
        const char* what;
        std::array<std::int32_t, 6> slots;
        std::vector<std::int32_t> roster;
        int count;
    };
    const Case cases[] = {
        {"an id in two slots", {second, second, -1, -1, -1, -1}, {kept}, -1},
        {"an id in a slot and the roster", {first, second, -1, -1, -1, -1}, {second}, -1},
        {"an unknown id", {first, unknown, -1, -1, -1, -1}, {kept}, -1},
        {"a roster id twice", {first, -1, -1, -1, -1, -1}, {kept, kept}, -1},
        {"a count beyond the ids", {first, -1, -1, -1, -1, -1}, {kept}, 2},
        {"a negative count", {-1, -1, -1, -1, -1, -1}, {}, -3},
    };
    // The cases run on the same World without a reset. This works because a refusal leaves slots,
    // order and roster as they were; a case that changed something would fail here with its own
    // label.
    for (const Case& hostile : cases) {
        recorder.Clear();
        std::vector<std::int32_t> roster = hostile.roster;
        const auto count = static_cast<std::int16_t>(hostile.count == -1 ? roster.size() : hostile.count);
        // The line-up has to be checked as a whole before the first change. In the unknown id case
        // slot 0 is valid, so a slot by slot pass would already be under way when it meets the bad
        // id.
        EXPECT_EQ(GetWorld().ApplyPartyLineup(hostile.slots, count, roster), 0) << hostile.what;
        EXPECT_EQ(GetWorld().characterSlots, slotsBefore) << hostile.what;
        EXPECT_EQ(PartyOrder(), orderBefore) << hostile.what;
        EXPECT_EQ(GetWorld().roster, (std::vector<std::int32_t>{kept})) << hostile.what;
        EXPECT_TRUE(recorder.sent.empty()) << hostile.what;
    }
    // Five slots instead of six: a list of the wrong length is refused before its entries are
    // used.
    const std::array<std::int32_t, 5> shortSlots{first, -1, -1, -1, -1};
    EXPECT_EQ(GetWorld().ApplyPartyLineup(shortSlots, 0, {}), 0);
    EXPECT_EQ(GetWorld().characterSlots, slotsBefore);
}

TEST_F(PartyLineupTest, ConsecutiveRosterLeaversAreAllRemoved) {
    const std::int32_t leaderId = MakeCreature().id;
    const std::int32_t a = MakeCreature().id;
    const std::int32_t b = MakeCreature().id;
    const std::int32_t c = MakeCreature().id;
    ASSERT_EQ(Apply({leaderId, -1, -1, -1, -1, -1}, {a, b, c}), 1);
    EXPECT_EQ(GetWorld().rosterCount, 3);
    RecordTriggers();

    // a and b stand next to each other at the front. Once a is removed, b moves to index 0, and a
    // loop that steps on to index 1 would skip it.
    ASSERT_EQ(Apply({leaderId, -1, -1, -1, -1, -1}, {c}), 1);
    EXPECT_EQ(GetWorld().roster, (std::vector<std::int32_t>{c}));
    EXPECT_EQ(GetWorld().rosterCount, 1);
    // The leader is the one member in a slot, so it receives one trigger per leaver, in roster
    // order.
    EXPECT_EQ(triggers, (std::vector<SentTrigger>{{LeftPartyTriggerId, a, leaderId},
                                                  {LeftPartyTriggerId, b, leaderId}}));
    // Leaving the roster sends no vision source message, unlike leaving a slot.
    EXPECT_TRUE(memberships.empty());
}

TEST_F(PartyLineupTest, ADeadLeaverKeepsItsTimeOfDeathOnlyWithItsFlag) {
    // Both rounds use new creatures, so the flag and the time of death from the first round cannot
    // leak into the second.
    for (const bool keeps : {false, true}) {
        const std::int32_t leaderId = MakeCreature().id;
        Creature& dead = MakeCreature();
        ASSERT_EQ(Apply({leaderId, dead.id, -1, -1, -1, -1}), 1);
        // The creature dies after it has joined, so what is tested is its leaving, not its
        // joining.
        dead.baseStateFlags |= CreatureStateDead;
        dead.flagWord = keeps ? 0x2 : 0;
        dead.deathTime = 0;
        GetWorld().clock.time = 5000;
        ASSERT_EQ(Apply({leaderId, -1, -1, -1, -1, -1}), 1);
        // The time starts at 0 and the clock stands at 5000. With bit 0x2 set, leaving stamps the
        // clock's 5000; without it the 0 stays.
        EXPECT_EQ(dead.deathTime, keeps ? 5000u : 0u) << keeps;
        // Empties all six slots, so the next round does not begin with this round's leader in the
        // party.
        ASSERT_EQ(Apply({-1, -1, -1, -1, -1, -1}), 1);
    }
}

}  // namespace
}  // namespace wf::test
