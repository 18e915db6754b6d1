// The pump over several frames, the dispatch of packets by their letters,
// the exclusive token's countdown, the end of frame and the special kinds.
#include <gtest/gtest.h>

#include "message_test_support.h"
#include "messages/message_queue.h"
#include "messages/packet_dispatch.h"
#include "messages/text_door_store_messages.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"

namespace wf::test {
namespace {

// Exercises the queue's Pump and EndOfFrame and the packet dispatch against a test transport,
// which is fed by hand and records what is sent. A typical test joins a session as host or client,
// queues messages or packets, pumps, and then reads the effects from a ProbeLog, the collected
// reports or the transport's lists. Many receivers are recognised only by a report that mentions
// their name, so the report texts are part of what these tests rely on. EndOfFrameTest adds
// screens to the same fixture.
class PumpTest : public MessagesTest {
protected:
    MessageQueue& Queue() { return App().messageQueue; }

    // The payload of an OpenStoreMessage that every peer of the test can
    // read (no objects designated).
    std::vector<std::uint8_t> StorePayload() {
        // MalformedGamePacketsRunNothing counts byte offsets in this payload, so another specifier
        // or store name here can move the count that it overwrites.
        OpenStoreMessage message(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName("STORE1"), 0, NoObjectId);
        return message.Marshal();
    }
    // An execution is seen by the report it makes, so the number covers the time since reports_
    // was last cleared, not the whole test.
    int StoreExecutions() const { return reports_.CountMentioning("OpenStoreMessage::Execute"); }
    // Counts by letters alone, whoever the packet went to. The list of sent packets is not cleared
    // here, so the result adds up over all frames of a test.
    int CountSent(std::uint8_t major, std::uint8_t minor) {
        int count = 0;
        for (const SentPacket& packet : Transport().sent) {
            count += packet.major == major && packet.minor == minor ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PumpTest, QueuedMessagesRunInOrderAndTheirOwnSendsInTheSamePump) {
    ProbeLog log;
    auto first = std::make_unique<ProbeMessage>(log, 1, 6, NoObjectId);
    // The hook runs inside Pump, when message 2 is already queued, so message 3 goes in behind it.
    // The expected order 1, 2, 3 therefore shows both first-in-first-out order and that the pump
    // goes on until the queue is empty.
    first->onExecute = [this, &log] { Queue().Send(std::make_unique<ProbeMessage>(log, 3, 6, NoObjectId)); };
    Queue().Send(std::move(first));
    Queue().Send(std::make_unique<ProbeMessage>(log, 2, 4, NoObjectId));
    Queue().Pump();
    EXPECT_EQ(log.executed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Queue().GetCount(), 0u);
}

// The counterpart of the test above: a send from a queued message still runs in the same pump,
// while a send from an executing packet stays in the queue until the next one.
TEST_F(PumpTest, MessagesSentWhileAPacketExecutesWaitForTheNextPump) {
    JoinSession(ClientHandle);
    ProbeLog log;
    // The store kind's Execute reports that it is not available yet; the
    // hook stands in for an Execute that sends a message of its own.
    const ReportHook recorder = SetReportHook(nullptr);
    // The wrapper hands each report to the earlier hook first. Without that call reports_ would
    // miss them and StoreExecutions would stay at 0.
    SetReportHook([&](const Report& report) {
        recorder(report);
        if (report.message.find("OpenStoreMessage::Execute") != std::string::npos) {
            Queue().Send(std::make_unique<ProbeMessage>(log, 7, 6, NoObjectId));
        }
    });
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    // The installed hook refers to locals of this test, so the earlier hook has to be back before
    // they go out of scope. It also keeps the second pump from sending another message.
    SetReportHook(recorder);
    EXPECT_EQ(StoreExecutions(), 1);
    EXPECT_TRUE(log.executed.empty());
    // Message 7 was accepted but has not run: one entry is left in the queue and the log is still
    // empty.
    EXPECT_EQ(Queue().GetCount(), 1u);
    Queue().Pump();
    EXPECT_EQ(log.executed, (std::vector<int>{7}));
}

// Frame n sends one message and n + 1 packets, so the four frames handle 1, 2, 3 and 4 packets. A
// pump that took only one packet would already fail in frame 1.
TEST_F(PumpTest, SeveralFramesRunEachFramesMessagesAndPackets) {
    JoinSession(ClientHandle);
    ProbeLog log;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The reports are cleared for each frame but the log is not. In frame 2 the log therefore
        // holds 3 messages from three frames, while the 3 store executions all belong to that
        // frame.
        reports_.Clear();
        Queue().Send(std::make_unique<ProbeMessage>(log, frame, 6, NoObjectId));
        for (int packet = 0; packet <= frame; ++packet) {
            Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
        }
        Queue().Pump();
        Queue().EndOfFrame();
        EXPECT_EQ(log.executed.size(), static_cast<std::size_t>(frame + 1));
        // Every waiting packet is handled in the same pump.
        EXPECT_TRUE(Transport().incoming.empty());
        EXPECT_EQ(StoreExecutions(), frame + 1);
    }
    EXPECT_EQ(log.executed, (std::vector<int>{0, 1, 2, 3}));
}

// No session is joined here, so the pump runs the queued message but does not even ask the
// transport. The packet is still waiting afterwards and receiveCalls stays at 0.
TEST_F(PumpTest, SinglePlayerNeverReceives) {
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    ProbeLog log;
    Queue().Send(std::make_unique<ProbeMessage>(log, 1, 6, NoObjectId));
    Queue().Pump();
    EXPECT_EQ(log.executed.size(), 1u);
    EXPECT_EQ(Transport().receiveCalls, 0);
    EXPECT_EQ(Transport().incoming.size(), 1u);
}

// The first byte decides. A packet that does not begin with the marker is a chat line whatever its
// length, so the single byte 0x00 counts as chat and not as a packet that is too short.
TEST_F(PumpTest, PacketsWithoutTheMarkerGoToTheChat) {
    JoinSession(ClientHandle);
    Transport().QueueRawPacket(HostHandle, {'h', 'i', '!'});
    Transport().QueueRawPacket(HostHandle, {0x00});
    Queue().Pump();
    EXPECT_EQ(reports_.CountMentioning("ReceiveChatLine"), 2);
}

// A marked packet needs at least three bytes: the marker and two letters. Lengths 0, 1 and 2 are
// tried, and the total of three reports shows one for each and nothing else. The empty packet has
// no first byte to test, so it belongs here and not with the chat.
TEST_F(PumpTest, TooShortPacketsAreDroppedWithAReport) {
    JoinSession(ClientHandle);
    Transport().QueueRawPacket(HostHandle, {});
    Transport().QueueRawPacket(HostHandle, {PacketMarker});
    Transport().QueueRawPacket(HostHandle, {PacketMarker, 'C'});
    Queue().Pump();
    EXPECT_TRUE(Transport().incoming.empty());
    EXPECT_EQ(reports_.Count(), 3);
}

TEST_F(PumpTest, JoiningPeerTakesOnlySettingsVersionAndCharacter) {
    JoinSession(ClientHandle);
    // This has to follow JoinSession. With only the host's handle left in the list, this client
    // counts as still joining, and the pump then filters what it accepts.
    GetWorld().sessionSettings.playerHandles = {HostHandle, 0, 0, 0, 0, 0};  // not listed yet
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Transport().QueuePacket(HostHandle, 'D', 'R');
    Transport().QueuePacket(HostHandle, 'M', 'S');
    Transport().QueuePacket(HostHandle, 'V', 's');
    Transport().QueuePacket(HostHandle, 'P', 'd');
    Queue().Pump();
    // The store message and the token request are dropped before execution or dispatch, although
    // the client is in a session and the sender is the host.
    EXPECT_EQ(StoreExecutions(), 0);
    EXPECT_EQ(reports_.CountMentioning("OnExclusiveTokenRequest"), 0);
    EXPECT_EQ(reports_.CountMentioning("OnSessionSettings"), 1);
    EXPECT_EQ(reports_.CountMentioning("OnVersionCheck"), 1);
    EXPECT_EQ(reports_.CountMentioning("OnCharacter"), 1);
    // The total equals the three accepted receivers, so the two packets that were dropped leave no
    // report of their own.
    EXPECT_EQ(reports_.Count(), 3);
}

TEST_F(PumpTest, GamePacketsBuildTheirKind) {
    JoinSession(ClientHandle);
    // Beyond the catalogue: nothing is built.
    Transport().QueuePacket(HostHandle, 'C', 123, StorePayload());
    Transport().QueuePacket(HostHandle, 'C', 255, StorePayload());
    Queue().Pump();
    // Kinds that cannot be built are dropped silently, unlike the payload with the unknown object
    // at the end of this test, which is reported.
    EXPECT_EQ(reports_.Count(), 0);
    // A known kind runs.
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    EXPECT_EQ(StoreExecutions(), 1);
    // A payload that refers to an object this peer does not know is dropped
    // unexecuted.
    reports_.Clear();
    ObjectSpecifier stranger;
    stranger.objectId = AddObject(HostHandle);
    // The payload is marshalled before the references are removed, so that it designates a real
    // object. Emptying remoteReferences afterwards is what makes this peer unable to resolve it.
    std::vector<std::uint8_t> payload =
        OpenStoreMessage(stranger, ObjectSpecifier{}, ResourceName("STORE1"), 0, NoObjectId).Marshal();
    GetWorld().remoteReferences.RemoveAll();
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, payload);
    Queue().Pump();
    // The reports were cleared after the known kind ran, so 0 here means that this packet did not
    // execute.
    EXPECT_EQ(StoreExecutions(), 0);
    EXPECT_EQ(reports_.CountMentioning("does not know"), 1);
}

// The host goes on to the game it handed out as soon as it tells the phase:
// a client that has not read that game yet holds what the host's game sends
// until its read ends, and what came before a change of phase is dropped.
TEST_F(PumpTest, AClientHoldsTheHostsGamePacketsFromThePhaseChangeUntilItHasReadTheGame) {
    JoinSession(ClientHandle);
    // Guards the premise of the test: the hold concerns a client that has no game running yet.
    ASSERT_EQ(GetWorld().gameRunning, 0u);
    // The phase change has to come ahead of the store packet, because it starts the hold. Other
    // tests here send the same store packet without it, and it runs in that very pump.
    Transport().QueuePacket(HostHandle, 'M', 'l', {0});
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    EXPECT_EQ(StoreExecutions(), 0) << "held while the game is not read";
    // Stands for the end of the client's read. It runs what was held, empties the list, as the
    // second call shows, and ends the hold for later packets.
    ExecuteHeldGameMessages();
    EXPECT_EQ(StoreExecutions(), 1) << "run once the game is read";
    ExecuteHeldGameMessages();
    EXPECT_EQ(StoreExecutions(), 1) << "and only once";
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    EXPECT_EQ(StoreExecutions(), 2) << "no hold after the read";

    // Held, then a new change of phase: the held packet is of the game
    // handed out before, and goes.
    Transport().QueuePacket(HostHandle, 'M', 'l', {0});
    // This packet sits between two changes of phase. The second change discards it, so the later
    // ExecuteHeldGameMessages finds nothing and the running total stays at 2.
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Transport().QueuePacket(HostHandle, 'M', 'l', {0});
    Queue().Pump();
    ExecuteHeldGameMessages();
    EXPECT_EQ(StoreExecutions(), 2);
    // A failed join drops what it held.
    Transport().QueuePacket(HostHandle, 'M', 'l', {0});
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    // Dropping empties the held list without executing it. The call after it would raise the total
    // to 3 if anything were left.
    DropHeldGameMessages();
    ExecuteHeldGameMessages();
    EXPECT_EQ(StoreExecutions(), 2);
}

// Each broken payload has to be refused while it is read, before Execute, and must not disturb the
// packets that follow it in the same pump.
TEST_F(PumpTest, MalformedGamePacketsRunNothing) {
    JoinSession(ClientHandle);
    const std::vector<std::uint8_t> whole = StorePayload();
    std::vector<std::uint8_t> longer = whole;
    // One byte too many is also an error: the reading has to use up the payload exactly, not
    // merely find enough bytes.
    longer.push_back(0);
    std::vector<std::uint8_t> negativeCount = whole;
    // The customer's name count, after the target and the store name.
    negativeCount[8 + 1 + 6] = 0xFF;
    // The two bytes at offsets 15 and 16 both become 0xFF, which is -1 as a signed 16-bit number.
    // The reading must refuse it and not take it as a length.
    negativeCount[8 + 1 + 6 + 1] = 0xFF;
    // In order: nothing at all, the last byte missing, a cut after the 8 bytes of the target, one
    // byte too many, and the negative count.
    const std::vector<std::vector<std::uint8_t>> payloads{
        {}, {whole.begin(), whole.end() - 1}, {whole.begin(), whole.begin() + 8}, longer, negativeCount};
    for (const std::vector<std::uint8_t>& payload : payloads) {
        Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, payload);
    }
    Queue().Pump();
    EXPECT_TRUE(Transport().incoming.empty());
    // This has to be checked before the next whole packet is queued, because the reports are not
    // cleared and that packet brings the count to 1.
    EXPECT_EQ(StoreExecutions(), 0);
    // Each is refused by the kind's own reading, once.
    EXPECT_EQ(reports_.CountMentioning("OpenStoreMessage"), static_cast<int>(payloads.size()));
    // The next whole packet still runs.
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, whole);
    Queue().Pump();
    EXPECT_EQ(StoreExecutions(), 1);
}

