// The per-tick effect pass over 300 creatures (argument: the count; 100 to
// 2,000, so that growth shows in one run) with 20 timed effects each
// (held, equipped, permanent and running timings; a stand-in Apply that
// finishes one effect in twenty), beside a plain loop that reads each
// effect body's timing and duration over the same creatures' lists.
// Goal: the pass within 4x of the plain loop, and no allocation in a pass
// ("allocations_per_pass"; the finished effects are replaced outside the
// timed part).
//
// BM_CreatureEffectPass is the creature's whole pass (Creature::
// ProcessEffects: both lists, refused effects, timers, roll bytes);
// BM_EffectListPass the timed lists' ProcessAll alone.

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

class CreatureScene {
public:
    explicit CreatureScene(int creatureCount) {
        for (int index = 0; index < creatureCount; ++index) {
            auto creature = std::make_unique<wf::Creature>();
            // An identity other than the default one, so that effects are processed.
            creature->identity.allegiance = 2;
            creature->identity.objectId = index + 1;
            creatures_.push_back(std::move(creature));
            Refill(*creatures_.back());
        }
    }
    // Tops each timed list up to its 20 effects again.
    void RefillAll() {
        for (const std::unique_ptr<wf::Creature>& creature : creatures_) {
            Refill(*creature);
        }
    }
    const std::vector<std::unique_ptr<wf::Creature>>& Creatures() const { return creatures_; }

    // The plain loop: each body's timing and duration, list by list.
    std::uint64_t ReadBodies() const {
        std::uint64_t sum = 0;
        for (const std::unique_ptr<wf::Creature>& creature : creatures_) {
            for (const std::unique_ptr<wf::Effect>& effect : creature->GetTimedEffects().GetEffects()) {
                sum += effect->GetTiming() + effect->GetDuration();
            }
        }
        return sum;
    }

private:
    static void Refill(wf::Creature& creature) {
        wf::EffectList& list = creature.GetTimedEffects();
        for (std::size_t index = list.GetCount(); index < EffectsPerList; ++index) {
            list.AddTail(std::make_unique<StandInEffect>(Timings[index % Timings.size()]));
        }
    }

    std::vector<std::unique_ptr<wf::Creature>> creatures_;
};

// Times `pass` over the scene, the finished effects replaced between passes
// outside the timing.
template <typename Pass>
void RunPasses(benchmark::State& state, Pass pass) {
    const auto creatureCount = static_cast<int>(state.range(0));
    CreatureScene scene(creatureCount);
    std::uint64_t allocations = 0;
    std::uint64_t passes = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        for (const std::unique_ptr<wf::Creature>& creature : scene.Creatures()) {
            pass(*creature);
        }
        allocations += wf::bench::AllocationCount() - before;
        ++passes;
        state.PauseTiming();
        scene.RefillAll();
        state.ResumeTiming();
    }
    state.counters["allocations_per_pass"] = passes != 0 ? static_cast<double>(allocations) / passes : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * creatureCount * EffectsPerList);
}

// The creature counts of every benchmark here.
void CreatureCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("creatures");
    for (const int count : {100, 300, 2000}) {
        benchmark->Arg(count);
    }
    benchmark->Unit(benchmark::kMicrosecond);
}

void BM_CreatureEffectPass(benchmark::State& state) {
    RunPasses(state, [](wf::Creature& creature) { creature.ProcessEffects(1); });
}
BENCHMARK(BM_CreatureEffectPass)->Apply(CreatureCounts);

void BM_EffectListPass(benchmark::State& state) {
    RunPasses(state, [](wf::Creature& creature) {
        benchmark::DoNotOptimize(creature.GetTimedEffects().ProcessAll(creature));
    });
}
BENCHMARK(BM_EffectListPass)->Apply(CreatureCounts);

// The reference, over the same scene with the same pauses.
void BM_PlainLoopOverBodies(benchmark::State& state) {
    const auto creatureCount = static_cast<int>(state.range(0));
    CreatureScene scene(creatureCount);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.ReadBodies());
        state.PauseTiming();
        scene.RefillAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * creatureCount * EffectsPerList);
}
BENCHMARK(BM_PlainLoopOverBodies)->Apply(CreatureCounts);

}  // namespace
