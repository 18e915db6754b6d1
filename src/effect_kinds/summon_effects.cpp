#include "effect_kinds/summon_effects.h"

#include <atomic>

#include "engine/diagnostics.h"

namespace wf {

namespace {

void ReportOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "the summoning effect kinds are not built yet");
    }
}

}  // namespace

void SummonCreatures(const Effect&, AreaObject&) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "SummonCreatures");
}

void ApplySummonArrivalEffects(std::string_view, const platform::Point&, Creature&, Area&) {
    static std::atomic<bool> reported{false};
    ReportOnce(reported, "ApplySummonArrivalEffects");
}

}  // namespace wf
