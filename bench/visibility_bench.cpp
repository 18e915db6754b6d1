// Line of sight and the visibility update on 320 x 320 search maps (open,
// 20 % obstacles, walled rooms):
// - RevealAlongLine and a CellCost line walk, each beside a Bresenham walk
//   over a byte grid of the same walls, on the same 64 lines from the
//   centre to the edge;
// - one tick of one and of six radius-14 viewers moving on the walled map, beside a
//   naive reveal that walks a Bresenham line to every cell in reach.
// Each benchmark reports `vs_reference`, its time over the reference's,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::platform::Point;

constexpr std::int32_t Side = 320;
constexpr std::uint8_t Sight[16] = {255, 1, 1, 1, 1, 1, 1, 1, 255, 1, 255, 1, 1, 255, 1, 1};
constexpr std::int32_t LineCount = 64;
constexpr std::uint8_t ViewRadius = 14;

enum MapKind : int { OpenMap, ObstacleMap, WalledMap };

using wf::bench::Clock;
using wf::bench::Timed;

wf::authoring::SearchArt MakeArt(MapKind kind) {
    wf::authoring::SearchArt art = wf::authoring::FilledSearchArt(Side, Side, '.');
    std::mt19937 random(7);
    for (std::int32_t y = 0; y < Side; ++y) {
        for (std::int32_t x = 0; x < Side; ++x) {
            bool wall = false;
            if (kind == ObstacleMap) {
                wall = random() % 5 == 0;
            } else if (kind == WalledMap) {
                // Rooms of 24 x 24 cells with a doorway of 4 in each wall.
                const bool onWall = x % 24 == 0 || y % 24 == 0;
                const bool doorway = (x % 24 >= 10 && x % 24 < 14) || (y % 24 >= 10 && y % 24 < 14);
                wall = onWall && !doorway;
            }
            art.rows[y][x] = wall ? '#' : '.';
        }
    }
    art.rows[Side / 2][Side / 2] = '.';
    return art;
}

// A search map and a visibility map over it, and the same walls as bytes.
struct Scene {
    explicit Scene(MapKind kind) : view(Side * wf::SearchCellWidth, Side * wf::SearchCellHeight) {
        const wf::authoring::SearchArt art = MakeArt(kind);
        folder.Write("BENCH" + std::to_string(kind), wf::ResourceType::SearchMap,
                     wf::authoring::BuildSearchBitmap(art));
        manager.AddFolder(folder.Path(), 0);
        wf::SetActiveResourceManager(&manager);
        search.Load(nullptr, "BENCH" + std::to_string(kind));
        wf::SetActiveResourceManager(nullptr);
        visibility.Attach(nullptr, &view, &search, 0);
        walls.resize(static_cast<std::size_t>(Side * Side));
        for (std::int32_t y = 0; y < Side; ++y) {
            for (std::int32_t x = 0; x < Side; ++x) {
                walls[static_cast<std::size_t>(y * Side + x)] = art.rows[y][x] == '#' ? 1 : 0;
            }
        }
    }

    wf::test::ResourceFolderBuilder folder;
    wf::ResourceManager manager;
    wf::SearchMap search;
    wf::AreaView view;
    wf::VisibilityMap visibility;
    std::vector<std::uint8_t> walls;
};

Scene& SceneOf(MapKind kind) {
    static const bool quiet = [] {
        wf::SetReportsToStandardError(false);
        return true;
    }();
    static_cast<void>(quiet);
    static std::unique_ptr<Scene> scenes[3];
    if (!scenes[kind]) {
        scenes[kind] = std::make_unique<Scene>(kind);
    }
    return *scenes[kind];
}

// The search cells of the line ends: the centre and points on the edge.
struct Line {
    Point from;
    Point to;
};

std::vector<Line> Lines() {
    std::vector<Line> lines;
    for (std::int32_t i = 0; i < LineCount; ++i) {
        const double angle = 2 * 3.14159265358979 * i / LineCount;
        const Point to{std::clamp(static_cast<std::int32_t>(Side / 2 + 200 * std::cos(angle)), 0, Side - 1),
                       std::clamp(static_cast<std::int32_t>(Side / 2 + 200 * std::sin(angle)), 0, Side - 1)};
        lines.push_back({{Side / 2, Side / 2}, to});
    }
    return lines;
}