// One row of the table below. The receiver's name serves only as the trace label of a failure; the
// dispatch itself is driven by the two letters, whose case matters: 'D' 'R' and 'D' 'r' are
// different codes.
struct LetterPair {
    std::uint8_t major;
    std::uint8_t minor;
    const char* receiver;
};

// The whole vocabulary of the session protocol.
const LetterPair SessionPairs[] = {{'A', 'a', "OnMapNoteAdd"},
                                   {'A', 'n', "OnMapNoteAddRequest"},
                                   {'B', 'S', "OnLoadProgress"},
                                   {'D', 'C', "OnExclusiveTokenFree"},
                                   {'D', 'K', "OnExclusiveTokenRelease"},
                                   {'D', 'R', "OnExclusiveTokenRequest"},
                                   {'D', 'r', "OnExclusiveTokenReply"},
                                   {'I', 'R', "OnInventoryMoveRequest"},
                                   {'J', 'a', "OnSectionChange"},
                                   {'J', 'r', "OnSectionChangeRequest"},
                                   {'K', 'H', "OnSessionShutdown"},
                                   {'K', 'R', "OnRemovePlayerRequest"},
                                   {'K', 'S', "OnRemovalNotice"},
                                   {'M', '6', "OnOptionLimits"},
                                   {'M', '9', "OnSessionOption9"},
                                   {'M', 'D', "OnSessionSettingsRequest"},
                                   {'M', 'L', "OnSessionPhaseRequest"},
                                   {'M', 'S', "OnSessionSettings"},
                                   {'M', 'a', "OnSessionOptionA"},
                                   {'M', 'c', "OnPartySlotController"},
                                   {'M', 'i', "OnSessionMode"},
                                   {'M', 'j', "OnSessionOpenFlag"},
                                   {'M', 'l', "OnSessionPhase"},
                                   {'M', 'p', "OnPermissionChange"},
                                   {'M', 'r', "OnPartySlotFlag"},
                                   {'M', 's', "OnPartySlotStateRequest"},
                                   {'M', 'x', "OnStartRefusal"},
                                   {'M', 'y', "OnPlayerSlotChange"},
                                   {'N', 'A', "OnNameAccepted"},
                                   {'N', 'E', "OnNameRequestEnd"},
                                   {'N', 'R', "OnNameRequest"},
                                   {'O', 'A', "OnObjectAdded"},
                                   {'O', 'C', "OnOwnershipChanges"},
                                   {'O', 'D', "OnObjectDeleted"},
                                   {'O', 'P', "OnRemoveAllObjects"},
                                   {'O', 'c', "OnObjectOwnerChanged"},
                                   {'O', 'd', "OnObjectRemoved"},
                                   {'O', 's', "OnGiveObject"},
                                   {'P', 'D', "OnCharacterRequest"},
                                   {'P', 'U', "OnCharacterUpdateRequest"},
                                   {'P', 'd', "OnCharacter"},
                                   {'P', 'u', "OnCharacterUpdate"},
                                   {'Q', 'A', "OnPauseState"},
                                   {'Q', 'R', "OnPauseRequest"},
                                   {'R', 'C', "OnResourceFromClient"},
                                   {'R', 'D', "ServeResourceDemand"},
                                   {'R', 'R', "ReceiveResource"},
                                   {'R', 'S', "OnLoadArea"},
                                   {'S', 'R', "OnSyncSignalRequest"},
                                   {'S', 'S', "OnSyncSignal"},
                                   {'T', 'c', "OnClockAdvance"},
                                   {'T', 't', "OnClockTime"},
                                   {'V', 's', "OnVersionCheck"},
                                   {'W', 'w', "OnWeatherState"},
                                   {'X', 'A', "OnTravelToArea"},
                                   {'X', 'P', "OnTravelTarget"},
                                   {'X', 'R', "OnTravelToAreaRequest"},
                                   {'X', 'r', "OnTravelToAreaReply"},
                                   {'b', 'C', "OnCharacterDescription"},
                                   {'b', 'c', "OnCharacterDescriptionFromClient"},
                                   {'j', 'A', "OnLogAdd"},
                                   {'j', 'C', "OnLogRemove"},
                                   {'j', 'E', "OnLogAddRequest"},
                                   {'j', 'U', "OnLogEdit"},
                                   {'j', 'c', "OnLogRemoveRequest"},
                                   {'j', 'u', "OnLogEditRequest"},
                                   {'k', 'd', "OnAreaQueryResult"},
                                   {'k', 'r', "OnAreaQueryReply"},
                                   {'k', 's', "OnAreaQuery"},
                                   {'m', 'Q', "OnWorldMapDestinationRequest"},
                                   {'m', 'R', "OnWorldMapAreaFlags"},
                                   {'m', 'a', "OnWorldMapDestination"},
                                   {'m', 'c', "OnWorldMapCloseRequest"},
                                   {'m', 'r', "OnWorldMapRequest"},
                                   {'m', 's', "OnWorldMapScreenState"},
                                   {'p', 'A', "OnPartyLineup"},
                                   {'p', 'P', "OnPartyLineupDone"},
                                   {'p', 'R', "OnPartyLineupRequest"},
                                   {'q', 'r', "OnToggleRequest"},
                                   {'q', 's', "OnToggleState"},
                                   {'r', 'A', "OnPartyRest"},
                                   {'r', 'R', "OnPartyRestRequest"},
                                   {'s', 'P', "OnSyncRoundPassed"},
                                   {'s', 'R', "OnSyncRoundRequest"},
                                   {'t', 'a', "OnNamedScreen"},
                                   {'t', 'c', "OnNamedScreenClose"},
                                   {'t', 'r', "OnNamedScreenRequest"},
                                   {'x', 'A', "OnWorldMapTravel"},
                                   {'x', 'R', "OnWorldMapTravelRequest"},
                                   {'x', 'r', "OnWorldMapTravelReply"}};

