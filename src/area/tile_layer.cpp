#include "area/tile_layer.h"

#include <algorithm>

#include "area/tile_cache.h"
#include "area/tile_fog.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "platform/thread_services.h"

namespace wf {
namespace {

constexpr std::int32_t TileSide = ScreenVideo::TileSize;
constexpr std::uint32_t RendererNoTint = 0x10000;
constexpr std::uint32_t RendererShades = DrawFlagGrey | DrawFlagWarm;
constexpr TileKey ClearKey{0, 0, 0, 0};

// A tile that needs no scratch surface: no overlay, no colour key, no
// blend, a known mode. Its fog is laid over it where it lands.
bool DrawsStraight(std::int32_t j, std::uint8_t mode, std::uint32_t flags) {
    const bool knownMode =
        mode == TileModeTinted || mode == TileModeDay || mode == TileModeNight || mode == TileModeAlternate;
    return j == -1 && knownMode && (flags & (TileDrawColourKeyed | TileDrawHalfTransparent)) == 0;
}

// A colour-keyed tile (a base tile over an overlay) that needs no scratch
// surface where its set gives it in pixels: no overlay of its own, no
// blend, a known mode.
bool DrawsKeyedStraight(std::int32_t j, std::uint8_t mode, std::uint32_t flags) {
    return DrawsStraight(j, mode, flags & ~TileDrawColourKeyed) && (flags & TileDrawColourKeyed) != 0;
}

// The part of the tile square at (x, y) that lies inside the clip, in the
// tile's own pixels; false when nothing of it does.
bool PartInsideClip(const platform::Rect& clip, std::int32_t x, std::int32_t y, platform::Rect& source) {
    if (x + TileSide < clip.left || x >= clip.right || y + TileSide < clip.top || y >= clip.bottom) {
        return false;
    }
    source = {std::max(0, clip.left - x), std::max(0, clip.top - y), std::min(TileSide, clip.right - x),
              std::min(TileSide, clip.bottom - y)};
    return source.left < source.right && source.top < source.bottom;
}

// Runs a copy or fill until it succeeds, a bounded number of tries while the
// device says to try again; the drawing thread holds the area's lock, so an
// endless retry would stop the game.
template <typename Operation>
DrawResult TryFewTimes(DisplayDevice* device, const Operation& operation) {
    DrawResult result = operation();
    for (std::int32_t tries = 1; result != DrawOk && tries < TileLayer::MaxCopyTries && device != nullptr &&
                                 device->CheckResult(result);
         ++tries) {
        result = operation();
    }
    return result;
}

// A tile's held pixels keyed onto a ready target: nothing outside the clip;
// the copies held before land first, and the tile goes down over them.
bool DrawHeldKeyedAt(BlitBatch* copyBatch, ScreenVideo& video, VideoSurface& target, std::int32_t x,
                     std::int32_t y, const platform::Rect& clip, const TileKey& key,
                     const PixelImageView& pixels, const Pixel& colourKey,
                     const PixelImageView* under = nullptr) {
    platform::Rect source;
    if (!PartInsideClip(clip, x, y, source)) {
        return true;
    }
    if (copyBatch != nullptr) {
        (void)copyBatch->Flush();
    }
    return DrawTileWithKeyAt(video, target, x, y, clip, key, pixels, &colourKey, under);
}

}  // namespace

TileLayer::TileLayer(TileCache* cache) : tileCache(cache) {}

TileLayer::~TileLayer() {
    DiscardTiles(FreePace::Unpaused);
}

ScreenVideo* TileLayer::GetVideo() const {
    if (tileCache != nullptr && tileCache->GetVideo() != nullptr) {
        return tileCache->GetVideo();
    }
    return ApplicationVideo();
}

ScreenVideo* TileLayer::ApplicationVideo() {
    return theApp != nullptr ? theApp->GetScreenVideo() : nullptr;
}

int TileLayer::Load(std::int32_t index, const ResourceName& name, std::int32_t secondIndex,
                    const ResourceName& secondName) {
    DiscardTiles(FreePace::Unpaused);
    ResourceManager* manager = GetActiveResourceManager();
    if (manager == nullptr) {
        return 0;
    }
    const bool twoSets = secondIndex != 0;
    const std::int32_t setCount = twoSets
                                      ? manager->CountEntries(secondIndex, secondName, ResourceType::TileSet)
                                      : manager->CountEntries(index, name, ResourceType::TileSet);
    if (setCount < 1) {
        return 0;
    }
    tiles.reserve(static_cast<std::size_t>(setCount));
    for (std::int32_t i = 0; i < setCount; ++i) {
        auto tile = std::make_unique<Tile>(twoSets, 0);
        if (twoSets) {
            tile->SetIndices(index + i, secondIndex + i);
            tile->SetNames(name, secondName);
        } else {
            tile->SetIndex(index + i);
            tile->SetName(name);
        }
        // Held while the layer lives: the sets stay read between draws.
        tile->Hold(Tile::OwnResourceBit | Tile::SecondResourceBits, 0);
        tiles.push_back(std::move(tile));
    }
    count = setCount;
    return 1;
}

void TileLayer::Free(FreePace pace) {
    DiscardTiles(pace);
}

void TileLayer::DiscardTiles(FreePace pace) {
    ResourceManager* manager = GetActiveResourceManager();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(tiles.size()); ++i) {
        Tile& tile = *tiles[static_cast<std::size_t>(i)];
        if (tile.slot != Tile::NoSlot && tileCache != nullptr) {
            tileCache->FreeSlot(tile.slot);
        }
        if (manager != nullptr) {
            manager->Discard(&tile, 1, 0);
        } else {
            tile.Discard();
        }
        tiles[static_cast<std::size_t>(i)].reset();
        if (pace == FreePace::Paused && i % TilesBetweenPauses == TilesBetweenPauses - 1) {
            platform::SleepMilliseconds(PauseMilliseconds);
        }
    }
    tiles.clear();
    count = 0;
    renderer.Reset();
    keyedRenders_.clear();
}

