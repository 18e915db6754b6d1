// The vision point a viewer message adds on a peer that does not own its
// creature.
#include "area/area.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the vision points come with the area's remote viewing;
// nothing is added until then.
void Area::AddVisionPoint(AreaObject& /*owner*/, std::int32_t /*x*/, std::int32_t /*y*/,
                          std::int32_t /*duration*/) {
    ReportWarning(__LINE__, __FILE__, "Area::AddVisionPoint", "vision points are not available yet");
}

}  // namespace wf