// A Bresenham walk from one cell to another; `visit` answers false to stop.
template <typename Visit>
void WalkLine(Point from, Point to, const Visit& visit) {
    const std::int32_t dx = std::abs(to.x - from.x);
    const std::int32_t dy = std::abs(to.y - from.y);
    const std::int32_t stepX = to.x >= from.x ? 1 : -1;
    const std::int32_t stepY = to.y >= from.y ? 1 : -1;
    const bool xLonger = dx >= dy;
    const std::int32_t longer = xLonger ? dx : dy;
    const std::int32_t shorter = xLonger ? dy : dx;
    std::int32_t error = 2 * shorter - longer;
    Point cell = from;
    for (std::int32_t step = 0; step <= longer; ++step) {
        if (!visit(cell)) {
            return;
        }
        const bool shortSteps = error > 0;
        error += shortSteps ? 2 * (shorter - longer) : 2 * shorter;
        cell.x += xLonger || shortSteps ? stepX : 0;
        cell.y += !xLonger || shortSteps ? stepY : 0;
    }
}

// The reference: the same lines over the byte grid, stopping at a wall.
std::int64_t ByteGridLines(const Scene& scene, const std::vector<Line>& lines) {
    std::int64_t cells = 0;
    for (const Line& line : lines) {
        WalkLine(line.from, line.to, [&](Point cell) {
            ++cells;
            return scene.walls[static_cast<std::size_t>(cell.y * Side + cell.x)] == 0;
        });
    }
    return cells;
}

template <typename Work>
void RunAgainstByteGrid(benchmark::State& state, const Scene& scene, const std::vector<Line>& lines,
                        const Work& work) {
    double own = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        own += Timed(work);
        ++rounds;
    }
    double reference = 0;
    for (std::int64_t i = 0; i < rounds; ++i) {
        reference += Timed([&] { benchmark::DoNotOptimize(ByteGridLines(scene, lines)); });
    }
    state.counters["vs_reference"] = reference > 0 ? own / reference : 0;
}

void BM_RevealAlongLine(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<MapKind>(state.range(0)));
    const std::vector<Line> lines = Lines();
    const auto work = [&] {
        for (const Line& line : lines) {
            // Visibility cells of the two ends (the start is the centre).
            const Point start{line.from.x / 2,
                              wf::VisibilityMap::RowOfBand[line.from.y % 8] + 3 * (line.from.y / 8)};
            const Point end{line.to.x / 2, wf::VisibilityMap::RowOfBand[line.to.y % 8] + 3 * (line.to.y / 8)};
            scene.visibility.RevealAlongLine(start, line.from, end, 1, Sight, 1);
        }
    };
    RunAgainstByteGrid(state, scene, lines, work);
}

void BM_CellCostLineWalk(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<MapKind>(state.range(0)));
    const std::vector<Line> lines = Lines();
    const auto work = [&] {
        std::int64_t cells = 0;
        for (const Line& line : lines) {
            WalkLine(line.from, line.to, [&](Point cell) {
                ++cells;
                std::int16_t terrain = 0;
                return scene.search.CellCost(cell, Sight, &terrain, 0) != wf::Impassable;
            });
        }
        benchmark::DoNotOptimize(cells);
    };
    RunAgainstByteGrid(state, scene, lines, work);
}

