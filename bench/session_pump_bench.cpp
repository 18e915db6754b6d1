// The message pump of six peers in one session over the loopback network:
// an idle pump (nothing waits), a pump that takes one small packet from
// every client, and the idle pumps after every client sent a packet of each
// family the host takes. Each reports the heap allocations one pump makes;
// an idle pump is to make none, also after all that traffic.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "support/session_harness.h"

namespace {

constexpr int PeerCount = 6;

void ReportPerPump(benchmark::State& state, std::uint64_t allocations, std::uint64_t pumps) {
    state.counters["allocations_per_pump"] =
        benchmark::Counter(pumps != 0 ? static_cast<double>(allocations) / static_cast<double>(pumps) : 0.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(pumps));
}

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
    ReportPerPump(state, allocations, pumps);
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

// One packet of each family a client sends the host: the code and a short
// payload (what the host's reader takes or refuses, never a wait).
struct FamilyPacket {
    char major;
    char minor;
    std::vector<std::uint8_t> payload;
};

const std::vector<FamilyPacket>& ClientFamilies() {
    static const std::vector<FamilyPacket> families{
        {'B', 'S', {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {'S', 'S', {2, 200}},
        {'A', 'n', {0}},
        {'D', 'C', {1}},
        {'I', 'R', {0}},
        {'J', 'r', {0}},
        {'K', 'R', {0}},
        {'M', 'p', {0}},
        {'N', 'E', {0}},
        {'Q', 'R', {0}},
        {'T', 'c', {0}},
        {'X', 'P', {0}},
        {'X', 'R', {0}},
        {'b', 'c', {0}},
        {'j', 'E', {0}},
        {'j', 'c', {0}},
        {'j', 'u', {0}},
        {'k', 'r', {0}},
        {'m', 'c', {0}},
        {'m', 'r', {0}},
        {'p', 'R', {0}},
        {'q', 'r', {0}},
        {'x', 'R', {0}},
    };
    return families;
}

// Each round five clients send a packet of every family and all peers pump
// it away (not counted); then the idle pumps that follow are counted.
void IdlePumpAfterEveryFamily(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    wf::test::SessionHarness harness(PeerCount);
    if (!harness.Joined()) {
        state.SkipWithError("the six peers did not join");
        return;
    }
    harness.PumpAll(10);
    std::uint64_t allocations = 0;
    std::uint64_t pumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int peer = 1; peer < PeerCount; ++peer) {
            harness.On(peer, [&] {
                for (const FamilyPacket& family : ClientFamilies()) {
                    (void)harness.TransportOf(peer)->Send(
                        harness.NameOf(0), wf::SendFlagCommon, static_cast<std::uint8_t>(family.major),
                        static_cast<std::uint8_t>(family.minor), family.payload);
                }
            });
        }
        harness.PumpAll(3);
        state.ResumeTiming();
        const std::uint64_t before = wf::bench::AllocationCount();
        harness.PumpAll();
        allocations += wf::bench::AllocationCount() - before;
        pumps += PeerCount;
    }
    wf::SetReportsToStandardError(true);
    ReportPerPump(state, allocations, pumps);
}
BENCHMARK(IdlePumpAfterEveryFamily)->Iterations(200);

}  // namespace
