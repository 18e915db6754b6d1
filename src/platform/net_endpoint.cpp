#include "platform/net_endpoint.h"

#include <enet/enet.h>

#include <algorithm>
#include <iterator>
#include <random>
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

// The faults put on received datagrams. The library's intercept hook sees
// each datagram before the library reads it: a lost one is swallowed, a
// delayed one copied aside and swallowed. A held datagram is given back when
// it is due through a one-byte "kick" datagram that the layer sends its own
// socket from a socket of its own: the hook takes the kick's place with the
// held datagram and its sender's address, so the library reads it as if it
// had just come. Network thread only (Service and the destructor).
class FaultLayer {
public:
    // Datagrams held at most; more are lost (the delay cannot hold memory
    // without bound).
    static constexpr std::size_t MaxHeld = 8192;

    explicit FaultLayer(const NetFaults& faults) : faults_(faults), random_(faults.seed) {}
    ~FaultLayer() {
        if (kick_ != ENET_SOCKET_NULL) {
            enet_socket_destroy(kick_);
        }
    }
    FaultLayer(const FaultLayer&) = delete;
    FaultLayer& operator=(const FaultLayer&) = delete;

    // Opens the kick socket for the host's socket; false when it cannot.
    bool Open(ENetHost& host) {
        if (!faults_.HoldsDatagrams()) {
            return true;
        }
        host_ = &host;
        kick_ = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (kick_ == ENET_SOCKET_NULL) {
            return false;
        }
        ENetAddress bind{};
        (void)enet_address_set_host_ip(&bind, "127.0.0.1");
        bind.port = 0;
        if (enet_socket_bind(kick_, &bind) != 0 || enet_socket_get_address(kick_, &kickAddress_) != 0) {
            return false;
        }
        return true;
    }

    // Before the library's service: one kick for each held datagram now due;
    // answers the wait cut to the next one's due time.
    std::uint32_t BeforeService(std::uint32_t waitMs) {
        if (held_.empty()) {
            return waitMs;
        }
        // A client's socket has its port only from its first send on.
        if (target_.port == 0 && (!FindTarget() || target_.port == 0)) {
            return waitMs;
        }
        const auto now = std::chrono::steady_clock::now();
        std::size_t due = 0;
        for (const Held& held : held_) {
            if (held.due > now) {
                const auto until = std::chrono::ceil<std::chrono::milliseconds>(held.due - now).count();
                waitMs = std::min<std::uint32_t>(waitMs, static_cast<std::uint32_t>(until));
                break;
            }
            ++due;
        }
        const std::uint8_t kickByte = 0;
        ENetBuffer buffer{};
        buffer.data = const_cast<std::uint8_t*>(&kickByte);
        buffer.dataLength = 1;
        for (std::size_t index = 0; index < due; ++index) {
            if (enet_socket_send(kick_, &target_, &buffer, 1) > 0) {
                ++kicksSent;
            }
        }
        return due > 0 ? 0 : waitMs;
    }

    // The intercept: 1 when the datagram is swallowed, 0 when the library is
    // to read what the host's received fields name now.
    int Intercept(ENetHost& host) {
        const auto now = std::chrono::steady_clock::now();
        if (kick_ != ENET_SOCKET_NULL && host.receivedAddress.host == kickAddress_.host &&
            host.receivedAddress.port == kickAddress_.port) {
            ++kicksReceived;
            kickBytes += host.receivedDataLength;
            if (held_.empty() || held_.front().due > now) {
                return 1;
            }
            released_ = std::move(held_.front().bytes);
            host.receivedAddress = held_.front().from;
            held_.pop_front();
            host.receivedData = released_.data();
            host.receivedDataLength = released_.size();
            return 0;
        }
        if (faults_.dropPercent > 0 && Draw(100) < faults_.dropPercent) {
            ++dropped;
            return 1;
        }
        if (!faults_.HoldsDatagrams()) {
            return 0;
        }
        if (held_.size() >= MaxHeld) {
            ++dropped;
            return 1;
        }
        const std::uint32_t extra = faults_.jitterMs > 0 ? Draw(faults_.jitterMs + 1) : 0;
        Held held;
        held.due = now + std::chrono::milliseconds(faults_.delayMs + extra);
        held.from = host.receivedAddress;
        held.bytes.assign(host.receivedData, host.receivedData + host.receivedDataLength);
        // In due order; datagrams of equal due time keep their order.
        auto place = held_.end();
        while (place != held_.begin() && std::prev(place)->due > held.due) {
            --place;
        }
        held_.insert(place, std::move(held));
        ++delayed;
        return 1;
    }

