// Casting a spell resource at an object or a point.
#include "engine/diagnostics.h"
#include "scriptable/scriptable_object.h"

namespace wf {

// PROVISIONAL: ScriptableObject::CastSpellAtObject(spell, target, checkRange,
// outOfRangeText, modifiers, showFeedback) comes with the script actions'
// casting core; until then nothing is cast and every call is reported.
ActionStatus ScriptableObject::CastSpellAtObject(const ResourceName&, AreaObject*, std::int32_t, std::int32_t,
                                                 const CastModifiers*, std::int32_t) {
    ReportWarning(__LINE__, __FILE__, "ScriptableObject::CastSpellAtObject", "spells cannot be cast yet");
    return ActionStatus::Failed;
}

// PROVISIONAL: ScriptableObject::CastSpellAtPoint(spell, point, checkRange,
// outOfRangeText, modifiers, showFeedback) comes with the script actions'
// casting core; until then nothing is cast and every call is reported.
ActionStatus ScriptableObject::CastSpellAtPoint(const ResourceName&, const platform::Point&, std::int32_t,
                                                std::int32_t, const CastModifiers*, std::int32_t) {
    ReportWarning(__LINE__, __FILE__, "ScriptableObject::CastSpellAtPoint", "spells cannot be cast yet");
    return ActionStatus::Failed;
}

}  // namespace wf
