// An effect for every object of the area: which objects of the sorted list
// get a clone (party members by the shared-game option and the controlling
// peer, the group byte, the excluded object, unreadable objects), in list
// order, each as its own copy with the object as target and source.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area_runtime_test_support.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

// Calls ApplyEffectToObjects on an area with five creatures and judges it by the messages that
// reach the queue, not by a change in the creatures. SetUp places the creatures, enters two of
// them in the party and hangs an observer on the queue; a test then sets the options, makes the
// call and compares the recorded target ids in send order. The record grows across calls, so a
// test that calls twice clears it in between. TearDown unhooks the observer and empties the queue
// before the fixture's members go.
constexpr std::int32_t LocalPeer = 7;
constexpr std::int32_t OtherPeer = 8;
constexpr std::uint8_t Group = 4;

// Keeps what each AddEffectMessage handed to the queue carries.
class EffectMessages : public MessageSendObserver {
public:
    struct Sent {
        std::int32_t targetId;
        std::int32_t sourceId;
        // Borrowed from the message, so it is good for comparing addresses but must not be
        // followed once the message is gone. The opcode is copied at send time and stays readable.
        const Effect* effect;
        std::uint32_t opcode;
    };
    void OnSend(const GameMessage& message, bool localOnly) override {
        if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message)) {
            EXPECT_FALSE(localOnly);
            // A missing effect is recorded as opcode 0, so a bad message shows up as a failed
            // expectation in the test and not as a null access here.
            const std::uint32_t opcode =
                added->effect != nullptr ? added->effect->body.Read<std::uint32_t>(EffectBodyField::Opcode)
                                         : 0;
            sent.push_back({added->targetId, added->sourceId, added->effect.get(), opcode});
        }
    }
    // The ids keep the send order and any repeats, so one comparison checks the choice, the order
    // and the number of messages.
    std::vector<std::int32_t> Targets() const {
        std::vector<std::int32_t> ids;
        for (const Sent& one : sent) {
            ids.push_back(one.targetId);
        }
        return ids;
    }
    std::vector<Sent> sent;
};

class ApplyEffectTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea();
        // In list order (by y): two party members, then three others.
        localMember_ = PlaceAt(10, LocalPeer, Group);
        remoteMember_ = PlaceAt(20, OtherPeer, 0);
        grouped_ = PlaceAt(30, 0, Group);
        other_ = PlaceAt(40, 0, 0);
        // Shares its peer with remoteMember_ and its group with localMember_ but is not in the
        // party, so the rows that skip the party show that membership decides, not the owner.
        last_ = PlaceAt(50, OtherPeer, Group);
        // Without this upkeep the placed creatures would still be waiting in the queue and the
        // sorted list would have no members to walk.
        ApplyLists();
        World& world = GetWorld();
        world.partyOrder[0] = localMember_;
        world.partyOrder[1] = remoteMember_;
        world.partySize = 2;
        effect_.body.Write<std::uint32_t>(EffectBodyField::Opcode, 25);
        // The call hands back the observer it replaces. TearDown has to restore it, because
        // messages_ dies with the fixture and the queue must not keep a pointer to it.
        previous_ = app_.App().messageQueue.SetSendObserver(&messages_);
    }
    void TearDown() override {
        app_.App().messageQueue.SetSendObserver(previous_);
        app_.App().messageQueue.Clear();
        app_.App().isMultiplayer.store(0);
        AreaRuntimeTest::TearDown();
    }
    std::int32_t PlaceAt(std::int32_t y, std::int32_t ownerPeer, std::uint8_t group) {
        Creature* creature = NewCreature();
        creature->ownerPeerId = ownerPeer;
        creature->identity.subtypeCode = group;
        return Place(creature, {100, y});
    }

    // Leaves the id in the area's list while the table no longer answers it.
    std::unique_ptr<AreaObject> TakeFromTable(std::int32_t id) {
        AreaObject* taken = nullptr;
        EXPECT_EQ(GetWorld().objectTable.Remove(id, ThreadClass::Game, &taken, -1), ObjectTableResult::Ok);
        // Ownership passes to the caller, which keeps the object alive to the end of the test. The
        // tests run no upkeep after this, so the id stays listed.
        return std::unique_ptr<AreaObject>(taken);
    }

    EffectMessages messages_;
    MessageSendObserver* previous_ = nullptr;
    // Must stay declared before effect_: members are initialized in declaration order, and the
    // reference is bound to what this pointer holds.
    std::unique_ptr<Effect> effectOwner_ = test::MakeKindEffect(25);
    Effect& effect_ = *effectOwner_;
    std::int32_t localMember_ = NoneObjectId;
    std::int32_t remoteMember_ = NoneObjectId;
    std::int32_t grouped_ = NoneObjectId;
    std::int32_t other_ = NoneObjectId;
    std::int32_t last_ = NoneObjectId;
};

