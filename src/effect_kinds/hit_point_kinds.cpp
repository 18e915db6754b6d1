// The hit point kinds: healing (opcode 17), the maximum of hit points
// (opcode 18) and damage over time through a periodic timer (opcode 25).
// Amounts are computed in 64 bits and stored saturated.
#include <algorithm>
#include <memory>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_factory.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"

namespace wf {

namespace {

namespace Bit = EffectKindConstants::StateBit;

constexpr std::uint16_t ReturnFromDeathOpcode = 32;
// param2's high half of a healing that may bring the dead back first.
constexpr std::uint32_t RevivingHealing = 1;
// The deaths and states in which the maximum of hit points stays.
constexpr std::uint32_t NoMaximumChangeBits =
    Bit::DeadLike | 0x400 | 0x200 | 0x100 | Bit::Petrified | Bit::Recovering;
// The largest maximum of hit points a base record keeps.
constexpr std::int64_t HighestBaseMaximum = 32767;

// Only the low half is the mode. Kind 17 tests the high half separately, so a param2 of 0x00010002
// means mode 2 with the revival first.
std::uint16_t ModeOf(const Effect& effect) {
    return static_cast<std::uint16_t>(Param2Of(effect) & 0xFFFF);
}

// Read from alternativeStats, while kind 18 writes its temporary maximum into currentStats, so
// such a write does not by itself move the cap that healing uses.
std::int64_t SettledMaximum(const Creature& creature) {
    return creature.alternativeStats.maxHitPoints;
}

// The revival is applied directly and never enters the creature's effect list; the unique_ptr
// destroys it on return. If no effect can be made, the target stays as it was and the caller goes
// on healing.
void ReviveAtOnce(Creature& target) {
    EffectRecord record;
    InitEffectRecord(record, ReturnFromDeathOpcode);
    if (std::unique_ptr<Effect> revive = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1)) {
        static_cast<void>(revive->Apply(target));
    }
}

// The clamp comes before the cast because a negative sum would wrap to a large unsigned value: 5 -
// 9 is stored as 0, and 32760 + 20 as 32767.
void SetBaseMaximum(Creature& target, std::int64_t value) {
    target.record.maxHitPoints =
        static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, HighestBaseMaximum));
}

// The percent forms of kind 18: the new maximum from the base one, at least
// 1, and the hit points raised by what it passes the settled maximum.
std::int64_t PercentMaximum(Creature& target, std::int64_t amount, bool raisesHitPoints) {
    // The amount is the whole new percentage, not a gain: a base of 40 with 150 gives 60. Working
    // from the base record keeps repeated passes from compounding.
    const std::int64_t maximum =
        std::max<std::int64_t>(1, PercentOf(target.record.maxHitPoints, SaturateTo32(amount)));
    // With a settled maximum of 40 and a new one of 60, hit points rise by 20. Once the settled
    // maximum has reached the new one nothing is added, and a lower maximum takes no hit points
    // away.
    if (raisesHitPoints && maximum > SettledMaximum(target)) {
        target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} + maximum - SettledMaximum(target));
    }
    return maximum;
}

}  // namespace

// Each path sets finished, so the healing happens once, even when the target is dead or the mode
// is unknown.
int EffectKind17::Apply(Creature& target) {
    const std::int64_t amount = RollDiceAmount(*this, target, false);
    if (target.hitPoints < 1) {
        if ((Param2Of(*this) >> 16) != RevivingHealing) {
            finished = 1;
            return 1;
        }
        // Hit points are read again below, so mode 0 adds its amount to whatever the revival left.
        ReviveAtOnce(target);
    }
    const std::int64_t maximum = SettledMaximum(target);
    switch (ModeOf(*this)) {
        case 0: {
            // The sum is capped by the settled maximum: 30 + 15 with a maximum of 40 ends at 40.
            const std::int64_t healed = SaturateTo16(std::int64_t{target.hitPoints} + amount);
            target.hitPoints = SaturateTo16(healed > maximum ? maximum : healed);
            break;
        }
        case 1:
            // Mode 1 sets the hit points instead of adding, so it can also lower them: 30 becomes
            // 10 for an amount of 10.
            target.hitPoints = SaturateTo16(std::min(amount, maximum));
            break;
        case 2:
            // Multiplying before dividing keeps small percentages: 10 percent of 45 adds 4, where
            // 10 / 100 first would add 0.
            target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} + maximum * amount / 100);
            break;
        default:
            break;
    }
    RefreshPortraitAndState(target);
    finished = 1;
    return 1;
}

