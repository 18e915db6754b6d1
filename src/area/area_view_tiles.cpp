// The view's tile draw: the five layers of the cells on screen, each tile
// with its fog key, and black where the viewport shows no map.
#include <algorithm>

#include "area/area_view.h"
#include "area/tile_cache.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

constexpr TileKey ClearTileKey{0, 0, 0, 0};

bool RectHolds(const platform::Rect& rect) {
    return rect.left < rect.right && rect.top < rect.bottom;
}

}  // namespace

std::int32_t AreaView::FrameTile(std::uint32_t overlay, const WedTileCell& cell,
                                 std::uint32_t gameTime) const {
    const WedOverlay* entry = wed != nullptr ? wed->GetOverlay(overlay) : nullptr;
    const PackedU16* table = wed != nullptr ? wed->GetOverlayTileIndices(overlay) : nullptr;
    if (entry == nullptr || table == nullptr || cell.tileIndexCount == 0) {
        return -1;
    }
    const std::uint32_t frame = (gameTime / TileFrameTicks) % cell.tileIndexCount;
    const std::uint64_t at = std::uint64_t{cell.firstTileIndex} + frame;
    if (!FitsWithin(wed->GetImageSize(), entry->tileIndexOffset, at + 1, sizeof(PackedU16))) {
        return -1;
    }
    return table[at].value;
}

namespace {

// The frame surface handed to the tile draw is the target its copies and
// fills land on: the video object's target 0 names it while the tiles are
// drawn (in the game the two are one surface; a test or a special render
// hands another).
class FrameTargetBinding {
public:
    FrameTargetBinding(ScreenVideo* video, VideoSurface* frame) : video_(video) {
        if (video_ != nullptr) {
            previous_ = video_->targets[0];
            video_->targets[0] = frame;
        }
    }
    ~FrameTargetBinding() {
        if (video_ != nullptr) {
            video_->targets[0] = previous_;
        }
    }
    FrameTargetBinding(const FrameTargetBinding&) = delete;
    FrameTargetBinding& operator=(const FrameTargetBinding&) = delete;

private:
    ScreenVideo* video_;
    VideoSurface* previous_ = nullptr;
};

// The layers hold their copies in the batch while the frame's tiles are
// drawn; whatever is still held runs when the draw ends.
class HeldCopies {
public:
    HeldCopies(std::array<std::unique_ptr<TileLayer>, AreaView::LayerCount>& layers, BlitBatch& batch)
        : layers_(layers), batch_(batch) {
        for (const std::unique_ptr<TileLayer>& layer : layers_) {
            if (layer != nullptr) {
                layer->copyBatch = &batch_;
            }
        }
    }
    ~HeldCopies() {
        (void)batch_.Flush();
        for (const std::unique_ptr<TileLayer>& layer : layers_) {
            if (layer != nullptr) {
                layer->copyBatch = nullptr;
            }
        }
    }
    HeldCopies(const HeldCopies&) = delete;
    HeldCopies& operator=(const HeldCopies&) = delete;

private:
    std::array<std::unique_ptr<TileLayer>, AreaView::LayerCount>& layers_;
    BlitBatch& batch_;
};

}  // namespace

