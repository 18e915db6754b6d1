#pragma once
// One of the five tile layers of an area's map (the base map or an
// overlay): a Tile per tile of its tile set (and of a second set, the night
// or rain variant, for layers of two sets), the references by which the
// view's paging lends visible tiles a slot of the shared TileCache, and the
// drawing of one tile: rendered (tile pixels, tint or blend, then the fog
// key) into its slot's surface once and copied to the frame every draw, or
// rendered into the frame's scratch tile surface at every draw when it has
// no slot.
//
// Not thread-safe: the view's paging and tile draw call it under the view's lock.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "area/tile.h"
#include "engine/pixel.h"
#include "engine/tile_renderer.h"
#include "platform/rect.h"

namespace wf {

class BlitBatch;
class ScreenVideo;
class TileCache;
class VideoSurface;

// Render modes of a tile.
inline constexpr std::uint8_t TileModeTinted = 0;     // own picture, tinted with the layer's tint
inline constexpr std::uint8_t TileModeDay = 1;        // own picture
inline constexpr std::uint8_t TileModeNight = 2;      // the second picture, tinted
inline constexpr std::uint8_t TileModeAlternate = 3;  // the second picture
// Any other mode blends the own picture with the second at a level.

// Bits of a tile draw's flags word.
inline constexpr std::uint32_t TileDrawColourKeyed = 0x1;  // copied with the colour key
inline constexpr std::uint32_t TileDrawHalfTransparent = 0x2;

class TileLayer {
public:
    // How Free treats a large layer: with pauses after every 700 tiles so
    // that the other threads run, or without (the caller holds a lock).
    enum class FreePace { Paused, Unpaused };
    static constexpr std::int32_t TilesBetweenPauses = 700;
    static constexpr int PauseMilliseconds = 60;
    // Lost or busy surfaces: a copy or fill is tried this many times, then the tile is skipped.
    static constexpr std::int32_t MaxCopyTries = 4;
    // The near-black of a tile that is wholly dark.
    static constexpr Colour DarkTileColour = 0x030103;

    explicit TileLayer(TileCache* cache = nullptr);
    ~TileLayer();
    TileLayer(const TileLayer&) = delete;
    TileLayer& operator=(const TileLayer&) = delete;

    // One tile per tile of the set (or of the second set when secondIndex is
    // not 0); 0 and no tiles when the counted set has none.
    int Load(std::int32_t index, const ResourceName& name, std::int32_t secondIndex,
             const ResourceName& secondName);
    void Free(FreePace pace = FreePace::Paused);

    [[nodiscard]] std::int32_t AddTileReference(std::int32_t tileIndex);
    [[nodiscard]] std::int32_t ReleaseTileReference(std::int32_t tileIndex);
    void ClearDrawnFlags();
    int GetTileKey(std::int32_t tileIndex, TileKey& out) const;
    int SetTileKey(std::int32_t tileIndex, const TileKey& key);
    int HoldTile(std::int32_t tileIndex, std::uint8_t which, std::int32_t mode);
    int ReleaseTile(std::int32_t tileIndex, std::uint8_t which);

    // Draws tile i (with the overlay tile j of this layer over it, -1 for
    // none) at (x, y) of target n, cut to the clip; 1 when drawn or wholly
    // outside the clip, 0 when not drawn.
    int DrawTile(VideoSurface* surface, std::int32_t n, std::int32_t i, std::int32_t j,
                 const platform::Rect* clip, std::int32_t x, std::int32_t y, const TileKey& key,
                 std::uint32_t flags, Pixel colourKey, std::uint8_t mode, std::uint8_t level);
    // Tile i colour-keyed over tile `underTile` of `underLayer` (drawn in
    // `underMode`) at (x, y) of target n with the key's fog, in one pass:
    // the pixels of DrawTile of the under tile and then of tile i with
    // TileDrawColourKeyed, each pixel written once. True when drawn or
    // wholly outside the clip; false, with nothing drawn, where either tile
    // would not go straight onto the target (a cache slot, a mode or flags
    // that take the scratch surface, a target or fog that is not ready, a
    // set without pixels): the caller then draws the two in turn.
    bool DrawKeyedOverTile(VideoSurface* surface, std::int32_t n, std::int32_t i, TileLayer& underLayer,
                           std::int32_t underTile, std::uint8_t underMode, const platform::Rect* clip,
                           std::int32_t x, std::int32_t y, const TileKey& key, std::uint32_t flags,
                           Pixel colourKey, std::uint8_t mode);
    int RenderTile(VideoSurface* tileSurface, std::int32_t i, std::int32_t j, const TileKey& key,
                   std::uint8_t mode, std::uint8_t level, std::uint32_t flags);
    int BlitTile(VideoSurface* tileSurface, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                 std::int32_t y, std::uint32_t flags, Pixel colourKey);
    static int FillDarkTile(ScreenVideo* video, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                            std::int32_t y);

