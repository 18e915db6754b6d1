// Stand-ins for what the effect records, timing and lists bring: only so that
// admission, the refused effects and the triggered effects build and can be
// tested before those land. Replaced by them.
#include "effects/effect.h"
#include "effects/effect_list.h"

namespace wf {

int Effect::UsesDiceFields() const {
    return 0;
}

void Effect::Start(Creature&) {}

std::int32_t EffectList::ProcessAll(Creature&) {
    return 1;
}

std::int32_t EffectList::SetAmount(std::uint16_t opcode, std::int32_t amount, std::int32_t add, std::int32_t,
                                   std::int32_t, std::int32_t) {
    std::int32_t changed = 0;
    for (const std::unique_ptr<Effect>& effect : GetEffects()) {
        if (effect->body.Read<std::uint32_t>(EffectBodyField::Opcode) != opcode) {
            continue;
        }
        const std::int32_t param1 = effect->body.Read<std::int32_t>(EffectBodyField::Param1);
        effect->body.Write<std::int32_t>(EffectBodyField::Param1, add != 0 ? param1 + amount : amount);
        changed = 1;
    }
    return changed;
}

std::int32_t EffectList::RemoveMatching(const Effect& probe, Creature& target, std::int32_t) {
    for (const std::unique_ptr<Effect>& effect : GetEffects()) {
        if (effect->Equals(probe)) {
            RemoveByOpcode(target, static_cast<std::uint16_t>(probe.body.Read<std::uint32_t>(EffectBodyField::Opcode)),
                           nullptr, -1, ResourceName());
            return 1;
        }
    }
    return 0;
}

}  // namespace wf
