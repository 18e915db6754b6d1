// What each effect kind does when it is applied.
//
// PROVISIONAL: the kinds' own work comes with the effect kinds. Until then
// every kind's Apply changes nothing and answers 1 (the pass goes on), and
// the first application of each opcode is reported, so that effects flow
// through admission, timing and the lists end to end.
#include <array>
#include <atomic>

#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

constexpr std::size_t OpcodeCount = 298;
std::array<std::atomic<bool>, OpcodeCount> reportedOpcodes{};

int ApplyNothing(const Effect& effect) {
    const std::uint32_t opcode = effect.GetOpcode();
    if (opcode < OpcodeCount && !reportedOpcodes[opcode].exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "Effect::Apply",
                      "the effect kind is not built yet: nothing changes");
    }
    return 1;
}

}  // namespace

#define WF_DEFINE_PROVISIONAL_APPLY(number)               \
    int EffectKind##number::Apply(Creature& /*target*/) { \
        return ApplyNothing(*this);                       \
    }
#define WF_NO_SHARED_APPLY(opcode, number)
WF_EFFECT_KIND_TABLE(WF_DEFINE_PROVISIONAL_APPLY, WF_DEFINE_PROVISIONAL_APPLY, WF_NO_SHARED_APPLY)
#undef WF_DEFINE_PROVISIONAL_APPLY
#undef WF_NO_SHARED_APPLY

}  // namespace wf
