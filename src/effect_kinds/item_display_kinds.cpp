// The display kinds: 138 sets an animation sequence, 139 shows a text over
// the creature, 142 adds a portrait icon and 159 keeps an image count in the
// current block.
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;

}  // namespace

int EffectKind138::Apply(Creature& target) {
    if ((target.alternativeStats.stateFlags & C::NoSequenceStateBit) != 0) {
        return 1;
    }
    target.SetAnimationSequence(static_cast<std::int16_t>(Param2Of(*this) & 0xFFFF));
    finished = 1;
    return 1;
}

int EffectKind139::Apply(Creature& target) {
    finished = 1;
    const std::int32_t text = Param1Of(*this);
    if (text != -1 && (GetEffectOptions() & FeedbackByStringIdOption) != 0) {
        PostCreatureTextLine(target, text, target.GetNameColour());
    }
    return 1;
}

int EffectKind142::Apply(Creature& target) {
    AddPortraitIcon(target, static_cast<std::int32_t>(Param2Of(*this)));
    if (World* world = GetKindWorld()) {
        world->RefreshPortrait(PartySlotOfCreature(target), 1);
    }
    return 1;
}

int EffectKind159::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, C::ImageCountStat, Param1Of(*this) & 0xFF);
    return 1;
}

}  // namespace wf
