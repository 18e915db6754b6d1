#pragma once
// The return from stone that the stone-state message repeats on the other
// peers: a kind-43 effect built on the stack and applied to the creature,
// without admission or a list.
namespace wf {

class Creature;

void ApplyReturnFromStone(Creature& creature);

}  // namespace wf
