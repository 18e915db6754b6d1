// The per-tick step of 250 and 1,000 walking creatures in one area (movement,
// facing, footprint marks in the search map), against the same creatures
// walking outside any area (no marks). The counter "tick_share_percent" is
// the step's share of one 66.7 ms world tick.
//
// BM_WholeCreatureTick (argument: the number of creatures): each creature's
// scripts, its effects (the typical mix of the effect benchmarks) and its
// walk, as a tick runs them, beside the walk alone of the same creatures in
// the same run ("walk_only_ms"), both by the thread's processor time. Goal:
// 2,000 creatures under a quarter of the tick ("tick_ms" under 16.7).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "area/area.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"
#include "quiet_script.h"
#include "resources/resource_factory.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script.h"
#include "scripts/script_constants.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "typical_effects.h"

namespace {

// GivePath spends the first 30 cells going away from the start and the other 30 coming back.
constexpr int PathCells = 60;
// Both share counters are worked out against this length of 1/15 s, about 66.7 ms.
constexpr double TickSeconds = 1.0 / 15.0;

// Creatures that only walk, with no world, scripts or object table; the scene owns them itself.
// The same setup serves both sides of the comparison, and GivePath is also used by the whole-tick
// scene below.
struct Walkers {
    // `inArea` is the only difference between the two sides: map, animation, start points and
    // paths are the same. The map file must be written before the index is refreshed, and the
    // index refreshed before the map is loaded.
    Walkers(bool inArea, int creatureCount) : area(0) {
        wf::ResourceFactory::Install(manager);
        wf::SetActiveResourceManager(&manager);
        manager.AddFolder(folder.Path(), 0);
        folder.Write("BENCHMAP", wf::ResourceType::SearchMap,
                     wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(300, 300, '.')));
        manager.GetIndex().Refresh();
        area.searchMap.Load(&area, "BENCHMAP");
        for (int i = 0; i < creatureCount; ++i) {
            auto creature = std::make_unique<wf::Creature>();
            wf::CreatureAnimationFigures figures;
            figures.moveSpeed = 4;
            figures.footprintSize = 3;
            creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, nullptr, 0);
            // 200 creatures to a row of starts, with rows 50 cells apart: creature 0 starts at
            // {10, 5} and creature 250 at {60, 55}. A walk reaches 30 cells down, so it ends
            // before the next row begins. With 1,000 creatures the lowest cell is 205 + 30 = 235,
            // inside the 300 x 300 map.
            const wf::platform::Point start = wf::CellCentre({10 + i % 200, 5 + i / 200 * 50});
            if (inArea) {
                creature->AddToArea(&area, &start, 0, wf::SortedListKind);
            } else {
                // Without an area the position is set by hand, so that GivePath starts from the
                // same cell as on the other side.
                creature->position = start;
            }
            creatures.push_back(std::move(creature));
            // `creature` was moved from on the line above, so the new one is reached through the
            // vector. It must already have its position, as the path is built from its cell.
            GivePath(*creatures.back());
        }
    }
    // The creatures go first, while the area and its loaded search map still exist; the active
    // manager is cleared last because it points at a member of this struct.
    ~Walkers() {
        creatures.clear();
        area.searchMap.Unload();
        wf::SetActiveResourceManager(nullptr);
    }

    // A walk down the creature's column and back.
    static void GivePath(wf::Creature& creature) {
        const wf::platform::Point cell = creature.GetCell();
        auto path = std::make_unique<std::uint32_t[]>(PathCells);
        for (int step = 0; step < PathCells; ++step) {
            // Steps 0 to 29 give offsets 1 to 30 and steps 30 to 59 give 29 down to 0, so the path
            // ends on the cell it started from and can be given again without drifting. The
            // remainder by 40 changes nothing while the offsets stay at 30 or below.
            const int offset = step < PathCells / 2 ? step + 1 : PathCells - step - 1;
            path[step] = wf::PackPathCell({cell.x, cell.y + offset % 40});
        }
        // The array passes to the creature, and walking starts only once it has the path.
        creature.TakePath(std::move(path), PathCells);
        creature.StartWalking();
    }

    // Calls StepMovement rather than Update, so only movement is measured. A creature that has
    // stopped gets a new path at once, which keeps the whole crowd walking in each tick.
    void Tick() {
        for (const std::unique_ptr<wf::Creature>& creature : creatures) {
            creature->StepMovement();
            if (creature->movementState != wf::MovementState::Walking) {
                GivePath(*creature);
            }
        }
    }

    wf::test::ResourceFolderBuilder folder;
    wf::ResourceManager manager;
    wf::Area area;
    std::vector<std::unique_ptr<wf::Creature>> creatures;
};

