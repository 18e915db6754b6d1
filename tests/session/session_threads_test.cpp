// The network transport with its own network thread: the thread polls
// while the game thread sends and takes packets, as in a running program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/network_session_transport.h"
#include "engine/packet_header.h"

namespace wf::test {
namespace {

TEST(NetworkTransportThreads, SendsFromTheGameThreadArriveInOrderWhileTheNetworkThreadPolls) {
    const NetworkSessionLimits limits;
    auto host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(host, nullptr);
    auto client = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
    ASSERT_NE(client, nullptr);
    std::atomic<bool> stop{false};
    std::thread network([&] {
        while (!stop.load()) {
            host->Poll();
            client->Poll();
        }
    });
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
            const std::uint8_t payload[] = {static_cast<std::uint8_t>(sent & 0xFF)};
            sent += client->Send("host", SendFlagCommon, 'B', 'S', payload) ? 1 : 0;
        }
        ReceivedPacket packet;
        while (host->Receive(packet)) {
            if (packet.kind != SessionEventKind::Packet) {
                continue;
            }
            inOrder = inOrder && packet.bytes.size() == PacketHeaderLength + 1 &&
                      packet.bytes[PacketHeaderLength] == static_cast<std::uint8_t>(received & 0xFF);
            ++received;
        }
    }
    stop.store(true);
    network.join();
    EXPECT_EQ(received, Packets);
    EXPECT_TRUE(inOrder);
}

}  // namespace
}  // namespace wf::test
