// The tile renderer: tiles drawn opaque, overlay tiles colour-keyed over
// them, two tiles blended, tinted when the flags ask, a source part placed
// at the point, and nothing drawn for a tile that cannot be had.

#include "engine/tile_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/tile_set_writer.h"
#include "draw_fixture.h"
#include "engine/tile_resource.h"
#include "engine/tile_set_resource.h"
#include "support/row_forms.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;
using Rows = std::vector<std::string>;

// Both the side of a tile and the distance between its rows, so pixel (x, y) lies at y * Size + x.
constexpr std::int32_t Size = 64;

// "TILES": tile 0 red with a black first column (index 0) below its top
// row, tile 1 an overlay with a white top row and index 0 elsewhere, tile 2
// blue.
authoring::TileLayout Tile(std::uint8_t fill, std::uint8_t firstColumn, std::uint8_t topRow) {
    // The fill goes in first, then the column, then the row, and later steps overwrite earlier
    // ones. The corner pixel therefore takes topRow: Tile(1, 0, 1) has index 1 at (0, 0) and index
    // 0 from (0, 1) down.
    authoring::TileLayout tile;
    tile.palette = test::TestColours();
    tile.pixels.assign(Size * Size, fill);
    for (std::int32_t y = 0; y < Size; ++y) {
        tile.pixels[static_cast<std::size_t>(y * Size)] = firstColumn;
    }
    for (std::int32_t x = 0; x < Size; ++x) {
        tile.pixels[static_cast<std::size_t>(x)] = topRow;
    }
    return tile;
}

// Binds three tile resources to one written set and gives the renderer the first as its base tile.
// The renderer works through a pointer to that tile, so a test that sets another one changes the
// base of every later draw.
class TileRendererTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        Write("TILES", ResourceType::TileSet,
              authoring::WriteTileSet({Tile(1, 0, 1), Tile(0, 0, 4), Tile(3, 3, 3)}));
        for (std::int32_t i = 0; i < 3; ++i) {
            // The name chooses the set and the index chooses the tile in it, counted from
            // FirstTileIndex rather than from 0.
            tiles_[i].SetName(ResourceName("TILES"));
            tiles_[i].SetIndex(FirstTileIndex + i);
        }
        renderer_.SetTile(&tiles_[0]);
    }
    void TearDown() override {
        for (TileResource& tile : tiles_) {
            // The discards must come before the count below, because a demand that a draw failed
            // to release is reported only here.
            tile.Discard();  // reports a demand left outstanding
        }
        EXPECT_EQ(CountReports(ReportKind::Assertion), 0) << "every demand was released";
        MediaTest::TearDown();
    }

    TileResource tiles_[3];
    TileRenderer renderer_;
};

