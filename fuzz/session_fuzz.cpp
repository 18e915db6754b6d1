// Feeds arbitrary packets to the dispatch with a session present, as the
// host or as a client. The first byte chooses the role (bit 0: host), the
// sender (bits 1-2: one of the three players, or a handle without a slot),
// whether the world holds objects (bit 3: an area with creatures and a
// container owned by the players, so that the object packets reach them)
// and whether several packets follow (bit 4: each a u16 length and its
// bytes, dispatched in turn, so that a packet meets what an earlier one
// left behind); otherwise the rest is one packet. Bit 5 gives every player
// the right to manage the session, so that its requests reach past the
// permission check. Every peer's transport
// is a loopback endpoint, so whatever the receivers send is delivered (and
// dropped with the network).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/loopback_session_transport.h"
#include "fuzz_support.h"
#include "fuzz_world_objects.h"
#include "messages/packet_dispatch.h"
#include "screens/game_screen.h"
#include "engine/user_text_store.h"
#include "session/session_settings.h"

namespace {

// One World serves every input: a new one costs most of an input's time (its
// path search alone). Each input starts from a cleared game, as the World
// clears one itself, with no object and no pair of the remote references.
// The message lines an input printed go too, and the user texts that the
// clearing puts aside for the next game.
void ClearWorld(wf::World& world) {
    world.ClearGame(0, 0);
    static const std::string emptyTexts = wf::UserTextStore().Marshal();
    (void)wf::theApp->stringTable.GetUserTexts().Unmarshal(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(emptyTexts.data()), emptyTexts.size()));
    if (wf::GameScreen* screen = wf::theApp->gameScreen.get()) {
        for (const wf::GameScreen::MessageLine& line : screen->GetMessageLines()) {
            screen->RemoveMessageLine(line.id);
        }
    }
    world.remoteReferences.RemoveAll();
    world.sessionSettings.Reset();
}

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        // The host's screen decides the requests; a client's applies the answers.
        created->gameScreen = std::make_unique<wf::GameScreen>(created, 16);
        // No peer here ever answers a demand: a wait for one ends at once
        // instead of at the fuzzer's time-out.
        created->sessionMessageHandler.syncTimeoutSeconds = 0;
        return created;
    }();
    return *app;
}

constexpr std::uint8_t HostBit = 1;
constexpr std::uint8_t ObjectsBit = 8;
constexpr std::uint8_t SeveralPacketsBit = 16;
constexpr std::uint8_t AllManageBit = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::Application& app = SetUp();
    wf::theApp = &app;
    const std::uint8_t mode = data[0];
    const bool host = (mode & HostBit) != 0;
    const int senderChoice = (mode >> 1) & 3;

    auto network = wf::LoopbackNetwork::Create("fuzz");
    std::unique_ptr<wf::LoopbackSessionTransport> ends[3] = {network->Join("host"), network->Join("anna"),
                                                             network->Join("bert")};
    const std::int32_t handles[3] = {ends[0]->GetHandle(), ends[1]->GetHandle(), ends[2]->GetHandle()};
    const int local = host ? 0 : 1;
    ClearWorld(*app.world);
    if ((mode & ObjectsBit) != 0) {
        wf::fuzz::AddWorldObjects(*app.world, {handles[0], handles[1], handles[2], handles[0]});
    }
    app.OpenSession(std::move(ends[local]), host, handles[local]);
    app.world->sessionSettings.playerHandles = {handles[0], handles[1], handles[2], 0, 0, 0};
    if ((mode & AllManageBit) != 0) {
        for (std::int32_t slot = 0; slot < 3; ++slot) {
            app.world->sessionSettings.SetPermission(slot, static_cast<std::int32_t>(wf::PermissionKind::ManageSession),
                                                     1, 0);
        }
    }
    const std::int32_t sender = senderChoice < 3 ? handles[senderChoice] : 999;

    if ((mode & SeveralPacketsBit) == 0) {
        wf::DispatchPacket(app.sessionMessageHandler, sender,
                           std::span<const std::uint8_t>(data + 1, size - 1));
    } else {
        std::size_t at = 1;
        while (size - at >= 2) {
            std::uint16_t length = 0;
            std::memcpy(&length, data + at, 2);
            at += 2;
            const std::size_t taken = std::min<std::size_t>(length, size - at);
            wf::DispatchPacket(app.sessionMessageHandler, sender,
                               std::span<const std::uint8_t>(data + at, taken));
            at += taken;
        }
    }
    app.messageQueue.Clear();
    app.CloseSession();
    ClearWorld(*app.world);
    return 0;
}
