// The session over the network transport on 127.0.0.1 (ports the system
// gives): joining and its refusals, and a whole session of three
// applications. Every wait is bounded; nothing is sent beyond 127.0.0.1.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/session_barrier.h"
#include "core/world.h"
#include "engine/network_session_transport.h"
#include "engine/resource_types.h"
#include "platform/net_endpoint.h"
#include "platform/settings_file.h"
#include "resources/variable_table.h"
#include "session_test_support.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// Polls the transports until the condition holds or 5 s pass.
bool PollUntil(std::vector<NetworkSessionTransport*> transports, const std::function<bool()>& done) {
    // The steady clock keeps the bound at 5 s even if the system time is changed while a test
    // runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // A full round of polls comes before each look at the condition, so even a condition that
        // already holds costs one round. A transport missing from the list is not polled here; the
        // test of a client that stops acknowledging uses this to let one client fall silent.
        for (NetworkSessionTransport* transport : transports) {
            transport->Poll();
        }
        if (done()) {
            return true;
        }
    }
    return false;
}

// One host serves all the cases and the accepted clients stay joined, so the order of the table
// matters: "anna" is let in first and refused as taken at the end, because the first one still
// holds the name.
TEST(NetworkTransportTest, JoinRulesRefuseWithAReason) {
    const NetworkSessionLimits limits;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    // Port 0 in the call above leaves the choice to the system, so the real number has to be read
    // back here. Each Join below connects to it.
    ASSERT_NE(host->GetPort(), 0);
    // The accepted names show that letters, digits, underscore, dot, hyphen and space pass. A
    // slash, a colon, no name at all and a name of 34 characters are bad names. The host's own
    // name counts as taken like a client's.
    const struct {
        const char* name;
        JoinRefusal refusal;
    } cases[] = {
        {"anna", JoinRefusal::None},         {"host", JoinRefusal::NameTaken},
        {"", JoinRefusal::BadName},          {"a/b", JoinRefusal::BadName},
        {"name:x", JoinRefusal::BadName},    {"0123456789012345678901234567890123", JoinRefusal::BadName},
        {"Bert_2.x-y z", JoinRefusal::None}, {"anna", JoinRefusal::NameTaken}};
    // Declared outside the loop so that each client outlives its case. Were a client destroyed at
    // the end of its round, the second "anna" would have no rival for the name.
    std::vector<std::unique_ptr<NetworkSessionTransport>> clients;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clients.push_back(NetworkSessionTransport::Join(c.name, "127.0.0.1", host->GetPort(), limits));
        NetworkSessionTransport* client = clients.back().get();
        ASSERT_NE(client, nullptr);
        // Every earlier client is polled too: a refused one takes its leave.
        std::vector<NetworkSessionTransport*> all{host.get()};
        // The client under test was pushed before this loop, so it is among those polled as well.
        for (const auto& earlier : clients) {
            all.push_back(earlier.get());
        }
        // Either answer ends the wait. Waiting for a join alone would spend the full 5 s on each
        // refusal and then fail.
        ASSERT_TRUE(
            PollUntil(all, [&] { return client->IsJoined() || client->GetRefusal() != JoinRefusal::None; }));
        EXPECT_EQ(client->GetRefusal(), c.refusal);
        // A name refused as taken is still found on the host, since its first holder sits there.
        // For a bad name the lookup must give a negative slot: the refused client left no entry in
        // the roster.
        EXPECT_EQ(host->FindPlayerSlotByName(c.name) >= 0,
                  c.refusal == JoinRefusal::None || c.refusal == JoinRefusal::NameTaken);
    }
    // Closed: nobody joins.
    host->SetOpenFlag(0);
    host->UpdateSession();
    // A fresh and well-formed name, so that neither NameTaken nor BadName can be the reason and
    // the closed session is what refuses it.
    auto late = NetworkSessionTransport::Join("cora", "127.0.0.1", host->GetPort(), limits);
    ASSERT_TRUE(PollUntil({host.get(), late.get()}, [&] { return late->GetRefusal() != JoinRefusal::None; }));
    EXPECT_EQ(late->GetRefusal(), JoinRefusal::SessionClosed);
}

// The host takes a place itself, so five clients fill the six places: p0 to p4 join, and p5 is the
// seventh player.
TEST(NetworkTransportTest, ASeventhPlayerIsRefused) {
    const NetworkSessionLimits limits;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    std::vector<std::unique_ptr<NetworkSessionTransport>> clients;
    std::vector<NetworkSessionTransport*> all{host.get()};
    // The joins run one after another, each waiting for its answer, so it is certain which client
    // meets the full session. Joining at the same time would leave that to chance.
    for (int index = 0; index < 6; ++index) {
        clients.push_back(
            NetworkSessionTransport::Join("p" + std::to_string(index), "127.0.0.1", host->GetPort(), limits));
        ASSERT_NE(clients.back(), nullptr);
        all.push_back(clients.back().get());
        NetworkSessionTransport* client = clients.back().get();
        ASSERT_TRUE(
            PollUntil(all, [&] { return client->IsJoined() || client->GetRefusal() != JoinRefusal::None; }));
    }
    for (int index = 0; index < 5; ++index) {
        EXPECT_TRUE(clients[static_cast<std::size_t>(index)]->IsJoined());
    }
    EXPECT_EQ(clients[5]->GetRefusal(), JoinRefusal::SessionFull);
    // Every peer holds the same roster.
    ASSERT_TRUE(PollUntil(
        all, [&] { return clients[4]->GetPlayerHandle(0) != 0 && clients[0]->GetPlayerHandle(5) != 0; }));
    // The wait above covers the two ends of the roster: the last client let in knows slot 0, and
    // the first one has heard of slot 5, which was filled long after its own join. The handles are
    // then compared slot by slot, so a different order would fail too.
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(clients[0]->GetPlayerHandle(slot), host->GetPlayerHandle(slot));
    }
}

