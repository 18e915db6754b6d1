// The area view's tile drawing and paging, each measured beside a simple reference in the
// same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "area/area_view.h"
#include "area/tile_cache.h"
#include "area/visibility_map.h"
#include "bench_timing.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "resources/wed_file.h"
#include "support/resource_folder_builder.h"
#include "support/tile_map_fixture.h"

// ---- The tile draw: DrawTiles of a view (arguments: its width and height,
// 640 x 480 and 1920 x 1080, so that growth shows in one run) beside memcpy
// of its bytes; PageTiles over a map with large overlays.
namespace tile_draw {

using wf::Pixel;

// The view of the paging benchmark.
constexpr std::int32_t ViewWidth = 1920;
constexpr std::int32_t ViewHeight = 1080;
constexpr std::int32_t BaseTiles = 64;

using wf::bench::LibraryMemcpy;

// A map of columns x rows cells showing the base tiles in turn, every
// seventh cell with overlay 1 (a grid of overlaySide x overlaySide cells)
// showing through the left half of its base tile.
wf::authoring::WedImageSpec MapSpec(std::uint16_t columns, std::uint16_t rows, std::uint16_t overlaySide) {
    wf::authoring::WedImageSpec spec = wf::test::TileMapSpec(columns, rows, "BENCHB", {"BENCHO"});
    for (std::size_t k = 0; k < spec.overlays[0].tileIndices.size(); ++k) {
        spec.overlays[0].tileIndices[k] = static_cast<std::uint16_t>(k % BaseTiles);
        if (k % 7 == 3) {
            spec.overlays[0].cells[k].flags = 0x02;
        }
    }
    wf::authoring::WedOverlaySpec& overlay = spec.overlays[1];
    overlay.width = overlaySide;
    overlay.height = overlaySide;
    overlay.cells.assign(static_cast<std::size_t>(overlaySide) * overlaySide, overlay.cells[0]);
    overlay.tileIndices.clear();
    for (std::size_t i = 0; i < overlay.cells.size(); ++i) {
        overlay.cells[i].firstTileIndex = static_cast<std::uint16_t>(i);
        overlay.tileIndices.push_back(static_cast<std::uint16_t>(i % 8));
    }
    return spec;
}

// A bound view over a synthetic area with its tile sets, a screen video of
// `slots` tile surfaces and a fog of mixed keys.
class Scene {
public:
    Scene(std::int32_t slots, std::uint16_t columns, std::uint16_t rows, std::uint16_t overlaySide,
          std::int32_t viewWidth = ViewWidth, std::int32_t viewHeight = ViewHeight)
        : viewWidth_(viewWidth), viewHeight_(viewHeight), video_(device_, viewWidth, viewHeight, slots) {
        std::vector<wf::authoring::TileLayout> base = wf::test::SolidTiles(BaseTiles, 10);
        base[3] = wf::test::HalfSeeThroughTile(wf::test::SolidColour(10, 3));
        folder_.Write("BENCHB", wf::ResourceType::TileSet, wf::authoring::WriteTileSet(base));
        folder_.Write("BENCHO", wf::ResourceType::TileSet,
                      wf::authoring::WriteTileSet(wf::test::SolidTiles(8, 90)));
        manager_.AddFolder(folder_.Path(), 0);
        wf::SetActiveResourceManager(&manager_);
        (void)cache_.Init(&video_);
        wed_ =
            std::make_unique<wf::WedFile>(wf::authoring::BuildWedImage(MapSpec(columns, rows, overlaySide)));
        view_ = std::make_unique<wf::AreaView>();
        (void)view_->LoadTileLayers(wed_.get(), 0, wf::TileModeDay);
        (void)view_->SetTileCache(&cache_);
        view_->viewport = {0, 0, viewWidth_, viewHeight_};
        visibility_.Attach(nullptr, view_.get(), nullptr, 0);
        for (std::int32_t y = 0; y < visibility_.height; ++y) {
            for (std::int32_t x = 0; x < visibility_.width; ++x) {
                const std::int32_t kind = (x / 3 + y / 3) % 6;
                const std::uint16_t word = kind == 0 ? 0 : (kind == 1 ? wf::VisibilityMap::Explored : 0x8001);
                visibility_.cells[static_cast<std::size_t>(y * visibility_.width + x)].store(word);
            }
        }
    }
    ~Scene() {
        view_.reset();
        visibility_.Detach();
        wf::SetActiveResourceManager(nullptr);
    }

