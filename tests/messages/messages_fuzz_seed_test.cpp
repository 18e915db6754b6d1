// The seeds of the messages fuzz target for the creature state, travel and
// inventory kinds and the script trigger and variable kinds, made by
// marshalling real messages: each committed seed must still be what the
// kinds make. Objects are named as the fuzz target's peers name theirs: the
// host's (handle 1) as 0, 1 and 3, the client's (handle 2) as 2. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "area/path_request.h"
#include "creature_kinds_support.h"
#include "message_test_support.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/script_trigger_variable_messages.h"
// Creature orders, values and states, world objects, dialogues and stores.
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/store_transaction_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// The fuzz target's first byte: bit 0 the dispatch, bit 2 the client's side.
constexpr std::uint8_t KindOnHost = 0;
// Bit 0 set makes Seed leave out the separate kind byte, so the packet follows the mode byte at
// once.
constexpr std::uint8_t DispatchOnHost = 1;
constexpr std::uint8_t KindOnClient = 4;
// This is KindOnClient with bit 0 set, 4 | 1 = 5. The modes are made of bits, so Seed can test bit
// 0 without caring about the side.
constexpr std::uint8_t DispatchOnClient = 5;

// Holds one area and three creatures that both tests marshal from. Seed turns a message into
// bytes, the tests collect those under file names, and ExpectSeeds compares or writes the whole
// list. The bytes follow from what is set up here, so a change to the constructor can alter
// committed files.
class MessagesSeedTest : public MessagesTest {
protected:
    MessagesSeedTest() : builder(GetWorld()) {
        JoinSession(HostHandle);
        area = &builder.AddArea(0, "AR0100");
        for (std::int32_t index = 0; index < 3; ++index) {
            // Indexes 0 and 1 belong to handle 1 and index 2 to handle 2. The x coordinates come
            // out as 5, 9 and 13 with y always 5, so no two creatures share a cell.
            Creature& creature = builder.AddCreature(index == 2 ? 2 : 1, area, {5 + 4 * index, 5});
            // This takes the loop index 0, 1 or 2 and is set apart from the creature's id, which
            // is what the messages below are given.
            creature.ownerObjectId = index;
            creature.hitPoints = 10;
            // The order matters: the tests take creatures[0] and creatures[1] as the host's and
            // creatures[2] as the client's.
            creatures.push_back(&creature);
        }
    }

    // The seed of one message: the mode byte, then its kind and packet
    // (unmarshal) or its packet alone (dispatch).
    std::vector<std::uint8_t> Seed(std::uint8_t mode, GameMessage& message) {
        // Marshalling happens here and not when the message is built, so fields set on a message
        // after its constructor still reach the seed as long as they are set before this call.
        const std::vector<std::uint8_t> payload = message.Marshal();
        // An EXPECT is needed because the function returns a value, and gtest's ASSERT macros only
        // work in functions returning void. An empty payload therefore fails the test but the seed
        // is still put together.
        EXPECT_FALSE(payload.empty());
        std::vector<std::uint8_t> seed{mode};
        // With mode 4 the seed is 4, the minor type, then the packet; with mode 5 it is 5 and then
        // the packet.
        if ((mode & 1) == 0) {
            seed.push_back(message.MinorType());
        }
        // The minor type goes into the packet in both modes, so a seed read by kind carries it to
        // MakePacket as well as in its own byte.
        const std::vector<std::uint8_t> packet = MakePacket('C', message.MinorType(), payload);
        seed.insert(seed.end(), packet.begin(), packet.end());
        return seed;
    }

    // Each seed is the committed file of its name (written first with
    // WF_WRITE_FUZZ_SEEDS=1).
    void ExpectSeeds(const std::filesystem::path& corpus,
                     const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& seeds) {
        // A null result means the variable is unset. Only the exact text "1" turns writing on; any
        // other value leaves the files alone and just compares.
        const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
        for (const auto& [name, bytes] : seeds) {
            SCOPED_TRACE(name);
            const std::filesystem::path path = corpus / name;
            // Built from the iterator range, so zero bytes inside the seed are kept and do not end
            // the string.
            const std::string text(bytes.begin(), bytes.end());
            if (write != nullptr && std::string(write) == "1") {
                // A failed write leaves this function at once, so the seeds after it are neither
                // written nor compared.
                ASSERT_TRUE(WriteFile(path, text));
            }
            // Runs in write mode too, where it reads back the file just written. A mismatch does
            // not stop the loop, so one run reports every seed that differs, each under its name.
            EXPECT_EQ(ReadFile(path), text);
        }
    }

