/*
 * Carries a game session over a network link in a star: clients talk to the host alone, and the
 * host relays between them. Poll, called again and again, services the endpoint and turns its
 * events into roster changes and inbox entries, which the game takes out with Receive or
 * ReceiveMatching. A newcomer waits without a slot until its hello arrives, then gets a welcome
 * and the roster, or a refusal. One mutex guards players, inbox, waiting connections and budgets;
 * methods ending in Locked expect it held. Leaving closes the transport for good, with some
 * further polls to flush what is queued.
 */
#include "engine/network_session_transport.h"

#include <algorithm>
#include <cstring>

#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "platform/settings_file.h"

namespace wf {
namespace {

// Frames between the endpoints (the first byte).
constexpr std::uint8_t FrameHello = 1;    // client: u8 n, name
constexpr std::uint8_t FrameWelcome = 2;  // host: u32 handle, u8 slot
constexpr std::uint8_t FrameRefuse = 3;   // host: u8 reason
constexpr std::uint8_t FrameRoster = 4;   // host: u8 count, then slot, u32 handle, u8 n, name
constexpr std::uint8_t FrameSend = 5;     // client: u32 target (0: all), the packet
constexpr std::uint8_t FrameRelay = 6;    // host: u32 sender, the packet

// Slot 0's player. Handle 0 is left free on purpose: it marks an empty slot and, as a target,
// means everyone.
constexpr std::int32_t HostHandle = 1;
// Short enough for the single length byte that the hello and roster frames give a name.
constexpr std::size_t PlayerNameMax = 32;
constexpr std::uint32_t ServiceWaitMs = 1;
// Polls granted after leaving, counted down in leaveFlushes_, so the endpoint gets turns to carry
// out the disconnect.
constexpr int LeaveFlushPolls = 20;

constexpr std::string_view SessionSection = "Session";

// The limits' keys with their ranges; the defaults are NetworkSessionLimits'.
struct LimitKey {
    // Both bounds are inclusive. The same entry drives reading and writing, so the range in the
    // settings comment is the one ReadLimit enforces.
    std::string_view key;
    std::size_t low;
    std::size_t high;
    std::string_view what;  // the start of its comment
};
constexpr LimitKey MaxPacketBytesKey{"sessionMaxPacketBytes", 1024, 64u << 20,
                                     "the largest packet a peer may send, in bytes"};
constexpr LimitKey MaxWaitingBytesKey{"sessionMaxWaitingBytes", 4096, 256u << 20,
                                      "received bytes a peer may have waiting"};
constexpr LimitKey SendQueuePacketsKey{"sessionSendQueuePackets", 16, 1u << 20,
                                       "queued sends a peer may have outstanding"};
constexpr LimitKey InboxPacketsKey{"sessionInboxPackets", 16, 1u << 20, "packets the host's inbox holds"};
constexpr LimitKey PacketsPerSecondKey{"sessionPacketsPerSecond", 16, 1u << 20,
                                       "packets one peer may send each second"};
constexpr LimitKey HelloSecondsKey{"sessionHelloSeconds", 1, 600,
                                   "seconds a new connection may take to say its name before it is dropped"};
constexpr LimitKey UnackedBytesKey{
    "sessionUnackedBytes", 4096, 256u << 20,
    "sent bytes a peer may leave unacknowledged for a second before it is dropped "
    "(at least sessionMaxPacketBytes)"};
constexpr LimitKey PeerTimeoutSecondsKey{"sessionPeerTimeoutSeconds", 1, 600,
                                         "seconds of silence after which a peer is dropped"};

// Writes the value with a comment built from the key's range: for sessionInboxPackets it starts
// "packets the host's inbox holds; 16 to 1048576, default ".
void WriteLimit(platform::SettingsFile& settings, const LimitKey& limit, std::size_t value,
                std::size_t defaultValue) {
    const std::string comment = std::string(limit.what) + "; " + std::to_string(limit.low) + " to " +
                                std::to_string(limit.high) + ", default " + std::to_string(defaultValue);
    settings.WriteText(SessionSection, limit.key, std::to_string(value), comment);
}

// Appends the lowest byte first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

bool GetU32(const std::vector<std::uint8_t>& in, std::size_t at, std::uint32_t& value) {
    // The first test keeps the subtraction from wrapping when `at` lies past the end. Callers can
    // therefore pass an offset they have not checked; false leaves `value` as it was.
    if (at > in.size() || in.size() - at < 4) {
        return false;
    }
    std::memcpy(&value, in.data() + at, 4);
    return true;
}

// A key's value within [low, high]; a value outside it, or one that is not a
// number, gives the fallback and one report.
std::size_t ReadLimit(const platform::SettingsFile& settings, const LimitKey& limit, std::size_t fallback) {
    const std::string_view key = limit.key;
    const std::size_t low = limit.low;
    const std::size_t high = limit.high;
    // A missing key yields the fallback here and an empty text below, so it passes without a
    // report as long as the fallback is in range.
    const std::int64_t value = settings.ReadInt(SessionSection, key, static_cast<std::int32_t>(fallback));
    // Text that is no number makes ReadInt return whatever fallback it is given, so two reads with
    // different fallbacks disagree: "abc" gives 0 and then 1, while "250" gives 250 twice. This
    // tells a bad text from a number that happens to equal the default.
    const bool unreadable =
        !settings.ReadText(SessionSection, key, "").empty() &&
        settings.ReadInt(SessionSection, key, 0) != settings.ReadInt(SessionSection, key, 1);
    if (!unreadable && value >= static_cast<std::int64_t>(low) && value <= static_cast<std::int64_t>(high)) {
        return static_cast<std::size_t>(value);
    }
    const std::string what =
        "setting " + std::string(key) + "=" + settings.ReadText(SessionSection, key, "") +
        " is out of range or no number: " + std::to_string(fallback) + " (the default) is used";
    ReportWarning(__LINE__, __FILE__, "NetworkSessionLimits::FromSettings", what.c_str());
    return fallback;
}

// True for a coded packet from `sender` with this pair of codes. The kind test keeps join and
// leave events out, whose bytes are a player's name, and the length test must come before the
// bytes are indexed.
bool HasCode(const ReceivedPacket& packet, std::int32_t sender, std::uint8_t major, std::uint8_t minor) {
    return packet.kind == SessionEventKind::Packet && packet.sender == sender &&
           packet.bytes.size() >= PacketHeaderLength && packet.bytes[PacketMarkerOffset] == PacketMarker &&
           packet.bytes[PacketMajorOffset] == major && packet.bytes[PacketMinorOffset] == minor;
}

}  // namespace

NetworkSessionLimits NetworkSessionLimits::FromSettings(const platform::SettingsFile& settings) {
    NetworkSessionLimits limits;
    limits.net.maxPacketBytes = ReadLimit(settings, MaxPacketBytesKey, limits.net.maxPacketBytes);
    limits.net.maxWaitingBytes = ReadLimit(settings, MaxWaitingBytesKey, limits.net.maxWaitingBytes);
    limits.net.sendQueuePackets = ReadLimit(settings, SendQueuePacketsKey, limits.net.sendQueuePackets);
    limits.inboxPackets = ReadLimit(settings, InboxPacketsKey, limits.inboxPackets);
    limits.packetsPerSecond =
        static_cast<std::uint32_t>(ReadLimit(settings, PacketsPerSecondKey, limits.packetsPerSecond));
    limits.helloSeconds =
        static_cast<std::uint32_t>(ReadLimit(settings, HelloSecondsKey, limits.helloSeconds));
    limits.net.unackedBytesLimit = ReadLimit(settings, UnackedBytesKey, limits.net.unackedBytesLimit);
    // One packet of the largest size must never pass the bound on its own.
    if (limits.net.unackedBytesLimit < limits.net.maxPacketBytes) {
        // The warning is for a value someone wrote; when the key is absent, the bound is raised
        // silently. With sessionMaxPacketBytes=8388608 and sessionUnackedBytes=4096, both end up
        // at 8388608.
        if (!settings.ReadText(SessionSection, "sessionUnackedBytes", "").empty()) {
            ReportWarning(__LINE__, __FILE__, "NetworkSessionLimits::FromSettings",
                          "sessionUnackedBytes is below sessionMaxPacketBytes: that size is used");
        }
        limits.net.unackedBytesLimit = limits.net.maxPacketBytes;
    }
    // The setting is in seconds and the field in milliseconds, so the default is divided on the
    // way in and the result multiplied. The upper end, 600, gives 600000.
    limits.net.peerTimeoutMs = static_cast<std::uint32_t>(
        1000 * ReadLimit(settings, PeerTimeoutSecondsKey, limits.net.peerTimeoutMs / 1000));
    return limits;
}

// Writes all eight limits, those at their default included, so a settings file shows every key
// with its range. The timeout goes out in whole seconds, the unit FromSettings reads; a fraction
// is cut off.
void NetworkSessionLimits::WriteToSettings(platform::SettingsFile& settings) const {
    const NetworkSessionLimits defaults;
    WriteLimit(settings, MaxPacketBytesKey, net.maxPacketBytes, defaults.net.maxPacketBytes);
    WriteLimit(settings, MaxWaitingBytesKey, net.maxWaitingBytes, defaults.net.maxWaitingBytes);
    WriteLimit(settings, SendQueuePacketsKey, net.sendQueuePackets, defaults.net.sendQueuePackets);
    WriteLimit(settings, InboxPacketsKey, inboxPackets, defaults.inboxPackets);
    WriteLimit(settings, PacketsPerSecondKey, packetsPerSecond, defaults.packetsPerSecond);
    WriteLimit(settings, HelloSecondsKey, helloSeconds, defaults.helloSeconds);
    WriteLimit(settings, UnackedBytesKey, net.unackedBytesLimit, defaults.net.unackedBytesLimit);
    WriteLimit(settings, PeerTimeoutSecondsKey, net.peerTimeoutMs / 1000, defaults.net.peerTimeoutMs / 1000);
}

// Accepts 1 to 32 characters, plain ASCII letters, digits, space, '-', '_' and '.'. The host puts
// its own name and each newcomer's through this before the name reaches a slot, a roster frame or
// an event.
bool IsAcceptablePlayerName(std::string_view name) {
    if (name.empty() || name.size() > PlayerNameMax) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '-' || c == '_' || c == '.';
    });
}

