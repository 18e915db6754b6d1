// Feeds arbitrary bytes to the pump's packet dispatch and to each kind's
// unmarshal. The first byte chooses: bit 0 the dispatch (the rest is the
// packet) or one kind's unmarshal (the second byte picks the kind, the rest
// is the packet); bit 1 whether this peer is still joining the session.
// A message that unmarshals must marshal again into a packet that
// unmarshals too, and marshal from there to the same payload.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/application.h"
#include "engine/packet_header.h"
#include "fuzz_support.h"
#include "messages/message_catalogue.h"
#include "messages/packet_dispatch.h"

namespace {

using wf::fuzz::Check;

constexpr std::int32_t LocalHandle = 102;

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        created->isMultiplayer = 1;
        created->localPlayerId = LocalHandle;
        created->hostSlot = 0;
        // A few pairs that packets may name: owner 1 and 0x65 with small ids.
        for (std::int32_t id = 0; id < 4; ++id) {
            created->world->remoteReferences.Register(1, id, id);
            created->world->remoteReferences.Register(101, id, 0x10000 + id);
        }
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
    const std::uint8_t mode = data[0];
    app.world->sessionSettings.playerHandles = {101, (mode & 2) != 0 ? 0 : LocalHandle, 0, 0, 0, 0};

    if ((mode & 1) != 0) {
        wf::DispatchPacket(app.sessionMessageHandler, 101, std::span<const std::uint8_t>(data + 1, size - 1));
        app.messageQueue.Clear();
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
        // The kind's target (or another object it must read) is not in this
        // peer's object table: it sends nothing.
        return 0;
    }
    std::vector<std::uint8_t> again{wf::PacketMarker, message->MajorType(), message->MinorType()};
    again.insert(again.end(), payload.begin(), payload.end());
    std::unique_ptr<wf::GameMessage> copy = wf::CreateMessageOfKind(kind);
    Check(copy->Unmarshal(again) == 1);
    // What was read back marshals to the same bytes: reader and writer agree.
    Check(copy->Marshal() == payload);
    return 0;
}
