#pragma once

// One 64 x 64 tile of a tile set (type 1003): the engine side of an area
// tile. It is bound by the set's name and its set index: FirstTileIndex
// (tile_set_resource.h) plus the tile's number within the set;
// the set is a resource got from the active resource manager and given back
// when the tile is discarded, rebound or destroyed. An area's tile layer
// derives its tiles from this class.
//
// Hold and Unhold count the tile's use as the set's hold (the set is held,
// and stays read, while any of its tiles holds it); the hold mode is kept for the holder and
// selects nothing here. Preloading makes the set's bytes present in the
// resource cache ahead of the first draw.
//
// Not thread-safe as an object: the area's tile code binds, holds and
// demands a tile from one thread at a time. The set itself is thread-safe.

#include <cstdint>

#include "engine/resource_binding.h"
#include "engine/resource_name.h"
#include "engine/tile_set_resource.h"

namespace wf {

class TileResource {
public:
    TileResource() = default;
    virtual ~TileResource();
    TileResource(const TileResource&) = delete;
    TileResource& operator=(const TileResource&) = delete;

    // Binds the tile to the set of that name (looked up with the lookup
    // flag); the same name (byte for byte) changes nothing. The empty name,
    // or one that names no tile set, leaves the tile without a set. A hold
    // of the tile moves to the new set.
    void SetName(const ResourceName& setName, std::int32_t lookupFlag = 1);
    // The set index: FirstTileIndex for the set's first tile, one more for each next.
    void SetIndex(std::int32_t index) { index_ = index; }
    const ResourceName& GetName() const { return name_; }
    std::int32_t GetIndex() const { return index_; }
    TileSetResource* GetSet() const { return static_cast<TileSetResource*>(binding_.Get()); }
    // Gives the set back; the tile has no set and the empty name afterwards.
    void Discard();

    void SetHoldMode(std::int32_t mode) { holdMode_ = mode; }
    std::int32_t GetHoldMode() const { return holdMode_; }
    void Hold();
    void Unhold();
    bool IsHeld() const { return held_; }

    // Whether the tile has a set whose bytes can be loaded ahead of use; and
    // loading them (true when the tile then exists in its set).
    bool CanPreload() const { return GetSet() != nullptr; }
    bool Preload();

    // Demands the set; true when the tile exists in it. Each Demand is paired
    // with one Release (a Demand without a set counts nothing).
    bool Demand();
    void Release();
    // The tile's pixels and palette while demanded; false and an empty view otherwise.
    bool GetTileView(TileView& out) const;

    // A word of flags kept for the tile's owner.
    std::uint32_t GetFlags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }

private:
    // The tile's number within its set (-1 or beyond the set for an index that names none).
    std::int32_t NumberInSet() const;
    // Releases the outstanding demands and the hold of the bound set.
    void LetGoOfSet();

    ResourceName name_;
    std::int32_t index_ = 0;
    ResourceBinding binding_;  // the set; only objects of TileSetResource are bound
    std::int32_t holdMode_ = 0;
    bool held_ = false;
    std::int32_t demands_ = 0;
    std::uint32_t flags_ = 0;
};

}  // namespace wf
