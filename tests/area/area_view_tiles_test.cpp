// The view's tile draw, headless: a synthetic map bound to a view and drawn
// into the memory frame of a screen video, checked pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "area/area_view.h"
#include "area/door_tiles.h"
#include "area/visibility_map.h"
#include "support/row_forms.h"
#include "tile_view_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::int32_t SeeThroughCell = 6;
constexpr std::int32_t DoorCell = 5;
constexpr std::int16_t DoorAlternateTile = 14;
constexpr std::int32_t FoggedCell = 11;  // column 3, row 2

class TileDraw : public TileViewFixture {
protected:
    TileDraw() {
        std::vector<TileLayout> base = SolidTiles(16, 10);
        base[SeeThroughCell] = HalfSeeThroughTile(SolidColour(10, SeeThroughCell));
        WriteSet("BASE", base);
        WriteSet("OVER", SolidTiles(1, 60));
    }

    // A 4 x 3 map on "BASE"; cell 6 shows overlay 1 through its left half;
    // the door "DOOR1" is cell 5, whose alternate tile is 14.
    static WedImageSpec Spec() {
        WedImageSpec spec = TileMapSpec(4, 3, "BASE", {"OVER"});
        spec.overlays[0].cells[SeeThroughCell].flags = 0x02;
        spec.overlays[0].cells[DoorCell].alternateTile = DoorAlternateTile;
        spec.doorTileIndices = {DoorCell};
        spec.doors.push_back({"DOOR1", 0, 1, std::nullopt, std::nullopt});
        return spec;
    }

    void BindAndSee() {
        ASSERT_EQ(Bind(Spec()), 1);
        view->viewport = {0, 0, 320, 192};
        view->viewX = 0;
        view->viewY = 0;
        (void)view->PageTiles(0, 0, 3, 2);
        visibility.Attach(nullptr, view.get(), nullptr, 0);
        // Every cell explored and seen by viewer 0.
        for (std::int32_t i = 0; i < visibility.width * visibility.height; ++i) {
            visibility.cells[static_cast<std::size_t>(i)].store(VisibilityMap::Explored | 1);
        }
    }
    void Draw() { ASSERT_EQ(view->DrawTiles(video.GetFrameSurface(), 0, TileModeDay, &visibility), 1); }
    Pixel At(std::int32_t x, std::int32_t y) const { return video.GetFrameSurface()->GetPixel(x, y); }
    // The centre pixel of a base cell.
    Pixel CellCentre(std::int32_t cell) const { return At((cell % 4) * 64 + 48, (cell / 4) * 64 + 32); }

    ~TileDraw() override { visibility.Detach(); }

    VisibilityMap visibility;
};

TEST_F(TileDraw, BaseAndOverlayTilesStandInTheirCellsAndBeyondTheMapIsBlack) {
    BindAndSee();
    video.GetFrameSurface()->Fill(nullptr, MakeColour(200, 200, 200));
    Draw();
    for (const std::int32_t cell : {0, 1, 3, 4, 7, 9, 10}) {
        EXPECT_EQ(CellCentre(cell), ToPixel(SolidColour(10, cell))) << "cell " << cell;
    }
    // The see-through cell: overlay 1 on the left half, the base tile on the right.
    EXPECT_EQ(At(2 * 64 + 5, 64 + 5), ToPixel(SolidColour(60, 0)));
    EXPECT_EQ(At(2 * 64 + 40, 64 + 5), ToPixel(SolidColour(10, SeeThroughCell)));
    // Right of the 256-pixel map the viewport is black.
    EXPECT_EQ(At(256, 0), 0u);
    EXPECT_EQ(At(319, 191), 0u);
}

TEST_F(TileDraw, ADoorShowsItsAlternateTileAfterTheDoorTilesApply) {
    BindAndSee();
    Draw();
    EXPECT_EQ(CellCentre(DoorCell), ToPixel(SolidColour(10, DoorCell)));
    DoorTiles door;
    door.Init(wed.get(), DoorTiles::Name{'D', 'O', 'O', 'R', '1'}, {}, DoorTiles::OwnTileState);
    door.Toggle();
    door.Apply(*view);
    EXPECT_EQ(References(0, DoorAlternateTile), 1) << "the reference moved to the alternate tile";
    EXPECT_EQ(References(0, DoorCell), 0);
    Draw();
    EXPECT_EQ(CellCentre(DoorCell), ToPixel(SolidColour(10, DoorAlternateTile)));
    door.Toggle();
    door.Apply(*view);
    Draw();
    EXPECT_EQ(CellCentre(DoorCell), ToPixel(SolidColour(10, DoorCell)));
    EXPECT_EQ(References(0, DoorCell), 1);
}