    wf::AreaView& View() { return *view_; }
    wf::TileCache& Cache() { return cache_; }
    // Moves the view and pages the cells it shows.
    void LookAt(std::int32_t x, std::int32_t y) {
        view_->viewX = x;
        view_->viewY = y;
        (void)view_->PageTiles(x / 64, y / 64, (x + viewWidth_ - 1) / 64, (y + viewHeight_ - 1) / 64);
    }
    // The picture mode of the draw: the benchmarks below draw the day
    // pictures plain; the area's own draw asks for the tinted mode with the
    // layers' tint (BM_DrawTilesAsTheArea).
    void SetMode(std::uint8_t mode) { mode_ = mode; }
    int Draw() { return view_->DrawTiles(video_.GetFrameSurface(), 0, mode_, &visibility_); }
    Pixel* Frame() { return video_.GetFrameSurface()->GetPixels(); }
    std::int32_t ViewPixels() const { return viewWidth_ * viewHeight_; }

private:
    std::int32_t viewWidth_;
    std::int32_t viewHeight_;
    std::uint8_t mode_ = wf::TileModeDay;
    wf::DisplayDevice device_;
    wf::ScreenVideo video_;
    wf::test::ResourceFolderBuilder folder_;
    wf::ResourceManager manager_;
    wf::TileCache cache_;
    std::unique_ptr<wf::WedFile> wed_;
    std::unique_ptr<wf::AreaView> view_;
    wf::VisibilityMap visibility_;
};

// The drawing beside memcpy of the frame's bytes, in turn first and second,
// by the thread's processor time (bench_timing.h): on a busy machine the wall
// clock counts the waits for a processor, which land on either side at
// random.
template <typename Draw>
void MeasureBesideMemcpy(benchmark::State& state, Scene& scene, const Draw& draw) {
    Pixel* frame = scene.Frame();
    const std::vector<Pixel> source(static_cast<std::size_t>(scene.ViewPixels()), 0x00112233u);
    const auto copy = [&] { LibraryMemcpy(frame, source.data(), source.size() * sizeof(Pixel)); };
    double drawSeconds = 0;
    double copySeconds = 0;
    bool copyFirst = false;
    for (auto _ : state) {
        if (copyFirst) {
            copySeconds += wf::bench::TimedOnCpu(copy);
        }
        const double drawn = wf::bench::TimedOnCpu(draw);
        if (!copyFirst) {
            copySeconds += wf::bench::TimedOnCpu(copy);
        }
        copyFirst = !copyFirst;
        drawSeconds += drawn;
        state.SetIterationTime(drawn);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{scene.ViewPixels()} * 4);
    state.counters["memcpy_us"] = copySeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = drawSeconds / copySeconds;
}

// Every visible tile holds a slot and stays rendered: each frame copies the tiles.
// The view sizes of the draw benchmarks.
void ViewSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"width", "height"})->Args({640, 480})->Args({1920, 1080});
}

void BM_DrawTilesFullCache(benchmark::State& state) {
    Scene scene(1024, 40, 30, 2, static_cast<std::int32_t>(state.range(0)),
                static_cast<std::int32_t>(state.range(1)));
    scene.LookAt(64, 64);
    (void)scene.Draw();
    MeasureBesideMemcpy(state, scene, [&] { (void)scene.Draw(); });
}
BENCHMARK(BM_DrawTilesFullCache)->Apply(ViewSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// No slot is free: every tile is drawn every frame from its set's pixels
// straight onto the frame with its fog in one pass (a base tile over an
// overlay colour-keyed). The game draws this way only the tiles that find
// no slot (its cache holds half as many tiles again as the screen shows),
// and the fog here has an edge every three cells, far more than a view of
// the game has: a frame of the game costs less than this one.
void BM_DrawTilesExhaustedCache(benchmark::State& state) {
    Scene scene(1, 40, 30, 2, static_cast<std::int32_t>(state.range(0)),
                static_cast<std::int32_t>(state.range(1)));
    (void)scene.View().GetLayer(1)->AddTileReference(7);  // takes the one slot
    scene.LookAt(64, 64);
    MeasureBesideMemcpy(state, scene, [&] { (void)scene.Draw(); });
}
BENCHMARK(BM_DrawTilesExhaustedCache)->Apply(ViewSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The full and the exhausted cache (argument 3: 0 full, 1 exhausted) in
// the mode the area's draw uses every frame: the tiles' own pictures with
// the layers' tint.
void BM_DrawTilesAsTheArea(benchmark::State& state) {
    const bool exhausted = state.range(2) != 0;
    Scene scene(exhausted ? 1 : 1024, 40, 30, 2, static_cast<std::int32_t>(state.range(0)),
                static_cast<std::int32_t>(state.range(1)));
    scene.SetMode(wf::TileModeTinted);
    if (exhausted) {
        (void)scene.View().GetLayer(1)->AddTileReference(7);  // takes the one slot
    }
    scene.LookAt(64, 64);
    (void)scene.Draw();
    MeasureBesideMemcpy(state, scene, [&] { (void)scene.Draw(); });
}
BENCHMARK(BM_DrawTilesAsTheArea)
    ->ArgNames({"width", "height", "exhausted"})
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The view scrolls 4 pixels a frame to the right and back: paging and drawing.
void BM_DrawTilesScrolling(benchmark::State& state) {
    const auto viewWidth = static_cast<std::int32_t>(state.range(0));
    Scene scene(1024, 40, 30, 2, viewWidth, static_cast<std::int32_t>(state.range(1)));
    std::int32_t x = 0;
    std::int32_t step = 4;
    scene.LookAt(x, 32);
    (void)scene.Draw();
    MeasureBesideMemcpy(state, scene, [&] {
        if (x + step < 0 || x + step > 40 * 64 - viewWidth) {
            step = -step;
        }
        x += step;
        scene.LookAt(x, 32);
        (void)scene.Draw();
    });
}
BENCHMARK(BM_DrawTilesScrolling)->Apply(ViewSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Paging a view one column to the right and back on an 80 x 60 map whose
// overlay is a grid of side x side cells (each visible cell showing the
// overlay references its whole grid).
void BM_PageTilesLargeOverlays(benchmark::State& state) {
    const auto side = static_cast<std::uint16_t>(state.range(0));
    Scene scene(4096, 80, 60, side);
    scene.LookAt(0, 0);
    std::int32_t column = 0;
    for (auto _ : state) {
        column = column == 0 ? 1 : 0;
        (void)scene.View().PageTiles(column, 0, column + 29, 16);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageTilesLargeOverlays)->Arg(2)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace tile_draw