// Sends every pair once to a host from a client and once to a client from the host, and counts how
// many of the two are refused.
TEST_F(PumpTest, EveryLetterPairIsTakenOnOneSideOnly) {
    SessionMessageHandler& handler = App().sessionMessageHandler;
    // Pins the size of the table, so a pair added to or removed from it needs this number changed
    // as well.
    ASSERT_EQ(std::size(SessionPairs), 90u);
    for (const LetterPair& pair : SessionPairs) {
        SCOPED_TRACE(pair.receiver);
        int refusals = 0;
        // The host hears it from a client, a client from the host.
        for (const std::int32_t local : {HostHandle, ClientHandle}) {
            // Joining again and clearing the reports for each side keeps the count below to a
            // single dispatch.
            JoinSession(local);
            reports_.Clear();
            const std::vector<std::uint8_t> packet = MakePacket(pair.major, pair.minor, {7});
            // True means that the letters are known, not that the receiver ran: a pair refused for
            // its side or sender still returns true. Only letters outside the table give false.
            EXPECT_TRUE(DispatchSessionPacket(handler, local == HostHandle ? ClientHandle : HostHandle,
                                              pair.major, pair.minor, packet));
            refusals += reports_.CountMentioning("wrong side or sender");
        }
        // A total of 0 means that both sides take the pair and 1 that one of them refuses it. A
        // total of 2 would mean that neither side can receive it.
        EXPECT_LE(refusals, 1);
    }
}

