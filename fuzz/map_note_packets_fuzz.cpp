// Feeds arbitrary payloads to the session's map-note receivers: as a
// client's "Aa" from the host and as the host's "An" from a client. Neither
// may crash or read past the packet, and an area never keeps more notes
// than its bound.
//
// One application and world with one loaded area serve every input; the
// area's notes are emptied for each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "fuzz_silent_transport.h"
#include "fuzz_support.h"

namespace {

using wf::fuzz::Check;

using wf::fuzz::ClientHandle;
using wf::fuzz::HostHandle;
using wf::fuzz::SilentTransport;

wf::Application& SetUp(SilentTransport*& transport) {
    static SilentTransport* made = nullptr;
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        auto silent = std::make_unique<SilentTransport>();
        made = silent.get();
        created->session = std::move(silent);
        created->isMultiplayer = 1;
        created->hostSlot = 0;
        auto area = std::make_unique<wf::Area>(0);
        area->name = wf::ResourceName("AR0100");
        area->mapNotes.areaName = area->name;
        created->world->areas[0] = std::move(area);
        return created;
    }();
    transport = made;
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilentTransport* transport = nullptr;
    wf::Application& app = SetUp(transport);
    wf::MapNoteList& notes = app.world->areas[0]->mapNotes;
    std::vector<std::uint8_t> packet{wf::PacketMarker, 'A', 'a'};
    packet.insert(packet.end(), data, data + size);

    notes.notes.clear();
    app.isHost = 0;
    app.localPlayerId = ClientHandle;
    transport->host = false;
    app.sessionMessageHandler.OnMapNoteAdd(HostHandle, packet);
    Check(app.sessionMessageHandler.applyingMapNote == 0);
    Check(notes.GetCount() <= 1);

    notes.notes.clear();
    app.isHost = 1;
    app.localPlayerId = HostHandle;
    transport->host = true;
    packet[wf::PacketMinorOffset] = 'n';
    app.sessionMessageHandler.OnMapNoteAddRequest(ClientHandle, packet);
    Check(notes.GetCount() <= 1);
    return 0;
}
