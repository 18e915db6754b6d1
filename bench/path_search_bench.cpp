// The path search against three references over the same 8-connected grids:
// the Boost Graph Library's astar_search on an adjacency list built outside
// the timing, a plain binary-heap A* and a bucket-queue A* written here. Maps: open ground,
// 20 % scattered obstacles, a serpentine maze and a goal boxed in by walls,
// 64 to 320 cells a side. Open cells cost 5 (steps 25 straight, 35
// diagonal), so the estimate never overestimates and all four find paths
// of one cost; each benchmark checks that before it times anything.
// BM_EngineBesideBoost times the engine and BGL in turns within each
// iteration and reports the ratio (x_boost): the goal is at most 1 on every
// map kind and size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <string>
#include <type_traits>
#include <vector>

#include "area/path_search.h"
#include "area/search_map.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::CellPoint;

constexpr std::int32_t NoCost = std::numeric_limits<std::int32_t>::max();

enum class MapKind { Open, Obstacles, Maze, BoxedGoal };

struct GridCase {
    std::vector<std::string> rows;
    CellPoint start;
    CellPoint goal;
};

GridCase MakeGrid(MapKind kind, std::int32_t size) {
    GridCase grid;
    grid.rows.assign(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
    grid.start = {0, 0};
    grid.goal = {size - 1, size - 1};
    auto set = [&](std::int32_t x, std::int32_t y, char symbol) {
        grid.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = symbol;
    };
    switch (kind) {
        case MapKind::Open:
            break;
        case MapKind::Obstacles: {
            std::uint32_t seed = 12345;
            for (std::int32_t y = 0; y < size; ++y) {
                for (std::int32_t x = 0; x < size; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    if ((seed >> 16) % 100 < 20) {
                        set(x, y, '#');
                    }
                }
            }
            set(grid.start.x, grid.start.y, '.');
            set(grid.goal.x, grid.goal.y, '.');
            break;
        }
        case MapKind::Maze:
            // Walls every third row, open at alternate ends: corridors two
            // cells high, so that the largest maze fits the node budget.
            for (std::int32_t y = 2, n = 0; y < size - 1; y += 3, ++n) {
                for (std::int32_t x = 0; x < size; ++x) {
                    const bool gap = n % 2 == 0 ? x >= size - 2 : x < 2;
                    if (!gap) {
                        set(x, y, '#');
                    }
                }
            }
            break;
        case MapKind::BoxedGoal: {
            grid.goal = {size / 2, size / 2};
            for (std::int32_t d = -2; d <= 2; ++d) {
                set(grid.goal.x + d, grid.goal.y - 2, '#');
                set(grid.goal.x + d, grid.goal.y + 2, '#');
                set(grid.goal.x - 2, grid.goal.y + d, '#');
                set(grid.goal.x + 2, grid.goal.y + d, '#');
            }
            break;
        }
    }
    return grid;
}

bool IsOpen(const GridCase& grid, std::int32_t x, std::int32_t y) {
    const auto size = static_cast<std::int32_t>(grid.rows.size());
    return x >= 0 && y >= 0 && x < size && y < size &&
           grid.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#';
}

std::int32_t Estimate(std::int32_t x, std::int32_t y, const CellPoint& goal) {
    const std::int32_t dx = std::abs(x - goal.x);
    const std::int32_t dy = std::abs(y - goal.y);
    return 5 * (5 * std::abs(dx - dy) + 7 * std::min(dx, dy));
}

// ---- The plain binary-heap A*: costs in a flat array reset per search.
class PlainAStar {
public:
    explicit PlainAStar(const GridCase& grid)
        : grid_(grid), size_(static_cast<std::int32_t>(grid.rows.size())) {
        cost_.resize(static_cast<std::size_t>(size_ * size_));
    }
    std::int32_t Search() {
        std::fill(cost_.begin(), cost_.end(), NoCost);
        using Entry = std::pair<std::int64_t, std::int32_t>;  // (f << 32 | g) and cell, smallest first
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const std::int32_t first = grid_.start.y * size_ + grid_.start.x;
        cost_[static_cast<std::size_t>(first)] = 0;
        open.push(
            {static_cast<std::int64_t>(Estimate(grid_.start.x, grid_.start.y, grid_.goal)) << 32, first});
        while (!open.empty()) {
            const auto [key, cell] = open.top();
            open.pop();
            const auto g = static_cast<std::int32_t>(key & 0xFFFFFFFF);
            if (g != cost_[static_cast<std::size_t>(cell)]) {
                continue;
            }
            const std::int32_t x = cell % size_;
            const std::int32_t y = cell / size_;
            if (x == grid_.goal.x && y == grid_.goal.y) {
                return g;
            }
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !IsOpen(grid_, x + dx, y + dy)) {
                        continue;
                    }
                    const std::int32_t next = (y + dy) * size_ + x + dx;
                    const std::int32_t nextG = g + (dx != 0 && dy != 0 ? 35 : 25);
                    if (nextG < cost_[static_cast<std::size_t>(next)]) {
                        cost_[static_cast<std::size_t>(next)] = nextG;
                        const std::int64_t f = nextG + Estimate(x + dx, y + dy, grid_.goal);
                        open.push({(f << 32) | nextG, next});
                    }
                }
            }
        }
        return NoCost;
    }

