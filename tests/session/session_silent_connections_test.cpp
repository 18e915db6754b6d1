// Connections that never say their name, over the real endpoint on
// 127.0.0.1: they are dropped once their hello is overdue, and however many
// there are, they never keep a player out. Timing-dependent (the hello
// limit is real time), every wait bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network_session_transport.h"
#include "platform/net_endpoint.h"
#include "platform/settings_file.h"

namespace wf::test {
namespace {

using Clock = std::chrono::steady_clock;

// A connection that completes its handshake and then says nothing.
struct SilentPeer {
    std::unique_ptr<platform::NetEndpoint> endpoint;
    bool connected = false;
    bool disconnected = false;

    // Both flags only ever turn from false to true, so a peer that connects and is dropped between
    // two checks still shows both.
    void Service() {
        endpoint->Service(0);
        platform::NetEvent event;
        while (endpoint->TakeEvent(event)) {
            connected = connected || event.kind == platform::NetEventKind::Connected;
            disconnected = disconnected || event.kind == platform::NetEventKind::Disconnected;
        }
    }
};

// Members are destroyed in reverse order, so the clients and the silent peers go before the host
// they are connected to.
struct Network {
    std::unique_ptr<NetworkSessionTransport> host;
    std::vector<SilentPeer> silent;
    std::vector<std::unique_ptr<NetworkSessionTransport>> clients;

    // Polls everything until the condition holds or the time is up.
    bool PollUntil(Clock::duration limit, const std::function<bool()>& done) {
        // The condition is asked only after a full round over host, silent peers and clients, so a
        // limit of zero answers false even if it already holds. The loop does not sleep: all ends
        // are driven from this one thread.
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            host->Poll();
            for (SilentPeer& peer : silent) {
                peer.Service();
            }
            for (const auto& client : clients) {
                client->Poll();
            }
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Peers are appended, so the vector keeps the order of connecting and front() is the oldest.
    // The function returns before the handshakes are done; connected turns true only through later
    // polling.
    void AddSilent(std::size_t count) {
        for (std::size_t index = 0; index < count; ++index) {
            silent.push_back(SilentPeer{platform::NetEndpoint::Connect("127.0.0.1", host->GetPort(), {})});
            ASSERT_NE(silent.back().endpoint, nullptr);
        }
    }
};

TEST(SilentConnectionsTest, SixSilentConnectionsDoNotKeepAPlayerOut) {
    const NetworkSessionLimits limits;  // the default hello limit
    Network network;
    // Port 0 lets the system pick a free port, so the peers have to ask GetPort() for the real
    // one.
    network.host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(network.host, nullptr);
    network.AddSilent(6);
    // All six must be waiting before anna joins, or she might meet a host that is still empty.
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(2),
                                  [&] { return network.host->GetConnectionCounts().waiting == 6; }));
    const auto start = Clock::now();
    network.clients.push_back(
        NetworkSessionTransport::Join("anna", "127.0.0.1", network.host->GetPort(), limits));
    ASSERT_NE(network.clients.back(), nullptr);
    NetworkSessionTransport& anna = *network.clients.back();
    ASSERT_TRUE(
        network.PollUntil(std::chrono::seconds(limits.helloSeconds + 1), [&] { return anna.IsJoined(); }));
    // The start was taken before Join, so this bound covers that call as well as the polling.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(limits.helloSeconds + 1));
    EXPECT_GE(network.host->FindPlayerSlotByName("anna"), 0);
    // The silent ones go once their hello is overdue; the player stays.
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(limits.helloSeconds + 2), [&] {
        // One peer that is still connected is enough to keep polling. All six connected before
        // anna joined, so their hellos fall due within the limit counted from here, with two
        // seconds to spare.
        for (const SilentPeer& peer : network.silent) {
            if (!peer.disconnected) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(network.host->GetConnectionCounts().waiting, 0u);
    EXPECT_TRUE(anna.IsJoined());
}

TEST(SilentConnectionsTest, TheOldestWaitingConnectionMakesRoomForANewOne) {
    const NetworkSessionLimits limits;
    Network network;
    network.host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(network.host, nullptr);
    const auto places = static_cast<std::size_t>(NetworkSessionTransport::MaxWaitingConnections);
    network.AddSilent(places);
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(2),
                                  [&] { return network.host->GetConnectionCounts().waiting == places; }));
    network.AddSilent(1);
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(2), [&] {
        // The two waits last about 4 seconds at most, so under a longer hello limit this drop
        // comes from the lack of room and not from an overdue hello.
        return network.silent.front().disconnected && network.silent.back().connected;
    }));
    // One went and one came, so the count stays at its maximum.
    EXPECT_EQ(network.host->GetConnectionCounts().waiting, places);
    // Index 0 is the peer that made room; all later ones, the newcomer included, must have kept
    // their places.
    for (std::size_t index = 1; index < network.silent.size(); ++index) {
        EXPECT_FALSE(network.silent[index].disconnected) << index;
    }
}

TEST(SilentConnectionsTest, TheHelloLimitComesFromTheSettings) {
    // Values from 1 to 600 are taken as they stand, and both ends are tried. One outside the range
    // falls back to 5 and is not clamped: 601 gives 5, not 600.
    const struct {
        const char* stored;
        std::uint32_t seconds;
    } cases[] = {{"", 5}, {"1", 1}, {"600", 600}, {"0", 5}, {"601", 5}, {"-3", 5}, {"x", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(std::string("[Session]\nsessionHelloSeconds=") + c.stored + "\n"));
        EXPECT_EQ(NetworkSessionLimits::FromSettings(settings).helloSeconds, c.seconds);
    }
}

TEST(SilentConnectionsTest, ASilentConnectionIsDroppedOnceItsHelloIsOverdue) {
    NetworkSessionLimits limits;
    limits.helloSeconds = 1;
    Network network;
    network.host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
    ASSERT_NE(network.host, nullptr);
    network.AddSilent(1);
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(2), [&] { return network.silent[0].connected; }));
    const auto connected = Clock::now();
    ASSERT_TRUE(network.PollUntil(std::chrono::seconds(4), [&] { return network.silent[0].disconnected; }));
    const auto waited = Clock::now() - connected;
    // The lower bound is 100 ms short of the one-second limit, because the two ends need not count
    // from the same instant.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(network.host->GetConnectionCounts().waiting, 0u);
}

}  // namespace
}  // namespace wf::test
