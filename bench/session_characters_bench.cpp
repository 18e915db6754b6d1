// The host collects the updates of six party slots from the two clients that
// control them (three each), three peers over the network session transport
// on 127.0.0.1, beside six bare round trips of the same payloads ("PU" out,
// the captured "Pu" back) between the same transports in the same run. Each
// transport has a network thread of its own, as in a running program; the
// three peers' game work runs on this thread (the host's wait pumps the
// clients), and all three share one traffic signal, so that every wait wakes
// when a packet lands at any of them. The ratio (x_memcpy: the reference is
// the bare round trips) is what the handler adds: the requests' dispatch,
// the marshalling and the rebuild of each character.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "engine/packet_header.h"
#include "engine/resource_types.h"
#include "platform/traffic_signal.h"
#include "resources/resource_factory.h"
#include "session/session_message_handler.h"
#include "support/effect_kind_builders.h"
#include "support/resource_folder_builder.h"
#include "support/session_harness.h"

namespace {

using wf::test::SessionHarness;

constexpr int PeerCount = 3;
constexpr int Host = 0;
constexpr int SlotCount = 6;
constexpr int SetUpSeconds = 10;

// The client (peer index) that controls each party slot.
int ControllerOf(int partySlot) {
    return 1 + partySlot % 2;
}

class ThreePeers {
public:
    ThreePeers() : harness_(PeerCount, wf::test::HarnessTransport::Network) {
        wf::SetReportsToStandardError(false);
        wf::authoring::CreatureAnimationRow walker;
        walker.imageSet = "NOIMAGES";
        walker.footprint = 1;
        folder_.Write(wf::CreatureAnimationTableName, wf::ResourceType::TextTable,
                      wf::authoring::WriteCreatureAnimationTable({walker}));
        if (!harness_.Joined()) {
            return;
        }
        for (int peer = 0; peer < PeerCount; ++peer) {
            harness_.On(peer, [&] { SetUpPeer(peer); });
        }
        for (int peer = 0; peer < PeerCount; ++peer) {
            networkThreads_.emplace_back([this, peer] {
                while (!stop_.load()) {
                    harness_.App(peer).PollSession();
                }
            });
        }
        // Every peer sees every player in its settings, and the host's
        // broadcasts are through before the slots get their controllers.
        ok_ = PumpUntil([&] {
            for (int peer = 0; peer < PeerCount; ++peer) {
                for (int other = 0; other < PeerCount; ++other) {
                    if (harness_.GetWorld(peer).sessionSettings.IsPlayer(harness_.HandleOf(other)) != 1) {
                        return false;
                    }
                }
            }
            return true;
        });
        for (int peer = 0; peer < PeerCount && ok_; ++peer) {
            for (int slot = 0; slot < SlotCount; ++slot) {
                harness_.GetWorld(peer).sessionSettings.slotControllers[static_cast<std::size_t>(slot)] =
                    static_cast<std::uint32_t>(harness_.HandleOf(ControllerOf(slot)));
            }
        }
        // A lost answer ends the host's wait soon.
        harness_.App(Host).sessionMessageHandler.syncTimeoutSeconds = 31;
        harness_.App(Host).sessionMessageHandler.waitStepService = [this] {
            harness_.Pump(1);
            harness_.Pump(2);
            harness_.MakeCurrent(Host);
        };
        ok_ = ok_ && CaptureUpdates();
    }
    ~ThreePeers() {
        stop_.store(true);
        for (std::thread& thread : networkThreads_) {
            thread.join();
        }
        // The worlds' object tables delete the characters.
    }
    ThreePeers(const ThreePeers&) = delete;
    ThreePeers& operator=(const ThreePeers&) = delete;

    bool Ok() const { return ok_; }
    std::size_t UpdateBytes() const {
        std::size_t bytes = 0;
        for (const std::vector<std::uint8_t>& update : updates_) {
            bytes += update.size();
        }
        return bytes;
    }

    bool Collect() {
        harness_.MakeCurrent(Host);
        return harness_.App(Host).sessionMessageHandler.CollectCharacterUpdates(1, 0, 0);
    }

