/*
 * Checks a 32-bit drawing surface held in memory: its colour conversions, locking, drawing calls
 * and simulated loss. Many tests draw with a few named colours and compare the whole picture as
 * rows of letters, so that a stray pixel shows up. Locking affects much of the drawing: while a
 * rectangle is locked, positions count from its corner and shapes stay inside it, and after Unlock
 * they count from the surface's own corner. BeginFrame is the exception, as it clears the whole
 * surface even under a lock. The Simulate calls set up the states in which a lock or a drawing
 * call must be refused.
 */
#include "engine/video_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "pixel_art.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;
using test::Art;
using test::BlankArt;
using test::BlankSurface;
using test::IndexedImage;

TEST(VideoSurface, ColoursBecomePixelsWithRedAndBlueExchanged) {
    EXPECT_EQ(ToPixel(test::Red), 0xFF0000u);
    EXPECT_EQ(ToPixel(test::Blue), 0x0000FFu);
    // A colour has red in its lowest byte and a pixel has blue there, so the outer two of the
    // three bytes change places and the middle one stays: 12 34 56 becomes 56 34 12.
    EXPECT_EQ(ToPixel(0x00123456), 0x563412u);
    EXPECT_EQ(ToPixel(0xFF123456), 0x563412u) << "the top byte is dropped";
    EXPECT_EQ(ToColour(ToPixel(0x00ABCDEF)), 0x00ABCDEFu);

    const PixelFormat format = VideoSurface::Create(1, 1)->GetPixelFormat();
    EXPECT_EQ(format.bitsPerPixel, 32);
    // The pixel of a pure colour has to equal the mask of that channel, or the reported format
    // would not describe what ToPixel produces.
    EXPECT_EQ(ToPixel(test::Red), format.redMask);
    EXPECT_EQ(ToPixel(test::Green), format.greenMask);
    EXPECT_EQ(ToPixel(test::Blue), format.blueMask);
}

TEST(VideoSurface, TheTwoColourConversionsInTurnGiveTheColourBack) {
    // Callers convert some colours (MapColourAlt, then MapColour) and hand
    // others on as they are; both must draw alike.
    const auto surface = VideoSurface::Create(2, 1);
    // The top byte is lost on the way, so the expected value is masked: 0xFF000000 comes back as
    // 0.
    for (const Colour colour : {0x000000u, 0x030103u, 0x6E6E6Eu, 0x246Du, 0xFFC800u, 0xFF000000u}) {
        EXPECT_EQ(surface->MapColour(surface->MapColourAlt(colour)), colour & 0xFFFFFFu)
            << std::hex << colour;
    }
    const Rect left{0, 0, 1, 1};
    const Rect right{1, 0, 2, 1};
    // The left pixel takes the colour as it is and the right one takes it after both conversions;
    // the two must show the same letter.
    surface->Fill(&left, 0x0000FF);
    surface->Fill(&right, surface->MapColour(surface->MapColourAlt(0x0000FF)));
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"RR"}));
}

TEST(VideoSurface, RefusesSizesOutsideItsRange) {
    EXPECT_EQ(VideoSurface::Create(0, 5), nullptr);
    EXPECT_EQ(VideoSurface::Create(5, -1), nullptr);
    EXPECT_EQ(VideoSurface::Create(VideoSurface::MaxDimension + 1, 1), nullptr);
    EXPECT_EQ(VideoSurface::Create(INT_MIN, INT_MIN), nullptr);
    const auto surface = VideoSurface::Create(3, 2);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Art(*surface), BlankArt(3, 2)) << "a new surface is black";
}

TEST(VideoSurface, PositionsAreRelativeToTheLockedRectangleAndStayInsideIt) {
    auto surface = BlankSurface(7, 4);
    // Right and bottom are exclusive, so this locks columns 2 to 4 of rows 1 and 2. Rows follow
    // each other without padding, which puts the first locked pixel 1 * 7 + 2 = 9 pixels into the
    // surface.
    const Rect lock{2, 1, 5, 3};
    ASSERT_EQ(surface->Lock(&lock), 1);
    EXPECT_TRUE(surface->IsLocked());
    EXPECT_EQ(surface->GetLockedPixels(), surface->GetPixels() + 1 * 7 + 2);
    // No rectangle means all that is locked, here six pixels, not the whole surface.
    surface->Fill(nullptr, test::Grey);
    surface->DrawLine(-10, 0, 20, 0, nullptr, test::Red);  // only the locked columns
    // Adding the lock's corner (2, 1) moves this to (4, 2) on the surface. The lock ends at column
    // 5 and row 3, so a single pixel is left, the B in the picture.
    const Rect corner{2, 1, 9, 9};
    surface->Fill(&corner, test::Blue);
    surface->Unlock();
    EXPECT_FALSE(surface->IsLocked());
    const Rect unlocked{5, 2, 7, 4};
    surface->Fill(&unlocked, test::White);  // unlocked: surface positions
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 ".......",
                                 "..RRR..",
                                 "..ggBWW",
                                 ".....WW",
                             }));
}

