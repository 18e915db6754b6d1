// Binding an area's tile map to its view, paging the tile references of the
// cells on screen, preloading and flushing uncovered cells.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "area/area_view.h"
#include "area/tile_cache.h"
#include "area/tile_paging.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

// The overlay's tile-set name, when it is a name the resource manager may
// see; empty otherwise (reported once).
ResourceName CheckedSetName(const char* field, std::string_view suffix) {
    // The field has eight bytes and need not end in a zero, hence the bounded length.
    std::string text(field, strnlen(field, 8));
    if (text.empty()) {
        return ResourceName();
    }
    text.append(suffix);
    // The cut takes from the end, so the suffix is what gives way when the text is too long.
    text.resize(std::min(text.size(), MaxResourceNameLength));
    if (!IsSafeResourceName(text)) {
        WriteDebugLogLine("tile map: the tile-set name '%s' is refused", text.c_str());
        return ResourceName();
    }
    return ResourceName(text);
}

// Gives -1 for an empty name as well as for a missing manager, so a refused name from
// CheckedSetName simply ends as a layer without tiles.
std::int32_t FindSet(const ResourceName& name) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr && !name.IsEmpty() ? manager->FindIndex(name, ResourceType::TileSet) : -1;
}

// The frames of a cell: entries first .. first + count - 1 of the overlay's
// tile index table, those that lie within the image.
template <typename Visit>
void ForEachFrame(const WedFile& map, std::uint32_t overlay, const WedTileCell& cell, const Visit& visit) {
    const WedOverlay* entry = map.GetOverlay(overlay);
    const PackedU16* table = map.GetOverlayTileIndices(overlay);
    if (entry == nullptr || table == nullptr) {
        return;
    }
    // One past the last index: a first index of 10 with 4 frames gives 14 and visits 10 to 13. The
    // sum is made in 64 bits so that it cannot wrap before the check. A run that fails the check
    // is skipped whole, not shortened.
    const std::uint64_t last = std::uint64_t{cell.firstTileIndex} + cell.tileIndexCount;
    if (!FitsWithin(map.GetImageSize(), entry->tileIndexOffset, last, sizeof(PackedU16))) {
        return;
    }
    for (std::uint32_t i = cell.firstTileIndex; i < last; ++i) {
        visit(std::int32_t{table[i].value});
    }
}

}  // namespace

AreaView::~AreaView() {
    if (loaded != 0) {
        (void)Unload();
    }
    wed = nullptr;
}

// Binds the map and builds the layers. A result of 0 after a non-null map still leaves the view
// marked as loaded, so that the next load or the destructor runs Unload over whatever was set up.
int AreaView::LoadTileLayers(WedFile* map, std::uint16_t areaFlagsWord, std::uint8_t /*dayNightSelector*/) {
    if (map == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "wed != nullptr", "a tile map was bound without its WED");
        return 0;
    }
    // The old map goes before the lock is taken here, because Unload frees its layers outside the
    // lock and that can take a while.
    if (loaded != 0) {
        (void)Unload();
    }
    platform::ScopedLock guard(lock, -1);
    wed = map;
    areaFlags = areaFlagsWord;
    loaded = 1;
    // Every demand counts, also one that fails: a failed one is given back now.
    if (map->Demand() == nullptr) {
        map->Release();
        ReportAssertion(__LINE__, __FILE__, "WedFile::Demand", "the tile map is no WED V1.3 file");
        return 0;
    }
    // Set only once the demand has succeeded. Unload reads it to decide whether a Release is still
    // owed, so a demand already given back above is not released twice.
    wedDemanded = true;
    const WedOverlay* base = map->GetOverlay(0);
    if (base == nullptr) {
        ReportWarning(__LINE__, __FILE__, "overlay 0", "the tile map has no overlays");
        return 0;
    }
    // The base overlay sets the size of the world in cells; the other overlays have their own
    // sizes and do not change it.
    columns = base->width;
    rows = base->height;
    worldWidth = columns * TilePixels;
    worldHeight = rows * TilePixels;
    // A layer object is made for each index, even where the map has no such overlay; those get an
    // empty name and hold no tiles. A missing base set is reported, but the load goes on and
    // returns 1.
    for (std::int32_t index = 0; index < LayerCount; ++index) {
        const WedOverlay* overlay = map->GetOverlay(static_cast<std::uint32_t>(index));
        BuildLayer(index, overlay != nullptr ? CheckedSetName(overlay->tileSetName, "") : ResourceName());
        if (index == 0 && layers[0]->count == 0) {
            const std::string text = "the base tile set does not exist: " +
                                     std::string(base->tileSetName, strnlen(base->tileSetName, 8));
            ReportAssertion(__LINE__, __FILE__, "base tile set", text.c_str());
        }
    }
    return 1;
}

