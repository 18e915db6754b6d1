#include "engine/colour_range_set.h"

#include <utility>

#include "engine/bitmap.h"
#include "engine/diagnostics.h"

namespace wf {

ColourRangeSet::ColourRangeSet(std::uint16_t rangeSize) : rangeSize_(rangeSize) {}

bool ColourRangeSet::SetRange(std::int32_t range, std::int32_t gradient, const Bitmap& gradientTable) {
    if (range < 0 || range >= RangeCount) {
        ReportAssertion(__LINE__, __FILE__, "range >= 0 && range < RangeCount", "no such colour range");
        return false;
    }
    if (rangeSize_ == 0) {
        return false;
    }
    // The table is shared by every recoloured sprite, which may be built on
    // several threads: the read demands the resource (thread-safe) rather
    // than counting a demand in the table's member.
    BitmapResource* resource = gradientTable.GetResource();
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
        std::vector<Colour> colours(rangeSize_);
        for (std::int32_t k = 0; k < rangeSize_; ++k) {
            const std::int32_t x =
                static_cast<std::int32_t>(static_cast<std::int64_t>(k) * width / rangeSize_);
            gradientTable.GetPixelColour(x, gradient, colours[static_cast<std::size_t>(k)]);
        }
        ranges_[static_cast<std::size_t>(range)] = std::move(colours);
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
            if (entry > 255) {
                break;
            }
            palette.entries[static_cast<std::size_t>(entry)] = colours[k];
        }
    }
}

}  // namespace wf
