// An area's tile map bound to its view from a hostile WED: the tile layers
// are built from the overlays' tile sets (a folder of small sets, some with
// rain variants), the cells of two rectangles are paged in and out, uncovered
// cells are flushed, a door is switched, and the map is drawn at two view
// positions into a memory screen. Reads and writes outside the image are
// caught by the address sanitizer; the paging must give back every reference.
//
// Input: one byte of area flags (bit 0x04 asks for rain variants), then the
// "WED " image.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "area/area_view.h"
#include "area/door_tiles.h"
#include "area/tile_cache.h"
#include "area/visibility_map.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "fuzz_support.h"
#include "resources/wed_file.h"
#include "support/resource_folder_builder.h"
#include "support/tile_map_fixture.h"

namespace {

using namespace wf;

struct Setup {
    test::ResourceFolderBuilder* folder = nullptr;
    ResourceManager* manager = nullptr;
    DisplayDevice* device = nullptr;
    ScreenVideo* video = nullptr;
    TileCache* cache = nullptr;
};

// Built once and kept for the process (the fuzzer never ends it cleanly).
const Setup& GetSetup() {
    static Setup setup = [] {
        Setup made;
        made.folder = new test::ResourceFolderBuilder;
        for (const char* name : {"BASE", "OVER", "OVERR", "TILES"}) {
            made.folder->Write(name, ResourceType::TileSet, authoring::WriteTileSet(test::SolidTiles(12, 5)));
        }
        made.manager = new ResourceManager;
        made.manager->AddFolder(made.folder->Path(), 0);
        made.device = new DisplayDevice;
        made.video = new ScreenVideo(*made.device, 320, 192, 16);
        made.cache = new TileCache;
        (void)made.cache->Init(made.video);
        return made;
    }();
    return setup;
}

bool CacheIsEmpty(const TileCache& cache) {
    for (std::int32_t slot = 0; slot < cache.count; ++slot) {
        if (cache.entries[static_cast<std::size_t>(slot)].tileIndex != -1) {
            return false;
        }
    }
    return true;
}

void Draw(AreaView& view, VisibilityMap& visibility, VideoSurface* frame, platform::Point position) {
    view.viewX = position.x;
    view.viewY = position.y;
    (void)view.PageTiles(position.x / 64, position.y / 64, position.x / 64 + 5, position.y / 64 + 3);
    (void)view.DrawTiles(frame, 0, TileModeDay, &visibility);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceReports();
    if (size < 1) {
        return 0;
    }
    const Setup& setup = GetSetup();
    SetActiveResourceManager(setup.manager);
    const std::uint16_t areaFlags = data[0];
    WedFile wed(std::vector<std::uint8_t>(data + 1, data + size));
    {
        AreaView view;
        (void)view.LoadTileLayers(&wed, areaFlags, TileModeDay);
        (void)view.SetTileCache(setup.cache);
        view.viewport = {0, 0, 320, 192};
        VisibilityMap visibility;
        // The grid is sized by the world; a huge world is not drawn with fog.
        const bool smallWorld = view.worldWidth <= 5120 && view.worldHeight <= 3840;
        if (smallWorld) {
            visibility.Attach(nullptr, &view, nullptr, 0);
            visibility.ExploreAll();
        }
        Draw(view, visibility, setup.video->GetFrameSurface(), {0, 0});
        DoorTiles door;
        if (view.wed != nullptr && wed.GetDoorCount() > 0 && wed.GetDoor(0) != nullptr) {
            DoorTiles::Name name{};
            std::memcpy(name.data(), wed.GetDoor(0)->name, name.size());
            door.Init(&wed, name, {}, DoorTiles::OwnTileState);
            door.Toggle();
            door.Apply(view);
        }
        Draw(view, visibility, setup.video->GetFrameSurface(), {96, 70});
        view.pendingRect = {-2, -2, 7, 7};
        view.scrollDirection = 1 + data[0] % 9;
        (void)view.FlushPendingCells(1);
        (void)view.PreloadTiles();
        (void)view.ReleasePagedTiles();
        visibility.Detach();
        (void)view.Unload();
    }
    // Unbinding gives back the demand and every slot the layers held.
    fuzz::Check(wed.GetDemandCount() == 0);
    fuzz::Check(CacheIsEmpty(*setup.cache));
    setup.cache->Reset();
    SetActiveResourceManager(nullptr);
    return 0;
}