int AreaView::DrawTiles(VideoSurface* frame, std::int32_t /*value*/, std::uint8_t mode,
                        VisibilityMap* visibility) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // The drawing thread may not read the game clock, which the tick thread
    // writes: animated tiles step with the frame clock instead.
    const std::uint32_t gameTime =
        world != nullptr && world->soloMode == 0 ? world->frameClock.load(std::memory_order_relaxed) : 0;
    std::uint32_t flags = 0;
    if (world != nullptr && world->IsGreyDrawing()) {
        flags |= DrawFlagGrey;
    } else if (world != nullptr && world->IsWarmDrawing()) {
        flags |= DrawFlagWarm;
    }
    if (visibility == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "visibility != nullptr",
                        "the tiles were drawn without a visibility map");
    }
    surface = frame;
    if (frame == nullptr) {
        return 0;
    }
    platform::ScopedLock guard(lock, -1);
    ScreenVideo* video = GetLayer(0) != nullptr ? GetLayer(0)->GetVideo() : TileLayer::ApplicationVideo();
    const FrameTargetBinding binding(video, frame);
    // The frame's origin: the view position moved by the shake.
    drawOriginX = viewX.load() + shakeOffset.x;
    drawOriginY = viewY.load() + shakeOffset.y;
    const platform::Rect clip = viewport;
    FillBeyondMap(*frame, video, clip);
    if (loaded == 0 || columns <= 0 || rows <= 0 || !RectHolds(clip)) {
        return 1;
    }
    tileVisibility = visibility;
    const std::int32_t firstColumn = std::max(drawOriginX, 0) / TilePixels;
    const std::int32_t firstRow = std::max(drawOriginY, 0) / TilePixels;
    const std::int32_t lastColumn =
        std::min((drawOriginX + clip.right - clip.left - 1) / TilePixels, columns - 1);
    const std::int32_t lastRow = std::min((drawOriginY + clip.bottom - clip.top - 1) / TilePixels, rows - 1);
    if (lastColumn < firstColumn || lastRow < firstRow) {
        return 1;
    }
    // The fog keys of every cell on screen, read under one hold of the
    // visibility map's lock (which is not held while the tiles are copied).
    const std::int32_t wide = lastColumn - firstColumn + 1;
    const std::int32_t high = lastRow - firstRow + 1;
    if (visibility != nullptr) {
        visibility->GetTileCornersOfBlock(firstColumn, firstRow, wide, high, columns, frameKeys_);
    } else {
        frameKeys_.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), ClearTileKey);
    }
    const FrameCellDraw draw{clip, mode, flags, gameTime, video};
    const HeldCopies held(layers, frameCopies_);
    std::size_t next = 0;
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            DrawCell(column, row, frameKeys_[next++], draw);
        }
        (void)frameCopies_.Flush();
    }
    return 1;
}

void AreaView::DrawCell(std::int32_t column, std::int32_t row, const TileKey& key,
                        const FrameCellDraw& draw) {
    const platform::Rect& clip = draw.clip;
    const std::int32_t x = column * TilePixels - drawOriginX + clip.left;
    const std::int32_t y = row * TilePixels - drawOriginY + clip.top;
    TileLayer* base = GetLayer(0);
    const WedTileCell* found = wed->GetTileCell(0, column, row);
    if (found == nullptr || key == VisibilityMap::DarkTileKey) {
        (void)TileLayer::FillDarkTile(draw.video, 0, &clip, x, y);
        return;
    }
    const WedTileCell cell = *found;
    bool drawn = false;
    const bool drawsBase = (cell.flags & 0x01) == 0 && base != nullptr;
    const auto baseTile = [&] {
        const bool alternate = (cell.stateBits & AlternateTileMask) != 0 && cell.alternateTile != -1;
        return alternate ? cell.alternateTile : FrameTile(0, cell, draw.gameTime);
    };
    const std::int32_t overlay = OverlayOfMask(cell.flags);
    TileLayer* overlayLayer = overlay > 0 ? GetLayer(overlay) : nullptr;
    const WedOverlay* overlayEntry =
        overlayLayer != nullptr ? wed->GetOverlay(static_cast<std::uint32_t>(overlay)) : nullptr;
    if (overlayEntry != nullptr && overlayEntry->width > 0 && overlayEntry->height > 0) {
        const std::int32_t index =
            (row % overlayEntry->height) * overlayEntry->width + column % overlayEntry->width;
        if (const WedTileCell* overlayCell =
                wed->GetTileCellByIndex(static_cast<std::uint32_t>(overlay), index)) {
            const std::int32_t tile =
                FrameTile(static_cast<std::uint32_t>(overlay), *overlayCell, draw.gameTime);
            const bool rain = rainOn != 0 && (areaFlags & WeatherTilesFlag) != 0;
            const std::uint8_t overlayMode = rain ? TileModeAlternate : draw.mode;
            // The base tile keyed over the overlay in one pass where both go
            // straight onto the frame: each pixel of the cell written once.
            if (drawsBase && base->DrawKeyedOverTile(surface, 0, baseTile(), *overlayLayer, tile, overlayMode,
                                                     &clip, x, y, key, draw.flags,
                                                     ToPixel(TileSeeThroughColour), draw.mode)) {
                return;
            }
            drawn = overlayLayer->DrawTile(surface, 0, tile, -1, &clip, x, y, key, draw.flags, 0, overlayMode,
                                           0) != 0;
        }
    }
    if (drawsBase) {
        const std::uint32_t keyed = drawn ? TileDrawColourKeyed : 0;
        drawn = base->DrawTile(surface, 0, baseTile(), -1, &clip, x, y, key, draw.flags | keyed,
                               ToPixel(TileSeeThroughColour), draw.mode, 0) != 0 ||
                drawn;
    }
    if (!drawn) {
        (void)TileLayer::FillDarkTile(draw.video, 0, &clip, x, y);
    }
}

