// The catalogue: every kind number to its class and routing, the two kinds
// that choose their routing at run time, what the kinds own, and the kinds
// that are not built yet.
#include "messages/message_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "message_test_support.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/item_container_messages.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/store_transaction_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf::test {
namespace {

// A type_index is used because it can be copied and compared, which the type_info returned by
// typeid does not allow for storage in a row.
struct CatalogueRow {
    int kind;
    std::type_index type;
    std::uint16_t routing;  // with the run-time choices of kinds 31 and 33 at their defaults
};

// The rows run from kind 0 to kind 122 without a gap. Routing 4 corresponds to LocalAndPeers and 5
// to PeersOnly, as the tests of kinds 31 and 33 show. A new kind needs a row here as well as a
// higher GameMessageKindCount, and a changed routing has to be changed here too.
const CatalogueRow Catalogue[] = {
    {0, typeid(AddActionMessage), 1},
    {1, typeid(AddEffectMessage), 1},
    {2, typeid(GiveItemMessage), 1},
    {3, typeid(CreatureAnimationMessage), 3},
    {4, typeid(SetDirectionMessage), 2},
    {5, typeid(ClearActionsMessage), 1},
    {6, typeid(CreatureNotifyMessage), 1},
    {7, typeid(DeleteWorldSlotObjectMessage), 2},
    {8, typeid(ClearTriggersMessage), 1},
    {9, typeid(SetCreatureColorsMessage), 3},
    {10, typeid(ReapplyCreatureColorsMessage), 3},
    {11, typeid(CreatureColorsMessage), 3},
    {12, typeid(SetContainerItemMessage), 1},
    {13, typeid(ItemSlotsMessage), 3},
    {14, typeid(ContainerStateMessage), 4},
    {15, typeid(CutsceneModeMessage), 4},
    {16, typeid(DisplayStringMessage), 4},
    {17, typeid(DisplayTextRefMessage), 4},
    {18, typeid(UseDoorMessage), 1},
    {19, typeid(DoorStateMessage), 4},
    {20, typeid(StopMovingMessage), 1},
    {21, typeid(DialogueEnterStateMessage), 4},
    {22, typeid(BeginDialogueModeMessage), 5},
    {23, typeid(OpenStoreMessage), 5},
    {24, typeid(EndDialogueMessage), 5},
    {25, typeid(ShowGameScreenMessage), 5},
    {26, typeid(LaunchProjectileMessage), 2},
    {27, typeid(OverrideActionMessage), 1},
    {28, typeid(QueueActionsMessage), 1},
    {29, typeid(RefreshCreatureMessage), 1},
    {30, typeid(StartDialogueMessage), 4},
    {31, typeid(AddPartyMoneyMessage), 4},
    {32, typeid(CreatureReactionMessage), 4},
    {33, typeid(SoundMessage), 5},
    {34, typeid(DestroyItemInSlotMessage), 1},
    {35, typeid(ShowDialogueReplyMessage), 4},
    {36, typeid(ChangePartyStandingMessage), 5},
    {37, typeid(SetObjectActiveMessage), 2},
    {38, typeid(SetScheduleMaskMessage), 2},
    {39, typeid(SetDialogueDelayMessage), 1},
    {40, typeid(SetDialogueLinkMessage), 1},
    {41, typeid(FacePointMessage), 2},
    {42, typeid(SetHighlightTimerMessage), 5},
    {43, typeid(RequestScriptRunMessage), 1},
    {44, typeid(SetStandingValueMessage), 1},
    {45, typeid(SuspendScriptsMessage), 1},
    {46, typeid(SetRememberedObjectMessage), 2},
    {47, typeid(SetLastObjectMessage), 4},
    {48, typeid(SetCreatureFieldMessage), 4},
    {49, typeid(CreaturePathMessage), 1},
    {50, typeid(SetAnimationSequenceMessage), 1},
    {51, typeid(CreaturePathRequestMessage), 2},
    {52, typeid(SendTriggerMessage), 1},
    {53, typeid(SetVariableMessage), 4},
    {54, typeid(ApplyEffect13Message), 3},
    {55, typeid(CreatureInventoryMessage), 3},
    {56, typeid(ApplyEffect43Or134Message), 3},
    {57, typeid(CreatureStateMessage), 3},
    {58, typeid(SetGroupMarkMessage), 1},
    {59, typeid(SetCurrentAreaMessage), 2},
    {60, typeid(StopCreatureMessage), 3},
    {61, typeid(ClearGroupMarkMessage), 1},
    {62, typeid(SetRegionStateMessage), 4},
    {63, typeid(SetLockFlagsMessage), 1},
    {64, typeid(SetTriggerBaseValueMessage), 2},
    {65, typeid(CreatureActionValueMessage), 2},
    {66, typeid(SetVisionSourceMessage), 2},
    {67, typeid(SetVisualOverlayMessage), 2},
    {68, typeid(NameMessage68), 3},
    {69, typeid(SetCreatureFlagMessage), 5},
    {70, typeid(ObjectTextRefMessage), 1},
    {71, typeid(SetCreatureStateCodeMessage), 2},
    {72, typeid(MoveToAreaMessage), 1},
    {73, typeid(ScreenFadeMessage), 4},
    {74, typeid(OpenSectionScreenMessage), 3},
    {75, typeid(SetSpawnerStateMessage), 2},
    {76, typeid(TriggerSpawnerMessage), 1},
    {77, typeid(SetAnimationFlagMessage), 2},
    {78, typeid(StoreAddItemMessage), 5},
    {79, typeid(StoreRemoveItemMessage), 5},
    {80, typeid(SetCompanionMessage), 4},
    {81, typeid(RemoveDrawnNameMessage), 5},
    {82, typeid(ClearCreatureFlagMessage), 5},
    {83, typeid(CreatureNamedResourceMessage), 3},
    {84, typeid(CreatureNamedModeMessage), 3},
    {85, typeid(FreezeTimeMessage), 2},
    {86, typeid(CreateVisualEffectMessage), 3},
    {87, typeid(NameMessage87), 3},
    {88, typeid(UseItemChargesMessage), 1},
    {89, typeid(ShakeViewMessage), 4},
    {90, typeid(SaveToFixedSlotMessage), 4},
    {91, typeid(SetDialogueStateMessage), 4},
    {92, typeid(SetInDialogueMessage), 4},
    {93, typeid(DialogueRequestMessage), 1},
    {94, typeid(DialogueReplyMessage), 1},
    {95, typeid(SetPlayerStateMessage), 2},
    {96, typeid(ReleaseStoreMessage), 4},
    {97, typeid(SongType3Message), 5},
    {98, typeid(RestMemberMessage), 4},
    {99, typeid(ReplaceItemMessage), 1},
    {100, typeid(MarkDialoguePartnerMessage), 1},
    {101, typeid(SetVariableEntryMessage), 4},
    {102, typeid(CastSpellRequestMessage), 1},
    {103, typeid(GameScreenValueMessage103), 5},
    {104, typeid(GameScreenValueMessage104), 4},
    {105, typeid(GameScreenValueMessage105), 4},
    {106, typeid(GameScreenValueMessage106), 4},
    {107, typeid(GameScreenValueMessage107), 4},
    {108, typeid(CreatureEffectModeMessage), 2},
    {109, typeid(SetRestEncounterChanceMessage), 4},
    {110, typeid(AddViewerMessage), 3},
    {111, typeid(ExploreAreaMessage), 2},
    {112, typeid(SetIndexedValueMessage), 1},
    {113, typeid(ExpireEffectsMessage), 1},
    {114, typeid(FlaggedEntryListMessage), 3},
    {115, typeid(NameMessage115), 3},
    {116, typeid(AcquireStoreMessage), 4},
    {117, typeid(NameMessage117), 5},
    {118, typeid(NameMessage118), 3},
    {119, typeid(RefreshAreaAnimationsMessage), 4},
    {120, typeid(PartyPositionsMessage), 3},
    {121, typeid(SetCreatureFlagByteMessage), 3},
    {122, typeid(SetScriptMessage), 3},
};

// Adds nothing to the shared fixture and only gives these tests their own suite name. The world,
// the queue, the transport and the report log come from MessagesTest.
class CatalogueTest : public MessagesTest {};

TEST_F(CatalogueTest, EveryKindNumberBuildsItsClassWithItsRouting) {
    // The loop below visits only the rows of the table, so a kind without a row would go unnoticed
    // there. Comparing the sizes first catches it: 123 rows must match the kind count.
    ASSERT_EQ(std::size(Catalogue), static_cast<std::size_t>(GameMessageKindCount));
    for (const CatalogueRow& row : Catalogue) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        const std::unique_ptr<GameMessage> message = CreateMessageOfKind(row.kind);
        // This has to stop the test on failure, because the following lines dereference the
        // message.
        ASSERT_NE(message, nullptr);
        // Applied to the dereferenced pointer, typeid gives the class actually built, since
        // GameMessage is polymorphic. The next check asks the object for its own number, so the
        // factory and the class must agree on it.
        EXPECT_EQ(std::type_index(typeid(*message)), row.type);
        EXPECT_EQ(message->MinorType(), row.kind);
        EXPECT_EQ(message->MajorType(), 'C');
        EXPECT_EQ(static_cast<std::uint16_t>(message->Routing()), row.routing);
        // The pump's construction: no object is NoObjectId, never 0 (a real id).
        EXPECT_EQ(message->targetId, NoObjectId);
        EXPECT_EQ(message->sourceId, NoObjectId);
        // Only the presence of a name is checked, not its wording. A kind added without a name
        // would show up here.
        EXPECT_STRNE(GetMessageKindName(row.kind), "unknown message kind");
    }
}