// Makes one layer and puts it in its place, loaded or not. Without the plain set nothing is
// loaded, even if the rain set exists.
void AreaView::BuildLayer(std::int32_t index, const ResourceName& setName) {
    auto layer = std::make_unique<TileLayer>(tileCache);
    // Each cell draws its tiles with its own fog key.
    layer->keepsRendersByKey = true;
    const std::int32_t setIndex = FindSet(setName);
    const WedOverlay* overlay = wed->GetOverlay(static_cast<std::uint32_t>(index));
    // The base layer never gets a rain set; the overlays above it do when the area has weather
    // tiles.
    if (index > 0 && (areaFlags & WeatherTilesFlag) != 0 && overlay != nullptr) {
        const ResourceName rainName = CheckedSetName(overlay->tileSetName, RainTileSetSuffix);
        const std::int32_t rainIndex = FindSet(rainName);
        if (setIndex >= 0) {
            // A missing rain variant (index -1) is a second set without tiles: the layer stays empty.
            (void)layer->Load(setIndex, setName, rainIndex, rainName);
        }
    } else if (setIndex >= 0) {
        (void)layer->Load(setIndex, setName, 0, ResourceName());
    }
    layers[static_cast<std::size_t>(index)] = std::move(layer);
}

int AreaView::SetTileCache(TileCache* cache) {
    if (cache == nullptr) {
        return 0;
    }
    platform::ScopedLock guard(lock, -1);
    tileCache = cache;
    // Layers take the cache when they are built, so those that already exist have to be told of
    // the new one. Later ones read tileCache in BuildLayer.
    for (const std::unique_ptr<TileLayer>& layer : layers) {
        if (layer != nullptr) {
            layer->tileCache = cache;
        }
    }
    return 1;
}

// The lock must be one that its holder can take again: the flush and the release called here lock
// it themselves, and FlushScrollStrips does so once more below the flush.
int AreaView::Unload() {
    std::array<std::unique_ptr<TileLayer>, LayerCount> freed;
    {
        platform::ScopedLock guard(lock, -1);
        // The destructor and LoadTileLayers test loaded without the lock, so it is tested again
        // here.
        if (loaded == 0) {
            return 0;
        }
        (void)FlushPendingCells(exitFlushFlag);
        (void)ReleasePagedTiles();
        // The map is given back after the pending cells are drawn and the paged tiles released,
        // since releasing reads the cells from the map and finds the tiles in the layers.
        if (wed != nullptr && wedDemanded) {
            wed->Release();
        }
        wedDemanded = false;
        // Moving the array leaves null pointers in layers, which ReferenceCell and PreloadTiles
        // skip.
        freed = std::move(layers);
        loaded = 0;
        // The pointer wed stays set after an unload. It is the zero size that makes PageTiles
        // return before it touches a cell.
        columns = 0;
        rows = 0;
        tileVisibility = nullptr;
    }
    // The paged references are gone, so the layers hold no slot: they are
    // freed outside the lock, pausing on large layers.
    for (std::unique_ptr<TileLayer>& layer : freed) {
        if (layer != nullptr) {
            layer->Free(TileLayer::FreePace::Paused);
            layer.reset();
        }
    }
    return 1;
}