TEST_F(ApplyEffectTest, EachObjectGetsItsOwnCloneAddressedToItselfInListOrder) {
    TheArea().ApplyEffectToObjects(effect_, false, false, 0, nullptr);
    EXPECT_EQ(messages_.Targets(),
              (std::vector<std::int32_t>{localMember_, remoteMember_, grouped_, other_, last_}));
    for (const EffectMessages::Sent& one : messages_.sent) {
        EXPECT_EQ(one.sourceId, one.targetId);
        EXPECT_NE(one.effect, nullptr);
        EXPECT_NE(one.effect, &effect_) << "a clone, never the caller's effect";
        EXPECT_EQ(one.opcode, 25u);
    }
    EXPECT_EQ(app_.App().messageQueue.GetCount(), 5u) << "single player: every message is queued here";
    EXPECT_EQ(effect_.body.Read<std::uint32_t>(EffectBodyField::Opcode), 25u)
        << "the caller keeps its effect";
}

TEST_F(ApplyEffectTest, TheTestsChooseTheObjects) {
    struct Row {
        const char* name;
        bool multiplayer;
        std::int32_t sharedGame;
        bool skipParty;
        bool filterByGroup;
        bool excludeOther;
        std::vector<std::int32_t> expected;
    };
    // With the option on in a session, the local peer is 7: localMember_ (peer 7) is skipped and
    // remoteMember_ (peer 8) keeps its clone. Outside a session the same option skips both. The
    // tests add up: group 4 alone admits localMember_, grouped_ and last_, and skipping the party
    // then takes localMember_ away.
    const Row rows[] = {
        {"party skipped, option off", false, 0, true, false, false, {grouped_, other_, last_}},
        {"party skipped, option off, session", true, 0, true, false, false, {grouped_, other_, last_}},
        {"option on, single player controls every member",
         false,
         1,
         true,
         false,
         false,
         {grouped_, other_, last_}},
        {"option on, session: only the other peer's member",
         true,
         1,
         true,
         false,
         false,
         {remoteMember_, grouped_, other_, last_}},
        {"group byte", false, 0, false, true, false, {localMember_, grouped_, last_}},
        {"group byte with the party skipped", false, 0, true, true, false, {grouped_, last_}},
        {"excluded object", false, 0, false, false, true, {localMember_, remoteMember_, grouped_, last_}},
    };
    World& world = GetWorld();
    for (const Row& row : rows) {
        messages_.sent.clear();
        app_.App().isMultiplayer.store(row.multiplayer ? 1 : 0);
        app_.App().localPlayerId.store(LocalPeer);
        world.sharedGameOption = row.sharedGame;
        // A null pointer excludes nothing, as the other rows show.
        const AreaObject* excluded = row.excludeOther ? Peek(other_) : nullptr;
        TheArea().ApplyEffectToObjects(effect_, row.skipParty, row.filterByGroup, Group, excluded);
        EXPECT_EQ(messages_.Targets(), row.expected) << row.name;
        app_.App().messageQueue.Clear();
    }
}

TEST_F(ApplyEffectTest, AnObjectThatATestMustReadAndCannotBeReadIsPassedOver) {
    // Its group byte matches the filter, so only the failed read can keep this creature out of the
    // first answer.
    const std::unique_ptr<AreaObject> gone = TakeFromTable(grouped_);
    TheArea().ApplyEffectToObjects(effect_, false, true, Group, nullptr);
    EXPECT_EQ(messages_.Targets(), (std::vector<std::int32_t>{localMember_, last_}));
    messages_.sent.clear();
    TheArea().ApplyEffectToObjects(effect_, false, false, 0, nullptr);
    EXPECT_EQ(messages_.sent.size(), 5u) << "without a test the object is not read";
    EXPECT_EQ(messages_.sent[2].targetId, grouped_);
}

TEST_F(ApplyEffectTest, AnUnreadablePartyMemberIsPassedOverWhileTheOptionIsOn) {
    GetWorld().sharedGameOption = 1;
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(LocalPeer);
    // This member belongs to the other peer and would get a clone here if it could be read;
    // localMember_ is left out for a different reason, being controlled by the local peer.
    const std::unique_ptr<AreaObject> gone = TakeFromTable(remoteMember_);
    TheArea().ApplyEffectToObjects(effect_, true, false, 0, nullptr);
    EXPECT_EQ(messages_.Targets(), (std::vector<std::int32_t>{grouped_, other_, last_}));
}

}  // namespace
}  // namespace wf::test