TEST_F(TileRendererTest, ATileIsDrawnOpaqueFromItsSourcePart) {
    auto whole = BlankSurface(Size, Size, 'Y');
    EXPECT_NE(renderer_.DrawTile(whole.get(), 0, 0), 0);
    // Pixel (0, 7) is in the first column below the top row. Black there, instead of the yellow
    // background, shows that index 0 is not treated as a hole in a base tile.
    EXPECT_EQ(whole->GetPixel(0, 7), 0u) << "index 0 is drawn";
    EXPECT_EQ(whole->GetPixel(63, 63), test::CharPixel('R'));

    struct Case {
        const char* label;
        // Right and bottom are exclusive: {0, 0, 3, 2} covers three columns and two rows.
        Rect source;
        std::int32_t x;
        std::int32_t y;
        Rows art;
    };
    // A source part that leaves the tile keeps its placement. For {-2, 0, 2, 1} at x 0, the two
    // columns left of the tile stay yellow and tile columns 0 and 1 land at x 2 and 3, which gives
    // "YYRRY".
    const std::vector<Case> cases = {
        {"a part at the point", {0, 0, 3, 2}, 1, 1, {"YYYYY", "YRRRY", "Y.RRY", "YYYYY"}},
        {"a part reaching left of the tile", {-2, 0, 2, 1}, 0, 0, {"YYRRY", "YYYYY", "YYYYY", "YYYYY"}},
        {"a part outside the tile", {64, 0, 70, 4}, 0, 0, test::BlankArt(5, 4, 'Y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto surface = BlankSurface(5, 4, 'Y');
        // A part wholly outside the tile still answers non-zero. Zero is kept for a draw that
        // could not be made, not for one that had no pixels to show.
        EXPECT_NE(renderer_.DrawTile(surface.get(), c.x, c.y, &c.source), 0);
        EXPECT_EQ(Art(*surface), c.art);
    }
}

TEST_F(TileRendererTest, TheTintAppliesOnlyWithItsFlag) {
    // One pixel of plain red, away from the black first column and the top row.
    const Rect pixel{5, 5, 6, 6};
    struct Case {
        const char* label;
        std::uint32_t flags;
        Pixel shown;
    };
    // The tint colour 0x808080 is passed in each case, and only the flag decides whether it
    // counts. Tinting takes red from 0xFF to 0x80. With grey as well, the red is spread evenly
    // over the three channels before it is darkened, which leaves 0x2A in each.
    const std::vector<Case> cases = {
        {"tinted", DrawFlagTint, 0x800000},
        {"the layer's no-tint mark", 0x10000, 0xFF0000},
        {"grey, then tinted", DrawFlagTint | DrawFlagGrey, 0x2A2A2A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto surface = BlankSurface(1, 1);
        EXPECT_NE(renderer_.DrawTile(surface.get(), 0, 0, &pixel, c.flags, 0x808080), 0);
        EXPECT_EQ(surface->GetPixel(0, 0), c.shown);
    }
}

TEST_F(TileRendererTest, AnOverlayTileLeavesItsIndexZeroOut) {
    auto surface = BlankSurface(4, 3, 'Y');
    const Rect source{0, 0, 3, 2};
    EXPECT_NE(renderer_.DrawTileOver(surface.get(), 1, 0, &tiles_[1], &source), 0);
    // The part is placed at x 1, so column 0 stays yellow. Row 0 is the overlay's white top row.
    // Row 1 is index 0 in the overlay, so the base tile shows there: its black first column, then
    // red.
    EXPECT_EQ(Art(*surface), (Rows{"YWWW", "Y.RR", "YYYY"}));
}

TEST_F(TileRendererTest, TwoTilesBlendAtTheLevel) {
    const Rect pixel{5, 5, 6, 6};
    // Both ends and the middle of the range are compared with LevelBlend, with the base tile as
    // first colour and the second tile as second.
    for (const std::uint8_t level : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(level));
        auto surface = BlankSurface(1, 1, 'Y');
        EXPECT_NE(renderer_.DrawTileBlend(surface.get(), 0, 0, &pixel, &tiles_[2], level, 0), 0);
        EXPECT_EQ(surface->GetPixel(0, 0), LevelBlend(0xFF0000, 0x0000FF, level));
    }
    // A first column of index 0 is black in the tile and blue in the second: both opaque.
    auto edge = BlankSurface(1, 1, 'Y');
    const Rect column{0, 5, 1, 6};
    EXPECT_NE(renderer_.DrawTileBlend(edge.get(), 0, 0, &column, &tiles_[2], 0, 0), 0);
    // Level 0 shows the base tile alone. The result is its black, neither the blue of the second
    // tile nor the yellow behind, so index 0 takes part in a blend as a colour.
    EXPECT_EQ(edge->GetPixel(0, 0), 0u);
}

TEST_F(TileRendererTest, ATileThatCannotBeHadDrawsNothing) {
    // Two ways to fail: this tile names a set that exists but an index one past its three tiles,
    // while the next names a set that was never written.
    TileResource outside;
    outside.SetName(ResourceName("TILES"));
    outside.SetIndex(FirstTileIndex + 3);
    TileResource missing;
    missing.SetName(ResourceName("NOSUCH"));
    auto surface = BlankSurface(4, 3, 'Y');
    // Each failing call below draws on this one surface, so a single comparison at the end covers
    // them all.
    const Rows before = Art(*surface);

    EXPECT_EQ(renderer_.DrawTile(nullptr, 0, 0), 0);
    // The base tile is good here, but it must not appear without its overlay. Drawing it before
    // the overlay has been obtained would change the surface and fail the final comparison.
    EXPECT_EQ(renderer_.DrawTileOver(surface.get(), 0, 0, &outside), 0) << "all or nothing";
    EXPECT_EQ(renderer_.DrawTileOver(surface.get(), 0, 0, nullptr), 0);
    EXPECT_EQ(renderer_.DrawTileBlend(surface.get(), 0, 0, nullptr, &missing, 0, 0), 0);
    // The cast is needed because the braced list must have a single element type; a bare nullptr
    // would have a type of its own and the loop would not compile.
    for (TileResource* tile : {&outside, &missing, static_cast<TileResource*>(nullptr)}) {
        renderer_.SetTile(tile);
        EXPECT_EQ(renderer_.DrawTile(surface.get(), 0, 0), 0);
        // The roles are reversed here: the overlay is good and the base tile is absent, and again
        // nothing may be drawn.
        EXPECT_EQ(renderer_.DrawTileOver(surface.get(), 0, 0, &tiles_[1]), 0);
        EXPECT_EQ(renderer_.DrawTileBlend(surface.get(), 0, 0, nullptr, &tiles_[2], 0, 0), 0);
    }
    EXPECT_EQ(Art(*surface), before);

    // A drawable tile goes back in first, so that the lost surface is the only reason left for the
    // next draw to answer 0.
    renderer_.SetTile(&tiles_[0]);
    renderer_.SetRenderValue(7);
    EXPECT_EQ(renderer_.GetRenderValue(), 7u);
    surface->SimulateLost();
    EXPECT_EQ(renderer_.DrawTile(surface.get(), 0, 0), 0);
    // The value 7 was set above so that the zero read after Reset is a real change. Reset drops
    // the tile pointer along with it.
    renderer_.Reset();
    EXPECT_EQ(renderer_.GetTile(), nullptr);
    EXPECT_EQ(renderer_.GetRenderValue(), 0u);
}

std::vector<Pixel> PixelsOf(const VideoSurface& surface) {
    // Pixels are listed row by row from the top, so (x, y) is at y * width + x. The look-up test
    // writes its expected frame by the same rule.
    std::vector<Pixel> pixels;
    for (std::int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < surface.GetWidth(); ++x) {
            pixels.push_back(surface.GetPixel(x, y));
        }
    }
    return pixels;
}

// "SHADES": two busy tiles (every index, palettes of their own) and an
// overlay whose index 0 is scattered over it, for comparing the pixel
// copies with the keyed draws of the same tiles.
class TileRendererPixelsTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        authoring::TileLayout cover = authoring::MakeTile(77);
        for (std::size_t i = 0; i < cover.pixels.size(); ++i) {
            // With 64 pixels to a row this clears each pixel where x + 2y is a multiple of 3: x 0,
            // 3, 6 in row 0 and x 1, 4, 7 in row 1. Holes and opaque pixels thus alternate at
            // every alignment of a row.
            if ((i * 7 + i / Size) % 3 == 0) {
                cover.pixels[i] = 0;
            }
        }
        Write("SHADES", ResourceType::TileSet,
              authoring::WriteTileSet({authoring::MakeTile(5), authoring::MakeTile(140), cover}));
        for (std::int32_t i = 0; i < 3; ++i) {
            tiles_[i].SetName(ResourceName("SHADES"));
            tiles_[i].SetIndex(FirstTileIndex + i);
        }
    }
    void TearDown() override {
        for (TileResource& tile : tiles_) {
            // Tests may leave their tiles held, so the hold is dropped before the discard. Unhold
            // on a tile that is not held does no harm.
            tile.Unhold();
            tile.Discard();
        }
        EXPECT_EQ(CountReports(ReportKind::Assertion), 0) << "every demand was released";
        MediaTest::TearDown();
    }

    // The plain way: the tile drawn opaque from its indices, then the
    // overlay colour-keyed over it.
    void DrawKeyed(VideoSurface& surface, TileResource& tile, TileResource& overlay, std::int32_t x,
                   std::int32_t y, const Rect& source) {
        // The base must be drawn first, since the overlay only replaces the pixels where its index
        // is not 0.
        for (TileResource* drawn : {&tile, &overlay}) {
            TileView view;
            // The view can be had only between Demand and Release. A failed ASSERT returns from
            // this helper alone; the calling test goes on to its comparison.
            ASSERT_TRUE(drawn->Demand());
            ASSERT_TRUE(drawn->GetTileView(view));
            IndexedImageView part = view.image;
            // Cuts the part out without copying: the pointer moves to its first pixel and the
            // pitch stays that of the full tile. For {3, 5, 42, 44} that is 5 * 64 + 3 = 323
            // pixels in, for a part of 39 by 39. Nothing is clipped here, so the source must lie
            // inside the tile.
            part.pixels += source.top * part.pitch + source.left;
            part.width = source.right - source.left;
            part.height = source.bottom - source.top;
            const std::uint32_t flags = drawn == &overlay ? DrawFlagColourKey : 0;
            surface.DrawImage(part, *view.palette, x, y, nullptr, ImageDraw{flags});
            drawn->Release();
        }
    }

    TileResource tiles_[3];
    TileRenderer renderer_;
};

