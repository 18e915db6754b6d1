#include "effect_kinds/direct_effect_kinds.h"

#include "engine/diagnostics.h"

namespace wf {

// Each call is reported: the change it stands for is lost until the kind
// exists.
void EffectKind13::Apply(Effect&, Creature&) {
    ReportWarning(__LINE__, __FILE__, "EffectKind13::Apply", "not available yet: nothing changes");
}

void EffectKind134::Apply(Effect&, Creature&) {
    ReportWarning(__LINE__, __FILE__, "EffectKind134::Apply", "not available yet: nothing changes");
}

}  // namespace wf