// Both clients are connected to the host's port, so a packet from anna to bert passes through the
// host. It must still arrive under anna's handle, not the host's.
TEST(NetworkTransportTest, TheHostStampsWhatItRelays) {
    const NetworkSessionLimits limits;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    auto anna = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
    auto bert = NetworkSessionTransport::Join("bert", "127.0.0.1", host->GetPort(), limits);
    std::vector<NetworkSessionTransport*> all{host.get(), anna.get(), bert.get()};
    // Being joined is not enough: anna addresses bert by name below, so her own roster must list
    // him before she sends.
    ASSERT_TRUE(PollUntil(
        all, [&] { return anna->IsJoined() && bert->IsJoined() && anna->FindPlayerByName("bert") != 0; }));
    const std::uint8_t payload[] = {1, 2, 3};
    ASSERT_TRUE(anna->Send("bert", SendFlagCommon, 'M', 'S', payload));
    // The look leaves the packet in bert's queue, which is why the Receive loop below can still
    // take it out.
    ASSERT_TRUE(PollUntil(all, [&] { return bert->IsPacketPending("anna", 'M', 'S'); }));
    ReceivedPacket packet;
    // Skip the roster events before the packet.
    while (bert->Receive(packet) && packet.kind != SessionEventKind::Packet) {
    }
    EXPECT_EQ(packet.sender, anna->GetLocalHandle());
    // The received bytes start with a three-byte head, the marker and the two letters given to
    // Send, so the payload of 3 bytes arrives as 6.
    EXPECT_EQ(packet.bytes, (std::vector<std::uint8_t>{PacketMarker, 'M', 'S', 1, 2, 3}));
    // A packet the host merely passes on must not land in its own inbox as well.
    EXPECT_FALSE(host->HasPacket() && host->IsPacketPending("anna", 'M', 'S'));
}

// Once the session is lost, the peers that were in it are gone from the
// roster, so that a wait for one of them (a demand, the settings, the sync
// signals) ends at once instead of at its timeout.
TEST(NetworkTransportTest, ALostSessionLeavesNoPeerToWaitFor) {
    const NetworkSessionLimits limits;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    auto anna = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
    auto bert = NetworkSessionTransport::Join("bert", "127.0.0.1", host->GetPort(), limits);
    std::vector<NetworkSessionTransport*> all{host.get(), anna.get(), bert.get()};
    // Anna must know bert before the session ends. Otherwise his absence from her roster
    // afterwards would prove nothing.
    ASSERT_TRUE(PollUntil(
        all, [&] { return anna->IsJoined() && bert->IsJoined() && anna->FindPlayerByName("bert") != 0; }));
    // Read while the session still stands, because the check of her own slot at the end needs the
    // handle she had in it.
    const std::int32_t annaHandle = anna->GetLocalHandle();
    host->Shutdown();
    // Anna learns of the end through the network, so her state changes some polls after the host's
    // Shutdown and not at once.
    ASSERT_TRUE(PollUntil(all, [&] { return !anna->IsJoined(); }));
    EXPECT_LT(anna->FindPlayerSlotByName("host"), 0);
    EXPECT_LT(anna->FindPlayerSlotByName("bert"), 0);
    EXPECT_EQ(anna->GetPlayerHandle(0), 0);
    // The client's own entry survives the loss; just the others are removed. Code that looks up
    // the local player still finds a slot.
    EXPECT_GE(anna->GetPlayerSlot(annaHandle), 0);
    // The host's roster is emptied of its clients as well, so a wait on that side ends in the same
    // way.
    EXPECT_LT(host->FindPlayerSlotByName("anna"), 0);
}

