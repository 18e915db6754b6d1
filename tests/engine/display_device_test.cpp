// Surface-to-surface copies, scaled copies and colour fills; lost and busy
// surfaces and the retry through CheckResult.

#include "engine/display_device.h"

#include <gtest/gtest.h>

#include <climits>

#include "pixel_art.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankArt;
using test::SurfaceFromArt;

// Upper-case G, the key colour used below, stands at (1, 0) and (3, 1). The lower-case g at (1, 1)
// and (3, 2) is a different pixel, so a keyed copy must still draw it.
const std::vector<std::string> Source = {
    "RGBW",
    "YgRG",
    "BWYg",
};

// The oracle: each pixel of the source rectangle copied on its own.
std::vector<std::string> ReferenceBlit(const std::vector<std::string>& target, std::int32_t x, std::int32_t y,
                                       const Rect& from, std::uint32_t flags, char key) {
    // Starts from the target's own art, so a pixel skipped below keeps what was there before the
    // copy.
    std::vector<std::string> out = target;
    const std::int64_t width = static_cast<std::int64_t>(from.right) - from.left;
    const std::int64_t height = static_cast<std::int64_t>(from.bottom) - from.top;
    for (std::int64_t j = 0; j < height; ++j) {
        for (std::int64_t i = 0; i < width; ++i) {
            // Mirroring turns the rectangle as given, before anything is cut off. For left -2 and
            // right 6 the width is 8, so i = 0 reads column 5, which is outside, and i = 2 reads
            // column 3. Cutting first would move the axis whenever the two sides lose different
            // amounts.
            const std::int64_t sx = from.left + ((flags & BlitMirrorLeftRight) != 0 ? width - 1 - i : i);
            const std::int64_t sy = from.top + ((flags & BlitMirrorTopBottom) != 0 ? height - 1 - j : j);
            const std::int64_t tx = x + i;
            const std::int64_t ty = y + j;
            if (sx < 0 || sy < 0 || sy >= static_cast<std::int64_t>(Source.size()) ||
                sx >= static_cast<std::int64_t>(Source[0].size()) || tx < 0 || ty < 0 ||
                ty >= static_cast<std::int64_t>(out.size()) ||
                tx >= static_cast<std::int64_t>(out[0].size())) {
                continue;
            }
            const char c = Source[sy][sx];
            if ((flags & BlitSourceColourKey) != 0 && c == key) {
                continue;
            }
            out[ty][tx] = c;
        }
    }
    return out;
}

