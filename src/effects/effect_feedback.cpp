#include "effects/effect_feedback.h"

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"

namespace wf {

World* GetEffectWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

std::uint32_t GetEffectGameTime() {
    World* world = GetEffectWorld();
    return world != nullptr ? world->clock.GetTime() : 0;
}

std::uint32_t GetEffectOptions() {
    World* world = GetEffectWorld();
    return world != nullptr ? world->options.feedbackMask : 0;
}

void PostCreatureTextLine(Creature& creature, std::int32_t textId, std::uint32_t nameColour) {
    creature.DisplayStringLine(creature.GetNameReference(), textId, nameColour, EffectFeedbackTextColour);
}

}  // namespace wf