// The scene is built before the loop, so its cost is not part of the measured time.
void RunTicks(benchmark::State& state, bool inArea) {
    Walkers walkers(inArea, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        walkers.Tick();
    }
    // Seconds per tick over the tick's length, in percent.
    state.counters["tick_share_percent"] = benchmark::Counter(
        TickSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The base line: what the walking costs when there is no area to mark.
void BM_ReferenceWalkersWithoutMarks(benchmark::State& state) {
    RunTicks(state, false);
}
BENCHMARK(BM_ReferenceWalkersWithoutMarks)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The excess over the reference with the same argument is what being in an area adds to the step.
void BM_WalkersInOneArea(benchmark::State& state) {
    RunTicks(state, true);
}
BENCHMARK(BM_WalkersInOneArea)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 100 and 300 creatures of one animation drawn into a 1920 x 1080 surface (through
// the animation object, recoloured), against the plain sprite blit of the
// same frames.

struct DrawScene {
    // The reference sprite and the creatures' animations use the same image set, and both are
    // drawn at the creatures' positions, so the two benchmarks put the same frames in the same
    // places.
    explicit DrawScene(int drawnCount) : surface(wf::VideoSurface::Create(1920, 1080)), area(0) {
        wf::ResourceFactory::Install(manager);
        wf::SetActiveResourceManager(&manager);
        manager.AddFolder(folder.Path(), 0);
        wf::authoring::ImageSetSpec images;
        images.palette.assign(256, wf::MakeColour(90, 120, 150));
        images.frames.push_back(wf::authoring::MakeFrame(64, 96, 32, 90, 3));
        // Each sequence holds only frame 0, so whichever sequence and direction an animation
        // picks, the same picture is drawn.
        images.sequences.assign(2 * wf::DirectionCount, std::vector<std::uint16_t>{0});
        folder.Write("BENCHORC", wf::ResourceType::ImageSet, wf::authoring::WriteImageSet(images));
        manager.GetIndex().Refresh();
        // The set is found by name, so the sprite is bound after the file is written and the index
        // refreshed.
        sprite.BindToName(wf::ResourceName("BENCHORC"), 1, 0);
        // Handed to each animation so that its drawing goes through recolouring; the plain sprite
        // has none.
        const std::uint8_t colours[7] = {1, 2, 3, 4, 5, 6, 7};
        for (int i = 0; i < drawnCount; ++i) {
            auto creature = std::make_unique<wf::Creature>();
            wf::CreatureAnimationFigures figures;
            figures.imageSet = wf::ResourceName("BENCHORC");
            creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
            // Spreads the creatures over the surface without a random generator: x lies in 40 to
            // 1879 and y in 100 to 1059, inside 1920 x 1080. Creature 20 stands at {140, 200}.
            const wf::platform::Point point{40 + (i * 97) % 1840, 100 + (i * 53) % 960};
            creature->AddToArea(&area, &point, 0, wf::SortedListKind);
            creatures.push_back(std::move(creature));
        }
    }
    // The creatures leave while the area they were added to is still there.
    ~DrawScene() {
        creatures.clear();
        wf::SetActiveResourceManager(nullptr);
    }

    wf::test::ResourceFolderBuilder folder;
    wf::ResourceManager manager;
    std::unique_ptr<wf::VideoSurface> surface;
    wf::Area area;
    wf::Sprite sprite;
    std::vector<std::unique_ptr<wf::Creature>> creatures;
};

// Uses the creatures only for their positions; the drawing goes straight from the shared sprite to
// the surface.
void BM_ReferencePlainSpriteBlits(benchmark::State& state) {
    DrawScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::unique_ptr<wf::Creature>& creature : scene.creatures) {
            benchmark::DoNotOptimize(scene.surface->DrawSprite(scene.sprite, creature->position.x,
                                                               creature->position.y, nullptr, 0, 0));
        }
    }
}
BENCHMARK(BM_ReferencePlainSpriteBlits)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The gap to the plain blits is the price of going through the creature and its animation,
// recolouring included. The surface is not cleared between iterations on either side.
void BM_CreaturesDrawn(benchmark::State& state) {
    DrawScene scene(static_cast<int>(state.range(0)));
    const wf::platform::Point origin{0, 0};
    for (auto _ : state) {
        for (const std::unique_ptr<wf::Creature>& creature : scene.creatures) {
            benchmark::DoNotOptimize(creature->Draw(*scene.surface, origin, nullptr));
        }
    }
}
BENCHMARK(BM_CreaturesDrawn)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// ---- The whole tick of a creature: scripts, effects, walking.

// A script of `blocks` blocks of events that do not arrive, a timer block
// and a last block that always holds (its response does nothing).
std::unique_ptr<wf::Script> QuietScript(int blocks, int seed) {
    auto script = std::make_unique<wf::Script>(wf::ResourceName("BENCH"));
    for (int block = 0; block < blocks; ++block) {
        wf::TriggerList triggers;
        if (block == blocks - 1) {
            // holds: no conditions
        } else if ((block + seed) % 3 == 0) {
            // The OR counts the two triggers that follow it, so they must be added directly after.
            // With seed 1, block 2 gets the OR with triggers 32 and 42, while block 3 gets the
            // single trigger 63.
            triggers.AddCopy(wf::ScriptTrigger(wf::OrTriggerId, 2));
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(30 + block % 10), 0));
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(40 + block % 10), 0));
        } else {
            triggers.AddCopy(wf::ScriptTrigger(static_cast<std::int16_t>(60 + block % 20), 0));
        }
        // The last block is added with an empty trigger list, so the blocks before it are gone
        // through first.
        script->AddBlock(triggers, wf::bench::QuietResponses());
    }
    return script;
}

