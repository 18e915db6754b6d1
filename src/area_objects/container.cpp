#include "area_objects/container.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: containers hold no record or items yet, so there is nothing to
// marshal; the buffer is left empty and the gap reported.
void Container::MarshalForPeers(std::vector<std::uint8_t>& out) {
    out.clear();
    ReportWarning(__LINE__, __FILE__, "MarshalForPeers",
                  "containers are not built yet: no data for the peers");
}

}  // namespace wf
