// The creature's step with its scripts and its actions: 300 creatures
// (argument: the count; also 100, so that growth shows in one run) on one
// area, each with a script and a queue of moves to points (asked of the
// World's path-search thread, whose searches run on that thread and are not
// counted here), against as many creatures in the same run that walk the same
// kind of paths without scripts or actions. Both sides run Creature::Update;
// "acting_ms" and "walking_ms" are their per-tick times by the thread's
// processor time, and "scripts_actions_ms" the difference: what the scripts
// and actions add. Goal: "scripts_actions_share_percent" (of a 15-per-second
// tick, 66.7 ms) under 10.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "area/area.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "quiet_script.h"
#include "resources/resource_factory.h"
#include "scripts/script.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

using namespace wf::authoring;

namespace {

// QueueMoves gives the directions by move number, one diagonal for each of the four; a larger
// count would repeat the signs of moves 2 and 3.
constexpr int MovesQueued = 4;
// The length of the array that GivePath fills and hands over with TakePath; both must use the same
// count.
constexpr int PathCells = 40;
constexpr double TickSeconds = 1.0 / 15.0;

// Where (block + seed) divides by 3 the block gets an OR over two triggers, otherwise a single
// one. With seed 0, block 0 has the OR with triggers 30 and 40, and block 1 has trigger 61. The
// seed is the creature's index, so neighbours have their OR blocks in different places.
std::unique_ptr<wf::Script> ConditionedScript(int blocks, int seed) {
    auto script = std::make_unique<wf::Script>(wf::ResourceName("BENCH"));
    for (int block = 0; block < blocks; ++block) {
        wf::TriggerList triggers;
        if ((block + seed) % 3 == 0) {
            // The count 2 stands for the two triggers added right after it, so the three must stay
            // together and in this order.
            triggers.AddCopy(wf::ScriptTrigger(wf::OrTriggerId, 2));
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(30 + block % 10), 0));
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(40 + block % 10), 0));
        } else {
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(60 + block % 20), 0));
        }
        script->AddBlock(triggers, wf::bench::QuietResponses());
    }
    return script;
}

// Actors and walkers live in two areas of one world, so neither group stands in the other's search
// map. The creature vectors only borrow: the world's object table owns the creatures.
class ActingScene {
public:
    // The order matters: the map file is written before the index is refreshed, and the index is
    // refreshed before the areas load the map by name. The creatures come after that, since they
    // are placed in the areas.
    explicit ActingScene(int creatureCount) : acting_(0), walking_(1) {
        wf::SetReportsToStandardError(false);
        wf::Application& app = testApp_.App();
        wf::ResourceFactory::Install(app.resourceManager);
        wf::SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder_.Path(), 0);
        folder_.Write("BENCHMAP", wf::ResourceType::SearchMap,
                      wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(300, 300, '.')));
        app.resourceManager.GetIndex().Refresh();
        app.world->clock.running = 1;
        for (wf::Area* area : {&acting_, &walking_}) {
            area->world = app.world.get();
            area->searchMap.Load(area, "BENCHMAP");
        }
        for (int i = 0; i < creatureCount; ++i) {
            actors_.push_back(Make(acting_, i, true));
            walkers_.push_back(Make(walking_, i, false));
        }
        // The list upkeep gives every creature its list entry: only a listed
        // creature carries out actions.
        acting_.UpdateObjectLists();
        walking_.UpdateObjectLists();
        // Started last, once the maps, the creatures and the object lists are in place.
        app.world->StartPathThread();
    }
    // Path requests are cancelled and the area pointers cleared before the table drops the
    // creatures, and the search maps are unloaded only after that. Walkers are handed their paths
    // directly, so they have no request to cancel.
    ~ActingScene() {
        wf::World& world = testApp_.GetWorld();
        for (wf::Creature* creature : actors_) {
            creature->CancelPathRequest();
            creature->area = nullptr;
        }
        for (wf::Creature* creature : walkers_) {
            creature->area = nullptr;
        }
        world.objectTable.RemoveAll();
        acting_.searchMap.Unload();
        walking_.searchMap.Unload();
        wf::SetActiveResourceManager(nullptr);
        wf::SetReportsToStandardError(true);
    }

    // One tick of the acting side. Refilling an empty queue, pumping the messages and advancing
    // the clock all fall inside the timed work, so they count towards what scripts and actions
    // cost.
    void Act() {
        for (wf::Creature* creature : actors_) {
            creature->Update();
            if (creature->actionQueue.empty()) {
                QueueMoves(*creature);
            }
        }
        testApp_.App().messageQueue.Pump();
        ++testApp_.GetWorld().clock.time;
    }
    // Neither pumps messages nor advances the clock, so the world's time moves once for each pair
    // of Act and Walk.
    void Walk() {
        for (wf::Creature* creature : walkers_) {
            creature->Update();
            if (creature->movementState != wf::MovementState::Walking) {
                GivePath(*creature);
            }
        }
    }

