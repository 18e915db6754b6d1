#pragma once

// The resource class of tile sets (type 1003, tile_set_format.h), and the
// look-ups by which an area's tile layers find a set and count its tiles.
//
// Demand counts one demand and, on the first demand of a run, checks the
// file; the tiles are then views of the file's bytes (each tile's palette
// converted on its first use) until the last release. A file that is no tile
// set we read has no tiles and gives one debug-log line per run of demands.
//
// The tiles of a set are numbered 0 to count - 1 within the set (the set
// indices by which the tiles are bound start at FirstTileIndex, below). The
// resource is held while at least one of its tiles (TileResource) holds it.
//
// Thread-safe. Lock order: the resource manager's lock, then this resource's
// lock; the hold lock comes before the manager's lock; this resource's lock
// is never held while the manager is called.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/indexed_image.h"
#include "engine/parsed_resource_file.h"
#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "engine/tile_set_format.h"

namespace wf {

// One tile as the drawing code takes it.
struct TileView {
    IndexedImageView image;  // 64 x 64
    const Palette* palette = nullptr;
    // The same tile converted to pixels (64 x 64, rows of 64): drawn by a
    // plain copy where no tint or shade is asked.
    const Pixel* pixels = nullptr;

    bool IsEmpty() const { return image.IsEmpty() || palette == nullptr; }
};

class TileSetResource : public ParsedResourceFile {
public:
    TileSetResource();
    // A tile set over bytes held in memory (see ResourceFile).
    explicit TileSetResource(std::vector<std::uint8_t> image);
    ~TileSetResource() override;

    // Counts one demand; true when the set was read. Each Demand, also one
    // that answered false, is paired with one Release.
    using ParsedResourceFile::Demand;
    using ParsedResourceFile::Release;

    // The tiles of the set: while demanded, and after a release the count of
    // the last run (-1 before the first demand).
    std::int32_t GetTileCount() const;
    // The tile `index`, while demanded; false and an empty view for an index
    // outside the set or while not demanded. Valid until the last release.
    bool GetTile(std::int32_t index, TileView& out);

    // Counted holds of the tiles: the resource is held, and keeps one demand
    // (it stays read), from the first to the last.
    void AddTileHold();
    void RemoveTileHold();

protected:
    bool ParseRun(const std::uint8_t* image, std::size_t size) override;
    void ForgetRun() override;

private:
    // Guarded by mutex_.
    TileSetInfo info_;
    std::int32_t lastCount_ = -1;
    std::vector<std::unique_ptr<Palette>> palettes_;
    std::vector<std::unique_ptr<Pixel[]>> pixels_;  // each made with its palette

    std::mutex holdMutex_;
    std::int32_t holds_ = 0;  // guarded by holdMutex_
};

// The set index of a tile set's first tile. A tile is addressed by its
// set's name and this index plus its number within the set (TileResource::
// SetIndex). It is the same for every set, and it is not 0: the tile layers
// take a second set index of 0 to mean that a layer has no second set.
inline constexpr std::int32_t FirstTileIndex = 1;

// The set index of the first tile of the set of that name (type 1003) among
// the active resource manager's tile-set entries: FirstTileIndex when the
// set exists, -1 when it does not.
std::int32_t FindTileSetIndex(const ResourceName& name);
// The tiles of the set of that name from set index `index` on; 0 when the
// set does not exist or cannot be read, or when index lies outside it.
std::int32_t CountTileSetEntries(std::int32_t index, const ResourceName& name);

}  // namespace wf
