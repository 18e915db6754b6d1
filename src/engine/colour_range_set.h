#pragma once

// Colour ranges: seven runs of palette entries that a recoloured sprite
// draws with colours of the game's gradient table instead of its own (the
// clothes, hair or glow of an animation in a colour chosen at run time).
//
// Range r covers the `rangeSize` palette entries from FirstIndex + r x
// rangeSize on (entries past 255 are left out). SetRange fills a range from
// one row of the gradient table, a bitmap with one gradient per row: entry k
// of the range takes the colour of the row's pixel at x = k x width /
// rangeSize, so a row of any width spreads over the range. A range that was
// never set leaves the sprite's own colours.
//
// Colour effects change the colours once the ranges are in: each works on
// one range or on every entry but the transparent one (AllRanges), in the
// order they were added. A tint scales each channel by the effect colour
// (255 leaves it); a glow moves each colour toward the effect colour by the
// strength (0 none .. 255 all the way); a light adds the effect colour
// scaled by the strength, each channel limited to 255.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/indexed_image.h"

namespace wf {

class Bitmap;

enum class ColourEffectKind : std::uint8_t { Tint, Glow, Light };

struct ColourEffect {
    ColourEffectKind kind = ColourEffectKind::Tint;
    std::int32_t range = -1;  // 0 to 6, or ColourRangeSet::AllRanges
    Colour colour = 0xFFFFFF;
    std::uint8_t strength = 255;
};

class ColourRangeSet {
public:
    static constexpr std::int32_t AllRanges = -1;
    static constexpr std::int32_t RangeCount = 7;
    // The first palette entry of range 0 (entries below it are the
    // transparent index and fixed colours no range takes).
    static constexpr std::int32_t FirstIndex = 4;
    // The range size the engine's own recoloured sprites use.
    static constexpr std::uint16_t DefaultRangeSize = 12;

    explicit ColourRangeSet(std::uint16_t rangeSize = DefaultRangeSize);

    // Fills range `range` (0 to 6) from row `gradient` of the table, whose
    // resource it demands for the read; one table may serve calls from
    // several threads while its binding stays. A range outside 0 to 6 is
    // reported as an impossible argument; a table without a picture or a
    // gradient number outside its rows leaves the range as it was (one
    // debug-log line). True when the range was set.
    bool SetRange(std::int32_t range, std::int32_t gradient, const Bitmap& gradientTable);

    // Replaces the entries of every range that was set, then applies the
    // colour effects.
    void ApplyTo(Palette& palette) const;
    // A range outside 0 to 6 other than AllRanges works on every entry.
    void AddEffect(const ColourEffect& effect);
    void ClearEffects();
    const std::vector<ColourEffect>& GetEffects() const { return effects_; }

    std::uint16_t GetRangeSize() const { return rangeSize_; }
    // Changes with every change of the ranges or the effects (a copy takes
    // its source's): a user that keeps what ApplyTo made knows when to make
    // it again.
    std::uint64_t GetSerial() const { return serial_; }
    bool IsRangeSet(std::int32_t range) const;

private:
    std::uint16_t rangeSize_;
    std::array<std::vector<Colour>, RangeCount> ranges_;  // empty: not set
    std::vector<ColourEffect> effects_;
    std::uint64_t serial_;
};

// One colour through one effect.
Colour ApplyColourEffect(const ColourEffect& effect, Colour colour);

}  // namespace wf
