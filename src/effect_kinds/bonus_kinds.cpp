// The bonuses that do not stack (128 to 133 and 137): each kind owns one
// bit of the current state word; the first effect of the kind in a pass sets
// it and makes its change, every later one of the pass finds it set and does
// nothing. The current block is rebuilt before every pass, so one effect of
// each kind counts at any time.
#include <algorithm>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_kinds.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants::CreatureChangeKinds;
namespace D = EffectKindConstants::DerivedOffset;

// The amount of the additions: param1's low byte with sign.
std::int64_t SignedLowByte(const Effect& effect) {
    return static_cast<std::int8_t>(Param1Of(effect) & 0xFF);
}

// Sets the kind's bit in the current block; false when it was set already
// (an earlier effect of the kind counted in this pass).
bool TakeTheBit(Creature& target, std::uint32_t bit) {
    if ((target.currentStats.stateFlags & bit) != 0) {
        return false;
    }
    target.currentStats.stateFlags |= bit;
    return true;
}

// The roll-modifier kinds: the amount added (or taken) once a pass.
int AddToRollModifier(const Effect& effect, Creature& target, std::uint32_t bit, bool subtract) {
    if (TakeTheBit(target, bit)) {
        const std::int64_t amount = SignedLowByte(effect);
        AddToDerivedField(target.currentStats, C::RollModifier, subtract ? -amount : amount);
    }
    return 1;
}

}  // namespace

int EffectKind128::Apply(Creature& target) {
    target.currentStats.stateFlags |= C::Opcode128Bit;
    if (IsPermanentTiming(*this)) {
        target.baseStateFlags |= C::Opcode128Bit;
        target.ClearActions(0);
        finished = 1;
    }
    return 1;
}

int EffectKind129::Apply(Creature& target) {
    if (target.hitPoints <= 0 || !TakeTheBit(target, C::Opcode129Bit)) {
        return 1;
    }
    const std::int64_t amount = SignedLowByte(*this);
    AddToDerivedField(target.currentStats, C::AttackBonus, amount);
    AddToDerivedField(target.currentStats, D::HitThreshold, -amount);
    for (std::uint16_t save = C::SaveVsType4; save <= C::SaveVsType1; save += 2) {
        AddToDerivedField(target.currentStats, save, -amount);
    }
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        // The whole param1 counts the dice (the capped, saturating roll), and
        // the hit points they give are added once.
        const std::int64_t rolled = RollDiceSum(Param1Of(*this), C::BonusHitDieSides, 0);
        body.Write<std::uint32_t>(B::Param2, static_cast<std::uint32_t>(rolled));
        target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} + rolled);
    }
    AddToDerivedField(target.currentStats, C::MaxHitPoints,
                      static_cast<std::int16_t>(Param2Of(*this) & 0xFFFF));
    return 1;
}

int EffectKind130::Apply(Creature& target) {
    if (TakeTheBit(target, C::Opcode130Bit)) {
        const std::int64_t amount = SignedLowByte(*this);
        AddToDerivedField(target.currentStats, C::AttackBonus, amount);
        AddToDerivedField(target.currentStats, D::HitThreshold, -amount);
        // Each pass starts from the settled byte: the addition counts once,
        // and it stays within the byte.
        target.baseSteadiness =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>(target.baseSteadiness + amount, 0, 255));
    }
    return 1;
}

int EffectKind131::Apply(Creature& target) {
    return AddToRollModifier(*this, target, C::Opcode131Bit, false);
}

int EffectKind132::Apply(Creature& target) {
    if (TakeTheBit(target, C::Opcode132Bit)) {
        const std::int64_t amount = Param1Of(*this) & 0xFF;
        for (const std::uint16_t score : {C::AbilityScore1, C::AbilityScore5, C::AbilityScore4}) {
            AddToDerivedField(target.currentStats, score, amount);
        }
    }
    return 1;
}

int EffectKind133::Apply(Creature& target) {
    return AddToRollModifier(*this, target, C::Opcode133Bit, false);
}

int EffectKind137::Apply(Creature& target) {
    return AddToRollModifier(*this, target, C::Opcode137Bit, true);
}

}  // namespace wf
