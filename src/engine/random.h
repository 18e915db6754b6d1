#pragma once
// The program's one source of pseudo-random numbers. Callers take a value of
// 0..32767 and scale it themselves, a value below n being (Random() * n) >> 15.
//
// The built-in source is a linear congruential generator with a fixed seed
// (1) until SeedRandom is called, so a run is repeatable; the application
// seeds it at start-up. Tests put a source of their own in its place with
// SetRandomSource, which makes every caller deterministic.
//
// Thread-safe: the built-in source may be drawn from by several threads at
// once (each value is drawn exactly once); a source set by a test is called
// from whatever thread draws.
#include <cstdint>

namespace wf {

inline constexpr std::int32_t RandomMaximum = 32767;

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // The next value; only its low 15 bits are used.
    virtual std::uint32_t Next() = 0;
};

// The next value, 0..32767, from the current source.
std::int32_t Random();

// Makes `source` the current source (null: the built-in one) and answers the
// source that was current before (null for the built-in one). The caller
// keeps ownership and restores the previous source before `source` goes.
RandomSource* SetRandomSource(RandomSource* source);

// Restarts the built-in source from `seed`.
void SeedRandom(std::uint32_t seed);

// One roll of a die of `sides` sides: 0..sides - 1, shifted by `modifier` and
// kept inside that range. A die of no sides (0 or fewer) rolls 0 and draws
// nothing from the source.
std::int32_t RollDie(std::int32_t sides, std::int32_t modifier);

}  // namespace wf