    std::uint64_t kicksSent = 0;
    std::uint64_t kicksReceived = 0;
    std::uint64_t kickBytes = 0;
    std::uint64_t dropped = 0;
    std::uint64_t delayed = 0;

private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        ENetAddress from{};
        std::vector<std::uint8_t> bytes;
    };
    // Where the kicks go: the host's own socket.
    bool FindTarget() {
        ENetAddress own{};
        if (enet_socket_get_address(host_->socket, &own) != 0) {
            return false;
        }
        target_ = own;
        if (target_.host == ENET_HOST_ANY) {
            (void)enet_address_set_host_ip(&target_, "127.0.0.1");
        }
        return true;
    }
    std::uint32_t Draw(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
    }

    NetFaults faults_;
    std::mt19937 random_;
    std::deque<Held> held_;
    std::vector<std::uint8_t> released_;
    ENetHost* host_ = nullptr;
    ENetSocket kick_ = ENET_SOCKET_NULL;
    ENetAddress kickAddress_{};
    ENetAddress target_{};
};

}  // namespace

struct NetEndpoint::Impl {
    ENetHost* host = nullptr;
    std::unordered_map<std::uint32_t, ENetPeer*> peers;
    std::unordered_map<std::uint32_t, bool> leaving;  // peers this end disconnects
    std::uint32_t nextPeer = 1;
    bool library = false;
    std::unique_ptr<FaultLayer> faults;  // null when none were asked for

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

// The fault layer of the endpoint whose service runs on this thread: the
// library's intercept hook has no place for a context of its own.
thread_local FaultLayer* servicingLayer = nullptr;

int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent* /*event*/) {
    return servicingLayer != nullptr ? servicingLayer->Intercept(*host) : 0;
}

void ApplyPeerTimeout(ENetPeer* peer, std::uint32_t timeoutMs) {
    const std::uint32_t minimum = std::min<std::uint32_t>(ENET_PEER_TIMEOUT_MINIMUM, timeoutMs);
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, minimum, timeoutMs);
}

std::uint32_t IdOf(const ENetPeer* peer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// Puts the faults asked for on the host's received datagrams; false when
// the layer cannot open its socket.
bool AttachFaults(ENetHost& host, const NetFaults& faults, std::unique_ptr<FaultLayer>& layer) {
    if (!faults.IsActive()) {
        return true;
    }
    layer = std::make_unique<FaultLayer>(faults);
    if (!layer->Open(host)) {
        return false;
    }
    host.intercept = InterceptDatagram;
    return true;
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
    if (impl->host == nullptr || !AttachFaults(*impl->host, limits.faults, impl->faults)) {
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
    if (impl->host == nullptr || !AttachFaults(*impl->host, limits.faults, impl->faults)) {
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

NetTraffic NetEndpoint::GetTraffic() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return traffic_;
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

void NetEndpoint::CountTraffic() {
    ENetHost& host = *impl_->host;
    const std::lock_guard<std::mutex> hold(mutex_);
    traffic_.datagramsSent += host.totalSentPackets;
    traffic_.bytesSent += host.totalSentData;
    traffic_.datagramsReceived += host.totalReceivedPackets;
    traffic_.bytesReceived += host.totalReceivedData;
    // The library's counts are 32 bits wide: taken and started again.
    host.totalSentPackets = 0;
    host.totalSentData = 0;
    host.totalReceivedPackets = 0;
    host.totalReceivedData = 0;
    if (FaultLayer* faults = impl_->faults.get(); faults != nullptr) {
        // The kicks are the layer's own, not the network's.
        traffic_.datagramsReceived -= std::min(traffic_.datagramsReceived, faults->kicksReceived);
        traffic_.bytesReceived -= std::min(traffic_.bytesReceived, faults->kickBytes);
        traffic_.datagramsDropped += faults->dropped;
        traffic_.datagramsDelayed += faults->delayed;
        faults->kicksReceived = 0;
        faults->kickBytes = 0;
        faults->dropped = 0;
        faults->delayed = 0;
    }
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
    FaultLayer* const faults = impl_->faults.get();
    if (faults != nullptr) {
        wait = faults->BeforeService(wait);
    }
    servicingLayer = faults;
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
    servicingLayer = nullptr;
    DropPeersPastTheBound(arrived);
    enet_host_flush(impl_->host);
    CountTraffic();
    if (!arrived.empty()) {
        const std::lock_guard<std::mutex> hold(mutex_);
        for (NetEvent& taken : arrived) {
            events_.push_back(std::move(taken));
        }
    }
}

}  // namespace wf::platform
