// One timing pass over 300 creatures' effect lists of 20 effects each (held,
// equipped, permanent and running timings; a stand-in Apply that finishes
// one effect in twenty), against a plain loop that reads each effect body's
// timing and duration. Goal: the pass within 4x of the plain loop, and no
// allocation in a pass ("allocations_per_pass"; the finished effects are
// replaced outside the timed part).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_list.h"

namespace {

constexpr int CreatureCount = 300;
constexpr int EffectsPerList = 20;
constexpr std::array<std::uint32_t, 4> Timings{wf::EffectTiming::Held, wf::EffectTiming::Equipped,
                                               wf::EffectTiming::Permanent, wf::EffectTiming::Running};

std::uint32_t applied = 0;

// The kinds' stand-in: counts, and finishes every twentieth application.
class StandInEffect final : public wf::Effect {
public:
    explicit StandInEffect(std::uint32_t timing) {
        body.Write<std::uint32_t>(wf::EffectBodyField::Opcode, 20);
        SetTiming(timing);
        SetDuration(timing == wf::EffectTiming::Running ? 0xFFFFFFFFu : 0);
    }
    int Apply(wf::Creature& /*target*/) override {
        ++applied;
        if (applied % EffectsPerList == 0) {
            finished = 1;
        }
        return 1;
    }
};

struct Creatures {
    Creatures() {
        for (int index = 0; index < CreatureCount; ++index) {
            auto creature = std::make_unique<wf::Creature>();
            creature->identity.allegiance = 2;
            creature->identity.objectId = index + 1;
            creatures.push_back(std::move(creature));
            Refill(*creatures.back());
        }
    }
    static void Refill(wf::Creature& creature) {
        wf::EffectList& list = creature.GetTimedEffects();
        for (std::size_t index = list.GetCount(); index < EffectsPerList; ++index) {
            list.AddTail(std::make_unique<StandInEffect>(Timings[index % Timings.size()]));
        }
    }
    std::vector<std::unique_ptr<wf::Creature>> creatures;
};

void ProcessAllLists(benchmark::State& state) {
    Creatures world;
    std::uint64_t allocations = 0;
    std::uint64_t passes = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        for (const std::unique_ptr<wf::Creature>& creature : world.creatures) {
            benchmark::DoNotOptimize(creature->GetTimedEffects().ProcessAll(*creature));
        }
        allocations += wf::bench::AllocationCount() - before;
        ++passes;
        state.PauseTiming();
        for (const std::unique_ptr<wf::Creature>& creature : world.creatures) {
            Creatures::Refill(*creature);
        }
        state.ResumeTiming();
    }
    state.counters["allocations_per_pass"] = passes != 0 ? static_cast<double>(allocations) / passes : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * CreatureCount * EffectsPerList);
}
BENCHMARK(ProcessAllLists);

void PlainLoopOverBodies(benchmark::State& state) {
    Creatures world;
    std::vector<const wf::Effect*> effects;
    for (const std::unique_ptr<wf::Creature>& creature : world.creatures) {
        for (const std::unique_ptr<wf::Effect>& effect : creature->GetTimedEffects().GetEffects()) {
            effects.push_back(effect.get());
        }
    }
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const wf::Effect* effect : effects) {
            sum += effect->GetTiming() + effect->GetDuration();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * CreatureCount * EffectsPerList);
}
BENCHMARK(PlainLoopOverBodies);

}  // namespace