std::int32_t TileLayer::AddTileReference(std::int32_t tileIndex) {
    Tile* tile = GetTile(tileIndex);
    if (tileCache == nullptr || tile == nullptr) {
        return -1;
    }
    if (tile->slot != Tile::NoSlot) {
        return ++tileCache->entries[static_cast<std::size_t>(tile->slot)].references;
    }
    // A new slot's surface holds another tile's picture.
    tile->SetDrawn(false);
    return tileCache->Allocate(this, tileIndex) < 0 ? 0 : 1;
}

std::int32_t TileLayer::ReleaseTileReference(std::int32_t tileIndex) {
    Tile* tile = GetTile(tileIndex);
    if (tileCache == nullptr || tile == nullptr || tile->slot == Tile::NoSlot) {
        return -1;
    }
    std::int32_t& references = tileCache->entries[static_cast<std::size_t>(tile->slot)].references;
    if (--references > 0) {
        return references;
    }
    tileCache->FreeSlot(tile->slot);
    return 0;
}

void TileLayer::ClearDrawnFlags() {
    if (tileCache == nullptr) {
        return;
    }
    for (const std::unique_ptr<Tile>& tile : tiles) {
        tile->SetDrawn(false);
    }
}

int TileLayer::GetTileKey(std::int32_t tileIndex, TileKey& out) const {
    const Tile* tile = GetTile(tileIndex);
    if (tile == nullptr) {
        return 0;
    }
    out = tile->key;
    return 1;
}

int TileLayer::SetTileKey(std::int32_t tileIndex, const TileKey& key) {
    Tile* tile = GetTile(tileIndex);
    if (tile == nullptr) {
        return 0;
    }
    tile->key = key;
    return 1;
}

int TileLayer::HoldTile(std::int32_t tileIndex, std::uint8_t which, std::int32_t mode) {
    Tile* tile = GetTile(tileIndex);
    if (tile == nullptr) {
        return 0;
    }
    tile->Hold(which, mode);
    return 1;
}