private:
    const GridCase& grid_;
    std::int32_t size_;
    std::vector<std::int32_t> cost_;
};

// ---- A bucket-queue A*: the least an A* that tests every neighbour of
// every node it takes can cost. Buckets by f over a sliding window (open
// cells cost 5, so a step raises f by at most 70), ties to the latest
// pushed, stale entries skipped, a walled border so that no step tests the
// grid's edges, a generation stamp per cell. No budgets, no closest-cell
// answer, and not the engine's tie rules.
class BucketQueueAStar {
public:
    explicit BucketQueueAStar(const GridCase& grid)
        : grid_(grid), size_(static_cast<std::int32_t>(grid.rows.size())), stride_(size_ + 2) {
        const auto cells = static_cast<std::size_t>(stride_ * stride_);
        stepCost_.assign(cells, 0);
        for (std::int32_t y = 0; y < size_; ++y) {
            for (std::int32_t x = 0; x < size_; ++x) {
                stepCost_[static_cast<std::size_t>(CellOf(x, y))] = IsOpen(grid, x, y) ? 5 : 0;
            }
        }
        g_.assign(cells, 0);
        stamp_.assign(cells, 0);
        buckets_.resize(Window);
    }
    std::int32_t Search() {
        ++generation_;
        for (std::vector<Entry>& bucket : buckets_) {
            bucket.clear();
        }
        const std::int32_t goal = CellOf(grid_.goal.x, grid_.goal.y);
        const std::int32_t first = CellOf(grid_.start.x, grid_.start.y);
        Reach(first, 0);
        std::int32_t lowest = Estimate(grid_.start.x, grid_.start.y, grid_.goal);
        Push(lowest, Entry{first, 0, grid_.start.x, grid_.start.y});
        std::int32_t queued = 1;
        const std::int32_t offsets[8] = {-stride_ - 1, -stride_, -stride_ + 1, -1, 1,
                                         stride_ - 1,  stride_,  stride_ + 1};
        constexpr std::int32_t weights[8] = {7, 5, 7, 5, 5, 7, 5, 7};
        constexpr std::int32_t dxs[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        constexpr std::int32_t dys[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        while (queued > 0) {
            while (buckets_[static_cast<std::size_t>(lowest % Window)].empty()) {
                ++lowest;
            }
            std::vector<Entry>& bucket = buckets_[static_cast<std::size_t>(lowest % Window)];
            const Entry entry = bucket.back();
            bucket.pop_back();
            --queued;
            if (entry.g != g_[static_cast<std::size_t>(entry.cell)]) {
                continue;
            }
            if (entry.cell == goal) {
                return entry.g;
            }
            for (std::size_t i = 0; i < 8; ++i) {
                const std::int32_t next = entry.cell + offsets[i];
                const std::int32_t cost = stepCost_[static_cast<std::size_t>(next)];
                const std::int32_t nextG = entry.g + weights[i] * cost;
                if (cost == 0 || (stamp_[static_cast<std::size_t>(next)] == generation_ &&
                                  g_[static_cast<std::size_t>(next)] <= nextG)) {
                    continue;
                }
                const std::int32_t x = entry.x + dxs[i];
                const std::int32_t y = entry.y + dys[i];
                const std::int32_t f = nextG + Estimate(x, y, grid_.goal);
                if (f - lowest >= Window) {
                    return NoCost;  // beyond the window: the cost check reports it
                }
                Reach(next, nextG);
                Push(f, Entry{next, nextG, x, y});
                ++queued;
            }
        }
        return NoCost;
    }

private:
    struct Entry {
        std::int32_t cell;
        std::int32_t g;
        std::int32_t x;
        std::int32_t y;
    };
    static constexpr std::int32_t Window = 128;
    std::int32_t CellOf(std::int32_t x, std::int32_t y) const { return (y + 1) * stride_ + x + 1; }
    void Reach(std::int32_t cell, std::int32_t g) {
        stamp_[static_cast<std::size_t>(cell)] = generation_;
        g_[static_cast<std::size_t>(cell)] = g;
    }
    void Push(std::int32_t f, const Entry& entry) {
        buckets_[static_cast<std::size_t>(f % Window)].push_back(entry);
    }

    const GridCase& grid_;
    std::int32_t size_;
    std::int32_t stride_;
    std::vector<std::uint8_t> stepCost_;
    std::vector<std::int32_t> g_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t generation_ = 0;
    std::vector<std::vector<Entry>> buckets_;
};

// ---- The Boost Graph Library's A* over the same graph.
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, std::int32_t>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

class GridHeuristic : public boost::astar_heuristic<Graph, std::int32_t> {
public:
    GridHeuristic(std::int32_t size, CellPoint goal) : size_(size), goal_(goal) {}
    std::int32_t operator()(Vertex vertex) const {
        const auto cell = static_cast<std::int32_t>(vertex);
        return Estimate(cell % size_, cell / size_, goal_);
    }

private:
    std::int32_t size_;
    CellPoint goal_;
};

// BGL's documented way to end a search at its goal is to throw from the
// visitor; only this reference does so.
struct GoalReached {};
class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex vertex, const Graph&) const {
        if (vertex == goal_) {
            throw GoalReached{};
        }
    }

private:
    Vertex goal_;
};