TEST_F(PumpTest, CodesOfTheOtherSideAreRefusedBeforeTheirReceiver) {
    // Host-sent codes reaching the host, client requests reaching a client,
    // and host-only codes from a client: each refused with one warning.
    const struct {
        // The side this peer plays, with the handle the packet comes from below it. The first four
        // cases fail because the code is not meant for that side. In the last four a client is the
        // right side, but the sender is not the host; 99 is not even a handle used elsewhere in
        // these tests.
        std::int32_t local;
        std::int32_t sender;
        std::uint8_t major;
        std::uint8_t minor;
    } cases[] = {{HostHandle, ClientHandle, 'M', 'S'},  {HostHandle, ClientHandle, 'K', 'H'},
                 {ClientHandle, HostHandle, 'D', 'R'},  {ClientHandle, HostHandle, 'M', 'p'},
                 {ClientHandle, ThirdHandle, 'M', 'S'}, {ClientHandle, ThirdHandle, 'O', 'C'},
                 {ClientHandle, ThirdHandle, 'V', 's'}, {ClientHandle, 99, 'O', 'A'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.major)) + static_cast<char>(c.minor));
        JoinSession(c.local);
        reports_.Clear();
        DispatchPacket(App().sessionMessageHandler, c.sender, MakePacket(c.major, c.minor, {}));
        EXPECT_EQ(reports_.CountMentioning("wrong side or sender"), 1);
        // A refusal must end with its report. An answer sent or a transport flag set would show
        // that the receiver had been entered all the same.
        EXPECT_TRUE(Transport().sent.empty());
        EXPECT_TRUE(Transport().flagsSet.empty());
    }
}

