#pragma once
// The session transport over the network: one host and at most five clients
// in a star. Clients talk only to the host, which relays what they send to
// the others and stamps every relayed packet with the handle of the
// connection it came from, so that no peer can send in another's name.
//
// Joining: a client sends its player name; the host refuses (with a reason)
// a name that is not 1 to 32 letters, digits, spaces, '-', '_' or '.', a
// name already in the session, a seventh player and any join while its open
// flag is 0. Otherwise it gives the player a handle and a slot and sends every
// peer the roster (slot, handle, name of each player).
//
// A connection that has not said its name within helloSeconds is dropped,
// and connections waiting for their hello have places of their own beside
// the players' (the oldest waiting one goes when they are all taken), so
// that silent connections can never keep a player out.
//
// Received packets and the join, leave and session-lost events share one
// inbox in arrival order. A peer that overfills the host's inbox, sends more
// than its per-second budget, sends a frame that does not parse, or cannot
// keep up with its send queue is dropped with one log line.
//
// Threads: Poll (the network thread) is the only caller of the endpoint's
// service; every other operation takes the transport's lock, a leaf lock
// (the endpoint's own queue lock is taken inside it), and never waits for
// the network.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/session_transport.h"
#include "platform/net_endpoint.h"
#include "platform/traffic_signal.h"

namespace wf::platform {
class SettingsFile;
}

namespace wf {

// Why the host refused a join (NetworkSessionTransport::GetRefusal).
enum class JoinRefusal : std::uint8_t {
    None = 0,
    BadName = 1,
    NameTaken = 2,
    SessionFull = 3,
    SessionClosed = 4,
    Protocol = 5,
};

struct NetworkSessionLimits {
    platform::NetLimits net;
    std::size_t inboxPackets = 4096;        // packets the host's inbox holds
    std::uint32_t packetsPerSecond = 4000;  // what one peer may send each second
    std::uint32_t helloSeconds = 5;         // how long a connection may wait to say its name

    // From the settings file's session section (keys of ours); values out of
    // range give the defaults.
    static NetworkSessionLimits FromSettings(const platform::SettingsFile& settings);
    // Writes each limit under its key, with a comment line of what it bounds,
    // its range and its default.
    void WriteToSettings(platform::SettingsFile& settings) const;
};

// True for a player name a session takes.
bool IsAcceptablePlayerName(std::string_view name);

class NetworkSessionTransport : public SessionTransport {
public:
    static constexpr int MaxClients = SessionPlayerSlots - 1;
    // Connections that may wait for their hello at once, beside the players.
    static constexpr int MaxWaitingConnections = SessionPlayerSlots;

    // What the host keeps per connection: those waiting for their hello and
    // those with a packet budget (players that have sent).
    struct ConnectionCounts {
        std::size_t waiting = 0;
        std::size_t budgeted = 0;
    };

    // A host listening on 127.0.0.1-style addresses (port 0: the system
    // chooses; GetPort tells which). Null when the endpoint cannot be had.
    static std::unique_ptr<NetworkSessionTransport> Host(const std::string& playerName,
                                                         const std::string& address, std::uint16_t port,
                                                         const NetworkSessionLimits& limits);
    static std::unique_ptr<NetworkSessionTransport> Join(const std::string& playerName,
                                                         const std::string& address, std::uint16_t port,
                                                         const NetworkSessionLimits& limits);
    // A host or a client over a link the caller made: a test or a fuzz
    // target hands over the network's events itself. A client waits for
    // the link's Connected event as over UDP.
    static std::unique_ptr<NetworkSessionTransport> OverLink(std::unique_ptr<platform::NetLink> link, bool host,
                                                             const std::string& playerName,
                                                             const NetworkSessionLimits& limits);
    ~NetworkSessionTransport() override;

    std::uint16_t GetPort() const;
    // A client: true once the host accepted the join.
    bool IsJoined() const;
    JoinRefusal GetRefusal() const;
    std::int32_t GetLocalHandle() const;
    ConnectionCounts GetConnectionCounts() const;
    // What the transport's socket carried so far.
    platform::NetTraffic GetTraffic() const;

