// The party's feedback lines.
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the feedback texts and their options come with the party's
// feedback; the feedback is only reported until then.
void World::ShowPartyFeedback(std::int32_t feedbackKind, std::int32_t amount) {
    WriteDebugLogLine("party feedback %d (%d) is not shown yet", feedbackKind, amount);
}

}  // namespace wf
