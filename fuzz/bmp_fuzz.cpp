// Reads arbitrary bytes as a bitmap file, both through the decoder and
// through the resource class that the game binds, and reads every pixel of
// what was accepted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap_resource.h"
#include "engine/bmp_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    wf::DecodedBitmap bitmap;
    std::string error;
    const bool decoded = wf::DecodeBmp({data, size}, bitmap, error);
    if (decoded) {
        // A negative dimension would wrap in these casts, but the sign checks below come first in
        // the condition and trap before the count is compared.
        const std::size_t pixels =
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
        // Only one pixel store is measured: indices when there is a palette, colours otherwise. It
        // must hold exactly width times height elements, so 3 by 2 needs 6.
        if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > wf::BmpLayout::MaxDimension ||
            bitmap.height > wf::BmpLayout::MaxDimension ||
            (bitmap.HasPalette() ? bitmap.indices.size() : bitmap.colours.size()) != pixels ||
            (bitmap.bitsPerPixel == 4 && bitmap.paletteSize > 16)) {
            __builtin_trap();
        }
    } else if (error.empty() || !bitmap.IsEmpty()) {
        // A refusal must give a reason and leave the bitmap empty.
        __builtin_trap();
    }

    wf::BitmapResource resource(std::vector<std::uint8_t>(data, data + size));
    // Both routes get the same bytes, so they must agree on accepting them.
    if (resource.Demand() != decoded) {
        __builtin_trap();
    }
    const wf::BitmapView view = resource.GetView();
    std::uint32_t sum = 0;
    if (view.bitsPerPixel == 24) {
        for (std::int32_t y = 0; y < view.colour.height; ++y) {
            for (std::int32_t x = 0; x < view.colour.width; ++x) {
                sum += view.colour.At(x, y);
            }
        }
    } else if (!view.IsEmpty()) {
        for (std::int32_t y = 0; y < view.indexed.height; ++y) {
            for (std::int32_t x = 0; x < view.indexed.width; ++x) {
                // Going through the palette reads the index and its colour.
                sum += view.palette->entries[view.indexed.At(x, y)];
            }
        }
    }
    // This runs for refused files too: a palette must be found exactly when the view has one.
    const wf::Palette* palette = resource.GetPalette(resource.GetPaletteEntry(0));
    if ((palette != nullptr) != (view.palette != nullptr)) {
        __builtin_trap();
    }
    resource.Release();
    // The mask makes the result 0 whatever the sum.
    return static_cast<int>(sum & 0);
}
