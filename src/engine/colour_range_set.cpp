/*
 * Keeps replacement colours for runs of palette entries, plus a list of effects, and writes both
 * into a caller's palette. SetRange samples the colours from a bitmap row and stores them, so
 * ApplyTo needs no bitmap later. ApplyTo puts the ranges in first and then runs the effects over
 * the result, each effect seeing what the previous one left. Each successful change takes a new
 * serial from a process-wide counter, which lets users notice that a palette they made is stale.
 */
#include "engine/colour_range_set.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/bitmap.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// Serials are unique in the process, so that a set made anew (at the place
// of an old one) never answers the old one's serial.
std::atomic<std::uint64_t> nextSerial{1};

// Relaxed order is enough: the increment is atomic, so no two callers get the same number, and no
// other data is published through it.
std::uint64_t NewSerial() {
    return nextSerial.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ColourRangeSet::ColourRangeSet(std::uint16_t rangeSize) : rangeSize_(rangeSize), serial_(NewSerial()) {}

void ColourRangeSet::AddEffect(const ColourEffect& effect) {
    effects_.push_back(effect);
    serial_ = NewSerial();
}

void ColourRangeSet::ClearEffects() {
    effects_.clear();
    serial_ = NewSerial();
}

bool ColourRangeSet::SetRange(std::int32_t range, std::int32_t gradient, const Bitmap& gradientTable) {
    if (range < 0 || range >= RangeCount) {
        ReportAssertion(__LINE__, __FILE__, "range >= 0 && range < RangeCount", "no such colour range");
        return false;
    }
    // An empty vector marks a range as not set, so a range of no entries could not be recorded as
    // set.
    if (rangeSize_ == 0) {
        return false;
    }
    // The table is shared by every recoloured sprite, which may be built on
    // several threads: the read demands the resource (thread-safe) rather
    // than counting a demand in the table's member.
    BitmapResource* resource = gradientTable.GetResource();
    // The demand spans both the size query and the pixel reads; both branches below lead to the
    // matching Release.
    if (resource != nullptr) {
        resource->Demand();
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    gradientTable.GetSize(width, height);
    bool set = false;
    if (width <= 0 || gradient < 0 || gradient >= height) {
        WriteDebugLogLine("colour ranges: gradient %d is not in the gradient table %s (%d rows)", gradient,
                          gradientTable.GetHolder().GetName().ToString().c_str(), height);
    } else {
        // Filled apart and moved in when complete. A refused gradient changes neither the old
        // colours nor the serial.
        std::vector<Colour> colours(rangeSize_);
        for (std::int32_t k = 0; k < rangeSize_; ++k) {
            // With a row 256 wide and 12 entries, k = 1 reads x = 21 and k = 11 reads x = 234. As
            // k stays below rangeSize_, x stays below width; the 64-bit product cannot overflow.
            const std::int32_t x =
                static_cast<std::int32_t>(static_cast<std::int64_t>(k) * width / rangeSize_);
            gradientTable.GetPixelColour(x, gradient, colours[static_cast<std::size_t>(k)]);
        }
        ranges_[static_cast<std::size_t>(range)] = std::move(colours);
        serial_ = NewSerial();
        set = true;
    }
    if (resource != nullptr) {
        resource->Release();
    }
    return set;
}

bool ColourRangeSet::IsRangeSet(std::int32_t range) const {
    return range >= 0 && range < RangeCount && !ranges_[static_cast<std::size_t>(range)].empty();
}

void ColourRangeSet::ApplyTo(Palette& palette) const {
    for (std::int32_t range = 0; range < RangeCount; ++range) {
        const std::vector<Colour>& colours = ranges_[static_cast<std::size_t>(range)];
        const std::int32_t first = FirstIndex + range * rangeSize_;
        for (std::size_t k = 0; k < colours.size(); ++k) {
            const std::int64_t entry = first + static_cast<std::int64_t>(k);
            // Large ranges can run off the palette: with a size of 40, range 6 starts at 244, and
            // only its first 12 colours land.
            if (entry > 255) {
                break;
            }
            palette.entries[static_cast<std::size_t>(entry)] = colours[k];
        }
    }
    for (const ColourEffect& effect : effects_) {
        // Entry 0, the transparent one, is left out when the effect names no single range.
        std::int32_t first = 1;
        std::int32_t end = 256;
        if (effect.range >= 0 && effect.range < RangeCount) {
            first = FirstIndex + effect.range * rangeSize_;
            // A range that starts past 255 gives an end below first, so the loop does nothing.
            end = std::min<std::int32_t>(first + rangeSize_, 256);
        }
        for (std::int32_t entry = first; entry < end; ++entry) {
            Colour& colour = palette.entries[static_cast<std::size_t>(entry)];
            colour = ApplyColourEffect(effect, colour);
        }
    }
}

Colour ApplyColourEffect(const ColourEffect& effect, Colour colour) {
    // The arithmetic is done in int, so a glow's difference may be negative: value 200, target
    // 100, strength 128 gives 200 - 50 = 150. The same numbers as a light give 250, and as a tint
    // 78.
    const auto channel = [&](std::uint8_t value, std::uint8_t target) -> std::uint8_t {
        switch (effect.kind) {
            case ColourEffectKind::Tint:
                return static_cast<std::uint8_t>(value * target / 255);
            case ColourEffectKind::Glow:
                return static_cast<std::uint8_t>(value + (target - value) * effect.strength / 255);
            case ColourEffectKind::Light:
                return static_cast<std::uint8_t>(std::min(255, value + target * effect.strength / 255));
        }
        // Reached only by a kind outside the three named ones, which leaves the channel as it was.
        return value;
    };
    return MakeColour(channel(RedOf(colour), RedOf(effect.colour)),
                      channel(GreenOf(colour), GreenOf(effect.colour)),
                      channel(BlueOf(colour), BlueOf(effect.colour)));
}

}  // namespace wf
