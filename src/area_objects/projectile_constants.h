#pragma once
// Data values of the projectiles: names, texts, numbers and drawing flags
// that every projectile kind uses alike. Each value is the same everywhere.
// The projectile kinds that need values of their own add a block of their
// own at the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "area_objects/facing.h"
#include "area_objects/visual_effect_constants.h"
#include "platform/rect.h"

namespace wf {

// ---- Projectile types and indices.
// Callers name a projectile by its type, 1 to 255; the projectile, the
// effects it carries and creature immunities keep the index (type - 1).
inline constexpr std::uint16_t MinProjectileType = 1;
inline constexpr std::uint16_t MaxProjectileType = 255;

// ---- The projectile base.
// The speed (pixels per update) of a projectile built without a record.
inline constexpr std::int16_t DefaultProjectileSpeed = 10;
// The launch height of a source that is not a creature.
inline constexpr std::int32_t NonCreatureLaunchHeight = 32;
// The sound name that plays nothing.
inline constexpr std::string_view NoSoundName = "NOSOUND";
// The sound channel of projectile sounds.
inline constexpr std::int32_t ProjectileSoundChannel = 15;
// The effect message routing of a delivery.
inline constexpr std::int32_t DeliveryRouting = 0;
// The countdown of the fixed classes that use one, at construction.
inline constexpr std::uint8_t DefaultHitDelay = 1;
// How many retries an access to another object makes while the table
// answers busy (each busy answer has paused a millisecond).
inline constexpr int ProjectileBusyRetryLimit = 2000;

// The terrain costs a projectile's drawing test uses: the shared default.
inline constexpr std::array<std::uint8_t, 16> ProjectileTerrainTable = DefaultTerrainTable;
// The same for an animated projectile built by name and by record.
inline constexpr std::array<std::uint8_t, 16> NamedProjectileTerrainTable = DefaultTerrainTable;
inline constexpr std::array<std::uint8_t, 16> RecordProjectileTerrainTable = DefaultTerrainTable;

// ---- Animated projectiles.
inline constexpr std::int16_t AnimatedProjectileSpeed = 20;
// Updates a flight lasts at most unless its launch times it.
inline constexpr std::int16_t UntimedFlightTicks = 32767;
// The draw flags every animated projectile starts with.
inline constexpr std::uint32_t AnimatedProjectileDrawFlags = 0x20000;
// Draw flags added for a blended sprite: translucent, else the plain blend.
inline constexpr std::uint32_t ProjectileBlendTranslucent = 0x8;
inline constexpr std::uint32_t ProjectileBlendPlain = 0x2000;
// Draw flags added while drawing: tinted by the area, with a second sprite.
inline constexpr std::uint32_t ProjectileTintedDrawFlag = 0x10000;
inline constexpr std::uint32_t ProjectileSecondSpriteDrawFlag = 0x4;
// The flags of the main sprite's image draw.
inline constexpr std::uint32_t ProjectileMainImageFlags = 0x80;
// The sprite name meaning none, the placeholder animation drawn then, and
// the palette name meaning none.
inline constexpr std::string_view NoSpriteName = "NONE";
inline constexpr std::string_view PlaceholderAnimationName = "SPNONE";
inline constexpr std::string_view NoPaletteName = "NONE";
// The travelling visual effect name meaning none; the name constructor's
// projectiles have none.
inline constexpr std::string_view NoVisualEffectName = "NONE";
inline constexpr std::string_view NamedProjectileVisualEffectName = NoVisualEffectName;
// The range size of an animated projectile's colour ranges.
inline constexpr std::uint16_t ProjectileColourRangeSize = ColourRangeSet::DefaultRangeSize;
// The direction-count values with their own sequence choice.
inline constexpr std::int16_t SingleImageDirections = 1;
inline constexpr std::int16_t FiveImageDirections = 5;
// The footprint size of the drawing's blocked-footprint test.
inline constexpr std::uint8_t ProjectileDrawFootprint = 3;

// ---- Flight.
// The default image of a creature target whose image cannot be read.
inline constexpr platform::Rect DefaultTargetImageRect{0, 0, 64, 64};
inline constexpr platform::Point DefaultTargetImageCentre{32, 50};
// A creature's launch point is not used when the aim point lies within
// this squared search-cell distance of it.
inline constexpr std::int32_t CloseRangeCellDistanceSquared = 2;
// The coloured glow a glowing projectile drops every update.
inline constexpr std::uint16_t ProjectileGlowFlags = 0x0;
inline constexpr std::uint16_t ProjectileGlowLifetime = 1;
// The trail: three sprites a burst, placed up to this many pixels off.
inline constexpr std::string_view TrailSpriteText = "PRJTRAIL";
inline constexpr std::int32_t TrailSpread = 5;
inline constexpr std::int32_t TrailSpritesPerBurst = 3;
// Visual effects made during a flight, at most.
inline constexpr std::size_t PeriodicEffectCount = 3;

// ---- Area projectiles.
// The radii (pixels, y scaled 4/3) of the name constructor.
inline constexpr std::uint16_t AreaProjectileRadius = 256;
// The projectile index (type - 1) of the secondary projectiles and of the
// follow-up projectile of the name constructor.
inline constexpr std::uint16_t AreaBurstProjectileIndex = 78;
inline constexpr std::uint16_t AreaFollowUpIndex = 198;
// Updates between two periodic bursts of the name constructor.
inline constexpr std::uint16_t AreaTriggerPeriod = 100;
// The built-in visual kind meaning none, and the gradient of its colours.
inline constexpr std::uint8_t NoBuiltInVisualKind = 0xFF;
inline constexpr std::uint8_t AreaBuiltInVisualColour = 67;
// The debris sprites: their animation code, gradient, text, and the byte
// their flight time and lift derive from.
inline constexpr std::uint16_t AreaDebrisAnimationCode = 1024;
inline constexpr std::uint8_t DebrisGradient = 71;
inline constexpr std::string_view DebrisText = "PROJDEBRIS";
inline constexpr std::int32_t DebrisStepByte = 3;
inline constexpr std::int32_t DebrisBaseCount = 10;
// The sound played at each burst (unless the record names one), the launch
// sound of the secondary projectiles and the sound channel of bursts.
inline constexpr std::string_view AreaExplosionSoundName = "EXPLODE1";
inline constexpr std::string_view BurstLaunchSoundName = "NOSOUND";
inline constexpr std::int32_t ExplosionSoundChannel = 14;
// Launch heights of the secondary and the follow-up projectiles, and the
// height of the visual effect of a burst.
inline constexpr std::int32_t BurstLaunchHeight = 50;
inline constexpr std::int32_t FollowUpLaunchHeight = 30;
inline constexpr std::int32_t ExplosionEffectHeight = 32;
// The flag bit the copies of a burst's effects gain.
inline constexpr std::uint32_t BurstEffectCopyFlag = 0x4;
// The cone width of a cone burst, in degrees.
inline constexpr std::uint16_t MinAreaConeAngle = 1;
inline constexpr std::uint16_t MaxAreaConeAngle = 359;
// The party slot of a source that is no party member.
inline constexpr std::uint8_t NoPartySlot = 0xFF;
// The allegiances a trigger filter is pointed at: the party side up to the
// good cut-off, the hostile side from the evil cut-off; a neutral source's
// own side takes every allegiance, its opposite side both sides but the
// neutral ones.
inline constexpr std::uint8_t FilterGoodCutoff = 30;
inline constexpr std::uint8_t FilterEvilCutoff = 200;
inline constexpr std::uint8_t FilterFirstMiddle = 126;
inline constexpr std::uint8_t FilterSecondMiddle = 198;
// ---- End of the area projectiles' block.
// ---- The factory and the fixed classes (79, 143, 22, 189, the bolts, the ray).
// How deep projectiles may make projectiles through the factory (a burst or
// follow-up type that names itself stops here: the deeper one is a
// DefaultProjectile).
inline constexpr std::int32_t MaxProjectileNesting = 4;
// The most projectiles alive at once; a launch beyond it is refused. Far
// above any fight, it stops data whose projectiles (or the spells their
// effects cast) make more projectiles at every step from filling memory and
// the areas' lists.
inline constexpr std::size_t MostLiveProjectiles = 512;
// The gradient that colour range 0 of most fixed classes shows.
inline constexpr std::uint16_t FixedClassGradient = 67;
// ProjectileType79: never drawn; its travelling visual effect is what is seen.
inline constexpr std::string_view Type79SpriteName = "PJ79SPR";
inline constexpr std::string_view Type79VisualEffectName = "PJ79VFX";
// ProjectileType143: an animation played once at a point.
inline constexpr std::string_view Type143SpriteName = "PJ143SPR";
inline constexpr std::string_view Type143LaunchSound = "PJ143LS";
// ProjectileType22: stays where it was launched for its life.
inline constexpr std::string_view Type22SpriteName = "PJ22SPR";
inline constexpr std::string_view Type22LaunchSound = "PJ22LS";
inline constexpr std::string_view Type22VisualEffectName = "PJ22VFX";
inline constexpr std::int16_t Type22LifeTicks = 30;
// The bouncing bolt and its launchers.
inline constexpr std::string_view BoltSpriteName = "PJBOLT";
inline constexpr std::string_view BoltLaunchSound = "PJBOLTLS";
inline constexpr std::string_view BoltVisualEffectName = "PJBOLTVX";
inline constexpr std::int32_t BoltLifeTicks = 60;
// A bolt's bounces: no limit.
inline constexpr std::int32_t UnlimitedBounces = -1;
// The bolt flies at twice, type 40 at three times the animated speed.
inline constexpr std::int16_t BoltSpeedFactor = 2;
inline constexpr std::int16_t Type40SpeedFactor = 3;
inline constexpr std::string_view Type40SpriteName = "PJ40SPR";
inline constexpr std::string_view Type40LaunchSound = "PJ40LS";
inline constexpr std::string_view Type40VisualEffectName = "PJ40VFX";
inline constexpr std::string_view Type206SpriteName = "PJ206SPR";
// The tracking ray.
inline constexpr std::uint8_t RayLifeTicks = 30;
inline constexpr std::string_view RayLaunchSound = "PJRAYLS";
inline constexpr std::string_view RayVisualEffectName = "PJRAYVFX";
// The most segments a ray is divided into; longer rays lengthen them.
inline constexpr std::int32_t MaxRaySegments = 255;
// The bit added to AreaDrawFlags for a ray drawn opaque.
inline constexpr std::uint32_t RayOpaqueDrawFlag = 0x1;
// ---- End of the factory's and the fixed classes' block.

}  // namespace wf

