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
    // A body keeps no mode of the action bar: its find-traps search (and
    // any other mode) ends with its life.
    activeMode = 0;
}

void Creature::RefileForLifeState() {
    const std::uint8_t wanted = ChooseListKind();
    // Only a creature linked into its list moves: a queued addition or
    // removal is the area's to finish first.
    if (area == nullptr || listPosition.IsNone() || listKind == wanted) {
        return;
    }
    Area* lyingIn = area;
    const platform::Point at = position;
    const std::int32_t lift = height;
    // The plain list move of the base: the creature stays in its area, its
    // sight, cells and peers untouched.
    AreaObject::RemoveFromArea();
    AreaObject::AddToArea(lyingIn, &at, lift, wanted);
}

void Creature::NotifyState(std::int32_t code) {
    lastNotifiedState = code;
}

}  // namespace wf
