#pragma once

// The resource class of bitmaps (type 1: search, height and light maps,
// colour-gradient tables, portraits, palette bitmaps) and the base of the
// picture resource (type 1004). The file is a BMP (bmp_reader.h).
//
// Demand counts one demand of the file and, on the first demand of a run,
// decodes it; the decoded bitmap stays until the last demand is released.
// A file that is no bitmap we read gives an empty resource (no picture: every
// query answers its neutral value) and one debug-log line per run of demands.
//
// Thread-safe. The decoded bitmap is immutable while demanded: read it only
// while holding a demand of one's own (or one that the reading code knows to
// be outstanding). Lock order: the resource manager's lock, then this
// resource's decode lock; the decode lock is never held while the manager is
// called.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/bmp_reader.h"
#include "engine/indexed_image.h"
#include "engine/resource_file.h"

namespace wf {

// The pixels of a decoded bitmap as the drawing code takes them.
struct BitmapView {
    std::int32_t bitsPerPixel = 0;     // 4, 8 or 24 as stored; 0: no picture
    IndexedImageView indexed;          // 4 and 8 bits: one index per pixel
    const Palette* palette = nullptr;  // 4 and 8 bits
    ColourImageView colour;            // 24 bits

    bool IsEmpty() const { return bitsPerPixel == 0; }
};

// The view of a decoded bitmap (valid while it is).
BitmapView MakeBitmapView(const DecodedBitmap& bitmap);

class BitmapResource : public ResourceFile {
public:
    BitmapResource();
    // A bitmap over bytes held in memory (see ResourceFile).
    explicit BitmapResource(std::vector<std::uint8_t> image);
    ~BitmapResource() override;

    // Counts one demand; true when a picture is present. Each Demand, also
    // one that answered false, is paired with one Release.
    bool Demand();
    std::int32_t Release();

    // While demanded: the decoded bitmap, or null (not demanded, or no picture).
    const DecodedBitmap* GetBitmap() const { return published_.load(std::memory_order_acquire); }
    BitmapView GetView() const;

    // The palette index under which a 4- or 8-bit bitmap answers its colour
    // table: the shared index through which a palette bitmap recolours a
    // sprite must be this one.
    static constexpr std::uint16_t SharedPaletteIndex = 0;

    // The palettes of the bitmap by entry. A 4- or 8-bit bitmap has one, its
    // colour table, at SharedPaletteIndex; GetPaletteEntry answers the entry
    // of a palette index, -1 for an index the bitmap has no palette of, and
    // GetPalette the palette of an entry, null for -1 (and while not demanded).
    std::int32_t GetPaletteEntry(std::uint16_t index) const;
    const Palette* GetPalette(std::int32_t entry) const;

protected:
    void OnLastRelease() override;

private:
    std::mutex decodeMutex_;
    bool decodeDone_ = false;                 // guarded by decodeMutex_: decoded in this run of demands
    std::unique_ptr<DecodedBitmap> decoded_;  // guarded by decodeMutex_
    std::atomic<const DecodedBitmap*> published_{nullptr};
};

}  // namespace wf
