#pragma once
// The host's upkeep of the session, run once per frame at the end of the
// world tick.
namespace wf {

class HostSessionService {
public:
    // PROVISIONAL: the host's session upkeep comes with the session; until
    // then there is nothing to keep up.
    static void Update();
};

}  // namespace wf