TEST_F(PumpTest, LettersOutsideTheVocabularyCallNothing) {
    JoinSession(ClientHandle);
    SessionMessageHandler& handler = App().sessionMessageHandler;
    // Letters are case-sensitive: each of these differs from a listed pair in
    // one letter or its case.
    const std::pair<std::uint8_t, std::uint8_t> unknown[] = {{'A', 'A'}, {'a', 'a'}, {'D', 'c'}, {'d', 'C'},
                                                             {'Z', 'Z'}, {'M', 'z'}, {0, 0},     {0xFF, 'S'}};
    // Both entry points are tried: the inner one has to return false, and the outer one has to
    // cope with that result. Neither makes a report, which sets an unknown pair apart from a known
    // one that is refused.
    for (const auto& [major, minor] : unknown) {
        EXPECT_FALSE(DispatchSessionPacket(handler, HostHandle, major, minor, MakePacket(major, minor, {})));
        DispatchPacket(handler, HostHandle, MakePacket(major, minor, {}));
    }
    EXPECT_EQ(reports_.Count(), 0);
}

// Records the arguments of receivers of each calling form.
class RecordingHandler : public SessionMessageHandler {
public:
    // The form with sender and packet that returns nothing.
    void OnMapNoteAdd(std::int32_t sender, std::span<const std::uint8_t> packet) override {
        calls.push_back({"OnMapNoteAdd", sender, {packet.begin(), packet.end()}});
    }
    // The form that gets only the sender, so the recorded packet stays empty.
    std::uint8_t OnSessionShutdown(std::int32_t sender) override {
        calls.push_back({"OnSessionShutdown", sender, {}});
        return 1;
    }
    // The form that gets only the packet. The 0 recorded as value is a filler and not a sender.
    std::uint8_t OnExclusiveTokenReply(std::span<const std::uint8_t> packet) override {
        calls.push_back({"OnExclusiveTokenReply", 0, {packet.begin(), packet.end()}});
        return 1;
    }
    // The form with a flag in place of the sender; the flag is what goes into value.
    std::uint8_t ReceiveResource(std::span<const std::uint8_t> packet, int flag) override {
        calls.push_back({"ReceiveResource", flag, {packet.begin(), packet.end()}});
        return 1;
    }
    std::uint8_t ReceiveChatLine(std::int32_t sender, std::span<const std::uint8_t> packet) override {
        calls.push_back({"ReceiveChatLine", sender, {packet.begin(), packet.end()}});
        return 1;
    }

    // One recorded call. What value holds depends on the receiver: the sender, the flag of
    // ReceiveResource, or the filler 0. The packet is copied out of the span, so the record does
    // not depend on how long the dispatched bytes live.
    struct Call {
        std::string receiver;
        std::int32_t value;
        std::vector<std::uint8_t> packet;
    };
    std::vector<Call> calls;
};

// Sends one packet for each calling form. All four marked pairs are codes that a client takes from
// the host; another side or sender could have them refused before the override is reached.
TEST_F(PumpTest, ReceiversGetTheSenderAndTheWholePacket) {
    JoinSession(ClientHandle);
    RecordingHandler handler;
    const auto noteAdd = MakePacket('A', 'a', {1, 2});
    const auto shutdown = MakePacket('K', 'H', {3});
    const auto reply = MakePacket('D', 'r', {4});
    const auto resource = MakePacket('R', 'R', {5});
    const std::vector<std::uint8_t> chat{'o', 'k'};
    // The calls are recorded in this order, which the indexes below rely on. The last packet has
    // no marker and so reaches ReceiveChatLine.
    for (const auto* packet : {&noteAdd, &shutdown, &reply, &resource, &chat}) {
        DispatchPacket(handler, HostHandle, *packet);
    }
    ASSERT_EQ(handler.calls.size(), 5u);
    EXPECT_EQ(handler.calls[0].receiver, "OnMapNoteAdd");
    EXPECT_EQ(handler.calls[0].value, HostHandle);
    // The whole packet arrives, marker and letters included, so a receiver has to skip these three
    // bytes itself to reach the body.
    EXPECT_EQ(handler.calls[0].packet, noteAdd);
    EXPECT_EQ(handler.calls[1].receiver, "OnSessionShutdown");
    EXPECT_EQ(handler.calls[1].value, HostHandle);
    EXPECT_EQ(handler.calls[2].receiver, "OnExclusiveTokenReply");
    EXPECT_EQ(handler.calls[2].packet, reply);
    EXPECT_EQ(handler.calls[3].receiver, "ReceiveResource");
    // The dispatch passes the flag 1 for a resource that arrives as a packet; it is not the
    // sender's handle.
    EXPECT_EQ(handler.calls[3].value, 1);
    EXPECT_EQ(handler.calls[3].packet, resource);
    EXPECT_EQ(handler.calls[4].receiver, "ReceiveChatLine");
    EXPECT_EQ(handler.calls[4].packet, chat);
}

// The state of a granted request whose answer nobody collects.
void RecordUncollectedGrant(SessionMessageHandler& handler) {
    // The four fields belong together: the countdown runs only with a reply in, so leaving out
    // tokenReplyIn would freeze it, as the end of the next test shows.
    handler.tokenWaiting = 1;
    handler.tokenReplyIn = 1;
    handler.tokenAnswer = TokenAnswer::Granted;
    handler.tokenCountdown = SessionMessageHandler::ExclusiveTokenGrantCountdown;
}

