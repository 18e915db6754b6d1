// ScriptableObject::ExecuteAction over 500 and 2,000 objects that wait (63 and 83)
// or scroll the view (59), against the same objects on the idle opcode 0.
// Counters: ns per object step, the ratio to the idle reference (goal:
// within 3x) and the allocations of one step (goal: none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "area/area.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "scriptable/scriptable_object.h"

namespace {

constexpr std::int32_t WorldWidth = 5120;
constexpr std::int32_t WorldHeight = 3840;
// A wait that does not run out within a run.
constexpr std::int32_t LongWait = 1 << 30;

struct Fixture {
    Fixture(std::int16_t opcode, int objectCount) : area(0) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        area.world = app.world.get();
        area.view.worldWidth = WorldWidth;
        area.view.worldHeight = WorldHeight;
        const wf::platform::Rect viewport{64, 6, 576, 390};
        area.view.SetViewport(&viewport);
        for (int index = 0; index < objectCount; ++index) {
            auto* object = new wf::ScriptableObject;
            std::int32_t id = wf::NoObjectId;
            app.world->objectTable.Add(&id, object, -1);
            object->area = &area;
            object->currentAction.opcode = opcode;
            object->currentAction.firstInt = opcode == 59 ? 1 : LongWait;
            object->currentAction.point = {0, 0};
            object->actionTicks = 1;
            objects.push_back(object);
        }
    }
    ~Fixture() {
        for (wf::ScriptableObject* object : objects) {
            object->area = nullptr;
        }
    }
    // One step of every object; a scroll that arrived turns to the far corner.
    void Step() {
        for (wf::ScriptableObject* object : objects) {
            if (object->ExecuteAction() == wf::ActionStatus::Done && object->currentAction.opcode == 59) {
                wf::platform::Point& target = object->currentAction.point;
                target =
                    target.x == 0 ? wf::platform::Point{WorldWidth, WorldHeight} : wf::platform::Point{0, 0};
            }
        }
    }

    wf::Application app;
    wf::Area area;
    std::vector<wf::ScriptableObject*> objects;
};

// The measured opcode's steps and, in the same run, the idle reference's.
void BM_ExecuteAction(benchmark::State& state) {
    const auto opcode = static_cast<std::int16_t>(state.range(0));
    const auto objectCount = static_cast<int>(state.range(1));
    Fixture measured(opcode, objectCount);
    Fixture reference(0, objectCount);
    for (int warm = 0; warm < 8; ++warm) {
        measured.Step();
        reference.Step();
    }
    std::chrono::nanoseconds spent{0};
    std::chrono::nanoseconds referenceSpent{0};
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        measured.Step();
        const auto middle = std::chrono::steady_clock::now();
        allocations += wf::bench::AllocationCount() - before;
        reference.Step();
        referenceSpent += std::chrono::steady_clock::now() - middle;
        spent += middle - start;
    }
    const double steps =
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)) * static_cast<double>(objectCount);
    state.counters["ns_per_step"] = static_cast<double>(spent.count()) / steps;
    state.counters["reference_ns_per_step"] = static_cast<double>(referenceSpent.count()) / steps;
    state.counters["ratio_to_reference"] =
        static_cast<double>(spent.count()) /
        static_cast<double>(std::max<std::int64_t>(referenceSpent.count(), 1));
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / steps;
    state.SetLabel(opcode == 59 ? "scrolling the view, against the idle opcode 0"
                                : "waiting, against the idle opcode 0");
}
// Opcodes 63, 83 and 59, each over 500 and 2,000 objects.
BENCHMARK(BM_ExecuteAction)
    ->ArgNames({"opcode", "objects"})
    ->ArgsProduct({{63, 83, 59}, {500, 2000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
