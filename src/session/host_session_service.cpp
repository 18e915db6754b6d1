#include "session/host_session_service.h"

namespace wf {

void HostSessionService::Update() {}

}  // namespace wf