TEST(VideoSurface, ALockedRectangleReachingOffTheSurfaceKeepsItsOrigin) {
    auto surface = BlankSurface(4, 3);
    // Only columns 0 to 2 and rows 0 and 1 of this lie on the surface, but positions still count
    // from (-2, -1). Cutting the rectangle first and counting from the cut corner would shift
    // everything drawn.
    const Rect lock{-2, -1, 3, 2};
    ASSERT_EQ(surface->Lock(&lock), 1);
    EXPECT_EQ(surface->GetLockedPixels(), nullptr) << "its corner is off the surface";
    const Rect pixel{2, 1, 3, 2};  // the surface's (0, 0)
    surface->Fill(&pixel, test::Red);
    // Frame columns 0 to 9 are surface columns -2 to 7, and the lock cuts them to 0 to 2.
    surface->DrawLine(0, 2, 9, 2, nullptr, test::Green);  // frame row 2 is surface row 1
    surface->Unlock();
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 "R...",
                                 "GGG.",
                                 "....",
                             }));
}

TEST(VideoSurface, LockIsRefusedWithTheReasonAndLeavesTheSurfaceUnlocked) {
    const Rect offSurface{10, 10, 20, 20};
    // Left equals right, so it holds no pixel although it spans two rows.
    const Rect empty{1, 1, 1, 3};
    struct Case {
        const char* what;
        void (*prepare)(VideoSurface&);
        const Rect* rect;
        DrawResult expected;
    } cases[] = {
        {"lost", [](VideoSurface& s) { s.SimulateLost(); }, nullptr, DrawSurfaceLost},
        {"still drawing", [](VideoSurface& s) { s.SimulateStillDrawing(2); }, nullptr, DrawStillDrawing},
        {"rectangle off the surface", [](VideoSurface&) {}, &offSurface, DrawInvalidParams},
        {"empty rectangle", [](VideoSurface&) {}, &empty, DrawInvalidParams},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(4, 4);
        c.prepare(*surface);
        // TryLock names the reason while Lock only answers 0. Each attempt uses up one
        // still-drawing operation, so that case asks for two to make both calls fail.
        EXPECT_EQ(surface->TryLock(c.rect), c.expected) << c.what;
        EXPECT_EQ(surface->Lock(c.rect), 0) << c.what;
        EXPECT_FALSE(surface->IsLocked()) << c.what;
    }
    auto surface = BlankSurface(4, 4);
    ASSERT_EQ(surface->TryLock(nullptr), DrawOk);
    // The second lock is refused without ending the first.
    EXPECT_EQ(surface->TryLock(nullptr), DrawSurfaceBusy) << "locked twice";
    EXPECT_TRUE(surface->IsLocked());
}

TEST(VideoSurface, StillDrawingLastsForTheGivenNumberOfOperations) {
    auto surface = BlankSurface(2, 2);
    surface->SimulateStillDrawing(2);
    EXPECT_EQ(surface->TryLock(nullptr), DrawStillDrawing);
    EXPECT_EQ(surface->TryLock(nullptr), DrawStillDrawing);
    EXPECT_EQ(surface->TryLock(nullptr), DrawOk);
}

