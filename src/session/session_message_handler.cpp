#include "session/session_message_handler.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendObjectAdded(std::int32_t /*objectId*/, std::uint8_t /*typeCode*/,
                                            const std::uint8_t* /*data*/, std::uint32_t /*length*/) {
    ReportWarning(__LINE__, __FILE__, "SendObjectAdded", "no session yet: the object is not announced");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendObjectRemoved(std::int32_t /*objectId*/) {
    ReportWarning(__LINE__, __FILE__, "SendObjectRemoved", "no session yet: the removal is not announced");
    return false;
}

}  // namespace wf
