/*
 * Runs several applications side by side by switching theApp and the active resource manager to
 * the peer whose turn it is. The constructor builds the applications, joins them over the chosen
 * transport and then enters the host in its own session settings. After that PumpAll moves the
 * session on: it polls the network, steps a faulty link if there is one, and pumps each queue. A
 * network join can fail, so tests over it need to ask Joined first.
 */
#include "support/session_harness.h"

#include <chrono>

#include "core/world.h"
#include "engine/network_session_transport.h"
#include "engine/resource_manager.h"
#include "resources/resource_factory.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

const char* const PeerNames[] = {"host", "anna", "bert", "cora", "dirk", "emil"};

}  // namespace

SessionHarness::SessionHarness(int peerCount, HarnessTransport kind)
    : kind_(kind), network_(LoopbackNetwork::Create("harness")) {
    network_->SetEventsEnabled(true);
    // Kept within the six entries of PeerNames: 0 gives the host alone, 9 gives six peers.
    const int count = peerCount < 1 ? 1 : (peerCount > 6 ? 6 : peerCount);
    for (int index = 0; index < count; ++index) {
        Peer peer;
        peer.name = PeerNames[index];
        peer.app = std::make_unique<Application>(HeadlessOptions());
        peer.app->world = std::make_unique<World>();
        peers_.push_back(std::move(peer));
    }
    if (kind_ == HarnessTransport::Loopback) {
        JoinOverLoopback(count);
    } else {
        JoinOverNetwork(count);
    }
    // Comes after the join, which is what sets the host's handle; after a failed network join it
    // is still 0.
    On(0, [this] { GetWorld(0).sessionSettings.SetPlayer(HandleOf(0), 1, 0); });
}

void SessionHarness::ServeFolders(int peer, const std::filesystem::path& baseFolder,
                                  const std::filesystem::path& workingFolder) {
    Application& app = App(peer);
    app.world->temporaryFolder = workingFolder;
    ResourceFactory::Install(app.resourceManager);
    app.resourceManager.AddFolder(baseFolder, 0);
    app.resourceManager.AddFolder(workingFolder, 0);
    app.sessionMessageHandler.syncTimeoutSeconds = 5;
}

FaultyLoopbackLink& SessionHarness::InjectFaults(const LoopbackFaults& faults) {
    // Kept here as well as in the network, because PumpAll steps it. A further call replaces it,
    // so do not go on using the reference from the earlier one.
    link_ = std::make_shared<FaultyLoopbackLink>(network_, faults);
    network_->SetLink(link_);
    return *link_;
}

void SessionHarness::JoinOverLoopback(int count) {
    for (int index = 0; index < count; ++index) {
        Peer& peer = peers_[static_cast<std::size_t>(index)];
        std::unique_ptr<LoopbackSessionTransport> transport = network_->Join(peer.name);
        // Read before the move below leaves `transport` empty.
        peer.handle = transport->GetHandle();
        peer.app->OpenSession(std::move(transport), index == 0, peer.handle);
    }
    joined_ = true;
}

void SessionHarness::JoinOverNetwork(int count) {
    const NetworkSessionLimits limits;
    std::vector<std::unique_ptr<NetworkSessionTransport>> transports;
    transports.push_back(NetworkSessionTransport::Host(peers_[0].name, "127.0.0.1", 0, limits));
    if (transports[0] == nullptr) {
        return;
    }
    // The host must exist before the others join, since they need the port it was given.
    const std::uint16_t port = transports[0]->GetPort();
    for (int index = 1; index < count; ++index) {
        transports.push_back(NetworkSessionTransport::Join(peers_[static_cast<std::size_t>(index)].name,
                                                           "127.0.0.1", port, limits));
        // Leaving here keeps joined_ false and opens no session on any peer, the host included.
        if (transports.back() == nullptr) {
            return;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool all = false;
    while (!all && std::chrono::steady_clock::now() < deadline) {
        // Starts afresh each round, and Poll comes before the test, so a peer that lags does not
        // keep the others from being polled. A round passes when every transport has joined and
        // knows the last slot: with three peers, each must see a handle in slot 2.
        all = true;
        for (auto& transport : transports) {
            transport->Poll();
            all = all && transport->IsJoined() && transport->GetPlayerHandle(count - 1) != 0;
        }
    }
    if (!all) {
        return;
    }
    for (int index = 0; index < count; ++index) {
        Peer& peer = peers_[static_cast<std::size_t>(index)];
        peer.handle = transports[static_cast<std::size_t>(index)]->GetLocalHandle();
        peer.app->OpenSession(std::move(transports[static_cast<std::size_t>(index)]), index == 0,
                              peer.handle);
    }
    joined_ = true;
}

void SessionHarness::PollAll() {
    for (Peer& peer : peers_) {
        if (peer.app->session != nullptr) {
            peer.app->session->Poll();
        }
    }
}

bool SessionHarness::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Pumps before it asks, so even a timeout of 0 gives one round and one check. The
        // condition runs with the last peer current, so it should name its peer through App or
        // GetWorld and not rely on theApp.
        PumpAll(1);
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}

SessionHarness::~SessionHarness() {
    // Each application leaves as the current one.
    for (std::size_t index = peers_.size(); index-- > 0;) {
        // Goes from the last peer down to 0, so the host closes after its guests.
        MakeCurrent(static_cast<int>(index));
        peers_[index].app->CloseSession();
        peers_[index].app.reset();
    }
    // Both still point into the host's application, which has just been destroyed. What they held
    // before the harness is not brought back.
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
    // The peer stays current after the step; nothing switches back.
    MakeCurrent(peer);
    step();
}

void SessionHarness::Pump(int peer) {
    On(peer, [this, peer] { App(peer).messageQueue.Pump(); });
}

void SessionHarness::PumpAll(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        // Frames move before the queues are pumped, so that what arrives in a round can be handled
        // in the same round.
        if (kind_ == HarnessTransport::Network) {
            PollAll();
        }
        if (link_ != nullptr) {
            link_->Step();
        }
        for (int peer = 0; peer < GetPeerCount(); ++peer) {
            Pump(peer);
        }
    }
}

}  // namespace wf::test
