/*
 * Draws 15-bit values from the source that is set or, without one, from a lock-free built-in
 * generator, and scales them to die rolls.
 */
#include "engine/random.h"

#include <algorithm>
#include <atomic>

namespace wf {

namespace {

std::atomic<std::uint32_t> builtInState{1};
std::atomic<RandomSource*> currentSource{nullptr};

std::uint32_t NextBuiltIn() {
    std::uint32_t state = builtInState.load(std::memory_order_relaxed);
    std::uint32_t next = 0;
    do {
        // A failed exchange reloads `state`, so the step is worked out again from the current
        // value.
        next = state * 1103515245u + 12345u;
    } while (!builtInState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    // The high bits of a power-of-two LCG are the well mixed ones.
    return next >> 16;
}

}  // namespace

std::int32_t Random() {
    RandomSource* source = currentSource.load(std::memory_order_acquire);
    const std::uint32_t value = source ? source->Next() : NextBuiltIn();
    return static_cast<std::int32_t>(value & static_cast<std::uint32_t>(RandomMaximum));
}

RandomSource* SetRandomSource(RandomSource* source) {
    return currentSource.exchange(source, std::memory_order_acq_rel);
}

void SeedRandom(std::uint32_t seed) {
    builtInState.store(seed, std::memory_order_relaxed);
}

std::int32_t RollDie(std::int32_t sides, std::int32_t modifier) {
    if (sides <= 0) {
        return 0;
    }
    // With 6 sides the highest draw gives 32767 * 6 >> 15 = 5. A modifier of 2 then makes 7, cut
    // back to 5.
    const std::int64_t roll = (static_cast<std::int64_t>(Random()) * sides) >> 15;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(roll + modifier, 0, sides - 1));
}

}  // namespace wf
