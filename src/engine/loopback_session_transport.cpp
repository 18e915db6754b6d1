/*
 * Passes packets between endpoints of one process, either straight into the recipient's inbox or
 * through a link that hands them back by DeliverCarried. The network owns the player list; an
 * endpoint keeps its handle and looks its entry up again under the network's mutex, because joins
 * and departures can move entries. List order is slot order, and the first entry is the host.
 * Closing ends traffic but leaves the entry and its slot in place until the endpoint's destructor
 * erases it. Methods ending in Locked expect the mutex to be held already; it is not recursive.
 */
#include "engine/loopback_session_transport.h"

#include <algorithm>

#include "engine/diagnostics.h"
#include "engine/packet_header.h"

namespace wf {

// The constructor is private, so make_shared cannot reach it. The network must be owned by a
// shared_ptr from the start, since Join calls shared_from_this.
std::shared_ptr<LoopbackNetwork> LoopbackNetwork::Create(std::string sessionName) {
    return std::shared_ptr<LoopbackNetwork>(new LoopbackNetwork(std::move(sessionName)));
}

std::unique_ptr<LoopbackSessionTransport> LoopbackNetwork::Join(const std::string& playerName) {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Closed players count too until their endpoints are destroyed, so a session with six entries
    // stays full even when one of them has been dropped.
    if (players_.size() >= static_cast<std::size_t>(SessionPlayerSlots)) {
        return nullptr;
    }
    Player player;
    // Handles count up from 1 and are not reused after a departure, which leaves 0 free to mean no
    // player.
    player.handle = nextHandle_++;
    player.name = playerName;
    players_.push_back(std::move(player));
    // Announced after the push, because the event's slot number is worked out from the entry's
    // position in the list. The newcomer itself gets no event.
    BroadcastEventLocked(SessionEventKind::PlayerJoined, players_.back());
    return std::unique_ptr<LoopbackSessionTransport>(
        new LoopbackSessionTransport(shared_from_this(), players_.back().handle));
}

// The pointer is good only while the lock is held: a later join or erase may move the entries.
// Closed players are found as well, so callers that care test `open` themselves.
LoopbackNetwork::Player* LoopbackNetwork::FindLocked(std::int32_t handle) {
    for (Player& player : players_) {
        if (player.handle == handle) {
            return &player;
        }
    }
    return nullptr;
}

void LoopbackNetwork::SetEventsEnabled(bool enabled) {
    const std::lock_guard<std::mutex> hold(mutex_);
    eventsEnabled_ = enabled;
}

// The limit is tested when a peer sends, so lowering it trims nothing already queued. With a limit
// of 0 the first packet to an open peer gets its sender dropped.
void LoopbackNetwork::SetInboxLimit(std::size_t limit) {
    const std::lock_guard<std::mutex> hold(mutex_);
    inboxLimit_ = limit;
}

void LoopbackNetwork::SetLink(std::shared_ptr<LoopbackLink> link) {
    const std::lock_guard<std::mutex> hold(mutex_);
    link_ = std::move(link);
}

// The recipient may have closed or gone while the link held the packet; it is then discarded
// silently.
void LoopbackNetwork::DeliverCarried(std::int32_t to, ReceivedPacket packet) {
    const std::lock_guard<std::mutex> hold(mutex_);
    Player* player = FindLocked(to);
    if (player != nullptr && player->open) {
        QueueLocked(*player, std::move(packet));
    }
}

// The entry goes in before the signal is raised, so a woken reader finds it there.
void LoopbackNetwork::QueueLocked(Player& player, ReceivedPacket packet) {
    player.inbox.push_back(std::move(packet));
    player.traffic->Raise();
}

// Skips closed players, so a name stops resolving as soon as its owner leaves. Of several open
// players with one name, the lowest slot wins.
LoopbackNetwork::Player* LoopbackNetwork::FindByNameLocked(std::string_view name) {
    for (Player& player : players_) {
        if (player.open && player.name == name) {
            return &player;
        }
    }
    return nullptr;
}

// `about` must be an element of players_ and not a copy, as its slot is its distance from the
// start of the array. Events go directly into the inboxes and bypass the link, so a departure can
// overtake packets the link still holds.
void LoopbackNetwork::BroadcastEventLocked(SessionEventKind kind, const Player& about) {
    if (!eventsEnabled_) {
        return;
    }
    for (Player& player : players_) {
        if (player.handle == about.handle || !player.open) {
            continue;
        }
        ReceivedPacket event;
        event.kind = kind;
        event.sender = about.handle;
        event.value = static_cast<std::int32_t>(&about - players_.data());  // its slot
        event.bytes.assign(about.name.begin(), about.name.end());
        QueueLocked(player, std::move(event));
    }
}

// The early return makes a second close harmless, so a departure is announced once even when
// Shutdown is followed by the destructor. The inbox is emptied before SessionLost is queued, which
// leaves that event as the next thing the closed player reads. `lost` is false for a voluntary
// leave through Close or destruction, which queues no such event.
void LoopbackNetwork::CloseLocked(Player& player, bool lost) {
    if (!player.open) {
        return;
    }
    player.open = false;
    player.inbox.clear();
    if (lost && eventsEnabled_) {
        ReceivedPacket event;
        event.kind = SessionEventKind::SessionLost;
        event.sender = player.handle;
        QueueLocked(player, std::move(event));
    }
    BroadcastEventLocked(SessionEventKind::PlayerLeft, player);
    // A wait for an answer of the one who left ends, events or not; so does
    // the leaver's own.
    for (Player& other : players_) {
        other.traffic->Raise();
    }
}

// Closing comes before erasing because the PlayerLeft event needs the slot the player still holds.
// Erasing moves later players down one slot: with handles 1, 2 and 3, destroying 1 puts 2 in slot
// 0 and so makes it the host.
LoopbackSessionTransport::~LoopbackSessionTransport() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    if (LoopbackNetwork::Player* self = network_->FindLocked(handle_)) {
        network_->CloseLocked(*self, false);
    }
    auto& players = network_->players_;
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [this](const LoopbackNetwork::Player& p) { return p.handle == handle_; }),
                  players.end());
}

