#pragma once
// The tile-map display of one area: where the viewport looks (the view
// position the game logic sees and the draw origin of the frame being drawn),
// the conversions between world and screen pixels, the sprite services that
// every drawn area object puts its picture on the screen through (with the
// masking of a sprite by the wall polygons in front of it), the area's light
// (day, night, the fades between them and the weather's darkening), the
// lightning of a storm, the view shake, and the scrolling.
//
// Threads: the conversions run on any thread (the view position is atomic).
// The sprite services, DrawWeather and the outline draws run on the drawing
// thread inside Area::Draw under the area's object-list lock. Scrolling,
// paging, the weather state and the light run on the game thread; the scroll
// state that the tile draw reads and the weather display state are guarded
// by `lock` (below the object-list lock, above the visibility map's lock and
// a surface lock). The light colours are atomics read by the drawing thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "area/tile_layer.h"
#include "engine/display_device.h"
#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Area;
class Font;
class ScreenVideo;
class Sprite;
class SearchMap;
class TileCache;
class VideoSurface;
class VisibilityMap;
class Weather;
class WedFile;
struct WedTileCell;

// The screen layouts of the viewport (left, top, right, bottom; screen
// pixels), set for a 640 x 480 display; the application replaces them for
// the chosen display size.
inline platform::Rect ViewportStandard{64, 6, 576, 390};
inline platform::Rect ViewportLayout1{64, 6, 576, 198};
inline platform::Rect ViewportLayout2{64, 6, 576, 326};
inline platform::Rect ViewportLayout3{64, 6, 576, 341};
inline platform::Rect ViewportLayout4{64, 6, 576, 370};
inline platform::Rect ViewportLayout5{64, 6, 576, 234};
inline platform::Rect ViewportLayout6{64, 6, 576, 390};
inline platform::Rect ViewportFullScreen{0, 0, 639, 479};

// Appended to an overlay's tile-set name to name its rain variant, and to an
// area's WED name to name its night map.
inline constexpr std::string_view RainTileSetSuffix = "R";
inline constexpr std::string_view NightWedSuffix = "N";

// The bits of a drawing-flags word that the view reads and adds; every other
// bit is handed on unchanged.
namespace view_flags {
inline constexpr std::uint32_t WallMaskPlus4 = 0x10;
inline constexpr std::uint32_t WallMaskPlus8 = 0x20;
inline constexpr std::uint32_t Placed = 0x80;        // placed at a world point, clipped to the viewport
inline constexpr std::uint32_t NoLineWalls = 0x400;  // line-tested wall polygons do not hide it
inline constexpr std::uint32_t NoGrey = 0x800;
inline constexpr std::uint32_t NoWarm = 0x1000;
inline constexpr std::uint32_t KeepTint = 0x10000;
inline constexpr std::uint32_t TintSet = 0x20000;
inline constexpr std::uint32_t Grey = 0x80000;
inline constexpr std::uint32_t Warm = 0x2000000;
}  // namespace view_flags

class AreaView {
public:
    // The bounds of a map's size in pixels that an area accepts.
    static constexpr std::int32_t MinWorldWidth = 512;
    static constexpr std::int32_t MinWorldHeight = 384;
    static constexpr std::int32_t MaxWorldWidth = 5120;
    static constexpr std::int32_t MaxWorldHeight = 3840;
    static constexpr platform::Point MinWorldSize{MinWorldWidth, MinWorldHeight};
    static constexpr platform::Point MaxWorldSize{MaxWorldWidth, MaxWorldHeight};

    static constexpr std::int32_t TilePixels = 64;
    // The wall polygons are indexed by cells of 640 x 480 world pixels.
    static constexpr std::int32_t WallCellWidth = 640;
    static constexpr std::int32_t WallCellHeight = 480;
    // At most this many applied polygons are remembered per masked sprite.
    static constexpr std::size_t RememberedWallPolygons = 5;

