#include "creatures/creature.h"

namespace wf {

// Kind 266 hands the creature the first item slot that qualifies. No rule
// says what the creature then does with that item, so it keeps the item as
// it is; the kind's own choice of the slot is what the rules give.
void Creature::OnKind266Slot(std::int16_t /*slot*/) {}

}  // namespace wf