// Tick and Walk run over the same creatures, so the walk-alone time comes from the very crowd
// whose whole tick is measured. `creatures_` only borrows; the object table owns them.
class WholeTickScene {
public:
    explicit WholeTickScene(int creatureCount) : area_(0) {
        wf::SetReportsToStandardError(false);
        wf::Application& app = testApp_.App();
        wf::ResourceFactory::Install(app.resourceManager);
        wf::SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder_.Path(), 0);
        folder_.Write("BENCHMAP", wf::ResourceType::SearchMap,
                      wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(300, 300, '.')));
        // The effect files must be in the folder before the index is refreshed, as the effects are
        // given to the creatures further down.
        wf::bench::WriteTypicalEffectFiles(folder_);
        app.resourceManager.GetIndex().Refresh();
        app.world->clock.running = 1;
        area_.world = app.world.get();
        area_.searchMap.Load(&area_, "BENCHMAP");
        for (int i = 0; i < creatureCount; ++i) {
            // The object table owns the creature.
            auto* creature = new wf::Creature();
            std::int32_t id = wf::NoneObjectId;
            static_cast<void>(app.world->objectTable.Add(&id, creature, -1));
            creature->identity.allegiance = 2;
            // Add has filled in `id` by now; the identity must carry the same id as the table.
            creature->identity.objectId = id;
            wf::CreatureAnimationFigures figures;
            figures.moveSpeed = 4;
            figures.footprintSize = 3;
            creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, nullptr, 0);
            // Scripts have 20 to 30 blocks, and the seed shifts where the OR blocks fall from one
            // creature to the next.
            creature->scripts[0] = QuietScript(20 + i % 11, i);
            wf::bench::GiveWholeMix(*creature);
            // Rows of 200 starts, 25 cells apart: creature 200 starts at {10, 30} and creature
            // 1999 at {209, 230}. The remainder by 250 keeps the start row at 230 or less, so a
            // walk of 30 cells ends by row 260 of the 300.
            const wf::platform::Point start = wf::CellCentre({10 + i % 200, 5 + i / 200 * 25 % 250});
            creature->AddToArea(&area_, &start, 0, wf::SortedListKind);
            // Needs the position set by AddToArea, since the path is built from the creature's
            // cell.
            Walkers::GivePath(*creature);
            creatures_.push_back(creature);
        }
    }
    // The area pointers are cleared before the table drops the creatures, and the search map is
    // unloaded after that.
    ~WholeTickScene() {
        for (wf::Creature* creature : creatures_) {
            creature->area = nullptr;
        }
        testApp_.GetWorld().objectTable.RemoveAll();
        area_.searchMap.Unload();
        wf::SetActiveResourceManager(nullptr);
        wf::SetReportsToStandardError(true);
    }

    // Scripts, effects and the walk of every creature (its own step runs
    // them all), then the messages they sent.
    void Tick() {
        for (wf::Creature* creature : creatures_) {
            creature->Update();
            KeepWalking(*creature);
        }
        // Pumped within the tick, so the messages do not pile up from one tick to the next and
        // handling them counts in the measured time.
        testApp_.App().messageQueue.Pump();
        ++testApp_.GetWorld().clock.time;
    }
    // The walk alone.
    void Walk() {
        // StepMovement alone: no scripts, no effects, no messages, and the clock stands still. It
        // does move the creatures, so they take two steps of their walk in each measured
        // iteration.
        for (wf::Creature* creature : creatures_) {
            creature->StepMovement();
            KeepWalking(*creature);
        }
    }

