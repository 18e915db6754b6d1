// The effect kinds in one tick's passes: creatures carrying typical
// effects (statistics, states, colours, protections, lists, held spells and
// an effect-file timer, 26 each; two effects held from an effect file; an
// effect file applied, two entries carrying a file's effect and a triggered
// effect entry) beside the same creatures with none, each tick as the
// creature runs it (Creature::ProcessEffects: current block rebuilt from the
// record, bonus block cleared, both lists processed, the bonus folded in, the
// timers). A tenth of the creatures lose their effects and get them anew
// every tick, outside the timed part.
//
// BM_TickEffectsBesideNone (argument: the number of creatures) times the two
// scenes in turn in every iteration, so that both meet the same load, by the
// thread's processor time (bench_timing.h).
// Counters: "tick_us" (with effects), "reference_tick_us" (the same
// creatures without), "effects_us_per_creature" (their difference over the
// count) and "effects_share_percent" (the difference over a 15-per-second
// tick, 66,667 us). Goals: the share under 10 % at 1,000 creatures, and the
// cost a creature at 2,000 within 1.5x of that at 100 (compare the
// arguments of one run). No allocation in a pass once warm
// ("warm_allocations_per_tick": the creatures not renewed before the tick).
//
// BM_EffectGroupBesideNone (arguments: a group of the mix, the number of
// creatures): the same for one group of the mix alone (its label names the
// group), so that the groups whose cost a creature grows with the count
// show.
//
// BM_TickWithoutEffects and BM_TickWithTypicalEffects: each scene alone.
//
// BM_FormChangePass: one pass of the first issue's typical creature under a
// complete form change (the form read from its creature file once, kept by
// name). Goal: under 1 ms.
//
// BM_PassUnderLevelLoss: one pass of a creature carrying the typical
// effects and a loss of five levels (argument 1; 0 the same creature
// without it), in a world with its rule tables. Goal: under 1 ms a pass;
// "allocations_per_pass" once warm.
//
// BM_EffectFileKindsPass: one pass of a creature carrying the effect-file
// and trigger kinds of the mix (argument 1: beside the typical effects),
// once warm. Goal: "allocations_per_pass" 0.
//
// BM_CheckApplyProtected: Effect::CheckApply of an effect that passes 20
// protections of its target; BM_CheckApplyUnprotected the same admission
// on a creature without protections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "authoring/creature_file_writer.h"
#include "authoring/effect_file_writer.h"
#include "bench_timing.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/effect_kind_builders.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "typical_effects.h"

namespace {

using wf::test::EffectBodyBuilder;

constexpr double TickMicroseconds = 1e6 / 15.0;
constexpr std::uint32_t Equipped = wf::EffectTiming::Equipped;

using wf::bench::EffectFileKindCount;
using wf::bench::GiveEffectFileKinds;
using wf::bench::GiveHeldFileEffects;
using wf::bench::GiveTypicalEffects;
using wf::bench::HeldFileEffectCount;
using wf::bench::TypicalEffectCount;

// The resource manager of the scene with the mix's effect file.
class EffectFileFolder {
public:
    EffectFileFolder() {
        wf::Application& app = testApp_.App();
        wf::ResourceFactory::Install(app.resourceManager);
        wf::SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder_.Path(), 0);
        wf::bench::WriteTypicalEffectFiles(folder_);
        app.resourceManager.GetIndex().Refresh();
    }
    ~EffectFileFolder() { wf::SetActiveResourceManager(nullptr); }

private:
    wf::test::TestApplication testApp_;
    wf::test::ResourceFolderBuilder folder_;
};
// ---- End of the effect-file and trigger kinds.

// Gives a creature the effects of a scene; null gives none.
using GiveEffects = void (*)(wf::Creature&);

// Each group of the mix alone: the typical effects' groups, the held file
// effects, the effect-file and trigger kinds.
template <int Group>
void GiveOneGroup(wf::Creature& creature) {
    if constexpr (Group < wf::bench::TypicalEffectGroupCount) {
        wf::bench::GiveTypicalEffectGroup(creature, static_cast<wf::bench::TypicalEffectGroup>(Group));
    } else if constexpr (Group == wf::bench::TypicalEffectGroupCount) {
        GiveHeldFileEffects(creature);
    } else {
        GiveEffectFileKinds(creature);
    }
}
constexpr std::array<GiveEffects, 8> MixGroups{GiveOneGroup<0>, GiveOneGroup<1>, GiveOneGroup<2>,
                                               GiveOneGroup<3>, GiveOneGroup<4>, GiveOneGroup<5>,
                                               GiveOneGroup<6>, GiveOneGroup<7>};
