// The sprite work buffer: prepare, lock, draw, mask by wall polygons, unlock
// and copy to the frame.

#include <gtest/gtest.h>

#include <climits>

#include "engine/diagnostics.h"
#include "engine/particle.h"
#include "engine/polygon.h"
#include "engine/sprite_work_buffer.h"
#include "engine/video_surface.h"
#include "pixel_art.h"

namespace wf {
namespace {

using platform::Point;
using platform::Rect;
using test::Art;
using test::BlankSurface;
using test::ImageFromArt;

// Draws small pictures spelt in letters through the sprite work buffer and compares the result
// letter by letter. The path runs from PrepareSprite on the frame to Lock, drawing into the
// canvas, an optional wall mask, Unlock and last BlitSprite to the frame. Frame and buffer share
// state: a refusal in PrepareSprite shows up at the buffer's next Lock, and a blend level given
// while drawing is used by the later copy. DrawSprite leaves the buffer locked, since the canvas
// can only be read or masked under the lock; tests that copy unlock first. In the pictures '~'
// stands for the mask pixel.
class SpriteBufferTest : public ::testing::Test {
protected:
    // The frame starts all blue, so a pixel the copy leaves alone reads as B. Without the buffer's
    // address both PrepareSprite and BlitSprite would answer 0.
    SpriteBufferTest() : frame_(BlankSurface(10, 6, 'B')) { frame_->SetSpriteBuffer(&buffer_); }

    // Locks a sprite of the image's size, draws the image at (0, 0).
    void DrawSprite(const std::vector<std::string>& art, std::uint32_t flags = 0, std::uint8_t level = 0) {
        const auto image = ImageFromArt(art);
        sprite_ = Rect{0, 0, image.width, image.height};
        // Zero flags and an empty clip leave out the placement test, so this call gives the next
        // lock no reason to refuse. A failed ASSERT ends only this helper; a test body that called
        // it would still run on.
        ASSERT_EQ(frame_->PrepareSprite(sprite_, 0, {0, 0}, {0, 0}, Rect{}), 1);
        ASSERT_EQ(buffer_.Lock(sprite_, 0), 1);
        ASSERT_EQ(buffer_.DrawImage(image.View(), palette_, 0, 0, ImageDraw{flags, 0xFFFFFF, level}), 1);
    }