// ---- Construction.

NetworkSessionTransport::NetworkSessionTransport(std::unique_ptr<platform::NetLink> endpoint, bool host,
                                                 std::string playerName, const NetworkSessionLimits& limits)
    : endpoint_(std::move(endpoint)), host_(host), limits_(limits), localName_(std::move(playerName)) {
    // The host is in its own session from the start, in slot 0 with no connection (0 stands in for
    // it). A client starts with empty slots and gets its handle from the welcome and the players
    // from the roster.
    if (host_) {
        localHandle_ = HostHandle;
        players_[0] = Player{HostHandle, localName_, 0};
    }
}

NetworkSessionTransport::~NetworkSessionTransport() = default;

std::unique_ptr<NetworkSessionTransport> NetworkSessionTransport::Host(const std::string& playerName,
                                                                       const std::string& address,
                                                                       std::uint16_t port,
                                                                       const NetworkSessionLimits& limits) {
    if (!IsAcceptablePlayerName(playerName)) {
        return nullptr;
    }
    // The players' places, the waiting ones, and one spare for a newcomer
    // while the oldest waiting one is on its way out. A seventh player
    // comes in as a waiting one and hears why it is refused.
    auto endpoint =
        platform::NetEndpoint::Listen(address, port, MaxClients + MaxWaitingConnections + 1, limits.net);
    if (endpoint == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<NetworkSessionTransport>(
        new NetworkSessionTransport(std::move(endpoint), true, playerName, limits));
}

// A non-null result does not mean the session is joined. The hello goes out when Poll sees the
// Connected event, and IsJoined turns true only after the host's welcome; GetRefusal tells why it
// did not.
std::unique_ptr<NetworkSessionTransport> NetworkSessionTransport::Join(const std::string& playerName,
                                                                       const std::string& address,
                                                                       std::uint16_t port,
                                                                       const NetworkSessionLimits& limits) {
    auto endpoint = platform::NetEndpoint::Connect(address, port, limits.net);
    if (endpoint == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<NetworkSessionTransport>(
        new NetworkSessionTransport(std::move(endpoint), false, playerName, limits));
}

// Runs the same protocol over a link the caller supplies, and takes ownership of it. A null link
// gives null, as does a host name that is not acceptable.
std::unique_ptr<NetworkSessionTransport> NetworkSessionTransport::OverLink(std::unique_ptr<platform::NetLink> link,
                                                                           bool host,
                                                                           const std::string& playerName,
                                                                           const NetworkSessionLimits& limits) {
    if (link == nullptr || (host && !IsAcceptablePlayerName(playerName))) {
        return nullptr;
    }
    return std::unique_ptr<NetworkSessionTransport>(
        new NetworkSessionTransport(std::move(link), host, playerName, limits));
}

// Needs no lock, because endpoint_ is set in the constructor and not replaced afterwards.
std::uint16_t NetworkSessionTransport::GetPort() const {
    return endpoint_->GetPort();
}

bool NetworkSessionTransport::IsJoined() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    // The handle outlasts the session, so closed_ has to be tested as well.
    return localHandle_ != 0 && !closed_;
}

JoinRefusal NetworkSessionTransport::GetRefusal() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return refusal_;
}

