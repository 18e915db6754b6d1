#include "engine/loopback_session_transport.h"

#include <algorithm>

#include "engine/packet_header.h"

namespace wf {

std::shared_ptr<LoopbackNetwork> LoopbackNetwork::Create(std::string sessionName) {
    return std::shared_ptr<LoopbackNetwork>(new LoopbackNetwork(std::move(sessionName)));
}

std::unique_ptr<LoopbackSessionTransport> LoopbackNetwork::Join(const std::string& playerName) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (players_.size() >= static_cast<std::size_t>(SessionPlayerSlots)) {
        return nullptr;
    }
    Player player;
    player.handle = nextHandle_++;
    player.name = playerName;
    players_.push_back(std::move(player));
    return std::unique_ptr<LoopbackSessionTransport>(
        new LoopbackSessionTransport(shared_from_this(), players_.back().handle));
}

LoopbackNetwork::Player* LoopbackNetwork::FindLocked(std::int32_t handle) {
    for (Player& player : players_) {
        if (player.handle == handle) {
            return &player;
        }
    }
    return nullptr;
}

LoopbackSessionTransport::~LoopbackSessionTransport() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    auto& players = network_->players_;
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [this](const LoopbackNetwork::Player& p) { return p.handle == handle_; }),
                  players.end());
}

bool LoopbackSessionTransport::Send(std::string_view peerName, std::uint32_t /*flags*/,
                                    std::uint8_t majorLetter, std::uint8_t minorCode,
                                    std::span<const std::uint8_t> payload) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    if (self == nullptr || !self->open) {
        return false;
    }
    ReceivedPacket packet;
    packet.sender = handle_;
    packet.bytes.reserve(PacketHeaderLength + payload.size());
    packet.bytes.push_back(PacketMarker);
    packet.bytes.push_back(majorLetter);
    packet.bytes.push_back(minorCode);
    packet.bytes.insert(packet.bytes.end(), payload.begin(), payload.end());
    bool delivered = false;
    for (LoopbackNetwork::Player& player : network_->players_) {
        if (player.handle == handle_ || !player.open) {
            continue;
        }
        if (peerName.empty() || player.name == peerName) {
            player.inbox.push_back(packet);
            delivered = true;
        }
    }
    // A send to all peers of a session without peers has nobody to miss it.
    return delivered || peerName.empty();
}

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

int LoopbackSessionTransport::GetPlayerSlot(std::int32_t playerHandle) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    for (std::size_t slot = 0; slot < players.size(); ++slot) {
        if (playerHandle != 0 && players[slot].handle == playerHandle) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

std::int32_t LoopbackSessionTransport::GetPlayerHandle(int slot) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= players.size()) {
        return 0;
    }
    return players[static_cast<std::size_t>(slot)].handle;
}

bool LoopbackSessionTransport::GetPlayerName(int slot, std::string& name) const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    const auto& players = network_->players_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= players.size()) {
        return false;
    }
    name = players[static_cast<std::size_t>(slot)].name;
    return true;
}

bool LoopbackSessionTransport::IsHost() const {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    return !network_->players_.empty() && network_->players_.front().handle == handle_;
}

void LoopbackSessionTransport::SetFlag(int value) {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    flag_ = value;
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

bool LoopbackSessionTransport::GetSessionName(std::string& name) const {
    name = network_->GetSessionName();
    return !name.empty();
}

void LoopbackSessionTransport::Close() {
    const std::lock_guard<std::mutex> hold(network_->mutex_);
    LoopbackNetwork::Player* self = network_->FindLocked(handle_);
    if (self != nullptr) {
        self->open = false;
        self->inbox.clear();
    }
}

}  // namespace wf