// Builds marker, major letter, minor code and then the payload, so 10 payload bytes travel as 13.
// The pending and matching searches read the same three leading bytes.
bool LoopbackSessionTransport::Send(std::string_view peerName, std::uint32_t /*flags*/,
                                    std::uint8_t majorLetter, std::uint8_t minorCode,
                                    std::span<const std::uint8_t> payload) {
    ReceivedPacket packet;
    packet.bytes.reserve(PacketHeaderLength + payload.size());
    packet.bytes.push_back(PacketMarker);
    packet.bytes.push_back(majorLetter);
    packet.bytes.push_back(minorCode);
    packet.bytes.insert(packet.bytes.end(), payload.begin(), payload.end());
    return Deliver(peerName, std::move(packet));
}

// Chat bytes travel without a header of their own, so the leading byte is what tells them from
// coded packets.
bool LoopbackSessionTransport::SendChat(std::string_view peerName, std::uint32_t /*flags*/,
                                        std::span<const std::uint8_t> buffer) {
    if (!buffer.empty() && buffer[PacketMarkerOffset] == PacketMarker) {
        return false;  // would read as a coded packet
    }
    ReceivedPacket packet;
    packet.bytes.assign(buffer.begin(), buffer.end());
    return Deliver(peerName, std::move(packet));
}

