#pragma once

// The resource class of image sets: type 1000 (frames stored plain) and type
// 1100 (the companion set of the same name, frames run-length encoded).
// The format is in image_set_format.h.
//
// Demand counts one demand of the file and, on the first demand of a run,
// parses the set's tables into an index. The index outlives the run: the
// last one parsed answers the sprites' questions about sequences, frame
// counts, sizes and hot spots also while nothing is demanded (a sprite on a
// set that was never demanded demands it once to learn them). Frame pixels
// are had only while demanded: plain frames are views of the file's bytes,
// run-length frames are decoded on first use and kept until the last
// release. A file that is no image set we read gives an empty index (no
// sequences) and one debug-log line per run of demands; a run-length frame
// whose data does not decode gives no pixels (and one line).
//
// Thread-safe. Lock order: the resource manager's lock, then this resource's
// lock; this resource's lock is never held while the manager is called.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/image_set_format.h"
#include "engine/indexed_image.h"
#include "engine/parsed_resource_file.h"

namespace wf {

class ImageSetResource : public ParsedResourceFile {
public:
    // Decoded run-length frames of one run of demands take at most this many
    // bytes; a frame beyond it gives no pixels.
    static constexpr std::size_t MaxDecodedBytes = 64u << 20;

    ImageSetResource();
    // An image set over bytes held in memory (see ResourceFile), read as a
    // set of the given type (1000 or 1100).
    ImageSetResource(std::vector<std::uint8_t> image, std::uint16_t type);
    ~ImageSetResource() override;

    // Counts one demand; true when the set was read. Each Demand, also one
    // that answered false, is paired with one Release.
    using ParsedResourceFile::Demand;
    using ParsedResourceFile::Release;

    // The last index parsed (kept after the last release); null before the
    // first demand.
    std::shared_ptr<const ImageSetIndex> GetIndex() const;
    // The index of the current run of demands; null while not demanded.
    std::shared_ptr<const ImageSetIndex> GetDemandedIndex() const;
    // The pixels of frame `frameIndex` of `index`, which must be the current
    // run's (GetDemandedIndex); false (and `out` empty) otherwise, for a frame
    // the set does not have, or for one whose data does not decode. The view
    // is valid until the last release.
    bool GetFrameImage(const ImageSetIndex& index, std::int32_t frameIndex, IndexedImageView& out);

    // The type-1000 set's mark that no type-1100 companion of its name was
    // found (set by the sprite binding).
    void SetNoCompanion(std::uint32_t value) { noCompanion_.store(value, std::memory_order_relaxed); }
    std::uint32_t GetNoCompanion() const { return noCompanion_.load(std::memory_order_relaxed); }

protected:
    bool ParseRun(const std::uint8_t* image, std::size_t size) override;
    void ForgetRun() override;

private:
    std::uint16_t FormatType() const;

    std::uint16_t memoryType_ = 0;
    std::atomic<std::uint32_t> noCompanion_{0};

    // Guarded by mutex_.
    std::shared_ptr<const ImageSetIndex> index_;                       // last parsed
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> decoded_;  // run-length frames by index
    std::vector<std::uint8_t> failed_;                                 // 1: the frame did not decode
    std::size_t decodedBytes_ = 0;
};

}  // namespace wf