TEST(VideoSurface, ALostSurfaceDrawsNothingUntilRestored) {
    auto surface = BlankSurface(3, 3);
    const Rect lock{0, 0, 3, 3};
    ASSERT_EQ(surface->Lock(&lock), 1);
    surface->SimulateLost();
    EXPECT_FALSE(surface->IsLocked()) << "losing the memory ends the lock";
    // The shapes and the image all overlap the surface, so clipping cannot be the reason that
    // nothing is drawn.
    const IndexedImage image = test::ImageFromArt({"11", "11"});
    const Palette palette = test::TestPalette();
    const Point points[3] = {{0, 0}, {3, 0}, {0, 3}};
    EXPECT_EQ(surface->Fill(nullptr, test::Red), 0);
    EXPECT_EQ(surface->FillRect(nullptr, test::Red, 10), 0);
    EXPECT_EQ(surface->DrawLine(0, 0, 2, 2, nullptr, test::Red), 0);
    EXPECT_EQ(surface->DrawRectangle(lock, 0, nullptr, test::Red), 0);
    EXPECT_EQ(surface->DrawEllipse({1, 1}, {1, 1}, nullptr, test::Red), 0);
    EXPECT_EQ(surface->FillPolygon(points, 3, nullptr, test::Red, PolygonFillOpaque), 0);
    EXPECT_EQ(surface->DrawPolygonOutline(points, 3, nullptr, test::Red), 0);
    EXPECT_EQ(surface->DrawImage(image.View(), palette, 0, 0, nullptr, ImageDraw{}), 0);
    EXPECT_EQ(surface->BeginFrame(0, 0), 0);
    EXPECT_EQ(Art(*surface), BlankArt(3, 3));

    // A refused Restore leaves the surface lost, and it can be tried again later. Drawing works
    // once a Restore has succeeded.
    surface->SimulateRestoreRefused(true);
    EXPECT_EQ(surface->Restore(), DrawSurfaceLost);
    EXPECT_TRUE(surface->IsLost());
    surface->SimulateRestoreRefused(false);
    EXPECT_EQ(surface->Restore(), DrawOk);
    EXPECT_FALSE(surface->IsLost());
    EXPECT_EQ(surface->Fill(nullptr, test::Red), 1);
    EXPECT_EQ(Art(*surface), BlankArt(3, 3, 'R'));
}

TEST(VideoSurface, FillAtALevelMixesTheColourWithWhatIsUnder) {
    // The level is the share of the old pixel that stays, the reverse of an opacity. At level 128
    // the blue below gives 255 * 129 / 256 = 128.5, cut to 0x80, and the red gives 255 * 127 / 256
    // = 126.5, cut to 0x7E. Level 255 has to leave the surface exactly as it was.
    struct Case {
        std::uint8_t level;
        Pixel expected;
        const char* what;
    } cases[] = {
        {0, 0xFF0000u, "level 0 covers"},
        {255, 0x0000FFu, "level 255 leaves the surface"},
        {128, 0x7E0080u, "level 128 keeps 129/256 of the surface"},
        {64, 0xBF003Fu, "level 64 keeps a quarter"},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(3, 2, 'B');
        // Covers the single pixel (1, 0). The neighbours to the left and below are read back to
        // show that the fill does not spill over.
        const Rect middle{1, 0, 2, 1};
        EXPECT_EQ(surface->FillRect(&middle, test::Red, c.level), 1);
        EXPECT_EQ(surface->GetPixel(1, 0), c.expected) << c.what;
        EXPECT_EQ(surface->GetPixel(0, 0), 0x0000FFu) << "left of the rectangle";
        EXPECT_EQ(surface->GetPixel(1, 1), 0x0000FFu) << "below the rectangle";
    }
}

TEST(VideoSurface, RectangleOutlinePassesThroughBothCorners) {
    // Unlike a fill, an outline includes its right column and bottom row: {1, 1, 4, 3} reaches
    // column 4 and row 3, and equal corners still draw one pixel. Cutting must not move an edge:
    // with the left side at -3 and the bottom at 9, only the top row and the right column show.
    struct Case {
        const char* what;
        Rect rect;
        std::vector<std::string> expected;
    } cases[] = {
        {"normal", {1, 1, 4, 3}, {"......", ".RRRR.", ".R..R.", ".RRRR."}},
        {"corners given the other way round", {4, 3, 1, 1}, {"......", ".RRRR.", ".R..R.", ".RRRR."}},
        {"one row", {1, 2, 4, 2}, {"......", "......", ".RRRR.", "......"}},
        {"one pixel", {5, 0, 5, 0}, {".....R", "......", "......", "......"}},
        {"cut by the clip", {-3, 1, 2, 9}, {"......", "RRR...", "..R...", "..R..."}},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(6, 4);
        EXPECT_EQ(surface->DrawRectangle(c.rect, 0, nullptr, test::Red), 1);
        EXPECT_EQ(Art(*surface), c.expected) << c.what;
    }
}