bool LoopbackSessionTransport::Deliver(std::string_view peerName, ReceivedPacket packet) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    if (self == nullptr || !self->open) {
        return false;
    }
    // The sender is stamped here: no peer can claim another's handle.
    packet.sender = handle_;
    // All addressed inboxes are checked before anything is queued, so a broadcast that meets one
    // full inbox reaches nobody. It is the sender that gets closed, not the slow recipient.
    for (const LoopbackNetwork::Player& player : network_->players_) {
        if (player.handle != handle_ && player.open && (peerName.empty() || player.name == peerName) &&
            player.inbox.size() >= network_->inboxLimit_) {
            WriteDebugLogLine("loopback: player %d floods a peer's inbox and is dropped",
                              static_cast<int>(handle_));
            network_->CloseLocked(*self, true);
            return false;
        }
    }
    bool delivered = false;
    for (LoopbackNetwork::Player& player : network_->players_) {
        if (player.handle == handle_ || !player.open) {
            continue;
        }
        if (peerName.empty() || player.name == peerName) {
            if (network_->link_ != nullptr) {
                // The packet is passed uncopied to the link and copied into inboxes otherwise,
                // since a broadcast uses it again for the next peer.
                network_->link_->Carry(handle_, player.handle, packet);
            } else {
                LoopbackNetwork::QueueLocked(player, packet);
            }
            delivered = true;
        }
    }
    // A send to all peers of a session without peers has nobody to miss it.
    return delivered || peerName.empty();
}

// Looks for a packet as ReceiveMatching does but leaves it queued. A peer that has closed no
// longer matches, even if its packets are still in the inbox.
bool LoopbackSessionTransport::IsPacketPending(std::string_view peerName, std::uint8_t majorLetter,
                                               std::uint8_t minorLetter) {
    ReceivedPacket unused;
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    const LoopbackNetwork::Player* peer = network_->FindByNameLocked(peerName);
    if (self == nullptr || peer == nullptr) {
        return false;
    }
    for (const ReceivedPacket& packet : self->inbox) {
        // The kind is tested first because events carry a player's name in their bytes, which must
        // not be taken for a header. The length test has to precede the reads at the header
        // offsets.
        if (packet.kind == SessionEventKind::Packet && packet.sender == peer->handle &&
            packet.bytes.size() >= PacketHeaderLength && packet.bytes[PacketMarkerOffset] == PacketMarker &&
            packet.bytes[PacketMajorOffset] == majorLetter &&
            packet.bytes[PacketMinorOffset] == minorLetter) {
            return true;
        }
    }
    return false;
}

// Takes the oldest matching packet out of the middle of the queue and keeps the rest in order for
// Receive. On false, `packet` is left untouched.
bool LoopbackSessionTransport::ReceiveMatching(std::string_view peerName, std::uint8_t majorLetter,
                                               std::uint8_t minorLetter, ReceivedPacket& packet) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    const LoopbackNetwork::Player* peer = network_->FindByNameLocked(peerName);
    if (self == nullptr || peer == nullptr) {
        return false;
    }
    for (auto it = self->inbox.begin(); it != self->inbox.end(); ++it) {
        if (it->kind == SessionEventKind::Packet && it->sender == peer->handle &&
            it->bytes.size() >= PacketHeaderLength && it->bytes[PacketMarkerOffset] == PacketMarker &&
            it->bytes[PacketMajorOffset] == majorLetter && it->bytes[PacketMinorOffset] == minorLetter) {
            packet = std::move(*it);
            self->inbox.erase(it);
            // Returning at once matters: the erase has invalidated the iterator.
            return true;
        }
    }
    return false;
}

void LoopbackSessionTransport::DropPlayer(std::int32_t playerHandle, int /*value*/) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    // Only the host removes other players; a client drops nobody but itself.
    const bool host = !network_->players_.empty() && network_->players_.front().handle == handle_;
    if (!host && playerHandle != handle_) {
        return;
    }
    if (LoopbackNetwork::Player* player = network_->FindLocked(playerHandle)) {
        network_->CloseLocked(*player, true);
    }
}

