// Reads arbitrary bytes as an image set of both types (plain and run-length
// frames) and reads every pixel of every frame of every sequence.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image_set_format.h"
#include "engine/image_set_resource.h"
#include "engine/resource_types.h"
#include "fuzz_support.h"

// Each input is parsed twice, once per resource type, each time into a new set with its own copy
// of the bytes. Demand does the parsing, the index then drives the sequence and frame loops, and
// Release ends the round. A broken promise traps, while refused input is an accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    std::uint32_t sum = 0;
    for (const std::uint16_t type : {wf::ResourceType::ImageSet, wf::ResourceType::ImageSetCompanion}) {
        wf::ImageSetResource set(std::vector<std::uint8_t>(data, data + size), type);
        const bool read = set.Demand();
        const auto index = set.GetDemandedIndex();
        // Even after a failed read there must be an index, and it must be empty, so the loops
        // below run zero times.
        if (!index || (!read && (!index->frames.empty() || !index->sequences.empty()))) {
            __builtin_trap();
        }
        for (std::int32_t sequence = 0; sequence < index->GetSequenceCount(); ++sequence) {
            for (std::int32_t frame = 0; frame < index->GetFrameCount(sequence); ++frame) {
                const std::int32_t frameIndex = index->GetFrameIndex(sequence, frame);
                // With 3 frames, 0 to 2 pass and 3 traps.
                if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= index->frames.size()) {
                    __builtin_trap();
                }
                wf::IndexedImageView view;
                // A frame without a readable image is skipped, not treated as a failure.
                if (!set.GetFrameImage(*index, frameIndex, view)) {
                    continue;
                }
                for (std::int32_t y = 0; y < view.height; ++y) {
                    for (std::int32_t x = 0; x < view.width; ++x) {
                        sum += index->palette.entries[view.At(x, y)];
                    }
                }
            }
        }
        set.Release();
        if (set.GetDemandedIndex() != nullptr) {
            __builtin_trap();
        }
    }
    // Always 0, whatever the pixels added up to.
    return static_cast<int>(sum & 0);
}
