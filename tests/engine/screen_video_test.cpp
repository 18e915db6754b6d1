// The screen's video object: its surfaces, the fog pieces and the sprite
// operations shared with its frame surface.

#include "engine/screen_video.h"

#include <gtest/gtest.h>

#include "engine/diagnostics.h"
#include "engine/polygon.h"
#include "pixel_art.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;
using test::Art;

TEST(ScreenVideo, MakesItsFrameTileAndFogSurfaces) {
    DisplayDevice device;
    ScreenVideo video(device, 640, 480, 12);
    ASSERT_TRUE(video.IsValid());
    ASSERT_NE(video.GetFrameSurface(), nullptr);
    EXPECT_EQ(video.GetFrameSurface()->GetWidth(), 640);
    EXPECT_EQ(video.GetFrameSurface()->GetHeight(), 480);
    // Slot 0 is the frame surface itself, not a copy; the remaining slots start out null.
    EXPECT_EQ(video.targets[0], video.GetFrameSurface());
    for (std::int32_t n = 1; n < video.GetSurfaceCount(); ++n) {
        EXPECT_EQ(video.targets[n], nullptr);
    }
    ASSERT_EQ(video.tileSurfaceCount, 12);
    for (std::int32_t i = 0; i < video.tileSurfaceCount; ++i) {
        ASSERT_NE(video.tileSurfaces[i], nullptr);
        EXPECT_EQ(video.tileSurfaces[i]->GetWidth(), ScreenVideo::TileSize);
        EXPECT_EQ(video.tileSurfaces[i]->GetHeight(), ScreenVideo::TileSize);
        EXPECT_EQ(video.tileSurfaces[i]->GetDisplayDevice(), &device) << "restorable by the device";
    }
    EXPECT_EQ(video.RefusesTileCache(), 0);
    EXPECT_EQ(video.drawEnabled, 1);
    // Changing the flag does not touch the remembered value, which is still 1 here. It becomes 0
    // when VideoStateChanged runs, so the order of these steps is what the test is about.
    video.drawEnabled = 0;
    EXPECT_EQ(video.rememberedDrawEnabled, 1);
    video.VideoStateChanged();
    EXPECT_EQ(video.rememberedDrawEnabled, 0);
}

// The requested tile count is forced into range: zero or less gives no surfaces, and too many
// gives the maximum plus one warning. Neither makes the screen invalid, whereas a width of zero
// does.
TEST(ScreenVideo, AScreenWithoutTileSurfacesRefusesTheTileCache) {
    DisplayDevice device;
    ScreenVideo none(device, 64, 64, 0);
    EXPECT_TRUE(none.IsValid());
    EXPECT_EQ(none.tileSurfaceCount, 0);
    EXPECT_EQ(none.tileSurfaces, nullptr);
    EXPECT_NE(none.RefusesTileCache(), 0);
    ScreenVideo negative(device, 64, 64, -5);
    EXPECT_EQ(negative.tileSurfaceCount, 0);

    SetReportsToStandardError(false);
    // The warning counter is shared by the whole process, so the test compares it with its earlier
    // value instead of with 1.
    const int warnings = GetWarningCount();
    ScreenVideo capped(device, 64, 64, ScreenVideo::MaxTileSurfaces + 1);
    EXPECT_EQ(capped.tileSurfaceCount, ScreenVideo::MaxTileSurfaces);
    EXPECT_EQ(GetWarningCount(), warnings + 1);
    // This setting outlives the test, so it is switched back on for the tests that follow.
    SetReportsToStandardError(true);

    ScreenVideo bad(device, 0, 480, 4);
    EXPECT_FALSE(bad.IsValid());
    // An invalid screen has no frame surface in slot 0, so IsValid has to be asked before the
    // frame is used.
    EXPECT_EQ(bad.targets[0], nullptr);
}

