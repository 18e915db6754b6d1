// The network transport with its own network thread: the thread polls
// while the game thread sends and takes packets, as in a running program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <thread>

#include "engine/loopback_session_transport.h"
#include "engine/network_session_transport.h"
#include "engine/packet_header.h"

namespace wf::test {
namespace {

// A host and a client on 127.0.0.1 with a network thread that polls both
// until the pair goes.
class PolledPair {
public:
    // If hosting or joining fails, client stays null and no thread starts; the tests check client
    // before they use either end.
    PolledPair() {
        const NetworkSessionLimits limits;
        host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
        client = host != nullptr ? NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits)
                                 : nullptr;
        if (client != nullptr) {
            // The thread starts last because it uses host and client at once. Neither pointer may
            // be replaced while it runs.
            network_ = std::thread([this] {
                while (!stop_.load()) {
                    host->Poll();
                    client->Poll();
                }
            });
        }
    }
    // The thread must be joined here, before the members are destroyed: it still polls both
    // transports, and destroying a joinable std::thread ends the program. It is not joinable if it
    // was never started.
    ~PolledPair() {
        stop_.store(true);
        if (network_.joinable()) {
            network_.join();
        }
    }
    // The thread keeps a pointer to this pair, so the pair has to stay where it is. Deleting the
    // copies also rules out moves.
    PolledPair(const PolledPair&) = delete;
    PolledPair& operator=(const PolledPair&) = delete;

    std::unique_ptr<NetworkSessionTransport> host;
    std::unique_ptr<NetworkSessionTransport> client;

private:
    std::atomic<bool> stop_{false};
    std::thread network_;
};

TEST(NetworkTransportThreads, SendsFromTheGameThreadArriveInOrderWhileTheNetworkThreadPolls) {
    PolledPair pair;
    ASSERT_NE(pair.client, nullptr);
    NetworkSessionTransport* host = pair.host.get();
    NetworkSessionTransport* client = pair.client.get();
    // One deadline covers both the join and the whole transfer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!client->IsJoined() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(client->IsJoined());
    constexpr int Packets = 500;
    int sent = 0;
    int received = 0;
    bool inOrder = true;
    while (received < Packets && std::chrono::steady_clock::now() < deadline) {
        if (sent < Packets) {
            // Only the low byte is sent: packet 300 carries 44, and the receiver reduces its own
            // count in the same way.
            const std::uint8_t payload[] = {static_cast<std::uint8_t>(sent & 0xFF)};
            // A refused send is not counted, so the same number is tried again in the next round
            // and the sequence keeps no gap.
            sent += client->Send("host", SendFlagCommon, 'B', 'S', payload) ? 1 : 0;
        }
        ReceivedPacket packet;
        while (host->Receive(packet)) {
            // Other session events come out of the same queue; counting them would shift the
            // expected numbers.
            if (packet.kind != SessionEventKind::Packet) {
                continue;
            }
            // The size is checked first, so the payload byte is read only if it exists.
            inOrder = inOrder && packet.bytes.size() == PacketHeaderLength + 1 &&
                      packet.bytes[PacketHeaderLength] == static_cast<std::uint8_t>(received & 0xFF);
            ++received;
        }
    }
    EXPECT_EQ(received, Packets);
    EXPECT_TRUE(inOrder);
}

// Runs the wait on a thread of its own, once it is on its way lets `act`
// happen on this one, and answers what the wait answered. Only what `act`
// does can end the wait within the test's time.
bool WaitEndedBy(SessionTransport& waiting, const std::function<void()>& act) {
    std::atomic<bool> started{false};
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        // The flag is raised just before the wait is entered, so act may come slightly earlier
        // than the wait. That does no harm, because traffic queued beforehand ends a wait too.
        started.store(true);
        woken.store(waiting.WaitForTraffic(INT_MAX));
    });
    while (!started.load()) {
        std::this_thread::yield();
    }
    act();
    // The answer is read after the join, when the waiter has stored it and no longer uses these
    // locals.
    waiter.join();
    return woken.load();
}

TEST(LoopbackTransportThreads, AWaitForTrafficEndsWhenAPacketIsQueuedThePeerLeavesOrAWakeUpComes) {
    struct Case {
        const char* name;
        std::function<void(LoopbackSessionTransport& host, LoopbackSessionTransport& client)> act;
    };
    const std::uint8_t payload[] = {1};
    const Case cases[] = {
        {"a packet for the waiter",
         [&](auto& host, auto&) { ASSERT_TRUE(host.Send("anna", SendFlagCommon, 'P', 'u', payload)); }},
        {"a packet to all peers",
         [&](auto& host, auto&) { ASSERT_TRUE(host.Send({}, SendFlagCommon, 'S', 'S', payload)); }},
        {"the asked peer leaves", [](auto& host, auto&) { host.Close(); }},
        {"the waiter's own wake-up", [](auto&, auto& client) { client.WakeTrafficWaiters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh network, since a closed host or leftover traffic would affect the
        // next one.
        auto network = LoopbackNetwork::Create("threads");
        auto host = network->Join("host");
        auto client = network->Join("anna");
        EXPECT_TRUE(WaitEndedBy(*client, [&] { c.act(*host, *client); }));
    }
}

TEST(LoopbackTransportThreads, TrafficQueuedBeforeTheWaitIsNotMissed) {
    auto network = LoopbackNetwork::Create("threads");
    auto host = network->Join("host");
    auto client = network->Join("anna");
    const std::uint8_t payload[] = {1};
    ASSERT_TRUE(host->Send("anna", SendFlagCommon, 'P', 'u', payload));
    // The packet was queued before anyone waited, so this must answer at once.
    EXPECT_TRUE(client->WaitForTraffic(INT_MAX));
    EXPECT_FALSE(client->WaitForTraffic(0));  // that packet's raise is spent
    // Waiting spends the signal but does not take the packet, which stays queued for Receive.
    EXPECT_TRUE(client->HasPacket());
}

TEST(NetworkTransportThreads, AWaitForTrafficEndsWhenTheNetworkThreadQueuesAPacket) {
    PolledPair pair;
    ASSERT_NE(pair.client, nullptr);
    NetworkSessionTransport* host = pair.host.get();
    NetworkSessionTransport* client = pair.client.get();
    // Both sides must have seen the join: the client knows it has joined, and the host has a
    // handle in slot 1. Either may come first.
    while (!client->IsJoined() || host->GetPlayerHandle(1) == 0) {
        std::this_thread::yield();
    }
    // The joins' events are spent; from now on only the packet raises.
    ReceivedPacket packet;
    // The queue is emptied before the zero wait that follows. A signal left over from the join
    // would otherwise end the measured wait before the packet came.
    while (host->Receive(packet)) {
    }
    (void)host->WaitForTraffic(0);
    const std::uint8_t payload[] = {9};
    // This thread only sends; the packet reaches the host's queue through the polling thread,
    // which has to wake the waiter.
    EXPECT_TRUE(
        WaitEndedBy(*host, [&] { ASSERT_TRUE(client->Send("host", SendFlagCommon, 'P', 'u', payload)); }));
    EXPECT_TRUE(host->IsPacketPending("anna", 'P', 'u'));
}

}  // namespace
}  // namespace wf::test