std::int32_t AreaView::PreloadTiles() {
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0) {
        return 0;
    }
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // Without a world the time counts as day and the share as 100 percent.
    const std::uint32_t time =
        world != nullptr ? world->clock.time % GameClock::TicksPerDay : GameClock::DayTick;
    const std::uint8_t percent =
        world != nullptr ? std::min<std::uint8_t>(world->tilePreloadPercent, 100) : 100;
    // Day runs from the middle of dawn to the same distance after DuskTick; the rest is night.
    const std::uint32_t half = (GameClock::DayTick - GameClock::DawnTick) / 2;
    const bool day = time >= GameClock::DawnTick + half && time < GameClock::DuskTick + half;
    // Bit 1 stands for the plain tiles, 2 for night and 4 for rain. Night counts only in areas
    // that have a night map. Below, 2 and 4 both lead to a tile's second picture, and a tile
    // without one falls back to its plain picture.
    std::uint32_t wanted = !day && (areaFlags & NightMapFlag) != 0 ? 2 : 1;
    if ((areaFlags & WeatherTilesFlag) != 0 && rainOn != 0) {
        wanted += 4;
    }
    // Rounds the percentage to tenths: 44 gives 4, 45 gives 5, and anything below 5 gives 0 and
    // loads nothing.
    const std::int32_t tenths = (percent + 5) / 10;
    std::int32_t touched = 0;
    // Held over the whole loop, so that Unload cannot take the layers away in the middle of it.
    platform::ScopedLock guard(lock, -1);
    for (const std::unique_ptr<TileLayer>& layer : layers) {
        if (layer == nullptr) {
            continue;
        }
        for (std::int32_t i = 0; i < layer->count; ++i) {
            // Takes the first tiles of every ten, which spreads the share over the whole set: with
            // 3 tenths these are 0, 1, 2, 10, 11, 12 and so on.
            if (i % 10 >= tenths) {
                continue;
            }
            Tile& tile = *layer->tiles[static_cast<std::size_t>(i)];
            TileResource* picture = (wanted & 6) != 0 && tile.second != nullptr ? tile.second.get() : &tile;
            // Counts the tiles chosen, including those that cannot be preloaded now.
            ++touched;
            if (picture->CanPreload()) {
                (void)picture->Preload();
            }
        }
    }
    return touched;
}

// Adds or gives back one reference for each tile the cell may draw. Both directions use the same
// walk and must find the same tiles, so a cell's flags, state bits and alternate tile may not
// change while it is paged without its references being moved too.
void AreaView::ReferenceCell(std::int32_t column, std::int32_t row, bool add) {
    if (wed == nullptr) {
        return;
    }
    const WedTileCell* found = wed->GetTileCell(0, column, row);
    if (found == nullptr) {
        return;
    }
    const WedTileCell cell = *found;
    const auto reference = [add](TileLayer* layer, std::int32_t tileIndex) {
        if (layer != nullptr) {
            (void)(add ? layer->AddTileReference(tileIndex) : layer->ReleaseTileReference(tileIndex));
        }
    };
    if ((cell.flags & 0x01) == 0) {
        // A cell switched to its alternate shows one tile; otherwise all frames of its run are
        // held.
        if ((cell.stateBits & AlternateTileMask) != 0 && cell.alternateTile != -1) {
            reference(GetLayer(0), cell.alternateTile);
        } else {
            ForEachFrame(*wed, 0, cell, [&](std::int32_t tileIndex) { reference(GetLayer(0), tileIndex); });
        }
    }
    // A cell with an overlay holds the frames of all that overlay's cells, not of one matching
    // cell. Two such cells on screen hold each of those tiles twice, and the tiles are let go when
    // both have left.
    const std::int32_t overlay = OverlayOfMask(cell.flags);
    const WedOverlay* entry = overlay > 0 ? wed->GetOverlay(static_cast<std::uint32_t>(overlay)) : nullptr;
    if (entry == nullptr) {
        return;
    }
    // The walk stops at the end of the image: a hostile size cannot make it longer.
    const std::size_t imageSize = wed->GetImageSize();
    const std::uint64_t inImage =
        entry->tileCellOffset < imageSize ? (imageSize - entry->tileCellOffset) / sizeof(WedTileCell) : 0;
    const auto cells = static_cast<std::int32_t>(
        std::min<std::uint64_t>(std::uint64_t{entry->width} * entry->height, inImage));
    for (std::int32_t i = 0; i < cells; ++i) {
        if (const WedTileCell* overlayCell =
                wed->GetTileCellByIndex(static_cast<std::uint32_t>(overlay), i)) {
            const WedTileCell copy = *overlayCell;
            ForEachFrame(*wed, static_cast<std::uint32_t>(overlay), copy,
                         [&](std::int32_t tileIndex) { reference(GetLayer(overlay), tileIndex); });
        }
    }
}