// ---- Cones, salvoes, strikes and palette-drawn animations.
namespace wf {

// One direction's turn of a cone edge, in thousandths: (u, v) becomes
// (a11 u + a12 v, a21 u + a22 v) / 1000, u across the direction, v along it.
struct ConeRotation {
    std::int16_t a11;
    std::int16_t a12;
    std::int16_t a21;
    std::int16_t a22;
};
// The first edge of a cone for each direction 0..15 (0 south, 4 west,
// 8 north, 12 east): the facing turn itself.
inline constexpr std::array<ConeRotation, 16> ConeRotationA = [] {
    static_assert(FacingCount == 16);
    std::array<ConeRotation, 16> rotations{};
    for (std::size_t direction = 0; direction < rotations.size(); ++direction) {
        const FacingTurn& turn = FacingMatrix[direction];
        rotations[direction] = {turn.a, turn.b, turn.c, turn.d};
    }
    return rotations;
}();
// The second edge: the first mirrored across the direction.
inline constexpr std::array<ConeRotation, 16> ConeRotationB = {{
    {-1000, 0, 0, 1000},
    {-924, -383, -383, 924},
    {-707, -707, -707, 707},
    {-383, -924, -924, 383},
    {0, -1000, -1000, 0},
    {383, -924, -924, -383},
    {707, -707, -707, -707},
    {924, -383, -383, -924},
    {1000, 0, 0, -1000},
    {924, 383, 383, -924},
    {707, 707, 707, -707},
    {383, 924, 924, -383},
    {0, 1000, 1000, 0},
    {-383, 924, 924, 383},
    {-707, 707, 707, 707},
    {-924, 383, 383, 924},
}};
// The breath cone's units across and along its direction (pixels per
// length step) and its far-edge offset.
inline constexpr std::int16_t ConeLateralUnit = 16;
inline constexpr std::int16_t ConeForwardUnit = 32;
inline constexpr platform::Point BreathConeOffset{45, 70};
// The flame cone's units, offset and its piece grid.
inline constexpr std::int16_t FlameConeLateralUnit = 14;
inline constexpr std::int16_t FlameConeForwardUnit = 32;
inline constexpr platform::Point FlameConeOffset{23, 50};
// The flame cone starts at most this far from its source on each axis.
inline constexpr std::int32_t FlameConeStartReach = 10;
// The longest flame cone, in length steps: 12 x 15 / 2 = 90 pieces.
inline constexpr std::int16_t FlameConeMaxLength = 12;
// Updates a cone and its pieces stay.
inline constexpr std::int16_t ConeLifeTicks = 55;
// The effect-body flag a flame cone's struck copies carry.
inline constexpr std::uint32_t FlameConeEffectFlag = 0x4;
// The gradients of the flame cones (type 26 is then recoloured).
inline constexpr std::uint16_t FlameConeGradient = 71;
inline constexpr std::uint16_t FlameConeAltGradient = 67;
inline constexpr std::string_view BreathSpriteName = "PRBREATH";
inline constexpr std::string_view BreathLaunchSound = "PRBRTH1";
inline constexpr std::string_view FlameConeSpriteName = "PRFLAME";
inline constexpr std::string_view FlameConeLaunchSound = "PRFLAM1";

// The salvo's mode (shared with the repeater, which does not use it): 1
// recolours the salvo with SalvoGradient.
inline constexpr std::uint16_t SalvoMode = 1;
inline constexpr std::uint16_t SalvoGradient = 33;
// The missiles of a salvo: projectile index 36 (type 37).
inline constexpr std::uint16_t SalvoMissileIndex = 36;
// The launch sound of every missile of a salvo but the first.
inline constexpr std::string_view SalvoFollowerSound = "PRMISS2";
inline constexpr std::string_view SalvoSpriteName = "PRMISSL";
inline constexpr std::string_view SalvoLaunchSound = "PRMISS1";
// The backdrop of the salvo and the repeater.
inline constexpr platform::Point LauncherFillOffset{10, 7};
inline constexpr std::uint16_t LauncherFillLevel = 128;
// Each pair's sideways push decays over about this many steps.
inline constexpr std::int32_t SalvoDriftSteps = 40;
// The drawing flag bit of the salvo.
inline constexpr std::uint32_t SalvoDrawFlag = 0x8;

// Strikes: the colour ranges of their sprites, their column's lift at the
// target's feet and their drawing flags.
inline constexpr std::uint16_t StrikeColourRangeSize = ColourRangeSet::DefaultRangeSize;
inline constexpr std::int32_t StrikeFootOffset = 13;
inline constexpr std::uint8_t NoStrikeGradient = 255;
inline constexpr std::uint32_t StrikeColumnFlag = 0x20000;
inline constexpr std::uint32_t StrikeOpaqueFlag = 0x1;
inline constexpr std::uint32_t StrikeHalfTransparentFlag = 0x8;
inline constexpr std::uint32_t StrikeTranslucentFlag = 0x2000;
// The strike of the repeaters: projectile index 22 (type 23).
inline constexpr std::uint16_t StrikeHopIndex = 22;
// Updates a repeater waits after a hop has arrived.
inline constexpr std::int16_t StrikeHopInterval = 90;
// The next hop is looked for within this many 32-pixel steps of the last target.
inline constexpr std::uint8_t HopSearchRange = 8;
inline constexpr std::int16_t HopSearchStep = 32;
// The cost table of those searches.
inline constexpr std::array<std::uint8_t, 16> HopSearchCosts = DefaultTerrainTable;
// A repeater whose hop has not reported within this many updates fizzles.
inline constexpr std::int32_t HopReportLimit = 2000;
// The allegiances the repeater's filters take: the hostile side, and the
// party's side.
inline constexpr std::uint8_t EnemyAllegiance = 200;
inline constexpr std::uint8_t PartyAllegianceLimit = 30;
inline constexpr std::uint8_t StrikeFilterAllegiance = EnemyAllegiance;
inline constexpr std::string_view RepeaterSpriteName = "PRSTRKR";
inline constexpr std::string_view RepeaterLaunchSound = "PRSTRK0";

// Palette-drawn animations: the suffixes of the staged animation's three
// sprite names, and their draw flags.
inline constexpr std::string_view OpeningSuffix = "A";
inline constexpr std::string_view LoopSuffix = "B";
inline constexpr std::string_view ClosingSuffix = "C";
inline constexpr std::int32_t PaletteDrawMode = 8;
inline constexpr std::uint32_t PaletteAnimationOpaqueFlag = 0x1;
// The place of a target animation is this far below (type 45) and above
// (type 110) its target's launch point.
inline constexpr std::int32_t TargetAnimationDrop = 1;
inline constexpr std::int32_t StagedAnimationRise = 1;
// The total show of the staged animation at its source, in updates.
inline constexpr std::uint8_t SourceAnimationTicks = 50;

}  // namespace wf