TEST(VideoSurface, LinesIncludeBothEndsAndDoNotDependOnTheirDirection) {
    auto surface = BlankSurface(7, 4);
    // The line falls half a row per column, so columns 1, 3 and 5 lie exactly between two rows.
    // The picture settles these ties towards the lower row, for example column 1 at 0.5 goes to
    // row 1.
    surface->DrawLine(0, 0, 6, 3, nullptr, test::Red);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 "R......",
                                 ".RR....",
                                 "...RR..",
                                 ".....RR",
                             }));
    // Slopes with and without ties, falling, rising, steep and vertical. A line that rounded ties
    // along its own direction would differ when drawn from its other end.
    const Point ends[][2] = {
        {{0, 0}, {6, 3}}, {{0, 3}, {6, 0}}, {{1, 0}, {2, 3}}, {{0, 1}, {5, 2}}, {{3, 0}, {3, 3}}};
    for (const auto& end : ends) {
        auto forward = BlankSurface(7, 4);
        auto backward = BlankSurface(7, 4);
        forward->DrawLine(end[0].x, end[0].y, end[1].x, end[1].y, nullptr, test::Red);
        backward->DrawLine(end[1].x, end[1].y, end[0].x, end[0].y, nullptr, test::Red);
        EXPECT_EQ(Art(*forward), Art(*backward))
            << end[0].x << "," << end[0].y << " " << end[1].x << "," << end[1].y;
    }
}

TEST(VideoSurface, LinesAreCutByTheClipAndByTheSurface) {
    auto surface = BlankSurface(5, 5);
    const Rect clip{1, 1, 4, 4};
    surface->DrawLine(0, 0, 4, 4, &clip, test::Red);
    // The ends are 2^32 - 1 apart, more than a signed 32-bit difference can hold. The visible part
    // must still run exactly through (0, 0) to (4, 4); the blue line then covers the last of
    // these.
    surface->DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, nullptr,
                      test::Green);  // the same diagonal, far beyond
    surface->DrawLine(INT_MIN, 4, INT_MAX, 4, nullptr, test::Blue);
    surface->DrawLine(INT_MAX, INT_MIN, INT_MAX, INT_MAX, nullptr, test::White);  // wholly outside
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{
                                 "G....",
                                 ".G...",
                                 "..G..",
                                 "...G.",
                                 "BBBBB",
                             }));
}

TEST(VideoSurface, NoDrawingCallWritesOutsideTheLockedRectangle) {
    // Each pair of these values is tried as coordinates: the limits of 32 bits, where sums and
    // differences overflow, values just beyond 16 bits, and positions on or next to the locked
    // rectangle.
    const std::int32_t values[] = {INT_MIN, INT_MIN + 1, -70000, -1, 0, 2, 5, 70000, INT_MAX - 1, INT_MAX};
    const IndexedImage image = test::ImageFromArt({"1234", "5.67", "1111"});
    const Palette palette = test::TestPalette();
    auto surface = BlankSurface(8, 6, 'B');
    const Rect lock{2, 1, 6, 5};
    ASSERT_EQ(surface->Lock(&lock), 1);
    for (const std::int32_t a : values) {
        for (const std::int32_t b : values) {
            // The corners may come in either order here, which only DrawRectangle is given. The
            // fills and the clips use the ordered form.
            const Rect rect{a, b, b, a};
            const Rect ordered{std::min(a, b), std::min(a, b), std::max(a, b), std::max(a, b)};
            // For most values this outline crosses itself or has points that coincide, which the
            // polygon calls have to cope with. The calls with a count of 4 leave out the last
            // point.
            const Point points[5] = {{a, b}, {b, a}, {a, a}, {b, b}, {a, 0}};
            surface->Fill(&ordered, test::Red);
            surface->FillRect(&ordered, test::Green, 100);
            surface->DrawRectangle(rect, 0, &ordered, test::White);
            surface->DrawRectangle(ordered, 0, nullptr, test::White);
            surface->DrawLine(a, b, b, a, nullptr, test::Yellow);
            surface->DrawLine(a, b, b, a, &ordered, test::Yellow);
            // The second argument of DrawEllipse is kept at 0 or above, while the centre may lie
            // anywhere.
            if (b >= 0) {
                surface->DrawEllipse({a, a}, {b, b}, nullptr, test::Red);
                surface->DrawEllipse({a, b}, {b, 1}, &ordered, test::Red);
            }
            for (const std::int32_t mode : {PolygonFillOpaque, PolygonFillHalf, PolygonFillStipple}) {
                surface->FillPolygon(points, 5, nullptr, test::Green, mode);
                surface->FillPolygon(points, 4, &ordered, test::Green, mode);
            }
            surface->DrawPolygonOutline(points, 5, nullptr, test::White);
            surface->DrawImage(image.View(), palette, a, b, nullptr, ImageDraw{DrawFlagMirrorX});
            surface->DrawImage(image.View(), palette, b, a, &ordered, ImageDraw{DrawFlagHalfTransparent});
        }
    }
    surface->Unlock();
    // What was drawn inside the lock is not compared. None of the shapes above is blue, so one
    // that strayed outside would replace a B.
    const std::vector<std::string> art = Art(*surface);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            if (x < lock.left || x >= lock.right || y < lock.top || y >= lock.bottom) {
                EXPECT_EQ(art[y][x], 'B') << x << "," << y;
            }
        }
    }
}