class BoostAStar {
public:
    explicit BoostAStar(const GridCase& grid)
        : grid_(grid), size_(static_cast<std::int32_t>(grid.rows.size())) {
        graph_ = Graph(static_cast<std::size_t>(size_ * size_));
        for (std::int32_t y = 0; y < size_; ++y) {
            for (std::int32_t x = 0; x < size_; ++x) {
                if (!IsOpen(grid, x, y)) {
                    continue;
                }
                for (std::int32_t dy = -1; dy <= 1; ++dy) {
                    for (std::int32_t dx = -1; dx <= 1; ++dx) {
                        if ((dx != 0 || dy != 0) && IsOpen(grid, x + dx, y + dy)) {
                            boost::add_edge(static_cast<Vertex>(y * size_ + x),
                                            static_cast<Vertex>((y + dy) * size_ + x + dx),
                                            dx != 0 && dy != 0 ? 35 : 25, graph_);
                        }
                    }
                }
            }
        }
        distance_.resize(boost::num_vertices(graph_));
        predecessor_.resize(boost::num_vertices(graph_));
    }
    std::int32_t Search() {
        const auto start = static_cast<Vertex>(grid_.start.y * size_ + grid_.start.x);
        const auto goal = static_cast<Vertex>(grid_.goal.y * size_ + grid_.goal.x);
        try {
            boost::astar_search(graph_, start, GridHeuristic(size_, grid_.goal),
                                boost::predecessor_map(predecessor_.data())
                                    .distance_map(distance_.data())
                                    .distance_inf(NoCost)
                                    .visitor(GoalVisitor(goal)));
        } catch (const GoalReached&) {
            return distance_[goal];
        }
        return NoCost;
    }

private:
    const GridCase& grid_;
    std::int32_t size_;
    Graph graph_;
    std::vector<std::int32_t> distance_;
    std::vector<Vertex> predecessor_;
};

// ---- The engine's search over a loaded search map's snapshot.
class EngineSearch {
public:
    explicit EngineSearch(const GridCase& grid) : grid_(grid) {
        costs_.fill(5);
        costs_[0] = wf::Impassable;
        wf::authoring::SearchArt art;
        art.rows = grid.rows;
        static int loaded = 0;
        const std::string name = "BENCH" + std::to_string(++loaded);
        folder_.Write(name, wf::ResourceType::SearchMap, wf::authoring::BuildSearchBitmap(art));
        manager_.AddFolder(folder_.Path(), 0);
        wf::SetActiveResourceManager(&manager_);
        map_.Load(nullptr, name);
        map_.BeginSnapshot(costs_.data(), snapshot_.data(), 128, 1, false);
        search_.smoothing = 0;
    }
    ~EngineSearch() {
        map_.Unload();
        wf::SetActiveResourceManager(nullptr);
    }
    // The search's answer (1: a path to the goal); the path stays in the
    // search, as the path thread finds it. The references answer their cost
    // without walking back their paths, so the timed loop does not walk this
    // one either: PathCost does, for the check before the timing.
    std::int32_t Search() {
        const wf::CellRect bounds{0, 0, map_.GetWidth() - 1, map_.GetHeight() - 1};
        return search_.Search(&grid_.start, &grid_.goal, 1, wf::PathNodeLimit, wf::PathNodeLimit, &map_,
                              wf::PathSearchCancel{}, 0, &bounds);
    }
    // The cost of the path found to the goal, or NoCost when none was.
    std::int32_t SearchedCost() { return Search() == 1 ? PathCost() : NoCost; }
    std::int32_t PathCost() const {
        std::int32_t cost = 0;
        const std::int32_t* path = search_.GetPath();
        for (std::int32_t i = 1; i < search_.GetPathCount(); ++i) {
            const CellPoint from = wf::CellOfPathIndex(path[i - 1]);
            const CellPoint to = wf::CellOfPathIndex(path[i]);
            cost += (from.x != to.x && from.y != to.y ? 7 : 5) * map_.StepCost(to.x, to.y, 0);
        }
        return cost;
    }
    std::int32_t NodesUsed() const { return search_.GetNodesUsed(); }

private:
    const GridCase& grid_;
    wf::test::ResourceFolderBuilder folder_;
    wf::ResourceManager manager_;
    wf::SearchMap map_;
    std::array<std::uint8_t, 16> costs_{};
    std::vector<std::uint8_t> snapshot_ = std::vector<std::uint8_t>(wf::PathGridCells);
    wf::PathSearch search_;
};

