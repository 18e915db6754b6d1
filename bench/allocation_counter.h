#pragma once
// Every allocation of a benchmark program is counted (the program's global
// operator new is replaced), so a loop can tell how many it made. Link
// allocation_counter.cpp into the benchmark to use it.
#include <cstdint>

namespace wf::bench {

// Allocations made by the whole program so far.
std::uint64_t AllocationCount();

}  // namespace wf::bench