    // Work buffers by surface number.
    static constexpr std::int32_t NormalSpriteBuffer = 0;
    static constexpr std::int32_t PolygonSpriteBuffer = 2;
    static constexpr std::int32_t NoSpriteBuffer = -1;

    // Bits of the area's flags word that the view tests.
    static constexpr std::uint16_t DayNightTilesFlag = 0x02;  // the light changes between day and night
    static constexpr std::uint16_t WeatherFlag = 0x04;        // overlays carry a rain variant
    static constexpr std::uint16_t NightMapFlag = 0x40;

    // Light colours (red in the lowest byte). The grey level of the light
    // without darkening is InitialLightLevel.
    static constexpr std::uint8_t InitialLightLevel = 255;
    static constexpr Colour InitialLight = 0x010101u * InitialLightLevel;
    static constexpr Colour DayLight = 0xFFFFFF;
    static constexpr Colour TwilightLight = 0xA0C8FF;  // red 255, green 200, blue 160
    static constexpr Colour NightLight = 0xA06E6E;     // red 110, green 110, blue 160
    static constexpr Colour DefaultRainColour = 0x6E6E6E;
    static constexpr Colour SnowColour = 0xFFFFFF;

    // The lightning bolt's three colours (core, glow, edge) and how long a
    // stroke shows and brightens the area, in update steps.
    static constexpr Colour LightningCore = 0xFFFFFF;
    static constexpr Colour LightningGlow = 0xFFC800;
    static constexpr Colour LightningEdge = 0xC83200;
    static constexpr std::int32_t LightningSteps = 4;
    static constexpr Colour LightningFlash = 0x505050;

    // Scrolling: pixels a step for each axis.
    static constexpr std::int32_t ScrollStep = 24;
    // The scroll directions (scrollDirection and the edge and key scroll
    // requests): 0 none, 1 up, then clockwise to 8 up-left.
    static constexpr std::uint8_t NoScroll = 0;
    static constexpr std::uint8_t IdleScrollMode = 0;

    struct TileReplacement {
        std::uint16_t oldTile = 0;
        std::uint16_t newTile = 0;
        friend bool operator==(const TileReplacement&, const TileReplacement&) = default;
    };

    AreaView();
    // A view of a world of that size in pixels, without a bound map (tests
    // and the visibility map's users that need only the size).
    AreaView(std::int32_t width, std::int32_t height);
    ~AreaView();
    AreaView(const AreaView&) = delete;
    AreaView& operator=(const AreaView&) = delete;

    // ---- Conversions (any thread).
    // The screen point of a world point, or (-1, -1) outside the viewport
    // (its right and bottom edges are inside).
    [[nodiscard]] platform::Point WorldToScreen(std::int32_t x, std::int32_t y) const;
    // The world point of a screen point, or (-1, -1) outside the viewport.
    [[nodiscard]] platform::Point ScreenToWorld(platform::Point screen) const;
    void GetViewPosition(std::int32_t& x, std::int32_t& y) const;
    [[nodiscard]] platform::Point GetViewPoint() const { return {viewX.load(), viewY.load()}; }
    // The viewport's width and height (right - left, bottom - top).
    std::int32_t GetViewportWidth() const { return viewport.right - viewport.left; }
    std::int32_t GetViewportHeight() const { return viewport.bottom - viewport.top; }

    // ---- Scrolling and the view operations (game thread).
    void SetViewport(const platform::Rect* rect);
    // Moves the view position, clamped so that the viewport stays inside the
    // world, pages the visible tiles and records the cells that came into
    // view (pendingRect) and the scroll direction. The flag asks for the
    // visible tiles to be paged now (every caller passes 1).
    void SetViewPosition(std::int32_t x, std::int32_t y, std::uint8_t pageFlag);
    void CentreOnPoint(std::int32_t x, std::int32_t y);
    // The scroll wanted while the pointer rests at a viewport edge and while
    // scroll keys are held (0 none, else a direction 1 to 8); Update steps it.
    void SetEdgeScroll(std::uint8_t direction);
    void SetKeyScroll(std::uint8_t direction);
    // One step of the area's update: the scroll, the view shake, the
    // lightning.
    void Update();
    void Activate();
    // A short shake of the view: `ticks` update steps, reaching at most
    // reach[0] pixels in x and reach[1] in y.
    void StartViewEffect(std::int32_t kind, std::uint16_t ticks, const std::uint8_t* reach);
    // Makes the draw origin the view position (moved by the shake); the
    // tile draw takes it at the start of every frame.
    void TakeDrawOrigin();

