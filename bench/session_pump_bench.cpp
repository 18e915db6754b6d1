// The message pump of six peers in one session over the loopback network:
// an idle pump (nothing waits), and a pump that takes one small packet from
// every client. Each reports the heap allocations one pump makes; an idle
// pump is to make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/application.h"
#include "engine/session_transport.h"
#include "support/session_harness.h"

namespace {

std::atomic<std::uint64_t> allocationCount{0};

}  // namespace

// Counts every allocation of the program; the benchmarks read the count
// around the pumps they time.
void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

constexpr int PeerCount = 6;

// Pumps every peer once a round; reports allocations per pump.
void RunPumps(benchmark::State& state, wf::test::SessionHarness& harness, bool sendFirst) {
    // A load-progress report: done, total, waiting, text id, display, state.
    const std::vector<std::uint8_t> payload{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::uint64_t allocations = 0;
    std::uint64_t pumps = 0;
    for (auto _ : state) {
        if (sendFirst) {
            for (int peer = 1; peer < PeerCount; ++peer) {
                harness.On(peer, [&] {
                    (void)harness.TransportOf(peer)->Send(harness.NameOf(0), wf::SendFlagCommon, 'B', 'S',
                                                          payload);
                });
            }
        }
        const std::uint64_t before = allocationCount.load(std::memory_order_relaxed);
        harness.PumpAll();
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
        pumps += PeerCount;
    }
    state.counters["allocations_per_pump"] =
        benchmark::Counter(pumps != 0 ? static_cast<double>(allocations) / static_cast<double>(pumps) : 0.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(pumps));
}

void IdlePump(benchmark::State& state) {
    wf::test::SessionHarness harness(PeerCount);
    if (!harness.Joined()) {
        state.SkipWithError("the six peers did not join");
        return;
    }
    harness.PumpAll(10);
    RunPumps(state, harness, false);
}
BENCHMARK(IdlePump);

void PumpWithAPacketFromEveryClient(benchmark::State& state) {
    wf::test::SessionHarness harness(PeerCount);
    if (!harness.Joined()) {
        state.SkipWithError("the six peers did not join");
        return;
    }
    harness.PumpAll(10);
    RunPumps(state, harness, true);
}
BENCHMARK(PumpWithAPacketFromEveryClient);

}  // namespace
