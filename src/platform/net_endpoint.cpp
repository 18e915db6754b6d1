#include "platform/net_endpoint.h"

#include <enet/enet.h>

#include <algorithm>
#include <string>

namespace wf::platform {
namespace {

// The data of every disconnect this endpoint sends: a disconnect that comes
// with 0 was not announced by the other end, so the library timed it out.
constexpr enet_uint32 LeaveData = 1;

std::mutex libraryMutex;
int libraryUsers = 0;

bool AcquireLibrary() {
    const std::lock_guard<std::mutex> hold(libraryMutex);
    if (libraryUsers == 0 && enet_initialize() != 0) {
        return false;
    }
    ++libraryUsers;
    return true;
}

void ReleaseLibrary() {
    const std::lock_guard<std::mutex> hold(libraryMutex);
    if (--libraryUsers == 0) {
        enet_deinitialize();
    }
}

}  // namespace

struct NetEndpoint::Impl {
    ENetHost* host = nullptr;
    std::unordered_map<std::uint32_t, ENetPeer*> peers;
    std::unordered_map<std::uint32_t, bool> leaving;  // peers this end disconnects
    std::uint32_t nextPeer = 1;
    bool library = false;

    ~Impl() {
        if (host != nullptr) {
            for (auto& [id, peer] : peers) {
                enet_peer_disconnect_now(peer, LeaveData);
            }
            enet_host_destroy(host);
        }
        if (library) {
            ReleaseLibrary();
        }
    }
};

// What a sent packet carries for its free callback.
struct NetEndpoint::SentPacket {
    NetEndpoint* endpoint = nullptr;
    std::uint32_t peer = 0;
    std::size_t bytes = 0;
};

namespace {

void ApplyPeerTimeout(ENetPeer* peer, std::uint32_t timeoutMs) {
    const std::uint32_t minimum = std::min<std::uint32_t>(ENET_PEER_TIMEOUT_MINIMUM, timeoutMs);
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, minimum, timeoutMs);
}

std::uint32_t IdOf(const ENetPeer* peer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

NetEndpoint::NetEndpoint(std::unique_ptr<Impl> impl, const NetLimits& limits)
    : impl_(std::move(impl)), limits_(limits) {
    impl_->host->maximumPacketSize = limits.maxPacketBytes;
    impl_->host->maximumWaitingData = limits.maxWaitingBytes;
    port_ = impl_->host->address.port;
}

NetEndpoint::~NetEndpoint() {
    // The library frees the packets still in flight here, and their
    // callbacks take the lock and the counts: those must still be there.
    impl_.reset();
}

std::unique_ptr<NetEndpoint> NetEndpoint::Listen(std::string_view address, std::uint16_t port,
                                                 std::size_t maxPeers, const NetLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->library = AcquireLibrary();
    if (!impl->library) {
        return nullptr;
    }
    ENetAddress bind{};
    if (enet_address_set_host_ip(&bind, std::string(address).c_str()) != 0) {
        return nullptr;
    }
    bind.port = port;
    impl->host = enet_host_create(&bind, maxPeers, 1, 0, 0);
    if (impl->host == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<NetEndpoint>(new NetEndpoint(std::move(impl), limits));
}

std::unique_ptr<NetEndpoint> NetEndpoint::Connect(std::string_view address, std::uint16_t port,
                                                  const NetLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->library = AcquireLibrary();
    if (!impl->library) {
        return nullptr;
    }
    ENetAddress target{};
    if (enet_address_set_host_ip(&target, std::string(address).c_str()) != 0) {
        return nullptr;
    }
    target.port = port;
    impl->host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (impl->host == nullptr) {
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(impl->host, &target, 1, 0);
    if (peer == nullptr) {
        return nullptr;
    }
    const std::uint32_t id = impl->nextPeer++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    ApplyPeerTimeout(peer, limits.peerTimeoutMs);
    impl->peers.emplace(id, peer);
    return std::unique_ptr<NetEndpoint>(new NetEndpoint(std::move(impl), limits));
}

bool NetEndpoint::Send(std::uint32_t peer, std::span<const std::uint8_t> bytes) {
    if (bytes.size() > limits_.maxPacketBytes) {
        return false;
    }
    const std::lock_guard<std::mutex> hold(mutex_);
    std::size_t& queued = queuedPerPeer_[peer];
    if (queued >= limits_.sendQueuePackets) {
        if (std::find(overflowed_.begin(), overflowed_.end(), peer) == overflowed_.end()) {
            overflowed_.push_back(peer);
        }
        return false;
    }
    ++queued;
    commands_.push_back({Command::Kind::Send, peer, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

void NetEndpoint::Disconnect(std::uint32_t peer) {
    const std::lock_guard<std::mutex> hold(mutex_);
    commands_.push_back({Command::Kind::Disconnect, peer, {}});
}

void NetEndpoint::DisconnectAll() {
    const std::lock_guard<std::mutex> hold(mutex_);
    commands_.push_back({Command::Kind::DisconnectAll, 0, {}});
}

bool NetEndpoint::TakeEvent(NetEvent& event) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (events_.empty()) {
        return false;
    }
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

std::vector<NetDrop> NetEndpoint::TakeDroppedPeers() {
    const std::lock_guard<std::mutex> hold(mutex_);
    std::vector<NetDrop> taken;
    taken.swap(dropped_);
    return taken;
}

std::size_t NetEndpoint::GetUnackedBytes(std::uint32_t peer) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = unackedPerPeer_.find(peer);
    return found != unackedPerPeer_.end() ? found->second : 0;
}

void NetEndpoint::OnPacketFreed(void* packet) {
    auto* freed = static_cast<ENetPacket*>(packet);
    auto* sent = static_cast<SentPacket*>(freed->userData);
    if (sent == nullptr) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(sent->endpoint->mutex_);
        const auto found = sent->endpoint->unackedPerPeer_.find(sent->peer);
        if (found != sent->endpoint->unackedPerPeer_.end()) {
            found->second -= std::min(found->second, sent->bytes);
            sent->endpoint->lastAckedPerPeer_[sent->peer] = std::chrono::steady_clock::now();
        }
    }
    freed->userData = nullptr;
    delete sent;
}

void NetEndpoint::DropPeersPastTheBound(std::vector<NetEvent>& arrived) {
    std::vector<std::uint32_t> past;
    {
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::milliseconds grace(limits_.unackedGraceMs);
        const std::lock_guard<std::mutex> hold(mutex_);
        for (const auto& [peer, bytes] : unackedPerPeer_) {
            const auto acked = lastAckedPerPeer_.find(peer);
            if (bytes > limits_.unackedBytesLimit &&
                (acked == lastAckedPerPeer_.end() || now - acked->second >= grace)) {
                past.push_back(peer);
            }
        }
    }
    for (const std::uint32_t id : past) {
        const auto found = impl_->peers.find(id);
        const bool connected = found != impl_->peers.end();
        if (connected) {
            // Frees the peer's packets: their callbacks take the lock.
            found->second->data = nullptr;
            enet_peer_disconnect_now(found->second, LeaveData);
            impl_->peers.erase(found);
            impl_->leaving.erase(id);
            NetEvent left;
            left.kind = NetEventKind::Disconnected;
            left.peer = id;
            arrived.push_back(std::move(left));
        }
        const std::lock_guard<std::mutex> hold(mutex_);
        unackedPerPeer_.erase(id);
        lastAckedPerPeer_.erase(id);
        if (connected) {
            dropped_.push_back({id, NetDropReason::Unacknowledged});
        }
    }
}

std::vector<std::uint32_t> NetEndpoint::TakeOverflowedPeers() {
    const std::lock_guard<std::mutex> hold(mutex_);
    std::vector<std::uint32_t> taken;
    taken.swap(overflowed_);
    return taken;
}

void NetEndpoint::Service(std::uint32_t timeoutMs) {
    std::deque<Command> commands;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        commands.swap(commands_);
        for (const Command& command : commands) {
            if (command.kind == Command::Kind::Send) {
                --queuedPerPeer_[command.peer];
            }
        }
    }
    for (Command& command : commands) {
        if (command.kind == Command::Kind::DisconnectAll) {
            for (auto& [id, peer] : impl_->peers) {
                impl_->leaving[id] = true;
                enet_peer_disconnect_later(peer, LeaveData);
            }
            continue;
        }
        const auto found = impl_->peers.find(command.peer);
        if (found == impl_->peers.end()) {
            continue;
        }
        if (command.kind == Command::Kind::Disconnect) {
            impl_->leaving[command.peer] = true;
            enet_peer_disconnect_later(found->second, LeaveData);
            continue;
        }
        ENetPacket* packet =
            enet_packet_create(command.bytes.data(), command.bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet == nullptr) {
            continue;
        }
        // Counted until the library frees the packet, which for a reliable
        // packet is once the peer acknowledged it (or the peer is gone).
        packet->userData = new SentPacket{this, command.peer, packet->dataLength};
        packet->freeCallback = [](ENetPacket* freed) { OnPacketFreed(freed); };
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            std::size_t& unacked = unackedPerPeer_[command.peer];
            if (unacked == 0) {
                // Nothing was owed until now: the grace period starts here.
                lastAckedPerPeer_[command.peer] = std::chrono::steady_clock::now();
            }
            unacked += packet->dataLength;
        }
        if (enet_peer_send(found->second, 0, packet) != 0) {
            enet_packet_destroy(packet);
        }
    }
    std::vector<NetEvent> arrived;
    ENetEvent event;
    std::uint32_t wait = timeoutMs;
    while (arrived.size() < MaxEventsPerService && enet_host_service(impl_->host, &event, wait) > 0) {
        wait = 0;
        NetEvent taken;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                std::uint32_t id = IdOf(event.peer);
                if (id == 0) {
                    id = impl_->nextPeer++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                }
                ApplyPeerTimeout(event.peer, limits_.peerTimeoutMs);
                impl_->peers[id] = event.peer;
                taken.kind = NetEventKind::Connected;
                taken.peer = id;
                arrived.push_back(std::move(taken));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                taken.kind = NetEventKind::Received;
                taken.peer = IdOf(event.peer);
                taken.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                arrived.push_back(std::move(taken));
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                taken.kind = NetEventKind::Disconnected;
                taken.peer = IdOf(event.peer);
                const bool ours = impl_->leaving.erase(taken.peer) != 0;
                const bool announced = ours || event.data == LeaveData;
                impl_->peers.erase(taken.peer);
                event.peer->data = nullptr;
                {
                    const std::lock_guard<std::mutex> hold(mutex_);
                    unackedPerPeer_.erase(taken.peer);
                    lastAckedPerPeer_.erase(taken.peer);
                    if (!announced && taken.peer != 0) {
                        dropped_.push_back({taken.peer, NetDropReason::TimedOut});
                    }
                }
                arrived.push_back(std::move(taken));
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    DropPeersPastTheBound(arrived);
    enet_host_flush(impl_->host);
    if (!arrived.empty()) {
        const std::lock_guard<std::mutex> hold(mutex_);
        for (NetEvent& taken : arrived) {
            events_.push_back(std::move(taken));
        }
    }
}

}  // namespace wf::platform
