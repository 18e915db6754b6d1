#pragma once
// The host's upkeep of the session, run once per frame at the end of the
// world tick.
namespace wf {

class HostSessionService {
public:
    // The host's own upkeep: the running sync round (session_area_queries.cpp).
    // The session's regular work (the ownership changes, the settings
    // broadcasts, the joins) runs from the end of frame itself.
    static void Update();
};

}  // namespace wf
