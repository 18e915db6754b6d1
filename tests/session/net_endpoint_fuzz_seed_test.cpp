// The seeds of the endpoint fuzz target are the datagrams a client endpoint
// sends its host, caught by a relay socket between the two: a connection,
// packets of several sizes (one past the host's bound, one in fragments)
// and the leave. The datagrams carry the library's clock and connection
// number, so a recording is never the same twice: WF_WRITE_FUZZ_SEEDS=1
// records them again; otherwise the committed ones are checked to be
// datagram scripts of the fuzz target's form that begin with a connect of
// the size a client sends now.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/net_endpoint.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

constexpr std::size_t HostPacketBound = 4096;  // as the fuzz target sets it

struct Datagram {
    std::vector<std::uint8_t> bytes;
};

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Records what a client sends through a relay to a host, passing the host's
// answers back, while `act` drives the client.
class Relay {
public:
    Relay() {
        socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local = Loopback(0);
        EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        socklen_t length = sizeof local;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
        port = ntohs(local.sin_port);
    }
    ~Relay() { close(socket_); }

    // Passes what waits in either direction; the client's datagrams are kept.
    void Pass(std::uint16_t hostPort) {
        std::uint8_t buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        for (;;) {
            const ssize_t got =
                recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got <= 0) {
                return;
            }
            if (ntohs(from.sin_port) == hostPort) {
                (void)sendto(socket_, buffer, static_cast<std::size_t>(got), 0,
                             reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
            } else {
                client_ = from;
                recorded.push_back(Datagram{std::vector<std::uint8_t>(buffer, buffer + got)});
                const sockaddr_in host = Loopback(hostPort);
                (void)sendto(socket_, buffer, static_cast<std::size_t>(got), 0,
                             reinterpret_cast<const sockaddr*>(&host), sizeof host);
            }
            length = sizeof from;
        }
    }

    std::uint16_t port = 0;
    std::vector<Datagram> recorded;

private:
    int socket_ = -1;
    sockaddr_in client_{};
};

std::vector<std::uint8_t> Script(const std::vector<Datagram>& datagrams) {
    std::vector<std::uint8_t> script;
    for (const Datagram& datagram : datagrams) {
        script.push_back(static_cast<std::uint8_t>(datagram.bytes.size()));
        script.push_back(static_cast<std::uint8_t>(datagram.bytes.size() >> 8));
        script.insert(script.end(), datagram.bytes.begin(), datagram.bytes.end());
    }
    return script;
}

// Services both ends through the relay until `done`; a bounded number of
// rounds, each a millisecond apart, for a step that never comes.
template <typename Done>
bool Run(platform::NetEndpoint& host, platform::NetEndpoint& client, Relay& relay, Done done) {
    constexpr int MaxRounds = 2000;
    for (int round = 0; round < MaxRounds; ++round) {
        client.Service(0);
        relay.Pass(host.GetPort());
        host.Service(0);
        relay.Pass(host.GetPort());
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<Datagram> RecordSession(std::size_t packetBytes) {
    platform::NetLimits limits;
    limits.maxPacketBytes = HostPacketBound;
    auto host = platform::NetEndpoint::Listen("127.0.0.1", 0, 4, limits);
    Relay relay;
    auto client = platform::NetEndpoint::Connect("127.0.0.1", relay.port, platform::NetLimits{});
    EXPECT_TRUE(host != nullptr && client != nullptr);
    if (host == nullptr || client == nullptr) {
        return {};
    }
    bool connected = false;
    bool left = false;
    std::size_t received = 0;
    platform::NetEvent event;
    const auto take = [&] {
        while (host->TakeEvent(event)) {
            connected = connected || event.kind == platform::NetEventKind::Connected;
            left = left || event.kind == platform::NetEventKind::Disconnected;
            received += event.kind == platform::NetEventKind::Received ? 1 : 0;
        }
        while (client->TakeEvent(event)) {
        }
    };
    EXPECT_TRUE(Run(*host, *client, relay, [&] {
        take();
        return connected;
    }));
    const std::vector<std::uint8_t> small{5, 0, 0, 0, 0, 'T', 'x'};
    const std::vector<std::uint8_t> large(packetBytes, 0x5A);
    EXPECT_TRUE(client->Send(1, small));
    EXPECT_TRUE(client->Send(1, large));
    // A packet past the host's bound never arrives: the small one before it does.
    EXPECT_TRUE(Run(*host, *client, relay, [&] {
        take();
        return received >= (packetBytes <= HostPacketBound ? 2u : 1u);
    }));
    client->DisconnectAll();
    (void)Run(*host, *client, relay, [&] {
        take();
        return left;
    });
    return relay.recorded;
}

TEST(NetEndpointFuzzSeeds, TheSeedsAreWhatAClientSendsThroughARelay) {
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "net_endpoint";
    const struct {
        const char* fileName;
        std::size_t packetBytes;
    } seeds[] = {{"small_packets.bin", 100}, {"fragmented_packet.bin", 3000}, {"past_the_bound.bin", 4200}};
    const std::vector<Datagram> fresh = RecordSession(100);
    ASSERT_FALSE(fresh.empty());
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.fileName);
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            const std::vector<std::uint8_t> script = Script(RecordSession(seed.packetBytes));
            ASSERT_TRUE(WriteFile(folder / seed.fileName, std::string(script.begin(), script.end())));
        }
        const std::string committed = ReadFile(folder / seed.fileName);
        ASSERT_GE(committed.size(), 2u);
        std::size_t at = 0;
        std::size_t datagrams = 0;
        std::size_t firstLength = 0;
        while (committed.size() - at >= 2) {
            const std::size_t length = static_cast<std::uint8_t>(committed[at]) |
                                       (static_cast<std::size_t>(static_cast<std::uint8_t>(committed[at + 1])) << 8);
            firstLength = datagrams == 0 ? length : firstLength;
            ASSERT_LE(length, committed.size() - at - 2);
            at += 2 + length;
            ++datagrams;
        }
        EXPECT_EQ(at, committed.size());
        EXPECT_GE(datagrams, 3u);
        EXPECT_EQ(firstLength, fresh.front().bytes.size());
    }
}

}  // namespace
}  // namespace wf::test