TEST(DisplayDeviceBlit, CopiesTheSourceRectangleClippedToBothSurfaces) {
    DisplayDevice device;
    auto source = SurfaceFromArt(Source);
    source->SetColourKey(ToPixel(test::Green));
    // In turn the whole source, a part of it, a rectangle reaching past all four edges, the last
    // column and an empty one, which must still answer DrawOk.
    const Rect rects[] = {{0, 0, 4, 3}, {1, 1, 3, 3}, {-2, -1, 6, 5}, {3, 0, 4, 3}, {2, 2, 2, 2}};
    const std::uint32_t flagSets[] = {0, BlitSourceColourKey, BlitMirrorLeftRight, BlitMirrorTopBottom,
                                      BlitMirrorLeftRight | BlitMirrorTopBottom | BlitSourceColourKey};
    for (const Rect& from : rects) {
        for (const std::uint32_t flags : flagSets) {
            // The range includes copies that miss the 5 x 4 target: the whole source at x = -5
            // ends before column 0, and at x = 5 it starts behind the last column.
            for (std::int32_t y = -4; y <= 5; ++y) {
                for (std::int32_t x = -5; x <= 6; ++x) {
                    auto target = SurfaceFromArt(BlankArt(5, 4));
                    ASSERT_EQ(device.Blit(target.get(), x, y, source.get(), &from, flags | BlitWait), DrawOk);
                    // ASSERT ends the test at the first mismatch; with 3000 copies in these loops
                    // EXPECT could repeat one error thousands of times.
                    ASSERT_EQ(Art(*target), ReferenceBlit(BlankArt(5, 4), x, y, from, flags, 'G'))
                        << "rect " << from.left << "," << from.top << "," << from.right << "," << from.bottom
                        << " flags " << flags << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DisplayDeviceBlit, HostilePositionsAndRectanglesCopyNothingOutside) {
    DisplayDevice device;
    auto source = SurfaceFromArt(Source);
    const std::int32_t values[] = {INT_MIN, -1, 0, 2, INT_MAX};
    for (const std::int32_t a : values) {
        for (const std::int32_t b : values) {
            // Pairs with a > b are turned round and those with a == b are empty. From INT_MIN to
            // INT_MAX the width is 2^32 - 1, which a signed 32-bit value cannot hold. The answer
            // is DrawOk throughout, since having nothing to copy is no error.
            const Rect from{a, a, b, b};
            auto target = SurfaceFromArt(BlankArt(5, 4));
            EXPECT_EQ(device.Blit(target.get(), b, a, source.get(), &from, BlitMirrorLeftRight), DrawOk);
            EXPECT_EQ(device.Blit(target.get(), a, b, source.get(), &from, 0), DrawOk);
            EXPECT_EQ(device.BlitScaled(target.get(), &from, source.get(), nullptr, 0), DrawOk);
            EXPECT_EQ(device.BlitScaled(target.get(), nullptr, source.get(), &from, BlitMirrorTopBottom),
                      DrawOk);
            EXPECT_EQ(device.ColourFill(target.get(), &from, 0xFF, 0), DrawOk);
        }
    }
}

TEST(DisplayDeviceBlit, AColourKeyedCopyNeedsASourceKey) {
    DisplayDevice device;
    auto source = SurfaceFromArt(Source);
    auto target = SurfaceFromArt(BlankArt(4, 3));
    // No key is set on the source here, so BlitSourceColourKey has nothing to compare with and is
    // refused instead of being ignored.
    EXPECT_EQ(device.Blit(target.get(), 0, 0, source.get(), nullptr, BlitSourceColourKey), DrawInvalidParams);
    EXPECT_EQ(device.BlitScaled(target.get(), nullptr, source.get(), nullptr, BlitSourceColourKey),
              DrawInvalidParams);
    EXPECT_EQ(Art(*target), BlankArt(4, 3));
    EXPECT_EQ(device.Blit(nullptr, 0, 0, source.get(), nullptr, 0), DrawInvalidParams);
    EXPECT_EQ(device.Blit(target.get(), 0, 0, nullptr, nullptr, 0), DrawInvalidParams);
    EXPECT_EQ(device.ColourFill(nullptr, nullptr, 0, 0), DrawInvalidParams);
}

TEST(DisplayDeviceBlit, ACopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
    DisplayDevice device;
    auto surface = SurfaceFromArt({"RGB..", "WYg.."});
    const Rect from{0, 0, 3, 2};
    // Columns 0 to 2 move to 1 to 3 and overlap themselves. Writing from left to right straight
    // into the surface would read pixels already replaced and turn the first row into four R.
    EXPECT_EQ(device.Blit(surface.get(), 1, 0, surface.get(), &from, 0), DrawOk);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"RRGB.", "WWYg."}));
    // The rectangle now holds RRG and WWY, and turned round in place these give GRR and YWW;
    // columns 3 and 4 lie outside it and stay.
    EXPECT_EQ(device.Blit(surface.get(), 0, 0, surface.get(), &from, BlitMirrorLeftRight), DrawOk);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"GRRB.", "YWWg."}));
    const Rect row{0, 0, 5, 1};
    const Rect wide{0, 0, 10, 2};
    // Row 0 is both source and target. Doubled in width, its first three pixels GRR give GGRRRR,
    // cut to the five columns as GGRRR. A second row taken from the new row 0 would read GGGGR
    // instead.
    EXPECT_EQ(device.BlitScaled(surface.get(), &wide, surface.get(), &row, 0), DrawOk);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"GGRRR", "GGRRR"}));
    auto column = SurfaceFromArt({"R", "G", "B", "."});
    const Rect top{0, 0, 1, 3};
    EXPECT_EQ(device.Blit(column.get(), 0, 1, column.get(), &top, 0), DrawOk);
    EXPECT_EQ(Art(*column), (std::vector<std::string>{"R", "R", "G", "B"})) << "moved down over itself";
}

