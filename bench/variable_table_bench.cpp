// Scripts, triggers and dialogues look variables up by name all the time;
// the table probes linearly, so lookups slow down as it fills. Find is
// measured at 50, 90 and 99 % of a 512-slot table, for names that are stored
// and for names that are not, against a standard hash map holding the same
// names (already normalised, so it does less work than Find).

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "resources/variable_table.h"

namespace {

constexpr std::int32_t Capacity = wf::StandardVariableTableCapacity;

std::vector<std::string> MakeNames(const char* prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(std::string(prefix) + std::to_string(i));
    }
    return names;
}

int StoredCount(const benchmark::State& state) {
    return static_cast<int>(Capacity * state.range(0) / 100);
}

void Fill(wf::VariableTable& table, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        wf::VariableEntry entry;
        entry.SetName(name);
        entry.value = 1;
        table.Set(entry);
    }
}

void Lookups(benchmark::State& state, const char* lookupPrefix) {
    const auto stored = MakeNames("Quest_Stage_", StoredCount(state));
    wf::VariableTable table(Capacity);
    Fill(table, stored);
    const auto lookups = lookupPrefix == nullptr ? stored : MakeNames(lookupPrefix, 256);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(lookups[next]));
        next = next + 1 == lookups.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_FindHit(benchmark::State& state) {
    Lookups(state, nullptr);
}
BENCHMARK(BM_FindHit)->Arg(50)->Arg(90)->Arg(99);

void BM_FindMiss(benchmark::State& state) {
    Lookups(state, "Missing_Flag_");
}
BENCHMARK(BM_FindMiss)->Arg(50)->Arg(90)->Arg(99);

void BM_ReferenceUnorderedMapHit(benchmark::State& state) {
    const auto stored = MakeNames("QUEST_STAGE_", StoredCount(state));
    std::unordered_map<std::string, wf::VariableEntry> map;
    for (const std::string& name : stored) {
        map[name].value = 1;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(stored[next]));
        next = next + 1 == stored.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ReferenceUnorderedMapHit)->Arg(50)->Arg(90)->Arg(99);

}  // namespace
