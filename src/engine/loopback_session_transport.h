#pragma once
// A session transport between peers of one process: every endpoint joins a
// LoopbackNetwork, and a packet sent by one endpoint is received by the
// endpoint it names (or by every other endpoint). Tests and a headless peer
// run the real session code over it without a network.
//
// The first endpoint to join is the host. Player slots follow the order of
// joining (0..5); a seventh endpoint gets no slot and can neither send nor
// receive. Thread-safe: one lock of the network guards every queue.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/session_transport.h"
#include "platform/traffic_signal.h"

namespace wf {

class LoopbackSessionTransport;
class LoopbackNetwork;

// What carries the network's packets between endpoints. Without a link a
// packet lands in the recipient's inbox at once; a link may hold packets
// back (a wire with losses and the resends that mend them) and hands each
// over later with LoopbackNetwork::DeliverCarried, once and in order.
class LoopbackLink {
public:
    virtual ~LoopbackLink() = default;
    // Takes a packet from one endpoint to another (their handles). Called
    // under the network's lock: it must not call back into the network.
    virtual void Carry(std::int32_t from, std::int32_t to, const ReceivedPacket& packet) = 0;
};

class LoopbackNetwork : public std::enable_shared_from_this<LoopbackNetwork> {
public:
    static std::shared_ptr<LoopbackNetwork> Create(std::string sessionName);

    // A new endpoint for a player of that name; its handle is unique in the
    // network (1, 2, ...). Null when six players have joined.
    std::unique_ptr<LoopbackSessionTransport> Join(const std::string& playerName);

    const std::string& GetSessionName() const { return sessionName_; }
    // When on, joins and leaves reach every other endpoint's inbox as events
    // (SessionEventKind), and an endpoint that is dropped or shut down gets
    // SessionLost. Off by default.
    void SetEventsEnabled(bool enabled);
    // The most packets an endpoint's inbox holds: a peer whose send finds
    // the recipient's inbox full is flooding it and is dropped from the
    // session (one log line).
    void SetInboxLimit(std::size_t limit);
    static constexpr std::size_t DefaultInboxLimit = 4096;
    // Sends every packet through the link from now on (null: directly).
    void SetLink(std::shared_ptr<LoopbackLink> link);
    // A packet the link carried to the endpoint: into its inbox while it is
    // open. Never call it under the link's own lock.
    void DeliverCarried(std::int32_t to, ReceivedPacket packet);

private:
    friend class LoopbackSessionTransport;
    struct Player {
        std::int32_t handle = 0;
        std::string name;
        std::deque<ReceivedPacket> inbox;
        bool open = true;
        // Raised for every entry queued in the inbox and for every departure.
        std::shared_ptr<platform::TrafficSignal> traffic = std::make_shared<platform::TrafficSignal>();
    };

    explicit LoopbackNetwork(std::string sessionName) : sessionName_(std::move(sessionName)) {}
    Player* FindLocked(std::int32_t handle);
    Player* FindByNameLocked(std::string_view name);
    static void QueueLocked(Player& player, ReceivedPacket packet);
    // Closes the player's endpoint and tells the others (events on).
    void CloseLocked(Player& player, bool lost);
    void BroadcastEventLocked(SessionEventKind kind, const Player& about);

    mutable std::mutex mutex_;
    std::string sessionName_;
    std::vector<Player> players_;  // slot order
    std::int32_t nextHandle_ = 1;
    bool eventsEnabled_ = false;
    std::size_t inboxLimit_ = DefaultInboxLimit;
    std::shared_ptr<LoopbackLink> link_;
};

class LoopbackSessionTransport : public SessionTransport {
public:
    // The interval the network thread polls at while the endpoint is open.
    static constexpr int PollIntervalMs = 10;

    ~LoopbackSessionTransport() override;  // leaves the network

    bool Send(std::string_view peerName, std::uint32_t flags, std::uint8_t majorLetter,
              std::uint8_t minorCode, std::span<const std::uint8_t> payload) override;
    bool HasPacket() override;
    bool Receive(ReceivedPacket& packet) override;
    int GetPlayerSlot(std::int32_t playerHandle) const override;
    std::int32_t GetPlayerHandle(int slot) const override;
    bool GetPlayerName(int slot, std::string& name) const override;
    bool IsHost() const override;
    void SetFlag(int value) override;
    int Poll() override;
    int GetConnectionKind() const override { return ConnectionKindLoopback; }
    bool GetSessionName(std::string& name) const override;
    bool SendChat(std::string_view peerName, std::uint32_t flags,
                  std::span<const std::uint8_t> buffer) override;
    bool IsPacketPending(std::string_view peerName, std::uint8_t majorLetter,
                         std::uint8_t minorLetter) override;
    bool ReceiveMatching(std::string_view peerName, std::uint8_t majorLetter, std::uint8_t minorLetter,
                         ReceivedPacket& packet) override;
    void DropPlayer(std::int32_t playerHandle, int value) override;
    void Shutdown() override;
    bool WaitForTraffic(int timeoutMs) override;
    void WakeTrafficWaiters() override;

    std::int32_t GetHandle() const { return handle_; }
    int GetFlag() const;
    // Ends this endpoint's part in the session: its Poll answers negative
    // from now on, and nothing more reaches it.
    void Close();

private:
    friend class LoopbackNetwork;
    LoopbackSessionTransport(std::shared_ptr<LoopbackNetwork> network, std::int32_t handle)
        : network_(std::move(network)), handle_(handle) {}

    bool Deliver(std::string_view peerName, ReceivedPacket packet);

    std::shared_ptr<LoopbackNetwork> network_;
    std::int32_t handle_;
    int flag_ = 0;  // under the network's lock
};

}  // namespace wf