TEST_F(TileRendererPixelsTest, AnOverlayCopiedAsPixelsEqualsTheKeyedDraw) {
    test::ForEachRowForm([&] {
        struct Case {
            const char* label;
            Rect source;
            std::int32_t x;
            std::int32_t y;
        };
        // The offsets make the surface of 80 by 70 cut the tile. At x -13 the first visible tile
        // column is 13; at (41, 30) only 39 columns and 40 rows fit.
        const std::vector<Case> cases = {
            {"the whole tile", {0, 0, Size, Size}, 8, 4},
            {"cut at the surface's left and top", {0, 0, Size, Size}, -13, -6},
            {"cut at the surface's right and bottom", {0, 0, Size, Size}, 41, 30},
            {"an odd part inside the tile", {3, 5, 42, 44}, 1, 2},
            {"a part narrower than a vector", {60, 1, 63, 64}, 0, 0},
        };
        // The body runs again for each row form and ends with the tiles held. Starting with false
        // puts them back to unheld for the next run.
        for (const bool held : {false, true}) {
            for (TileResource& tile : tiles_) {
                held ? tile.Hold() : tile.Unhold();
            }
            // The same overlay goes over two bases with different palettes, so pixels kept from
            // one base would show up as wrong over the other.
            for (const std::int32_t base : {0, 1}) {
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(c.label) + (held ? ", held" : "") + ", base " +
                                 std::to_string(base));
                    // Both surfaces start with the same fill and are compared whole, so a pixel
                    // written outside the part fails as well.
                    auto copied = BlankSurface(80, 70, 'Y');
                    auto keyed = BlankSurface(80, 70, 'Y');
                    renderer_.SetTile(&tiles_[base]);
                    EXPECT_NE(renderer_.DrawTileOver(copied.get(), c.x, c.y, &tiles_[2], &c.source), 0);
                    DrawKeyed(*keyed, tiles_[base], tiles_[2], c.x, c.y, c.source);
                    EXPECT_TRUE(PixelsOf(*copied) == PixelsOf(*keyed)) << "the same pixels as the keyed draw";
                }
            }
        }
    });
}