TEST(VideoSurface, PixelsStartOnACacheLineAndStartBlack) {
    // The vector rows of whole tiles then never straddle two lines; a
    // surface of any size holds its pixels so, the largest as the smallest.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 64},
                                        std::pair{640, 480}, std::pair{1921, 3}}) {
        const auto surface = VideoSurface::Create(width, height);
        ASSERT_NE(surface, nullptr);
        // Only the address of the first pixel is tested. Rows are packed, so at a width such as
        // 1921 the later rows do not all start on a line.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(surface->GetPixels()) % 64, 0u) << width << "x" << height;
        const Pixel* pixels = surface->GetPixels();
        // The width is widened first so that the pixel count is computed in the type used for
        // pointer offsets.
        EXPECT_TRUE(std::all_of(pixels, pixels + std::ptrdiff_t{width} * height, [](Pixel p) { return p == 0; }))
            << width << "x" << height;
    }
}

TEST(VideoSurface, BeginFrameClearsTheWholeSurface) {
    auto surface = BlankSurface(3, 2, 'W');
    // Locks one pixel of six. A fill without a rectangle would stop at that pixel, but BeginFrame
    // has to clear the other five as well.
    const Rect lock{1, 0, 2, 1};
    ASSERT_EQ(surface->Lock(&lock), 1);
    EXPECT_EQ(surface->BeginFrame(0, 0), 1);
    surface->Unlock();
    EXPECT_EQ(Art(*surface), BlankArt(3, 2));
}

TEST(VideoSurface, KeepsItsColourKeyAndCursorState) {
    auto surface = BlankSurface(1, 1);
    // Starts at 7 to show that GetColourKey leaves the caller's value alone when no key is set.
    Pixel key = 7;
    EXPECT_FALSE(surface->GetColourKey(key));
    EXPECT_EQ(key, 7u);
    surface->SetColourKey(0xFF00FF);
    EXPECT_TRUE(surface->GetColourKey(key));
    EXPECT_EQ(key, 0xFF00FFu);
    surface->ClearColourKey();
    EXPECT_FALSE(surface->GetColourKey(key));

    // Before a cursor is set there is no sprite and the frame is -1, which cannot be confused with
    // a first frame 0.
    EXPECT_EQ(surface->GetCursorSprite(), nullptr);
    EXPECT_EQ(surface->GetCursorFrame(), -1);
    auto* sprite = reinterpret_cast<Sprite*>(surface.get());  // any address: the surface only keeps it
    surface->SetCursorSprite(sprite, 1, 4);
    EXPECT_EQ(surface->GetCursorSprite(), sprite);
    EXPECT_EQ(surface->IsCursorAnimated(), 1);
    EXPECT_EQ(surface->GetCursorFrame(), 4);
}

TEST(VideoSurface, PresentNeedsAWindow) {
    auto surface = BlankSurface(2, 2);
    // Nothing has tied this surface to a window, so Present has to answer 0.
    EXPECT_EQ(surface->Present(0), 0);
}

}  // namespace
}  // namespace wf