constexpr std::array<const char*, MixGroups.size()> MixGroupNames{"statistics",
                                                                  "states",
                                                                  "colours",
                                                                  "protections",
                                                                  "lists",
                                                                  "held spells and timers",
                                                                  "held file effects",
                                                                  "effect-file and trigger kinds"};

class KindScene {
public:
    KindScene(GiveEffects give, int creatureCount)
        : give_(give), creatureCount_(creatureCount), renewedPerTick_(creatureCount / 10) {
        wf::SetReportsToStandardError(false);
        for (int index = 0; index < creatureCount_; ++index) {
            auto creature = std::make_unique<wf::Creature>();
            // An identity other than the default one, so that effects are processed.
            creature->identity.allegiance = 2;
            creature->identity.objectId = index + 1;
            creature->animation = wf::test::MakeTestAnimation(1, 1);
            if (give_ != nullptr) {
                give_(*creature);
            }
            creatures_.push_back(std::move(creature));
        }
    }
    ~KindScene() { wf::SetReportsToStandardError(true); }

    // Answers the allocations of the passes of the creatures that were not
    // renewed before this tick (the warm ones).
    std::uint64_t Tick() {
        std::uint64_t warmAllocations = 0;
        for (std::size_t index = 0; index < creatures_.size(); ++index) {
            const std::uint64_t before = wf::bench::AllocationCount();
            creatures_[index]->ProcessEffects(1);
            if (!RenewedLast(static_cast<int>(index))) {
                warmAllocations += wf::bench::AllocationCount() - before;
            }
        }
        return warmAllocations;
    }
    // A tenth of the creatures lose their effects and get them anew.
    void Renew() {
        if (give_ == nullptr) {
            return;
        }
        lastRenewed_ = next_;
        for (int count = 0; count < renewedPerTick_; ++count) {
            wf::Creature& creature = *creatures_[static_cast<std::size_t>(next_)];
            creature.GetTimedEffects().DeleteAll();
            creature.GetEquippedEffects().DeleteAll();
            give_(creature);
            next_ = (next_ + 1) % creatureCount_;
        }
    }

private:
    bool RenewedLast(int index) const {
        return lastRenewed_ >= 0 &&
               (index - lastRenewed_ + creatureCount_) % creatureCount_ < renewedPerTick_;
    }

    GiveEffects give_;
    int creatureCount_;
    int renewedPerTick_;
    int next_ = 0;
    // The first creature the last Renew renewed; -1 none yet.
    int lastRenewed_ = -1;
    std::vector<std::unique_ptr<wf::Creature>> creatures_;
};

int EffectsPerCreature(bool withEffects) {
    return withEffects ? TypicalEffectCount + HeldFileEffectCount + EffectFileKindCount : 1;
}

void RunTicks(benchmark::State& state, bool withEffects) {
    EffectFileFolder files;
    const int creatureCount = static_cast<int>(state.range(0));
    KindScene scene(withEffects ? wf::bench::GiveWholeMix : nullptr, creatureCount);
    // Warm: every list, vector and kept entry has reached its size.
    for (int warm = 0; warm < 3; ++warm) {
        scene.Tick();
        scene.Renew();
    }
    std::uint64_t allocations = 0;
    std::uint64_t warmAllocations = 0;
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        warmAllocations += scene.Tick();
        allocations += wf::bench::AllocationCount() - before;
        ++ticks;
        state.PauseTiming();
        scene.Renew();
        state.ResumeTiming();
    }
    state.counters["allocations_per_tick"] = ticks != 0 ? static_cast<double>(allocations) / ticks : 0.0;
    // The renewed tenth builds its kept entries in its first pass; the
    // others are warm.
    state.counters["warm_allocations_per_tick"] =
        ticks != 0 ? static_cast<double>(warmAllocations) / ticks : 0.0;
    state.counters["tick_us"] = benchmark::Counter(static_cast<double>(ticks),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * creatureCount *
                            EffectsPerCreature(withEffects));
}