    // Declared before the pointers below, which the constructor fills with objects obtained from
    // it. It is made from GetWorld(), which is usable here because the base class is constructed
    // first.
    CreatureWorldBuilder builder;
    Area* area = nullptr;
    std::vector<Creature*> creatures;
};

// The blocks share the one creature and change it as they go, so their order is part of the
// result. Moving a block, or changing the creature between two of them, can change the bytes of
// later seeds.
TEST_F(MessagesSeedTest, SeedsAreWhatTheKindsMake) {
    const std::filesystem::path corpus = WF_MESSAGES_CORPUS;
    Creature& first = *creatures[0];
    first.itemSlots[0] = MakeSlotItem("ARMOR1");
    first.itemSlots[11] = MakeSlotItem("BOW", 2, 0x10);
    first.itemSlots[37] = MakeSlotItem("ARROWS", 40);
    // The path starts on the creature's own cell, {5, 5}, and each step goes to a neighbouring
    // cell. The 4 is the number of cells listed, so change the two together.
    first.TakePath(MakeCellPath({{5, 5}, {6, 5}, {7, 6}, {8, 6}}), 4);
    first.StartWalking();
    first.valueList = {3, 4};

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    {
        // Built and marshalled while the creature still has its path and is walking; the next
        // block stops it.
        CreatureStateMessage state(&first, first.id, first.id);
        seeds.emplace_back("kind_state_full.bin", Seed(KindOnClient, state));
    }
    {
        first.StopMoving();
        first.SetPosition(200, 90, 0, 0, 0);
        CreatureStateMessage moved(&first, first.id, first.id);
        seeds.emplace_back("dispatch_state_moved.bin", Seed(DispatchOnClient, moved));
    }
    {
        // The creature is taken out of its area only for this message and is put back at the end
        // of the block, because later blocks go on using it.
        first.RemoveFromArea();
        CreatureStateMessage gone(&first, first.id, first.id);
        seeds.emplace_back("dispatch_state_no_area.bin", Seed(DispatchOnClient, gone));
        // The centre of its starting cell, not the {200, 90} of the moved state. The local point
        // only has to last until the AddToArea call below returns.
        const platform::Point back = CellCentre({5, 5});
        first.AddToArea(area, &back, 0, ObjectListKind);
    }
    {
        CreatureInventoryMessage inventory(&first, 0, first.id);
        seeds.emplace_back("kind_inventory.bin", Seed(KindOnClient, inventory));
        // A second message is built from the same creature instead of passing the first one again.
        // Seed takes its message by non-const reference, so this way each seed comes from a single
        // Marshal call on a fresh message.
        CreatureInventoryMessage again(&first, 0, first.id);
        seeds.emplace_back("dispatch_inventory.bin", Seed(DispatchOnClient, again));
    }
    {
        auto request = std::make_unique<PathRequest>();
        const std::int32_t fellows[] = {creatures[1]->id, creatures[2]->id};
        // The count must match the array: two fellows here, and one goal point below.
        request->SetFellowIds(fellows, 2);
        const platform::Point goals[] = {{90, 80}};
        request->SetGoalPoints(goals, 1);
        // The request is moved into the message, so the local pointer is null afterwards. The
        // point is left at {} in this form.
        CreaturePathRequestMessage withRequest(std::move(request), {}, 1, 0, first.id);
        seeds.emplace_back("kind_path_request.bin", Seed(KindOnClient, withRequest));
        // The opposite form: a null request with the point {150, 60} filled in. Together the two
        // seeds cover both ways of building this message.
        CreaturePathRequestMessage toPoint(nullptr, {150, 60}, 0, 0, first.id);
        seeds.emplace_back("dispatch_path_point.bin", Seed(DispatchOnClient, toPoint));
    }
    {
        SetCurrentAreaMessage currentArea(ResourceName("AR0100"), {300, 200}, {320, 240}, 4, 0, first.id);
        seeds.emplace_back("kind_current_area.bin", Seed(KindOnHost, currentArea));
        MoveToAreaMessage moveTo(ResourceName("AR0100"), {120, 96}, 0, creatures[2]->id);
        seeds.emplace_back("dispatch_move_to_area.bin", Seed(DispatchOnClient, moveTo));
    }
    {
        ScriptTrigger trigger(4, 1);
        trigger.object.objectId = creatures[1]->id;
        trigger.firstString = "ARG";
        SendTriggerMessage toHost(trigger, 0, first.id);
        seeds.emplace_back("dispatch_trigger.bin", Seed(DispatchOnHost, toHost));
        // The two variable messages differ in scope word and in mode: this one is global with
        // AddMode, the next is of the area scope with mode 0.
        SetVariableMessage global(std::string(GlobalScopeWord), "COUNT", 3, SetVariableMessage::AddMode, 0,
                                  first.id);
        seeds.emplace_back("kind_variable.bin", Seed(KindOnHost, global));
        SetVariableMessage own(std::string(AreaScopeWord), "SEEN", 1, 0, 0, creatures[2]->id);
        seeds.emplace_back("dispatch_variable.bin", Seed(DispatchOnHost, own));
    }

    ExpectSeeds(corpus, seeds);
}

