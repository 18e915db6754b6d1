// The game screen's frame at 1920 x 1080, each measured beside a simple
// reference in the same run:
// - an idle frame (an explored area without tiles, the plain panels) beside
//   Area::Draw plus UiPanelSet::Draw alone: goal within 1.1 x; the idle
//   frame allocates nothing (allocs_per_frame);
// - a busy frame (tiles under a fog of mixed keys, 300 creatures, 50
//   coloured glows, every panel redrawn) beside a memcpy of the frame's
//   bytes: goal within 10 x, with the share of the tiles, the area's
//   objects and the panels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "area/area.h"
#include "area/tile_cache.h"
#include "area/tile_layer.h"
#include "area_objects/coloured_glow.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "resources/wed_file.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "support/area_with_creatures.h"
#include "support/resource_folder_builder.h"
#include "support/tile_map_fixture.h"

namespace {

constexpr std::int32_t FrameWidth = 1920;
constexpr std::int32_t FrameHeight = 1080;
// The area's size in tiles. The search map is built at four cells a tile each way, so 40 by 24
// tiles go with a map of 160 by 96 cells.
constexpr std::int32_t Columns = 40;
constexpr std::int32_t Rows = 24;
constexpr std::size_t CreatureCount = 300;
constexpr std::size_t GlowCount = 50;

using wf::bench::LibraryMemcpy;
using wf::bench::Timed;

// What both benchmarks draw from, built once by GetScene. The areas belong to the world's slots
// and are only pointed at here; the device, video surface, tile cache and tile map file live in
// the scene because the areas' views are handed pointers that lead back to them.
struct Scene {
    wf::Application* app = nullptr;
    std::unique_ptr<wf::test::ResourceFolderBuilder> folder;
    wf::DisplayDevice device;
    std::unique_ptr<wf::ScreenVideo> video;
    wf::TileCache cache;
    std::unique_ptr<wf::WedFile> wed;
    wf::Area* idleArea = nullptr;
    wf::Area* busyArea = nullptr;
};

Scene& GetScene() {
    // The first caller builds the scene and later callers get the same one. It is held by a plain
    // pointer and not deleted, so no teardown runs at exit. The building falls outside the
    // measured time, since both benchmarks report only the times they set themselves.
    static Scene* scene = [] {
        wf::SetReportsToStandardError(false);
        auto* made = new Scene;
        wf::ApplicationOptions options;
        options.headless = true;
        options.userSettings = false;
        options.display = wf::DisplayFacts{};
        made->app = new wf::Application(options);
        wf::Application& app = *made->app;
        app.Init();
        app.frameWidth = FrameWidth;
        app.frameHeight = FrameHeight;
        made->folder = std::make_unique<wf::test::ResourceFolderBuilder>();
        wf::test::ResourceFolderBuilder& folder = *made->folder;
        folder.Write(
            "BENCHSR", wf::ResourceType::SearchMap,
            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(Columns * 4, Rows * 4, '.')));
        folder.Write("BENCHCR", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        folder.Write("BENCHB", wf::ResourceType::TileSet,
                     wf::authoring::WriteTileSet(wf::test::SolidTiles(64, 10)));
        folder.Write("BENCHO", wf::ResourceType::TileSet,
                     wf::authoring::WriteTileSet(wf::test::SolidTiles(8, 90)));
        // The files are written before the index is refreshed, so that their names can be found
        // when the areas and tile sets load below.
        app.resourceManager.AddFolder(folder.Path(), 0);
        app.resourceManager.GetIndex().Refresh();
        made->video = std::make_unique<wf::ScreenVideo>(made->device, FrameWidth, FrameHeight, 600);
        (void)made->cache.Init(made->video.get());

        wf::GameScreen& game = *app.gameScreen;
        app.activeScreen = app.mainMenuScreen.get();
        app.mainMenuScreen->SwitchTo(game);
        const wf::platform::Rect viewport = game.GetViewport();
        wf::World& world = *app.world;

        // The busy area (slot 1): tiles, fog, creatures and glows.
        wf::Area& busy = wf::test::LoadExploredArea(world, "BENCHSR", Columns * 4, Rows * 4);
        // The loader fills slot 0, so the area moves to slot 1 to leave room for the idle one.
        // Only the owning pointer moves: the reference taken above still names the same area.
        world.areas[1] = std::move(world.areas[0]);
        made->busyArea = world.areas[1].get();
        made->wed = std::make_unique<wf::WedFile>(
            wf::authoring::BuildWedImage(wf::test::TileMapSpec(Columns, Rows, "BENCHB", {"BENCHO"})));
        wf::AreaView& view = busy.GetView();
        view.SetScreenVideo(made->video.get());
        (void)view.LoadTileLayers(made->wed.get(), 0, wf::TileModeDay);
        (void)view.SetTileCache(&made->cache);
        view.SetViewport(&viewport);
        wf::VisibilityMap& fog = busy.visibilityMap;
        for (std::int32_t y = 0; y < fog.height; ++y) {
            for (std::int32_t x = 0; x < fog.width; ++x) {
                // Blocks of 3 by 3 cells in diagonal bands, six kinds in turn. Along row 0, cells
                // 0 to 2 get 0, cells 3 to 5 get Explored, cells 6 to 17 get 0x8001, and cell 18
                // starts again with 0.
                const std::int32_t kind = (x / 3 + y / 3) % 6;
                const std::uint16_t word = kind == 0 ? 0 : (kind == 1 ? wf::VisibilityMap::Explored : 0x8001);
                fog.cells[static_cast<std::size_t>(y * fog.width + x)].store(word);
            }
        }
        for (std::size_t i = 0; i < CreatureCount; ++i) {
            // Spreads the creatures over x 20 to 1719 and y 20 to 919 the same way in every run.
            // Creature 18 stands at x 20 + 1746 % 1700 = 66 and y 20 + 1098 % 900 = 218. As 97 and
            // 1700 share no factor, no two of the 300 get the same x.
            const wf::platform::Point point{static_cast<std::int32_t>(20 + (i * 97) % 1700),
                                            static_cast<std::int32_t>(20 + (i * 61) % 900)};
            (void)wf::test::PlaceShownCreature(busy, point, wf::ResourceName("BENCHCR"), wf::SortedListKind);
        }
        for (std::size_t i = 0; i < GlowCount; ++i) {
            // The first argument runs from 1 to 12 and starts again: glow 12 gets 1, as glow 0
            // does.
            auto glow = std::make_unique<wf::ColouredGlow>(static_cast<std::int16_t>(1 + i % 12),
                                                           wf::ColouredGlow::RingFlag, 40);
            (void)wf::ColouredGlow::Launch(
                std::move(glow), &busy,
                {static_cast<std::int32_t>(60 + i * 33), static_cast<std::int32_t>(100 + (i * 53) % 800)}, 40,
                wf::VisualListKind);
        }
        busy.UpdateObjectLists();

        // The idle area (slot 0): explored, no tiles, nothing in it.
        wf::Area& idle = wf::test::LoadExploredArea(world, "BENCHSR", Columns * 4, Rows * 4);
        made->idleArea = &idle;
        idle.GetView().SetScreenVideo(made->video.get());
        idle.GetView().SetViewport(&viewport);
        // Slot 0 is the current area between benchmarks; the busy one returns to it when it ends.
        world.SetCurrentArea(0);
        return made;
    }();
    return *scene;
}

wf::VideoSurface& Frame(Scene& scene) {
    return *scene.video->GetFrameSurface();
}

// The frame's parts as the game screen draws them, without the screen.
void DrawParts(Scene& scene, wf::Area& area) {
    wf::VideoSurface& frame = Frame(scene);
    area.Draw(frame, 0);
    // The panel set's Draw takes no surface, so the frame has to be made the active one first.
    wf::SetActiveVideoSurface(&frame);
    scene.app->gameScreen->GetPanelSet().Draw();
}

// Times the whole game frame and its bare parts in every iteration, over the same area and
// surface. Only the game frame counts as the iteration's time; the parts are summed apart for the
// ratio.
void BM_IdleGameScreenFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    scene.app->world->SetCurrentArea(0);
    wf::GameScreen& game = *scene.app->gameScreen;
    wf::VideoSurface& frame = Frame(scene);
    for (int settle = 0; settle < 8; ++settle) {
        game.Draw(frame);  // every panel's countdown runs out
    }
    double frameSeconds = 0;
    double partsSeconds = 0;
    std::uint64_t allocations = 0;
    bool partsFirst = false;
    for (auto _ : state) {
        // The two change places every iteration, so that neither always meets the caches the other
        // has just filled: the first iteration draws the game frame first, the second the parts.
        if (partsFirst) {
            partsSeconds += Timed([&] { DrawParts(scene, *scene.idleArea); });
        }
        // The count is taken tightly around the game frame, so allocations made by the parts alone
        // don't enter allocs_per_frame.
        const std::uint64_t before = wf::bench::AllocationCount();
        const double drawn = Timed([&] { game.Draw(frame); });
        allocations += wf::bench::AllocationCount() - before;
        if (!partsFirst) {
            partsSeconds += Timed([&] { DrawParts(scene, *scene.idleArea); });
        }
        partsFirst = !partsFirst;
        frameSeconds += drawn;
        state.SetIterationTime(drawn);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["parts_us"] = partsSeconds * 1e6 / iterations;
    // A ratio of the summed times, not a mean of ratios: 1.05 means the game frame took 5 % longer
    // than its parts.
    state.counters["x_parts"] = frameSeconds / partsSeconds;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / iterations;
}
// With manual time the library reports what SetIterationTime was given; otherwise the reference
// drawn in the same loop would count too.
BENCHMARK(BM_IdleGameScreenFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each iteration times a full frame, then the memcpy, then each part by itself. The parts are
// drawn again for the shares, so their times are not slices of the measured frame.
void BM_BusyGameScreenFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    wf::World& world = *scene.app->world;
    world.SetCurrentArea(1);
    wf::GameScreen& game = *scene.app->gameScreen;
    wf::VideoSurface& frame = Frame(scene);
    wf::Area& area = *scene.busyArea;
    // As many pixels as the frame holds, filled before the loop: 1920 x 1080 x 4 = 8,294,400 bytes
    // a copy.
    const std::vector<wf::Pixel> source(static_cast<std::size_t>(FrameWidth) * FrameHeight, 0x00112233u);
    double frameSeconds = 0;
    double memcpySeconds = 0;
    double tileSeconds = 0;
    double areaSeconds = 0;
    double panelSeconds = 0;
    for (auto _ : state) {
        const double drawn = Timed([&] {
            // Needed in every iteration, because panels stop redrawing once their countdown has
            // run out, as the idle benchmark relies on. The marking itself is part of the measured
            // time.
            game.GetPanelSet().InvalidateAll(nullptr);
            game.Draw(frame);
        });
        frameSeconds += drawn;
        state.SetIterationTime(drawn);
        memcpySeconds += Timed([&] { LibraryMemcpy(frame.GetPixels(), source.data(), source.size() * 4); });
        // The shares, each part alone.
        tileSeconds += Timed(
            [&] { (void)area.GetView().DrawTiles(&frame, 0, wf::TileModeTinted, &area.visibilityMap); });
        // Area::Draw draws the tiles as well, so the objects' time is found below by taking the
        // tiles' time off.
        areaSeconds += Timed([&] { area.Draw(frame, 0); });
        panelSeconds += Timed([&] {
            wf::SetActiveVideoSurface(&frame);
            game.GetPanelSet().InvalidateAll(nullptr);
            game.GetPanelSet().Draw();
        });
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["memcpy_us"] = memcpySeconds * 1e6 / iterations;
    state.counters["x_memcpy"] = frameSeconds / memcpySeconds;
    // The base is the parts' own sum, so the three shares add up to 1. With tiles at 2 ms, the
    // area at 5 ms and panels at 3 ms, they are 0.25, 0.375 and 0.375.
    const double parts = areaSeconds + panelSeconds;
    state.counters["share_tiles"] = tileSeconds / parts;
    state.counters["share_objects"] = (areaSeconds - tileSeconds) / parts;
    state.counters["share_panels"] = panelSeconds / parts;
    state.counters["listed"] = static_cast<double>(area.objects[0].Count() + area.objects[1].Count());
    // The scene outlives this benchmark, so the current area is put back for whatever runs next.
    world.SetCurrentArea(0);
}
BENCHMARK(BM_BusyGameScreenFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
