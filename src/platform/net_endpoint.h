#pragma once
// One end of the session's network traffic over UDP (ENet): a host that
// listens for at most a given number of peers, or a client connected to one
// host. Every packet is sent reliably and in order on one channel.
//
// Threads: Service is the only operation that calls into the network
// library; call it from one thread (the network thread). Send, Disconnect and
// TakeEvent only queue or take under the endpoint's lock, a leaf lock, so the
// game thread never waits for the network.
//
// Every reliable byte sent stays counted for its peer until the peer has
// acknowledged it (the library frees the packet then). A peer whose
// unacknowledged bytes pass the bound while it has acknowledged nothing for
// the grace period, or that the library times out, is dropped: it gets a
// Disconnected event and TakeDroppedPeers names it once. A burst above the
// bound to a peer that keeps acknowledging is no drop.
//
// The limits may ask for faults on the received datagrams (NetFaults): the
// program puts them on only when its command line asks, to try the session
// on a poor network.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net_faults.h"

namespace wf::platform {

// The limits of an endpoint; the session reads them from its settings.
struct NetLimits {
    std::size_t maxPacketBytes = 1u << 20;     // larger packets are refused by the library
    std::size_t maxWaitingBytes = 8u << 20;    // received bytes a peer may have waiting
    std::size_t sendQueuePackets = 4096;       // queued sends a peer may have outstanding
    std::size_t unackedBytesLimit = 1u << 20;  // sent bytes a peer may leave unacknowledged
    std::uint32_t unackedGraceMs = 1000;       // how long past the bound a peer may acknowledge nothing
    std::uint32_t peerTimeoutMs = 10000;       // silence after which the library drops a peer
    // Faults put on the received datagrams (none by default); they sit below
    // the library's reliable layer, which resends what was lost.
    NetFaults faults;
};

// Why the endpoint dropped a peer itself.
enum class NetDropReason : std::uint8_t { Unacknowledged, TimedOut };

struct NetDrop {
    std::uint32_t peer = 0;
    NetDropReason reason = NetDropReason::Unacknowledged;
};

enum class NetEventKind : std::uint8_t { Connected, Received, Disconnected };

struct NetEvent {
    NetEventKind kind = NetEventKind::Received;
    std::uint32_t peer = 0;  // the endpoint's number of the connection (1, 2, ...)
    std::vector<std::uint8_t> bytes;
};

// What a session transport asks of its end of the network. NetEndpoint is
// the one over UDP; a test or a fuzz target may stand in a link of its own
// that hands over the events it chooses.
class NetLink {
public:
    virtual ~NetLink() = default;
    virtual std::uint16_t GetPort() const = 0;
    [[nodiscard]] virtual bool Send(std::uint32_t peer, std::span<const std::uint8_t> bytes) = 0;
    virtual void Disconnect(std::uint32_t peer) = 0;
    virtual void DisconnectAll() = 0;
    virtual void Service(std::uint32_t timeoutMs) = 0;
    virtual bool TakeEvent(NetEvent& event) = 0;
    virtual std::vector<std::uint32_t> TakeOverflowedPeers() = 0;
    virtual std::vector<NetDrop> TakeDroppedPeers() = 0;
    // What the link carried so far [nothing, for a link without a socket].
    virtual NetTraffic GetTraffic() const { return {}; }
};

class NetEndpoint final : public NetLink {
public:
    // Events one Service takes at most, so that a flooding peer cannot keep
    // the network thread inside the library; the rest wait for the next one.
    static constexpr std::size_t MaxEventsPerService = 1024;

    // A host listening on the address (port 0: the system chooses); null when
    // the library or the socket cannot be had.
    static std::unique_ptr<NetEndpoint> Listen(std::string_view address, std::uint16_t port,
                                               std::size_t maxPeers, const NetLimits& limits);
    // A client connecting to the host at the address; the connection is up
    // once a Connected event comes. Null when it cannot start.
    static std::unique_ptr<NetEndpoint> Connect(std::string_view address, std::uint16_t port,
                                                const NetLimits& limits);
    ~NetEndpoint() override;
    NetEndpoint(const NetEndpoint&) = delete;
    NetEndpoint& operator=(const NetEndpoint&) = delete;

    // The local port (the one the system chose for port 0).
    std::uint16_t GetPort() const override { return port_; }
    // Queues the bytes for the peer; false (nothing queued) when the peer's
    // send queue is full or the bytes exceed the packet limit. A peer whose
    // queue overflowed is reported once by TakeOverflowedPeers.
    [[nodiscard]] bool Send(std::uint32_t peer, std::span<const std::uint8_t> bytes) override;
    // Queues the end of the connection (after what is queued for it).
    void Disconnect(std::uint32_t peer) override;
    void DisconnectAll() override;
    // Sends what is queued, waits up to timeoutMs for traffic, and queues
    // the connect, receive and disconnect events that came (at most
    // MaxEventsPerService).
    void Service(std::uint32_t timeoutMs) override;
    // The next event; false when none waits.
    bool TakeEvent(NetEvent& event) override;
    std::vector<std::uint32_t> TakeOverflowedPeers() override;
    // The peers dropped since the last call, each once.
    std::vector<NetDrop> TakeDroppedPeers() override;
    // The reliable bytes sent to the peer that it has not acknowledged yet.
    std::size_t GetUnackedBytes(std::uint32_t peer) const;
    // The datagrams and bytes of the socket, counted by Service.
    NetTraffic GetTraffic() const override;

private:
    struct Impl;
    struct SentPacket;
    struct Command {
        enum class Kind : std::uint8_t { Send, Disconnect, DisconnectAll } kind;
        std::uint32_t peer;
        std::vector<std::uint8_t> bytes;
    };
    explicit NetEndpoint(std::unique_ptr<Impl> impl, const NetLimits& limits);
    // The library's free callback of a sent packet: its bytes are no longer
    // unacknowledged.
    static void OnPacketFreed(void* packet);
    // Drops the peers past the byte bound (network thread).
    void DropPeersPastTheBound(std::vector<NetEvent>& arrived);
    // Adds the socket's counts since the last call to traffic_ (network thread).
    void CountTraffic();

    std::unique_ptr<Impl> impl_;  // touched only by Service and the destructor
    NetLimits limits_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;  // guards the queues and counts below
    std::deque<Command> commands_;
    std::unordered_map<std::uint32_t, std::size_t> queuedPerPeer_;
    std::deque<NetEvent> events_;
    std::vector<std::uint32_t> overflowed_;
    std::unordered_map<std::uint32_t, std::size_t> unackedPerPeer_;
    // When each peer last acknowledged a packet, or last had nothing
    // unacknowledged: the grace period runs from there.
    std::unordered_map<std::uint32_t, std::chrono::steady_clock::time_point> lastAckedPerPeer_;
    std::vector<NetDrop> dropped_;
    NetTraffic traffic_;
};

}  // namespace wf::platform