std::int32_t NetworkSessionTransport::GetLocalHandle() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return localHandle_;
}

NetworkSessionTransport::ConnectionCounts NetworkSessionTransport::GetConnectionCounts() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    // The second number counts budget entries, which arise with a player's first frame after its
    // hello, so a player that has sent nothing yet is not in it.
    return ConnectionCounts{waitingConnections_.size(), budgets_.size()};
}

// ---- Players.

int NetworkSessionTransport::SlotOfLocked(std::int32_t handle) const {
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        if (handle != 0 && players_[static_cast<std::size_t>(slot)].handle == handle) {
            return slot;
        }
    }
    return -1;
}

// Starts at slot 1: the host's own entry carries connection 0 as a placeholder and must not be
// taken for a peer. Callers can treat any result above 0 as a remote player.
int NetworkSessionTransport::SlotOfConnectionLocked(std::uint32_t connection) const {
    for (int slot = 1; slot < SessionPlayerSlots; ++slot) {
        const Player& player = players_[static_cast<std::size_t>(slot)];
        if (player.handle != 0 && player.connection == connection) {
            return slot;
        }
    }
    return -1;
}

// Compares exactly, letter case included, so "Rook" and "rook" can both be in the session. An
// empty name finds nobody.
int NetworkSessionTransport::SlotOfNameLocked(std::string_view name) const {
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        const Player& player = players_[static_cast<std::size_t>(slot)];
        if (player.handle != 0 && !name.empty() && player.name == name) {
            return slot;
        }
    }
    return -1;
}

int NetworkSessionTransport::GetPlayerSlot(std::int32_t playerHandle) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return SlotOfLocked(playerHandle);
}

// Gives 0 for an empty slot and for a slot number out of range.
std::int32_t NetworkSessionTransport::GetPlayerHandle(int slot) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return slot >= 0 && slot < SessionPlayerSlots ? players_[static_cast<std::size_t>(slot)].handle : 0;
}

bool NetworkSessionTransport::GetPlayerName(int slot, std::string& name) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (slot < 0 || slot >= SessionPlayerSlots || players_[static_cast<std::size_t>(slot)].handle == 0) {
        return false;
    }
    name = players_[static_cast<std::size_t>(slot)].name;
    return true;
}

// Gives 0 when nobody bears the name. That is also the handle that means everyone inside a frame,
// so test it before using it as a player.
std::int32_t NetworkSessionTransport::FindPlayerByName(std::string_view name) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    const int slot = SlotOfNameLocked(name);
    return slot >= 0 ? players_[static_cast<std::size_t>(slot)].handle : 0;
}

