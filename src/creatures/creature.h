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
#include "scriptable/creature_derived_stats.h"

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
    // The derived statistics in force: the current block, or the alternative
    // one while the creature uses it.
    CreatureDerivedStats& GetActiveStats() { return useAlternativeStats ? alternativeStats : currentStats; }

    // Marks the single class the creature left when it changed class: 0x8
    // class 2, 0x10 class 1, 0x20 class 3, 0x40 class 4, 0x80 class 11,
    // 0x100 class 12.
    std::uint32_t classOriginFlags = 0;
    CreatureDerivedStats currentStats;
    CreatureDerivedStats alternativeStats;
    bool useAlternativeStats = false;

private:
    EffectList equippedEffects_;
    EffectList timedEffects_;
    VariableTable localVariables_{CreatureLocalVariableCapacity};
};

}  // namespace wf
