// What the selection and the party's orders call on a creature: its
// selected flag with the selection's membership, its order sound, and the
// halt and follow steps of its moves.

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

PartyGroup* SelectionGroup() {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    return world != nullptr ? &world->GetSelectionGroup() : nullptr;
}

}  // namespace

void Creature::Select() {
    selected = true;
    if (PartyGroup* selection = SelectionGroup(); selection != nullptr) {
        selection->AddMember(id);
    }
}

void Creature::Deselect() {
    selected = false;
    if (PartyGroup* selection = SelectionGroup(); selection != nullptr) {
        selection->RemoveMember(id);
    }
}

std::int32_t Creature::IsSelectable(std::int32_t /*flag*/) const {
    return IsAlive() && IsFullyPresent() && !inTransit ? 1 : 0;
}

void Creature::PlaySoundOfKind(std::uint8_t soundKind, std::int32_t flagA, std::int32_t flagB,
                               std::int32_t arg4) {
    RespondWithCode(soundKind, flagA, flagB, arg4);
}

void Creature::PrepareFollow() {
    followPaths.clear();
    followPathLengths.clear();
}

void Creature::HaltMovement() {
    nextWaypoint = platform::Point{-1, -1};
    if (movementState == MovementState::Walking) {
        movementState = MovementState::Standing;
        SetAnimationSequence(StopWalkingSequence);
        stateChanged = 1;
    }
}

void Creature::DropPath() {
    CancelPathRequest();
    path.reset();
    pathLength = 0;
    moveStep = 0;
}

void Creature::BeginAnimationChange(std::int32_t /*flag*/) {
    ++animationChangeDepth;
}

void Creature::EndAnimationChange(std::int32_t /*flag*/) {
    if (animationChangeDepth == 0) {
        ReportAssertion(__LINE__, __FILE__, "animationChangeDepth > 0", "an animation change ends unbegun");
        return;
    }
    --animationChangeDepth;
}

}  // namespace wf
