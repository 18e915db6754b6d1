// Feeds arbitrary bytes to the parsers of the ownership packets and to a
// client's carrying out of an "OC" packet. A payload that parses must write
// again to the same bytes; a packet is carried out exactly when its payload
// parses.
//
// One application and world serve every input; the object table and the
// remote references are reset for each. The area entries of a payload that
// parses are renamed to the two areas the world holds before it is carried
// out: loading any other area waits for the drawing side and the host, which
// would make each input take a quarter of a second.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/ownership_payloads.h"
#include "core/world.h"
#include "engine/packet_header.h"
#include "fuzz_support.h"

namespace {

using wf::fuzz::Check;

constexpr std::int32_t LocalHandle = 102;
constexpr std::int32_t AreaOwner = -5;
constexpr const char* FirstAreaName = "AR0100";
constexpr const char* SecondAreaName = "AR0200";

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        created->isMultiplayer = 1;
        created->localPlayerId = LocalHandle;
        created->hostSlot = 0;
        // The first in a slot that area entries are looked up in, the
        // second in one that they are not.
        for (const auto& [slot, name] : {std::pair<std::uint8_t, const char*>{0, FirstAreaName},
                                         std::pair<std::uint8_t, const char*>{7, SecondAreaName}}) {
            auto area = std::make_unique<wf::Area>(slot);
            area->name = wf::ResourceName(name);
            area->areaId = AreaOwner;
            area->firstObjectSerial = 1;
            created->world->areas[slot] = std::move(area);
        }
        return created;
    }();
    return *app;
}

// A fresh world for each input: one object of this peer, then four of the
// area, so that changes can name them by pair or by serial.
void ResetObjects(wf::World& world) {
    world.objectTable.RemoveAll();
    for (int index = 0; index < 5; ++index) {
        world.areaLoading = index == 0 ? 0 : 1;
        world.areaLoadOwner = AreaOwner;
        std::int32_t id = wf::NoObjectId;
        auto* object = new wf::AreaObject;
        if (world.objectTable.Add(&id, object, -1) != wf::ObjectTableResult::Ok) {
            delete object;
        }
    }
    world.areaLoading = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    const std::span<const std::uint8_t> payload(data, size);

    wf::OwnershipChangesPayload changes;
    const bool changesParse = wf::ParseOwnershipChanges(payload, changes);
    if (changesParse) {
        Check(changes.areas.size() <= wf::MaxRegisteredAreas);
        std::vector<std::uint8_t> again;
        Check(wf::WriteOwnershipChanges(changes.areas, changes.changes, again));
        Check(std::vector<std::uint8_t>(payload.begin(), payload.end()) == again);
    } else {
        Check(changes.areas.empty() && changes.changes.empty());
    }

    std::vector<wf::ObjectDeletion> deletions;
    if (wf::ParseDeletions(payload, deletions)) {
        std::vector<std::uint8_t> again;
        Check(wf::WriteDeletions(deletions, again));
        Check(std::vector<std::uint8_t>(payload.begin(), payload.end()) == again);
    } else {
        Check(deletions.empty());
    }

    ResetObjects(*app.world);
    std::vector<std::uint8_t> packet{wf::PacketMarker, 'O', 'C'};
    if (changesParse) {
        for (wf::RegisteredAreaEntry& area : changes.areas) {
            if (!area.name.EqualsText(FirstAreaName) && !area.name.EqualsText(SecondAreaName)) {
                area.name =
                    wf::ResourceName(area.name.View().size() % 2 == 0 ? FirstAreaName : SecondAreaName);
            }
        }
        Check(wf::WriteOwnershipChanges(changes.areas, changes.changes, packet));
    } else {
        packet.insert(packet.end(), payload.begin(), payload.end());
    }
    Check(app.world->remoteReferences.ApplyChanges(packet) == (changesParse ? 1 : 0));
    app.messageQueue.Clear();
    return 0;
}
