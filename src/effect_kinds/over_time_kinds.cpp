// The damage and healing over time kinds: kind 78 damages through a
// periodic timer of kind code 4, lowers an ability score or sets a state
// bit; kind 66 heals through a timer of kind code 5. Both shorten their end
// time when admitted and act at every pass while they last.
#include <memory>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"

namespace wf {

namespace {

namespace Bit = EffectKindConstants::StateBit;

// The ability scores of the bonus block that kind 78's modes 4 to 9 lower,
// by mode (D+ offsets).
constexpr std::uint16_t LoweredScoreOffsets[6] = {78, 86, 88, 82, 84, 90};
constexpr std::uint32_t FirstScoreMode = 4;
constexpr std::uint32_t LastScoreMode = 9;
constexpr std::uint32_t StateBitMode = 10;

}  // namespace

void EffectKind66::AdmissionMember(Creature& target) {
    LimitEndTime(*this, target);
}

void EffectKind78::AdmissionMember(Creature& target) {
    LimitEndTime(*this, target);
}

int EffectKind66::Apply(Creature& target) {
    OwnedTimerValues values;
    if (!TimerValuesOfMode(Param2Of(*this), *this, target, true, values)) {
        // The timer keeps its defaults and does nothing.
        ReportBadMode(*this, __LINE__, __FILE__);
    }
    AddOwnedTimer(*this, target, std::make_unique<PeriodicTimerKind5>(), values);
    return 1;
}

int EffectKind78::Apply(Creature& target) {
    const std::uint32_t mode = Param2Of(*this) & 0xFFFF;
    OwnedTimerValues values;
    if (TimerValuesOfMode(mode, *this, target, false, values)) {
        auto timer = std::make_unique<PeriodicTimerKind4>();
        timer->sourceId = sourceId;
        AddOwnedTimer(*this, target, std::move(timer), values);
    } else if (mode >= FirstScoreMode && mode <= LastScoreMode) {
        AddToDerivedField(target.additiveStats, LoweredScoreOffsets[mode - FirstScoreMode], -Param1Of(*this));
    } else if (mode == StateBitMode) {
        target.currentStats.stateFlags |= Bit::Slowed;
    } else {
        ReportBadMode(*this, __LINE__, __FILE__);
    }
    return 1;
}

}  // namespace wf
