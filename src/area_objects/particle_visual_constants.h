#pragma once
// Data constants of the particle clouds, particle emitters, glows, beams and
// built-in visuals: fixed-point shifts, drawing flags, the glow kinds' table
// rows and the built-in visual kinds' names.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/colour_range_set.h"
#include "engine/particle.h"
#include "engine/transient_sprite.h"

namespace wf {

// Particle, glow and compound positions are fixed point: p << PositionShift.
inline constexpr std::int32_t PositionShift = Particle::PositionShift;
// Built-in visual pieces and trail sprites: p << VisualShift (the trail
// sprite's own fixed point).
inline constexpr std::int32_t VisualShift = TrailPositionShift;
// Added to a square root before its fraction is dropped.
inline constexpr double SqrtRounding = 0.5;

// The standard flags word drawn objects hand to the view's sprite services
// (the colour key is added by each caller as bit 0).
inline constexpr std::uint32_t AreaDrawFlags = 0x0;
// Bits added for a picture drawn without a filled backdrop.
inline constexpr std::uint32_t PlainSpriteFlags = 0x1;

// ---- Particle clouds.
// The three dark reds of a cloud (red in the lowest byte); the third is never chosen.
inline constexpr std::array<std::uint32_t, 3> ParticleCloudColours = {0x246D, 0x2A9F, 0xF32B4};

// ---- Coloured glows.
inline constexpr std::int16_t GlowKindCount = 12;
// The colour table row of each glow kind 1 to 12.
inline constexpr std::array<std::int32_t, GlowKindCount> GlowKindRows = {5, 0, 6, 1, 8,  2,
                                                                         7, 9, 3, 4, 10, 11};
inline constexpr std::int32_t GlowColourCount = 5;

// ---- Built-in visuals.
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

}  // namespace wf
