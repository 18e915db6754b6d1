// A three-peer area transition on the session harness: the host's creature
// travels between two areas while both clients run the same travel. The
// peers sleep in test time, so the benchmark's time is the transition's own
// work; the counters give the test time the host slept (its waits for the
// peers) beside the least the waits allow: 40 demand rounds of 60 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/area_file_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"
#include "support/session_harness.h"
#include "support/temp_folder.h"
#include "support/test_time.h"

namespace {

constexpr int PeerCount = 3;
// Divisor of the asleep_vs_least counter: 2400 ms, so 1.0 there means the host slept exactly this
// long per transition. Kept as a double so that the division keeps its fraction.
constexpr double LeastHostSleepMs = 40.0 * 60.0;
// The two ends of the trip. The traveller is seated in the first, and the timed loop alternates
// between them by index.
const char* const AreaNames[] = {"AR0100", "AR0200"};

// Both areas are built from this same image. The map name in it must match the TS0001 map that the
// benchmark writes to the base folder.
std::vector<std::uint8_t> AreaImage() {
    wf::authoring::AreaFileWriter builder;
    wf::authoring::SetAreaName(builder.header.mapName, sizeof builder.header.mapName, "TS0001");
    return builder.Build();
}

// Runs task i as peer i: the hook makes the peer with the resumed task's number current, so the
// position in the vector decides whose world a task works on. A single task therefore runs as peer
// 0, the host.
void RunTasks(wf::test::SessionHarness& harness, wf::test::TestTimeRun& run,
              std::vector<std::function<void()>> tasks) {
    run.SetResumeHook([&harness](int task) { harness.MakeCurrent(task); });
    run.Run(std::move(tasks));
}

void ThreePeerTransition(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    // The old hook is kept and put back after the inner scope closes, so the harness is also torn
    // down with reports silenced.
    const wf::ReportHook previous = wf::SetReportHook([](const wf::Report&) {});
    wf::test::ResourceFolderBuilder base;
    // Declared outside the inner scope so that the folders outlive the harness that serves from
    // them.
    std::vector<std::unique_ptr<wf::test::TempFolder>> working;
    {
        wf::test::SessionHarness harness(PeerCount);
        base.Write("TS0001", wf::ResourceType::Wed, wf::authoring::BuildWedImage({}));
        for (const char* name : AreaNames) {
            base.Write(name, wf::ResourceType::Area, AreaImage());
        }
        for (int peer = 0; peer < PeerCount; ++peer) {
            working.push_back(std::make_unique<wf::test::TempFolder>());
            // All peers share the base folder, but each has a working folder of its own.
            harness.ServeFolders(peer, base.Path(), working.back()->Path());
        }
        // The host's traveller, in the first area.
        std::int32_t traveller = wf::NoObjectId;
        {
            wf::test::TestTimeRun run;
            RunTasks(harness, run, {[&] {
                         wf::World& world = harness.GetWorld(0);
                         wf::Area* area = world.LoadArea(AreaNames[0], 255, 0, 0);
                         auto* creature = new wf::Creature();
                         wf::CreatureAnimationFigures figures;
                         figures.footprintSize = 1;
                         const std::uint8_t colours[7] = {};
                         creature->animation =
                             std::make_unique<wf::CreatureAnimation>(1, figures, colours, 0);
                         // If the area did not load, Add is not reached and the id stays
                         // NoObjectId, which the check after this run looks for.
                         if (area == nullptr ||
                             world.objectTable.Add(&traveller, creature, -1) != wf::ObjectTableResult::Ok) {
                             return;
                         }
                         creature->ownerPeerId = harness.HandleOf(0);
                         const wf::platform::Point at{40, 30};
                         creature->AddToArea(area, &at, 0, wf::SortedListKind);
                     }});
        }
        // There is no return here: after SkipWithError the library does not enter the loop below,
        // and control still reaches the clean-up and the restoring of the report hook.
        if (traveller == wf::NoObjectId) {
            state.SkipWithError("the traveller could not be seated");
        }
        std::uint64_t sleptMs = 0;
        std::uint64_t transitions = 0;
        // Starts at 1 because the traveller sits in area 0; the destinations then go AR0200,
        // AR0100, AR0200 and so on, so every iteration is a real change of area.
        int leg = 1;
        for (auto _ : state) {
            const std::string destination = AreaNames[leg];
            leg = 1 - leg;
            wf::test::TestTimeRun run;
            std::vector<std::function<void()>> tasks;
            for (int peer = 0; peer < PeerCount; ++peer) {
                // The peer number is captured by value, since the loop moves on before the task
                // runs. Every peer makes the same call with the same traveller id.
                tasks.emplace_back([&harness, peer, traveller, destination] {
                    harness.GetWorld(peer).TravelToArea(static_cast<std::uint32_t>(traveller), 100, 50, 4,
                                                        destination, "");
                });
            }
            RunTasks(harness, run, std::move(tasks));
            // Task 0 is the host. The run is new in each iteration, so its sleep is added up here.
            sleptMs += run.SleptMs(0);
            ++transitions;
        }
        // Stands in as 1 when the loop was skipped, to avoid dividing by zero. With 10 transitions
        // and 26,400 ms slept, the counters read 2640 and 1.1.
        const double count = transitions != 0 ? static_cast<double>(transitions) : 1.0;
        state.counters["host_asleep_ms"] = benchmark::Counter(static_cast<double>(sleptMs) / count);
        state.counters["asleep_vs_least"] =
            benchmark::Counter(static_cast<double>(sleptMs) / count / LeastHostSleepMs);
        for (int peer = 0; peer < PeerCount; ++peer) {
            harness.On(peer, [&] {
                wf::World& world = harness.GetWorld(peer);
                // The flag is raised just while the areas are released, with their own peer
                // current and the harness still alive.
                world.deletingAreas = 1;
                for (auto& area : world.areas) {
                    area.reset();
                }
                world.deletingAreas = 0;
            });
        }
    }
    wf::SetReportHook(previous);
    wf::SetReportsToStandardError(true);
}
BENCHMARK(ThreePeerTransition)->Unit(benchmark::kMillisecond);

}  // namespace
