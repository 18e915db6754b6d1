// The per-tick step of 250 and 1,000 scriptable objects of mixed kinds with scripts
// of 20 to 50 blocks (events, OR groups, timers; a third of the objects
// busy), against the same objects without scripts; and Script::Evaluate of
// 200 blocks against 0, 4 and 16 received triggers. Counters: ns per
// object, ms per tick, the share of a 66.7 ms tick, and the allocations of
// one idle step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "area/area.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "quiet_script.h"
#include "scriptable/scriptable_object.h"
#include "scripts/script.h"

namespace {

// Builds worlds of scriptable objects in memory and measures what stepping them costs. MakeScript
// derives a repeatable script from a block count and a seed, and Fixture fills an application's
// world with objects that carry such scripts or none. BM_UpdateAiTick times whole ticks of that
// fixture, while the other two benchmarks each register a single object, to isolate an idle step
// and a bare script evaluation. Objects are created with new and handed to the world's object
// table; nothing here deletes them.
constexpr double TickMilliseconds = 1000.0 / 15.0;

wf::ScriptTrigger Event(std::int16_t id, std::int32_t param = 0) {
    return wf::ScriptTrigger(id, param);
}

// A script of the given number of blocks: mostly events that do not arrive,
// OR groups, a timer block and a last block that always holds.
std::unique_ptr<wf::Script> MakeScript(int blocks, int seed) {
    auto script = std::make_unique<wf::Script>(wf::ResourceName("BENCH"));
    for (int block = 0; block < blocks; ++block) {
        wf::TriggerList triggers;
        // The seed shifts where the cycle of four kinds starts, so neighbouring objects get
        // different scripts. With seed 1, block 0 is a timer block, blocks 1 and 2 are event pairs
        // and block 3 is an OR group.
        const int kind = (block + seed) % 4;
        // Tested before the kind, so the last block stays without conditions wherever the cycle
        // stands.
        if (block == blocks - 1) {
            // holds: no conditions
        } else if (kind == 0) {
            triggers.AddCopy(wf::ScriptTrigger(wf::OrTriggerId, 2));
            triggers.AddCopy(Event(static_cast<std::int16_t>(30 + block % 10)));
            triggers.AddCopy(Event(static_cast<std::int16_t>(40 + block % 10)));
            triggers.AddCopy(Event(static_cast<std::int16_t>(50 + block % 10)));
        } else if (kind == 1) {
            triggers.AddCopy(Event(wf::TimerTriggerId, block % 4));
        } else {
            triggers.AddCopy(Event(static_cast<std::int16_t>(60 + block % 20)));
            triggers.AddCopy(Event(static_cast<std::int16_t>(80 + block % 20)));
        }
        script->AddBlock(triggers, wf::bench::QuietResponses());
    }
    return script;
}

struct Fixture {
    Fixture(bool withScripts, int objectCount) : area(0) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        app.world->clock.running = 1;
        for (int index = 0; index < objectCount; ++index) {
            wf::ScriptableObject* object = nullptr;
            switch (index % 3) {
                case 0:
                    object = new wf::Creature;
                    break;
                case 1:
                    object = new wf::Container;
                    break;
                default:
                    object = new wf::ScriptableObject;
                    break;
            }
            std::int32_t id = wf::NoObjectId;
            app.world->objectTable.Add(&id, object, -1);
            if (withScripts) {
                // Lengths run from 20 to 50 blocks and then start over: index 30 gets 50, index 31
                // gets 20.
                object->scripts[0] = MakeScript(20 + index % 31, index);
            }
            object->timers.push_back({1 + index % 40, static_cast<std::uint8_t>(index % 4)});
            // The same remainder picks the plain ScriptableObject above, so the busy third
            // consists of those alone; creatures and containers get the area.
            if (index % 3 == 2) {
                // Busy: an action runs (outside any area, so it is not carried out).
                object->currentAction.opcode = 83;
            } else {
                object->area = &area;
            }
            objects.push_back(object);
        }
    }
    // Members are destroyed in reverse order, so the area goes before the application that holds
    // the object table. Clearing the pointers first keeps the objects from referring to an area
    // that is gone.
    ~Fixture() {
        for (wf::ScriptableObject* object : objects) {
            object->area = nullptr;
        }
    }
    void Tick() {
        for (wf::ScriptableObject* object : objects) {
            object->UpdateAi();
        }
        app.messageQueue.Pump();
        // Advanced only after the loop and the pump, so this method gives all objects of one tick
        // the same starting time.
        ++app.world->clock.time;
    }

    wf::Application app;
    wf::Area area;
    std::vector<wf::ScriptableObject*> objects;
};

void BM_UpdateAiTick(benchmark::State& state) {
    Fixture fixture(state.range(0) != 0, static_cast<int>(state.range(1)));
    // These ticks run before the benchmark loop, so neither the library's time nor the counters
    // include them.
    for (int warm = 0; warm < 32; ++warm) {
        fixture.Tick();
    }
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fixture.Tick();
        spent += std::chrono::steady_clock::now() - start;
    }
    const double nanosecondsPerTick = static_cast<double>(spent.count()) /
                                      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // A tick of 1,000,000 ns over 250 objects gives 4,000 ns per object, 1 ms per tick and a share
    // of 1.5 percent.
    state.counters["ns_per_object"] = nanosecondsPerTick / static_cast<double>(state.range(1));
    state.counters["ms_per_tick"] = nanosecondsPerTick / 1e6;
    state.counters["tick_share_percent"] = 100.0 * nanosecondsPerTick / 1e6 / TickMilliseconds;
    state.SetLabel(state.range(0) != 0 ? "with scripts" : "reference: the same objects without scripts");
}
// With and without scripts, over 250 and 1,000 objects.
BENCHMARK(BM_UpdateAiTick)
    ->ArgNames({"scripts", "objects"})
    ->ArgsProduct({{1, 0}, {250, 1000}})
    ->Unit(benchmark::kMillisecond);

void BM_IdleStepAllocations(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::Application app;
    app.world = std::make_unique<wf::World>();
    app.world->clock.running = 1;
    auto* object = new wf::ScriptableObject;
    std::int32_t id = wf::NoObjectId;
    app.world->objectTable.Add(&id, object, -1);
    // No waiting triggers, no request to evaluate and no script: the step should find nothing to
    // do.
    object->receivedTriggers.Clear();
    object->evaluateNow = 0;
    app.world->clock.time = 100;
    std::uint64_t allocations = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        // Read right before and after the step, so that allocations made elsewhere in the loop
        // stay out of the sum.
        const std::uint64_t before = wf::bench::AllocationCount();
        object->UpdateAi();
        allocations += wf::bench::AllocationCount() - before;
        ++steps;
    }
    state.counters["allocations_per_idle_step"] =
        static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_IdleStepAllocations);

void BM_ScriptEvaluate(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::Application app;
    app.world = std::make_unique<wf::World>();
    auto* object = new wf::ScriptableObject;
    std::int32_t id = wf::NoObjectId;
    app.world->objectTable.Add(&id, object, -1);
    auto script = MakeScript(200, 1);
    wf::TriggerList received;
    for (int index = 0; index < state.range(0); ++index) {
        // Ids start at 100 because the plain events in MakeScript end at 99 (80 + 19), so none of
        // these matches one of them.
        received.AddCopy(Event(static_cast<std::int16_t>(100 + index)));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(script->Evaluate(received, object));
    }
    state.SetLabel("200 blocks");
}
BENCHMARK(BM_ScriptEvaluate)->Arg(0)->Arg(4)->Arg(16);

}  // namespace
