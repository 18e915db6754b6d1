#pragma once
// The creature: a scriptable area object with effect lists and its own
// variables.
//
// PROVISIONAL: only the two effect lists and the creature's own variables.
// The construction from creature-file data, the scriptable base, the derived
// statistics, the inventory and every other operation come with the creatures
// subsystem; effects handed to AddEffect are still reported and dropped by
// the area-object base.
#include <cstdint>

#include "area_objects/area_object.h"
#include "effects/effect_list.h"
#include "resources/variable_table.h"

namespace wf {

// Slots of a new creature's own variable table (it grows when full).
inline constexpr std::int32_t CreatureLocalVariableCapacity = 32;

class Creature : public AreaObject {
public:
    Creature();
    ~Creature() override;

    EffectList& GetEquippedEffects() { return equippedEffects_; }
    EffectList& GetTimedEffects() { return timedEffects_; }
    VariableTable& GetLocalVariables() { return localVariables_; }

private:
    EffectList equippedEffects_;
    EffectList timedEffects_;
    VariableTable localVariables_{CreatureLocalVariableCapacity};
};

}  // namespace wf