int TileLayer::ReleaseTile(std::int32_t tileIndex, std::uint8_t which) {
    Tile* tile = GetTile(tileIndex);
    if (tile == nullptr) {
        return 0;
    }
    tile->Release(which);
    return 1;
}

int TileLayer::DrawTile(VideoSurface* surface, std::int32_t n, std::int32_t i, std::int32_t j,
                        const platform::Rect* clip, std::int32_t x, std::int32_t y, const TileKey& key,
                        std::uint32_t flags, Pixel colourKey, std::uint8_t mode, std::uint8_t level) {
    ScreenVideo* video = GetVideo();
    if (video != nullptr) {
        video->BeginTileDraw();
    }
    Tile* tile = GetTile(i);
    if (surface == nullptr || tile == nullptr) {
        return 0;
    }
    // A cached picture holds for its key and for the mode and shade it was
    // rendered in.
    const std::uint32_t look = LookOf(mode, flags);
    const bool pictureHolds = tile->IsDrawn() && tile->key == key && tile->renderedLook == look;
    ForgetStalePicture(*tile, key, mode, flags);
    VideoSurface* tileSurface = nullptr;
    const bool slotted = HasSlot(*tile);
    // The slot keeps the tile's first picture; the same tile shown with
    // another key (or mode) takes a picture kept by that key.
    if (slotted && keepsRendersByKey && j == -1 && tile->IsDrawn() && !pictureHolds) {
        tileSurface = KeyedRender(i, key, mode, flags);
    }
    if (tileSurface != nullptr) {
        // Kept by key: nothing to render.
    } else if (slotted) {
        tileSurface = tileCache->tileSurfaces[tile->slot];
        if (!pictureHolds) {
            RenderTile(tileSurface, i, j, key, mode, level, flags);
            tile->SetDrawn(true);
            tile->key = key;
            tile->renderedLook = look;
        }
    } else if (DrawsStraight(j, mode, flags)) {
        // Rendered into the scratch surface and copied opaquely, such a tile
        // ends as the very pixels the renderer draws with its fog over them:
        // it is drawn onto the target at once, and its fog there, which
        // saves the second copy of every tile that has no slot.
        VideoSurface* target = video != nullptr && n >= 0 && n < ScreenVideo::MaxTargets
                                   ? video->targets[static_cast<std::size_t>(n)]
                                   : nullptr;
        if (target == nullptr || clip == nullptr) {
            return 0;
        }
        platform::Rect source;
        if (!PartInsideClip(*clip, x, y, source)) {
            return 1;
        }
        // A fogged tile goes down only on a target that takes its fog too: on
        // one that stays busy the cell keeps what it holds, as a copy that
        // could not be made does, never the bare picture of unexplored ground.
        if (key != ClearKey &&
            TryFewTimes(&video->GetDisplayDevice(), [&] { return target->BeginOperation(); }) != DrawOk) {
            return 1;
        }
        const std::uint32_t rendererFlags = StraightRendererFlags(mode, flags);
        renderer.SetTile(PictureOf(*tile, mode));
        renderer.SetRenderValue(renderParam);
        // A fogged tile in its palette's colours: the tile and its fog in one
        // pass, each pixel written once.
        PixelImageView pixels;
        if (key != ClearKey && renderer.GetHeldPixels(rendererFlags, tint, pixels) &&
            DrawTileWithKeyAt(*video, *target, x, y, *clip, key, pixels, nullptr)) {
            return 1;
        }
        if (renderer.DrawTile(target, x + source.left, y + source.top, &source, rendererFlags, tint) != 0 &&
            !target->IsLost()) {
            if (key != ClearKey) {
                ApplyTileKeyAt(*video, *target, x, y, clip, key);
            }
            return 1;
        }
        // No picture to draw, or a lost target: the scratch path darkens the
        // cell, restores the target and reports as it always does.
        tileSurface = surface->GetScratchTileSurface(flags);
        RenderTile(tileSurface, i, j, key, mode, level, flags);
    } else if (DrawsKeyedStraight(j, mode, flags) &&
               DrawKeyedOnTarget(*tile, n, clip, x, y, key, mode, flags, colourKey)) {
        // Drawn keyed onto the target with its fog.
        return 1;
    } else {
        tileSurface = surface->GetScratchTileSurface(flags);
        RenderTile(tileSurface, i, j, key, mode, level, flags);
    }
    return BlitTile(tileSurface, n, clip, x, y, flags, colourKey);
}