void BM_TickWithoutEffects(benchmark::State& state) {
    RunTicks(state, false);
}
BENCHMARK(BM_TickWithoutEffects)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TickWithTypicalEffects(benchmark::State& state) {
    RunTicks(state, true);
}
BENCHMARK(BM_TickWithTypicalEffects)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both scenes in every iteration, in turn first and second; the
// iteration's time is the tick with effects.
void RunBesideNone(benchmark::State& state, GiveEffects give, int creatureCount) {
    EffectFileFolder files;
    KindScene with(give, creatureCount);
    KindScene without(nullptr, creatureCount);
    for (int warm = 0; warm < 3; ++warm) {
        with.Tick();
        with.Renew();
        without.Tick();
    }
    double withSeconds = 0;
    double withoutSeconds = 0;
    std::uint64_t warmAllocations = 0;
    bool referenceFirst = false;
    for (auto _ : state) {
        if (referenceFirst) {
            withoutSeconds += wf::bench::TimedOnCpu([&] { without.Tick(); });
        }
        const double worked = wf::bench::TimedOnCpu([&] { warmAllocations += with.Tick(); });
        if (!referenceFirst) {
            withoutSeconds += wf::bench::TimedOnCpu([&] { without.Tick(); });
        }
        referenceFirst = !referenceFirst;
        withSeconds += worked;
        state.SetIterationTime(worked);
        with.Renew();
    }
    const auto ticks = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double withMicroseconds = withSeconds * 1e6 / ticks;
    const double withoutMicroseconds = withoutSeconds * 1e6 / ticks;
    state.counters["tick_us"] = withMicroseconds;
    state.counters["reference_tick_us"] = withoutMicroseconds;
    state.counters["effects_us_per_creature"] = (withMicroseconds - withoutMicroseconds) / creatureCount;
    state.counters["effects_share_percent"] =
        100.0 * (withMicroseconds - withoutMicroseconds) / TickMicroseconds;
    state.counters["warm_allocations_per_tick"] = static_cast<double>(warmAllocations) / ticks;
}

