// FlushDeletes of 1,000 and 10,000 objects while another thread keeps queuing: the
// flush's time, with the longest time it held deletionLock and the longest
// QueueDelete call of the other thread (its wait for the lock included) as
// counters, beside the plain deletion of the same objects without any list.
// Goal: the longest hold stays under 10 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace {

constexpr std::int64_t HoldGoalNanoseconds = 10000;

// A small polymorphic object, destroyed through its virtual destructor.
class Doomed {
public:
    virtual ~Doomed() { benchmark::DoNotOptimize(value); }
    std::int64_t value = 0;
};
class DoomedLeaf final : public Doomed {
public:
    ~DoomedLeaf() override { benchmark::DoNotOptimize(extra); }
    std::int64_t extra = 1;
};

wf::World& GetWorld() {
    static wf::Application* app = [] {
        wf::SetReportsToStandardError(false);
        auto* made = new wf::Application;
        made->world = std::make_unique<wf::World>();
        return made;
    }();
    return *app->world;
}

void FlushDeletesWhileQueuing(benchmark::State& state) {
    wf::World& world = GetWorld();
    const auto objectCount = static_cast<std::size_t>(state.range(0));
    world.FlushDeletes();
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> longestQueueCall{0};
    std::thread queuer([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            auto object = std::make_unique<DoomedLeaf>();
            const auto start = std::chrono::steady_clock::now();
            world.QueueDelete(std::unique_ptr<Doomed>(std::move(object)));
            const std::int64_t took =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            if (took > longestQueueCall.load(std::memory_order_relaxed)) {
                longestQueueCall.store(took, std::memory_order_relaxed);
            }
            std::this_thread::yield();
        }
    });
    std::int64_t longestHold = 0;
    std::int64_t holdTotal = 0;
    std::int64_t holdsOverGoal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < objectCount; ++i) {
            world.QueueDelete(std::unique_ptr<Doomed>(std::make_unique<DoomedLeaf>()));
        }
        state.ResumeTiming();
        world.FlushDeletes();
        const std::int64_t held = world.lastDeletionHoldNanoseconds.load();
        longestHold = std::max(longestHold, held);
        holdTotal += held;
        holdsOverGoal += held >= HoldGoalNanoseconds ? 1 : 0;
    }
    stop.store(true);
    queuer.join();
    world.FlushDeletes();
    state.counters["longest_hold_ns"] = static_cast<double>(longestHold);
    state.counters["mean_hold_ns"] =
        benchmark::Counter(static_cast<double>(holdTotal), benchmark::Counter::kAvgIterations);
    // Holds past the goal: a flush preempted while it held the lock.
    state.counters["holds_over_10us"] = static_cast<double>(holdsOverGoal);
    state.counters["longest_queue_call_ns"] = static_cast<double>(longestQueueCall.load());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objectCount));
}
BENCHMARK(FlushDeletesWhileQueuing)->Arg(1000)->Arg(10000)->UseRealTime();

// The reference: the same objects deleted from a plain list, no lock.
void PlainDeletion(benchmark::State& state) {
    const auto objectCount = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<Doomed>> objects;
    objects.reserve(objectCount);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < objectCount; ++i) {
            objects.push_back(std::make_unique<DoomedLeaf>());
        }
        state.ResumeTiming();
        objects.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objectCount));
}
BENCHMARK(PlainDeletion)->Arg(1000)->Arg(10000)->UseRealTime();

}  // namespace
