// The group's orders through the message recorder: the lead move, the file
// behind a leader's path, actions with a first-member action, attacks, the
// stop, triggers, effects and the object an order leads to.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "party/party_group.h"
#include "party/party_order_constants.h"
#include "support/party_fixture.h"

namespace wf::test {
namespace {

// Each test starts with three members seated in a row, 40 apart on x. Orders go in through
// world.selection and are checked in two places: the recorder, which holds the messages sent, and
// the creatures' own queues, which a sent action reaches after Pump.
class PartyOrdersTest : public PartyFixture {
protected:
    // The seating order follows the declaration order of the three references, not this list, so
    // keep first, second, third declared in that order.
    PartyOrdersTest()
        : first(SeatMember({100, 200})), second(SeatMember({140, 200})), third(SeatMember({180, 200})) {}

    // Returns copies in sending order, so index 0 is the earliest message of that kind. The result
    // stays valid after the recorder is cleared.
    std::vector<MessageRecorder::Sent> SentOfKind(std::uint8_t kind) const {
        std::vector<MessageRecorder::Sent> found;
        for (const MessageRecorder::Sent& one : recorder.sent) {
            if (one.kind == kind) {
                found.push_back(one);
            }
        }
        return found;
    }

    Creature& first;
    Creature& second;
    Creature& third;
};

TEST_F(PartyOrdersTest, ALeadMoveGivesOneActionAndClearsEveryMembersFile) {
    SelectOnly({&first, &second, &third});
    // The third argument is the queue flag. With 0 the move interrupts what the leader is doing,
    // and it stands in the queue without a Pump.
    world.selection.LeadMove(300, 80, 0);
    EXPECT_EQ(QueuedOpcodes(first), std::vector<std::int16_t>{LeadMoveAction});
    EXPECT_EQ(QueuedAction(first, 0).point, (platform::Point{300, 80}));
    EXPECT_EQ(QueuedAction(first, 0).firstInt, 0) << "the queue flag";
    EXPECT_TRUE(second.actionQueue.empty());
    EXPECT_TRUE(third.actionQueue.empty());
    EXPECT_TRUE(first.playerOrdered);
    EXPECT_EQ(first.interruptPending, 1);
    // Three clear messages, one per member in selection order, are also the whole traffic: the
    // total of 3 shows that the leader's move itself sends no message.
    const auto cleared = SentOfKind(ClearGroupMarkMessage::KindNumber);
    ASSERT_EQ(cleared.size(), 3u);
    EXPECT_EQ(cleared[0].targetId, first.id);
    EXPECT_EQ(cleared[2].targetId, third.id);
    EXPECT_EQ(recorder.sent.size(), 3u);
    // Queued behind a lead move under way, it does not interrupt it.
    first.currentAction.opcode = LeadMoveAction;
    // The first move left this at 1. It is lowered by hand so that the check after the next order
    // shows whether that order raised it again.
    first.interruptPending = 0;
    // The flag is 1 and a lead move is the current action, so the new move is appended. The
    // earlier one was never taken out of the queue, which gives two entries.
    world.selection.LeadMove(310, 90, 1);
    EXPECT_EQ(first.interruptPending, 0);
    EXPECT_EQ(QueuedOpcodes(first), (std::vector<std::int16_t>{LeadMoveAction, LeadMoveAction}));
}

TEST_F(PartyOrdersTest, FollowersWalkTheLeadersPathByTheirPlaceInTheFile) {
    SelectOnly({&first, &second, &third});
    std::vector<std::int32_t> path{11, 12, 13, 14};
    // The arguments are the path and its length of 4, the goal point, two values (99 and 7) and
    // the queue flag. The selection's first member counts as the leader.
    world.selection.FollowLeaderPath(path.data(), 4, 300, 80, 99, 7, 0);
    EXPECT_TRUE(first.actionQueue.empty()) << "the leader walks its own path";
    // One mark is sent, to the first follower. The third member also follows but gets no mark
    // message of its own.
    const auto marks = SentOfKind(SetGroupMarkMessage::KindNumber);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].targetId, second.id);
    EXPECT_EQ(marks[0].sourceId, first.id) << "the leader's id as the second id";
    // The leader holds place 0, so the followers' follow actions carry 1 for second and 2 for
    // third.
    std::int32_t index = 1;
    for (Creature* follower : {&second, &third}) {
        ASSERT_EQ(QueuedOpcodes(*follower),
                  (std::vector<std::int16_t>{FollowStepAction, WaitTicksAction, FollowPathAction}));
        EXPECT_EQ(QueuedAction(*follower, 1).firstInt, FollowWaitTicks);
        const ScriptAction& follow = QueuedAction(*follower, 2);
        EXPECT_EQ(follow.firstInt, index++);
        EXPECT_EQ(follow.secondInt, 7) << "the second value; the first is not used";
        EXPECT_EQ(follow.point, (platform::Point{300, 80}));
        // Paths and lengths are parallel lists, with one entry added for the one order given so
        // far.
        ASSERT_EQ(follower->followPaths.size(), 1u);
        EXPECT_EQ(follower->followPaths[0], path);
        EXPECT_EQ(follower->followPathLengths, std::vector<std::int16_t>{4});
        EXPECT_TRUE(follower->playerOrdered);
    }
    // The followers form a chain by object id: second points to third, and third ends it with the
    // none id.
    EXPECT_EQ(second.followNext, third.id);
    EXPECT_EQ(third.followNext, NoObjectId);
    EXPECT_NE(second.followPaths[0].data(), third.followPaths[0].data()) << "each its own copy";
    // Changing the caller's buffer after the order must not alter a stored path: the follower
    // still reads 11 as its first step. The caller may therefore reuse or free its array.
    path[0] = 0;
    EXPECT_EQ(second.followPaths[0][0], 11);
    // A follower already in the file only queues the next follow action.
    second.currentAction.opcode = FollowPathAction;
    // Reset by hand, because the first order, given with flag 0, may have left an interrupt
    // pending that would hide the result below.
    second.interruptPending = 0;
    world.selection.FollowLeaderPath(path.data(), 4, 320, 80, 0, 0, 1);
    EXPECT_EQ(QueuedOpcodes(second).back(), FollowPathAction);
    // The three actions of the first order plus one follow action make 4. The step and the wait
    // belong to joining the file and are not queued a second time.
    EXPECT_EQ(second.actionQueue.size(), 4u);
    EXPECT_EQ(second.interruptPending, 0);
    // The second path is stored beside the first, so the two follow actions still waiting have a
    // path each.
    EXPECT_EQ(second.followPaths.size(), 2u);
}

TEST_F(PartyOrdersTest, AGroupOfOneInAFileIsOnlyMarkedAsOrdered) {
    SelectOnly({&first});
    const std::int32_t path[2] = {1, 2};
    // With a single member there is nobody to follow, so the call ends without an action, a path
    // order or a mark message.
    world.selection.FollowLeaderPath(path, 2, 300, 80, 0, 0, 0);
    EXPECT_TRUE(first.playerOrdered);
    EXPECT_TRUE(first.actionQueue.empty());
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(PartyOrdersTest, GiveActionSendsTheFirstMemberItsOwnAction) {
    SelectOnly({&first, &second, &third});
    // A leftover action with opcode 7 gives the order something to clear. If it survived, it would
    // show up in front of the new action after the Pump.
    first.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    const ScriptAction common = ScriptAction::ConstructWithPoint(30, {1, 2}, 0, 0);
    const ScriptAction own = ScriptAction::ConstructWithPoint(31, {3, 4}, 0, 0);
    // The third argument replaces the common action for the first member alone: first gets opcode
    // 31, the other two get 30. It is passed as a pointer, and a null one means that all share the
    // common action.
    world.selection.GiveAction(common, 1, &own);
    // Clearing happens at once, while the new action travels as a message. Between the order and
    // the Pump the queue is therefore empty.
    EXPECT_TRUE(first.actionQueue.empty()) << "cleared first";
    EXPECT_EQ(first.lastReaction.code, OrderSound);
    EXPECT_EQ(second.reactionCount, 0) << "only the first member answers";
    EXPECT_EQ(recorder.CountKind(AddActionMessage::KindNumber), 3u);
    app.messageQueue.Pump();
    EXPECT_EQ(QueuedOpcodes(first), std::vector<std::int16_t>{31});
    EXPECT_EQ(QueuedOpcodes(second), std::vector<std::int16_t>{30});
    EXPECT_EQ(QueuedOpcodes(third), std::vector<std::int16_t>{30});
    for (Creature* member : {&first, &second, &third}) {
        EXPECT_TRUE(member->playerOrdered);
        EXPECT_EQ(member->orderSource, Creature::PlayerOrderValue);
        EXPECT_EQ(member->orderObject, NoObjectId);
    }
}

TEST_F(PartyOrdersTest, AMoveGivenToAMemberInOverrideModeTwoIsReplaced) {
    SelectOnly({&first, &second});
    // Both members have an override mode, but they differ in effect: mode 2 takes the place of the
    // move, while with mode 1 the move message is still sent beside the override.
    first.GetActiveStats().orderOverrideMode = 2;
    second.GetActiveStats().orderOverrideMode = 1;
    first.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    world.selection.GiveAction(ScriptAction::ConstructWithPoint(MoveToPointAction, {50, 50}, 0, -1), 1,
                               nullptr);
    const auto given = SentOfKind(AddActionMessage::KindNumber);
    ASSERT_EQ(given.size(), 1u) << "no message for the replaced move";
    EXPECT_EQ(given[0].targetId, second.id);
    // The leftover action 7 is gone and the substitute is the one entry. It is there without a
    // Pump, so it was queued directly and not through a message.
    ASSERT_EQ(first.actionQueue.size(), 1u) << "its queue is cleared all the same";
    EXPECT_EQ(first.actionQueue.front()->opcode, static_cast<std::int16_t>(OverrideAction2))
        << "only the substitute waits";
    EXPECT_EQ(first.lastReaction.code, OrderSound) << "and it answers";
    // queuedActions is a separate list from actionQueue. It records the override code for both
    // modes, so mode 1 can be seen there although its move was sent.
    ASSERT_EQ(first.queuedActions.size(), 1u);
    EXPECT_EQ(first.queuedActions[0].code, OverrideAction2);
    ASSERT_EQ(second.queuedActions.size(), 1u);
    EXPECT_EQ(second.queuedActions[0].code, OverrideAction1);
}

TEST_F(PartyOrdersTest, OneMemberAttacksAtOnceAndAGroupTargetsFirst) {
    Creature& enemy = Seat({300, 300});
    // The allegiance and the name are set to values that can be recognised, so the group's target
    // specifier can be checked for what it takes over and what it leaves out.
    enemy.identity.allegiance = 255;
    enemy.identity.name = "ENEMY";
    SelectOnly({&first});
    world.selection.Attack(enemy.id);
    EXPECT_EQ(recorder.CountKind(AddActionMessage::KindNumber), 1u);
    EXPECT_EQ(first.lastReaction.code, OrderSound);
    app.messageQueue.Pump();
    ASSERT_EQ(QueuedOpcodes(first), std::vector<std::int16_t>{AttackAction});
    EXPECT_EQ(QueuedAction(first, 0).firstObject.objectId, enemy.id);

    // The first attack left an action and a sound behind. Both are reset, or the group's queue and
    // the zero reaction count could not be checked.
    first.ClearQueue(0);
    first.reactionCount = 0;
    recorder.Clear();
    SelectOnly({&first, &second});
    world.selection.Attack(enemy.id);
    // Two members with two actions each make 4 messages: a group target first, then the attack
    // itself.
    EXPECT_EQ(recorder.CountKind(AddActionMessage::KindNumber), 4u);
    EXPECT_EQ(first.reactionCount, 0) << "no order sound for a group";
    app.messageQueue.Pump();
    for (Creature* member : {&first, &second}) {
        ASSERT_EQ(QueuedOpcodes(*member), (std::vector<std::int16_t>{GroupTargetAction, AttackAction}));
        // The first action describes a kind of target: it copies the allegiance 255 but carries
        // neither id nor name. The attack after it names the one enemy by its id.
        const ObjectSpecifier& group = QueuedAction(*member, 0).firstObject;
        EXPECT_EQ(group.allegiance, 255) << "the target's identity";
        EXPECT_EQ(group.objectId, NoObjectId);
        EXPECT_NE(group.name, "ENEMY");
        EXPECT_EQ(QueuedAction(*member, 1).firstObject.objectId, enemy.id);
    }
    // A target that cannot be got cancels a group's attack.
    recorder.Clear();
    world.selection.Attack(0x7FFF0001);
    EXPECT_TRUE(recorder.sent.empty());
}

TEST_F(PartyOrdersTest, StopHaltsEveryMemberHereAndTellsThePeers) {
    SelectOnly({&first, &second});
    // Each member gets something to lose: a waiting action, a formation place and a walking state.
    // Stop has to reset all three.
    for (Creature* member : {&first, &second}) {
        member->AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
        member->formationTarget = {5, 5};
        member->movementState = MovementState::Walking;
    }
    world.selection.Stop();
    const auto stops = SentOfKind(StopCreatureMessage::KindNumber);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].targetId, first.id);
    EXPECT_EQ(stops[1].targetId, second.id);
    for (Creature* member : {&first, &second}) {
        // Stopped before the message left: the sender never waits for it.
        EXPECT_TRUE(member->actionQueue.empty());
        EXPECT_EQ(member->movementState, MovementState::Standing);
        EXPECT_EQ(member->formationTarget, (platform::Point{-1, -1}));
    }
    // The none id never joins the group; a stale member is passed over.
    world.selection.AddMember(NoObjectId);
    // This id belongs to no creature. Whether or not the group takes it in, Stop must get past it
    // and still reach the two real members.
    world.selection.AddMember(0x7FFF0001);
    // The two stop messages from the first call are dropped, so the count of 2 below belongs to
    // the second call.
    recorder.Clear();
    world.selection.Stop();
    EXPECT_EQ(recorder.CountKind(StopCreatureMessage::KindNumber), 2u);
}