// Each case runs twice: copied at once onto one surface, and held in a batch and flushed onto
// another. The direct copies are the measure, so the order of holding has to show in the result.
TEST(BlitBatch, HeldCopiesLeaveWhatTheCopiesOneAfterAnotherLeave) {
    DisplayDevice device;
    auto source = SurfaceFromArt(Source);
    source->SetColourKey(ToPixel(test::Green));
    auto other = SurfaceFromArt({"WWWW", "gBgB", "YYYY"});
    other->SetColourKey(ToPixel(test::Green));
    auto tall = SurfaceFromArt({"RgB", "gWg", "YYg", "BgR", "WWW", "gYB"});
    tall->SetColourKey(ToPixel(test::Green));
    struct Copy {
        VideoSurface* from;
        std::int32_t x;
        std::int32_t y;
        Rect rect;
        std::uint32_t flags;
    };
    // Overlapping copies at other rows (a later copy must still win), keyed
    // ones, copies cut at every edge, a mirrored one (run at once) and
    // rectangles reaching beyond their source.
    const std::vector<std::vector<Copy>> cases = {
        {{source.get(), 0, 0, {0, 0, 4, 3}, 0}, {other.get(), 1, 1, {0, 0, 4, 3}, BlitSourceColourKey}},
        {{other.get(), 0, 1, {0, 0, 4, 3}, 0}, {source.get(), 0, 0, {0, 0, 4, 3}, 0}},
        {{source.get(), -2, -1, {0, 0, 4, 3}, BlitSourceColourKey}, {other.get(), 3, 2, {0, 0, 4, 3}, 0}},
        {{source.get(), 1, 0, {-1, -1, 6, 5}, 0}, {other.get(), 0, 0, {1, 1, 3, 2}, BlitSourceColourKey}},
        {{source.get(), 0, 0, {0, 0, 4, 3}, 0},
         {other.get(), 0, 0, {0, 0, 4, 3}, BlitMirrorLeftRight},
         {source.get(), 2, 1, {0, 0, 2, 2}, BlitSourceColourKey}},
        {{source.get(), 9, 9, {0, 0, 4, 3}, 0}, {source.get(), 0, 0, {2, 2, 2, 2}, 0}},
        // Enough copies of tall sources that the batch reads rows ahead.
        {{tall.get(), 0, 0, {0, 0, 3, 6}, 0},
         {tall.get(), 2, 0, {0, 0, 3, 6}, BlitSourceColourKey},
         {other.get(), 1, 1, {0, 0, 4, 3}, 0},
         {tall.get(), -1, -2, {0, 0, 3, 6}, BlitSourceColourKey},
         {tall.get(), 4, 0, {0, 1, 3, 6}, 0}},
    };
    // In case 1, counted from 0, the first copy covers rows 1 to 3 and the second rows 0 to 2, so
    // rows 1 and 2 must end as the second's and only row 3 keeps the first's YYYY. In case 4 the
    // keyed G at source (1, 0) falls on (3, 1) and is skipped, so the g of the mirrored copy
    // before it must already be there.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto oneByOne = SurfaceFromArt(BlankArt(5, 4));
        auto held = SurfaceFromArt(BlankArt(5, 4));
        BlitBatch batch;
        for (const Copy& copy : cases[i]) {
            ASSERT_EQ(device.Blit(oneByOne.get(), copy.x, copy.y, copy.from, &copy.rect, copy.flags), DrawOk);
            // Hold answers DrawOk for copies that draw nothing as well, such as the one at (9, 9)
            // and the empty rectangle in case 5.
            ASSERT_EQ(batch.Hold(device, held.get(), copy.x, copy.y, copy.from, copy.rect, copy.flags),
                      DrawOk);
        }
        EXPECT_FALSE(batch.HoldsSource(nullptr));
        (void)batch.Flush();
        EXPECT_TRUE(batch.IsEmpty());
        EXPECT_EQ(Art(*held), Art(*oneByOne)) << "case " << i;
    }
    // A held copy from a surface that stays lost is skipped.
    auto target = SurfaceFromArt(BlankArt(5, 4));
    BlitBatch batch;
    ASSERT_EQ(batch.Hold(device, target.get(), 0, 0, source.get(), Rect{0, 0, 4, 3}, 0), DrawOk);
    EXPECT_TRUE(batch.HoldsSource(source.get()));
    // The surface is lost only after Hold took the copy, so it is Flush that meets the loss. With
    // restoring refused it drops the copy and answers 0.
    source->SimulateRestoreRefused(true);
    source->SimulateLost();
    EXPECT_EQ(batch.Flush(), 0u);
    EXPECT_EQ(Art(*target), BlankArt(5, 4));
}

TEST(DisplayDeviceBlitScaled, TakesTheSourcePixelUnderEachTargetCentre) {
    DisplayDevice device;
    auto source = SurfaceFromArt({"RG", "BW"});
    auto grown = SurfaceFromArt(BlankArt(5, 4));
    const Rect to{0, 0, 4, 4};
    // Target pixel i reads source pixel (i + 0.5) * source size / target size, rounded down.
    // Growing 2 to 4, columns 0 and 1 give 0.25 and 0.75, so source column 0, and columns 2 and 3
    // give column 1.
    EXPECT_EQ(device.BlitScaled(grown.get(), &to, source.get(), nullptr, 0), DrawOk);
    EXPECT_EQ(Art(*grown), (std::vector<std::string>{"RRGG.", "RRGG.", "BBWW.", "BBWW."}));

    auto line = SurfaceFromArt({"RGBW"});
    auto shrunk = SurfaceFromArt(BlankArt(2, 1));
    // Four pixels into two: the centres fall at 0.5 * 2 = 1 and 1.5 * 2 = 3, which picks G and W.
    EXPECT_EQ(device.BlitScaled(shrunk.get(), nullptr, line.get(), nullptr, 0), DrawOk);
    EXPECT_EQ(Art(*shrunk), (std::vector<std::string>{"GW"}));
    // Mirroring turns the source before sampling: positions 1 and 3 of WBGR are B and R. Turning
    // the finished GW round would give WG.
    EXPECT_EQ(device.BlitScaled(shrunk.get(), nullptr, line.get(), nullptr, BlitMirrorLeftRight), DrawOk);
    EXPECT_EQ(Art(*shrunk), (std::vector<std::string>{"BR"}));

    auto keyed = SurfaceFromArt({"RG", "BW"});
    keyed->SetColourKey(ToPixel(test::Green));
    auto clipped = SurfaceFromArt(BlankArt(3, 3));
    // Six pixels wide for two source pixels, so each covers three. Target column 0 is the third of
    // these and shows source column 0; columns 1 and 2 show column 1. Rows go the same way, and in
    // row 0 the keyed G leaves two pixels blank.
    const Rect offCorner{-2, -2, 4, 4};
    EXPECT_EQ(device.BlitScaled(clipped.get(), &offCorner, keyed.get(), nullptr, BlitSourceColourKey),
              DrawOk);
    EXPECT_EQ(Art(*clipped), (std::vector<std::string>{"R..", "BWW", "BWW"}));
}

TEST(DisplayDeviceFill, FillsTheRectangleCutToTheSurface) {
    DisplayDevice device;
    auto target = SurfaceFromArt(BlankArt(4, 3));
    const Rect rect{2, -5, 9, 2};
    // Cutting {2, -5, 9, 2} to the 4 x 3 surface leaves columns 2 and 3 of rows 0 and 1.
    EXPECT_EQ(device.ColourFill(target.get(), &rect, ToPixel(test::Red), BlitWait), DrawOk);
    EXPECT_EQ(Art(*target), (std::vector<std::string>{"..RR", "..RR", "...."}));
    EXPECT_EQ(device.ColourFill(target.get(), nullptr, ToPixel(test::Blue), 0), DrawOk);
    EXPECT_EQ(Art(*target), BlankArt(4, 3, 'B'));
}

TEST(DisplayDeviceRetry, ALostSurfaceIsRestoredAndTheCopyTriedAgain) {
    DisplayDevice device;
    auto source = device.CreateSurface(4, 3);
    auto target = device.CreateSurface(4, 3);
    test::Paint(*source, Source);
    source->SimulateLost();
    const Rect whole{0, 0, 4, 3};
    int tries = 0;
    DrawResult result;
    // The callers' loop: copy, and again while CheckResult says so.
    do {
        ++tries;
        // The first try meets the lost source and CheckResult restores it; the second succeeds,
        // which makes two tries. DrawOk ends the loop before CheckResult is asked.
        result = device.Blit(target.get(), 0, 0, source.get(), &whole, BlitWait);
    } while (result != DrawOk && device.CheckResult(result));
    EXPECT_EQ(result, DrawOk);
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(source->IsLost());
    EXPECT_EQ(Art(*target), Source) << "a restored memory surface keeps its pixels";

    target->SimulateLost();
    EXPECT_EQ(device.ColourFill(target.get(), nullptr, 0, 0), DrawSurfaceLost);
    EXPECT_EQ(device.Blit(target.get(), 0, 0, source.get(), nullptr, 0), DrawSurfaceLost)
        << "the target is lost";
    EXPECT_EQ(Art(*target), Source) << "nothing was drawn into it";
    // RepeatWhileBusy runs the same loop itself: the fill fails on the lost target, the surface is
    // restored and the next fill goes through.
    EXPECT_EQ(device.RepeatWhileBusy([&] { return device.ColourFill(target.get(), nullptr, 0, 0); }), DrawOk);
    EXPECT_EQ(Art(*target), BlankArt(4, 3));
}

