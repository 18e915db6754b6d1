#pragma once
// What the inline entries share: the creature view of an object, the
// checked area calls and the constants of the scripted effects.
#include <cstdint>
#include <string_view>

#include "area/area_script_services.h"
#include "area_objects/area_object_script_services.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "scriptable/scriptable_object.h"

namespace wf::inline_actions {

// The timing of the effects that scripts build (applied once, permanently).
inline constexpr std::uint16_t ScriptedEffectTiming = 1;
// The creature action that opcode 259 gives its target, with its text.
inline constexpr std::uint16_t ScriptedCreatureActionCode = creature_actions::ScriptedEffectNote;
inline constexpr std::string_view ScriptedCreatureActionText = "SCR";
// The first texts that opcode 310 refuses (a creature name, an area name).
inline constexpr std::string_view RefusedCreatureNameText = "*";
inline constexpr std::string_view RefusedAreaNameText = "*";
// The text before the area name in opcode 185's warning.
inline constexpr std::string_view NotAMasterAreaText = "not a master area: ";

inline Creature* AsCreature(AreaObject* object) {
    return object != nullptr && object->GetObjectType() == CreatureTypeCode ? static_cast<Creature*>(object)
                                                                            : nullptr;
}

inline void ShowPointOnArea(ScriptableObject& actor, const platform::Point& point) {
    if (actor.area != nullptr) {
        ShowAreaPoint(*actor.area, point.x, point.y);
    }
}

}  // namespace wf::inline_actions