TEST_F(PartyOrdersTest, TriggersGoToEveryMemberAndTheOrderObjectIsEach) {
    SelectOnly({&first, &second});
    ScriptTrigger trigger;
    trigger.id = 204;
    world.selection.SendTrigger(trigger);
    const auto sent = SentOfKind(SendTriggerMessage::KindNumber);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].targetId, second.id);
    // The order object is written straight into the members, without a Pump, and third stays
    // untouched because it is seated but not selected.
    world.selection.SetMemberObjectId(0x50005);
    EXPECT_EQ(first.orderObject, 0x50005);
    EXPECT_EQ(second.orderObject, 0x50005);
    EXPECT_EQ(third.orderObject, NoObjectId) << "not in the group";
}

TEST_F(PartyOrdersTest, ApplyEffectOfNothingDoesNothing) {
    SelectOnly({&first, &second});
    // The count is compared with its earlier value, not with 0, so the check holds whatever
    // effects the creature starts with.
    const std::size_t before = first.GetTimedEffects().GetCount();
    world.selection.ApplyEffect(nullptr);
    EXPECT_EQ(first.GetTimedEffects().GetCount(), before);
    EXPECT_TRUE(recorder.sent.empty());
    // An empty group still takes the effect over and ends it.
    world.selection.ClearMembers();
    // Ownership of the effect passes into the call, so it has to be released there even when no
    // member is present to receive it.
    world.selection.ApplyEffect(std::make_unique<Effect>());
    EXPECT_TRUE(recorder.sent.empty());
}

}  // namespace
}  // namespace wf::test
