#pragma once
// An effect: a change applied to an object for a time, created from a 48-byte
// effect record and carried as a 264-byte body.
//
// PROVISIONAL: only the two records as raw bytes and the object that owns a
// body. The effect kinds, their processing and the record fields come with
// the effect engine.
#include <array>
#include <cstdint>

namespace wf {

// The record stored in item, spell and effect files.
struct EffectRecord {
    std::array<std::uint8_t, 48> bytes{};
};
static_assert(sizeof(EffectRecord) == 48);

// The body of a live effect, addressed by byte offsets.
struct EffectBody {
    std::array<std::uint8_t, 264> bytes{};
};
static_assert(sizeof(EffectBody) == 264);

class Effect {
public:
    Effect() = default;
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    EffectBody body;
};

}  // namespace wf
