// The area's sight test on 320-cell lines of a 320 x 320 search map, clear
// and blocked after a few cells, beside a plain integer (Bresenham) walk of
// the same lines over a byte grid of the same walls. Each benchmark reports
// `vs_reference`, its time over the reference's, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/search_bitmap_writer.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::platform::Point;

constexpr std::int32_t Side = 320;
constexpr std::uint8_t Sight[16] = {255, 1, 1, 1, 1, 1, 1, 1, 255, 1, 255, 1, 1, 255, 1, 1};
constexpr std::int16_t LongestRange = 32767;
constexpr std::int32_t LineCount = 32;
// The blocked map has a wall this many cells from the left edge.
constexpr std::int32_t EarlyWall = 8;

using Clock = std::chrono::steady_clock;

struct Scene {
    explicit Scene(bool blocked) : area(0) {
        wf::authoring::SearchArt art = wf::authoring::FilledSearchArt(Side, Side, '.');
        if (blocked) {
            for (std::int32_t y = 0; y < Side; ++y) {
                art.rows[y][EarlyWall] = '#';
            }
        }
        const std::string name = blocked ? "LOSWALL" : "LOSOPEN";
        folder.Write(name, wf::ResourceType::SearchMap, wf::authoring::BuildSearchBitmap(art));
        manager.AddFolder(folder.Path(), 0);
        wf::SetActiveResourceManager(&manager);
        area.searchMap.Load(&area, name);
        wf::SetActiveResourceManager(nullptr);
        walls.resize(static_cast<std::size_t>(Side * Side));
        for (std::int32_t y = 0; y < Side; ++y) {
            for (std::int32_t x = 0; x < Side; ++x) {
                walls[static_cast<std::size_t>(y * Side + x)] = art.rows[y][x] == '#' ? 1 : 0;
            }
        }
    }

    wf::test::ResourceFolderBuilder folder;
    wf::ResourceManager manager;
    wf::Area area;
    std::vector<std::uint8_t> walls;
};

Scene& SceneOf(bool blocked) {
    static const bool quiet = [] {
        wf::SetReportsToStandardError(false);
        return true;
    }();
    static_cast<void>(quiet);
    static std::unique_ptr<Scene> scenes[2];
    std::unique_ptr<Scene>& scene = scenes[blocked ? 1 : 0];
    if (!scene) {
        scene = std::make_unique<Scene>(blocked);
    }
    return *scene;
}

// Lines across the whole map, from the left edge to the right, in cells.
struct Line {
    Point from;
    Point to;
};

std::vector<Line> Lines() {
    std::vector<Line> lines;
    for (std::int32_t i = 0; i < LineCount; ++i) {
        lines.push_back({{0, i * 9}, {Side - 1, Side - 1 - i * 9}});
    }
    return lines;
}

Point PixelOf(const Point& cell) {
    return {cell.x * wf::SearchCellWidth + wf::SearchCellWidth / 2,
            cell.y * wf::SearchCellHeight + wf::SearchCellHeight / 2};
}

// A Bresenham walk that stops at the first wall before the end cell.
int ReferenceSight(const std::vector<std::uint8_t>& walls, Point from, Point to) {
    const std::int32_t dx = std::abs(to.x - from.x);
    const std::int32_t dy = -std::abs(to.y - from.y);
    const std::int32_t stepX = to.x >= from.x ? 1 : -1;
    const std::int32_t stepY = to.y >= from.y ? 1 : -1;
    std::int32_t error = dx + dy;
    while (from.x != to.x || from.y != to.y) {
        if (walls[static_cast<std::size_t>(from.y * Side + from.x)] != 0) {
            return 0;
        }
        const std::int32_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            from.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            from.y += stepY;
        }
    }
    return 1;
}

void LineOfSight(benchmark::State& state) {
    Scene& scene = SceneOf(state.range(0) != 0);
    const std::vector<Line> lines = Lines();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        int seen = 0;
        const Clock::time_point start = Clock::now();
        for (const Line& line : lines) {
            seen += scene.area.CheckLineOfSight(PixelOf(line.from), PixelOf(line.to), Sight, 0, LongestRange);
        }
        benchmark::DoNotOptimize(seen);
        const Clock::time_point middle = Clock::now();
        int referenceSeen = 0;
        for (const Line& line : lines) {
            referenceSeen += ReferenceSight(scene.walls, line.from, line.to);
        }
        benchmark::DoNotOptimize(referenceSeen);
        const Clock::time_point end = Clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        reference += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["vs_reference"] = reference > 0 ? ours / reference : 0;
    state.SetItemsProcessed(state.iterations() * LineCount);
}

BENCHMARK(LineOfSight)->Arg(0)->ArgName("blocked_early");
BENCHMARK(LineOfSight)->Arg(1)->ArgName("blocked_early");

}  // namespace
