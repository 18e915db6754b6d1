// The creature's own steps of a death, a blow and a return from death, as
// the effect kinds call them: what it stops, how it lies, what it leaves.
#include "creatures/creature.h"
#include "scripts/script_action.h"

namespace wf {

void Creature::PrepareForDeath(std::int32_t /*flag*/) {
    HaltMovement();
    DropPath();
}

void Creature::FallAway(std::int16_t direction, std::int32_t /*speed*/) {
    SetFacing(direction);
    SetAnimationSequence(LyingSequence);
}

void Creature::SetRemainsCode(std::uint8_t code) {
    remainsCode = code;
}

void Creature::NoteDeathSpectacle(bool soundOrParticles) {
    deathSpectacle = soundOrParticles;
}

void Creature::ClearAfterDeath() {
    ClearActions(0);
    SetCurrentAction(ScriptAction::Default);
    queuedActions.clear();
    pendingTargetPoints.clear();
    pendingTargetObjects.clear();
    pendingOrderKind = 0;
    interruptPending = 0;
}

void Creature::NotifyState(std::int32_t code) {
    lastNotifiedState = code;
}

}  // namespace wf