int NetworkSessionTransport::FindPlayerSlotByName(std::string_view name) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return SlotOfNameLocked(name);
}

// ---- Sending.

bool NetworkSessionTransport::Send(std::string_view peerName, std::uint32_t /*flags*/,
                                   std::uint8_t majorLetter, std::uint8_t minorCode,
                                   std::span<const std::uint8_t> payload) {
    // A coded packet is the marker, the two codes and then the payload. HasCode looks for the same
    // layout on the receiving side, so the two must change together.
    std::vector<std::uint8_t> packet;
    packet.reserve(PacketHeaderLength + payload.size());
    packet.push_back(PacketMarker);
    packet.push_back(majorLetter);
    packet.push_back(minorCode);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return SendFramed(peerName, std::move(packet));
}

// Chat travels without a header, so its first byte is all that tells it from a coded packet. Empty
// chat is refused too, and the empty test has to stand before the byte is read.
bool NetworkSessionTransport::SendChat(std::string_view peerName, std::uint32_t /*flags*/,
                                       std::span<const std::uint8_t> buffer) {
    if (buffer.empty() || buffer[PacketMarkerOffset] == PacketMarker) {
        return false;  // would read as a coded packet
    }
    return SendFramed(peerName, std::vector<std::uint8_t>(buffer.begin(), buffer.end()));
}

// Common end of Send and SendChat. An empty peer name means everyone else; an unknown name or the
// player's own gives false. The host relays directly, while a client wraps the packet for the
// host, which passes it on.
bool NetworkSessionTransport::SendFramed(std::string_view peerName, std::vector<std::uint8_t> packet) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (closed_ || localHandle_ == 0) {
        return false;
    }
    std::int32_t target = 0;
    if (!peerName.empty()) {
        const int slot = SlotOfNameLocked(peerName);
        if (slot < 0 || players_[static_cast<std::size_t>(slot)].handle == localHandle_) {
            return false;
        }
        target = players_[static_cast<std::size_t>(slot)].handle;
    }
    if (host_) {
        RelayLocked(localHandle_, target, packet);
        // True means handed to the relay; a full send queue of some player is only logged there
        // and leads to a drop at the next poll.
        return true;
    }
    // A coded packet without payload has 3 bytes and makes a frame of 8: the kind, 4 bytes of
    // target and the packet.
    std::vector<std::uint8_t> frame{FrameSend};
    PutU32(frame, static_cast<std::uint32_t>(target));
    frame.insert(frame.end(), packet.begin(), packet.end());
    return endpoint_->Send(hostConnection_, frame);
}

// Sends to each remote player, or to `target` alone when it is not 0, and never back to the
// sender. The loop leaves out slot 0, so a caller with a packet for the host itself delivers that
// separately.
void NetworkSessionTransport::RelayLocked(std::int32_t sender, std::int32_t target,
                                          const std::vector<std::uint8_t>& packet) {
    std::vector<std::uint8_t> frame{FrameRelay};
    PutU32(frame, static_cast<std::uint32_t>(sender));
    frame.insert(frame.end(), packet.begin(), packet.end());
    for (int slot = 1; slot < SessionPlayerSlots; ++slot) {
        const Player& player = players_[static_cast<std::size_t>(slot)];
        if (player.handle == 0 || player.handle == sender || (target != 0 && player.handle != target)) {
            continue;
        }
        if (!endpoint_->Send(player.connection, frame)) {
            // Too slow for its send queue: dropped at the next poll.
            WriteDebugLogLine("session: player %d cannot keep up with its send queue",
                              static_cast<int>(player.handle));
        }
    }
}

// ---- The inbox.

bool NetworkSessionTransport::HasPacket() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return !inbox_.empty();
}

// Takes the oldest entry, whether packet or event. The inbox can still be emptied after the
// session has closed, which is how the game gets to see SessionLost.
bool NetworkSessionTransport::Receive(ReceivedPacket& packet) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (inbox_.empty()) {
        return false;
    }
    packet = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

bool NetworkSessionTransport::IsPacketPending(std::string_view peerName, std::uint8_t majorLetter,
                                              std::uint8_t minorLetter) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const int slot = SlotOfNameLocked(peerName);
    // The name is looked up among the present players, so packets of someone who has left no
    // longer match, though Receive still hands them out.
    if (slot < 0) {
        return false;
    }
    const std::int32_t sender = players_[static_cast<std::size_t>(slot)].handle;
    return std::any_of(inbox_.begin(), inbox_.end(), [&](const ReceivedPacket& packet) {
        return HasCode(packet, sender, majorLetter, minorLetter);
    });
}

// Takes the oldest matching packet out of the middle of the inbox; the others keep their order.
// `packet` stays unchanged when the answer is false.
bool NetworkSessionTransport::ReceiveMatching(std::string_view peerName, std::uint8_t majorLetter,
                                              std::uint8_t minorLetter, ReceivedPacket& packet) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const int slot = SlotOfNameLocked(peerName);
    if (slot < 0) {
        return false;
    }
    const std::int32_t sender = players_[static_cast<std::size_t>(slot)].handle;
    const auto found = std::find_if(inbox_.begin(), inbox_.end(), [&](const ReceivedPacket& waiting) {
        return HasCode(waiting, sender, majorLetter, minorLetter);
    });
    if (found == inbox_.end()) {
        return false;
    }
    packet = std::move(*found);
    inbox_.erase(found);
    return true;
}