    // Declared before frame_, so it is built first and destroyed last, and the frame's pointer to
    // it holds for the frame's whole life.
    SpriteWorkBuffer buffer_{8, 8};
    std::unique_ptr<VideoSurface> frame_;
    Palette palette_ = test::TestPalette();
    Rect sprite_;
};

TEST_F(SpriteBufferTest, ASpriteIsComposedInTheBufferAndCopiedWithoutItsMaskPixels) {
    DrawSprite({"1.2", "333", ".4."});
    EXPECT_EQ(Art(buffer_.GetCanvas()), (std::vector<std::string>{"R~G", "BBB", "~W~"}))
        << "index 0 stays the mask pixel even without the colour-key flag";
    ASSERT_EQ(buffer_.Unlock(0, nullptr, {0, 0}), 1);
    EXPECT_TRUE(buffer_.GetCanvas().IsEmpty()) << "no canvas while unlocked";
    EXPECT_EQ(frame_->BlitSprite(sprite_, 5, 3, 1, 1, nullptr, 0), 1);  // top-left at (4, 2)
    // The sprite covers columns 4 to 6 and rows 2 to 4. Its gaps at (5, 2), (4, 4) and (6, 4) keep
    // the frame's blue. Its own blue middle row can't be told from the frame, so the red, green
    // and white pixels carry the proof.
    EXPECT_EQ(Art(*frame_), (std::vector<std::string>{
                                "BBBBBBBBBB",
                                "BBBBBBBBBB",
                                "BBBBRBGBBB",
                                "BBBBBBBBBB",
                                "BBBBBWBBBB",
                                "BBBBBBBBBB",
                            }));
}

TEST_F(SpriteBufferTest, LockClearsTheSpriteAndEveryDrawNeedsIt) {
    DrawSprite({"11", "11"});
    buffer_.Unlock(0, nullptr, {0, 0});
    const auto image = ImageFromArt({"1"});
    const Particle particle;
    const Point square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_EQ(buffer_.DrawImage(image.View(), palette_, 0, 0, ImageDraw{}), 0);
    EXPECT_EQ(buffer_.FillEllipse({1, 1}, {1, 1}, test::White, test::White), 0);
    EXPECT_EQ(buffer_.FillPolygon(square, 4, Rect{0, 0, 2, 2}, test::White, 0, {0, 0}), 0);
    EXPECT_EQ(buffer_.DrawParticle(particle, Rect{0, 0, 2, 2}, Particle::StyleFast, 1), 0);
    EXPECT_EQ(buffer_.Unlock(0, nullptr, {0, 0}), 0);
    // The red 2 x 2 sprite drawn earlier lay in this same corner, so a canvas of nothing but mask
    // pixels shows that Lock wiped it.
    ASSERT_EQ(buffer_.Lock(Rect{0, 0, 3, 2}, 0), 1);
    EXPECT_EQ(Art(buffer_.GetCanvas()), (std::vector<std::string>{"~~~", "~~~"}));
    // The buffer's columns run from 0 to 7, so nothing is left of a rectangle that starts at 8.
    // The failed call also ends the lock taken above, which is why the buffer is unlocked here
    // without an Unlock.
    EXPECT_EQ(buffer_.Lock(Rect{8, 0, 9, 1}, 0), 0) << "a sprite wholly outside the buffer";
    EXPECT_FALSE(buffer_.IsLocked());
    ASSERT_EQ(buffer_.Lock(Rect{-5, -5, 100, 100}, 0), 1) << "cut to the buffer";
    EXPECT_EQ(buffer_.GetSpriteRect(), (Rect{0, 0, 8, 8}));
}

TEST_F(SpriteBufferTest, APlacedSpriteOffTheClipIsRefusedAtItsLock) {
    const Rect clip{0, 0, 10, 6};
    const Rect sprite{0, 0, 4, 4};
    // The hot spot (2, 2) puts the left edge at 20 - 2 = 18, past the clip's right edge at 10. The
    // refusal is stored in the buffer and used up by the next Lock.
    EXPECT_EQ(frame_->PrepareSprite(sprite, DrawFlagPlaced, {20, 3}, {2, 2}, clip), 0);
    EXPECT_EQ(buffer_.Lock(sprite, 0), 0);
    EXPECT_EQ(buffer_.Lock(sprite, 0), 1) << "the refusal holds for one lock, not for every later one";
    // The left edge is now 11 - 2 = 9, the last column inside the clip, so a single visible column
    // is enough to be accepted.
    EXPECT_EQ(frame_->PrepareSprite(sprite, DrawFlagPlaced, {11, 3}, {2, 2}, clip), 1) << "one column shows";
    EXPECT_EQ(buffer_.Lock(sprite, 0), 1);
    EXPECT_EQ(frame_->PrepareSprite(sprite, 0, {20, 3}, {2, 2}, clip), 1) << "not placed: never refused";
    EXPECT_EQ(frame_->PrepareSprite(sprite, DrawFlagPlaced, {20, 3}, {2, 2}, Rect{}), 1)
        << "no clip: no test";
    SpriteWorkBuffer none;
    // This surface never had SetSpriteBuffer called on it, so preparing and copying have nothing
    // to work with and answer 0.
    auto bare = BlankSurface(2, 2);
    EXPECT_EQ(bare->PrepareSprite(sprite, 0, {0, 0}, {0, 0}, clip), 0) << "a surface without a work buffer";
    EXPECT_EQ(bare->BlitSprite(sprite, 0, 0, 0, 0, nullptr, 0), 0);
}

TEST_F(SpriteBufferTest, TheCopyIsClippedAndSurvivesHostilePositions) {
    DrawSprite({"111", "111", "111"});
    buffer_.Unlock(0, nullptr, {0, 0});
    const Rect clip{1, 1, 3, 6};
    frame_->BlitSprite(sprite_, 0, 0, 0, 0, &clip, 0);
    // With hot spot (1, -1) the copy starts at (x - 1, y + 1), which leaves the 32-bit range for
    // INT_MIN in x and INT_MAX in y. The plain values land just off the 10 x 6 frame: -3 gives
    // columns -4 to -2, and 11 gives column 10 onwards. A copy that shows nothing still answers 1.
    for (const std::int32_t x : {INT_MIN, INT_MAX, -3, 11}) {
        for (const std::int32_t y : {INT_MIN, INT_MAX, -5, 6}) {
            EXPECT_EQ(frame_->BlitSprite(sprite_, x, y, 1, -1, nullptr, 0), 1);
        }
    }
    // The first copy covered columns and rows 0 to 2, and the clip lets through only columns and
    // rows from 1. So (0, 0) is still blue, and the far-off copies must not have changed these
    // pixels either.
    EXPECT_EQ(frame_->GetPixel(0, 0), ToPixel(test::Blue));
    EXPECT_EQ(frame_->GetPixel(1, 1), ToPixel(test::Red));
    EXPECT_EQ(frame_->GetPixel(2, 2), ToPixel(test::Red));
    EXPECT_EQ(frame_->GetPixel(3, 2), ToPixel(test::Blue)) << "right of the clip";
}

TEST_F(SpriteBufferTest, BlendsAreLeftToTheCopy) {
    DrawSprite({"11"}, DrawFlagBlend, 64);
    EXPECT_EQ(Art(buffer_.GetCanvas()), (std::vector<std::string>{"RR"})) << "drawn plain into the buffer";
    EXPECT_EQ(buffer_.GetBlendLevel(), 64);
    buffer_.Unlock(0, nullptr, {0, 0});
    // The copy takes no level of its own; it uses the one the buffer kept from the draw, which
    // outlives Unlock.
    frame_->BlitSprite(sprite_, 0, 0, 0, 0, nullptr, DrawFlagBlend);
    frame_->BlitSprite(sprite_, 0, 1, 0, 0, nullptr, DrawFlagHalfTransparent);
    // The level is the frame's share out of 256: red keeps 255 * 192 / 256 = 191 (BF) and blue
    // brings 255 * 64 / 256 = 63 (3F). The half-transparent copy below ignores the level and takes
    // half of each.
    EXPECT_EQ(frame_->GetPixel(0, 0), 0xBF003Fu);
    EXPECT_EQ(frame_->GetPixel(0, 1), 0x7F007Fu);
}

TEST_F(SpriteBufferTest, FogDarkensTheDrawnPixelsOfItsRectangle) {
    DrawSprite({"44.", "444"});
    const Rect fog{1, 0, 3, 2};
    // Fog is applied as part of unlocking, after the drawing is done. The canvas is gone by then,
    // so the checks read the raw pixels.
    buffer_.Unlock(0, &fog, {50, 50});
    const Pixel half = DarkenPixel(ToPixel(test::White));
    EXPECT_EQ(buffer_.GetPixels()[0], ToPixel(test::White));
    EXPECT_EQ(buffer_.GetPixels()[1], half);
    EXPECT_EQ(buffer_.GetPixels()[2], MaskPixel) << "the mask stays the mask";
    // Rows of the raw pixels are 8 apart, the buffer's width and not the sprite's, so this is
    // column 2 of row 1.
    EXPECT_EQ(buffer_.GetPixels()[8 + 2], half);
}

TEST_F(SpriteBufferTest, FilledBackdropsPolygonsAndParticlesGoIntoTheLockedSprite) {
    ASSERT_EQ(buffer_.Lock(Rect{0, 0, 6, 5}, 0), 1);
    EXPECT_EQ(buffer_.FillEllipse({2, 2}, {1, 1}, test::White, test::Yellow), 1);  // white tinted yellow
    // Radii of 9 would cover the whole 6 x 5 sprite, so the gaps left in the picture below prove
    // that nothing was written although the call answers 1.
    EXPECT_EQ(buffer_.FillEllipse({2, 2}, {9, 9}, 0x000000, 0xFFFFFF), 1) << "black fills nothing";
    // A square in area pixels whose top-left area pixel (100, 200) is the
    // buffer's (0, 0); only the part within the area rectangle is filled.
    const Point square[4] = {{104, 200}, {108, 200}, {108, 204}, {104, 204}};
    // The square spans columns 4 to 7 and rows 0 to 3 of the buffer. The area rectangle ends at
    // 106 and 203, which leaves columns 4 and 5 of rows 0 to 2.
    EXPECT_EQ(
        buffer_.FillPolygon(square, 4, Rect{100, 200, 106, 203}, test::Red, PolygonFillOpaque, {100, 200}),
        1);
    Particle particle;
    particle.x = 101 << Particle::PositionShift;
    // Particles keep y as an area distance, 4/3 of the pixel row: 204 * 4 / 3 = 272, and 272 * 3 /
    // 4 gives 204 back without loss. Less the top of 200 that is row 4, and x 101 is column 1.
    particle.y = (204 * 4 / 3) << Particle::PositionShift;  // area distance of pixel row 204 (z 0)
    particle.colour = test::Blue;
    EXPECT_EQ(buffer_.DrawParticle(particle, Rect{100, 200, 106, 205}, Particle::StyleFast, 1), 1);
    EXPECT_EQ(Art(buffer_.GetCanvas()), (std::vector<std::string>{
                                            "~~~~RR",
                                            "~YYYRR",
                                            "~YYYRR",
                                            "~YYY~~",
                                            "~B~~~~",
                                        }));
    // Locking again needs no Unlock in between; the new lock starts from a cleared sprite.
    ASSERT_EQ(buffer_.Lock(Rect{0, 0, 4, 2}, 0), 1);
    const Point wide[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    buffer_.FillPolygon(wide, 4, Rect{0, 0, 4, 2}, test::Red, PolygonFillHalf, {0, 0});
    EXPECT_EQ(Art(buffer_.GetCanvas()), (std::vector<std::string>{"R~R~", "~R~R"}))
        << "the buffer has no coverage: a half fill is a stipple";
}

// Each test starts with the red sprite drawn and the buffer locked, as MaskSprite writes through
// the canvas. If drawing fails in SetUp, GoogleTest skips the test body.
class WallMaskTest : public SpriteBufferTest {
protected:
    // A 4 x 4 red sprite standing at area pixel (100, 200) - (104, 204).
    void SetUp() override { DrawSprite({"1111", "1111", "1111", "1111"}); }
    std::vector<std::string> Masked() { return Art(buffer_.GetCanvas()); }
    // Ties area pixels to canvas pixels: its top-left corner is the canvas's (0, 0), so area
    // column 102 is canvas column 2.
    const Rect maskRect_{100, 200, 104, 204};
};

TEST_F(WallMaskTest, HidesThePixelsInsideTheWall) {
    // The wall's right edge at 102 is exclusive: area columns 100 and 101 are hidden, 102 and 103
    // stay. Its height reaches past the sprite at both ends.
    const Point wall[4] = {{90, 190}, {102, 190}, {102, 210}, {90, 210}};
    EXPECT_EQ(Polygon::MaskSprite(wall, 4, buffer_.GetCanvas(), maskRect_, MaskPixel, 1, {0, 0}), 1);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"~~RR", "~~RR", "~~RR", "~~RR"}));
    buffer_.Unlock(0, nullptr, {0, 0});
    frame_->BlitSprite(sprite_, 0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(Art(*frame_)[0], "BBRRBBBBBB") << "hidden pixels show the frame";
}

TEST_F(WallMaskTest, TheSecondMaskModeHidesEveryOtherPixel) {
    const Point wall[4] = {{90, 190}, {102, 190}, {102, 210}, {90, 210}};
    // These modes all leave 2 when divided by 4 and act alike; those of the second loop leave 1
    // and hide the wall part in full, as mode 1 does.
    for (const std::int32_t mode : {2, 6, 10, 14}) {
        // Masking overwrites the sprite's pixels, so it is drawn afresh for each mode. Otherwise
        // the holes left by the last mode could pass for the work of this one.
        DrawSprite({"1111", "1111", "1111", "1111"});
        EXPECT_EQ(Polygon::MaskSprite(wall, 4, buffer_.GetCanvas(), maskRect_, MaskPixel, mode, {0, 0}), 1);
        EXPECT_EQ(Masked(), (std::vector<std::string>{"~RRR", "R~RR", "~RRR", "R~RR"})) << mode;
    }
    for (const std::int32_t mode : {5, 9, 13}) {
        DrawSprite({"1111", "1111", "1111", "1111"});
        Polygon::MaskSprite(wall, 4, buffer_.GetCanvas(), maskRect_, MaskPixel, mode, {0, 0});
        EXPECT_EQ(Masked(), (std::vector<std::string>{"~~RR", "~~RR", "~~RR", "~~RR"})) << mode;
    }
}

TEST_F(WallMaskTest, TheAlternateRoutineUsesTheWindingOfTheOutline) {
    // An outline that runs round the sprite twice: even-odd sees it open,
    // the winding rule closed.
    const Point twice[8] = {{98, 198}, {106, 198}, {106, 206}, {98, 206},
                            {98, 198}, {106, 198}, {106, 206}, {98, 206}};
    // A point in the sprite is enclosed twice: an even count is outside by the even-odd rule, a
    // winding of 2 is inside. The even-odd call comes first because it leaves the sprite whole for
    // the second.
    EXPECT_EQ(Polygon::MaskSprite(twice, 8, buffer_.GetCanvas(), maskRect_, MaskPixel, 1, {0, 0}), 1);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"RRRR", "RRRR", "RRRR", "RRRR"}));
    EXPECT_EQ(Polygon::MaskSpriteAlternate(twice, 8, buffer_.GetCanvas(), maskRect_, MaskPixel, 1, {0, 0}),
              1);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"~~~~", "~~~~", "~~~~", "~~~~"}));
}