// Bits 1 to 4 of the mask choose overlays 1 to 4. Bit 0 is ignored: 0x05 gives overlay 2. Several
// bits together, such as 0x0C, fall to overlay 1.
std::int32_t AreaView::OverlayOfMask(std::uint8_t mask) {
    switch (mask & 0x1E) {
        case 0:
            return 0;
        case 4:
            return 2;
        case 8:
            return 3;
        case 16:
            return 4;
        default:
            return 1;
    }
}

// The rectangle is in cells and includes its right and bottom edges. Only the difference to the
// last call is worked: going from columns 0-9 to 1-10 releases column 0 and references column 10,
// while the shared cells keep their references.
int AreaView::PageTiles(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    platform::ScopedLock guard(lock, -1);
    // Also keeps the upper limits of the clamps from falling below 0.
    if (columns <= 0 || rows <= 0) {
        return 1;
    }
    left = std::clamp(left, 0, columns - 1);
    right = std::clamp(right, 0, columns - 1);
    top = std::clamp(top, 0, rows - 1);
    bottom = std::clamp(bottom, 0, rows - 1);
    const platform::Rect next{left, top, right, bottom};
    const auto inside = [](const platform::Rect& rect, std::int32_t column, std::int32_t row) {
        return rect.left >= 0 && column >= rect.left && column <= rect.right && row >= rect.top &&
               row <= rect.bottom;
    };
    if (pagedRect.left >= 0) {
        VisitPendingCells(pagedRect, columns, rows, [&](std::int32_t column, std::int32_t row) {
            if (!inside(next, column, row)) {
                ReferenceCell(column, row, false);
            }
        });
    }
    const platform::Rect previous = pagedRect;
    VisitPendingCells(next, columns, rows, [&](std::int32_t column, std::int32_t row) {
        if (!inside(previous, column, row)) {
            ReferenceCell(column, row, true);
        }
    });
    // Stored after both walks, because each compares against the old rectangle. A left edge of -1
    // means that nothing is paged, and then all cells count as new.
    pagedRect = next;
    return 1;
}

int AreaView::ReleasePagedTiles() {
    platform::ScopedLock guard(lock, -1);
    if (pagedRect.left < 0) {
        return 0;
    }
    VisitPendingCells(pagedRect, columns, rows,
                      [&](std::int32_t column, std::int32_t row) { ReferenceCell(column, row, false); });
    // The marker makes a second call return 0 instead of giving the same references back twice.
    pagedRect = {-1, -1, -1, -1};
    return 1;
}

int AreaView::FlushPendingCells(std::uint8_t flag) {
    platform::ScopedLock guard(lock, -1);
    if (pendingRect.left < 0) {
        return 0;
    }
    // The strips are worked out from pendingRect, so they are drawn before it is cleared below.
    // FlushScrollStrips itself leaves it as it is.
    if (scrollDirection != 0) {
        FlushScrollStrips(flag);
    }
    VisitPendingCells(pendingRect, columns, rows,
                      [&](std::int32_t column, std::int32_t row) { DrawTileCell(column, row, flag); });
    pendingRect = {-1, -1, -1, -1};
    return 1;
}

void AreaView::FlushScrollStrips(std::uint8_t flag) {
    platform::ScopedLock guard(lock, -1);
    if (!VisitScrollStripCells(
            pendingRect, scrollDirection, columns, rows,
            [&](std::int32_t column, std::int32_t row) { DrawTileCell(column, row, flag); })) {
        ReportAssertion(__LINE__, __FILE__, "scrollDirection <= 8", "the view scrolls in no known direction");
    }
}

}  // namespace wf