bool TileLayer::DrawKeyedOnTarget(Tile& tile, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                                  std::int32_t y, const TileKey& key, std::uint8_t mode, std::uint32_t flags,
                                  Pixel colourKey) {
    ScreenVideo* video = GetVideo();
    VideoSurface* target = video != nullptr && n >= 0 && n < ScreenVideo::MaxTargets
                               ? video->targets[static_cast<std::size_t>(n)]
                               : nullptr;
    // Anything but a ready target, and a tile the renderer would copy from
    // its set's pixels, takes the scratch surface as before.
    if (target == nullptr || clip == nullptr || !target->IsReady()) {
        return false;
    }
    renderer.SetTile(PictureOf(tile, mode));
    renderer.SetRenderValue(renderParam);
    PixelImageView pixels;
    if (!renderer.GetHeldPixels(StraightRendererFlags(mode, flags), tint, pixels)) {
        return false;
    }
    return DrawHeldKeyedAt(copyBatch, *video, *target, x, y, *clip, key, pixels, colourKey);
}

bool TileLayer::DrawKeyedOverTile(VideoSurface* surface, std::int32_t n, std::int32_t i,
                                  TileLayer& underLayer, std::int32_t underTile, std::uint8_t underMode,
                                  const platform::Rect* clip, std::int32_t x, std::int32_t y,
                                  const TileKey& key, std::uint32_t flags, Pixel colourKey,
                                  std::uint8_t mode) {
    ScreenVideo* video = GetVideo();
    Tile* tile = GetTile(i);
    Tile* under = underLayer.GetTile(underTile);
    // One layer holds one tile in its renderer at a time: the two tiles need two layers.
    if (&underLayer == this || surface == nullptr || video == nullptr || underLayer.GetVideo() != video ||
        tile == nullptr || under == nullptr || clip == nullptr || n < 0 || n >= ScreenVideo::MaxTargets) {
        return false;
    }
    VideoSurface* target = video->targets[static_cast<std::size_t>(n)];
    // Only where both draws would go straight onto a ready target; a busy
    // one is left to the two draws, which try it again as they always do.
    if (target == nullptr || !target->IsReady() || HasSlot(*tile) || underLayer.HasSlot(*under) ||
        !DrawsStraight(-1, underMode, flags) || !DrawsKeyedStraight(-1, mode, flags | TileDrawColourKeyed)) {
        return false;
    }
    const std::uint32_t keyedFlags = flags | TileDrawColourKeyed;
    underLayer.ForgetStalePicture(*under, key, underMode, flags);
    ForgetStalePicture(*tile, key, mode, keyedFlags);
    underLayer.renderer.SetTile(PictureOf(*under, underMode));
    underLayer.renderer.SetRenderValue(underLayer.renderParam);
    renderer.SetTile(PictureOf(*tile, mode));
    renderer.SetRenderValue(renderParam);
    PixelImageView underPixels;
    PixelImageView pixels;
    if (!underLayer.renderer.GetHeldPixels(StraightRendererFlags(underMode, flags), underLayer.tint,
                                           underPixels) ||
        !renderer.GetHeldPixels(StraightRendererFlags(mode, keyedFlags), tint, pixels)) {
        return false;
    }
    return DrawHeldKeyedAt(copyBatch, *video, *target, x, y, *clip, key, pixels, colourKey, &underPixels);
}

bool TileLayer::HasSlot(const Tile& tile) const {
    return tileCache != nullptr && tile.slot != Tile::NoSlot && tile.slot < tileCache->count;
}