// Over the network, a client past its per-second budget or the host's inbox
// bound is dropped, and the other client stays.
TEST(NetworkTransportTest, AFlooderIsDroppedByTheHost) {
    // Each case sets one bound low and the other out of reach. The 200 packets below exceed a
    // budget of 16 but not an inbox of 4096, and in the second case an inbox of 16 but not a
    // budget of 100000, so the drop can be put down to one bound.
    const struct {
        const char* what;
        std::uint32_t packetsPerSecond;
        std::size_t inboxPackets;
    } cases[] = {{"budget", 16, 4096}, {"inbox", 100000, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkSessionLimits limits;
        limits.packetsPerSecond = c.packetsPerSecond;
        limits.inboxPackets = c.inboxPackets;
        auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
        ASSERT_NE(host, nullptr);
        auto anna = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
        auto bert = NetworkSessionTransport::Join("bert", "127.0.0.1", host->GetPort(), limits);
        std::vector<NetworkSessionTransport*> all{host.get(), anna.get(), bert.get()};
        ASSERT_TRUE(PollUntil(all, [&] { return anna->IsJoined() && bert->IsJoined(); }));
        const std::uint8_t payload[] = {0};
        // Nothing in this test takes packets out of the host's inbox, so they pile up there. The
        // results of Send are ignored, since what counts is the drop that follows.
        for (int packet = 0; packet < 200; ++packet) {
            (void)anna->Send("host", SendFlagCommon, 'B', 'S', payload);
        }
        // Both ends must agree: the host has removed the player, and the client knows that it is
        // out.
        EXPECT_TRUE(
            PollUntil(all, [&] { return host->FindPlayerSlotByName("anna") < 0 && !anna->IsJoined(); }));
        EXPECT_GE(host->FindPlayerSlotByName("bert"), 0);
        EXPECT_TRUE(bert->IsJoined());
    }
}

// A client that stops taking the host's packets is dropped once its
// unacknowledged bytes pass the bound, with one log line; the other stays.
TEST(NetworkTransportTest, AClientThatStopsAcknowledgingIsDroppedWithOneLogLine) {
    TempFolder logs;
    // The path is set before logging is switched on, so that the lines of this test go to the
    // temporary folder.
    SetDebugLogPath(logs.Path() / "debug.log");
    SetDebugFlag(true);
    NetworkSessionLimits limits;
    // With payloads of 1024 bytes, 64 packets carry as much as this bound. The default would need
    // far more sending before the drop.
    limits.net.unackedBytesLimit = 64 * 1024;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    auto anna = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
    auto bert = NetworkSessionTransport::Join("bert", "127.0.0.1", host->GetPort(), limits);
    ASSERT_TRUE(PollUntil({host.get(), anna.get(), bert.get()},
                          [&] { return anna->IsJoined() && bert->IsJoined(); }));
    // From now on anna polls no more.
    const std::vector<std::uint8_t> payload(1024, 1);
    // The condition itself sends, so each round adds another 1 KiB for anna while the host and
    // bert are polled. It ends once the host has taken her off its roster.
    EXPECT_TRUE(PollUntil({host.get(), bert.get()}, [&] {
        (void)host->Send("anna", SendFlagCommon, 'B', 'S', payload);
        return host->FindPlayerSlotByName("anna") < 0;
    }));
    EXPECT_GE(host->FindPlayerSlotByName("bert"), 0);
    // Flushed before the file is read, since a line still held back would be missing from the
    // count.
    FlushDebugLog();
    const std::string log = ReadFile(logs.Path() / "debug.log");
    // Logging goes off first and the path is cleared next, so that later tests do not write into a
    // folder that is gone after this one.
    SetDebugFlag(false);
    SetDebugLogPath({});
    std::size_t lines = 0;
    // This counts occurrences of the word and not line ends, so the message must hold it once for
    // the count to be the number of drops logged.
    for (std::size_t at = log.find("unacknowledged"); at != std::string::npos;
         at = log.find("unacknowledged", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u);
}

// What the host keeps for a connection goes with it: a player that comes
// and goes again and again leaves no packet budget behind, whether it
// leaves itself, is dropped by the host or is dropped for what it sent.
TEST(NetworkTransportTest, APlayerThatLeavesTakesItsBudgetAlong) {
    // The three ways out of a session that the host has to clean up after: the client's own
    // Shutdown, a drop the host asks for, and a drop for sending too much.
    enum class Leaving { Itself, DroppedByHost, PastItsBudget };
    NetworkSessionLimits limits;
    limits.packetsPerSecond = 16;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    // The same name joins in each round, which also shows that it is free again after each way of
    // leaving. The fourth round comes after the drop for flooding, so that case is followed by a
    // new join too.
    for (const Leaving leaving :
         {Leaving::Itself, Leaving::DroppedByHost, Leaving::PastItsBudget, Leaving::Itself}) {
        SCOPED_TRACE(static_cast<int>(leaving));
        auto anna = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
        ASSERT_NE(anna, nullptr);
        std::vector<NetworkSessionTransport*> all{host.get(), anna.get()};
        ASSERT_TRUE(PollUntil(all, [&] { return anna->IsJoined(); }));
        const std::uint8_t payload[] = {0};
        ASSERT_TRUE(anna->Send("host", SendFlagCommon, 'B', 'S', payload));
        // The budget must be seen to exist first. Without this wait, the 0 expected after the
        // leave could just mean that none had been made yet.
        ASSERT_TRUE(PollUntil(all, [&] { return host->GetConnectionCounts().budgeted == 1; }));
        switch (leaving) {
            case Leaving::Itself:
                anna->Shutdown();
                break;
            case Leaving::DroppedByHost:
                host->DropPlayer(anna->GetLocalHandle(), 0);
                break;
            case Leaving::PastItsBudget:
                // 40 packets against a budget of 16 per second, on top of the one sent above. The
                // drop itself comes during the polls after the switch.
                for (int packet = 0; packet < 40; ++packet) {
                    (void)anna->Send("host", SendFlagCommon, 'B', 'S', payload);
                }
                break;
        }
        // The counts are read after the player has left the roster, as that is the moment by which
        // the host must have let go of what it kept for the connection.
        ASSERT_TRUE(PollUntil(all, [&] { return host->FindPlayerSlotByName("anna") < 0; }));
        EXPECT_EQ(host->GetConnectionCounts().budgeted, 0u);
        EXPECT_EQ(host->GetConnectionCounts().waiting, 0u);
        // The old client finishes its leave before the next one comes.
        (void)PollUntil(all, [&] { return anna->Poll() < 0 || !anna->IsJoined(); });
    }
}

// A peer that sends faster than the host takes its packets must not keep
// the host's network thread inside one Service: each Service hands over a
// bounded batch, and the rest follows in order with the next ones.
// A host endpoint and one client connected to it (both services pumped
// until each saw its Connected event); the host's number of the client is 1.
struct EndpointPair {
    std::unique_ptr<platform::NetEndpoint> host;
    std::unique_ptr<platform::NetEndpoint> client;

    // If either endpoint cannot be made, the constructor returns early and one or both pointers
    // may be null. A test has to check connected before it uses them.
    explicit EndpointPair(const platform::NetLimits& limits) {
        host = platform::NetEndpoint::Listen("127.0.0.1", 0, 2, limits);
        if (host == nullptr) {
            return;
        }
        client = platform::NetEndpoint::Connect("127.0.0.1", host->GetPort(), limits);
        if (client == nullptr) {
            return;
        }
        platform::NetEvent event;
        bool hostConnected = false;
        bool clientConnected = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Both ends are serviced in turn on this one thread, since the handshake needs answers
        // from each of them. Servicing one end until it is connected would wait in vain for the
        // other.
        while ((!hostConnected || !clientConnected) && std::chrono::steady_clock::now() < deadline) {
            host->Service(1);
            client->Service(1);
            // The queue is emptied after each Service and events of other kinds are discarded. The
            // flag is kept with an or, so a later event cannot clear it.
            while (host->TakeEvent(event)) {
                hostConnected = hostConnected || event.kind == platform::NetEventKind::Connected;
            }
            while (client->TakeEvent(event)) {
                clientConnected = clientConnected || event.kind == platform::NetEventKind::Connected;
            }
        }
        connected = hostConnected && clientConnected;
    }
    // This initial value is set before the constructor's body runs, so the early returns leave it
    // false.
    bool connected = false;
};

TEST(NetworkEndpointTest, OneServiceTakesABoundedBatchOfAFlood) {
    const platform::NetLimits limits;
    EndpointPair pair(limits);
    ASSERT_TRUE(pair.connected);
    platform::NetEndpoint* host = pair.host.get();
    platform::NetEndpoint* client = pair.client.get();
    platform::NetEvent event;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Three times what one Service may hand over, so the host needs at least three Services, and a
    // missing bound would show as a batch that is too large.
    const std::size_t flood = 3 * platform::NetEndpoint::MaxEventsPerService;
    for (std::size_t index = 0; index < flood; ++index) {
        // Each packet carries its own number, low byte first: number 300 goes out as 44 and 1, and
        // the receiver gets 44 + 1 * 256 = 300 back.
        const std::uint8_t bytes[] = {static_cast<std::uint8_t>(index),
                                      static_cast<std::uint8_t>(index >> 8)};
        ASSERT_TRUE(client->Send(1, bytes));
    }
    client->Service(0);
    // The pause lets the packets gather at the host before its first Service. If they trickled in,
    // each batch might be small for lack of packets and the bound would not be put to the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t received = 0;
    bool inOrder = true;
    // The deadline was taken before the sending, so the 5 s added here make up for the time spent
    // on the flood and the pause.
    while (received < flood && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(5)) {
        host->Service(0);
        // The client is serviced along with the host, so that packets not sent yet and the
        // acknowledgements keep moving.
        client->Service(0);
        std::size_t batch = 0;
        // Emptied completely before the next Service, so that the batch counts what a single
        // Service handed over.
        while (host->TakeEvent(event)) {
            if (event.kind != platform::NetEventKind::Received) {
                continue;
            }
            // The size is tested first, so the two bytes are read from a packet that has them. The
            // running count is cut to 16 bits because the number in the packet wraps at 65536 as
            // well. One packet lost, doubled or swapped makes the flag false for good.
            inOrder = inOrder && event.bytes.size() == 2 &&
                      (event.bytes[0] | (event.bytes[1] << 8)) == static_cast<int>(received & 0xFFFF);
            ++batch;
            ++received;
        }
        EXPECT_LE(batch, platform::NetEndpoint::MaxEventsPerService);
    }
    EXPECT_EQ(received, flood);
    EXPECT_TRUE(inOrder);
}

// The host sends packets to a client that either keeps servicing (and so
// acknowledging) or has stopped: a stream or a burst past the bound to the
// first is no drop; the silent one is dropped once it has acknowledged
// nothing for the grace period, not before.
TEST(NetworkEndpointTest, APeerThatStopsAcknowledgingIsDroppedAtTheBound) {
    constexpr std::size_t Stream = 1024;
    constexpr std::uint32_t ShortGraceMs = 300;
    const platform::NetLimits defaults;
    // The stream sends 256 KiB, four times its bound, but is acknowledged on the way. The burst
    // puts 3 * 400 KiB = 1200 KiB into one round under the default bound and grace. The silent
    // case sends 65 KiB against 64 KiB, one packet too many, to a client that is not serviced.
    const struct {
        const char* name;
        std::size_t packetBytes;
        std::size_t packetsPerService;
        std::size_t packets;
        std::size_t limit;
        std::uint32_t graceMs;
        bool clientServices;
    } cases[] = {{"acknowledging stream", Stream, 1, 256, 64 * Stream, ShortGraceMs, true},
                 {"burst of three large packets", 400 * 1024, 3, 3, defaults.unackedBytesLimit,
                  defaults.unackedGraceMs, true},
                 {"silent", Stream, 1, 65, 64 * Stream, ShortGraceMs, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::NetLimits limits;
        limits.unackedBytesLimit = c.limit;
        limits.unackedGraceMs = c.graceMs;
        EndpointPair pair(limits);
        ASSERT_TRUE(pair.connected);
        const std::vector<std::uint8_t> bytes(c.packetBytes, 7);
        std::size_t sent = 0;
        std::vector<platform::NetDrop> drops;
        bool disconnected = false;
        platform::NetEvent event;
        const auto start = std::chrono::steady_clock::now();
        // The grace period is added to the limit, so a case with a long grace still has 3 s left
        // for the drop or the last acknowledgements.
        const auto deadline = start + std::chrono::milliseconds(c.graceMs) + std::chrono::seconds(3);
        auto droppedAt = deadline;
        while (!disconnected && std::chrono::steady_clock::now() < deadline) {
            // The burst leaves in the first round, the other cases add one packet per round. Once
            // the total is reached nothing more is sent, and the loop just services until the
            // outcome is known.
            for (std::size_t packet = 0; packet < c.packetsPerService && sent < c.packets * c.packetBytes;
                 ++packet) {
                ASSERT_TRUE(pair.host->Send(1, bytes));
                sent += c.packetBytes;
            }
            pair.host->Service(c.clientServices ? 0 : 1);
            if (c.clientServices) {
                pair.client->Service(1);
                // The client's events are thrown away; the test judges what the host sees. They
                // are taken so that the queue does not grow.
                while (pair.client->TakeEvent(event)) {
                }
            }
            while (pair.host->TakeEvent(event)) {
                disconnected =
                    disconnected || (event.kind == platform::NetEventKind::Disconnected && event.peer == 1);
            }
            // A drop shows in two places: as a Disconnected event and as an entry here that
            // carries the reason. Both are gathered, as the checks below compare them.
            for (const platform::NetDrop& drop : pair.host->TakeDroppedPeers()) {
                drops.push_back(drop);
                droppedAt = std::chrono::steady_clock::now();
            }
            // The total must have been sent before zero bytes mean the end, since the count can
            // also fall to zero between two packets of the stream.
            if (c.clientServices && sent == c.packets * c.packetBytes && pair.host->GetUnackedBytes(1) == 0) {
                break;  // all acknowledged: nothing can pass the bound any more
            }
        }
        // Guards the test itself: a case that did not send more than its bound would pass without
        // having tried it.
        ASSERT_GT(sent, limits.unackedBytesLimit);
        if (c.clientServices) {
            EXPECT_FALSE(disconnected);
            EXPECT_TRUE(drops.empty());
            EXPECT_EQ(pair.host->GetUnackedBytes(1), 0u);
            continue;
        }
        EXPECT_TRUE(disconnected);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].peer, 1u);
        EXPECT_EQ(drops[0].reason, platform::NetDropReason::Unacknowledged);
        // The time runs from before the first packet was sent, so it is no shorter than the
        // silence the host measured. A drop that came as soon as the bound was passed would fail
        // here.
        EXPECT_GE(droppedAt - start, std::chrono::milliseconds(c.graceMs));
        EXPECT_EQ(pair.host->GetUnackedBytes(1), 0u) << "the dropped peer's packets are freed";
        // Nothing more goes to the dropped peer, and it is not dropped twice.
        EXPECT_TRUE(pair.host->Send(1, bytes));
        // One more Service gives a second drop the chance to show in the list before it is checked
        // for being empty.
        pair.host->Service(0);
        EXPECT_TRUE(pair.host->TakeDroppedPeers().empty());
    }
}

// A peer that falls silent is timed out by the library after the endpoint's
// time-out, not the library's own 30 s.
TEST(NetworkEndpointTest, ASilentPeerTimesOutAfterTheEndpointsTimeOut) {
    platform::NetLimits limits;
    // A second instead of the default keeps the test short.
    limits.peerTimeoutMs = 1000;
    EndpointPair pair(limits);
    ASSERT_TRUE(pair.connected);
    const std::uint8_t bytes[] = {1, 2, 3};
    // The client is not serviced from here on, so this packet stays unacknowledged and gives the
    // host something to wait for in vain.
    ASSERT_TRUE(pair.host->Send(1, bytes));
    const auto start = std::chrono::steady_clock::now();
    std::vector<platform::NetDrop> drops;
    platform::NetEvent event;
    bool disconnected = false;
    // The 8 s leave room for a time-out that fires somewhat late, yet lie well under 30 s, so a
    // time-out left at the library's own value would fail the test.
    while (!disconnected && std::chrono::steady_clock::now() < start + std::chrono::seconds(8)) {
        pair.host->Service(10);
        while (pair.host->TakeEvent(event)) {
            disconnected = disconnected || event.kind == platform::NetEventKind::Disconnected;
        }
        for (const platform::NetDrop& drop : pair.host->TakeDroppedPeers()) {
            drops.push_back(drop);
        }
    }
    EXPECT_TRUE(disconnected);
    ASSERT_EQ(drops.size(), 1u);
    // The reason tells this case from a peer dropped at the byte bound, which is reported as
    // Unacknowledged.
    EXPECT_EQ(drops[0].reason, platform::NetDropReason::TimedOut);
}

// A disconnect that either end asks for is no drop.
TEST(NetworkEndpointTest, AnAnnouncedLeaveIsNoDrop) {
    const platform::NetLimits limits;
    EndpointPair pair(limits);
    ASSERT_TRUE(pair.connected);
    // The client asks, and the end that asks gets a Disconnected event like the other one. Both
    // are awaited below.
    pair.client->Disconnect(1);
    bool hostSaw = false;
    bool clientSaw = false;
    platform::NetEvent event;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Both ends must go on being serviced after the request, because the leave is itself an
    // exchange between them.
    while ((!hostSaw || !clientSaw) && std::chrono::steady_clock::now() < deadline) {
        pair.client->Service(1);
        pair.host->Service(1);
        while (pair.host->TakeEvent(event)) {
            hostSaw = hostSaw || event.kind == platform::NetEventKind::Disconnected;
        }
        while (pair.client->TakeEvent(event)) {
            clientSaw = clientSaw || event.kind == platform::NetEventKind::Disconnected;
        }
    }
    EXPECT_TRUE(hostSaw && clientSaw);
    // The Disconnected event alone does not tell a leave from a drop. The list of dropped peers
    // does, and it must stay empty at both ends.
    EXPECT_TRUE(pair.host->TakeDroppedPeers().empty());
    EXPECT_TRUE(pair.client->TakeDroppedPeers().empty());
}

TEST_F(SessionTest, TheEndpointBoundsComeFromTheSettings) {
    // The byte bound never falls below one packet of the largest size.
    constexpr std::size_t Largest = 1u << 20;
    // With 65536 stored and the packet size left at its default, the bound is raised to 1048576
    // and one raise is reported; with a packet size of 65536 it is just large enough and stays.
    // Values of 12, 0, 601 or a word are each reported as out of range and replaced by the
    // default, which does not count as a raise.
    const struct {
        const char* stored;
        std::size_t unackedBytes;
        std::uint32_t timeoutMs;
        int outOfRange;
        int raised;
    } cases[] = {{"", Largest, 10000, 0, 0},
                 {"sessionUnackedBytes=65536\nsessionMaxPacketBytes=16384\nsessionPeerTimeoutSeconds=3\n",
                  65536, 3000, 0, 0},
                 {"sessionUnackedBytes=65536\n", Largest, 10000, 0, 1},
                 {"sessionUnackedBytes=65536\nsessionMaxPacketBytes=65536\n", 65536, 10000, 0, 0},
                 {"sessionUnackedBytes=65536\nsessionMaxPacketBytes=131072\n", 131072, 10000, 0, 1},
                 {"sessionUnackedBytes=12\nsessionPeerTimeoutSeconds=0\n", Largest, 10000, 2, 0},
                 {"sessionUnackedBytes=many\nsessionPeerTimeoutSeconds=601\n", Largest, 10000, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The reports belong to the fixture and would add up over the cases, so each case starts
        // from none.
        reports.clear();
        platform::SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(std::string("[Session]\n") + c.stored));
        const NetworkSessionLimits limits = NetworkSessionLimits::FromSettings(settings);
        EXPECT_EQ(limits.net.unackedBytesLimit, c.unackedBytes);
        // The setting is in seconds and the limit in milliseconds: a stored 3 becomes 3000.
        EXPECT_EQ(limits.net.peerTimeoutMs, c.timeoutMs);
        EXPECT_EQ(CountMentioning("out of range"), c.outOfRange);
        EXPECT_EQ(CountMentioning("below sessionMaxPacketBytes"), c.raised);
    }
}

// Runs the session harness with the network transport in place of its other kind.
// StartNetworkSession has to come first in a test, as Net hands out a reference to the harness it
// creates.
class NetworkSessionTest : public SessionTest {
protected:
    void StartNetworkSession(int peers) {
        harnessOfCase_ = std::make_unique<SessionHarness>(peers, HarnessTransport::Network);
        ASSERT_TRUE(harnessOfCase_->Joined());
        SessionHarness& harness = *harnessOfCase_;
        // A transport that has joined is not yet a world that knows the players. Each client must
        // list itself and the last peer in its settings before the test goes on, or the first
        // steps would race the roster news. With two peers both checks concern the same player.
        ASSERT_TRUE(harness.PumpUntil([&] {
            for (int peer = 1; peer < peers; ++peer) {
                if (harness.GetWorld(peer).sessionSettings.IsPlayer(harness.HandleOf(peer)) != 1 ||
                    harness.GetWorld(peer).sessionSettings.IsPlayer(harness.HandleOf(peers - 1)) != 1) {
                    return false;
                }
            }
            return true;
        }));
    }
    SessionHarness& Net() { return *harnessOfCase_; }
};

// Peer 0 is the host and peer 1 is anna. The steps build on each other in one session, so the
// order matters: the leave of peer 2 has to come last.
TEST_F(NetworkSessionTest, ThreePeersShareOneSession) {
    StartNetworkSession(3);
    SessionHarness& net = Net();
    // Equal settings and a passed version check.
    std::vector<std::uint8_t> hostSettings;
    net.On(0, [&] { hostSettings = net.GetWorld(0).sessionSettings.Marshal(); });
    // The settings are compared in marshalled form, so a difference in any field that is written
    // out fails the test.
    for (int peer = 1; peer < 3; ++peer) {
        EXPECT_EQ(net.App(peer).sessionMessageHandler.versionMismatch, 0);
        std::vector<std::uint8_t> peerSettings;
        net.On(peer, [&] { peerSettings = net.GetWorld(peer).sessionSettings.Marshal(); });
        EXPECT_EQ(peerSettings, hostSettings);
    }

    // A client's area demand lands in its temporary folder.
    TempFolder resources;
    TempFolder working;
    const std::string fileName = "AR0100." + std::string(GetExtension(ResourceType::Area));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before it is demanded.
    std::ofstream(resources.Path() / fileName, std::ios::binary) << "host's area";
    net.App(0).resourceManager.AddFolder(resources.Path(), 0);
    net.App(1).resourceManager.AddFolder(resources.Path(), 0);
    // Set before the demand, because this is where the copy is to arrive. A folder apart from the
    // resources shows that a file found there came through the demand.
    net.GetWorld(1).temporaryFolder = working.Path();
    net.On(1,
           [&] { EXPECT_EQ(net.App(1).sessionMessageHandler.DemandResource("AR0100", 1010, 1, 0, 1), 1); });
    // The demand answers before the file is there, so its arrival is waited for by pumping the
    // peers.
    EXPECT_TRUE(net.PumpUntil([&] { return std::filesystem::exists(working.Path() / fileName); }));

    // Chat, public and private.
    net.On(1, [&] { net.App(1).sessionMessageHandler.SendChatLine("hi all"); });
    // The name before the colon makes the line private. The host therefore ends up with two lines,
    // and peer 2 with the public one alone.
    net.On(1, [&] { net.App(1).sessionMessageHandler.SendChatLine("host: only you"); });
    EXPECT_TRUE(net.PumpUntil([&] { return net.App(0).sessionMessageHandler.chatLog.GetLineCount() == 2; }));
    EXPECT_TRUE(net.PumpUntil([&] { return net.App(2).sessionMessageHandler.chatLog.GetLineCount() == 1; }));
    EXPECT_EQ(net.App(0).sessionMessageHandler.chatLog.labels[1], "[anna to host] ");
    // The line said to all is what every peer holds alike (what a barrier
    // of the session's plays compares); the private one is not.
    for (int peer = 0; peer < 3; ++peer) {
        SCOPED_TRACE(peer);
        net.On(peer, [&] {
            // Spaces inside a field stand as underscores in the report, so the text "hi all" is
            // looked for as hi_all.
            const std::vector<std::string> view = BuildBarrierReport(net.App(peer)).GetLines();
            EXPECT_NE(std::find(view.begin(), view.end(), "chat.last [anna]_ hi_all"), view.end())
                << GameStateReport(view).ToText();
        });
    }

    // While the party is arranged, the game is the host's alone: a global
    // only the host holds is no difference then, and is one in the game.
    net.On(0, [&] {
        VariableEntry hostsOwn;
        hostsOwn.SetName("HOSTONLY");
        hostsOwn.value = 4;
        ASSERT_TRUE(net.GetWorld(0).globalVariables.Set(hostsOwn));
    });
    // Both reports are built anew at each call, so the same check can be used before and after the
    // phase is changed.
    const auto viewsAgree = [&] {
        std::string hostView;
        net.On(0, [&] { hostView = BuildBarrierReport(net.App(0)).ToText(); });
        std::string clientView;
        net.On(1, [&] { clientView = BuildBarrierReport(net.App(1)).ToText(); });
        return hostView == clientView;
    };
    EXPECT_FALSE(viewsAgree());
    // The phase is changed in both worlds together, so that it cannot be a difference itself. In
    // phase 1 the global set above must drop out of the comparison.
    for (int peer = 0; peer < 2; ++peer) {
        net.GetWorld(peer).sessionSettings.phase = 1;
    }
    EXPECT_TRUE(viewsAgree());
    // Both worlds go to phase 0 for the steps that follow.
    for (int peer = 0; peer < 2; ++peer) {
        net.GetWorld(peer).sessionSettings.phase = 0;
    }

    // Of two askers the first wins.
    std::uint8_t first = TokenAnswer::Wait;
    std::uint8_t second = TokenAnswer::Wait;
    net.On(1, [&] { net.App(1).sessionMessageHandler.RequestExclusiveToken(0); });
    // Peer 2 asks only after the host has marked the token as held. Without this wait the two
    // requests could arrive in either order, and the winner would be a matter of chance.
    EXPECT_TRUE(net.PumpUntil([&] { return net.GetWorld(0).sessionSettings.tokenHeld == 1; }));
    net.On(2, [&] { net.App(2).sessionMessageHandler.RequestExclusiveToken(0); });
    // The same call makes the request and fetches its answer, giving Wait until one has come. Each
    // peer stops asking once it has its answer, so that the answer is kept and no new request is
    // made.
    EXPECT_TRUE(net.PumpUntil([&] {
        net.On(1, [&] {
            if (first == TokenAnswer::Wait) {
                first = net.App(1).sessionMessageHandler.RequestExclusiveToken(0);
            }
        });
        net.On(2, [&] {
            if (second == TokenAnswer::Wait) {
                second = net.App(2).sessionMessageHandler.RequestExclusiveToken(0);
            }
        });
        return first != TokenAnswer::Wait && second != TokenAnswer::Wait;
    }));
    EXPECT_EQ(first, TokenAnswer::Granted);
    EXPECT_EQ(second, TokenAnswer::Refused);

    // A client leaves; its objects pass to the host at the next pump.
    const std::int32_t leaving = net.HandleOf(2);
    std::int32_t objectId = NoObjectId;
    net.On(0, [&] {
        World& world = net.GetWorld(0);
        auto* object = new AreaObject;
        ASSERT_EQ(world.objectTable.Add(&objectId, object, -1), ObjectTableResult::Ok);
        // The host's object is set up as if peer 2 had made it, under that peer's number 9. The
        // reference registered below maps the pair of peer and number to the object's id in the
        // host's table.
        object->ownerPeerId = leaving;
        object->ownerObjectId = 9;
        world.remoteReferences.Register(leaving, 9, objectId);
    });
    net.On(2, [&] { net.TransportOf(2)->SetFlag(1); });
    EXPECT_TRUE(net.PumpUntil([&] { return net.GetWorld(0).sessionSettings.IsPlayer(leaving) == 0; }));
    // The player can vanish from the settings before its objects have been handed over, so the
    // host gets one more pump.
    net.Pump(0);
    AreaObject* object = nullptr;
    // The object is fetched anew by its id. If it had been removed with its owner, the pointer
    // would stay null and the next check would stop the test.
    net.On(0, [&] { net.GetWorld(0).objectTable.GetForRead(objectId, ThreadClass::Game, &object, -1); });
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ownerPeerId, net.HandleOf(0));
}