// Rolls nothing and changes nothing; it works from the effect's own values and the maximum the
// caller supplies.
std::int32_t EffectKind17::EstimateHealing(std::int32_t maxHitPoints) const {
    if ((Param2Of(*this) >> 16) == RevivingHealing) {
        return 0;
    }
    const std::int64_t sides = body.Read<std::uint32_t>(EffectBodyField::DiceSides);
    const std::int64_t count = body.Read<std::uint32_t>(EffectBodyField::DiceCount);
    // Each die counts as sides / 2 + 1: param1 3 with two eight-sided dice gives 3 + 5 * 2 = 13.
    // In mode 2 that is a percentage, so a maximum of 60 yields 780 / 100 = 7.
    const std::int64_t expected = std::int64_t{Param1Of(*this)} + (sides / 2 + 1) * count;
    switch (ModeOf(*this)) {
        case 0:
        case 1:
            return SaturateTo32(expected);
        case 2:
            return SaturateTo32(expected * maxHitPoints / 100);
        default:
            return 0;
    }
}

// A permanent effect writes the base record and finishes. A temporary one writes only currentStats
// and stays unfinished, so that it can be applied again at later passes.
int EffectKind18::Apply(Creature& target) {
    if (target.hitPoints <= 0 || (target.alternativeStats.stateFlags & NoMaximumChangeBits) != 0) {
        finished = 1;
        return 1;
    }
    const bool permanent = IsPermanentTiming(*this);
    // Must be read before ClearFirstPass below; otherwise a temporary effect would neither roll
    // its dice nor raise the hit points in mode 0.
    const bool firstPass = IsFirstPass(*this);
    // A temporary effect rolls its dice once and keeps that amount.
    const std::int64_t amount =
        permanent || firstPass ? RollDiceAmount(*this, target, false) : Param1Of(*this);
    if (!permanent) {
        ClearFirstPass(*this);
    }
    // The setting modes 1 and 4 can only reach 0..255: a param1 of 300 gives 44.
    const std::int64_t lowByte = Param1Of(*this) & 0xFF;
    const std::uint16_t mode = ModeOf(*this);
    switch (mode) {
        case 0:
        case 3:
            if (permanent) {
                SetBaseMaximum(target, std::int64_t{target.record.maxHitPoints} + amount);
            }
            target.currentStats.maxHitPoints =
                SaturateTo16(std::int64_t{target.currentStats.maxHitPoints} + amount);
            // Mode 3 changes the maximum alone. In mode 0 the first-pass test stops a temporary
            // effect from adding hit points again at each pass.
            if (mode == 0 && (permanent || firstPass)) {
                target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} + amount);
            }
            break;
        case 1:
        case 4:
            if (permanent) {
                SetBaseMaximum(target, lowByte);
            } else {
                target.currentStats.maxHitPoints = static_cast<std::int16_t>(lowByte);
            }
            break;
        case 2:
        case 5: {
            // The call may also raise the hit points, so it must run just once per application;
            // mode 5 asks for the maximum only.
            const std::int64_t maximum = PercentMaximum(target, amount, mode == 2);
            if (permanent) {
                SetBaseMaximum(target, maximum);
            } else {
                target.currentStats.maxHitPoints = SaturateTo16(maximum);
            }
            break;
        }
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            return 1;
    }
    if (permanent) {
        permanentChange = 1;
        finished = 1;
    } else {
        finished = 0;
    }
    return 1;
}

void EffectKind18::FeedbackMember(Creature& /*target*/) {}

void EffectKind25::AdmissionMember(Creature& target) {
    LimitEndTime(*this, target);
}

// Takes no hit points itself: it marks the target as poisoned in currentStats and leaves the
// damage to a periodic timer.
int EffectKind25::Apply(Creature& target) {
    auto timer = std::make_unique<PeriodicTimerKind3>();
    timer->sourceId = sourceId;
    target.currentStats.stateFlags |= Bit::Poisoned;
    OwnedTimerValues values;
    if (!TimerValuesOfMode(Param2Of(*this), *this, target, true, values)) {
        ReportBadMode(*this, __LINE__, __FILE__);
    }
    // Ownership of the timer passes on here, so its source has to be set before this call.
    AddOwnedTimer(*this, target, std::move(timer), values);
    return 1;
}

}  // namespace wf
