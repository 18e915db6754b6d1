// The colour and glow kinds: a fixed colour for a colour location (7),
// colour effects laid over a location (8, 9, 51, 52), a colour pulse (50)
// and coloured glows around the creature (41). The colour entries live in
// the current block, so they are rebuilt with it at every pass and travel
// to the peers with the creature's colours. They mark nothing dirty: the
// creature's look step compares the rebuilt lists with those it applied last,
// so a steady effect changes the palette and tells the peers once.
#include <algorithm>

#include "area/area.h"
#include "area_objects/coloured_glow.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

// The colour location of the effect. An item effect of the off-hand slot
// draws on the off-hand group of locations: the remapped location is written
// back into param2, so the remap is done once.
std::uint8_t ColourLocation(Effect& effect) {
    std::uint32_t param2 = Param2Of(effect);
    auto location = static_cast<std::uint8_t>(param2 & 0xFF);
    if (effect.body.Read<std::int32_t>(B::KindValue5) == C::OffHandSourceSlot &&
        (location >> 4) == C::RemappedLocationGroup) {
        location = static_cast<std::uint8_t>((C::ReplacementLocationGroup << 4) | (location & 0x0F));
        param2 = (param2 & ~0xFFU) | location;
        effect.body.Write<std::uint32_t>(B::Param2, param2);
    }
    return location;
}

// The colour effect of the type at the effect's location, with the colour
// of param1's bits 8 to 31: told to the animation and kept in the list.
int AddColourEffect(Effect& effect, Creature& target, std::uint8_t type, std::uint8_t cycle) {
    const std::uint8_t location = ColourLocation(effect);
    const std::uint32_t colour = static_cast<std::uint32_t>(Param1Of(effect)) >> 8;
    GiveAnimationColourEffect(target, type, location, colour, cycle);
    ColorEffect entry;
    entry.type = type;
    entry.colourIndex = location;
    entry.colour = colour;
    entry.flag = cycle;
    target.currentStats.colorEffects.AddTail(entry);
    return 1;
}

}  // namespace

int EffectKind7::Apply(Creature& target) {
    const std::uint8_t location = ColourLocation(*this);
    const auto value = static_cast<std::uint8_t>(Param1Of(*this) & 0xFF);
    target.currentStats.colorOverrides.AddTail(ColorOverride{location, value});
    if (CreatureAnimation* animation = target.GetAnimation()) {
        static_cast<void>(animation->SetColour(location, value));
    } else {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the creature has no animation");
    }
    return 1;
}

int EffectKind8::Apply(Creature& target) {
    return AddColourEffect(*this, target, C::GlowColourEffect, 1);
}

void EffectKind8::RemovalMember(Creature& target) {
    target.coloursDirty = true;
}

int EffectKind9::Apply(Creature& target) {
    const auto cycle = static_cast<std::uint8_t>((Param2Of(*this) >> 16) & 0xFF);
    return AddColourEffect(*this, target, C::GlowColourEffect, cycle);
}

int EffectKind51::Apply(Creature& target) {
    return AddColourEffect(*this, target, C::TintColourEffect, 1);
}

int EffectKind52::Apply(Creature& target) {
    return AddColourEffect(*this, target, C::LightColourEffect, 1);
}

int EffectKind50::Apply(Creature& target) {
    constexpr std::int16_t ColourPulseKind = 2;
    const auto colour = static_cast<std::uint32_t>(Param1Of(*this));
    const std::uint32_t param2 = Param2Of(*this);
    auto pulse = std::make_unique<PeriodicTimerKind2>();
    pulse->kindCode = ColourPulseKind;
    pulse->sourceId = target.id;
    pulse->period = param2 > 0xFFFF ? static_cast<std::int16_t>(param2 >> 16) : 1;
    pulse->resetAtEnd = 1;
    pulse->red.target = static_cast<std::uint8_t>(colour >> 8);
    pulse->red.step = 0;
    pulse->green.target = static_cast<std::uint8_t>(colour >> 16);
    pulse->green.step = 0;
    pulse->blue.target = static_cast<std::uint8_t>(colour >> 24);
    pulse->blue.step = 0;
    pulse->mode = 1;
    target.periodicTimers.AddTail(std::move(pulse));
    target.coloursDirty = true;
    finished = 1;
    return 1;
}

int EffectKind41::Apply(Creature& target) {
    constexpr std::uint32_t AimedGlows = 1;
    constexpr std::uint32_t LastingGlows = 3;
    finished = 1;
    const std::uint32_t mode = Param2Of(*this) & 0xFFFF;
    if (target.area == nullptr || (mode != AimedGlows && mode != LastingGlows)) {
        return 1;
    }
    platform::Point point = target.position;
    const platform::Point aim = GetTargetPoint();
    if (aim.x != -1 && aim.y != -1 && aim != target.position) {
        point.x += aim.x > target.position.x ? 1 : (aim.x < target.position.x ? -1 : 0);
        point.y += aim.y > target.position.y ? 1 : (aim.y < target.position.y ? -1 : 0);
    } else {
        point.y += 1;
    }
    const auto kind = static_cast<std::int16_t>(Param1Of(*this) & 0xFFFF);
    if (mode == AimedGlows) {
        LaunchGlowAtCreature(target, kind, ColouredGlow::FlagsDirected,
                             EffectKindConstants::AimedGlowLifetime, point, &aim);
        return 1;
    }
    const std::uint32_t now = GetEffectGameTime();
    const std::uint32_t end = GetDuration();
    const auto lifetime =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(end > now ? end - now : 0, 0xFFFF));
    LaunchGlowAtCreature(target, kind, ColouredGlow::FlagsStart, lifetime, point, nullptr);
    return 1;
}

}  // namespace wf