// The calls alternate between the frame and the screen on purpose: the frame prepares the sprite,
// the screen locks, draws and unlocks it, and the frame blits it. The picture can arrive only if
// both work on the same buffer.
TEST(ScreenVideo, TheFrameSurfaceDrawsThroughTheScreensWorkBuffer) {
    DisplayDevice device;
    ScreenVideo video(device, 16, 8, 0);
    VideoSurface& frame = *video.GetFrameSurface();
    std::int32_t width = 0;
    std::int32_t height = 0;
    video.GetSpriteBufferSize(width, height);
    EXPECT_EQ(width, SpriteWorkBuffer::DefaultWidth);
    EXPECT_EQ(height, SpriteWorkBuffer::DefaultHeight);
    frame.GetSpriteBufferSize(width, height);
    EXPECT_EQ(width, SpriteWorkBuffer::DefaultWidth);

    const Rect sprite{0, 0, 3, 2};
    ASSERT_EQ(frame.PrepareSprite(sprite, 0, {0, 0}, {0, 0}, Rect{}), 1);
    ASSERT_EQ(video.LockSprite(sprite, 0), 1);
    EXPECT_EQ(video.GetSpriteBuffer(), video.GetSpriteCanvas().pixels);
    EXPECT_EQ(video.GetSpriteBufferStride(), SpriteWorkBuffer::DefaultWidth);
    const auto image = test::ImageFromArt({"111", "111"});
    ASSERT_EQ(video.DrawImageInSprite(image.View(), test::TestPalette(), 0, 0, ImageDraw{}), 1);
    // The wall spans x 0 to 1 and y 0 to 2, with the right edge excluded, so it masks column 0 of
    // the 3 by 2 sprite. Blitted to (4, 3), the sprite leaves column 4 untouched and paints
    // columns 5 and 6 in rows 3 and 4.
    const Point wall[4] = {{0, 0}, {1, 0}, {1, 2}, {0, 2}};
    Polygon::MaskSprite(wall, 4, video.GetSpriteCanvas(), sprite, VideoSurface::maskValue, 1, {0, 0});
    ASSERT_EQ(video.UnlockSprite(0, nullptr, {0, 0}), 1);
    ASSERT_EQ(frame.BlitSprite(sprite, 4, 3, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(Art(frame)[3], ".....RR.........");
    EXPECT_EQ(Art(frame)[4], ".....RR.........");
}

TEST(ScreenVideo, FillsPolygonsInTheSpriteInAreaPixels) {
    DisplayDevice device;
    ScreenVideo video(device, 16, 8, 0);
    ASSERT_EQ(video.LockSprite(Rect{0, 0, 4, 3}, 0), 1);
    // The last argument is the area position of the sprite's top left pixel, so (504, 300) becomes
    // (4, 0) and (500, 303) becomes (0, 3). At the pixel centres of the three rows the slanted
    // edge lies at about x = 3.3, 2 and 0.7, which gives 3, 2 and 1 filled pixels.
    const Point triangle[3] = {{500, 300}, {504, 300}, {500, 303}};
    EXPECT_EQ(video.FillPolygonInSprite(triangle, 3, Rect{500, 300, 504, 303}, test::Green, PolygonFillOpaque,
                                        {500, 300}),
              1);
    EXPECT_EQ(Art(video.GetSpriteCanvas()), (std::vector<std::string>{"GGG~", "GG~~", "G~~~"}));
}

TEST(ScreenVideo, FogPiecesLieSideBySideInTheColourKeyedFogSurface) {
    DisplayDevice device;
    ScreenVideo video(device, 64, 64, 0);
    const VideoSurface& fog = *video.GetFogSurface();
    Pixel key = 0;
    ASSERT_TRUE(fog.GetColourKey(key));
    EXPECT_EQ(key, ScreenVideo::FogKey);
    for (std::uint8_t piece = 0; piece < ScreenVideo::FogPieceCount; ++piece) {
        Rect rect;
        ASSERT_TRUE(video.GetFogPieceRect(piece, rect));
        // Pieces are 32 pixels square in a single row: piece 2, for example, covers x 64 up to but
        // not including 96.
        EXPECT_EQ(rect, (Rect{piece * 32, 0, piece * 32 + 32, 32}));
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                const Pixel pixel = fog.GetPixel(x, y);
                // A pixel is either the key, which a keyed blit skips, or the fog colour; there
                // are no shades between. The assertion ends the test at the first bad pixel
                // instead of reporting each one.
                ASSERT_TRUE(pixel == key || pixel == ToPixel(ScreenVideo::FogColour))
                    << int{piece} << ": " << x << "," << y;
            }
        }
    }
    // The rectangle starts with four different values so that any write by the refused call would
    // show. The piece count itself is the first index out of range.
    Rect rect{1, 2, 3, 4};
    EXPECT_FALSE(video.GetFogPieceRect(ScreenVideo::FogPieceCount, rect));
    EXPECT_EQ(rect, (Rect{1, 2, 3, 4}));
}

// The dark pixels of a piece's row or column.
int DarkInRow(const VideoSurface& fog, std::uint8_t piece, std::int32_t y) {
    int dark = 0;
    for (std::int32_t x = 0; x < 32; ++x) {
        // Anything other than the key counts as dark, so the result runs from 0 for a clear row to
        // 32 for a solid one.
        dark += fog.GetPixel(piece * 32 + x, y) != ScreenVideo::FogKey ? 1 : 0;
    }
    return dark;
}

int DarkInColumn(const VideoSurface& fog, std::uint8_t piece, std::int32_t x) {
    int dark = 0;
    for (std::int32_t y = 0; y < 32; ++y) {
        dark += fog.GetPixel(piece * 32 + x, y) != ScreenVideo::FogKey ? 1 : 0;
    }
    return dark;
}

bool IsDark(const VideoSurface& fog, std::uint8_t piece, std::int32_t x, std::int32_t y) {
    // The coordinates are relative to the piece and must stay within 0 to 31; a larger x would
    // read the next piece.
    return fog.GetPixel(piece * 32 + x, y) != ScreenVideo::FogKey;
}

