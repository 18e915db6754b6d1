#include "support/session_harness.h"

#include "core/world.h"
#include "engine/resource_manager.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

const char* const PeerNames[] = {"host", "anna", "bert", "cora", "dirk", "emil"};

}  // namespace

SessionHarness::SessionHarness(int peerCount) : network_(LoopbackNetwork::Create("harness")) {
    network_->SetEventsEnabled(true);
    const int count = peerCount < 1 ? 1 : (peerCount > 6 ? 6 : peerCount);
    for (int index = 0; index < count; ++index) {
        Peer peer;
        peer.name = PeerNames[index];
        peer.app = std::make_unique<Application>(HeadlessOptions());
        peer.app->world = std::make_unique<World>();
        std::unique_ptr<LoopbackSessionTransport> transport = network_->Join(peer.name);
        peer.handle = transport->GetHandle();
        peer.app->OpenSession(std::move(transport), index == 0, peer.handle);
        peers_.push_back(std::move(peer));
    }
    On(0, [this] { GetWorld(0).sessionSettings.SetPlayer(HandleOf(0), 1, 0); });
}

SessionHarness::~SessionHarness() {
    // Each application leaves as the current one.
    for (std::size_t index = peers_.size(); index-- > 0;) {
        MakeCurrent(static_cast<int>(index));
        peers_[index].app->CloseSession();
        peers_[index].app.reset();
    }
    theApp = nullptr;
    SetActiveResourceManager(nullptr);
}

SessionTransport* SessionHarness::TransportOf(int peer) {
    return App(peer).session.get();
}

void SessionHarness::MakeCurrent(int peer) {
    theApp = &App(peer);
    SetActiveResourceManager(&App(peer).resourceManager);
}

void SessionHarness::On(int peer, const std::function<void()>& step) {
    MakeCurrent(peer);
    step();
}

void SessionHarness::Pump(int peer) {
    On(peer, [this, peer] { App(peer).messageQueue.Pump(); });
}

void SessionHarness::PumpAll(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (int peer = 0; peer < GetPeerCount(); ++peer) {
            Pump(peer);
        }
    }
}

}  // namespace wf::test