// The naive reveal of one viewer: its bit cleared in the square it reaches,
// then a line walked over the byte grid to every search cell in reach.
void NaiveReveal(std::vector<std::uint16_t>& cells, const Scene& scene, Point searchCell,
                 std::uint16_t mask) {
    const std::int32_t width = scene.visibility.width;
    const std::int32_t height = scene.visibility.height;
    const std::int32_t reach = 2 * ViewRadius;
    const Point centre{searchCell.x / 2,
                       wf::VisibilityMap::RowOfBand[searchCell.y % 8] + 3 * (searchCell.y / 8)};
    for (std::int32_t y = std::max(centre.y - ViewRadius - 1, 0);
         y <= std::min(centre.y + ViewRadius, height - 1); ++y) {
        for (std::int32_t x = std::max(centre.x - ViewRadius - 1, 0);
             x <= std::min(centre.x + ViewRadius, width - 1); ++x) {
            cells[static_cast<std::size_t>(y * width + x)] &= static_cast<std::uint16_t>(~mask);
        }
    }
    for (std::int32_t dy = -reach; dy <= reach; ++dy) {
        for (std::int32_t dx = -reach; dx <= reach; ++dx) {
            const Point target{searchCell.x + dx, searchCell.y + dy};
            if (dx * dx + dy * dy > reach * reach || target.x < 0 || target.y < 0 || target.x >= Side ||
                target.y >= Side) {
                continue;
            }
            WalkLine(searchCell, target, [&](Point cell) {
                const std::int32_t vx = cell.x / 2;
                const std::int32_t vy = wf::VisibilityMap::RowOfBand[cell.y % 8] + 3 * (cell.y / 8);
                cells[static_cast<std::size_t>(vy * width + vx)] |= mask | wf::VisibilityMap::Explored;
                return scene.walls[static_cast<std::size_t>(cell.y * Side + cell.x)] == 0;
            });
        }
    }
}

// Where viewer v stands at tick t: walking a loop through the rooms.
Point ViewerPixel(std::int32_t viewer, std::int64_t tick) {
    const double angle = 0.01 * static_cast<double>(tick) + viewer;
    return {static_cast<std::int32_t>(2560 + (600 + 150 * viewer) * std::cos(angle)),
            static_cast<std::int32_t>(1920 + (450 + 110 * viewer) * std::sin(angle))};
}

void BM_VisibilityTick(benchmark::State& state) {
    Scene& scene = SceneOf(WalledMap);
    wf::VisibilityMap& map = scene.visibility;
    const auto viewerCount = static_cast<std::int32_t>(state.range(0));
    for (std::int32_t viewer = 0; viewer < viewerCount; ++viewer) {
        static_cast<void>(map.AddViewer(ViewerPixel(viewer, 0), 100 + viewer, Sight, ViewRadius));
    }
    std::int64_t tick = 0;
    double own = 0;
    for (auto _ : state) {
        own += Timed([&] {
            for (std::int32_t viewer = 0; viewer < viewerCount; ++viewer) {
                map.MoveViewer(ViewerPixel(viewer, tick), ViewerPixel(viewer, tick + 1), 100 + viewer, Sight,
                               ViewRadius, 0);
            }
        });
        ++tick;
    }
    std::vector<std::uint16_t> naive(static_cast<std::size_t>(map.width * map.height), 0);
    double reference = 0;
    for (std::int64_t t = 0; t < tick; ++t) {
        reference += Timed([&] {
            for (std::int32_t viewer = 0; viewer < viewerCount; ++viewer) {
                const Point pixel = ViewerPixel(viewer, t + 1);
                NaiveReveal(naive, scene, {pixel.x / wf::SearchCellWidth, pixel.y / wf::SearchCellHeight},
                            static_cast<std::uint16_t>(1u << viewer));
            }
        });
    }
    benchmark::DoNotOptimize(naive.data());
    state.counters["vs_reference"] = reference > 0 ? own / reference : 0;
    for (std::int32_t viewer = 0; viewer < viewerCount; ++viewer) {
        map.RemoveViewer(ViewerPixel(viewer, tick), 100 + viewer, Sight, ViewRadius, 1);
    }
}

BENCHMARK(BM_RevealAlongLine)->Arg(OpenMap)->Arg(ObstacleMap)->Arg(WalledMap);
BENCHMARK(BM_CellCostLineWalk)->Arg(OpenMap)->Arg(ObstacleMap)->Arg(WalledMap);
// One viewer and a party of six.
BENCHMARK(BM_VisibilityTick)->Arg(1)->Arg(6);

}  // namespace