private:
    wf::Creature* Make(wf::Area& area, int index, bool acting) {
        // The object table owns the creature.
        auto* creature = new wf::Creature();
        std::int32_t id = wf::NoneObjectId;
        // Add writes the new object's id into `id`, which is then copied into the creature's
        // identity.
        static_cast<void>(testApp_.GetWorld().objectTable.Add(&id, creature, -1));
        creature->identity.allegiance = 2;
        creature->identity.objectId = id;
        wf::CreatureAnimationFigures figures;
        figures.moveSpeed = 4;
        figures.footprintSize = 1;
        creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, nullptr, 0);
        // Twenty creatures to a row, 13 cells apart, with rows 17 apart: index 25 starts at {85,
        // 37}. The last of 300 starts at {267, 258}, still inside the 300 x 300 map; many more
        // creatures would run off it.
        const wf::platform::Point start = wf::CellCentre({20 + index % 20 * 13, 20 + index / 20 * 17});
        creature->AddToArea(&area, &start, 0, wf::SortedListKind);
        if (acting) {
            // Scripts have 12 to 20 blocks, depending on the index.
            creature->scripts[0] = ConditionedScript(12 + index % 9, index);
            // Moves and paths are laid out from the creature's current cell, so this must come
            // after AddToArea.
            QueueMoves(*creature);
        } else {
            GivePath(*creature);
        }
        return creature;
    }
    // Moves to four points around where the creature stands.
    static void QueueMoves(wf::Creature& creature) {
        const wf::platform::Point cell = creature.GetCell();
        for (int move = 0; move < MovesQueued; ++move) {
            // The offsets for moves 0 to 3 are {4, 3}, {-7, 5}, {10, -7} and {-13, -9}. All are
            // taken from the cell where the creature stands now, not from the goal before.
            const int dx = (move % 2 == 0 ? 1 : -1) * (4 + move * 3);
            const int dy = (move < 2 ? 1 : -1) * (3 + move * 2);
            // Goals are held to 1..298, one cell in from the border of the 300 x 300 map.
            const wf::platform::Point goal{std::clamp(cell.x + dx, 1, 298), std::clamp(cell.y + dy, 1, 298)};
            creature.AddActionBack(wf::ScriptAction::ConstructWithPoint(wf::creature_actions::MoveToPoint,
                                                                        wf::CellCentre(goal), 0, -1));
        }
    }
    static void GivePath(wf::Creature& creature) {
        const wf::platform::Point cell = creature.GetCell();
        auto path = std::make_unique<std::uint32_t[]>(PathCells);
        for (int step = 0; step < PathCells; ++step) {
            const int offset = step < PathCells / 2 ? step + 1 : PathCells - step - 1;
            // The path stays in the creature's column, and the clamp keeps the rows within the
            // map's 0..299.
            path[step] = wf::PackPathCell({cell.x, std::clamp(cell.y + offset % 20, 0, 299)});
        }
        // The creature takes over the array; it has to hold the path before it is told to start
        // walking.
        creature.TakePath(std::move(path), PathCells);
        creature.StartWalking();
    }

    // Declared first and so destroyed last: the application with its world outlives the areas and
    // the folder.
    wf::test::TestApplication testApp_;
    wf::test::ResourceFolderBuilder folder_;
    wf::Area acting_;
    wf::Area walking_;
    std::vector<wf::Creature*> actors_;
    std::vector<wf::Creature*> walkers_;
};

void BM_CreatureScriptsAndActions(benchmark::State& state) {
    ActingScene scene(static_cast<int>(state.range(0)));
    // 64 unmeasured rounds let the first path searches and first-time allocations pass before
    // timing starts.
    for (int warm = 0; warm < 64; ++warm) {
        scene.Act();
        scene.Walk();
    }
    double actingSeconds = 0;
    double walkingSeconds = 0;
    bool walkFirst = false;
    for (auto _ : state) {
        // The side that runs first changes with each iteration, so neither always finds the caches
        // the other left.
        if (walkFirst) {
            walkingSeconds += wf::bench::TimedOnCpu([&] { scene.Walk(); });
        }
        const double acted = wf::bench::TimedOnCpu([&] { scene.Act(); });
        if (!walkFirst) {
            walkingSeconds += wf::bench::TimedOnCpu([&] { scene.Walk(); });
        }
        walkFirst = !walkFirst;
        actingSeconds += acted;
        // Only the acting side is reported as the iteration's time; the walking side shows up in
        // the counters alone.
        state.SetIterationTime(acted);
    }
    const auto ticks = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Noise can make the walking side the slower one, so the difference is held at zero. With 0.9
    // s of acting and 0.6 s of walking over 100 ticks, the added time is 3 ms a tick, or 4.5
    // percent of the tick.
    const double added = std::max(actingSeconds - walkingSeconds, 0.0) / ticks;
    state.counters["acting_ms"] = actingSeconds * 1e3 / ticks;
    state.counters["walking_ms"] = walkingSeconds * 1e3 / ticks;
    state.counters["scripts_actions_ms"] = added * 1e3;
    state.counters["scripts_actions_share_percent"] = 100.0 * added / TickSeconds;
}
// UseManualTime is what makes the library use the value given to SetIterationTime.
BENCHMARK(BM_CreatureScriptsAndActions)
    ->ArgName("creatures")
    ->Arg(100)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