    // The same packets between the same transports, without the handler.
    bool BareRoundTrips() {
        wf::SessionTransport& host = *harness_.TransportOf(Host);
        for (int slot = 0; slot < SlotCount; ++slot) {
            const int controller = ControllerOf(slot);
            wf::SessionTransport& client = *harness_.TransportOf(controller);
            const std::uint8_t request[] = {static_cast<std::uint8_t>(slot), 0};
            wf::ReceivedPacket packet;
            if (!host.Send(harness_.NameOf(controller), wf::SendFlagCommon, 'P', 'U', request) ||
                !Await(client, harness_.NameOf(Host), 'P', 'U', packet) ||
                !client.Send(harness_.NameOf(Host), wf::SendFlagCommon, 'P', 'u',
                             updates_[static_cast<std::size_t>(slot)]) ||
                !Await(host, harness_.NameOf(controller), 'P', 'u', packet)) {
                return false;
            }
        }
        return true;
    }

private:
    void SetUpPeer(int peer) {
        wf::Application& app = harness_.App(peer);
        wf::ResourceFactory::Install(app.resourceManager);
        app.resourceManager.AddFolder(folder_.Path(), 0);
        if (auto* transport = dynamic_cast<wf::NetworkSessionTransport*>(app.session.get())) {
            transport->ShareTrafficSignal(traffic_);
        }
        wf::World& world = *app.world;
        for (int slot = 0; slot < SlotCount; ++slot) {
            auto* creature = new wf::Creature();
            creature->displayName = "MEMBER" + std::to_string(slot);
            creature->animation = wf::test::MakeTestAnimation(1);
            std::int32_t id = wf::NoObjectId;
            if (world.objectTable.Add(&id, creature, -1) != wf::ObjectTableResult::Ok) {
                delete creature;
                continue;
            }
            creature->ownerPeerId = static_cast<std::uint32_t>(harness_.HandleOf(peer));
            creature->ownerObjectId = id;
            static_cast<void>(world.SetCharacterSlot(static_cast<std::int16_t>(slot), id));
        }
    }

    // Pumps every peer (the network threads poll) until the condition holds.
    template <typename Done>
    bool PumpUntil(const Done& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(SetUpSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            for (int peer = 0; peer < PeerCount; ++peer) {
                harness_.Pump(peer);
            }
            static_cast<void>(traffic_->Wait(1));
        }
        return true;
    }

    // Waits on the shared signal until the packet of that code from the
    // peer is there, and takes it.
    bool Await(wf::SessionTransport& at, const std::string& from, char major, char minor,
               wf::ReceivedPacket& packet) {
        const auto majorLetter = static_cast<std::uint8_t>(major);
        const auto minorLetter = static_cast<std::uint8_t>(minor);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(SetUpSeconds);
        while (!at.IsPacketPending(from, majorLetter, minorLetter)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            static_cast<void>(traffic_->Wait(static_cast<int>(wf::SessionMessageHandler::WaitStepMs)));
        }
        return at.ReceiveMatching(from, majorLetter, minorLetter, packet);
    }

    // Each slot's "Pu" payload as its controller sends it.
    bool CaptureUpdates() {
        for (int slot = 0; slot < SlotCount; ++slot) {
            const int controller = ControllerOf(slot);
            harness_.On(controller, [&] {
                static_cast<void>(harness_.App(controller)
                                      .sessionMessageHandler.SendCharacterUpdate(
                                          harness_.NameOf(Host), static_cast<std::int16_t>(slot), 1));
            });
            wf::ReceivedPacket packet;
            if (!Await(*harness_.TransportOf(Host), harness_.NameOf(controller), 'P', 'u', packet) ||
                packet.bytes.size() <= wf::PacketHeaderLength + 3) {
                return false;
            }
            updates_.emplace_back(packet.bytes.begin() + wf::PacketHeaderLength, packet.bytes.end());
        }
        return true;
    }

    wf::test::ResourceFolderBuilder folder_;
    SessionHarness harness_;
    std::shared_ptr<wf::platform::TrafficSignal> traffic_ = std::make_shared<wf::platform::TrafficSignal>();
    std::vector<std::thread> networkThreads_;
    std::atomic<bool> stop_{false};
    std::vector<std::vector<std::uint8_t>> updates_;
    bool ok_ = false;
};

void CollectCharacterUpdates(benchmark::State& state) {
    ThreePeers peers;
    if (!peers.Ok()) {
        state.SkipWithError("no three-peer session on 127.0.0.1");
        return;
    }
    bool failed = false;
    wf::bench::MeasureBesideReference(
        state, static_cast<std::int64_t>(peers.UpdateBytes()), [&] { failed = !peers.Collect() || failed; },
        [&] { failed = !peers.BareRoundTrips() || failed; });
    if (failed) {
        state.SkipWithError("a round trip was lost");
    }
}
BENCHMARK(CollectCharacterUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