void TileLayer::ForgetStalePicture(Tile& tile, const TileKey& key, std::uint8_t mode,
                                   std::uint32_t flags) const {
    const bool pictureHolds = tile.IsDrawn() && tile.key == key && tile.renderedLook == LookOf(mode, flags);
    if (!pictureHolds && !keepsRendersByKey) {
        tile.SetDrawn(false);
    }
}

std::uint32_t TileLayer::StraightRendererFlags(std::uint8_t mode, std::uint32_t flags) {
    const bool tinted = mode == TileModeTinted || mode == TileModeNight;
    return (flags & RendererShades) | (tinted ? DrawFlagTint : RendererNoTint);
}

std::uint32_t TileLayer::LookOf(std::uint8_t mode, std::uint32_t flags) {
    const std::uint32_t grey = (flags & DrawFlagGrey) != 0 ? 0x100 : 0;
    const std::uint32_t warm = (flags & DrawFlagWarm) != 0 ? 0x200 : 0;
    const std::uint32_t half = (flags & TileDrawHalfTransparent) != 0 ? 0x400 : 0;
    return std::uint32_t{mode} | grey | warm | half;
}

VideoSurface* TileLayer::KeyedRender(std::int32_t i, const TileKey& key, std::uint8_t mode,
                                     std::uint32_t flags) {
    constexpr std::int32_t IndexBits = 20;
    const bool knownMode =
        mode == TileModeTinted || mode == TileModeDay || mode == TileModeNight || mode == TileModeAlternate;
    ScreenVideo* video = GetVideo();
    if (!knownMode || i < 0 || i >= (1 << IndexBits) || video == nullptr) {
        return nullptr;
    }
    if (keyedRenderGeneration_ != tileCache->GetRenderGeneration() || keyedRenderTint_ != tint ||
        keyedRenderCache_ != tileCache) {
        if (copyBatch != nullptr) {
            (void)copyBatch->Flush();
        }
        keyedRenders_.clear();
        keyedRenderCache_ = tileCache;
        keyedRenderGeneration_ = tileCache->GetRenderGeneration();
        keyedRenderTint_ = tint;
    }
    const std::uint32_t keyBytes = std::uint32_t{key[0]} | std::uint32_t{key[1]} << 8 |
                                   std::uint32_t{key[2]} << 16 | std::uint32_t{key[3]} << 24;
    const std::uint64_t shade = (flags & DrawFlagGrey) != 0 ? 1 : ((flags & DrawFlagWarm) != 0 ? 2 : 0);
    const std::uint64_t half = (flags & TileDrawHalfTransparent) != 0 ? 1 : 0;
    const std::uint64_t name = std::uint64_t(i) | std::uint64_t{keyBytes} << IndexBits |
                               std::uint64_t{mode} << (IndexBits + 32) | shade << (IndexBits + 40) |
                               half << (IndexBits + 42);
    if (const auto found = keyedRenders_.find(name); found != keyedRenders_.end()) {
        return found->second.get();
    }
    if (keyedRenders_.size() >=
        std::max<std::size_t>(MaxKeyedRenders, static_cast<std::size_t>(tileCache->count))) {
        // Held copies may read the pictures that go.
        if (copyBatch != nullptr) {
            (void)copyBatch->Flush();
        }
        keyedRenders_.clear();
    }
    std::unique_ptr<VideoSurface> picture = video->GetDisplayDevice().CreateSurface(TileSide, TileSide);
    if (picture == nullptr) {
        return nullptr;
    }
    RenderTile(picture.get(), i, -1, key, mode, 0, flags);
    VideoSurface* kept = picture.get();
    keyedRenders_.emplace(name, std::move(picture));
    return kept;
}

TileResource* TileLayer::PictureOf(Tile& tile, std::uint8_t mode) {
    const bool secondPicture = mode == TileModeNight || mode == TileModeAlternate;
    return secondPicture && tile.second != nullptr ? tile.second.get() : &tile;
}

