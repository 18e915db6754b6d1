#pragma once
// What the effects aimed at containers, doors and regions share: the effect
// an effect-from-file effect names, and the summoning of one creature at the
// effect's target point.
#include <memory>

namespace wf {

class Effect;
class ScriptableObject;

// The effect of the effect file that the incoming effect names, carrying the
// incoming effect's source and target points, source, owner, duration and
// timing (its low 16 bits); null when the first parameter is not 0, when
// the file gives no effect, or when that effect names an effect file again
// (files are followed one level deep).
[[nodiscard]] std::unique_ptr<Effect> LoadEffectNamedByEffect(const Effect& incoming);

// One creature of the effect's resource at a free cell near its target
// point in the object's area, on the side the second parameter names, with
// an expiry effect of the remaining seconds unless the timing is permanent.
// Nothing is made without creature data; a creature that cannot be held or
// placed is ended again.
void SummonOneAtTarget(const Effect& incoming, ScriptableObject& object);

}  // namespace wf