// A tile that the draw leaves in its palette's colours (no flags, or the
// white tint the area's layers draw with) is copied from its set's
// converted pixels; a look-up of every pixel one by one gives the same
// frame: every palette index, the tile cut at each edge of a frame of odd
// width, source parts of odd widths, and an overlay over it. A tinted draw
// takes the look-up path and is checked against the same reference.
TEST_F(TileRendererPixelsTest, ATileMatchesALookUpOfEachPixel) {
    test::ForEachRowForm([&] {
        authoring::TileLayout every;
        authoring::TileLayout over;
        // The casts wrap at 256. Green 255 - i in one palette and red i in the other differ for
        // every index, so a pixel looked up with a wrong index cannot show the right colour.
        for (std::int32_t i = 0; i < 256; ++i) {
            every.palette.push_back(MakeColour(static_cast<std::uint8_t>(i * 37),
                                               static_cast<std::uint8_t>(255 - i),
                                               static_cast<std::uint8_t>(i * 11 + 5)));
            over.palette.push_back(
                MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 200));
        }
        every.pixels.resize(Size * Size);
        over.pixels.resize(Size * Size);
        for (std::size_t i = 0; i < every.pixels.size(); ++i) {
            // An odd step makes each run of 256 pixels hold every index once.
            every.pixels[i] = static_cast<std::uint8_t>(i * 167);
            // Opaque where x + y is a multiple of 4, a hole elsewhere. The opaque indices run from
            // 1 to 255, because a 0 among them would be taken for a hole.
            over.pixels[i] = (i * 5 + i / Size) % 4 == 0 ? static_cast<std::uint8_t>(1 + i % 255) : 0;
        }
        Write("EVERY", ResourceType::TileSet, authoring::WriteTileSet({every, over}));
        TileResource tile;
        TileResource overlay;
        tile.SetName(ResourceName("EVERY"));
        tile.SetIndex(FirstTileIndex);
        overlay.SetName(ResourceName("EVERY"));
        overlay.SetIndex(FirstTileIndex + 1);
        renderer_.SetTile(&tile);

        constexpr std::int32_t FrameWidth = 203;
        constexpr std::int32_t FrameHeight = 141;
        struct Case {
            const char* label;
            Rect source;
            std::int32_t x;
            std::int32_t y;
            std::uint32_t flags;
            Colour tint;
            bool overlaid;
        };
        const Rect whole{0, 0, Size, Size};
        const std::vector<Case> cases = {
            {"plain, inside", whole, 70, 30, 0, 0xFFFFFF, false},
            {"white tint, cut at the left and top", whole, -17, -9, DrawFlagTint, 0xFFFFFF, false},
            {"white tint, cut at the right and bottom", whole, FrameWidth - 31, FrameHeight - 23,
             DrawFlagTint, 0xFFFFFF, false},
            {"an odd part", {3, 5, 40, 34}, 101, 77, 0, 0xFFFFFF, false},
            {"an odd part cut at the right",
             {1, 0, 34, 63},
             FrameWidth - 7,
             11,
             DrawFlagTint,
             0xFFFFFF,
             false},
            {"a part narrower than a vector", {61, 2, 64, 9}, 0, 0, DrawFlagTint, 0xFFFFFF, false},
            {"white tint with an overlay", whole, 150, -20, DrawFlagTint, 0xFFFFFF, true},
            {"an odd part with an overlay", {7, 9, 52, 40}, -5, 120, 0, 0xFFFFFF, true},
            {"tinted", whole, 140, 90, DrawFlagTint, 0x80C0FF, false},
            {"tinted with an overlay", {2, 2, 63, 61}, 30, 100, DrawFlagTint, 0x4080FF, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            auto drawn = BlankSurface(FrameWidth, FrameHeight, 'Y');
            std::vector<Pixel> expected = PixelsOf(*drawn);
            const bool tinted = (c.flags & DrawFlagTint) != 0;
            // The reference colour of one pixel. A white tint still passes through TintPixel here,
            // which checks that the renderer may copy such a tile unchanged.
            const auto shown = [&](Colour colour) {
                return tinted ? TintPixel(ToPixel(colour), ToPixel(c.tint)) : ToPixel(colour);
            };
            for (std::int32_t sy = c.source.top; sy < c.source.bottom; ++sy) {
                for (std::int32_t sx = c.source.left; sx < c.source.right; ++sx) {
                    // Frame positions may be negative. At x -17 the source columns 0 to 16 fall
                    // left of the frame and are skipped, and column 17 lands at 0.
                    const std::int64_t fx = std::int64_t{c.x} + sx - c.source.left;
                    const std::int64_t fy = std::int64_t{c.y} + sy - c.source.top;
                    if (fx < 0 || fy < 0 || fx >= FrameWidth || fy >= FrameHeight) {
                        continue;
                    }
                    const auto at = static_cast<std::size_t>(sy * Size + sx);
                    // Index 0 stands for both a hole and a draw without overlay; in either case
                    // the base tile gives the colour.
                    const std::uint8_t overIndex = c.overlaid ? over.pixels[at] : 0;
                    expected[static_cast<std::size_t>(fy * FrameWidth + fx)] =
                        overIndex != 0 ? shown(over.palette[overIndex])
                                       : shown(every.palette[every.pixels[at]]);
                }
            }
            const int answer =
                c.overlaid
                    ? renderer_.DrawTileOver(drawn.get(), c.x, c.y, &overlay, &c.source, c.flags, c.tint)
                    : renderer_.DrawTile(drawn.get(), c.x, c.y, &c.source, c.flags, c.tint);
            EXPECT_NE(answer, 0);
            EXPECT_TRUE(PixelsOf(*drawn) == expected) << "each pixel as the palette gives it";
        }
        // The body runs once per row form and writes "EVERY" anew each time, so these tiles let go
        // of the set before the next run.
        tile.Discard();
        overlay.Discard();
    });
}