int TileLayer::RenderTile(VideoSurface* tileSurface, std::int32_t i, std::int32_t j, const TileKey& key,
                          std::uint8_t mode, std::uint8_t level, std::uint32_t flags) {
    Tile* tile = GetTile(i);
    if (tileSurface == nullptr || tile == nullptr) {
        return 0;
    }
    if (copyBatch != nullptr && copyBatch->HoldsSource(tileSurface)) {
        (void)copyBatch->Flush();
    }
    const platform::Rect source{0, 0, TileSide, TileSide};
    std::uint32_t rendererFlags = (flags & TileDrawHalfTransparent) != 0 ? DrawFlagHalfTransparent : 0;
    rendererFlags |= flags & RendererShades;
    if (mode != TileModeTinted && mode != TileModeDay && mode != TileModeNight && mode != TileModeAlternate) {
        ReportAssertion(__LINE__, __FILE__, "known tile mode",
                        "a tile was drawn in an unknown mode: blended");
        renderer.SetTile(tile);
        renderer.SetRenderValue(renderParam);
        renderer.DrawTileBlend(tileSurface, 0, 0, &source, tile->second.get(), level,
                               rendererFlags | RendererNoTint);
    } else {
        const bool tinted = mode == TileModeTinted || mode == TileModeNight;
        rendererFlags |= tinted ? DrawFlagTint : RendererNoTint;
        renderer.SetTile(PictureOf(*tile, mode));
        renderer.SetRenderValue(renderParam);
        Tile* overlay = j != -1 ? GetTile(j) : nullptr;
        if (overlay != nullptr) {
            renderer.DrawTileOver(tileSurface, 0, 0, PictureOf(*overlay, mode), &source, rendererFlags, tint);
        } else {
            renderer.DrawTile(tileSurface, 0, 0, &source, rendererFlags, tint);
        }
    }
    if (ScreenVideo* video = GetVideo(); video != nullptr) {
        VisibilityMap::ApplyTileKey(*video, *tileSurface, key);
    }
    return 1;
}

int TileLayer::BlitTile(VideoSurface* tileSurface, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                        std::int32_t y, std::uint32_t flags, Pixel colourKey) {
    ScreenVideo* video = GetVideo();
    VideoSurface* target = video != nullptr && n >= 0 && n < ScreenVideo::MaxTargets
                               ? video->targets[static_cast<std::size_t>(n)]
                               : nullptr;
    if (tileSurface == nullptr || target == nullptr || clip == nullptr) {
        return 0;
    }
    platform::Rect source;
    if (!PartInsideClip(*clip, x, y, source)) {
        return 1;
    }
    std::uint32_t blitFlags = BlitWait;
    if ((flags & TileDrawColourKeyed) != 0) {
        tileSurface->SetColourKey(colourKey);
        blitFlags |= BlitSourceColourKey;
    }
    DisplayDevice& device = video->GetDisplayDevice();
    if (copyBatch != nullptr) {
        (void)copyBatch->Hold(device, target, x + source.left, y + source.top, tileSurface, source,
                              blitFlags);
        return 1;
    }
    (void)TryFewTimes(&device, [&] {
        return device.Blit(target, x + source.left, y + source.top, tileSurface, &source, blitFlags);
    });
    return 1;
}

int TileLayer::FillDarkTile(ScreenVideo* video, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                            std::int32_t y) {
    VideoSurface* target = video != nullptr && n >= 0 && n < ScreenVideo::MaxTargets
                               ? video->targets[static_cast<std::size_t>(n)]
                               : nullptr;
    if (target == nullptr) {
        return 0;
    }
    platform::Rect square{x, y, x + TileSide, y + TileSide};
    if (clip != nullptr) {
        square = {std::max(square.left, clip->left), std::max(square.top, clip->top),
                  std::min(square.right, clip->right), std::min(square.bottom, clip->bottom)};
    }
    if (square.left >= square.right || square.top >= square.bottom) {
        return 0;
    }
    const Pixel value = VideoSurface::ToNative(target->MapColour(target->MapColourAlt(DarkTileColour)));
    DisplayDevice& device = video->GetDisplayDevice();
    (void)TryFewTimes(&device, [&] { return device.ColourFill(target, &square, value, BlitWait); });
    return 1;
}

}  // namespace wf
