// Script::Evaluate of 200 blocks of status conditions (identity, variables,
// clock, party), none of which holds, against 200 blocks of event
// conditions that do not arrive; counters: ns and heap allocations per
// status evaluation.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "allocation_counter.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "quiet_script.h"
#include "scriptable/scriptable_object.h"
#include "scripts/script.h"

namespace {

// One condition per block that never holds: an identity test of a creature,
// a global variable, the hour, the party size, in turn.
wf::ScriptTrigger StatusCondition(int block, std::int32_t creatureId) {
    switch (block % 4) {
        case 0: {
            wf::ScriptTrigger trigger(0x400B, 201);  // AllegianceIs
            trigger.object = wf::ObjectSpecifier::Any;
            trigger.object.objectId = creatureId;
            trigger.object.allegiance = 200;
            return trigger;
        }
        case 1: {
            wf::ScriptTrigger trigger(0x400F, 1);  // VariableEqual
            trigger.firstString = "GLOBALDOORS";
            return trigger;
        }
        case 2:
            return wf::ScriptTrigger(0x401E, 30);  // HourEqual
        default:
            return wf::ScriptTrigger(0x406A, 9);  // PartySizeEqual
    }
}

std::unique_ptr<wf::Script> MakeScript(bool status, std::int32_t creatureId, int blockCount) {
    auto script = std::make_unique<wf::Script>(wf::ResourceName("BENCH"));
    for (int block = 0; block < blockCount; ++block) {
        wf::TriggerList triggers;
        triggers.AddCopy(status ? StatusCondition(block, creatureId)
                                : wf::ScriptTrigger(static_cast<std::int16_t>(60 + block % 20), 0));
        script->AddBlock(triggers, wf::bench::QuietResponses());
    }
    return script;
}

void BM_StatusConditions(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::Application app;
    app.world = std::make_unique<wf::World>();
    auto* object = new wf::ScriptableObject;
    auto* creature = new wf::Creature;
    std::int32_t id = wf::NoObjectId;
    app.world->objectTable.Add(&id, object, -1);
    std::int32_t creatureId = wf::NoObjectId;
    app.world->objectTable.Add(&creatureId, creature, -1);
    creature->identity.allegiance = 200;
    const bool status = state.range(0) != 0;
    const auto blockCount = static_cast<int>(state.range(1));
    auto script = MakeScript(status, creatureId, blockCount);
    wf::TriggerList received;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        benchmark::DoNotOptimize(script->Evaluate(received, object));
        allocations += wf::bench::AllocationCount() - before;
    }
    const auto evaluations = static_cast<double>(state.iterations()) * blockCount;
    state.counters["ns_per_condition"] =
        benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_condition"] = static_cast<double>(allocations) / evaluations;
    state.SetLabel(status ? "status conditions" : "event conditions");
}
// Status conditions and event conditions, in scripts of 200 and 1,000 blocks.
BENCHMARK(BM_StatusConditions)->ArgNames({"status", "blocks"})->ArgsProduct({{1, 0}, {200, 1000}});

}  // namespace