// Sets the flag directly, because SetFlag would lock the mutex a second time. Unlike SetFlag, it
// closes the endpoint whether or not events are on.
void LoopbackSessionTransport::Shutdown() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    flag_ = 1;
    if (LoopbackNetwork::Player* self = network_->FindLocked(handle_)) {
        network_->CloseLocked(*self, true);
    }
}

// Does not ask whether the endpoint is open, so a SessionLost queued by the close can still be
// seen and received.
bool LoopbackSessionTransport::HasPacket() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    return self != nullptr && !self->inbox.empty();
}

bool LoopbackSessionTransport::Receive(ReceivedPacket& packet) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    if (self == nullptr || self->inbox.empty()) {
        return false;
    }
    packet = std::move(self->inbox.front());
    self->inbox.pop_front();
    return true;
}

bool LoopbackSessionTransport::WaitForTraffic(int timeoutMs) {
    std::shared_ptr<platform::TrafficSignal> traffic;
    {
        const std::lock_guard<std::mutex> hold(network_->mutex_);
        if (const LoopbackNetwork::Player* self = network_->FindLocked(handle_)) {
            // Sharing ownership keeps the signal alive during the wait even if the player's entry
            // is moved or erased meanwhile.
            traffic = self->traffic;
        }
    }
    // Blocks outside the network's lock: the senders need it.
    return traffic != nullptr ? traffic->Wait(timeoutMs) : false;
}

void LoopbackSessionTransport::WakeTrafficWaiters() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    if (const LoopbackNetwork::Player* self = network_->FindLocked(handle_)) {
        self->traffic->Raise();
    }
}

// Closed players still take up an index: with handles 1, 2 and 3 and 2 closed, handle 3 is in slot
// 2, and moves to slot 1 once 2's endpoint is destroyed.
int LoopbackSessionTransport::GetPlayerSlot(std::int32_t playerHandle) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    for (std::size_t slot = 0; slot < players.size(); ++slot) {
        if (playerHandle != 0 && players[slot].open && players[slot].handle == playerHandle) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Answers 0 for a slot out of range or closed, which GetPlayerSlot in turn maps to -1.
std::int32_t LoopbackSessionTransport::GetPlayerHandle(int slot) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= players.size() ||
        !players[static_cast<std::size_t>(slot)].open) {
        return 0;
    }
    return players[static_cast<std::size_t>(slot)].handle;
}

bool LoopbackSessionTransport::GetPlayerName(int slot, std::string& name) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= players.size() ||
        !players[static_cast<std::size_t>(slot)].open) {
        return false;
    }
    name = players[static_cast<std::size_t>(slot)].name;
    return true;
}

// Goes by position alone, so a closed host remains the host until its endpoint is destroyed.
bool LoopbackSessionTransport::IsHost() const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    return !network_->players_.empty() && network_->players_.front().handle == handle_;
}

void LoopbackSessionTransport::SetFlag(int value) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    flag_ = value;
    // With events on (a whole session of applications), the flag leaves the
    // session as the network transport's does.
    if (value == 1 && network_->eventsEnabled_) {
        if (LoopbackNetwork::Player* self = network_->FindLocked(handle_)) {
            network_->CloseLocked(*self, true);
        }
    }
}

int LoopbackSessionTransport::GetFlag() const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    return flag_;
}

int LoopbackSessionTransport::Poll() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    return self != nullptr && self->open ? PollIntervalMs : -1;
}

// Needs no lock, as the name is set at construction and not changed afterwards. `name` is
// overwritten even when the answer is false.
bool LoopbackSessionTransport::GetSessionName(std::string& name) const {
    name = network_->GetSessionName();
    return !name.empty();
}

// A quiet leave: the others get PlayerLeft if events are on, while this endpoint gets no
// SessionLost and its flag stays as it was.
void LoopbackSessionTransport::Close() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    if (self != nullptr) {
        network_->CloseLocked(*self, false);
    }
}

}  // namespace wf
