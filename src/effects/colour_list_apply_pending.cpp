// PROVISIONAL: stand-ins for the colour lists' application to a creature,
// which comes with the effect engine's colour lists; each call is reported
// and the creature's animation is left as it is.
#include "effects/derived_effect_lists.h"
#include "engine/diagnostics.h"

namespace wf {

void ColorOverrideList::ApplyToCreature(Creature& /*creature*/) const {
    ReportWarning(__LINE__, __FILE__, "ColorOverrideList::ApplyToCreature",
                  "colour overrides cannot be applied yet");
}

void ColorEffectList::ApplyToCreature(Creature& /*creature*/) const {
    ReportWarning(__LINE__, __FILE__, "ColorEffectList::ApplyToCreature",
                  "colour effects cannot be applied yet");
}

}  // namespace wf
