// Feeds arbitrary packets to the dispatch with a session present, as the
// host or as a client. The first byte chooses the role (bit 0: host) and the
// sender (bits 1-2: one of the three players, or a handle without a slot);
// the rest is the packet. Every peer's transport is a loopback endpoint, so
// whatever the receivers send is delivered (and dropped with the network).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/application.h"
#include "core/world.h"
#include "engine/loopback_session_transport.h"
#include "fuzz_support.h"
#include "messages/packet_dispatch.h"

namespace {

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        // No peer here ever answers a demand: a wait for one ends at once
        // instead of at the fuzzer's time-out.
        created->sessionMessageHandler.syncTimeoutSeconds = 0;
        return created;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::Application& app = SetUp();
    wf::theApp = &app;
    const bool host = (data[0] & 1) != 0;
    const int senderChoice = (data[0] >> 1) & 3;

    auto network = wf::LoopbackNetwork::Create("fuzz");
    std::unique_ptr<wf::LoopbackSessionTransport> ends[3] = {network->Join("host"), network->Join("anna"),
                                                             network->Join("bert")};
    const std::int32_t handles[3] = {ends[0]->GetHandle(), ends[1]->GetHandle(), ends[2]->GetHandle()};
    const int local = host ? 0 : 1;
    app.OpenSession(std::move(ends[local]), host, handles[local]);
    app.world->sessionSettings.playerHandles = {handles[0], handles[1], handles[2], 0, 0, 0};
    const std::int32_t sender = senderChoice < 3 ? handles[senderChoice] : 999;

    wf::DispatchPacket(app.sessionMessageHandler, sender, std::span<const std::uint8_t>(data + 1, size - 1));
    app.messageQueue.Clear();
    app.CloseSession();
    app.world->sessionSettings.Reset();
    return 0;
}