TEST_F(PumpTest, ExclusiveTokenGoesBackInTheSixthPumpAfterTheGrant) {
    JoinSession(ClientHandle);
    SessionMessageHandler& handler = App().sessionMessageHandler;
    RecordUncollectedGrant(handler);
    // The first pump already leaves 4, so the countdown starts at 5. Five pumps bring it to 0 with
    // the token still waiting, and only the sixth, which finds it at 0, gives the token back.
    for (const std::int32_t expected : {4, 3, 2, 1, 0}) {
        Queue().Pump();
        EXPECT_EQ(handler.tokenCountdown, expected);
        EXPECT_EQ(handler.tokenWaiting, 1);
    }
    // Reaching 0 does not send anything yet; the release belongs to the next pump.
    EXPECT_TRUE(Transport().sent.empty());
    Queue().Pump();
    EXPECT_EQ(handler.tokenWaiting, 0);
    EXPECT_EQ(handler.tokenReplyIn, 0);
    EXPECT_EQ(handler.tokenAnswer, 0);
    EXPECT_EQ(handler.tokenCountdown, 0);
    // The client gives it back to the host.
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].peerName, "host");
    EXPECT_EQ(Transport().sent[0].major, 'D');
    EXPECT_EQ(Transport().sent[0].minor, 'C');
    // Without a reply the countdown does not run.
    handler.tokenWaiting = 1;
    // tokenReplyIn is still 0 from the release above, so this is a request without an answer, and
    // the countdown must stay at 3.
    handler.tokenCountdown = 3;
    Queue().Pump();
    EXPECT_EQ(handler.tokenCountdown, 3);
}

// The same countdown on the host, where the token is recorded in the host's own session settings
// and is freed there directly.
TEST_F(PumpTest, HostFreesTheTokenInTheSessionSettings) {
    JoinSession(HostHandle);
    SessionSettings& settings = GetWorld().sessionSettings;
    // The holder and the held mark are set to nonzero values first, so that the zeros checked at
    // the end prove a release.
    settings.tokenHolder = static_cast<std::uint32_t>(HostHandle);
    settings.tokenHeld = 1;
    RecordUncollectedGrant(App().sessionMessageHandler);
    // Five pumps count down from 5 to 0 and the sixth releases; five would leave the token held.
    for (int pump = 0; pump < 6; ++pump) {
        Queue().Pump();
    }
    EXPECT_EQ(App().sessionMessageHandler.tokenWaiting, 0);
    EXPECT_EQ(settings.tokenHeld, 0);
    EXPECT_EQ(settings.tokenHolder, 0u);
}

// Adds the screens that EndOfFrame switches between. The screen shown at the start is neither the
// arrangement nor the application's main menu, so a switch to either can be told from no switch at
// all.
class EndOfFrameTest : public PumpTest {
protected:
    class CountingMenu : public MainMenuScreen {
    public:
        using MainMenuScreen::MainMenuScreen;
        // Only counts and does not call the base, so no real redraw takes place.
        void Refresh() override { ++refreshes; }
        int refreshes = 0;
    };

    EndOfFrameTest() {
        App().partyArrangementScreen = std::make_unique<PartyArrangementScreen>(&App());
        auto menu = std::make_unique<CountingMenu>(&App());
        // The plain pointer has to be taken before the move, which leaves menu empty. The
        // application owns the screen from then on, and menu_ only looks at it.
        menu_ = menu.get();
        App().mainMenuScreen = std::move(menu);
        // A second main menu, separate from the application's own. Were the same object used for
        // both, the return to the menu at the end of a session could not be seen.
        other_ = std::make_unique<MainMenuScreen>(&App());
        App().activeScreen = other_.get();
    }

    PartyArrangementScreen* Arrangement() { return App().GetPartyArrangementScreen(); }

    CountingMenu* menu_ = nullptr;
    std::unique_ptr<ScreenBase> other_;  // the screen shown at the start
};

