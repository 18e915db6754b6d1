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
    X(136) \
    X(140) \
    X(236) \
    X(237) \
    X(238) \
    X(239) \
    X(240) \
    X(242) \
    X(243) \
    X(244) \
    X(245) \
    X(246) \
    X(247) \
    X(248) \
    X(249) \
    X(250) \
    X(251) \
    X(252) \
    X(253) \
    X(254) \
    X(261) \
    X(263) \
    X(273)
// clang-format on

#define WF_DEFINE_PROVISIONAL_APPLY(number)               \
    int EffectKind##number::Apply(Creature& /*target*/) { \
        return ApplyNothing(*this);                       \
    }
WF_PROVISIONAL_EFFECT_KINDS(WF_DEFINE_PROVISIONAL_APPLY)
#undef WF_DEFINE_PROVISIONAL_APPLY

}  // namespace wf
