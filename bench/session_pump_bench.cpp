// The message pump of six peers in one session over the loopback network:
// an idle pump (nothing waits), and a pump that takes one small packet from
// every client. Each reports the heap allocations one pump makes; an idle
// pump is to make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "core/application.h"
#include "engine/session_transport.h"
#include "support/session_harness.h"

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
        const std::uint64_t before = wf::bench::AllocationCount();
        harness.PumpAll();
        allocations += wf::bench::AllocationCount() - before;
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