    Tile* GetTile(std::int32_t tileIndex) const {
        return tileIndex >= 0 && tileIndex < count ? tiles[static_cast<std::size_t>(tileIndex)].get()
                                                   : nullptr;
    }
    // The video object the layer draws through: its cache's, else the application's screen.
    ScreenVideo* GetVideo() const;
    static ScreenVideo* ApplicationVideo();

    // ---- Renders by fog key (the view's layers). A tile may be shown by
    // several cells of one frame, each with the fog key of its own cell (an
    // overlay tile by every base cell that shows its overlay): one slot would
    // be rendered again for every cell whose key differs from the last one.
    // A layer that keeps renders by key leaves the slot with the tile's
    // first picture and renders the tile once for each further key, mode and
    // shade into a surface of its own, copied at every later draw. At most
    // the larger of MaxKeyedRenders and the cache's slot count are kept
    // (then all are dropped and made again); all go when the cache's render
    // generation moves, the layer's tint changes or its tiles change.
    static constexpr std::size_t MaxKeyedRenders = 256;
    bool keepsRendersByKey = false;
    std::size_t KeyedRenderCount() const { return keyedRenders_.size(); }
    // ---- End of the renders by key.

    // While set (by the view's tile draw), BlitTile holds its copies in the
    // batch, which the view flushes band by band; a tile surface that a held
    // copy reads is flushed before it is rendered again.
    BlitBatch* copyBatch = nullptr;

    std::uint32_t renderParam = 0;
    Colour tint = 0xFFFFFF;
    TileRenderer renderer;
    TileCache* tileCache = nullptr;
    std::vector<std::unique_ptr<Tile>> tiles;
    std::int32_t count = 0;

private:
    void DiscardTiles(FreePace pace);
    bool HasSlot(const Tile& tile) const;
    // What DrawTile does first with the tile it draws: a picture kept for
    // another key or look is no longer taken as drawn.
    void ForgetStalePicture(Tile& tile, const TileKey& key, std::uint8_t mode, std::uint32_t flags) const;
    // The renderer's flags of a straight draw in a known mode.
    static std::uint32_t StraightRendererFlags(std::uint8_t mode, std::uint32_t flags);
    // The resource a render mode draws of a tile.
    static TileResource* PictureOf(Tile& tile, std::uint8_t mode);
    // The tile's picture for that key, mode and shade, rendered when it is
    // not kept yet; null when it cannot be kept (the slot path is taken).
    // The mode and the flags a render depends on, as one value.
    static std::uint32_t LookOf(std::uint8_t mode, std::uint32_t flags);
    VideoSurface* KeyedRender(std::int32_t i, const TileKey& key, std::uint8_t mode, std::uint32_t flags);
    // A colour-keyed tile without a slot drawn onto target n from its set's
    // pixels with its fog, keyed as BlitTile copies a rendered one; false,
    // with nothing drawn, where the tile takes the scratch surface instead.
    bool DrawKeyedOnTarget(Tile& tile, std::int32_t n, const platform::Rect* clip, std::int32_t x,
                           std::int32_t y, const TileKey& key, std::uint8_t mode, std::uint32_t flags,
                           Pixel colourKey);

    std::unordered_map<std::uint64_t, std::unique_ptr<VideoSurface>> keyedRenders_;
    std::uint32_t keyedRenderGeneration_ = 0;
    Colour keyedRenderTint_ = 0xFFFFFF;
    const TileCache* keyedRenderCache_ = nullptr;
};

}  // namespace wf
