#pragma once
// The fixture of the tests of the statistic, state, colour, identity,
// appearance, list and protection kinds: the effect engine's world of a
// target and a source creature, effects put straight into lists, the
// fields read by their derived offsets, and the assertion reports counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect.h"
#include "effects/effect_engine_fixture.h"
#include "engine/diagnostics.h"
#include "scriptable/creature_derived_stats_fields.h"
#include "support/effect_kind_builders.h"

namespace wf::test {

// Counts the assertion reports made while it lives (quietly).
class AssertionWatch {
public:
    AssertionWatch() : start_(GetAssertionCount()) { SetReportsToStandardError(false); }
    ~AssertionWatch() { SetReportsToStandardError(true); }
    int Count() const { return GetAssertionCount() - start_; }

private:
    int start_;
};

// The base-record field that seeds a derived field, read and written as the
// derived-statistics table sources it (16-bit words read with sign).
inline std::int64_t ReadSourceOf(const Creature& creature, std::uint16_t derivedOffset) {
    const derived_stats::ScalarField* field = derived_stats::FieldAtOffset(derivedOffset);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&creature.record) + field->source;
    switch (field->from) {
        case derived_stats::From::RecordByte:
            return bytes[0];
        case derived_stats::From::RecordSignedByte:
            return static_cast<std::int8_t>(bytes[0]);
        case derived_stats::From::RecordUnsigned16:
            return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
        case derived_stats::From::RecordUnsigned32:
            return static_cast<std::int64_t>(static_cast<std::uint32_t>(
                bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24));
        default:
            return 0;
    }
}

inline void WriteSourceOf(Creature& creature, std::uint16_t derivedOffset, std::int64_t value) {
    const derived_stats::ScalarField* field = derived_stats::FieldAtOffset(derivedOffset);
    if (field->from == derived_stats::From::Constant) {
        return;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(&creature.record) + field->source;
    std::size_t width = 1;
    if (field->from == derived_stats::From::RecordUnsigned16) {
        width = 2;
    } else if (field->from == derived_stats::From::RecordUnsigned32) {
        width = 4;
    }
    for (std::size_t index = 0; index < width; ++index) {
        bytes[index] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * index));
    }
}

// The effect engine's world of a target and a source creature in one area,
// with the messages sent recorded.
class StatKindsTest : public EffectEngineTest {
protected:
    World& GetWorld() { return app_.GetWorld(); }
    // Puts the effect into the target's timed list (no admission).
    Effect* Give(std::unique_ptr<Effect> effect) {
        Effect* raw = effect.get();
        target_->GetTimedEffects().AddTail(std::move(effect));
        return raw;
    }
    std::int64_t Current(std::uint16_t derivedOffset) const {
        return ReadDerivedField(target_->currentStats, derivedOffset);
    }
    std::int64_t Bonus(std::uint16_t derivedOffset) const {
        return ReadDerivedField(target_->additiveStats, derivedOffset);
    }
};

}  // namespace wf::test
