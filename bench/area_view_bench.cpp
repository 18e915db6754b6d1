// The area view's hot paths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "area/area_view.h"
#include "authoring/tile_map_writer.h"
#include "bench_timing.h"
#include "engine/display_device.h"
#include "engine/pixel.h"
#include "engine/polygon.h"
#include "engine/screen_video.h"
#include "resources/wed_file.h"

namespace {

using wf::bench::Clock;
using wf::bench::Timed;
using wf::platform::Point;
using wf::platform::Rect;

// ---- ApplyWallOcclusion (the wall masking of one sprite).
//
// A 5120 x 3840 map (8 x 6 wall cells) with 64 wall polygons in every cell,
// half of them line-tested, and 200 sprites of 64 x 96 pixels at fixed
// random places, each masked in the locked work buffer. The reference masks
// each sprite by every polygon of the map whose box meets it (the same mask
// calls, found by scanning the whole polygon table instead of the sprite's
// wall cells). Reports `vs_reference` (view time over reference time) and
// the polygons applied per sprite.

constexpr std::int32_t WallMapWidth = 5120;
// At 640 x 480 a cell, 5120 x 3840 gives 8 columns by 6 rows, 48 cells in all.
constexpr std::int32_t WallMapHeight = 3840;
// With 48 cells this makes 3,072 polygons, the whole table the reference scans for each sprite.
constexpr std::int32_t PolygonsPerCell = 64;
constexpr std::int32_t SpriteCount = 200;
constexpr std::int32_t SpriteWidth = 64;
constexpr std::int32_t SpriteHeight = 96;

// `outlines` and `polygons` run in parallel: entry i of both must describe the same polygon,
// because the reference tests the box in one and masks with the vertices of the other.
struct WallMap {
    std::unique_ptr<wf::WedFile> wed;
    std::vector<std::vector<wf::WedVertex>> outlines;
    std::vector<wf::WedWallPolygon> polygons;
};

// The seed is fixed, so each run measures the same map. Cells are built row by row, columns within
// a row, and that is the order of the entries in `screenCells`.
WallMap BuildWallMap() {
    std::mt19937 random(11);
    wf::authoring::WedImageSpec spec;
    wf::authoring::WedOverlaySpec overlay;
    // The overlay is counted in tiles of 64 pixels: 5120 / 64 = 80 wide, 3840 / 64 = 60 high.
    overlay.width = WallMapWidth / 64;
    overlay.height = WallMapHeight / 64;
    overlay.tileSetName = "WALLS";
    spec.overlays.push_back(overlay);
    WallMap map;
    const std::int32_t cellColumns = WallMapWidth / wf::AreaView::WallCellWidth;
    const std::int32_t cellRows = WallMapHeight / wf::AreaView::WallCellHeight;
    for (std::int32_t row = 0; row < cellRows; ++row) {
        for (std::int32_t column = 0; column < cellColumns; ++column) {
            std::vector<std::uint16_t> listed;
            for (std::int32_t i = 0; i < PolygonsPerCell; ++i) {
                // The ranges keep a polygon inside its own cell: x is at most 559 and w at most
                // 79, so the right edge is at most 638 of 640; y is at most 399 and h at most 79,
                // so the bottom is at most 478 of 480. That is why listing it in one cell is
                // enough. Larger sizes would need entries in the neighbouring cells too.
                const auto x = static_cast<std::uint16_t>(column * 640 + random() % 560);
                const auto y = static_cast<std::uint16_t>(row * 480 + random() % 400);
                const auto w = static_cast<std::uint16_t>(30 + random() % 50);
                const auto h = static_cast<std::uint16_t>(20 + random() % 60);
                // A box with a sloping top: for h = 60 the right end of the top edge lies 20
                // pixels below the left end.
                std::vector<wf::WedVertex> outline = {
                    {x, y},
                    {static_cast<std::uint16_t>(x + w), static_cast<std::uint16_t>(y + h / 3)},
                    {static_cast<std::uint16_t>(x + w), static_cast<std::uint16_t>(y + h)},
                    {x, static_cast<std::uint16_t>(y + h)}};
                // Even polygons carry the flag and odd ones do not, 32 of each in a cell.
                const std::uint8_t flags = i % 2 == 0 ? 0x01 : 0x00;
                listed.push_back(wf::authoring::AddWallPolygon(spec, outline, flags));
                map.outlines.push_back(outline);
            }
            // A cell stores where its run of indices starts and how long it is, so the entry must
            // be pushed before the indices are appended: the first cell gets {0, 64}, the second
            // {64, 64}.
            spec.screenCells.push_back({static_cast<std::uint16_t>(spec.polygonIndices.size()),
                                        static_cast<std::uint16_t>(listed.size())});
            spec.polygonIndices.insert(spec.polygonIndices.end(), listed.begin(), listed.end());
        }
    }
    // The spec goes away on return, so the reference's polygon table is copied out of it here.
    map.polygons = spec.wallPolygons;
    map.wed = std::make_unique<wf::WedFile>(wf::authoring::BuildWedImage(spec));
    return map;
}

// x falls in 32 to 5087 and y in 96 to 3839, so the rectangle of each sprite lies wholly on the
// map.
std::vector<Point> SpriteFeet() {
    std::mt19937 random(5);
    std::vector<Point> feet;
    for (std::int32_t i = 0; i < SpriteCount; ++i) {
        feet.push_back({static_cast<std::int32_t>(SpriteWidth / 2 + random() % (WallMapWidth - SpriteWidth)),
                        static_cast<std::int32_t>(SpriteHeight + random() % (WallMapHeight - SpriteHeight))});
    }
    return feet;
}

// The foot is the middle of the bottom edge: {100, 200} gives left 68, top 104, right 132, bottom
// 200.
Rect SpriteRect(Point foot) {
    return {foot.x - SpriteWidth / 2, foot.y - SpriteHeight, foot.x + SpriteWidth / 2, foot.y};
}

void BM_ApplyWallOcclusionPerSprite(benchmark::State& state) {
    WallMap map = BuildWallMap();
    // The parsed map must be held while the view uses it; the Release at the end pairs with this
    // call.
    if (map.wed->Demand() == nullptr) {
        state.SkipWithError("the wall map does not parse");
        return;
    }
    wf::DisplayDevice device;
    wf::ScreenVideo video(device, 640, 480, 0);
    wf::AreaView view(WallMapWidth, WallMapHeight);
    view.SetScreenVideo(&video);
    view.wed = map.wed.get();
    const std::vector<Point> feet = SpriteFeet();
    const Rect sprite{0, 0, SpriteWidth, SpriteHeight};
    // The foot's place inside the sprite's own rectangle, which must agree with SpriteRect.
    const Point centre{SpriteWidth / 2, SpriteHeight};

    double viewSeconds = 0;
    double referenceSeconds = 0;
    std::int64_t applied = 0;
    // Kept outside the loops so that its storage is reused and the reference does not pay for an
    // allocation per polygon.
    std::vector<Point> outline;
    for (auto _ : state) {
        viewSeconds += Timed([&] {
            for (const Point& foot : feet) {
                // Both sides lock and unlock once per sprite inside the timed work, so the ratio
                // includes that cost on each side.
                static_cast<void>(video.LockSprite(sprite, 0));
                benchmark::DoNotOptimize(
                    view.ApplyWallOcclusion(foot.x, foot.y, 0, centre, SpriteRect(foot), 0, 0));
                // Read after each call and summed over all sprites and iterations; divided by
                // `sprites` below.
                applied += view.wallPolygonsApplied;
                video.UnlockSprite(0, nullptr, {0, 0});
            }
        });
        referenceSeconds += Timed([&] {
            for (const Point& foot : feet) {
                static_cast<void>(video.LockSprite(sprite, 0));
                const Rect rect = SpriteRect(foot);
                const wf::PixelCanvas canvas = video.GetSpriteCanvas();
                for (std::size_t i = 0; i < map.polygons.size(); ++i) {
                    const wf::WedWallPolygon& polygon = map.polygons[i];
                    // Edges that merely touch count as meeting: a polygon whose maxX equals
                    // rect.left is still masked.
                    if (polygon.maxX < rect.left || polygon.minX > rect.right || polygon.maxY < rect.top ||
                        polygon.minY > rect.bottom) {
                        continue;
                    }
                    outline.clear();
                    for (const wf::WedVertex& vertex : map.outlines[i]) {
                        outline.push_back({vertex.x, vertex.y});
                    }
                    benchmark::DoNotOptimize(
                        wf::Polygon::MaskSprite(outline.data(), static_cast<std::int32_t>(outline.size()),
                                                canvas, rect, wf::MaskPixel, 1, foot));
                }
                video.UnlockSprite(0, nullptr, {0, 0});
            }
        });
    }
    // The view only borrows the map, so its pointer is cleared before the map is released.
    view.wed = nullptr;
    map.wed->Release();
    // One iteration masks all 200 sprites, so ten iterations count as 2,000.
    const double sprites = static_cast<double>(state.iterations()) * SpriteCount;
    state.counters["ns_per_sprite"] = viewSeconds * 1e9 / sprites;
    state.counters["reference_ns_per_sprite"] = referenceSeconds * 1e9 / sprites;
    state.counters["vs_reference"] = referenceSeconds > 0 ? viewSeconds / referenceSeconds : 0;
    state.counters["polygons_per_sprite"] = static_cast<double>(applied) / sprites;
    state.SetItemsProcessed(static_cast<std::int64_t>(sprites));
}
// The time the library prints covers the view and the reference together; the counters hold the
// separate figures.
BENCHMARK(BM_ApplyWallOcclusionPerSprite)->Unit(benchmark::kMicrosecond);

// ---- End of the wall masking.

}  // namespace