TEST_F(WallMaskTest, TouchesOnlyTheBufferPartOfTheMaskRectangle) {
    const Point everywhere[4] = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    const Rect smaller{100, 200, 103, 202};
    EXPECT_EQ(Polygon::MaskSprite(everywhere, 4, buffer_.GetCanvas(), smaller, MaskPixel, 1, {0, 0}), 1);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"~~~R", "~~~R", "RRRR", "RRRR"}));
    // A rectangle far larger than the sprite reaches only the locked sprite.
    const Rect larger{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // The rectangle's width, INT_MAX - INT_MIN, doesn't fit in 32 bits. White is passed as the
    // mask value so that the pixels written here differ from the mask pixels already lying around
    // the sprite.
    EXPECT_EQ(Polygon::MaskSprite(everywhere, 4, buffer_.GetCanvas(), larger, 0x00FFFFFF, 1, {0, 0}), 1);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"WWWW", "WWWW", "WWWW", "WWWW"}));
    EXPECT_EQ(buffer_.GetPixels()[4], MaskPixel) << "beyond the sprite's columns";
    EXPECT_EQ(buffer_.GetPixels()[4 * 8], MaskPixel) << "beyond the sprite's rows";
}

TEST_F(WallMaskTest, RefusesBadInputAndReportsABadMode) {
    const Point wall[3] = {{0, 0}, {200, 0}, {0, 300}};
    SetReportsToStandardError(false);
    // Only the two bad modes fall between the two readings of the count, one report from each
    // routine. The checks are EXPECTs, so a failure still reaches the line that turns the reports
    // back on.
    const int before = GetAssertionCount();
    EXPECT_EQ(Polygon::MaskSprite(wall, 3, buffer_.GetCanvas(), maskRect_, MaskPixel, 0, {0, 0}), 0);
    EXPECT_EQ(Polygon::MaskSpriteAlternate(wall, 3, buffer_.GetCanvas(), maskRect_, MaskPixel, 15, {0, 0}),
              0);
    EXPECT_EQ(GetAssertionCount(), before + 2);
    SetReportsToStandardError(true);
    EXPECT_EQ(Polygon::MaskSprite(wall, 2, buffer_.GetCanvas(), maskRect_, MaskPixel, 1, {0, 0}), 0);
    EXPECT_EQ(Polygon::MaskSprite(nullptr, 3, buffer_.GetCanvas(), maskRect_, MaskPixel, 1, {0, 0}), 0);
    EXPECT_EQ(Polygon::MaskSprite(wall, 3, PixelCanvas{}, maskRect_, MaskPixel, 1, {0, 0}), 0);
    EXPECT_EQ(Masked(), (std::vector<std::string>{"RRRR", "RRRR", "RRRR", "RRRR"}));
}

}  // namespace
}  // namespace wf
