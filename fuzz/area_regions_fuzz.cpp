// Builds a polygon region and a tile switch from hostile records and a
// hostile shared point table, then uses them as an area does: hit tests,
// the per-tick decision and update, effects, the pointer, toggles, a long
// span of time and the save. Every outline and cell list must stay within
// the table, and every saved record must have its kind's size.
//
// Input: a region record (196 bytes), a tile-switch record (104 bytes), then
// the point table (4 bytes an entry); missing bytes read as zero.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "fuzz_support.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::fuzz::Check;

struct Setup {
    wf::Application* app = nullptr;
    wf::Area* area = nullptr;
    wf::test::ResourceFolderBuilder* folder = nullptr;
};

Setup& SetUp() {
    static Setup setup = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr) {
            wf::fuzz::SilenceReports();
        }
        Setup made;
        made.app = new wf::Application;
        made.app->world = std::make_unique<wf::World>();
        wf::ResourceFactory::Install(made.app->resourceManager);
        wf::SetActiveResourceManager(&made.app->resourceManager);
        made.folder = new wf::test::ResourceFolderBuilder;
        made.folder->Write("FUZZSR", wf::ResourceType::SearchMap,
                           wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(32, 24, '.')));
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        made.app->world->areas[0] = std::make_unique<wf::Area>(0);
        made.area = made.app->world->areas[0].get();
        made.area->world = made.app->world.get();
        made.area->searchMap.Load(made.area, "FUZZSR");
        return made;
    }();
    return setup;
}

template <typename Record>
Record ReadRecord(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    Record record{};
    if (offset < size) {
        std::memcpy(&record, data + offset, std::min(sizeof record, size - offset));
    }
    return record;
}

void Exercise(wf::PolygonRegion& region, std::uint32_t tableCount) {
    Check(region.vertices.size() <= tableCount);
    for (const wf::platform::Point& point :
         {region.position, wf::platform::Point{region.box.left, region.box.top},
          wf::platform::Point{region.box.right - 1, region.box.bottom - 1}, wf::platform::Point{-5, 70000}}) {
        (void)region.IsInside(point);
        (void)region.ContainsPoint(&point);
    }
    (void)region.IsUpdateDue(1, static_cast<std::uint32_t>(region.id));
    region.Update();
    auto detect = std::make_unique<wf::Effect>();
    detect->body.Write(wf::EffectBodyField::Opcode, std::uint32_t{150});
    region.AddEffect(std::move(detect), 0, 0, 0);
    (void)region.AdvanceTime(1000);
    wf::AreaSavedRecord saved;
    region.SaveToRecord(saved);
    Check(saved.bytes.size() == sizeof(wf::AreaRegionRecord));
    Check(saved.pointLists.size() == 1 && saved.pointLists[0].size() == region.vertices.size());
}

void Exercise(wf::TileSwitchObject& tileSwitch, std::uint32_t tableCount) {
    Check(tileSwitch.offCells.size() <= tableCount && tileSwitch.onCells.size() <= tableCount);
    const bool on = tileSwitch.IsOn();
    tileSwitch.Toggle();
    tileSwitch.Toggle();
    Check(tileSwitch.IsOn() == on);
    wf::AreaSavedRecord saved;
    tileSwitch.SaveToRecord(saved);
    Check(saved.bytes.size() == sizeof(wf::AreaTileSwitchRecord));
    Check(saved.pointLists.size() == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    constexpr std::size_t TableOffset = sizeof(wf::AreaRegionRecord) + sizeof(wf::AreaTileSwitchRecord);
    const auto regionRecord = ReadRecord<wf::AreaRegionRecord>(data, size, 0);
    const auto switchRecord = ReadRecord<wf::AreaTileSwitchRecord>(data, size, sizeof(wf::AreaRegionRecord));
    std::vector<wf::AreaPoint> table;
    // Only whole points count: a tail of 1 to 3 bytes adds none.
    if (size >= TableOffset + sizeof(wf::AreaPoint)) {
        table.resize(std::min<std::size_t>((size - TableOffset) / sizeof(wf::AreaPoint), 0xFFFF));
        std::memcpy(table.data(), data + TableOffset, table.size() * sizeof(wf::AreaPoint));
    }
    const auto tableCount = static_cast<std::uint32_t>(table.size());
    const wf::AreaPoint* points = table.empty() ? nullptr : table.data();
    if (wf::PolygonRegion* region =
            wf::PolygonRegion::Construct(setup.area, &regionRecord, points, tableCount)) {
        setup.area->UpdateObjectLists();
        Exercise(*region, tableCount);
        Check(wf::EndAreaObject(*region) == wf::ObjectTableResult::Ok);
    }
    if (wf::TileSwitchObject* tileSwitch =
            wf::TileSwitchObject::Construct(setup.area, &switchRecord, points, tableCount)) {
        Exercise(*tileSwitch, tableCount);
        Check(wf::EndAreaObject(*tileSwitch) == wf::ObjectTableResult::Ok);
        Check(setup.area->tileObjects.empty());
    }
    setup.area->UpdateObjectLists();
    world.FlushDeletes();
    setup.area->objectNames.ClearEntries();
    // What the objects sent is dropped: a queue that grows from run to run
    // costs a leak check after every run.
    setup.app->messageQueue.Clear();
    return 0;
}
