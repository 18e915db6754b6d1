#pragma once
// Data constants of the visual effects: fixed-point shifts, the frame-rate
// base of animation effects, the compound's update schedule, the drawing
// flags the effects hand to the area view, and the shared default terrain
// table of drawn objects. Each value is the same everywhere it is used.
#include <array>
#include <cstdint>

#include "area/area_view.h"
#include "engine/bitmap_resource.h"
#include "engine/draw_flags.h"
#include "engine/particle.h"

namespace wf {

// ---- Fixed point.
// The shift of the fixed-point positions and velocities of particles,
// compound effects and projectiles.
inline constexpr std::int16_t PositionShift = Particle::PositionShift;
// The separate shift of built-in visual pieces and trail sprites.
inline constexpr std::int16_t VisualShift = 8;
// Added to a square root before its fraction is dropped wherever a pixel
// distance becomes an integer.
inline constexpr double SqrtRounding = 0.5;

// ---- Animation effects.
// The number of ticks over which an effect shows `frameRate` frames; a
// record's frame rate lies between 1 and FrameRateBase - 1.
inline constexpr std::int32_t FrameRateBase = 30;
static_assert(FrameRateBase > 15, "an effect built without a resource shows 15 frames a base");
// The frame rate of an effect built without a resource.
inline constexpr std::int32_t DefaultFrameRate = 15;

// ---- Compound effects.
// The update schedule of a compound effect: every tick.
inline constexpr std::uint8_t CompoundUpdateMask = 0;
// How deep visual effects may create visual effects (a nested sub-effect
// that names its own compound stops here), and how many animation children
// one compound drives at most.
inline constexpr std::int32_t MaxVisualEffectNesting = 3;
inline constexpr std::size_t MaxCompoundChildren = 64;
// The most sub-effect records a compound-effect resource gives one compound.
inline constexpr std::size_t MaxSubEffectRecords = 256;
// The sound channel of visual effects.
inline constexpr std::int32_t VisualEffectSoundChannel = 15;

// ---- Drawing flags handed to the area view.
// The standard flags word that drawn objects hand to the view's sprite services.
inline constexpr std::uint32_t AreaDrawFlags = DrawFlagColourKey;
// Added for a picture drawn without a filled backdrop: placed at its world point.
inline constexpr std::uint32_t PlainSpriteFlags = view_flags::Placed;
// A picture drawn mirrored left to right, top to bottom.
inline constexpr std::uint32_t MirrorXFlag = DrawFlagMirrorX;
inline constexpr std::uint32_t MirrorYFlag = DrawFlagMirrorY;
// The index through which a palette bitmap's palette recolours a sprite.
inline constexpr std::uint16_t PaletteIndex = BitmapResource::SharedPaletteIndex;
// The grey level of the default tint of drawn effects.
inline constexpr std::uint8_t DefaultBrightness = 255;

// The terrain costs that drawn objects copy for their tests against the
// search map: every terrain passable at cost 1 but the impassable ones
// (0 and 8, also what blockers read as), which cost 255.
inline constexpr std::array<std::uint8_t, 16> DefaultTerrainTable = {
    255, 1, 1, 1, 1, 1, 1, 1, 255, 1, 1, 1, 1, 1, 1, 1,
};

}  // namespace wf