TEST_F(TileRendererPixelsTest, AHeldTileIsReadThroughItsHoldAndLeavesNoDemand) {
    for (TileResource& tile : tiles_) {
        tile.Hold();
    }
    TileSetResource* set = tiles_[0].GetSet();
    ASSERT_NE(set, nullptr);
    // The three tiles share one set, so its count covers them all. The holds alone account for at
    // least one demand, and the draws must bring the count back to exactly this number.
    const std::int32_t demandsOfTheHold = set->GetDemandCount();
    EXPECT_GE(demandsOfTheHold, 1);
    auto surface = BlankSurface(Size, Size, 'Y');
    renderer_.SetTile(&tiles_[0]);
    EXPECT_NE(renderer_.DrawTile(surface.get(), 0, 0), 0);
    EXPECT_NE(renderer_.DrawTileOver(surface.get(), 0, 0, &tiles_[2]), 0);
    EXPECT_EQ(set->GetDemandCount(), demandsOfTheHold);

    // A held tile its set does not have still draws nothing, its demand released.
    TileResource outside;
    outside.SetName(ResourceName("SHADES"));
    outside.SetIndex(FirstTileIndex + 3);
    // This hold adds no demand to a set that is already held, which is why the count below is
    // still compared with the earlier number.
    outside.Hold();
    const std::vector<Pixel> before = PixelsOf(*surface);
    EXPECT_EQ(renderer_.DrawTileOver(surface.get(), 0, 0, &outside), 0);
    renderer_.SetTile(&outside);
    EXPECT_EQ(renderer_.DrawTile(surface.get(), 0, 0), 0);
    EXPECT_TRUE(PixelsOf(*surface) == before);
    EXPECT_EQ(set->GetDemandCount(), demandsOfTheHold);
    outside.Unhold();
    outside.Discard();
}

}  // namespace
}  // namespace wf