    // ---- Light (game thread).
    void SetDayLight();
    void SetNightLight();
    void PrepareDawn();
    void PrepareDusk();
    // level: the weight of the day light, 0 (night) to 255 (day).
    void FadeToDay(std::uint8_t level, std::uint8_t fadeFlag);
    void FadeToNight(std::uint8_t level, std::uint8_t fadeFlag);
    // The weather's light colour, its kind (1 rain, 2 snow), level (0, 4, 8,
    // 12) and storm bits (nonzero with an entry into a level: a stroke).
    void SetWeatherState(Colour tint, std::uint16_t kind, std::uint16_t level, std::uint16_t storm);

    // ---- Sprite services (drawing thread).
    [[nodiscard]] int BeginSprite(const platform::Rect& sprite, std::uint32_t flags,
                                  std::int32_t surfaceNumber, const platform::Point* point,
                                  const platform::Point* centre);
    [[nodiscard]] int LockSprite(const platform::Rect& sprite, std::uint32_t flags);
    int DrawSpriteImage(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                        std::uint8_t value);
    int DrawSpriteImageUntinted(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                                std::uint8_t value);
    int DrawTextInSprite(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                         const platform::Rect* clip, std::uint32_t flags, std::int32_t value);
    // Masks the parts of the locked sprite that wall polygons in front of
    // the object hide: (x, y) the foot point, h a height offset, centre the
    // hot spot within the sprite and rect the sprite in world pixels.
    // 1 when at least one polygon was applied.
    int ApplyWallOcclusion(std::int32_t x, std::int32_t y, std::int32_t h, const platform::Point& centre,
                           const platform::Rect& rect, std::uint8_t secondMask, std::uint32_t flags);
    int UnlockSprite(std::uint32_t flags, const platform::Rect* fogRect, platform::Point fogPoint);
    int BlitSprite(std::int32_t surfaceNumber, const platform::Rect& sprite, std::int32_t x, std::int32_t y,
                   std::int32_t centreX, std::int32_t centreY, std::uint32_t flags);
    [[nodiscard]] int BeginFilledSprite(const platform::Rect& sprite, std::int32_t surfaceNumber,
                                        const platform::Point* point, const platform::Point* centre,
                                        const platform::Point* radii, Colour colour, Colour value,
                                        std::uint32_t flags);
    [[nodiscard]] int BeginFilledSpriteAccelerated(const platform::Rect& sprite, std::int32_t surfaceNumber,
                                                   const platform::Point* point,
                                                   const platform::Point* centre,
                                                   const platform::Point* radii, Colour colour, Colour value,
                                                   std::uint32_t flags);
    // The colour particle objects tint with: the area's light, or full
    // brightness, plus the light added by a stroke, each byte capped at 255.
    [[nodiscard]] Colour ComputeTint(std::uint8_t fullBright) const;
    Pixel* GetSpriteBuffer() const;
    std::int32_t GetSpriteBufferStride() const;