void BM_TickEffectsBesideNone(benchmark::State& state) {
    RunBesideNone(state, wf::bench::GiveWholeMix, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TickEffectsBesideNone)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One group of the mix beside none (arguments: the group, the number of
// creatures), to see which effects make the cost a creature grow with the
// count.
void BM_EffectGroupBesideNone(benchmark::State& state) {
    const auto group = static_cast<std::size_t>(state.range(0));
    if (group >= MixGroups.size()) {
        state.SkipWithError("no such group");
        return;
    }
    state.SetLabel(MixGroupNames[group]);
    RunBesideNone(state, MixGroups[group], static_cast<int>(state.range(1)));
}
BENCHMARK(BM_EffectGroupBesideNone)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(MixGroups.size()) - 1, 1), {100, 2000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- Level loss.
void BM_PassUnderLevelLoss(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::test::TestApplication app;
    wf::Creature* creature = wf::test::EffectCreatureBuilder()
                                 .RecordByte(556, 12)
                                 .HitPoints(80, 80)
                                 .Identity(2, 1)
                                 .Animation()
                                 .Build(app.GetWorld());
    if (creature == nullptr) {
        state.SkipWithError("the creature was not registered");
        return;
    }
    GiveTypicalEffects(*creature);
    if (state.range(0) != 0) {
        creature->AddEffect(EffectBodyBuilder(216).Param1(5).Timing(wf::EffectTiming::Held).Make(),
                            wf::TimedEffectListSelector, 1, 1);
    }
    for (int warm = 0; warm < 3; ++warm) {
        static_cast<void>(wf::test::RunEffectPass(*creature));
    }
    std::uint64_t allocations = 0;
    std::uint64_t passes = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        static_cast<void>(wf::test::RunEffectPass(*creature));
        allocations += wf::bench::AllocationCount() - before;
        ++passes;
    }
    state.counters["allocations_per_pass"] = passes != 0 ? static_cast<double>(allocations) / passes : 0.0;
    wf::SetReportsToStandardError(true);
}
// Argument 0: the same creature without the loss.
BENCHMARK(BM_PassUnderLevelLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- The effect-file and trigger kinds alone on one creature, once warm.
void BM_EffectFileKindsPass(benchmark::State& state) {
    EffectFileFolder files;
    wf::Creature creature;
    creature.identity.allegiance = 2;
    creature.identity.objectId = 1;
    creature.animation = wf::test::MakeTestAnimation(1, 1);
    if (state.range(0) != 0) {
        GiveTypicalEffects(creature);
    }
    GiveEffectFileKinds(creature);
    for (int warm = 0; warm < 3; ++warm) {
        creature.ProcessEffects(1);
    }
    std::uint64_t allocations = 0;
    std::uint64_t passes = 0;
    for (auto _ : state) {
        const std::uint64_t before = wf::bench::AllocationCount();
        creature.ProcessEffects(1);
        allocations += wf::bench::AllocationCount() - before;
        ++passes;
    }
    state.counters["allocations_per_pass"] = passes != 0 ? static_cast<double>(allocations) / passes : 0.0;
}
BENCHMARK(BM_EffectFileKindsPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Admission.
void GiveTwentyProtections(wf::Creature& creature) {
    wf::EffectList& timed = creature.GetTimedEffects();
    for (std::uint32_t key = 0; key < 4; ++key) {
        timed.AddTail(EffectBodyBuilder(197).Param2(100 + key).Timing(Equipped).Make());
        timed.AddTail(EffectBodyBuilder(202).Param2(200 + key).Timing(Equipped).Make());
        timed.AddTail(EffectBodyBuilder(203).Param2(300 + key).Timing(Equipped).Make());
        timed.AddTail(EffectBodyBuilder(204).Param2(400 + key).Timing(Equipped).Make());
        timed.AddTail(EffectBodyBuilder(198).Param2(500 + key).Timing(Equipped).Make());
    }
    static_cast<void>(wf::test::RunEffectPass(creature));
}

void RunAdmission(benchmark::State& state, bool protectedTarget) {
    wf::SetReportsToStandardError(false);
    wf::Creature target;
    target.identity.allegiance = 2;
    target.identity.objectId = 1;
    if (protectedTarget) {
        GiveTwentyProtections(target);
    }
    std::unique_ptr<wf::Effect> incoming = EffectBodyBuilder(38)
                                               .Power(3)
                                               .ProjectileType(7)
                                               .PrimaryGroup(5)
                                               .SecondaryGroup(6)
                                               .Timing(Equipped)
                                               .Make(2);
    std::array<std::uint8_t, 7> rolls{10, 10, 10, 10, 10, 0, 50};
    std::uint8_t* r = rolls.data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(incoming->CheckApply(target, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6));
    }
    wf::SetReportsToStandardError(true);
}

void BM_CheckApplyProtected(benchmark::State& state) {
    RunAdmission(state, true);
}
BENCHMARK(BM_CheckApplyProtected);

void BM_CheckApplyUnprotected(benchmark::State& state) {
    RunAdmission(state, false);
}
BENCHMARK(BM_CheckApplyUnprotected);

}  // namespace

namespace {

void BM_FormChangePass(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::test::TestApplication testApp;
    wf::Application& app = testApp.App();
    wf::ResourceFactory::Install(app.resourceManager);
    wf::SetActiveResourceManager(&app.resourceManager);
    wf::test::ResourceFolderBuilder folder;
    app.resourceManager.AddFolder(folder.Path(), 0);
    folder.Write("WOLF", wf::ResourceType::Cre,
                 wf::authoring::WriteCreatureFile(wf::authoring::CreatureFileSpec{}));
    app.resourceManager.GetIndex().Refresh();
    wf::Creature creature;
    creature.identity.allegiance = 2;
    creature.animation = wf::test::MakeTestAnimation(1, 1);
    GiveTypicalEffects(creature);
    creature.GetTimedEffects().AddTail(EffectBodyBuilder(135).Timing(Equipped).Resource("WOLF").Make());
    for (int warm = 0; warm < 3; ++warm) {
        static_cast<void>(wf::test::RunEffectPass(creature));
    }
    for (auto _ : state) {
        static_cast<void>(wf::test::RunEffectPass(creature));
    }
    wf::SetReportsToStandardError(true);
}
BENCHMARK(BM_FormChangePass)->Unit(benchmark::kMicrosecond);

}  // namespace
