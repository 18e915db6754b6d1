// PROVISIONAL: stand-ins for the area services that the message kinds call
// before the area services are merged; each reports and changes nothing.
#include "area/area.h"
#include "engine/diagnostics.h"

namespace wf {

void Area::RefreshAnimatedObjects() {
    ReportWarning(__LINE__, __FILE__, "Area::RefreshAnimatedObjects",
                  "the area's animated objects cannot be refreshed yet");
}

}  // namespace wf