TEST_F(EndOfFrameTest, HostMovesToThePartyArrangementWhenThePhaseTurnsOne) {
    JoinSession(HostHandle);
    // Starts at a value other than the 4 that the move sets, so the later check proves that the
    // move changed it.
    GetWorld().cursorState = 0;
    GetWorld().sessionSettings.phase = 1;
    Queue().EndOfFrame();
    EXPECT_EQ(App().activeScreen, Arrangement());
    EXPECT_EQ(Arrangement()->mode, 1);
    EXPECT_EQ(GetWorld().cursorState, 4);
    EXPECT_EQ(GetWorld().sessionSettings.phase, 1);
    // EndOfFrame remembers the phase it has handled. The next frame compares against it and so
    // does not treat the same phase as a new change.
    EXPECT_EQ(Queue().lastSessionPhase, 1);
    EXPECT_EQ(reports_.CountMentioning("StoreArrivalPoint"), 1);

    // The next frame: already arranging, and the phase change was seen.
    reports_.Clear();
    Queue().EndOfFrame();
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(EndOfFrameTest, JoinWaitsUntilItCanBeHandled) {
    JoinSession(HostHandle);
    GetWorld().playerJoinedPending = 1;
    // The game cannot be saved now (the game-over sequence runs), and the
    // phase is 0: the join waits.
    GetWorld().gameOverActive = 1;
    Queue().EndOfFrame();
    EXPECT_EQ(GetWorld().playerJoinedPending, 1);
    EXPECT_EQ(App().activeScreen, other_.get());
    EXPECT_EQ(CountSent('M', 'S'), 0);

    reports_.Clear();
    // The game-over sequence is still running, so it is the phase alone that now lets the join be
    // handled.
    GetWorld().sessionSettings.phase = 1;
    Queue().EndOfFrame();
    EXPECT_EQ(GetWorld().playerJoinedPending, 0);
    EXPECT_EQ(App().activeScreen, Arrangement());
    // One settings packet in both frames together: none while the join waited, and one once it was
    // handled.
    EXPECT_EQ(CountSent('M', 'S'), 1);
}

// For each numbered screen, checks whether it holds the host back from the arrangement in phase 1.
// The record screen does so only while a level-up is busy; the other three always do.
TEST_F(EndOfFrameTest, TheNumberedScreensHoldTheMoveBack) {
    JoinSession(HostHandle);
    auto& slots = App().furtherScreens;
    slots[CharacterRecordScreen::ObjectSlot] = std::make_unique<CharacterRecordScreen>(&App());
    slots[CharacterCreationScreen::ObjectSlot] = std::make_unique<CharacterCreationScreen>(&App());
    slots[SavedGamesScreen::ObjectSlot] = std::make_unique<SavedGamesScreen>(&App());
    slots[HostJoinScreen::ObjectSlot] = std::make_unique<HostJoinScreen>(&App());
    auto& record = static_cast<CharacterRecordScreen&>(*slots[CharacterRecordScreen::ObjectSlot]);
    struct Case {
        std::int32_t slot;
        bool busy;
        bool moves;
    };
    // The same screen in slot 5 comes twice. In the second case the phase was already 1 in the
    // frame before and the move still happens, so a move that was held back is not lost.
    for (const Case& c : {Case{5, true, false}, Case{5, false, true}, Case{6, false, false},
                          Case{9, false, false}, Case{19, false, false}}) {
        SCOPED_TRACE(c.slot);
        record.levelUpBusy = c.busy;
        App().activeScreen = slots[static_cast<std::size_t>(c.slot)].get();
        // The second case leaves the mode at 1. Without this reset the third case would find 1
        // where it expects 0.
        Arrangement()->mode = 0;
        GetWorld().sessionSettings.phase = 1;
        Queue().EndOfFrame();
        EXPECT_EQ(App().activeScreen.Get() == Arrangement(), c.moves);
        EXPECT_EQ(Arrangement()->mode, c.moves ? 1 : 0);
    }
}

// With the arrangement shown in mode 1 and the phase already seen, the frame must do nothing. A
// cursor state still at 0 proves it, because a move would set it to 4.
TEST_F(EndOfFrameTest, ArrangementInModeOneDoesNotMoveAgain) {
    JoinSession(HostHandle);
    Arrangement()->SetMode(1);
    App().activeScreen = Arrangement();
    GetWorld().sessionSettings.phase = 1;
    Queue().lastSessionPhase = 1;
    GetWorld().cursorState = 0;
    Queue().EndOfFrame();
    EXPECT_EQ(GetWorld().cursorState, 0);
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(EndOfFrameTest, ClientFollowsThePhaseAndLeavesJoinsToTheHost) {
    JoinSession(ClientHandle);
    GetWorld().playerJoinedPending = 1;
    GetWorld().sessionSettings.phase = 1;
    Queue().EndOfFrame();
    // The pending join is left untouched, since handling it is the host's work. The client also
    // keeps its screen, although phase 1 would move a host.
    EXPECT_EQ(GetWorld().playerJoinedPending, 1);
    EXPECT_EQ(App().activeScreen, other_.get());
    EXPECT_EQ(Queue().lastSessionPhase, 1);
    GetWorld().sessionSettings.phase = 0;
    Queue().EndOfFrame();
    // The remembered phase follows downwards as well as upwards, so a later return to 1 counts as
    // a change again.
    EXPECT_EQ(Queue().lastSessionPhase, 0);
}

// The first frame passes the flag to the transport and resets the request. The second finds 0, so
// the list holds a single 1.
TEST_F(EndOfFrameTest, TransportFlagRequestIsPassedOnOnce) {
    JoinSession(ClientHandle);
    App().sessionMessageHandler.transportFlagRequest = 1;
    Queue().EndOfFrame();
    Queue().EndOfFrame();
    EXPECT_EQ(Transport().flagsSet, (std::vector<int>{1}));
    EXPECT_EQ(App().sessionMessageHandler.transportFlagRequest, 0);
}

TEST_F(EndOfFrameTest, SessionEndReturnsToTheMainMenuAndClearsTheGame) {
    JoinSession(HostHandle);
    GetWorld().gameRunning = 1;
    const std::int32_t object = AddObject(HostHandle);
    ProbeLog log;
    // This message is never pumped. It shows that ending the session deletes queued messages
    // without executing them.
    Queue().Send(std::make_unique<ProbeMessage>(log, 1, 6, NoObjectId));
    // Any value other than 0 serves here, so that the reset to 0 can be seen.
    menu_->menuState = 3;
    App().sessionMessageHandler.sessionLostRequest = 1;
    // The host's save is seen by its refusal: there is no save folder.
    GetWorld().saveName = "Session";
    GetWorld().multiplayerSaveFolder.clear();

    Queue().EndOfFrame();
    EXPECT_EQ(App().activeScreen, menu_);
    EXPECT_EQ(menu_->menuState, 0);
    EXPECT_EQ(menu_->refreshes, 1);
    EXPECT_EQ(reports_.CountMentioning("GetCurrentSaveFolder"), 1);
    EXPECT_EQ(GetWorld().gameRunning, 0);
    EXPECT_EQ(Queue().GetCount(), 0u);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_TRUE(log.executed.empty());
    AreaObject* gone = nullptr;
    // The object must be gone from the table too. Any result but Ok will do, since the test does
    // not depend on which error is given.
    EXPECT_NE(GetWorld().objectTable.GetForRead(object, ThreadClass::Game, &gone, -1), ObjectTableResult::Ok);
    EXPECT_EQ(Transport().flagsSet, (std::vector<int>{1}));
    EXPECT_EQ(App().sessionMessageHandler.sessionLostRequest, 0);
}

// No session is joined and no game runs, so there is nothing to leave: the screen and the
// transport stay as they are, yet the request is still cleared so that it does not come up again
// in the next frame.
TEST_F(EndOfFrameTest, SessionEndWithoutAGameOnlyClearsTheRequest) {
    App().sessionMessageHandler.sessionLostRequest = 1;
    Queue().EndOfFrame();
    EXPECT_EQ(App().activeScreen, other_.get());
    EXPECT_TRUE(Transport().flagsSet.empty());
    EXPECT_EQ(App().sessionMessageHandler.sessionLostRequest, 0);
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(PumpTest, SpecialKindsAreTheOwnerRequestsAndTheCreatureState) {
    const std::set<int> special{0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    // Goes through every value the kind byte can take, so a kind missing from the set or wrongly
    // added to it shows up with its number.
    for (int kind = 0; kind < 256; ++kind) {
        const auto packet = MakePacket('C', static_cast<std::uint8_t>(kind), {});
        EXPECT_EQ(Queue().IsSpecialKind(packet.data(), packet.size()), special.count(kind) ? 1 : 0) << kind;
    }
    // Kind 0 is special, so in this packet and the next only the wrong marker or the wrong letter
    // can make the answer 0. A kind that is not special would prove nothing.
    const std::vector<std::uint8_t> otherMarker{0x00, 'C', 0};
    const std::vector<std::uint8_t> otherMajor{PacketMarker, 'D', 0};
    const std::vector<std::uint8_t> shortPacket{PacketMarker, 'C'};
    EXPECT_EQ(Queue().IsSpecialKind(otherMarker.data(), otherMarker.size()), 0);
    EXPECT_EQ(Queue().IsSpecialKind(otherMajor.data(), otherMajor.size()), 0);
    EXPECT_EQ(Queue().IsSpecialKind(shortPacket.data(), shortPacket.size()), 0);
    // A length that claims three bytes does not help: the pointer itself has to be tested before
    // any byte is read.
    EXPECT_EQ(Queue().IsSpecialKind(nullptr, 3), 0);
}

// ---- The sender query.
TEST_F(PumpTest, KindsLearnWhoSentThePacketTheyReadAndExecute) {
    JoinSession(ClientHandle);
    ProbeLog log;
    std::vector<std::int32_t> senders;
    std::vector<bool> fromHost;
    const ReportHook recorder = SetReportHook(nullptr);
    // The sender is noted at the moment the store kind executes, because it is known only while
    // the pump handles that packet. The earlier hook is called first so that reports are still
    // recorded.
    SetReportHook([&](const Report& report) {
        recorder(report);
        if (report.message.find("OpenStoreMessage::Execute") != std::string::npos) {
            senders.push_back(CurrentMessageSender());
            fromHost.push_back(CurrentMessageSenderIsHost());
        }
    });
    auto queued = std::make_unique<ProbeMessage>(log, 1, 6, NoObjectId);
    // The queued message notes the sender in the same lists, so the order of entries also shows
    // that the pump runs queued messages before it receives packets.
    queued->onExecute = [&] {
        senders.push_back(CurrentMessageSender());
        fromHost.push_back(CurrentMessageSenderIsHost());
    };
    Queue().Send(std::move(queued));
    Transport().QueuePacket(HostHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Transport().QueuePacket(ThirdHandle, 'C', OpenStoreMessage::KindNumber, StorePayload());
    Queue().Pump();
    SetReportHook(recorder);
    // The queued message is this peer's own; each packet names its peer.
    EXPECT_EQ(senders, (std::vector<std::int32_t>{ClientHandle, HostHandle, ThirdHandle}));
    EXPECT_EQ(fromHost, (std::vector<bool>{false, true, false}));
    // Outside the pump the sender is this peer again.
    EXPECT_FALSE(Queue().IsHandlingPacket());
    // The third packet's sender must not linger, or a message made after the pump would be taken
    // for that peer's.
    EXPECT_EQ(CurrentMessageSender(), ClientHandle);
}

TEST_F(PumpTest, SenderScopesNestAndRestore) {
    JoinSession(HostHandle);
    EXPECT_TRUE(CurrentMessageSenderIsHost());  // the host's own message
    {
        // The scope lasts as long as the named object does. Without a name it would be a temporary
        // that ends on the same line, and the checks below would see the host.
        const MessageQueue::SenderScope outer(Queue(), ClientHandle);
        EXPECT_EQ(CurrentMessageSender(), ClientHandle);
        EXPECT_FALSE(CurrentMessageSenderIsHost());
        {
            const MessageQueue::SenderScope inner(Queue(), HostHandle);
            EXPECT_TRUE(CurrentMessageSenderIsHost());
        }
        // The inner scope puts back the sender it found, here the client of the outer scope, and
        // not this peer's own handle.
        EXPECT_EQ(CurrentMessageSender(), ClientHandle);
    }
    EXPECT_EQ(CurrentMessageSender(), HostHandle);
    // A single-player game: every message is this peer's, which is the host.
    App().isMultiplayer = 0;
    EXPECT_TRUE(CurrentMessageSenderIsHost());
}

}  // namespace
}  // namespace wf::test