void AreaView::FillBeyondMap(VideoSurface& frame, ScreenVideo* video, const platform::Rect& clip) {
    if (!RectHolds(clip)) {
        return;
    }
    // The map's rectangle on screen.
    const std::int32_t mapLeft = clip.left - drawOriginX;
    const std::int32_t mapTop = clip.top - drawOriginY;
    const std::int32_t mapRight = loaded != 0 ? mapLeft + columns * TilePixels : mapLeft;
    const std::int32_t mapBottom = loaded != 0 ? mapTop + rows * TilePixels : mapTop;
    const platform::Rect strips[] = {
        {clip.left, clip.top, clip.right, std::min(clip.bottom, mapTop)},
        {clip.left, std::max(clip.top, mapBottom), clip.right, clip.bottom},
        {clip.left, std::max(clip.top, mapTop), std::min(clip.right, mapLeft),
         std::min(clip.bottom, mapBottom)},
        {std::max(clip.left, mapRight), std::max(clip.top, mapTop), clip.right,
         std::min(clip.bottom, mapBottom)},
    };
    DisplayDevice* device = video != nullptr ? &video->GetDisplayDevice() : frame.GetDisplayDevice();
    const auto fill = [&](const platform::Rect& rect) {
        if (!RectHolds(rect)) {
            return;
        }
        if (device == nullptr) {
            (void)frame.Fill(&rect, 0);
            return;
        }
        (void)device->RepeatWhileBusy([&] { return device->ColourFill(&frame, &rect, 0, BlitWait); });
    };
    if (loaded == 0) {
        fill(clip);
        return;
    }
    for (const platform::Rect& strip : strips) {
        fill(strip);
    }
}

void AreaView::DrawTileCell(std::int32_t column, std::int32_t row, std::uint8_t /*flag*/) {
    platform::ScopedLock guard(lock, -1);
    TileLayer* base = GetLayer(0);
    const WedTileCell* found = base != nullptr && wed != nullptr ? wed->GetTileCell(0, column, row) : nullptr;
    if (found == nullptr) {
        return;
    }
    // An uncovered cell is rendered afresh at the next draw, with the fog and
    // mode of that frame.
    const WedTileCell cell = *found;
    const auto clearDrawn = [&](std::int32_t tileIndex) {
        if (Tile* tile = base->GetTile(tileIndex); tile != nullptr && tile->slot != Tile::NoSlot) {
            tile->SetDrawn(false);
        }
    };
    if (cell.alternateTile != -1) {
        clearDrawn(cell.alternateTile);
    }
    for (std::uint16_t frame = 0; frame < cell.tileIndexCount; ++frame) {
        clearDrawn(FrameTile(0, cell, frame));
    }
}

void AreaView::ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile) {
    platform::ScopedLock guard(lock, -1);
    replacedTiles.push_back({oldTile, newTile});
    TileLayer* base = GetLayer(0);
    const Tile* old = base != nullptr ? base->GetTile(oldTile) : nullptr;
    // The door's cell is on screen when its old tile holds a slot: its
    // reference moves to the new tile.
    if (pagedRect.left < 0 || old == nullptr || old->slot == Tile::NoSlot) {
        return;
    }
    (void)base->AddTileReference(newTile);
    (void)base->ReleaseTileReference(oldTile);
}

}  // namespace wf
