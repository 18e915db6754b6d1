#pragma once
// The creature's own form back once a temporary change of it has gone: the
// removal of a kind-53 or kind-71 effect marks the creature
// (appearanceRestorePending), and the creature's effect processing calls
// this after its passes.
namespace wf {

class Creature;

// With the mark set and no 53 or 71 left on the creature: the live and the
// pass identity take the base identity's gender byte back, and the animation
// object is made anew from the base record's animation id (with the creature
// held for writing, as the kinds exchange it); the peers are told. The mark
// is cleared in every case.
void RestoreBaseAppearance(Creature& creature);

}  // namespace wf
