// What the script actions ask of the session: the barrier's request (the
// section and named-screen requests are in session_pause_sections.cpp, the
// world-map flags in session_world_map.cpp).
#include "core/application.h"
#include "engine/diagnostics.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

std::uint8_t SessionMessageHandler::RequestSyncRound() {
    return SendToHost('s', 'R', {}, __LINE__);
}

}  // namespace wf
