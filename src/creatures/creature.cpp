#include "creatures/creature.h"

namespace wf {

Creature::Creature() {
    typeCode = ObjectTypeCode::Creature;
}

Creature::~Creature() = default;

}  // namespace wf