TEST_F(CatalogueTest, NumbersOutsideTheCatalogueBuildNothing) {
    // 123 is the first number after the last kind, 122, and -1 lies just below the first. Building
    // a message and looking up its description must both answer null, so callers have to check for
    // null before using either.
    for (const int kind : {-1, 123, 200, 255, 1000}) {
        EXPECT_EQ(CreateMessageOfKind(kind), nullptr);
        EXPECT_EQ(FindMessageKind(kind), nullptr);
    }
}

TEST_F(CatalogueTest, SoundIsBuiltWithItsChannelAndReceivedWithoutPlayHere) {
    // The arguments after the resource are the play-here flag, the source and the target, in that
    // order. The two ids differ, so swapping them would be noticed.
    const SoundMessage built(ResourceName("BOOM"), 1, 5, 6);
    EXPECT_EQ(built.sourceId, 5);
    EXPECT_EQ(built.targetId, 6);
    // The channel is not among the arguments; the constructor sets it.
    EXPECT_EQ(built.channel, 14);
    EXPECT_EQ(built.spare, 1);
    // playHere does not travel: a received sound only plays where it arrives.
    EXPECT_EQ(SoundMessage().playHere, 0);
    // With playHere at 0 a sound goes to the peers only, which is the routing the table lists for
    // kind 33.
    EXPECT_EQ(SoundMessage().Routing(), MessageRouting::PeersOnly);
}

