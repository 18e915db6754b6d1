// Round trips and throughput (packets a second) through the network session transport on
// 127.0.0.1 beside the same through two bare network endpoints (the thin
// layer over ENet), in the same run. Payloads of 8, 199 and 4,096 bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/network_session_transport.h"
#include "platform/net_endpoint.h"

namespace {

using wf::NetworkSessionTransport;

// Packets sent back to back before the receiver is waited for, in the
// throughput runs.
constexpr int BurstPackets = 64;

struct SessionPair {
    std::unique_ptr<NetworkSessionTransport> host;
    std::unique_ptr<NetworkSessionTransport> client;
    bool ok = false;
    // The per-peer budget is a guard against floods; the throughput runs
    // raise it so that they measure the transport, not the guard.
    explicit SessionPair(std::uint32_t packetsPerSecond = wf::NetworkSessionLimits{}.packetsPerSecond) {
        wf::NetworkSessionLimits limits;
        limits.packetsPerSecond = packetsPerSecond;
        host = NetworkSessionTransport::Host("host", "127.0.0.1", 0, limits);
        if (host == nullptr) {
            return;
        }
        client = NetworkSessionTransport::Join("anna", "127.0.0.1", host->GetPort(), limits);
        for (int poll = 0; poll < 5000 && client != nullptr && !client->IsJoined(); ++poll) {
            host->Poll();
            client->Poll();
        }
        ok = client != nullptr && client->IsJoined();
        wf::ReceivedPacket drained;
        while (host->Receive(drained) || client->Receive(drained)) {
        }
    }
    // Polls until the transport holds a packet; false after many polls.
    bool Await(NetworkSessionTransport& at) {
        for (int poll = 0; poll < 100000; ++poll) {
            if (at.HasPacket()) {
                return true;
            }
            host->Poll();
            client->Poll();
        }
        return false;
    }
};

void SessionRoundTrip(benchmark::State& state) {
    SessionPair pair;
    if (!pair.ok) {
        state.SkipWithError("no session on 127.0.0.1");
        return;
    }
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 7);
    wf::ReceivedPacket packet;
    for (auto _ : state) {
        (void)pair.client->Send("host", wf::SendFlagCommon, 'B', 'S', payload);
        if (!pair.Await(*pair.host) || !pair.host->Receive(packet)) {
            state.SkipWithError("lost packet");
            break;
        }
        (void)pair.host->Send("anna", wf::SendFlagCommon, 'B', 'S', payload);
        if (!pair.Await(*pair.client) || !pair.client->Receive(packet)) {
            state.SkipWithError("lost packet");
            break;
        }
    }
}
BENCHMARK(SessionRoundTrip)->Arg(8)->Arg(199)->Arg(4096);

// Packets a second from a client to the host: a burst of sends, then every
// one of them taken from the host's inbox.
void SessionThroughput(benchmark::State& state) {
    SessionPair pair(1u << 30);
    if (!pair.ok) {
        state.SkipWithError("no session on 127.0.0.1");
        return;
    }
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 7);
    wf::ReceivedPacket packet;
    for (auto _ : state) {
        for (int sent = 0; sent < BurstPackets; ++sent) {
            (void)pair.client->Send("host", wf::SendFlagCommon, 'B', 'S', payload);
        }
        for (int received = 0; received < BurstPackets; ++received) {
            if (!pair.Await(*pair.host) || !pair.host->Receive(packet)) {
                state.SkipWithError("lost packet");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * BurstPackets);
}
BENCHMARK(SessionThroughput)->Arg(8)->Arg(199)->Arg(4096)->UseRealTime();

struct EndpointPair {
    std::unique_ptr<wf::platform::NetEndpoint> host;
    std::unique_ptr<wf::platform::NetEndpoint> client;
    std::uint32_t toHost = 0;
    std::uint32_t toClient = 0;
    bool ok = false;
    EndpointPair() {
        const wf::platform::NetLimits limits;
        host = wf::platform::NetEndpoint::Listen("127.0.0.1", 0, 1, limits);
        if (host == nullptr) {
            return;
        }
        client = wf::platform::NetEndpoint::Connect("127.0.0.1", host->GetPort(), limits);
        wf::platform::NetEvent event;
        for (int poll = 0; poll < 5000 && client != nullptr && (toHost == 0 || toClient == 0); ++poll) {
            host->Service(1);
            client->Service(1);
            while (host->TakeEvent(event)) {
                toClient = event.kind == wf::platform::NetEventKind::Connected ? event.peer : toClient;
            }
            while (client->TakeEvent(event)) {
                toHost = event.kind == wf::platform::NetEventKind::Connected ? event.peer : toHost;
            }
        }
        ok = toHost != 0 && toClient != 0;
    }
    bool Await(wf::platform::NetEndpoint& at) {
        wf::platform::NetEvent event;
        // What has arrived already is taken before the endpoints are
        // serviced again, as the session transport's poll does.
        for (int poll = 0; poll < 100000; ++poll) {
            while (at.TakeEvent(event)) {
                if (event.kind == wf::platform::NetEventKind::Received) {
                    return true;
                }
            }
            host->Service(1);
            client->Service(1);
        }
        return false;
    }
};

void EndpointRoundTrip(benchmark::State& state) {
    EndpointPair pair;
    if (!pair.ok) {
        state.SkipWithError("no endpoints on 127.0.0.1");
        return;
    }
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)) + 3, 7);
    for (auto _ : state) {
        (void)pair.client->Send(pair.toHost, payload);
        if (!pair.Await(*pair.host)) {
            state.SkipWithError("lost packet");
            break;
        }
        (void)pair.host->Send(pair.toClient, payload);
        if (!pair.Await(*pair.client)) {
            state.SkipWithError("lost packet");
            break;
        }
    }
}
BENCHMARK(EndpointRoundTrip)->Arg(8)->Arg(199)->Arg(4096);

void EndpointThroughput(benchmark::State& state) {
    EndpointPair pair;
    if (!pair.ok) {
        state.SkipWithError("no endpoints on 127.0.0.1");
        return;
    }
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)) + 3, 7);
    for (auto _ : state) {
        for (int sent = 0; sent < BurstPackets; ++sent) {
            (void)pair.client->Send(pair.toHost, payload);
        }
        for (int received = 0; received < BurstPackets; ++received) {
            if (!pair.Await(*pair.host)) {
                state.SkipWithError("lost packet");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * BurstPackets);
}
BENCHMARK(EndpointThroughput)->Arg(8)->Arg(199)->Arg(4096)->UseRealTime();

}  // namespace
