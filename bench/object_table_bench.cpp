// Object access is on every hot path of the game: most of it is game-thread
// reads, which should cost an index and two comparisons, with no lock and no
// allocation; the drawing code's counted reads take the table's lock. Each
// benchmark runs over a table of 64 and of 4,096 objects.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "area_objects/area_object.h"
#include "core/object_table.h"

namespace {

struct Fixture {
    explicit Fixture(std::int64_t objectCount) {
        for (std::int64_t k = 0; k < objectCount; ++k) {
            std::int32_t id = wf::NoObjectId;
            table.Add(&id, new wf::AreaObject, -1);
            ids.push_back(id);
        }
    }
    wf::ObjectTable table{100, 10};
    std::vector<std::int32_t> ids;
};

// The reference: the object pointer fetched from a plain array by the id's
// slot index.
void BM_ReferenceArrayLookup(benchmark::State& state) {
    Fixture fixture(state.range(0));
    std::vector<wf::AreaObject*> objects;
    for (std::int32_t id : fixture.ids) {
        wf::AreaObject* object = nullptr;
        fixture.table.GetForRead(id, wf::ThreadClass::Game, &object, -1);
        objects.push_back(object);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::int32_t id = fixture.ids[next++ % fixture.ids.size()];
        wf::AreaObject* object = objects[static_cast<std::size_t>(id >> 16)];
        benchmark::DoNotOptimize(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceArrayLookup)->Arg(64)->Arg(4096);

void ReadPairs(benchmark::State& state, wf::ThreadClass threadClass) {
    Fixture fixture(state.range(0));
    std::size_t next = 0;
    const std::uint64_t allocationsBefore = wf::bench::AllocationCount();
    for (auto _ : state) {
        const std::int32_t id = fixture.ids[next++ % fixture.ids.size()];
        wf::AreaObject* object = nullptr;
        wf::ObjectTableResult result;
        while ((result = fixture.table.GetForRead(id, threadClass, &object, -1)) ==
               wf::ObjectTableResult::WriterBusy) {
        }
        benchmark::DoNotOptimize(object);
        fixture.table.ReleaseRead(id, threadClass, -1);
    }
    state.counters["allocations"] = static_cast<double>(wf::bench::AllocationCount() - allocationsBefore);
    state.SetItemsProcessed(state.iterations());
}

void BM_GameReadReleasePair(benchmark::State& state) {
    ReadPairs(state, wf::ThreadClass::Game);
}
BENCHMARK(BM_GameReadReleasePair)->Arg(64)->Arg(4096);

void BM_DrawReadReleasePairUncontended(benchmark::State& state) {
    ReadPairs(state, wf::ThreadClass::Draw);
}
BENCHMARK(BM_DrawReadReleasePairUncontended)->Arg(64)->Arg(4096);

// The drawing thread reads while the game thread (another thread here) takes
// and releases writes on the same objects; the reads retry while refused.
void BM_DrawReadReleasePairWhileTheGameWrites(benchmark::State& state) {
    Fixture fixture(state.range(0));
    std::atomic<bool> stop{false};
    std::atomic<long> writes{0};
    std::thread game([&] {
        std::size_t next = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::int32_t id = fixture.ids[next++ % fixture.ids.size()];
            wf::AreaObject* object = nullptr;
            if (fixture.table.GetForWrite(id, wf::ThreadClass::Game, &object, -1) ==
                wf::ObjectTableResult::Ok) {
                benchmark::DoNotOptimize(object);
                fixture.table.ReleaseWrite(id, wf::ThreadClass::Game, -1);
                writes.fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    std::size_t next = 0;
    long refusals = 0;
    for (auto _ : state) {
        const std::int32_t id = fixture.ids[next++ % fixture.ids.size()];
        wf::AreaObject* object = nullptr;
        while (fixture.table.GetForRead(id, wf::ThreadClass::Draw, &object, -1) ==
               wf::ObjectTableResult::WriterBusy) {
            ++refusals;
        }
        benchmark::DoNotOptimize(object);
        fixture.table.ReleaseRead(id, wf::ThreadClass::Draw, -1);
    }
    stop = true;
    game.join();
    state.counters["refusals"] = static_cast<double>(refusals);
    state.counters["gameWrites"] = static_cast<double>(writes.load());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawReadReleasePairWhileTheGameWrites)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace
