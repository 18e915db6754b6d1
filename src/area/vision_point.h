#pragma once
// A temporary point from which the party sees: a creature places it, the
// visibility map marks the cells around it seen and the creatures near it
// count as recently seen, until its expiry. All vision points of an area
// share one viewer id, so together they take one viewer slot.
#include <cstdint>

#include "platform/rect.h"

namespace wf {

// The viewer id that every vision point uses in the visibility map.
inline constexpr std::int32_t VisionPointViewerId = 0x7FFFFFFE;
// The most vision points one owner may keep in an area at once.
inline constexpr std::size_t MaxVisionPointsPerOwner = 16;
// The visibility map's vision radius a vision point sees with, in cells of
// 32 pixels.
inline constexpr std::uint8_t VisionPointRadiusCells = 14;
inline constexpr std::int32_t VisibilityCellPixels = 32;
// A creature near a vision point counts as seen for this many updates
// (the sighting constant times 4, plus 4).
inline constexpr std::int32_t SightingTicks = 15;
inline constexpr std::int16_t VisionPointSeenCountdown = SightingTicks * 4 + 4;

struct VisionPoint {
    platform::Point point{0, 0};
    std::int32_t viewerId = VisionPointViewerId;
    // Game time in ticks at which the point ends (signed comparison).
    std::int32_t expiry = 0;
    // The owner's vision template, also the cost table of its sight tests.
    const std::uint8_t* visionTemplate = nullptr;
    std::int32_t ownerId = -1;
    // Visual range in pixels.
    std::uint16_t range = 0;
    std::int32_t value = 0;
};

}  // namespace wf
