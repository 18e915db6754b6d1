// The derived statistics' per-block operations: Assign + Add + ClampToLimits
// of a block with empty lists and of one with filled lists, against a
// 636-byte memcpy; CopyScalarBlock and ReadScalarBlock per block.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scriptable/creature_derived_stats.h"

namespace {

// Only the lists depend on filledLists: the five scalars are the same either way. With true, the
// loop runs four times over eight lists, which makes 32 entries in the block.
wf::CreatureDerivedStats SampleBlock(bool filledLists) {
    wf::CreatureDerivedStats stats;
    stats.maxHitPoints = 40;
    stats.stat48 = 50;
    stats.levelFirst = 7;
    stats.experience = 12000;
    stats.stat58 = 0x10;
    if (filledLists) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            stats.projectileTypes.AddTail(i);
            stats.blockedGroupsA.AddTail(i);
            auto effect = std::make_unique<wf::Effect>();
            effect->matchByOpcode = 1;
            // Each pass makes its own effect, because the move hands it to the list and leaves the
            // local pointer empty.
            stats.blockedEffectsA.AddTail(std::move(effect));
            stats.targetFilters.AddTail(wf::ObjectSpecifier::Any);
            stats.flaggedEntries.AddTail(wf::FlaggedEntry{0, 0x40, 0x40, i});
            stats.keyPairsA.AddTail(wf::KeyPair{static_cast<std::int32_t>(i), 1});
            stats.namedEntriesA.AddTail(wf::NamedEntry{wf::MakeEightByteName("SPWI101"), -1});
            stats.colorOverrides.AddTail(wf::ColorOverride{static_cast<std::uint8_t>(i), 9});
        }
    }
    return stats;
}

// The target outlives the loop, so from the second pass on Assign works on a block that already
// holds the previous result. Assign has to come before Add in each pass, so that Add starts from
// the source's values. The additions have empty lists for both arguments, so the two runs differ
// only in the source's lists.
void AssignAddClamp(benchmark::State& state) {
    const wf::CreatureDerivedStats source = SampleBlock(state.range(0) != 0);
    const wf::CreatureDerivedStats additions = SampleBlock(false);
    wf::CreatureDerivedStats target;
    for (auto _ : state) {
        target.Assign(source);
        target.Add(additions);
        benchmark::DoNotOptimize(target.maxHitPoints);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) != 0 ? "filled lists (4 entries in 8 lists)" : "empty lists");
}
BENCHMARK(AssignAddClamp)->Arg(0)->Arg(1);

// The reference: copying the 636 bytes of a block once.
void ScalarMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(wf::CreatureScalarBlockSize, 0x5A);
    std::vector<std::uint8_t> to(wf::CreatureScalarBlockSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ScalarMemcpy);

void CopyScalarBlock(benchmark::State& state) {
    const wf::CreatureDerivedStats stats = SampleBlock(false);
    for (auto _ : state) {
        // The vector is made and destroyed within the pass, so its allocation is part of the
        // measured time.
        std::vector<std::uint8_t> image = stats.CopyScalarBlock();
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(CopyScalarBlock);

void ReadScalarBlock(benchmark::State& state) {
    // The image is taken once, ahead of the loop, which leaves only the reading to be timed.
    const std::vector<std::uint8_t> image = SampleBlock(false).CopyScalarBlock();
    wf::CreatureDerivedStats stats;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stats.ReadScalarBlock(image));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ReadScalarBlock);

}  // namespace