// Events share the inbox with packets, so the game sees a join or a leave in its place between
// them. The slot travels in `value` and the name in `bytes`. The inbox limit is not applied here,
// so events are queued even when it is full.
void NetworkSessionTransport::PushEventLocked(SessionEventKind kind, std::int32_t handle, int slot,
                                              const std::string& name) {
    ReceivedPacket event;
    event.kind = kind;
    event.sender = handle;
    event.value = slot;
    event.bytes.assign(name.begin(), name.end());
    inbox_.push_back(std::move(event));
    traffic_->Raise();
}

void NetworkSessionTransport::DeliverLocked(std::int32_t sender, std::vector<std::uint8_t> packet) {
    ReceivedPacket received;
    received.sender = sender;
    received.bytes = std::move(packet);
    inbox_.push_back(std::move(received));
    // Raised after the entry is queued, while the lock is held, so a woken thread finds the entry
    // once it gets the lock.
    traffic_->Raise();
}

bool NetworkSessionTransport::WaitForTraffic(int timeoutMs) {
    std::shared_ptr<platform::TrafficSignal> traffic;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // The local copy keeps the signal alive during the wait, even if ShareTrafficSignal
        // replaces the member meanwhile.
        traffic = traffic_;
    }
    // Blocks outside the transport's lock: the network thread needs it to
    // queue what arrives.
    return traffic->Wait(timeoutMs);
}

void NetworkSessionTransport::WakeTrafficWaiters() {
    const std::lock_guard<std::mutex> hold(mutex_);
    traffic_->Raise();
}

// Lets several sources wake one waiter. Call it before waiting begins: a thread already blocked in
// WaitForTraffic holds the earlier signal and is not moved over. A null signal changes nothing, so
// traffic_ keeps the one it had.
void NetworkSessionTransport::ShareTrafficSignal(std::shared_ptr<platform::TrafficSignal> signal) {
    if (signal == nullptr) {
        return;
    }
    const std::lock_guard<std::mutex> hold(mutex_);
    traffic_ = std::move(signal);
    // Entries queued earlier raised the previous signal, so the new one is raised for them here;
    // otherwise a waiter could sleep beside a filled inbox.
    if (!inbox_.empty()) {
        traffic_->Raise();
    }
}

// ---- Leaving and dropping.

void NetworkSessionTransport::LeaveLocked() {
    if (closed_) {
        return;
    }
    closed_ = true;
    leaveFlushes_ = LeaveFlushPolls;
    endpoint_->DisconnectAll();
    // Must come before the slots are cleared and carries the player's own handle and name. A
    // client that was never welcomed has handle 0, so its slot is given as -1.
    PushEventLocked(SessionEventKind::SessionLost, localHandle_, SlotOfLocked(localHandle_), localName_);
    // Nobody else is in the session any more: a wait for another peer ends.
    for (Player& player : players_) {
        if (player.handle != localHandle_) {
            player = Player{};
        }
    }
}

// Only the value 1 has a meaning, leaving the session; others are ignored.
void NetworkSessionTransport::SetFlag(int value) {
    if (value == 1) {
        const std::lock_guard<std::mutex> hold(mutex_);
        LeaveLocked();
    }
}

void NetworkSessionTransport::Shutdown() {
    const std::lock_guard<std::mutex> hold(mutex_);
    LeaveLocked();
}

// A player's own handle means leaving, on the host and on a client alike. Other handles work on
// the host only, and an unknown one does nothing.
void NetworkSessionTransport::DropPlayer(std::int32_t playerHandle, int /*value*/) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (playerHandle == localHandle_) {
        LeaveLocked();
        return;
    }
    if (!host_) {
        return;  // only the host removes other players
    }
    const int slot = SlotOfLocked(playerHandle);
    if (slot > 0) {
        endpoint_->Disconnect(players_[static_cast<std::size_t>(slot)].connection);
        RemovePlayerLocked(slot);
    }
}

// Empties the slot first and tells of it afterwards, so the roster sent at the end no longer holds
// the player. An empty slot returns early, which keeps PlayerLeft to one per player.
void NetworkSessionTransport::RemovePlayerLocked(int slot) {
    Player& player = players_[static_cast<std::size_t>(slot)];
    if (player.handle == 0) {
        return;
    }
    // A copy, because `player` refers to the slot that the next statement clears, while the event
    // still needs handle and name.
    const Player left = player;
    player = Player{};
    if (host_) {
        ForgetConnectionLocked(left.connection);
    }
    PushEventLocked(SessionEventKind::PlayerLeft, left.handle, slot, left.name);
    if (host_) {
        BroadcastRosterLocked();
    }
}

// Works for a player as well as for a connection still waiting. `why` goes to the debug log only;
// the peer is not told.
void NetworkSessionTransport::DropConnectionLocked(std::uint32_t connection, const char* why) {
    WriteDebugLogLine("session: a peer is dropped: %s", why);
    endpoint_->Disconnect(connection);
    const int slot = SlotOfConnectionLocked(connection);
    if (slot > 0) {
        RemovePlayerLocked(slot);
    }
    // A waiting connection has no slot, so it is removed here. The loop in DropSilentLocked
    // depends on this: without it the front entry would stay and the loop would not end.
    ForgetConnectionLocked(connection);
}

