/*
 * Gives the host's sync round one step per Update, and does nothing without an application.
 */
#include "session/host_session_service.h"

#include "core/application.h"
#include "session/session_message_handler.h"

namespace wf {

void HostSessionService::Update() {
    if (theApp != nullptr) {
        theApp->sessionMessageHandler.RunSyncRound();
    }
}

}  // namespace wf
