/*
 * Neither function here summons or applies anything; each reports once that its operation is not
 * available and leaves its arguments unchanged.
 */
#include "effect_kinds/summon_services.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

// The exchange sets the flag and returns its old value in one step, so just the first caller
// reports, even across threads.
void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the effect kinds provide it");
    }
}

}  // namespace

void SummonCreatures(Effect& /*effect*/, AreaObject& /*target*/) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "Effect::SummonCreatures");
}

void ApplySummonArrivalEffects(const ResourceName& name, const platform::Point& /*point*/,
                               Creature& /*creature*/, Area* /*area*/) {
    // An empty name asks for nothing, so it returns without using up the single report.
    if (name.IsEmpty()) {
        return;
    }
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "ApplySummonArrivalEffects");
}

}  // namespace wf
