#pragma once
// What the effects aimed at containers, doors and regions share: the effect
// an effect-from-file effect names. (Their summoning is the summoning
// kinds', effect_kinds/summon_effects.h.)
#include <memory>

namespace wf {

class Effect;

// The effect of the effect file that the incoming effect names, carrying the
// incoming effect's source and target points, source, owner, duration and
// timing (its low 16 bits); null when the first parameter is not 0, when
// the file gives no effect, or when that effect names an effect file again
// (files are followed one level deep).
[[nodiscard]] std::unique_ptr<Effect> LoadEffectNamedByEffect(const Effect& incoming);

}  // namespace wf
