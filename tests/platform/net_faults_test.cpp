// The network endpoint's faults: how the command line names them, and what
// they do to the received datagrams of two endpoints on 127.0.0.1 (ports
// the system gives). The reliable layer above must still deliver every
// packet once and in order; a lost datagram is sent again. Every wait is
// bounded; nothing is sent beyond 127.0.0.1.
#include "platform/net_faults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/net_endpoint.h"

namespace wf::platform {
namespace {

TEST(NetFaults, TheFaultsAreReadFromTheirText) {
    const struct {
        const char* text;
        bool read;
        // The values stand in the order drop, delay, jitter, seed. A key left out keeps its
        // default, so "drop=5,delay=40" gives {5, 40, 0, 1}, with 1 as the default seed.
        NetFaults faults;
    } cases[] = {
        {"drop=5,delay=40", true, {5, 40, 0, 1}},
        {"seed=7,jitter=10", true, {0, 0, 10, 7}},
        {"drop=100,delay=10000,jitter=0,seed=4294967295", true, {100, 10000, 0, 4294967295u}},
        {"drop=0", true, {0, 0, 0, 1}},
        {"", false, {}},
        {"drop=101", false, {}},
        {"delay=10001", false, {}},
        {"drop=-1", false, {}},
        {"drop=5x", false, {}},
        {"drop=", false, {}},
        {"drop", false, {}},
        {"drop=5,", false, {}},
        {"drop=5,drop=6", false, {}},
        {"loss=5", false, {}},
        {"seed=4294967296", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NetFaults faults;
        if (!c.read) {
            // A parser that stored values as it went would leave 5 here for "drop=5,drop=6", which
            // is refused only at the second key.
            faults.dropPercent = 77;  // unchanged by a refused text
        }
        std::string error;
        EXPECT_EQ(ParseNetFaults(c.text, faults, error), c.read) << error;
        if (c.read) {
            EXPECT_TRUE(error.empty());
            EXPECT_EQ(faults.dropPercent, c.faults.dropPercent);
            EXPECT_EQ(faults.delayMs, c.faults.delayMs);
            EXPECT_EQ(faults.jitterMs, c.faults.jitterMs);
            EXPECT_EQ(faults.seed, c.faults.seed);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(faults.dropPercent, 77u);
        }
    }
    // The default seed of 1 does not by itself count as a fault.
    EXPECT_FALSE(NetFaults{}.IsActive());
}

// A host and a client that both put the faults on what they receive (the
// client's with a seed of its own).
struct FaultyPair {
    std::unique_ptr<NetEndpoint> host;
    std::unique_ptr<NetEndpoint> client;
    // Both peer numbers come from the Connected events. 0 means not connected yet, and Open waits
    // until neither is 0.
    std::uint32_t hostsClient = 0;
    std::uint32_t clientsHost = 0;
    // Filled in order of arrival, so the index can be compared with the packet's number.
    std::vector<std::vector<std::uint8_t>> hostReceived;

    bool Open(const NetFaults& hostFaults) {
        NetLimits hostLimits;
        hostLimits.faults = hostFaults;
        // Port 0 lets the system choose a free one, which the client then asks for through
        // GetPort; tests running side by side do not collide.
        host = NetEndpoint::Listen("127.0.0.1", 0, 2, hostLimits);
        if (host == nullptr) {
            return false;
        }
        NetLimits clientLimits = hostLimits;
        // With the same seed both ends would draw the same sequence of faults. A host seed of 3
        // gives the client 103.
        clientLimits.faults.seed += 100;
        client = NetEndpoint::Connect("127.0.0.1", host->GetPort(), clientLimits);
        // The null check must come first, since ServiceUntil uses both endpoints without checking
        // them.
        return client != nullptr &&
               ServiceUntil([&] { return hostsClient != 0 && clientsHost != 0; });
    }
    // Both serviced until the condition holds; false after 10 s.
    template <typename Done>
    bool ServiceUntil(Done done) {
        // The steady clock is not moved by changes to the system time, so the limit stays at ten
        // seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so one that already holds returns true at
        // once, without servicing.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            // Both endpoints live in this one thread. Servicing only one of them would leave its
            // messages unanswered and the wait would run out.
            host->Service(1);
            client->Service(1);
            NetEvent event;
            // Empties the queue on each pass; the packets' contents are kept for the host only.
            while (host->TakeEvent(event)) {
                if (event.kind == NetEventKind::Connected) {
                    hostsClient = event.peer;
                } else if (event.kind == NetEventKind::Received) {
                    hostReceived.push_back(event.bytes);
                }
            }
            while (client->TakeEvent(event)) {
                if (event.kind == NetEventKind::Connected) {
                    clientsHost = event.peer;
                }
            }
        }
        return true;
    }
};

std::vector<std::uint8_t> Numbered(std::uint32_t number) {
    // Length and contents both depend on the number, so a swapped, cut or mixed-up packet differs
    // from the expected one. Number 300 gives 164 bytes: 0x01, 0x2C, then 0x2C to the end. The
    // minimum of 64 leaves room for the two number bytes.
    std::vector<std::uint8_t> bytes(64 + number % 200, static_cast<std::uint8_t>(number));
    bytes[0] = static_cast<std::uint8_t>(number >> 8);
    bytes[1] = static_cast<std::uint8_t>(number);
    return bytes;
}

TEST(NetFaults, ThePacketsComeOnceAndInOrderThroughLossAndDelay) {
    const struct {
        const char* name;
        NetFaults faults;
        bool loses;
        bool delays;
    } cases[] = {
        {"none", {}, false, false},
        {"loss", {15, 0, 0, 3}, true, false},
        {"delay with jitter", {0, 15, 10, 4}, false, true},
        {"loss and delay", {15, 10, 10, 5}, true, true},
    };
    constexpr std::uint32_t PacketCount = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyPair pair;
        ASSERT_TRUE(pair.Open(c.faults));
        for (std::uint32_t number = 0; number < PacketCount; ++number) {
            ASSERT_TRUE(pair.client->Send(pair.clientsHost, Numbered(number)));
            // Servicing after packets 0, 20, 40, 60 and 80 lets sending begin while later packets
            // are still being queued.
            if (number % 20 == 0) {
                pair.client->Service(0);
            }
        }
        // At least, not exactly: a surplus packet also ends the wait, and the comparison with
        // PacketCount further down then reports it.
        ASSERT_TRUE(pair.ServiceUntil([&] { return pair.hostReceived.size() >= PacketCount; }))
            << pair.hostReceived.size() << " of " << PacketCount << " came";
        // A little longer: nothing more (no packet twice).
        const std::size_t before = pair.hostReceived.size();
        // Gives delayed or repeated datagrams time to arrive. The events are taken straight from
        // the host afterwards, so hostReceived no longer changes.
        for (int pass = 0; pass < 50; ++pass) {
            pair.host->Service(1);
            pair.client->Service(0);
        }
        NetEvent late;
        while (pair.host->TakeEvent(late)) {
            EXPECT_NE(late.kind, NetEventKind::Received) << "a packet came twice";
        }
        ASSERT_EQ(before, PacketCount);
        for (std::uint32_t number = 0; number < PacketCount; ++number) {
            // The index is the number that was sent, so equality proves order and contents
            // together.
            ASSERT_EQ(pair.hostReceived[number], Numbered(number)) << "packet " << number;
        }
        const NetTraffic host = pair.host->GetTraffic();
        const NetTraffic client = pair.client->GetTraffic();
        // Compared as yes or no, so a case without loss must count exactly none, and a case with
        // loss at least one.
        EXPECT_EQ(host.datagramsDropped > 0, c.loses);
        EXPECT_EQ(host.datagramsDelayed > 0, c.delays);
        EXPECT_EQ(client.datagramsDelayed > 0, c.delays) << "the client's acknowledgements and the handshake";
        // What one sent the other received, less what the faults lost (and
        // what is still on the way at the end).
        EXPECT_GT(client.datagramsSent, 0u);
        // Each of the 100 packets has 64 bytes or more, so what was sent must exceed 6400 bytes.
        EXPECT_GT(client.bytesSent, 64u * PacketCount);
        EXPECT_LE(host.datagramsReceived, client.datagramsSent);
        // A datagram that was sent has been received, dropped or is still on its way; the 16 is
        // the allowance for the last kind. Repeats count as sent again, so loss does not upset the
        // sum.
        EXPECT_GE(host.datagramsReceived + host.datagramsDropped + 16, client.datagramsSent);
        EXPECT_LE(host.bytesReceived, client.bytesSent);
        EXPECT_GT(host.datagramsSent, 0u) << "the host acknowledges";
    }
}

TEST(NetFaults, ADelayedDatagramComesNoSoonerThanTheDelay) {
    FaultyPair pair;
    // A delay of 20 ms with no jitter and no loss gives an exact lower bound.
    ASSERT_TRUE(pair.Open({0, 20, 0, 1}));
    // Taken before Send, so the measured time can only be longer than the true one. There is no
    // upper bound, as a busy machine may deliver late.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(pair.client->Send(pair.clientsHost, Numbered(1)));
    ASSERT_TRUE(pair.ServiceUntil([&] { return !pair.hostReceived.empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace wf::platform
