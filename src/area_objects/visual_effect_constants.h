#pragma once
// Data constants of the visual effects: fixed-point shifts, the frame-rate
// base of animation effects, the compound's update schedule, the drawing
// flags the effects hand to the area view, and the shared default terrain
// table of drawn objects. Each value is the same everywhere it is used.
#include <array>
#include <cstdint>
#include <string_view>

#include "area/area_view.h"
#include "engine/bitmap_resource.h"
#include "engine/colour_range_set.h"
#include "engine/draw_flags.h"
#include "engine/particle.h"
#include "engine/transient_sprite.h"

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
// What a record's picture numbers are held to, so that a sequence block
// times the pictures of a block stays a sprite sequence number: at most
// 16 facings a block, block numbers up to 2048 (0 or less: none), and
// backdrop radii up to 4096 pixels.
inline constexpr std::int32_t MaxFacingCount = 16;
inline constexpr std::int32_t MaxSequenceBlock = 2048;
inline constexpr std::int32_t MaxFillRadius = 4096;
static_assert(MaxSequenceBlock * MaxFacingCount <= 32768, "sequence numbers are 16-bit");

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

// ---- Particle clouds, particle emitters, glows, beams and built-in
// visuals: their colours, the glow kinds' table rows, the built-in visual
// kinds' wall modes, terrain costs and names.
static_assert(VisualShift == TrailPositionShift,
              "built-in visual pieces and trail sprites share a fixed point");

// Particle clouds.
// The three dark reds of a cloud (red in the lowest byte); the third is never chosen.
inline constexpr std::array<std::uint32_t, 3> ParticleCloudColours = {0x246D, 0x2A9F, 0xF32B4};

// Coloured glows.
inline constexpr std::int16_t GlowKindCount = 12;
// The colour table row of each glow kind 1 to 12.
inline constexpr std::array<std::int32_t, GlowKindCount> GlowKindRows = {5, 0, 6, 1, 8,  2,
                                                                         7, 9, 3, 4, 10, 11};
inline constexpr std::int32_t GlowColourCount = 5;

// Built-in visuals.
inline constexpr std::uint8_t WallModeStop = TrailWallMode::Stop;
inline constexpr std::uint8_t WallModeBounce = TrailWallMode::Bounce;
// The sound channel of a built-in visual's sound.
inline constexpr std::int32_t BuiltInVisualSoundChannel = 14;
inline constexpr std::uint16_t ColourRangeSize = ColourRangeSet::DefaultRangeSize;
inline constexpr std::uint8_t BuiltInVisualKindCount = 16;

// The terrain costs (by terrain index 0 to 15) of the ground a piece may
// leave a first sprite on, and of the ground a piece may move through.
inline constexpr std::uint8_t BuiltInVisualDropCosts[16] = {0xFF, 1, 1,    1, 1,    1,    1,    1,
                                                            0xFF, 1, 0xFF, 1, 0xFF, 0xFF, 0xFF, 1};
inline constexpr std::uint8_t BuiltInVisualMoveCosts[16] = {0xFF, 1, 1, 1, 1,    1, 1, 1,
                                                            0xFF, 1, 1, 1, 0xFF, 1, 1, 1};

// The names of the built-in visual kinds 0 to 15: the sound, the pieces'
// text (the image set their trail sprites show), the burst text (empty: the
// burst shows the pieces' text) and the own animation with its alternative.
struct BuiltInVisualNames {
    std::string_view sound;
    std::string_view pieceText;
    std::string_view burstText;
    std::string_view animation;
    std::string_view alternativeAnimation;
};
inline constexpr std::array<BuiltInVisualNames, BuiltInVisualKindCount> BuiltInVisualKindNames = {{
    {"BVSND00", "BVPIECE0", "", "BVANIM00", "BVANIM0X"},
    {"BVSND01", "BVPIECE1", "BVBURST1", "", ""},
    {"BVSND01", "BVPIECE1", "BVBURST1", "", ""},
    {"BVSND03", "BVPIECE3", "BVBURST3", "BVANIM03", ""},
    {"BVSND04", "BVPIECE4", "BVBURST4", "", ""},
    {"BVSND05", "BVPIECE5", "BVBURST5", "", ""},
    {"BVSND06", "BVPIECE6", "BVBURST6", "", ""},
    {"BVSND07", "BVPIECE7", "", "BVANIM07", ""},
    {"BVSND08", "BVPIECE8", "BVBURST8", "BVANIM08", ""},
    {"BVSND09", "BVPIECE9", "BVBURST9", "BVANIM09", ""},
    {"BVSND10", "BVPIEC10", "", "", ""},
    {"BVSND11", "BVPIEC11", "", "", ""},
    {"BVSND12", "BVPIEC12", "", "", ""},
    {"BVSND13", "BVPIEC13", "", "", ""},
    {"BVSND14", "BVPIEC14", "", "", ""},
    {"BVSND15", "BVPIEC15", "", "BVANIM15", "BVANIM1X"},
}};

// ---- End of the particles' block.

}  // namespace wf
