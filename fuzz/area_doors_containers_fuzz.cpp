// Builds a door and a container from hostile area records over a hostile
// shared vertex table and item table, then uses, opens, hit-tests, saves
// and marshals them and aims every effect they carry out at them. Every
// run of a record beyond its table must be cut to the table; the saved
// records must hold the counts of the lists beside them.
//
// Input: a selector byte, the vertex count (u16), a 200-byte door record, a
// 192-byte container record, the vertices (4 bytes each) and then item
// records (20 bytes each) to the end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area/area_file_format.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "core/application.h"
#include "core/world.h"
#include "effects/effect.h"
#include "fuzz_support.h"

namespace {

using wf::fuzz::Check;

constexpr std::size_t HeaderSize = 3 + sizeof(wf::AreaDoorRecord) + sizeof(wf::AreaContainerRecord);

wf::Application& SetUp() {
    static wf::Application* app = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr) {
            wf::fuzz::SilenceReports();
        }
        auto* made = new wf::Application;
        made->world = std::make_unique<wf::World>();
        return made;
    }();
    return *app;
}

void ClearWorld(wf::World& world) {
    world.deletingAreas = 1;
    for (auto& area : world.areas) {
        area.reset();
    }
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
    world.FlushDeletes();
}

std::unique_ptr<wf::Effect> EffectOf(std::uint32_t opcode, std::uint32_t param) {
    auto effect = std::make_unique<wf::Effect>();
    effect->body.Write<std::uint32_t>(wf::EffectBodyField::Opcode, opcode);
    effect->body.Write<std::uint32_t>(wf::EffectBodyField::Param1, param);
    return effect;
}

void ExerciseDoor(wf::Door& door, std::uint8_t selector) {
    const wf::platform::Point probes[] = {door.position, door.usePoints[0], {0, 0}, {-5, 70000}};
    for (const wf::platform::Point& probe : probes) {
        static_cast<void>(door.ContainsPoint(&probe));
        static_cast<void>(door.GetNearestUsePoint(probe));
    }
    door.Use(door.identity, selector & 1);
    door.SetOpen(static_cast<std::uint8_t>(selector >> 1 & 1), door.flags ^ selector, 1, 0);
    for (const std::uint32_t opcode : {125u, 150u, 146u, 177u, 127u}) {
        door.AddEffect(EffectOf(opcode, selector), 0, 0, 0);
    }
    wf::AreaSavedRecord saved;
    door.SaveToRecord(saved);
    Check(saved.bytes.size() == sizeof(wf::AreaDoorRecord) && saved.pointLists.size() == 4);
    wf::AreaDoorRecord written{};
    std::memcpy(&written, saved.bytes.data(), sizeof written);
    Check(written.openOutlineCount == saved.pointLists[0].size());
    Check(written.closedCellsCount == saved.pointLists[3].size());
}

void ExerciseContainer(wf::Container& container, std::uint8_t selector) {
    const wf::platform::Point probes[] = {container.centre, {0, 0}, {container.bounds.right - 1, 3}};
    for (const wf::platform::Point& probe : probes) {
        static_cast<void>(container.ContainsPoint(&probe));
    }
    for (std::int32_t slot = 0; slot < container.CountItems(); ++slot) {
        static_cast<void>(container.GetItemAt(slot));
    }
    for (const std::uint32_t opcode : {125u, 150u, 146u, 177u}) {
        container.AddEffect(EffectOf(opcode, selector), 0, 0, 0);
    }
    std::vector<std::uint8_t> peers;
    container.MarshalForPeers(peers);
    wf::AreaSavedRecord saved;
    container.SaveToRecord(saved);
    wf::AreaContainerRecord written{};
    std::memcpy(&written, saved.bytes.data(), sizeof written);
    Check(written.itemCount == saved.items.size());
    Check(written.pointCount == saved.pointLists.front().size());
    Check(peers.size() == 197 + peers[0] + 4 * saved.pointLists.front().size() + 20 * saved.items.size());
    static_cast<void>(container.AdvanceTime((selector & 4) != 0 ? 100000u : 10u));
    container.CompactItems();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    wf::Application& app = SetUp();
    wf::World& world = *app.world;
    ClearWorld(world);
    const std::uint8_t selector = data[0];
    std::uint16_t vertexCount = 0;
    std::memcpy(&vertexCount, data + 1, 2);
    wf::AreaDoorRecord door{};
    std::memcpy(&door, data + 3, sizeof door);
    wf::AreaContainerRecord container{};
    std::memcpy(&container, data + 3 + sizeof door, sizeof container);
    // The tables hold what is really there.
    const std::size_t rest = size - HeaderSize;
    const std::size_t vertices = std::min<std::size_t>(vertexCount, rest / sizeof(wf::AreaPoint));
    std::vector<wf::AreaPoint> vertexTable(vertices);
    if (vertices != 0) {
        std::memcpy(vertexTable.data(), data + HeaderSize, vertices * sizeof(wf::AreaPoint));
    }
    const std::size_t itemBytes = rest - vertices * sizeof(wf::AreaPoint);
    std::vector<wf::AreaItemRecord> itemTable(itemBytes / sizeof(wf::AreaItemRecord));
    if (!itemTable.empty()) {
        std::memcpy(itemTable.data(), data + HeaderSize + vertices * sizeof(wf::AreaPoint),
                    itemTable.size() * sizeof(wf::AreaItemRecord));
    }
    world.areas[0] = std::make_unique<wf::Area>(0);
    wf::Area& area = *world.areas[0];
    area.name = wf::ResourceName("AR0100");
    wf::Door* builtDoor =
        wf::Door::Construct(&area, &door, vertexTable.empty() ? nullptr : vertexTable.data(),
                            static_cast<std::uint32_t>(vertexTable.size()));
    wf::Container* builtContainer = wf::Container::Construct(
        &area, &container, vertexTable.empty() ? nullptr : vertexTable.data(),
        static_cast<std::uint32_t>(vertexTable.size()), itemTable.empty() ? nullptr : itemTable.data(),
        static_cast<std::uint32_t>(itemTable.size()));
    area.UpdateObjectLists();
    if (builtDoor != nullptr) {
        Check(builtDoor->openOutline.size() <= vertexTable.size() &&
              builtDoor->closedCells.size() <= vertexTable.size());
        ExerciseDoor(*builtDoor, selector);
    }
    if (builtContainer != nullptr) {
        Check(builtContainer->itemSlots.size() <= itemTable.size());
        ExerciseContainer(*builtContainer, selector);
    }
    ClearWorld(world);
    // What the objects sent is dropped: a queue that grows from run to run
    // costs a leak check after every run.
    app.messageQueue.Clear();
    return 0;
}