TEST(DisplayDeviceRetry, StillDrawingIsTriedAgainUntilItFinishes) {
    DisplayDevice device;
    auto source = device.CreateSurface(2, 2);
    auto target = device.CreateSurface(2, 2);
    target->SimulateStillDrawing(3);
    int tries = 0;
    EXPECT_EQ(device.RepeatWhileBusy([&] {
        ++tries;
        return device.Blit(target.get(), 0, 0, source.get(), nullptr, 0);
    }),
              DrawOk);
    EXPECT_EQ(tries, 4);
    EXPECT_TRUE(device.CheckResult(DrawStillDrawing));
    // False means no retry, not success: DrawOk, bad parameters and a busy surface all get it, so
    // a caller has to look at the result itself.
    EXPECT_FALSE(device.CheckResult(DrawOk));
    EXPECT_FALSE(device.CheckResult(DrawInvalidParams));
    EXPECT_FALSE(device.CheckResult(DrawSurfaceBusy));
}

TEST(DisplayDeviceRetry, GivesUpWhenASurfaceCannotBeRestoredOrStaysBusy) {
    DisplayDevice device;
    auto source = device.CreateSurface(2, 2);
    auto target = device.CreateSurface(2, 2);
    target->SimulateLost();
    target->SimulateRestoreRefused(true);
    EXPECT_FALSE(device.CheckResult(DrawSurfaceLost));
    EXPECT_FALSE(device.RestoreAllSurfaces());
    int tries = 0;
    EXPECT_EQ(device.RepeatWhileBusy([&] {
        ++tries;
        return device.Blit(target.get(), 0, 0, source.get(), nullptr, 0);
    }),
              DrawSurfaceLost);
    EXPECT_EQ(tries, 1);

    target->SimulateRestoreRefused(false);
    EXPECT_TRUE(device.RestoreAllSurfaces());
    // More busy answers than RepeatWhileBusy has tries, so it ends at MaxTries and hands back the
    // last result. The surface had to be restored first, or the fill would report the loss
    // instead.
    target->SimulateStillDrawing(DisplayDevice::MaxTries + 10);
    tries = 0;
    EXPECT_EQ(device.RepeatWhileBusy([&] {
        ++tries;
        return device.ColourFill(target.get(), nullptr, 0, 0);
    }),
              DrawStillDrawing);
    EXPECT_EQ(tries, DisplayDevice::MaxTries);
}

TEST(DisplayDeviceRetry, ALostSurfaceTheDeviceCannotRestoreIsNotTriedAgain) {
    DisplayDevice device;
    auto target = device.CreateSurface(2, 2);
    auto stranger = VideoSurface::Create(2, 2);  // not the device's
    stranger->SimulateLost();
    int tries = 0;
    EXPECT_EQ(device.RepeatWhileBusy([&] {
        ++tries;
        return device.Blit(target.get(), 0, 0, stranger.get(), nullptr, 0);
    }),
              DrawSurfaceLost);
    // With nothing restored, a second copy would only meet the same lost surface.
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(device.CheckResult(DrawSurfaceLost)) << "nothing was restored";

    std::unique_ptr<VideoSurface> orphan;
    {
        DisplayDevice gone;
        // Held outside the block, the surface lives on after the device that made it is destroyed.
        orphan = gone.CreateSurface(2, 2);
    }
    orphan->SimulateLost();
    EXPECT_EQ(device.Blit(target.get(), 0, 0, orphan.get(), nullptr, 0), DrawSurfaceLost);
    EXPECT_FALSE(device.CheckResult(DrawSurfaceLost)) << "its device is gone";
}

TEST(DisplayDevice, SurfacesMayOutliveTheDevice) {
    std::unique_ptr<VideoSurface> survivor;
    {
        DisplayDevice device;
        survivor = device.CreateSurface(2, 2);
        // Destroyed before the device, as locals go in reverse order, while survivor goes after
        // it, so both orders of destruction are run.
        auto gone = device.CreateSurface(1, 1);
        EXPECT_EQ(survivor->GetDisplayDevice(), &device);
        EXPECT_EQ(device.CreateSurface(0, 1), nullptr);
    }
    // The surface's pointer to its device is cleared when the device goes, so it does not dangle;
    // filling needs no device.
    EXPECT_EQ(survivor->GetDisplayDevice(), nullptr);
    EXPECT_EQ(survivor->Fill(nullptr, test::Red), 1);
}

}  // namespace
}  // namespace wf
