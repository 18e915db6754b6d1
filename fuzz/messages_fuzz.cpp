// Feeds arbitrary bytes to the pump's packet dispatch and to each kind's
// unmarshal, on a peer of a two-peer session over the loopback network. The
// first byte chooses: bit 0 the dispatch (the rest is the packet, sent by the
// other peer) or one kind's unmarshal (the second byte picks the kind, the
// rest is the packet); bit 1 whether the client is still joining the
// session; bit 2 the peer: 0 the host, 1 the client.
//
// Both peers hold the same objects, standing in one area: two creatures and
// a container that the host owns, a creature that the client owns; packets
// name them as (owner handle, 0..3). A message that unmarshals must marshal
// again into a packet that unmarshals too, and marshal from there to the
// same payload, unless it cannot be marshalled here (an object it must read
// is not in this peer's table, or it is a creature state, which only its
// creature marshals).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/loopback_session_transport.h"
#include "engine/packet_header.h"
#include "engine/resource_manager.h"
#include "fuzz_support.h"
#include "fuzz_world_objects.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_catalogue.h"
#include "messages/packet_dispatch.h"

namespace {

using wf::fuzz::Check;

// The loopback network hands out the handles in join order.
constexpr std::int32_t HostHandle = 1;
constexpr std::int32_t ClientHandle = 2;

struct Peer {
    std::unique_ptr<wf::Application> app;
    std::int32_t handle = 0;
};

void MakeCurrent(Peer& peer) {
    wf::theApp = peer.app.get();
    wf::SetActiveResourceManager(&peer.app->resourceManager);
}

std::vector<Peer>& SetUp() {
    static std::vector<Peer>* peers = [] {
        wf::fuzz::SilenceReports();
        auto* created = new std::vector<Peer>(2);
        static std::shared_ptr<wf::LoopbackNetwork> network = wf::LoopbackNetwork::Create("fuzz");
        for (std::size_t index = 0; index < created->size(); ++index) {
            Peer& peer = (*created)[index];
            peer.app = std::make_unique<wf::Application>();
            peer.app->world = std::make_unique<wf::World>();
            MakeCurrent(peer);
            std::unique_ptr<wf::LoopbackSessionTransport> transport =
                network->Join(index == 0 ? "host" : "client");
            peer.handle = transport->GetHandle();
            peer.app->OpenSession(std::move(transport), index == 0, peer.handle);
        }
        for (Peer& peer : *created) {
            MakeCurrent(peer);
            wf::fuzz::AddWorldObjects(*peer.app->world, {HostHandle, HostHandle, ClientHandle, HostHandle});
        }
        return created;
    }();
    return *peers;
}

// What the peer was sent meanwhile is dropped, so that nothing piles up.
void DrainInbox(Peer& peer) {
    if (peer.app->session == nullptr) {
        return;
    }
    wf::ReceivedPacket packet;
    while (peer.app->session->HasPacket() && peer.app->session->Receive(packet)) {
    }
}

// Whether a message of the kind that unmarshalled must marshal again: its
// target can be read here and, for a walk request, stands in an area (no
// peer could link a request of a creature in no area). A state marshals only
// from its creature.
bool MustMarshal(int kind, const wf::GameMessage& message) {
    // The kinds whose only object read while marshalling is their target;
    // the others may also lack another object they must read.
    constexpr int TargetOnlyKinds[] = {51, 52, 53, 55, 59, 72};
    if (std::find(std::begin(TargetOnlyKinds), std::end(TargetOnlyKinds), kind) ==
        std::end(TargetOnlyKinds)) {
        return false;
    }
    const wf::ObjectReadAccess access(message.targetId);
    if (!access.Ok()) {
        return false;
    }
    return kind != wf::CreaturePathRequestMessage::KindNumber || access.Object()->area != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<Peer>& peers = SetUp();
    const std::uint8_t mode = data[0];
    const bool onClient = (mode & 4) != 0;
    Peer& self = peers[onClient ? 1 : 0];
    Peer& other = peers[onClient ? 0 : 1];
    MakeCurrent(self);
    wf::Application& app = *self.app;
    app.world->sessionSettings.playerHandles = {HostHandle, (mode & 2) != 0 ? 0 : ClientHandle, 0, 0, 0, 0};

    if ((mode & 1) != 0) {
        wf::DispatchPacket(app.sessionMessageHandler, other.handle,
                           std::span<const std::uint8_t>(data + 1, size - 1));
        app.messageQueue.Clear();
        DrainInbox(other);
        return 0;
    }
    if (size < 2) {
        return 0;
    }
    const int kind = data[1] % wf::GameMessageKindCount;
    const std::span<const std::uint8_t> packet(data + 2, size - 2);
    std::unique_ptr<wf::GameMessage> message = wf::CreateMessageOfKind(kind);
    Check(message != nullptr);
    if (message->Unmarshal(packet) != 1) {
        return 0;
    }
    const std::vector<std::uint8_t> payload = message->Marshal();
    if (payload.empty()) {
        Check(!MustMarshal(kind, *message));
        return 0;
    }
    std::vector<std::uint8_t> again{wf::PacketMarker, message->MajorType(), message->MinorType()};
    again.insert(again.end(), payload.begin(), payload.end());
    std::unique_ptr<wf::GameMessage> copy = wf::CreateMessageOfKind(kind);
    Check(copy->Unmarshal(again) == 1);
    // What was read back marshals to the same bytes: reader and writer agree.
    Check(copy->Marshal() == payload);
    DrainInbox(other);
    return 0;
}
