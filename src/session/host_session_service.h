#pragma once
// The host's upkeep of the session, run once per frame at the end of the
// world tick.
namespace wf {

class HostSessionService {
public:
    // A hook for upkeep of the host's own. The session's regular work (the
    // ownership changes, the settings broadcasts, the joins) runs from the
    // end of frame itself, so nothing is left for it to do.
    static void Update();
};

}  // namespace wf