// Removes the waiting entry and the packet budget together; whatever is not there is skipped, so
// repeated calls for one connection do no harm.
void NetworkSessionTransport::ForgetConnectionLocked(std::uint32_t connection) {
    std::erase_if(waitingConnections_, [connection](const WaitingConnection& waiting) {
        return waiting.connection == connection;
    });
    std::erase_if(budgets_, [connection](const auto& entry) { return entry.first == connection; });
}

bool NetworkSessionTransport::IsWaitingLocked(std::uint32_t connection) const {
    return std::any_of(
        waitingConnections_.begin(), waitingConnections_.end(),
        [connection](const WaitingConnection& waiting) { return waiting.connection == connection; });
}

void NetworkSessionTransport::AddWaitingLocked(std::uint32_t connection) {
    // When the places are taken, the oldest waiting connection makes room for the new one, so
    // silent connections cannot shut out later ones.
    if (waitingConnections_.size() >= static_cast<std::size_t>(MaxWaitingConnections)) {
        DropConnectionLocked(waitingConnections_.front().connection, "the waiting places are taken");
    }
    // Appending with the current time keeps the list sorted by age, which both this eviction and
    // DropSilentLocked rely on when they look at the front only.
    waitingConnections_.push_back(WaitingConnection{connection, std::chrono::steady_clock::now()});
}

void NetworkSessionTransport::DropSilentLocked() {
    const auto overdue = std::chrono::steady_clock::now() - std::chrono::seconds(limits_.helloSeconds);
    // Oldest first: the overdue ones stand at the front.
    while (!waitingConnections_.empty() && waitingConnections_.front().since <= overdue) {
        DropConnectionLocked(waitingConnections_.front().connection, "no hello in time");
    }
}

// Stores a request that takes effect at the next UpdateSession; until then newcomers are judged by
// the old value. Closing refuses new players only, those already in stay.
void NetworkSessionTransport::SetOpenFlag(std::uint8_t value) {
    const std::lock_guard<std::mutex> hold(mutex_);
    pendingOpenFlag_ = value != 0 ? 1 : 0;
}

void NetworkSessionTransport::UpdateSession() {
    const std::lock_guard<std::mutex> hold(mutex_);
    openFlag_ = pendingOpenFlag_;
}

// ---- The roster.

void NetworkSessionTransport::BroadcastRosterLocked() {
    std::vector<std::uint8_t> frame{FrameRoster, 0};
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        const Player& player = players_[static_cast<std::size_t>(slot)];
        if (player.handle == 0) {
            continue;
        }
        // The count byte was put in as 0 and grows with each occupied slot, so empty slots need no
        // entry.
        ++frame[1];
        frame.push_back(static_cast<std::uint8_t>(slot));
        PutU32(frame, static_cast<std::uint32_t>(player.handle));
        frame.push_back(static_cast<std::uint8_t>(player.name.size()));
        frame.insert(frame.end(), player.name.begin(), player.name.end());
    }
    for (int slot = 1; slot < SessionPlayerSlots; ++slot) {
        const Player& player = players_[static_cast<std::size_t>(slot)];
        if (player.handle != 0 && !endpoint_->Send(player.connection, frame)) {
            WriteDebugLogLine("session: the roster did not fit a send queue");
        }
    }
}

// Parses the whole frame into a local roster before touching players_, so a malformed frame
// changes nothing and raises no event. The client then learns who came and went by comparing the
// old and the new slots.
void NetworkSessionTransport::ApplyRosterLocked(const std::vector<std::uint8_t>& frame) {
    std::array<Player, SessionPlayerSlots> roster{};
    std::size_t at = 2;
    const std::size_t count = frame.size() >= 2 ? frame[1] : 0;
    for (std::size_t entry = 0; entry < count; ++entry) {
        std::uint32_t handle = 0;
        // An entry begins with 6 fixed bytes: slot at `at`, handle from at + 1 to at + 4, name
        // length at at + 5. All must lie inside the frame before they are used.
        if (at >= frame.size() || !GetU32(frame, at + 1, handle) || at + 5 >= frame.size()) {
            return;
        }
        const std::size_t slot = frame[at];
        const std::size_t nameLength = frame[at + 5];
        // at + 6 is at most the frame's size after the check above, so the subtraction cannot
        // wrap. A handle of 0 is refused because it would read as an empty slot.
        if (slot >= roster.size() || frame.size() - (at + 6) < nameLength || handle == 0) {
            return;
        }
        roster[slot].handle = static_cast<std::int32_t>(handle);
        roster[slot].name.assign(reinterpret_cast<const char*>(frame.data() + at + 6), nameLength);
        at += 6 + nameLength;
    }
    // Bytes left over after the last entry mean that count and content disagree, and the frame is
    // ignored.
    if (at != frame.size()) {
        return;
    }
    for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
        const Player& before = players_[static_cast<std::size_t>(slot)];
        const Player& after = roster[static_cast<std::size_t>(slot)];
        // The handle, not the name, decides whether a slot changed hands. If slot 2 goes from
        // handle 3 to handle 5, the game gets PlayerLeft for 3 and then PlayerJoined for 5. The
        // local player is left out of both, as it needs no news of itself.
        if (before.handle != 0 && before.handle != after.handle && before.handle != localHandle_) {
            PushEventLocked(SessionEventKind::PlayerLeft, before.handle, slot, before.name);
        }
        if (after.handle != 0 && after.handle != before.handle && after.handle != localHandle_) {
            PushEventLocked(SessionEventKind::PlayerJoined, after.handle, slot, after.name);
        }
    }
    // Connections stay 0 in a client's slots; it reaches everyone through hostConnection_.
    players_ = roster;
}