// Tiles without a cache slot go straight onto the frame, a base tile over
// its overlay in one pass: the frame is the one the cache's renders give,
// under fog of every kind of edge, in the day and the tinted mode, by the
// portable and the wide rows.
TEST_F(TileDraw, AViewWhoseTilesHaveNoSlotDrawsTheFrameOfTheCachedTiles) {
    test::ForEachRowForm([&] {
        for (const std::uint8_t mode : {TileModeDay, TileModeTinted}) {
            SCOPED_TRACE(mode == TileModeDay ? "day" : "tinted");
            BindAndSee();
            for (std::int32_t vy = 0; vy < visibility.height; ++vy) {
                for (std::int32_t vx = 0; vx < visibility.width; ++vx) {
                    const std::int32_t kind = (vx * 3 + vy * 5) % 7;
                    const std::uint16_t word =
                        kind == 0 ? 0 : (kind <= 2 ? VisibilityMap::Explored : VisibilityMap::Explored | 1);
                    visibility.cells[static_cast<std::size_t>(vy * visibility.width + vx)].store(word);
                }
            }
            VideoSurface* frame = video.GetFrameSurface();
            const std::size_t size =
                static_cast<std::size_t>(frame->GetWidth()) * static_cast<std::size_t>(frame->GetHeight());
            frame->Fill(nullptr, MakeColour(200, 200, 200));
            ASSERT_EQ(view->DrawTiles(frame, 0, mode, &visibility), 1);
            ASSERT_NE(view->GetLayer(1)->GetTile(0)->slot, Tile::NoSlot) << "the overlay's tile was cached";
            const std::vector<Pixel> cached(frame->GetPixels(), frame->GetPixels() + size);
            cache.Reset();
            ASSERT_EQ(view->GetLayer(0)->GetTile(SeeThroughCell)->slot, Tile::NoSlot);
            ASSERT_EQ(view->GetLayer(1)->GetTile(0)->slot, Tile::NoSlot);
            frame->Fill(nullptr, MakeColour(20, 90, 20));
            ASSERT_EQ(view->DrawTiles(frame, 0, mode, &visibility), 1);
            const std::vector<Pixel> straight(frame->GetPixels(), frame->GetPixels() + size);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < size; ++i) {
                differing += cached[i] != straight[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "pixels that differ from the cached tiles' frame";
            visibility.Detach();
        }
    });
}

TEST_F(TileDraw, AnUnexploredQuarterIsDrawnDark) {
    BindAndSee();
    // The four visibility cells whose corners make the top-left quarter of cell 11.
    for (const auto& [vx, vy] : std::vector<std::pair<int, int>>{{6, 4}, {7, 4}, {6, 5}, {7, 5}}) {
        visibility.cells[static_cast<std::size_t>(vy * visibility.width + vx)].store(0);
    }
    Draw();
    const std::int32_t left = (FoggedCell % 4) * 64;
    const std::int32_t top = (FoggedCell / 4) * 64;
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            ASSERT_EQ(At(left + x, top + y), ToPixel(ScreenVideo::FogColour)) << x << "," << y;
        }
    }
    EXPECT_EQ(CellCentre(0), ToPixel(SolidColour(10, 0))) << "explored cells keep their tiles";
}

TEST_F(TileDraw, AWhollyUnexploredTileIsFilledNearBlackAndNoSurfaceDrawsNothing) {
    BindAndSee();
    for (std::int32_t i = 0; i < visibility.width * visibility.height; ++i) {
        visibility.cells[static_cast<std::size_t>(i)].store(0);
    }
    Draw();
    EXPECT_EQ(CellCentre(0), ToPixel(TileLayer::DarkTileColour));
    EXPECT_EQ(view->DrawTiles(nullptr, 0, TileModeDay, &visibility), 0);
}

TEST_F(TileDraw, AScrolledViewDrawsTheCellsUnderItsPositionAndFlushedCellsAreRenderedAgain) {
    BindAndSee();
    view->viewX = 32;
    view->viewY = 0;
    Draw();
    EXPECT_EQ(At(0, 10), ToPixel(SolidColour(10, 0))) << "the right half of cell 0";
    EXPECT_EQ(At(40, 10), ToPixel(SolidColour(10, 1)));
    EXPECT_EQ(At(224, 10), 0u) << "past the map";
    ASSERT_TRUE(view->GetLayer(0)->GetTile(1)->IsDrawn());
    view->pendingRect = {1, 0, 1, 0};
    EXPECT_EQ(view->FlushPendingCells(1), 1);
    EXPECT_FALSE(view->GetLayer(0)->GetTile(1)->IsDrawn());
}

TEST_F(TileDraw, WithoutABoundMapTheViewportIsBlack) {
    AreaView unbound;
    unbound.viewport = {0, 0, 100, 100};
    video.GetFrameSurface()->Fill(nullptr, MakeColour(200, 200, 200));
    // The application has no screen here: the fill goes to the frame itself.
    EXPECT_EQ(unbound.DrawTiles(video.GetFrameSurface(), 0, TileModeDay, nullptr), 1);
    EXPECT_TRUE(Reported("visibility"));
    EXPECT_EQ(At(50, 50), 0u);
    EXPECT_EQ(At(150, 150), ToPixel(MakeColour(200, 200, 200))) << "outside the viewport";
}

