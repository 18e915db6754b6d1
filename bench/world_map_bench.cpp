// The route search of the world map on a 300- and a 600-area map (a grid 20
// areas wide, each area linked to its neighbours at varied costs, a few
// areas closed) beside a
// binary-heap Dijkstra search of the same graph in the same run. Goal: a
// route between far corners fit for a call on every pointer move over the
// map (well under a millisecond), within a small factor of the heap search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "authoring/world_map_writer.h"
#include "engine/diagnostics.h"
#include "travel/world_map.h"

namespace {

// Builds a grid-shaped world map in memory, loads it into a WorldMap and times FindRoute from the
// first area to the last. RouteScene's constructor writes the map, then reads the loaded links
// back into its own edge lists, so ReferenceRoute searches the links as the map holds them.
// BM_FindRoute runs both searches in each pass and sums their times apart, because the benchmark's
// own time covers the two together.
constexpr std::int32_t Columns = 20;
constexpr std::uint32_t Open = wf::AreaFlagVisible | wf::AreaFlagReachable;

struct Edge {
    std::int32_t to;
    std::uint32_t cost;
};

struct RouteScene {
    explicit RouteScene(std::int32_t rowCount) : rows(rowCount) {
        wf::SetReportsToStandardError(false);
        wf::authoring::WorldMapWriter builder;
        builder.AddMap();
        for (std::int32_t area = 0; area < Columns * rows; ++area) {
            // A closed area keeps its links but lacks the reachable flag, so it is shut at entry
            // and not cut out of the graph. Areas 18, 55, 92 and so on are closed; the corners 0,
            // 299 and 599 leave remainders 0, 3 and 7, so both ends stay open.
            const bool closed = area % 37 == 18;
            builder.AddArea("A" + std::to_string(area), closed ? wf::AreaFlagVisible : Open);
        }
        edges.resize(Columns * rows);
        for (std::int32_t area = 0; area < Columns * rows; ++area) {
            const std::int32_t column = area % Columns;
            const std::int32_t row = area / Columns;
            const std::pair<std::int32_t, std::int32_t> steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            std::size_t step = 0;
            for (const auto& [dx, dy] : steps) {
                const std::int32_t x = column + dx;
                const std::int32_t y = row + dy;
                if (x < 0 || x >= Columns || y < 0 || y >= rows) {
                    continue;
                }
                const std::int32_t to = y * Columns + x;
                // Costs run from 1 to 23 and depend on the direction: 0 to 1 costs 1 + 13 % 23 =
                // 14, while 1 to 0 costs 1 + 7 % 23 = 8.
                const auto cost = static_cast<std::uint32_t>(1 + (area * 7 + to * 13) % 23);
                // Neighbours outside the grid are skipped before step is raised, so an area's
                // first real link goes to group 0 and the rest to group 1. In column 19 that first
                // link is the one to the west.
                builder.AddLink(area, to, cost,
                                static_cast<wf::WorldMapLinkGroupId>(step++ % 4 == 0 ? 0 : 1));
            }
        }
        static_cast<void>(map.LoadImage(builder.Build()));
        // The same graph for the reference search, with the same entry rule.
        for (std::int32_t area = 0; area < Columns * rows; ++area) {
            const std::unique_ptr<wf::RouteList> links = map.GetAreaLinks(0, area);
            for (const std::int32_t link : *links) {
                const wf::WorldMapLinkRecord& record = *map.GetLink(0, link);
                edges[static_cast<std::size_t>(area)].push_back(
                    {static_cast<std::int32_t>(record.destination), record.travelCost});
            }
        }
    }

    // Returns the number of links on the cheapest route, not its cost. The result is 0 both when
    // start is the goal and when the goal cannot be reached.
    std::size_t ReferenceRoute(std::int32_t start, std::int32_t goal) const {
        std::vector<std::uint32_t> distance(edges.size(), std::numeric_limits<std::uint32_t>::max());
        std::vector<std::int32_t> predecessor(edges.size(), -1);
        using Entry = std::pair<std::uint32_t, std::int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        distance[static_cast<std::size_t>(start)] = 0;
        open.push({0, start});
        while (!open.empty()) {
            const auto [at, area] = open.top();
            open.pop();
            // The heap yields the lowest cost first and no link has a negative cost, so the goal's
            // first entry is already final.
            if (area == goal) {
                break;
            }
            // A cheaper way pushes an area again and leaves its older entry in the heap. If an
            // area was pushed at 14 and then at 9, the 9 is expanded and the 14 no longer matches
            // its distance.
            if (at != distance[static_cast<std::size_t>(area)]) {
                continue;
            }
            for (const Edge& edge : edges[static_cast<std::size_t>(area)]) {
                // Both flags are needed to enter an area. Only destinations are tested, never the
                // start.
                if ((map.GetArea(0, edge.to)->flags & Open) != Open) {
                    continue;
                }
                const std::uint32_t through = at + edge.cost;
                if (through < distance[static_cast<std::size_t>(edge.to)]) {
                    distance[static_cast<std::size_t>(edge.to)] = through;
                    predecessor[static_cast<std::size_t>(edge.to)] = area;
                    open.push({through, edge.to});
                }
            }
        }
        std::size_t steps = 0;
        // The start keeps predecessor -1, since no cost is below its 0, and that ends the walk
        // back.
        for (std::int32_t area = goal; predecessor[static_cast<std::size_t>(area)] != -1;
             area = predecessor[static_cast<std::size_t>(area)]) {
            ++steps;
        }
        return steps;
    }

    // The grid's rows (20 areas each).
    const std::int32_t rows;
    wf::WorldMap map;
    std::vector<std::vector<Edge>> edges;
};

void BM_FindRoute(benchmark::State& state) {
    RouteScene scene(static_cast<std::int32_t>(state.range(0) / Columns));
    const std::int32_t start = 0;
    const std::int32_t goal = Columns * scene.rows - 1;
    // This call runs before the timed loop, so work done only on a first call stays out of the
    // figures.
    benchmark::DoNotOptimize(scene.map.FindRoute(0, start, goal));
    std::chrono::nanoseconds searched{0};
    std::chrono::nanoseconds reference{0};
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        std::unique_ptr<wf::RouteList> route = scene.map.FindRoute(0, start, goal);
        benchmark::DoNotOptimize(route);
        // This instant ends the first span and starts the second. The route is freed at the end of
        // the pass, after both sums are taken, so its release counts in neither.
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scene.ReferenceRoute(start, goal));
        reference += std::chrono::steady_clock::now() - middle;
        searched += middle - begin;
    }
    const double passes = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Nanoseconds per pass become microseconds: 2,000,000 ns over 1,000 passes give 2.
    state.counters["find_route_us"] = static_cast<double>(searched.count()) / passes / 1000.0;
    state.counters["binary_heap_us"] = static_cast<double>(reference.count()) / passes / 1000.0;
    state.counters["ratio_to_reference"] = static_cast<double>(searched.count()) /
                                           static_cast<double>(std::max<std::int64_t>(reference.count(), 1));
    state.SetLabel("corner to corner, against a binary-heap search");
}
// Maps of 300 and 600 areas.
BENCHMARK(BM_FindRoute)->Arg(300)->Arg(600);

}  // namespace