// ---- The network side.

platform::NetTraffic NetworkSessionTransport::GetTraffic() const {
    // The endpoint counts under its own lock.
    return endpoint_->GetTraffic();
}

// One turn of the network side. Gives 0 while the session runs, 1 while a closed one is still
// flushing and -1 when no more turns are needed. A leave sets the count to 20, so the nineteenth
// poll after it still gives 1 and the twentieth -1.
int NetworkSessionTransport::Poll() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (closed_ && leaveFlushes_ <= 0) {
            return -1;
        }
    }
    // Runs without the transport's lock, so other threads can send and read the inbox while the
    // endpoint waits.
    endpoint_->Service(ServiceWaitMs);
    const std::lock_guard<std::mutex> hold(mutex_);
    platform::NetEvent event;
    while (endpoint_->TakeEvent(event)) {
        HandleEventLocked(event);
    }
    for (const platform::NetDrop& drop : endpoint_->TakeDroppedPeers()) {
        // The endpoint has already given the connection's Disconnected event.
        WriteDebugLogLine("session: a peer is dropped: %s",
                          drop.reason == platform::NetDropReason::Unacknowledged
                              ? "too many bytes left unacknowledged"
                              : "timed out");
    }
    // The failed sends that RelayLocked and BroadcastRosterLocked merely log end here. The drop
    // waits until now because it clears slots and sends a new roster, which must not happen inside
    // their loops over the players.
    for (const std::uint32_t connection : endpoint_->TakeOverflowedPeers()) {
        if (host_) {
            DropConnectionLocked(connection, "too slow for its send queue");
        }
    }
    // Comes after the events, so a hello that arrived in this turn still counts before its sender
    // is judged silent.
    if (host_ && !closed_) {
        DropSilentLocked();
    }
    if (closed_) {
        --leaveFlushes_;
        return leaveFlushes_ > 0 ? 1 : -1;
    }
    return 0;
}

void NetworkSessionTransport::HandleEventLocked(platform::NetEvent& event) {
    // After leaving, remaining events are taken from the endpoint and thrown away, so nothing
    // follows SessionLost into the inbox.
    if (closed_) {
        return;
    }
    switch (event.kind) {
        case platform::NetEventKind::Connected:
            if (host_) {
                // A fresh connection gets no slot yet, just a deadline; its first frame must be
                // the hello.
                AddWaitingLocked(event.peer);
            } else {
                hostConnection_ = event.peer;
                std::vector<std::uint8_t> hello{FrameHello, static_cast<std::uint8_t>(localName_.size())};
                hello.insert(hello.end(), localName_.begin(), localName_.end());
                if (!endpoint_->Send(hostConnection_, hello)) {
                    LeaveLocked();
                }
            }
            break;
        case platform::NetEventKind::Received:
            if (host_) {
                HandleHostFrameLocked(event.peer, event.bytes);
            } else if (event.peer == hostConnection_) {
                HandleClientFrameLocked(event.bytes);
            }
            break;
        case platform::NetEventKind::Disconnected:
            if (host_) {
                // For a peer that the host dropped itself, the slot is already empty by now, so
                // this late event raises no second PlayerLeft.
                const int slot = SlotOfConnectionLocked(event.peer);
                if (slot > 0) {
                    RemovePlayerLocked(slot);
                }
                ForgetConnectionLocked(event.peer);
            } else {
                // A client's one link is the one to the host, so losing it ends the session.
                LeaveLocked();
            }
            break;
    }
}

// Decides on a hello. The first reason that applies is the one sent: a bad name, a name in use, no
// free slot, then a closed session. A taken name in a full session is thus reported as NameTaken.
void NetworkSessionTransport::AcceptOrRefuseLocked(std::uint32_t connection, std::string_view name) {
    int used = 0;
    for (const Player& player : players_) {
        used += player.handle != 0 ? 1 : 0;
    }
    JoinRefusal refusal = JoinRefusal::None;
    if (!IsAcceptablePlayerName(name)) {
        refusal = JoinRefusal::BadName;
    } else if (SlotOfNameLocked(name) >= 0) {
        refusal = JoinRefusal::NameTaken;
    } else if (used >= SessionPlayerSlots) {
        refusal = JoinRefusal::SessionFull;
    } else if (openFlag_ == 0) {
        refusal = JoinRefusal::SessionClosed;
    }
    // Ends the waiting state in either case. A refused connection then has neither a waiting entry
    // nor a slot, and HandleHostFrameLocked ignores whatever it still sends.
    ForgetConnectionLocked(connection);
    if (refusal != JoinRefusal::None) {
        const std::uint8_t frame[] = {FrameRefuse, static_cast<std::uint8_t>(refusal)};
        (void)endpoint_->Send(connection, frame);
        endpoint_->Disconnect(connection);
        return;
    }
    int slot = 1;
    // Needs no upper bound: fewer than SessionPlayerSlots places are in use and slot 0 is the
    // host's, so one from 1 up is free.
    while (players_[static_cast<std::size_t>(slot)].handle != 0) {
        ++slot;
    }
    // Handles count up and do not return with the slot, so someone who leaves and rejoins is a new
    // player to everyone, and the clients' comparison of rosters notices it.
    const std::int32_t handle = nextHandle_++;
    players_[static_cast<std::size_t>(slot)] = Player{handle, std::string(name), connection};
    std::vector<std::uint8_t> welcome{FrameWelcome};
    // The welcome goes before the roster, so the client knows its own handle when it reads the
    // list and does not announce itself as a newcomer.
    PutU32(welcome, static_cast<std::uint32_t>(handle));
    welcome.push_back(static_cast<std::uint8_t>(slot));
    (void)endpoint_->Send(connection, welcome);
    BroadcastRosterLocked();
    PushEventLocked(SessionEventKind::PlayerJoined, handle, slot, std::string(name));
}