// The two kinds that choose their routing at run time, sent as a client
// without a target: where they run, and whether they are sent to the peers.
TEST_F(CatalogueTest, RunTimeRoutingDecidesWhereTheMessageGoes) {
    struct Case {
        const char* name;
        std::int32_t sharedGameOption;
        // A builder is stored instead of a message because Send takes ownership of the message,
        // and a unique_ptr could not be moved out of a const table. It also delays construction
        // until the option for the case has been set.
        std::function<std::unique_ptr<GameMessage>()> build;
        MessageRouting routing;
        bool queuedHere;
        bool marshalledForPeers;
    };
    // The shared option decides for party money: set keeps the message local, clear also sends it
    // to the peers. For sounds the second constructor argument decides: 1 queues the sound here
    // and sends it, 0 only sends it.
    const Case cases[] = {
        {"party money, shared option set", 1,
         [] { return std::make_unique<AddPartyMoneyMessage>(0, NoObjectId); }, MessageRouting::LocalOnly,
         true, false},
        {"party money, shared option clear", 0,
         [] { return std::make_unique<AddPartyMoneyMessage>(0, NoObjectId); }, MessageRouting::LocalAndPeers,
         true, true},
        {"sound played here too", 0,
         [] { return std::make_unique<SoundMessage>(ResourceName("BOOM"), 1, 0, NoObjectId); },
         MessageRouting::LocalAndPeers, true, true},
        {"sound played by its builder", 0,
         [] { return std::make_unique<SoundMessage>(ResourceName("BOOM"), 0, 0, NoObjectId); },
         MessageRouting::PeersOnly, false, true},
    };
    JoinSession(ClientHandle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option must be in place before the routing is asked for, because party money reads
        // it from the world.
        GetWorld().sharedGameOption = c.sharedGameOption;
        reports_.Clear();
        std::unique_ptr<GameMessage> message = c.build();
        EXPECT_EQ(message->Routing(), c.routing);
        // The transport's record of sent packets grows from case to case, so each case is judged
        // by the difference and not by the total.
        const std::size_t sentBefore = Transport().sent.size();
        // The message is moved away here and the pointer is null afterwards, which is why its
        // routing is checked before this line.
        App().messageQueue.Send(std::move(message));
        // A message for this machine waits in the queue instead of running at once, so a count of
        // 1 shows that it was accepted locally. The sound played by its builder must leave the
        // queue empty and still produce one packet.
        EXPECT_EQ(App().messageQueue.GetCount(), c.queuedHere ? 1u : 0u);
        EXPECT_EQ(Transport().sent.size() - sentBefore, c.marshalledForPeers ? 1u : 0u);
        // Messages left in the queue would be counted again: without this the second case would
        // find 2 instead of 1.
        App().messageQueue.Clear();
    }
    // Without a world the option cannot be set.
    App().world.reset();
    EXPECT_EQ(AddPartyMoneyMessage().Routing(), MessageRouting::LocalAndPeers);
}

// An effect that reports its own destruction by setting the caller's flag. It keeps a reference,
// so the flag has to outlive the effect.
class TrackedEffect : public Effect {
public:
    explicit TrackedEffect(bool& deleted) : deleted_(deleted) {}
    // The override shows that the base destructor is virtual, so deleting through a pointer to
    // Effect still reaches this code.
    ~TrackedEffect() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST_F(CatalogueTest, EffectMessageOwnsItsEffect) {
    // Declared outside the inner block so that it is still alive when the message, and the effect
    // inside it, are destroyed at the closing brace.
    bool deleted = false;
    {
        auto message = std::make_unique<AddEffectMessage>(0, NoObjectId);
        // Ownership passes to the message with this assignment and no other pointer to the effect
        // remains. The flag can therefore only become true through the message's own destruction.
        message->effect = std::make_unique<TrackedEffect>(deleted);
    }
    EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace wf::test