// One seed of each kind of the creature orders, values and states, the world
// objects, the dialogues, requests, game-screen values and the stores.
TEST_F(MessagesSeedTest, SeedsOfTheOrderValueWorldDialogueAndStoreKinds) {
    const std::filesystem::path corpus = WF_MESSAGES_CORPUS;
    const std::int32_t host = creatures[0]->id;
    const std::int32_t client = creatures[2]->id;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    // The file name comes from the mode and the minor type alone: type 87 in mode 4 gives
    // kind_k87.bin. Two messages of one type in the same mode would share a file, and the later
    // would overwrite the earlier when writing, so each type may appear once per mode.
    const auto add = [&](std::uint8_t mode, GameMessage& message) {
        const std::string name = std::string((mode & 1) != 0 ? "dispatch_" : "kind_") + "k" +
                                 std::to_string(message.MinorType()) + ".bin";
        seeds.emplace_back(name, Seed(mode, message));
    };
    // The messages are named locals because the loops at the end take their addresses. Nothing is
    // marshalled until then, so whatever a message refers to must stay alive and unchanged up to
    // those loops.
    SetAnimationSequenceMessage sequence(0, host, 2);
    ApplyEffect13Message effect13(0, client, 5);
    ApplyEffect43Or134Message effect134(0, client, 1);
    SetGroupMarkMessage groupMark(0, host);
    StopCreatureMessage stop(0, client);
    ClearGroupMarkMessage clearMark(0, host);
    OpenSectionScreenMessage section(0, client, ResourceName("PAGE02"));
    // Here and in the next message the object id comes first and the 0 second, the reverse of most
    // neighbours. Both are plain numbers, so a swap may well compile unnoticed.
    SetSpawnerStateMessage spawnerState(host, 0, 1);
    TriggerSpawnerMessage spawn(host, 0, 40, 50);
    SetAnimationFlagMessage animationFlag(0, host, 0);
    RestMemberMessage rest(0, client, 0);
    SetLockFlagsMessage lock(SetLockFlagsMessage::RemoveTrapRequest, 0, host);
    FreezeTimeMessage freeze(0, client, 45);
    CreateVisualEffectMessage visual(0, client, ResourceName("SPFIRE"), "AR0100", {40, 40}, {-1, -1}, 32);
    SongType3Message song(0, client);
    VariableEntry entry;
    entry.SetName("SEEN");
    entry.value = 2;
    SetVariableEntryMessage variableEntry(std::string(GlobalScopeWord), entry, 0, client);
    SetRestEncounterChanceMessage restChance(0, client);
    restChance.areaName = ResourceName("AR0100");
    restChance.first = 1;
    restChance.value = 50;
    // The message below is given the address of this vector, which stays in scope until the seeds
    // have been made.
    std::vector<std::unique_ptr<PartyPositionRecord>> positions;
    positions.push_back(
        std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0100"), 9, 9}));
    PartyPositionsMessage partyPositions(&positions, 0, client);
    SetScriptMessage script(0, client);
    script.scriptName = ResourceName("SCRIPT");
    script.level = 2;
    SetTriggerBaseValueMessage triggerBase(0, client, 11);
    CreatureActionValueMessage actionValue(0, client);
    actionValue.value = 3;
    SetVisionSourceMessage vision(0, client, 1);
    SetVisualOverlayMessage overlay(0, client, 9, 1);
    CreatureNamedResourceMessage namedResource(ResourceName("RES"), 0, client);
    CreatureNamedModeMessage namedMode(client, 0, ResourceName("GLOW"), 1);
    NameMessage87 extraScript(ResourceName("EXTRA"), 0, client);
    CreatureEffectModeMessage effectMode(0, client, 1);
    SetIndexedValueMessage indexed(0, host);
    indexed.index = 18;
    indexed.value = 7;
    ExpireEffectsMessage expire(0, host, 30);
    // Built with a null source, so the entry added on the next line is what gives the list its
    // content. Its four values all differ.
    FlaggedEntryListMessage flagged(nullptr, 0, client);
    flagged.entries.AddTail(FlaggedEntry{1, 2, 3, 4});
    NameMessage115 name115(ResourceName("N115"), 0, client);
    NameMessage117 name117(ResourceName("N117"), 0, client);
    NameMessage118 name118(ResourceName("N118"), 0, client);
    SetCreatureFlagByteMessage flagByte(0, client, 1);
    SetDialogueStateMessage dialogueState(0, client);
    dialogueState.on = 1;
    SetInDialogueMessage inDialogue(0, client, 1);
    DialogueRequestMessage request(0, host);
    request.partnerId = client;
    DialogueReplyMessage reply(0, client, 1);
    SetPlayerStateMessage playerState(0, client, 386);
    ItemInstance wand;
    wand.SetResource(ResourceName("WAND01"), 1);
    wand.charges[0] = 5;
    ReplaceItemMessage replace(wand, ResourceName("WAND00"), 0, host);
    MarkDialoguePartnerMessage markPartner(0, host);
    CastSpellRequestMessage cast(0, host);
    cast.spell = "SPWI101";
    cast.casterTargetId = client;
    GameScreenValueMessage103 screen103(0, client, 1);
    GameScreenValueMessage104 screen104(0, client, 2);
    GameScreenValueMessage105 screen105(0, client, 3);
    GameScreenValueMessage106 screen106(0, client, 4);
    GameScreenValueMessage107 screen107(0, client, 5);
    // The braces zero every field, so those not set below have the same value on every run.
    AreaItemRecord record{};
    // Copies the seven letters without a terminator; the rest of the name stays zero from the
    // initialisation above.
    std::memcpy(record.name, "SWORD01", 7);
    record.charges[0] = 1;
    StoreAddItemMessage storeAdd(ResourceName("STORE01"), record);
    StoreRemoveItemMessage storeRemove(ResourceName("STORE01"), ResourceName("SWORD01"));
    ReleaseStoreMessage release(ResourceName("STORE01"));
    AcquireStoreMessage acquire(ResourceName("STORE01"));
    // The store opened for a customer of the party at a named owner.
    OpenStoreMessage openStore(ObjectSpecifier(2, 0, 1, 2, 0, 0, 0, host),
                               ObjectSpecifier(128, 0, 0, 0, 0, 0, 0, -1), ResourceName("STORE01"), 0,
                               client);
    // The kinds a client asks of the host's objects arrive by dispatch on the
    // host; the others are read on the client.
    for (GameMessage* message : std::initializer_list<GameMessage*>{
             &sequence, &groupMark, &clearMark, &spawnerState, &spawn, &animationFlag, &lock, &indexed,
             &expire, &request, &replace, &markPartner, &cast}) {
        // Mode 1 names these files dispatch_k followed by the type.
        add(DispatchOnHost, *message);
    }
    for (GameMessage* message : std::initializer_list<GameMessage*>{
             &effect13,    &effect134,     &stop,          &section,    &rest,           &freeze,
             &visual,      &song,          &variableEntry, &restChance, &partyPositions, &script,
             &triggerBase, &actionValue,   &vision,        &overlay,    &namedResource,  &namedMode,
             &extraScript, &effectMode,    &flagged,       &name115,    &name117,        &name118,
             &flagByte,    &dialogueState, &inDialogue,    &reply,      &playerState,    &screen103,
             &screen104,   &screen105,     &screen106,     &screen107,  &storeAdd,       &storeRemove,
             &release,     &acquire,       &openStore}) {
        // A message gets a seed only by being in one of these two lists, so a new one declared
        // above must be added here or to the host's list. The order within a list does not matter
        // to the files, which are matched by name.
        add(KindOnClient, *message);
    }
    ExpectSeeds(corpus, seeds);
}

}  // namespace
}  // namespace wf::test
