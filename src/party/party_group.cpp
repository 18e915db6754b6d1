#include "party/party_group.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

// The stand-in reports once, not on every update of a drag.
void ReportFormationNotAvailable() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PartyGroup formation",
                      "the party's formation places are not available yet: no member moves");
    }
}

}  // namespace

// PROVISIONAL: keeps the request; the members' places come with the party's
// orders.
void PartyGroup::AssignFormationTargets(const platform::Point& start, std::int16_t,
                                        const platform::Point& facing) {
    formationStart = start;
    formationFacing = facing;
    ++formationRequests;
    ReportFormationNotAvailable();
}

void PartyGroup::ClearMoveTargets() {
    ++moveTargetClears;
}

}  // namespace wf