TEST_F(TileDraw, TheTilesAndFillsLandOnTheSurfaceHandedToTheDraw) {
    BindAndSee();
    video.GetFrameSurface()->Fill(nullptr, MakeColour(200, 200, 200));
    std::unique_ptr<VideoSurface> other = device.CreateSurface(320, 192);
    ASSERT_NE(other, nullptr);
    other->Fill(nullptr, MakeColour(200, 200, 200));
    ASSERT_EQ(view->DrawTiles(other.get(), 0, TileModeDay, &visibility), 1);
    EXPECT_EQ(other->GetPixel(48, 32), ToPixel(SolidColour(10, 0)));
    EXPECT_EQ(other->GetPixel(300, 100), 0u) << "beyond the map";
    EXPECT_EQ(At(48, 32), ToPixel(MakeColour(200, 200, 200))) << "the screen's own frame is untouched";
    EXPECT_EQ(At(300, 100), ToPixel(MakeColour(200, 200, 200)));
    EXPECT_EQ(video.targets[0], video.GetFrameSurface()) << "the screen's target is given back";
}

TEST_F(TileDraw, ATileShownWithSeveralFogKeysIsRenderedOncePerKey) {
    std::vector<TileLayout> base = SolidTiles(16, 10);
    base[SeeThroughCell] = HalfSeeThroughTile(SolidColour(10, SeeThroughCell));
    base[SeeThroughCell + 1] = HalfSeeThroughTile(SolidColour(10, SeeThroughCell + 1));
    WriteSet("BASE", base);
    WedImageSpec spec = Spec();
    spec.overlays[0].cells[SeeThroughCell + 1].flags = 0x02;  // the overlay's one tile twice
    ASSERT_EQ(Bind(spec), 1);
    view->viewport = {0, 0, 320, 192};
    (void)view->PageTiles(0, 0, 3, 2);
    visibility.Attach(nullptr, view.get(), nullptr, 0);
    for (std::int32_t i = 0; i < visibility.width * visibility.height; ++i) {
        visibility.cells[static_cast<std::size_t>(i)].store(VisibilityMap::Explored | 1);
    }
    // The top-left quarter of cell 7 (column 3, row 1) is unexplored.
    for (const auto& [vx, vy] : std::vector<std::pair<int, int>>{{6, 2}, {7, 2}, {6, 3}, {7, 3}}) {
        visibility.cells[static_cast<std::size_t>(vy * visibility.width + vx)].store(0);
    }
    // The reference: every layer renders into its slots only, again for
    // each cell whose key differs from the last.
    const auto frameArt = [&] {
        std::vector<Pixel> pixels;
        for (std::int32_t y = 0; y < 192; ++y) {
            for (std::int32_t x = 0; x < 320; ++x) {
                pixels.push_back(At(x, y));
            }
        }
        return pixels;
    };
    for (std::int32_t layer = 0; layer < AreaView::LayerCount; ++layer) {
        view->GetLayer(layer)->keepsRendersByKey = false;
    }
    Draw();
    const std::vector<Pixel> reference = frameArt();
    EXPECT_EQ(At(2 * 64 + 5, 64 + 40), ToPixel(SolidColour(60, 0))) << "the overlay shows in cell 6";
    EXPECT_EQ(At(3 * 64 + 5, 64 + 5), ToPixel(ScreenVideo::FogColour)) << "cell 7's dark quarter";
    cache.ClearDrawnFlags();
    for (std::int32_t layer = 0; layer < AreaView::LayerCount; ++layer) {
        view->GetLayer(layer)->keepsRendersByKey = true;
    }
    TileLayer& overlay = *view->GetLayer(1);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        video.GetFrameSurface()->Fill(nullptr, MakeColour(200, 200, 200));
        Draw();
        EXPECT_EQ(frameArt(), reference);
        // The slot keeps the first cell's picture, the second key has one of its own.
        TileKey slotKey{};
        TileKey firstCellKey{};
        TileKey secondCellKey{};
        visibility.GetTileCorners(SeeThroughCell, firstCellKey);
        visibility.GetTileCorners(SeeThroughCell + 1, secondCellKey);
        ASSERT_NE(firstCellKey, secondCellKey);
        ASSERT_EQ(overlay.GetTileKey(0, slotKey), 1);
        EXPECT_EQ(slotKey, firstCellKey);
        EXPECT_EQ(overlay.KeyedRenderCount(), 1u);
    }
    // A new render generation (the cache's drawn flags cleared) drops it.
    cache.ClearDrawnFlags();
    Draw();
    EXPECT_EQ(overlay.KeyedRenderCount(), 1u);
    EXPECT_EQ(frameArt(), reference);
}

}  // namespace
}  // namespace wf::test
