// The creature steps that the effect kinds call beside the statistics.
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"

namespace wf {

void Creature::TakeNewOrders(std::int32_t flag) {
    if (flag == 0) {
        return;
    }
    ClearQueue(0);
    HaltMovement();
    interruptPending = 1;
}

void Creature::RecoverFromHelplessness() {
    SetAnimationSequence(EffectKindConstants::Sequence::GettingUp);
    interruptPending = 1;
}

void Creature::ResumeActivity() {
    SetAnimationSequence(StandSequence);
    interruptPending = 1;
    stateChanged = 1;
}

}  // namespace wf
