#include "session/host_session_service.h"

namespace wf {

// PROVISIONAL: nothing to keep up until the session exists.
void HostSessionService::Update() {}

}  // namespace wf
