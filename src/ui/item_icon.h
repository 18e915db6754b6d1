#pragma once
// The picture of an item (or a spell) inside a box, with up to two small
// numbers drawn from digit pictures: count A ends at the lower right of the
// icon, count B starts at its upper left.
#include <cstdint>

#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

// The placement of an icon and its numbers, from the base values at the
// scale of the interface's double-size mode. Each drawing computes its own
// from the base values, so that no setting ever scales them twice.
struct ItemIconLayout {
    static constexpr std::int32_t BaseIconSize = 32;
    static constexpr platform::Point BaseCountAOrigin{25, 25};
    static constexpr platform::Point BaseCountBOrigin{2, 2};
    static constexpr std::int32_t BaseDigitAdvance = 5;

    // The layout at scale 2 when doubleSize is nonzero, else 1.
    [[nodiscard]] static ItemIconLayout For(std::int32_t doubleSize);

    std::int32_t scale = 1;
    std::int32_t iconSize = BaseIconSize;
    platform::Point countAOrigin = BaseCountAOrigin;
    platform::Point countBOrigin = BaseCountBOrigin;
    std::int32_t digitAdvance = BaseDigitAdvance;
};

// The digit image sets of the two numbers (frame = digit, sequence 0).
inline constexpr const char* CountADigitsName = "ICDIGITA";
inline constexpr const char* CountBDigitsName = "ICDIGITB";
// The tint flags: bit 0 the first tint, else bit 1 the second; the icon's
// sequence.
inline constexpr std::uint32_t IconTintFirst = 1;
inline constexpr std::uint32_t IconTintSecond = 2;
inline constexpr Colour FirstIconTint = 0x808080;
inline constexpr Colour SecondIconTint = 0x4060A0;
inline constexpr std::uint32_t FirstTintDrawFlags = 0x20000;
inline constexpr std::uint32_t SecondTintDrawFlags = 0x2020000;
inline constexpr std::int32_t IconSequence = 1;

// Draws the icon named `picture` (nothing for an empty name or a name that
// binds no image set) centred in the box at `position` when the box is
// larger than the icon, clipped to `clip`, with count A shown when it is
// above 0 or alwaysShowA is set and likewise count B.
void DrawItemIcon(VideoSurface& surface, const platform::Point& position, const platform::Point& box,
                  const platform::Rect& clip, const ResourceName& picture, std::int32_t doubleSize,
                  std::uint32_t tintFlags, std::uint16_t countA, std::int32_t alwaysShowA,
                  std::uint16_t countB, std::int32_t alwaysShowB);

}  // namespace wf