// The three searches agree on the cost before any is timed.
bool CostsAgree(const GridCase& grid, benchmark::State& state) {
    EngineSearch engine(grid);
    BoostAStar boostSearch(grid);
    PlainAStar plain(grid);
    BucketQueueAStar buckets(grid);
    const std::int32_t engineCost = engine.SearchedCost();
    const std::int32_t boostCost = boostSearch.Search();
    const std::int32_t plainCost = plain.Search();
    const std::int32_t bucketCost = buckets.Search();
    if (engineCost != boostCost || engineCost != plainCost || engineCost != bucketCost) {
        state.SkipWithError(("path costs differ: engine " + std::to_string(engineCost) + ", BGL " +
                             std::to_string(boostCost) + ", plain " + std::to_string(plainCost) +
                             ", buckets " + std::to_string(bucketCost))
                                .c_str());
        return false;
    }
    state.counters["path_cost"] = engineCost == NoCost ? -1 : engineCost;
    return true;
}

template <typename Searcher>
void RunSearch(benchmark::State& state) {
    const GridCase grid =
        MakeGrid(static_cast<MapKind>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    if (!CostsAgree(grid, state)) {
        return;
    }
    Searcher searcher(grid);
    for (auto _ : state) {
        benchmark::DoNotOptimize(searcher.Search());
    }
    if constexpr (std::is_same_v<Searcher, EngineSearch>) {
        state.counters["nodes"] = searcher.NodesUsed();
    }
}

void BM_EnginePathSearch(benchmark::State& state) {
    RunSearch<EngineSearch>(state);
}
void BM_BoostAStar(benchmark::State& state) {
    RunSearch<BoostAStar>(state);
}
void BM_PlainHeapAStar(benchmark::State& state) {
    RunSearch<PlainAStar>(state);
}
void BM_BucketQueueAStar(benchmark::State& state) {
    RunSearch<BucketQueueAStar>(state);
}

// The engine and BGL over the same grid in each iteration, in turns first
// and second, so that both meet the same load on the machine, each timed
// by the CPU time of the thread: the iteration's time is the engine's;
// boost_us is BGL's and x_boost the engine's time over BGL's (goal: at
// most 1).
void BM_EngineBesideBoost(benchmark::State& state) {
    const GridCase grid =
        MakeGrid(static_cast<MapKind>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
    if (!CostsAgree(grid, state)) {
        return;
    }
    EngineSearch engine(grid);
    BoostAStar boostSearch(grid);
    const auto searchEngine = [&engine] { benchmark::DoNotOptimize(engine.Search()); };
    const auto searchBoost = [&boostSearch] { benchmark::DoNotOptimize(boostSearch.Search()); };
    double engineSeconds = 0;
    double boostSeconds = 0;
    bool boostFirst = false;
    for (auto _ : state) {
        if (boostFirst) {
            boostSeconds += wf::bench::TimedOnCpu(searchBoost);
        }
        const double searched = wf::bench::TimedOnCpu(searchEngine);
        if (!boostFirst) {
            boostSeconds += wf::bench::TimedOnCpu(searchBoost);
        }
        boostFirst = !boostFirst;
        engineSeconds += searched;
        state.SetIterationTime(searched);
    }
    const auto iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["boost_us"] = boostSeconds * 1e6 / iterations;
    state.counters["x_boost"] = boostSeconds > 0 ? engineSeconds / boostSeconds : 0;
}

void GridArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"map", "size"});
    for (const int kind : {0, 1, 2, 3}) {
        for (const int size : {64, 128, 256, 320}) {
            benchmark->Args({kind, size});
        }
    }
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_EnginePathSearch)->Apply(GridArguments);
BENCHMARK(BM_BoostAStar)->Apply(GridArguments);
BENCHMARK(BM_PlainHeapAStar)->Apply(GridArguments);
BENCHMARK(BM_BucketQueueAStar)->Apply(GridArguments);
BENCHMARK(BM_EngineBesideBoost)->Apply(GridArguments)->UseManualTime();

}  // namespace
