// The lighting kind (opcode 141): one light at the creature or at the
// effect's target point, chosen by param2: a travelling light of one of
// three schools in eight sizes, a standing light, a glow, a visual effect
// or one of two single travelling lights. It does its work once.
#include <memory>
#include <string>

#include "area/area.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_palette.h"
#include "area_objects/projectile_strike.h"
#include "area_objects/visual_effect.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "messages/action_path_messages.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace Light = EffectKindConstants::Light;

// Looks 32 to 34 all place a standing light and differ only in the sequence it shows.
constexpr std::uint32_t FirstStandingLook = 32;
constexpr std::uint32_t TargetGlowLook = 35;
constexpr std::uint32_t AreaGlowLook = 36;
constexpr std::uint32_t SingleLightLook = 37;
constexpr std::uint32_t VisualEffectLook = 38;
constexpr std::uint32_t OtherSingleLightLook = 39;
// The local effect and the message to the peers both use this height, so a change here keeps the
// two alike.
constexpr std::int32_t VisualEffectHeight = 0;

// The three names and the type of a travelling light.
struct TravellingLight {
    std::uint16_t type = 0;
    ResourceName sprite;
    ResourceName sound;
    ResourceName palette;
};

// The low two bits of the look are the school and the bits above them the size. Look 13 is school
// 1 at size 3, which gives the type FirstSchoolType + 3 x 3 + 1. A school of 3 is not tested here;
// Apply turns it away before the call.
TravellingLight SchoolLight(std::uint32_t look) {
    const std::uint32_t school = look & 3;
    const std::uint32_t size = look >> 2;
    TravellingLight light;
    light.type = static_cast<std::uint16_t>(Light::FirstSchoolType + 3 * size + school);
    light.sprite = NameOf(Light::SchoolSprites[school]);
    // Looks 0 to 3 are size 0, whose sounds have full names of their own; the larger sizes share
    // one base name per school.
    if (look < 4) {
        light.sound = NameOf(Light::SchoolFirstSounds[school]);
    } else {
        std::string sound(Light::SchoolSoundBases[school]);
        // The last character of the base name is overwritten, not added to: look 22 is school 2 at
        // size 5, so its sound ends in 5. The base must not be empty, and a single digit serves
        // only while the size stays below ten.
        sound.back() = static_cast<char>('0' + size);
        light.sound = ResourceName(sound);
    }
    light.palette = NameOf(Light::SchoolPalettes[school]);
    return light;
}

// The names come in the order sprite, sound, palette; a table in another order would load the
// wrong resource for each.
TravellingLight SingleLight(std::uint16_t type, const std::array<std::string_view, 3>& names) {
    return TravellingLight{type, NameOf(names[0]), NameOf(names[1]), NameOf(names[2])};
}

// The light leaves from the creature toward the point (or the aimed
// object); the peers launch the same light.
void LaunchTravellingLight(Creature& target, const TravellingLight& light, std::int32_t aimId,
                           const platform::Point& point) {
    auto projectile = std::make_unique<ProjectileType45>(light.sprite, light.sound, light.palette,
                                                         Light::SchoolDrawMode, Light::SchoolImageMode);
    // The height is asked for while the projectile is still held here, since the launch below
    // moves it away. The message carries the same height, so that the peers' light starts level
    // with this one.
    const std::int32_t height = projectile->GetLaunchHeight(&target);
    // The peers get the type and not the three names, so the type in a TravellingLight has to
    // belong to the names beside it.
    SendGameMessage(
        std::make_unique<LaunchProjectileMessage>(light.type, aimId, point, height, target.id, target.id));
    static_cast<void>(
        LaunchProjectile(std::move(projectile), target.area, target.id, aimId, point.x, point.y, height, 0));
}

void PlaceStandingLight(Creature& target, std::int32_t sequence, const platform::Point& point) {
    auto light = std::make_unique<ProjectileType143>();
    // A light without a sprite is still placed; it just gets no sequence.
    if (light->sprite != nullptr) {
        light->sprite->SetSequence(sequence);
    }
    // The light owns itself once placed; a failed placement destroyed it.
    static_cast<void>(light.release()->PlaceAt(target.area, point.x, point.y - Light::StandingLift));
}

