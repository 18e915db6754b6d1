/*
 * Lends the video object's tile surfaces out by slot number, with a link both ways: the entry
 * names layer and tile index, the tile names its slot. Allocate makes the link and FreeSlot breaks
 * it. FreeSlot looks the tile up through its layer, so a layer must give up its slots before it
 * goes.
 */
#include "area/tile_cache.h"

#include "area/tile.h"
#include "area/tile_layer.h"
#include "engine/screen_video.h"

namespace wf {

TileCache::~TileCache() {
    Free();
}

int TileCache::Init(ScreenVideo* video) {
    if (video == nullptr || video->RefusesTileCache() != 0 || video->tileSurfaceCount <= 0 ||
        video->tileSurfaces == nullptr) {
        return 0;
    }
    // Comes after the checks, so a refused video object leaves the present slots as they were.
    Free();
    video_ = video;
    tileSurfaces = video->tileSurfaces;
    count = video->tileSurfaceCount;
    entries = std::make_unique<Entry[]>(static_cast<std::size_t>(count));
    return 1;
}

std::int32_t TileCache::Allocate(TileLayer* layer, std::int32_t tileIndex) {
    if (layer == nullptr) {
        return -1;
    }
    for (std::int32_t slot = 0; slot < count; ++slot) {
        Entry& entry = entries[static_cast<std::size_t>(slot)];
        if (entry.tileIndex != -1) {
            continue;
        }
        // The caller's own reference is the first, hence the 1.
        entry = Entry{tileIndex, 1, layer};
        if (Tile* tile = layer->GetTile(tileIndex)) {
            tile->slot = slot;
        }
        return slot;
    }
    return -1;
}

int TileCache::FreeSlot(std::int32_t slot) {
    if (slot < 0 || slot >= count) {
        return 0;
    }
    Entry& entry = entries[static_cast<std::size_t>(slot)];
    if (entry.owner != nullptr) {
        // A tile that names another slot by now keeps it.
        if (Tile* tile = entry.owner->GetTile(entry.tileIndex); tile != nullptr && tile->slot == slot) {
            tile->slot = Tile::NoSlot;
        }
    }
    entry = Entry{};
    return 1;
}

void TileCache::Reset() {
    ++renderGeneration_;
    for (std::int32_t slot = 0; slot < count; ++slot) {
        FreeSlot(slot);
    }
}

int TileCache::Free() {
    // Must run while entries and count still stand, since FreeSlot reads both; with count 0 it
    // touches no entry.
    Reset();
    entries.reset();
    count = 0;
    tileSurfaces = nullptr;
    video_ = nullptr;
    return 1;
}

void TileCache::ClearDrawnFlags() {
    ++renderGeneration_;
    for (std::int32_t slot = 0; slot < count; ++slot) {
        const Entry& entry = entries[static_cast<std::size_t>(slot)];
        if (entry.owner == nullptr) {
            continue;
        }
        if (Tile* tile = entry.owner->GetTile(entry.tileIndex)) {
            tile->SetDrawn(false);
        }
    }
}

}  // namespace wf