// A client whose host has gone answers 0 to a wait for the host's signal,
// also before its pump has taken the news of the lost session.
TEST_F(NetworkSessionTest, AClientWaitingForAGoneHostAnswersZero) {
    StartNetworkSession(2);
    Net().On(0, [&] { Net().TransportOf(0)->Shutdown(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // PollAll is used here and not the harness's pump: the transport hears that the host is gone
    // while the session above it has not dealt with the news. That is the state the two calls
    // below must cope with.
    while (Net().TransportOf(1)->GetPlayerHandle(0) != 0 && std::chrono::steady_clock::now() < deadline) {
        Net().PollAll();
    }
    // The loop also ends at its deadline, so the state is checked again before it is relied on.
    ASSERT_EQ(Net().TransportOf(1)->GetPlayerHandle(0), 0);
    Net().On(1, [&] {
        EXPECT_EQ(
            Net().App(1).sessionMessageHandler.WaitForSyncSignals(SyncSignalKind::Host, SyncValue::TravelGo),
            0);
        // The two calls answer differently to the same lost host: the wait gives 0, the poll gives
        // 255. A caller has to test for the value of the one it uses.
        EXPECT_EQ(
            Net().App(1).sessionMessageHandler.PollSyncSignals(SyncSignalKind::Host, SyncValue::TravelGo),
            255);
    });
}

}  // namespace
}  // namespace wf::test