// Both glows share this path. The area glow swaps the sprite and sound and takes its launch height
// without the creature. Unlike the travelling lights, no message is sent from here.
void LaunchGlow(Creature& target, bool areaGlow, std::int32_t aimId, const platform::Point& point) {
    auto glow = std::make_unique<ProjectileType23>(
        NameOf(areaGlow ? Light::AreaGlowSprite : Light::GlowSprite),
        NameOf(areaGlow ? Light::AreaGlowSound : Light::GlowSound), Light::GlowGradient, 0, areaGlow ? 1 : 0,
        static_cast<std::uint16_t>(2 * Light::GlowSize));
    // The height is read before the glow is moved into the launch, as in LaunchTravellingLight.
    const std::int32_t height = glow->GetLaunchHeight(areaGlow ? nullptr : &target);
    static_cast<void>(
        LaunchProjectile(std::move(glow), target.area, target.id, aimId, point.x, point.y, height, 0));
}

// The effect is shown on this peer and then sent to the others under the same name and point. The
// area's name is read through target.area, so the area must not be null; Apply has tested it by
// then.
void ShowVisualEffect(Creature& target, const platform::Point& point) {
    const ResourceName name = NameOf(Light::VisualEffectName);
    static_cast<void>(CreateVisualEffect(name.ToString(), target.area, &point, target.id, &target.position,
                                         VisualEffectHeight, 0, -1));
    SendGameMessage(std::make_unique<CreateVisualEffectMessage>(target.id, target.id, name,
                                                                target.area->GetNameString().ToString(),
                                                                point, point, VisualEffectHeight));
}

}  // namespace

int EffectKind141::Apply(Creature& target) {
    // Not in an area yet: the light waits for one.
    if (target.area == nullptr) {
        // The finished mark is not set on this path, so a later pass tries again once the creature
        // stands in an area.
        return 1;
    }
    // Set before the look is examined, so an effect with a bad look is reported once and ends,
    // instead of being reported at every pass.
    finished = 1;
    const bool atPoint = Param1Of(*this) != 0;
    const platform::Point point = atPoint ? GetTargetPoint() : target.position;
    // A light at the target point aims at no object. Otherwise the point is the creature's own
    // position and the creature itself is the aim.
    const std::int32_t aimId = atPoint ? NoObjectId : target.id;
    const std::uint32_t look = Param2Of(*this);
    if (look <= Light::HighestSchoolLook) {
        // Three schools fill only three of the four values of the low bits, so looks such as 3, 7
        // and 11 name no light although they lie in the range.
        if ((look & 3) == 3) {
            ReportBadMode(*this, __LINE__, __FILE__);
            return 1;
        }
        LaunchTravellingLight(target, SchoolLight(look), aimId, point);
        return 1;
    }
    switch (look) {
        case FirstStandingLook:
        case FirstStandingLook + 1:
        case FirstStandingLook + 2:
            // Look 33 takes entry 1 of the sequences; a further standing look would need both a
            // case above and an entry in that table.
            PlaceStandingLight(target, Light::StandingSequences[look - FirstStandingLook], point);
            break;
        case TargetGlowLook:
        case AreaGlowLook:
            LaunchGlow(target, look == AreaGlowLook, aimId, point);
            break;
        case SingleLightLook:
            LaunchTravellingLight(target, SingleLight(Light::SingleLightType, Light::SingleLightNames), aimId,
                                  point);
            break;
        case VisualEffectLook:
            ShowVisualEffect(target, point);
            break;
        case OtherSingleLightLook:
            LaunchTravellingLight(
                target, SingleLight(Light::OtherSingleLightType, Light::OtherSingleLightNames), aimId, point);
            break;
        default:
            // No light has that look.
            ReportBadMode(*this, __LINE__, __FILE__);
            break;
    }
    return 1;
}

}  // namespace wf
