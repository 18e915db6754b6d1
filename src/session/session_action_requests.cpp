// What the script actions ask of the session: the barrier's request, the
// section and named-screen requests to the host and the world-map
// flags for every peer.
//
// PROVISIONAL: the "Jr", "tr" and "mR" packets come with the session's
// screen and world-map work; until then those senders send nothing and
// answer 0 (reported).
#include "core/application.h"
#include "engine/diagnostics.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

void ReportNotSent(int line, const char* sender) {
    ReportWarning(line, __FILE__, sender, "not built yet: nothing is sent");
}

}  // namespace

std::uint8_t SessionMessageHandler::RequestSyncRound() {
    return SendToHost('s', 'R', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::RequestSectionChange(std::uint8_t, const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestSectionChange");
    return 0;
}

std::uint8_t SessionMessageHandler::RequestNamedScreen(const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestNamedScreen");
    return 0;
}

std::uint8_t SessionMessageHandler::SendWorldMapAreaFlags(const std::string&, std::uint8_t) {
    if (!session::InSession()) {
        return 0;
    }
    ReportNotSent(__LINE__, "SessionMessageHandler::SendWorldMapAreaFlags");
    return 0;
}

}  // namespace wf
