#pragma once
// Up to six headless applications in one session over the loopback network:
// the first is the host. Each application is made current (theApp, the
// active resource manager) while it is pumped or while a test step runs on
// it, so that every peer runs the real session code on one thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/application.h"
#include "engine/loopback_session_transport.h"
#include "support/loopback_faults.h"

namespace wf::test {

// What carries the harness's session.
enum class HarnessTransport { Loopback, Network };

class SessionHarness {
public:
    // The peers' names: "host", then "anna", "bert", ... Every peer's
    // transport joins in order; the joins reach the host as events. Over the
    // network the peers use 127.0.0.1 and a port the system gives; the
    // harness polls the transports itself (no network thread).
    explicit SessionHarness(int peerCount, HarnessTransport kind = HarnessTransport::Loopback);
    ~SessionHarness();
    SessionHarness(const SessionHarness&) = delete;
    SessionHarness& operator=(const SessionHarness&) = delete;

    int GetPeerCount() const { return static_cast<int>(peers_.size()); }
    Application& App(int peer) { return *peers_[static_cast<std::size_t>(peer)].app; }
    World& GetWorld(int peer) { return *App(peer).world; }
    std::int32_t HandleOf(int peer) const { return peers_[static_cast<std::size_t>(peer)].handle; }
    const std::string& NameOf(int peer) const { return peers_[static_cast<std::size_t>(peer)].name; }
    LoopbackNetwork& Network() { return *network_; }
    // The peer's transport while its session is open (null after it left).
    SessionTransport* TransportOf(int peer);

    // Makes the peer current.
    void MakeCurrent(int peer);
    // Runs the step with the peer current.
    void On(int peer, const std::function<void()>& step);
    // One pump of the peer's message queue.
    void Pump(int peer);
    // Pumps every peer in order, `rounds` times.
    void PumpAll(int rounds = 1);
    // Polls every open transport once (the network thread's work).
    void PollAll();
    // Pumps every peer until the condition holds, at most timeoutMs; answers
    // whether it held.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    bool Joined() const { return joined_; }
    // The peer reads the shared base folder and its own working folder (the
    // running game's, where it saves what it changes), and waits at most
    // 5 s for an answer of the host.
    void ServeFolders(int peer, const std::filesystem::path& baseFolder,
                      const std::filesystem::path& workingFolder);
    // Sends the loopback's packets over a wire with these faults from now on
    // (under its resend-and-order layer); each PumpAll round is one step of
    // the wire.
    FaultyLoopbackLink& InjectFaults(const LoopbackFaults& faults);

private:
    struct Peer {
        std::unique_ptr<Application> app;
        std::string name;
        std::int32_t handle = 0;
    };
    void JoinOverLoopback(int count);
    void JoinOverNetwork(int count);

    HarnessTransport kind_;
    std::shared_ptr<LoopbackNetwork> network_;
    std::shared_ptr<FaultyLoopbackLink> link_;
    std::vector<Peer> peers_;
    bool joined_ = false;
};

}  // namespace wf::test