    bool Send(std::string_view peerName, std::uint32_t flags, std::uint8_t majorLetter,
              std::uint8_t minorCode, std::span<const std::uint8_t> payload) override;
    bool SendChat(std::string_view peerName, std::uint32_t flags,
                  std::span<const std::uint8_t> buffer) override;
    bool HasPacket() override;
    bool Receive(ReceivedPacket& packet) override;
    bool IsPacketPending(std::string_view peerName, std::uint8_t majorLetter,
                         std::uint8_t minorLetter) override;
    bool ReceiveMatching(std::string_view peerName, std::uint8_t majorLetter, std::uint8_t minorLetter,
                         ReceivedPacket& packet) override;
    int GetPlayerSlot(std::int32_t playerHandle) const override;
    std::int32_t GetPlayerHandle(int slot) const override;
    bool GetPlayerName(int slot, std::string& name) const override;
    std::int32_t FindPlayerByName(std::string_view name) const override;
    int FindPlayerSlotByName(std::string_view name) const override;
    bool IsHost() const override { return host_; }
    void SetFlag(int value) override;
    void Shutdown() override;
    void DropPlayer(std::int32_t playerHandle, int value) override;
    void SetOpenFlag(std::uint8_t value) override;
    void UpdateSession() override;
    int Poll() override;
    int GetConnectionKind() const override { return ConnectionKindNetwork; }
    // Raised for every packet and event queued in the inbox.
    bool WaitForTraffic(int timeoutMs) override;
    void WakeTrafficWaiters() override;
    // Peers of one process that run on one game thread (a harness) share one
    // signal, so that a wait wakes for traffic to any of them.
    void ShareTrafficSignal(std::shared_ptr<platform::TrafficSignal> signal);

private:
    struct Player {
        std::int32_t handle = 0;
        std::string name;
        std::uint32_t connection = 0;  // the host's endpoint number; 0 for the host itself
    };
    struct Budget {
        std::chrono::steady_clock::time_point windowStart{};
        std::uint32_t packets = 0;
    };
    struct WaitingConnection {
        std::uint32_t connection = 0;
        std::chrono::steady_clock::time_point since{};
    };

    NetworkSessionTransport(std::unique_ptr<platform::NetLink> endpoint, bool host,
                            std::string playerName, const NetworkSessionLimits& limits);

    // All below run under mutex_.
    bool SendFramed(std::string_view peerName, std::vector<std::uint8_t> packet);
    void HandleEventLocked(platform::NetEvent& event);
    void HandleHostFrameLocked(std::uint32_t connection, const std::vector<std::uint8_t>& frame);
    void HandleClientFrameLocked(const std::vector<std::uint8_t>& frame);
    void AcceptOrRefuseLocked(std::uint32_t connection, std::string_view name);
    void DeliverLocked(std::int32_t sender, std::vector<std::uint8_t> packet);
    void RelayLocked(std::int32_t sender, std::int32_t target, const std::vector<std::uint8_t>& packet);
    void DropConnectionLocked(std::uint32_t connection, const char* why);
    // Takes a new connection into the waiting ones (the oldest goes when
    // they are all taken), and drops those whose hello is overdue.
    void AddWaitingLocked(std::uint32_t connection);
    void DropSilentLocked();
    bool IsWaitingLocked(std::uint32_t connection) const;
    // Forgets what is kept for a connection that is gone.
    void ForgetConnectionLocked(std::uint32_t connection);
    void RemovePlayerLocked(int slot);
    void BroadcastRosterLocked();
    void ApplyRosterLocked(const std::vector<std::uint8_t>& frame);
    void PushEventLocked(SessionEventKind kind, std::int32_t handle, int slot, const std::string& name);
    void LeaveLocked();
    int SlotOfLocked(std::int32_t handle) const;
    int SlotOfConnectionLocked(std::uint32_t connection) const;
    int SlotOfNameLocked(std::string_view name) const;

    std::unique_ptr<platform::NetLink> endpoint_;
    const bool host_;
    const NetworkSessionLimits limits_;
    mutable std::mutex mutex_;
    std::array<Player, SessionPlayerSlots> players_{};
    std::string localName_;
    std::int32_t localHandle_ = 0;
    std::int32_t nextHandle_ = 2;
    std::uint32_t hostConnection_ = 0;  // a client's connection to the host
    std::deque<ReceivedPacket> inbox_;
    std::shared_ptr<platform::TrafficSignal> traffic_ = std::make_shared<platform::TrafficSignal>();
    std::vector<WaitingConnection> waitingConnections_;  // connected, no name yet (host), oldest first
    std::vector<std::pair<std::uint32_t, Budget>> budgets_;
    std::uint8_t openFlag_ = 1;
    std::uint8_t pendingOpenFlag_ = 1;
    JoinRefusal refusal_ = JoinRefusal::None;
    bool closed_ = false;
    int leaveFlushes_ = 0;
};

}  // namespace wf