void NetworkSessionTransport::HandleHostFrameLocked(std::uint32_t connection,
                                                    const std::vector<std::uint8_t>& frame) {
    if (IsWaitingLocked(connection)) {
        // The length must match exactly: a hello for a name of 5 characters has 7 bytes. Anything
        // else as a first frame costs the connection.
        if (frame.size() < 2 || frame[0] != FrameHello || frame.size() != 2u + frame[1]) {
            DropConnectionLocked(connection, "a join that does not parse");
            return;
        }
        AcceptOrRefuseLocked(connection,
                             std::string_view(reinterpret_cast<const char*>(frame.data() + 2), frame[1]));
        return;
    }
    const int slot = SlotOfConnectionLocked(connection);
    if (slot <= 0) {
        return;  // refused and on its way out
    }
    const std::int32_t sender = players_[static_cast<std::size_t>(slot)].handle;
    // The per-second budget.
    const auto now = std::chrono::steady_clock::now();
    auto budget = std::find_if(budgets_.begin(), budgets_.end(),
                               [&](const auto& entry) { return entry.first == connection; });
    if (budget == budgets_.end()) {
        budgets_.push_back({connection, Budget{now, 0}});
        budget = budgets_.end() - 1;
    }
    // The budget counts in windows that start with a packet, not in a sliding second; the first
    // frame a second or more after windowStart opens a new one.
    if (now - budget->second.windowStart >= std::chrono::seconds(1)) {
        budget->second = Budget{now, 0};
    }
    std::uint32_t target = 0;
    // The frame is counted before it is compared, so with a limit of 16 the seventeenth frame of a
    // window drops the peer. Frames for other clients count as well.
    if (++budget->second.packets > limits_.packetsPerSecond) {
        DropConnectionLocked(connection, "past its packet budget");
        return;
    }
    // The smallest frame has 6 bytes: the kind, the target and at least one byte of packet.
    if (frame.size() < 6 || frame[0] != FrameSend || !GetU32(frame, 1, target)) {
        DropConnectionLocked(connection, "a frame that does not parse");
        return;
    }
    // Checked before the target is looked at, so a sender is dropped at a full inbox even if its
    // packet was meant for another client.
    if (inbox_.size() >= limits_.inboxPackets) {
        DropConnectionLocked(connection, "past the inbox bound");
        return;
    }
    std::vector<std::uint8_t> packet(frame.begin() + 5, frame.end());
    const auto targetHandle = static_cast<std::int32_t>(target);
    // The target may have left while the packet was under way, so the packet is ignored and the
    // sender stays.
    if (targetHandle == sender || (targetHandle != 0 && SlotOfLocked(targetHandle) < 0)) {
        return;  // nobody to deliver to
    }
    // Target 0 takes both branches: the others get a relay and the host its own copy. The relay
    // copies the bytes, so it has to run before the packet is moved into the inbox.
    if (targetHandle != localHandle_) {
        RelayLocked(sender, targetHandle, packet);
    }
    if (targetHandle == 0 || targetHandle == localHandle_) {
        DeliverLocked(sender, std::move(packet));
    }
}

// Reads what the host sends. Malformed frames and unknown kinds are ignored, except for a
// malformed refusal, which still ends the session.
void NetworkSessionTransport::HandleClientFrameLocked(const std::vector<std::uint8_t>& frame) {
    if (frame.empty()) {
        return;
    }
    std::uint32_t value = 0;
    switch (frame[0]) {
        case FrameWelcome:
            // The slot in the last byte is not used here; the roster that follows gives every
            // slot.
            if (frame.size() == 6 && GetU32(frame, 1, value) && value != 0) {
                localHandle_ = static_cast<std::int32_t>(value);
            }
            break;
        case FrameRefuse:
            // A refusal of the wrong length still counts as one, with Protocol as its reason.
            refusal_ = frame.size() == 2 ? static_cast<JoinRefusal>(frame[1]) : JoinRefusal::Protocol;
            LeaveLocked();
            break;
        case FrameRoster:
            ApplyRosterLocked(frame);
            break;
        case FrameRelay:
            // The sender has to be in the roster already. The host sends out the roster when it
            // accepts a player, before it handles any packet from that player, so the name is
            // known by the time the game looks it up.
            if (frame.size() > 5 && GetU32(frame, 1, value) &&
                SlotOfLocked(static_cast<std::int32_t>(value)) >= 0) {
                DeliverLocked(static_cast<std::int32_t>(value),
                              std::vector<std::uint8_t>(frame.begin() + 5, frame.end()));
            }
            break;
        default:
            break;
    }
}

}  // namespace wf
