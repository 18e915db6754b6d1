// What the effect kinds not built yet do when they are applied.
//
// PROVISIONAL: the kinds listed below are not built yet (one class a line,
// so that each builder takes its own lines out). Until then their Apply
// changes nothing and answers 1 (the pass goes on), and the first
// application of each opcode is reported, so that effects flow through
// admission, timing and the lists end to end.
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

// One class a line.
// clang-format off
#define WF_PROVISIONAL_EFFECT_KINDS(X) \
    X(261) \
    X(263)
// clang-format on

#define WF_DEFINE_PROVISIONAL_APPLY(number)               \
    int EffectKind##number::Apply(Creature& /*target*/) { \
        return ApplyNothing(*this);                       \
    }
WF_PROVISIONAL_EFFECT_KINDS(WF_DEFINE_PROVISIONAL_APPLY)
#undef WF_DEFINE_PROVISIONAL_APPLY

}  // namespace wf