TEST(ScreenVideo, FogPiecesCoverTheirSidesAndFadeAway) {
    DisplayDevice device;
    ScreenVideo video(device, 64, 64, 0);
    const VideoSurface& fog = *video.GetFogSurface();
    // Unexplored edges: solid at their dark side, clear at the other.
    EXPECT_EQ(DarkInRow(fog, ScreenVideo::FogUnexploredHorizontalEdge, 0), 32);
    EXPECT_EQ(DarkInRow(fog, ScreenVideo::FogUnexploredHorizontalEdge, 31), 0);
    // Fading is done by thinning out the dark pixels, so a row nearer the dark side must hold more
    // of them.
    EXPECT_GT(DarkInRow(fog, ScreenVideo::FogUnexploredHorizontalEdge, 8),
              DarkInRow(fog, ScreenVideo::FogUnexploredHorizontalEdge, 24));
    EXPECT_EQ(DarkInColumn(fog, ScreenVideo::FogUnexploredVerticalEdge, 0), 32);
    EXPECT_EQ(DarkInColumn(fog, ScreenVideo::FogUnexploredVerticalEdge, 31), 0);
    // Corners: clear at the open corner, dark at the three others.
    EXPECT_FALSE(IsDark(fog, ScreenVideo::FogUnexploredCorner, 31, 31));
    EXPECT_TRUE(IsDark(fog, ScreenVideo::FogUnexploredCorner, 0, 0));
    EXPECT_TRUE(IsDark(fog, ScreenVideo::FogUnexploredCorner, 31, 0));
    EXPECT_TRUE(IsDark(fog, ScreenVideo::FogUnexploredCorner, 0, 31));
    // Unseen pieces cover at most half, the full one exactly half in a checkerboard.
    int dark = 0;
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            dark += IsDark(fog, ScreenVideo::FogUnseenFull, x, y) ? 1 : 0;
            // Column 0 has no left neighbour inside the piece, so the comparison starts at column
            // 1.
            if (x > 0) {
                EXPECT_NE(IsDark(fog, ScreenVideo::FogUnseenFull, x, y),
                          IsDark(fog, ScreenVideo::FogUnseenFull, x - 1, y));
            }
        }
    }
    // Strict alternation puts 16 dark pixels in each of the 32 rows, and 16 * 32 = 512.
    EXPECT_EQ(dark, 512);
    // The unseen edge begins at half density, 16 of 32, where the unexplored edge begins solid.
    EXPECT_EQ(DarkInRow(fog, ScreenVideo::FogUnseenHorizontalEdge, 0), 16);
    EXPECT_EQ(DarkInRow(fog, ScreenVideo::FogUnseenHorizontalEdge, 31), 0);
    EXPECT_EQ(DarkInColumn(fog, ScreenVideo::FogUnseenVerticalEdge, 0), 16);
    // The second corner is the first one mirrored left to right.
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            EXPECT_EQ(IsDark(fog, ScreenVideo::FogUnseenSecondCorner, x, y),
                      IsDark(fog, ScreenVideo::FogUnseenFirstCorner, 31 - x, y))
                << x << "," << y;
        }
    }
    // Mirroring moves the open corner: x = 0 in the second piece matches x = 31 in the first, so
    // both of these pixels are clear.
    EXPECT_FALSE(IsDark(fog, ScreenVideo::FogUnseenSecondCorner, 0, 31));
    EXPECT_FALSE(IsDark(fog, ScreenVideo::FogUnseenFirstCorner, 31, 31));
}

TEST(ScreenVideo, APieceCopiedWithTheSourceKeyKeepsTheTileWhereItIsClear) {
    DisplayDevice device;
    ScreenVideo video(device, 64, 64, 1);
    VideoSurface& tile = *video.tileSurfaces[0];
    // The tile is filled with one known colour first, so a pixel skipped by the key can be told
    // from one that was painted.
    tile.Fill(nullptr, test::Green);
    Rect piece;
    ASSERT_TRUE(video.GetFogPieceRect(ScreenVideo::FogUnexploredHorizontalEdge, piece));
    // Into the bottom-left quarter, mirrored both ways: dark at the bottom.
    EXPECT_EQ(device.Blit(&tile, 0, 32, video.GetFogSurface(), &piece,
                          BlitSourceColourKey | BlitMirrorLeftRight | BlitMirrorTopBottom | BlitWait),
              DrawOk);
    // The piece is solid in row 0 and clear in row 31. Flipped top to bottom and placed at y = 32,
    // its row 0 lands on tile row 63, which turns dark, and its row 31 lands on tile row 32, which
    // stays green.
    EXPECT_EQ(tile.GetPixel(5, 63), ToPixel(ScreenVideo::FogColour));
    EXPECT_EQ(tile.GetPixel(5, 32), ToPixel(test::Green));
    // The copy is 32 pixels wide from x = 0, so x = 40 lies outside it although row 63 is dark
    // further left.
    EXPECT_EQ(tile.GetPixel(40, 63), ToPixel(test::Green)) << "other quarters untouched";
}

}  // namespace
}  // namespace wf