private:
    // Called by both Tick and Walk, so the cost of renewing a path falls on both sides alike.
    static void KeepWalking(wf::Creature& creature) {
        if (creature.movementState != wf::MovementState::Walking) {
            Walkers::GivePath(creature);
        }
    }

    wf::test::TestApplication testApp_;
    wf::test::ResourceFolderBuilder folder_;
    wf::Area area_;
    std::vector<wf::Creature*> creatures_;
};

void BM_WholeCreatureTick(benchmark::State& state) {
    WholeTickScene scene(static_cast<int>(state.range(0)));
    // Unmeasured ticks first, so that first-time work in the scripts and effects is not counted.
    for (int warm = 0; warm < 32; ++warm) {
        scene.Tick();
    }
    // In turn first and second, by the thread's processor time.
    double tickSeconds = 0;
    double walkSeconds = 0;
    bool walkFirst = false;
    for (auto _ : state) {
        if (walkFirst) {
            walkSeconds += wf::bench::TimedOnCpu([&] { scene.Walk(); });
        }
        const double ticked = wf::bench::TimedOnCpu([&] { scene.Tick(); });
        if (!walkFirst) {
            walkSeconds += wf::bench::TimedOnCpu([&] { scene.Walk(); });
        }
        walkFirst = !walkFirst;
        tickSeconds += ticked;
        // Only the whole tick is the iteration's time; the walk alone is reported through
        // `walk_only_ms`.
        state.SetIterationTime(ticked);
    }
    // At least 1, so that the divisions below hold even when no iteration ran.
    const auto ticks = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["tick_ms"] = tickSeconds * 1e3 / ticks;
    state.counters["walk_only_ms"] = walkSeconds * 1e3 / ticks;
    // A tick of 16.7 ms comes out at about 25 percent, the quarter set as the goal.
    state.counters["tick_share_percent"] = 100.0 * tickSeconds / ticks / TickSeconds;
}
// The case of 2,000 is the one the goal speaks of; 100 beside it shows how the time grows with the
// crowd.
BENCHMARK(BM_WholeCreatureTick)->Arg(100)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