    // ---- Other drawing (drawing thread).
    std::uint8_t DrawPolygonOutline(const platform::Point* points, std::int16_t count,
                                    const platform::Rect* bounds, Colour colour);
    int DrawEllipse(const platform::Point* centre, const platform::Point* radii, Colour colour);
    int DrawRectangle(const platform::Rect* rect, Colour colour, std::int32_t unused);
    std::uint8_t FillViewport(VideoSurface* target, std::int32_t value, Colour colour, std::uint8_t level);
    int DrawWeather(VideoSurface* target, std::int32_t value, const void* searchMap);
    // A jagged bolt from (x1, y1) to (x2, y2) (screen) in three colours.
    int DrawLightning(std::int32_t value, const platform::Rect* clip, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, Colour core, Colour glow, Colour edge);
    // The jagged path of a bolt; answers its number of points.
    static std::int32_t BuildLightningPath(std::vector<platform::Point>& out, std::int32_t x1,
                                           std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // The video object the services draw through: the one set here (tests,
    // a headless peer), else the application's.
    void SetScreenVideo(ScreenVideo* video) { videoOverride_ = video; }
    ScreenVideo* GetScreenVideo() const;
    // The frame surface of the services (DrawTiles and DrawWeather set it).
    void SetSurface(VideoSurface* target) { surface = target; }

    // ---- The weather whose rain and snow DrawWeather draws
    // (area_view_weather.cpp): the one set here (tests, a headless peer),
    // else the game screen's.
    void SetWeather(Weather* weather) { weatherOverride_ = weather; }
    Weather* GetWeather() const;
    // ---- End of the weather block.

    // ---- Fields.
    // The view's back pointer to its area (set by the area's constructor).
    Area* area = nullptr;
    // The bound map; held by the area, not owned.
    WedFile* wed = nullptr;
    // The World's cache, shared by all areas.
    TileCache* tileCache = nullptr;
    VideoSurface* surface = nullptr;
    std::int32_t loaded = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // The view position: the world pixel at the viewport's top-left corner.
    std::atomic<std::int32_t> viewX{0};
    std::atomic<std::int32_t> viewY{0};
    // Screen pixels; right and bottom are inclusive for the conversions.
    platform::Rect viewport{ViewportStandard};
    // Tiles holding references because they are on screen, and cells still
    // awaiting the per-cell operation: inclusive, all -1 when none.
    platform::Rect pagedRect{-1, -1, -1, -1};
    platform::Rect pendingRect{-1, -1, -1, -1};
    // The map's size in pixels (64 a tile).
    std::int32_t worldWidth = 0;
    std::int32_t worldHeight = 0;
    // The world pixel at the viewport's top-left corner in the frame drawn.
    std::int32_t drawOriginX = 0;
    std::int32_t drawOriginY = 0;
    // Weather display state (guarded by `lock`).
    std::int32_t rainOn = 0;
    std::int32_t snowOn = 0;
    std::int32_t lightningOn = 0;
    platform::Point lightningPoint{-1, -1};
    // The area's flags word.
    std::uint16_t areaFlags = 0;
    std::uint8_t exitFlushFlag = 0;
    std::uint32_t createdAt = 0;
    platform::CriticalSection lock;
    // 0 when not scrolling, else the direction 1 to 8 of the last move.
    std::uint8_t scrollDirection = NoScroll;
    // Light colours, read by the drawing thread.
    std::atomic<Colour> rainColour{DefaultRainColour};
    std::atomic<Colour> lightAdd{0};
    std::atomic<Colour> ambientLight{InitialLight};
    std::atomic<Colour> snowColour{SnowColour};
    std::atomic<Colour> secondLight{InitialLight};
    Colour rainColourDefault = DefaultRainColour;
    // Set to 1 by the visibility map when it reveals cells of the current
    // area while the sound listener has no position yet.
    std::int32_t listenerFlag = 1;
    std::atomic<std::int32_t> viewEffectActive{0};

    // ---- Which light maps tint the area's objects (read by the area's
    // TintAt on the drawing thread). Bit UseLightMapSelection of `lightFlags`
    // lets the selection byte choose the maps; else the day map tints alone.
    // The area's day and night handling chooses them: the day light selects
    // the day map, the night light the night map, and the dawn and dusk fades
    // both, the day map weighted by the fade's level.
    static constexpr std::uint32_t UseLightMapSelection = 0x40;
    static constexpr std::uint8_t DayLightMapBit = 0x01;
    static constexpr std::uint8_t NightLightMapBit = 0x02;
    std::atomic<std::uint32_t> lightFlags{0};
    std::atomic<std::uint8_t> lightMapSelection{DayLightMapBit};
    // The weight of the day map when both maps apply (0..255).
    std::atomic<std::uint8_t> nightMixLevel{255};
    void SelectLightMaps(std::uint8_t selection, std::uint8_t dayWeight);
    // ---- End of the light-map block.

    // The remaining words of the scrolling and the shake.
    std::uint8_t scrollMode = IdleScrollMode;
    std::int32_t redrawRequest = 0;
    std::uint8_t edgeScroll = NoScroll;
    std::uint8_t keyScroll = NoScroll;
    std::int32_t shakeTicks = 0;
    platform::Point shakeReach{0, 0};
    platform::Point shakeOffset{0, 0};
    std::int32_t lightningSteps = 0;
    // How many wall polygons the last ApplyWallOcclusion applied (drawing
    // thread; the benchmarks and tests read it).
    std::int32_t wallPolygonsApplied = 0;

    // ---- The tile layers: binding the map, paging, preloading and drawing the
    // tiles (area_view_paging.cpp, area_view_tiles.cpp).
    //
    // Threads: binding and unbinding run in the area's loading and teardown;
    // paging, preloading and the weather's state on the game thread; the tile
    // draw, the per-cell draw and the door tiles' swaps on the drawing thread.
    // The layers and the shared tile cache have no lock, so every one of these
    // takes `lock` (below the area's object-list lock, above the visibility
    // map's lock and the surface locks).
    static constexpr std::int32_t LayerCount = 5;
    // The door-state bits that make a cell show its alternate tile.
    static constexpr std::uint16_t AlternateTileMask = 2;
    // Area flags the tiles read: overlays with rain variants, a night map.
    static constexpr std::uint16_t WeatherTilesFlag = 0x04;
    // The day-night selector of a night map.
    static constexpr std::uint8_t NightMapSelector = 2;
    // Game ticks a frame of an animated tile cell is shown.
    static constexpr std::uint32_t TileFrameTicks = 1;
    // The first pixel of a tile set's pictures that shows what lies under a
    // base tile drawn over an overlay (palette colour pure green).
    static constexpr std::uint32_t TileSeeThroughColour = 0x00FF00;

    // Binds the map: the size from overlay 0, a layer per overlay from its tile
    // set (and rain variant). 0 for a null WED, one whose demand fails, or one
    // without overlays.
    [[nodiscard]] int LoadTileLayers(WedFile* map, std::uint16_t areaFlagsWord,
                                     std::uint8_t dayNightSelector);
    int SetTileCache(TileCache* cache);
    // 0 when no map is bound; else unbinds it and answers 1.
    int Unload();
    // Answers the number of tiles it touched.
    std::int32_t PreloadTiles();
    // Makes the tiles of the cells (clamped to the map) the referenced ones; 1.
    int PageTiles(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    int ReleasePagedTiles();
    int FlushPendingCells(std::uint8_t flag);
    void FlushScrollStrips(std::uint8_t flag);
    // Draws the five layers into the viewport of the surface, each tile with
    // its fog key, black where the viewport shows no map; 0 for a null surface.
    int DrawTiles(VideoSurface* frame, std::int32_t value, std::uint8_t mode, VisibilityMap* visibility);
    // Renders the cell's cached tiles that are not drawn ahead of the next draw.
    void DrawTileCell(std::int32_t column, std::int32_t row, std::uint8_t flag);
    // Swaps the tile references of the view from the old tile index to the
    // new one (a door's cell changing its state).
    void ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile);
    // The swaps asked of ReplaceTile, oldest first.
    std::vector<TileReplacement> replacedTiles;

    // The search-map overlay of the frame, drawn after the objects while
    // `showSearchMapOverlay` is on (off unless asked for): every search-map
    // cell on screen that blocks travel is shaded red, a cell with a door's
    // or switch's blocker yellow and a cell under a creature's footprint
    // blue (area_view_overlays.cpp). The map's occupancy is read under its
    // lock. Every call is counted.
    void DrawOverlays(VideoSurface* frame, std::int32_t value, SearchMap* map);
    std::int32_t overlayDraws = 0;
    std::atomic<bool> showSearchMapOverlay{false};
    static constexpr Colour BlockedOverlayColour = 0x0000C0;   // red
    static constexpr Colour BlockerOverlayColour = 0x00C0C0;   // yellow
    static constexpr Colour OccupiedOverlayColour = 0xC00000;  // blue
    // The level of the overlay's shading (0 covers, 255 leaves the frame).
    static constexpr std::uint8_t OverlayLevel = 128;
    // The overlay (1 to 4) a tile cell's overlay mask names, 0 for none.
    static std::int32_t OverlayOfMask(std::uint8_t mask);
    TileLayer* GetLayer(std::int32_t index) const {
        return index >= 0 && index < LayerCount ? layers[static_cast<std::size_t>(index)].get() : nullptr;
    }

    std::array<std::unique_ptr<TileLayer>, LayerCount> layers;
    // Whether the WED demand of LoadTileLayers was granted (Unload releases only then).
    bool wedDemanded = false;
    // The visibility map of the last tile draw (the per-cell draw takes its keys).
    VisibilityMap* tileVisibility = nullptr;

private:
    // Binding.
    void BuildLayer(std::int32_t index, const ResourceName& setName);
    // The references of one base cell, added or released.
    void ReferenceCell(std::int32_t column, std::int32_t row, bool add);
    // What every cell of one frame's tile draw shares.
    struct FrameCellDraw {
        platform::Rect clip;
        std::uint8_t mode = 0;
        std::uint32_t flags = 0;
        std::uint32_t gameTime = 0;
        ScreenVideo* video = nullptr;
    };
    // Draws one base cell, with its fog key, at its screen square.
    void DrawCell(std::int32_t column, std::int32_t row, const TileKey& key, const FrameCellDraw& draw);
    // The tile a cell of an overlay shows at the game time, or -1.
    std::int32_t FrameTile(std::uint32_t overlay, const WedTileCell& cell, std::uint32_t gameTime) const;
    // Fills the viewport's parts beyond the map black, on the frame surface.
    void FillBeyondMap(VideoSurface& frame, ScreenVideo* video, const platform::Rect& clip);
    // The fog keys of the cells of the frame being drawn (kept to spare an
    // allocation a frame).
    std::vector<TileKey> frameKeys_;
    // The copies of one band (tile row) of the frame, run row by row.
    BlitBatch frameCopies_;

public:
    // ---- End of the tile layers block.

    // The grey and warm modes the World asks for, as flag bits (both when
    // both are asked; the sprite services and the tile draw pick one).
    static std::uint32_t WorldDrawingMode();
    // Readies the surface for one blit or fill: a few tries on a lost or
    // busy surface (restoring a lost one), then false and the caller skips
    // the operation.
    static bool ReadySurface(VideoSurface& target);

private:
    // The tile rectangle the viewport covers at the view position.
    platform::Rect VisibleTiles(std::int32_t x, std::int32_t y) const;
    void ApplyLight(Colour colour);
    void StepScroll();
    void StepShake();
    void StepLightning();
    // The outline pieces drawn through the polygon work buffer.
    void FillPolygonPieces(const platform::Point* points, std::int32_t count, const platform::Rect& box,
                           Colour colour);

    ScreenVideo* videoOverride_ = nullptr;
    // The weather block's.
    Weather* weatherOverride_ = nullptr;
};

}  // namespace wf
