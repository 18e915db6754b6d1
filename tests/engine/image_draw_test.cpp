// Drawing palette-indexed images onto surfaces: colour key, clipping at every
// edge, mirroring, tint, grey and warm drawing, blends.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/raster.h"
#include "engine/video_surface.h"
#include "pixel_art.h"
#include "support/row_forms.h"

namespace wf {
namespace {

using platform::Rect;
using test::Art;
using test::BlankSurface;
using test::ImageFromArt;
using test::IndexedImage;

// The digits are palette indices and a dot is index 0; the expected pictures show 1, 2 and 3 as R,
// G and B. The shape differs from its own mirror images, so a draw that flips or shifts it cannot
// pass by luck.
const std::vector<std::string> Arrow = {
    "1.2",
    "113",
    "1..",
};

// The same image is drawn at column 1 with and without the colour key. Over white, index 0 either
// leaves a W or writes its own palette colour, shown as a dot, so the two results differ just in
// the image's four zero pixels.
TEST(ImageDraw, ColourKeyedImagesLeaveIndexZeroAndOpaqueOnesDrawIt) {
    const auto image = ImageFromArt(Arrow);
    const Palette palette = test::TestPalette();
    auto keyed = BlankSurface(5, 3, 'W');
    auto opaque = BlankSurface(5, 3, 'W');
    EXPECT_EQ(keyed->DrawImage(image.View(), palette, 1, 0, nullptr, ImageDraw{DrawFlagColourKey}), 1);
    EXPECT_EQ(opaque->DrawImage(image.View(), palette, 1, 0, nullptr, ImageDraw{0}), 1);
    EXPECT_EQ(Art(*keyed), (std::vector<std::string>{"WRWGW", "WRRBW", "WRWWW"}));
    EXPECT_EQ(Art(*opaque), (std::vector<std::string>{"WR.GW", "WRRBW", "WR..W"}));
}

// With a pitch of 6 for a width of 3, row j starts at byte 6 * j. Stepping by the width instead
// would put the junk bytes into the second row of the picture.
TEST(ImageDraw, RowsFollowThePitchOfTheView) {
    const auto image = ImageFromArt(Arrow, 3);  // three junk bytes (index 9) after every row
    auto surface = BlankSurface(3, 3);
    surface->DrawImage(image.View(), test::TestPalette(), 0, 0, nullptr, ImageDraw{0});
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"R.G", "RRB", "R.."}));
}

// Each of the three views breaks one condition and leaves the others intact: a null pixel pointer,
// a pitch of 2 for rows of 3, and a width of 0. Refusal means a return of 0 with the surface left
// as it was, in contrast to a view that is merely clipped away, which returns 1.
TEST(ImageDraw, RefusesAnEmptyOrMalformedView) {
    auto surface = BlankSurface(3, 3);
    const auto image = ImageFromArt(Arrow);
    const Palette palette = test::TestPalette();
    IndexedImageView noPixels = image.View();
    noPixels.pixels = nullptr;
    IndexedImageView shortPitch = image.View();
    shortPitch.pitch = 2;
    IndexedImageView noWidth = image.View();
    noWidth.width = 0;
    for (const IndexedImageView& view : {noPixels, shortPitch, noWidth}) {
        EXPECT_EQ(surface->DrawImage(view, palette, 0, 0, nullptr, ImageDraw{0}), 0);
    }
    EXPECT_EQ(Art(*surface), test::BlankArt(3, 3));
}

// The oracle for clipping: every image pixel written one by one where it
// lies inside the surface and the clip.
std::vector<std::string> ReferenceDraw(const IndexedImage& image, std::int32_t x, std::int32_t y,
                                       const Rect* clip, std::int32_t width, std::int32_t height,
                                       bool colourKey = true) {
    auto surface = BlankSurface(width, height, 'g');
    const Palette palette = test::TestPalette();
    for (std::int32_t j = 0; j < image.height; ++j) {
        for (std::int32_t i = 0; i < image.width; ++i) {
            // The sums are made in 64 bits because the tests pass positions up to INT_MAX, where
            // adding even one column would overflow a 32-bit integer.
            const std::int64_t px = static_cast<std::int64_t>(x) + i;
            const std::int64_t py = static_cast<std::int64_t>(y) + j;
            const std::uint8_t index = image.pixels[j * image.pitch + i];
            // The surface bounds are tested before the clip, so a clip reaching outside the
            // surface cannot let a write through. With colourKey false, index 0 is written like
            // the other indices.
            if ((colourKey && index == 0) || px < 0 || py < 0 || px >= width || py >= height) {
                continue;
            }
            // Right and bottom are exclusive. An inverted clip such as {4, 4, 2, 2} admits
            // nothing, since no px is both at least 4 and below 2.
            if (clip != nullptr &&
                (px < clip->left || px >= clip->right || py < clip->top || py >= clip->bottom)) {
                continue;
            }
            // The write relies on the surface's rows lying directly after one another, width
            // pixels apart.
            surface->GetPixels()[py * width + px] = ToPixel(palette.entries[index]);
        }
    }
    return Art(*surface);
}

TEST(ImageDraw, ClipsAtEveryEdgeOfTheSurfaceAndTheClipRectangle) {
    // Eleven columns: the opaque path copies eight at a time and then the rest.
    const auto image = ImageFromArt({"12345612345", "5612.412..3", "3.45.6.4123"});
    const Palette palette = test::TestPalette();
    // In order: the whole surface, one pixel in from the left, top and bottom and two from the
    // right, a single column, a rectangle larger than the surface, and an inverted one that lets
    // nothing through.
    const Rect clips[] = {{0, 0, 14, 5}, {1, 1, 12, 4}, {2, 0, 3, 5}, {-10, -10, 100, 100}, {4, 4, 2, 2}};
    for (const bool colourKey : {true, false}) {
        const ImageDraw how{colourKey ? DrawFlagColourKey : 0u};
        for (const Rect& clip : clips) {
            // The offsets run from just outside one edge to just outside the other. At y = -4 the
            // three rows end at -2, and at y = 6 they start below the five-row surface; at x = -12
            // the eleven columns end at -2, and x = 15 is past the last column, 13.
            for (std::int32_t y = -4; y <= 6; ++y) {
                for (std::int32_t x = -12; x <= 15; ++x) {
                    auto surface = BlankSurface(14, 5, 'g');
                    // The result is 1 even where the image misses the clip altogether: drawing
                    // nothing because of clipping counts as success.
                    EXPECT_EQ(surface->DrawImage(image.View(), palette, x, y, &clip, how), 1);
                    ASSERT_EQ(Art(*surface), ReferenceDraw(image, x, y, &clip, 14, 5, colourKey))
                        << "at " << x << "," << y << " clip " << clip.left << "," << clip.top << ","
                        << clip.right << "," << clip.bottom << " colour key " << colourKey;
                }
            }
        }
    }
}

TEST(ImageDraw, HostileCoordinatesDrawNothingOutsideTheSurface) {
    const auto image = ImageFromArt({"1234", "5612", "3.45"});
    const Palette palette = test::TestPalette();
    // The image is 4 wide and 3 high. At -4 it ends just before the surface, and at 3 its last
    // column and last row are cut off. INT_MAX - 3 is chosen for the right edge: adding the width
    // of 4 gives INT_MAX + 1, which no longer fits 32 bits. Of all the pairs only (3, 3) leaves
    // something visible.
    const std::int32_t values[] = {INT_MIN, INT_MIN + 1, -65536, -4, 3, INT_MAX - 3, INT_MAX};
    // Even the width of this clip, right minus left, overflows 32 bits. It contains the whole
    // surface, so the reference below can be drawn with no clip at all.
    const Rect hostileClip{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    for (const std::int32_t y : values) {
        for (const std::int32_t x : values) {
            auto surface = BlankSurface(6, 5, 'g');
            EXPECT_EQ(
                surface->DrawImage(image.View(), palette, x, y, &hostileClip, ImageDraw{DrawFlagColourKey}),
                1);
            EXPECT_EQ(Art(*surface), ReferenceDraw(image, x, y, nullptr, 6, 5)) << x << "," << y;
        }
    }
}

TEST(ImageDraw, WhileLockedTheImageStaysInsideTheLockedRectangle) {
    const auto image = ImageFromArt({"111", "111", "111"});
    auto surface = BlankSurface(5, 4);
    const Rect lock{1, 1, 3, 3};
    ASSERT_EQ(surface->Lock(&lock), 1);
    // Under a lock, positions count from the corner of the locked rectangle. With the lock at (1,
    // 1), the position (-1, -1) is surface pixel (0, 0), so the image spans 0 to 2 and the lock
    // keeps 1 and 2. Counted from the surface corner it would span -1 to 1 and colour pixel (1, 1)
    // alone.
    surface->DrawImage(image.View(), test::TestPalette(), -1, -1, nullptr, ImageDraw{0});
    surface->Unlock();
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{".....", ".RR..", ".RR..", "....."}));
}

// Mirroring turns the picture inside its own rectangle and leaves its position alone: the row
// "12." becomes ".GR" at the same x, not a picture reaching to the left of x.
TEST(ImageDraw, MirrorsWithinTheImageRectangle) {
    const auto image = ImageFromArt({"12.", "3.."});
    const Palette palette = test::TestPalette();
    struct Case {
        std::uint32_t flags;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"RG.", "B.."}},
        {DrawFlagMirrorX, {".GR", "..B"}},
        {DrawFlagMirrorY, {"B..", "RG."}},
        {DrawFlagMirrorX | DrawFlagMirrorY, {"..B", ".GR"}},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(3, 2);
        surface->DrawImage(image.View(), palette, 0, 0, nullptr, ImageDraw{c.flags | DrawFlagColourKey});
        EXPECT_EQ(Art(*surface), c.expected) << std::hex << c.flags;
    }
    // Mirrored and cut at the left edge: the image's right columns are lost.
    auto surface = BlankSurface(3, 2);
    // Clipping has to work on the mirrored picture. The first row mirrored is ".GR", and losing
    // its first column leaves "GR". Cutting the unmirrored row first and then turning the rest
    // would give ".G".
    surface->DrawImage(image.View(), palette, -1, 0, nullptr, ImageDraw{DrawFlagMirrorX | DrawFlagColourKey});
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{"GR.", ".B."}));
}

// Palette colours and tints carry red in the low byte, while pixels carry it in the high one, so
// the inputs and the expected values read in opposite channel order.
TEST(ImageDraw, TintGreyAndWarmChangeEachColour) {
    Palette palette;
    palette.entries[1] = 0x00FF0000 | 0x0000FF;  // magenta: red 255, blue 255
    palette.entries[2] = 0x808080;
    const auto image = ImageFromArt({"12"});
    // The braces in how give flags, tint and level. Tint scales each channel: 0x80 by 0xC0 is 128
    // * 192 / 255, or 96, which is 0x60. Grey is the mean of the channels: magenta gives (255 + 0
    // + 255) / 3 = 170, or 0xAA. Warm without a tint moves that grey up by 21 in red and down by
    // 32 in blue, so 170 becomes 191, 170, 138. With a tint, warm and grey both scale the grey by
    // the tint.
    struct Case {
        const char* what;
        ImageDraw how;
        Pixel first;
        Pixel second;
    } cases[] = {
        {"plain", {0, 0, 0}, 0xFF00FF, 0x808080},
        {"tint", {DrawFlagTint, 0x4080C0, 0}, 0xC00040, 0x604020},  // tint: red 0xC0, green 0x80, blue 0x40
        {"grey", {DrawFlagGrey, 0, 0}, 0xAAAAAA, 0x808080},
        {"warm without a tint", {DrawFlagWarm, 0, 0}, 0xBFAA8A, 0x958060},
        {"warm with a tint colours the grey", {DrawFlagWarm | DrawFlagTint, 0x0000FF, 0}, 0xAA0000, 0x800000},
        {"grey with a tint", {DrawFlagGrey | DrawFlagTint, 0x808080, 0}, 0x555555, 0x404040},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(2, 1);
        surface->DrawImage(image.View(), palette, 0, 0, nullptr, c.how);
        EXPECT_EQ(surface->GetPixel(0, 0), c.first) << c.what;
        EXPECT_EQ(surface->GetPixel(1, 0), c.second) << c.what;
    }
}

// Red is drawn over blue, so the red channel shows the image's share and the blue channel the
// surface's. At level 64 blue falls to 0x3F, about a quarter of 0xFF, and red to 0xBF, about three
// quarters. Level 255 has to leave the surface exactly as it was. The last case pairs that level
// with the half flag: the even mix that results shows the level was ignored.
TEST(ImageDraw, HalfTransparentAndBlendedImagesMixWithTheSurface) {
    const auto image = ImageFromArt({"1.1"});
    const Palette palette = test::TestPalette();
    struct Case {
        const char* what;
        ImageDraw how;
        Pixel mixed;
    } cases[] = {
        {"half", {DrawFlagColourKey | DrawFlagHalfTransparent}, 0x7F007Fu},
        {"level 64: a quarter of the surface", {DrawFlagColourKey | DrawFlagBlend, 0, 64}, 0xBF003Fu},
        {"level 255 leaves the surface", {DrawFlagColourKey | DrawFlagBlend, 0, 255}, 0x0000FFu},
        {"half wins over a blend",
         {DrawFlagColourKey | DrawFlagHalfTransparent | DrawFlagBlend, 0, 255},
         0x7F007Fu},
    };
    for (const Case& c : cases) {
        auto surface = BlankSurface(3, 1, 'B');
        surface->DrawImage(image.View(), palette, 0, 0, nullptr, c.how);
        EXPECT_EQ(surface->GetPixel(0, 0), c.mixed) << c.what;
        EXPECT_EQ(surface->GetPixel(1, 0), 0x0000FFu) << c.what << ": index 0 stays transparent";
    }
}

TEST(ImageDraw, SmallAndLargeImagesShadeTheirColoursAlike) {
    test::ForEachRowForm([&] {
        // Images of fewer than 256 visible pixels are shaded pixel by pixel,
        // larger ones through a table: both must give the same colours.
        Palette palette;
        // The first channel is the index itself, so no two entries are equal and a mixed-up index
        // shows as a wrong colour.
        for (int i = 0; i < 256; ++i) {
            palette.entries[i] = MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i * 7));
        }
        IndexedImage large;
        // 16 by 16 is 256 pixels, exactly the size at which the table takes over, and it holds
        // each index once: index i lies at column i % 16, row i / 16.
        large.width = large.height = large.pitch = 16;
        for (int i = 0; i < 256; ++i) {
            large.pixels.push_back(static_cast<std::uint8_t>(i));
        }
        const ImageDraw how{DrawFlagTint | DrawFlagWarm, 0x20C0F0, 0};
        auto big = BlankSurface(16, 16);
        big->DrawImage(large.View(), palette, 0, 0, nullptr, how);
        for (int i = 0; i < 256; ++i) {
            auto small = BlankSurface(1, 1);
            const std::uint8_t index = static_cast<std::uint8_t>(i);
            // The view points at the local index without owning it, so index must outlive the
            // call. One pixel is far below the table's limit, which forces the other path.
            small->DrawImage(IndexedImageView{&index, 1, 1, 1}, palette, 0, 0, nullptr, how);
            EXPECT_EQ(small->GetPixel(0, 0), big->GetPixel(i % 16, i / 16)) << i;
            // Comparing with ShadeColour as well catches the case where both paths agree on the
            // same wrong colour.
            EXPECT_EQ(small->GetPixel(0, 0), ShadeColour(palette.entries[i], how)) << i;
        }
    });
}

// Opaque images large enough for the palette table, of every width up to 40
// and about a tile's (the rows go sixteen pixels a step, then eight, then
// one by one; a tile's row of 64 all at once), cut at
// each side, mirrored, with rows longer than the image, through a palette
// whose entries carry a top byte: each row form gives the pixels of a draw
// pixel by pixel.
TEST(ImageDraw, OpaqueRowsOfEveryWidthGiveThePixelsOfTheirIndices) {
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette.entries[i] =
            0xA5000000u | MakeColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                     static_cast<std::uint8_t>(i * 7 + 3));
    }
    // No palette entry gives this colour: entries pair a red of i with a green of 255 - i, and
    // 0x12 would need 0xED beside it, not 0x34. An untouched pixel therefore cannot be mistaken
    // for a drawn one.
    constexpr Pixel Under = 0x00123456u;
    struct Case {
        std::int32_t x;
        std::int32_t y;
        std::uint32_t flags;
    };
    const Case cases[] = {{0, 0, 0},
                          {-3, -2, 0},
                          {3, 1, 0},
                          {0, 0, DrawFlagMirrorY},
                          {-1, 2, DrawFlagMirrorY},
                          {2, -1, DrawFlagMirrorX}};
    std::vector<std::int32_t> widths;
    for (std::int32_t width = 1; width <= 40; ++width) {
        widths.push_back(width);
    }
    widths.insert(widths.end(), {63, 64, 65});
    test::ForEachRowForm([&] {
        for (const std::int32_t width : widths) {
            // The added 8 rows make up for the rounding of the division, so an image that is not
            // cut has more than 256 pixels at each width: width 40 gives 14 rows, 560 pixels.
            // Narrow images that are moved can show fewer, or none at all.
            const std::int32_t height = 256 / width + 8;
            const std::int32_t pitch = width + 5;
            std::vector<std::uint8_t> indices(static_cast<std::size_t>(pitch) * height);
            for (std::size_t k = 0; k < indices.size(); ++k) {
                // The step 37 is odd, so the values repeat only after 256 bytes and neighbours
                // differ. The padding bytes follow the same pattern, so reading a row from a wrong
                // start gives wrong colours.
                indices[k] = static_cast<std::uint8_t>(k * 37 + 11);
            }
            const IndexedImageView view{indices.data(), width, height, pitch};
            for (const Case& c : cases) {
                // A column wider than the image and as tall: the moved cases
                // cut it at every side.
                const std::int32_t surfaceWidth = width + 1;
                const std::int32_t surfaceHeight = height;
                auto surface = VideoSurface::Create(surfaceWidth, surfaceHeight);
                std::fill(surface->GetPixels(), surface->GetPixels() + surfaceWidth * surfaceHeight, Under);
                ASSERT_EQ(surface->DrawImage(view, palette, c.x, c.y, nullptr, ImageDraw{c.flags}), 1);
                for (std::int32_t py = 0; py < surfaceHeight; ++py) {
                    for (std::int32_t px = 0; px < surfaceWidth; ++px) {
                        // This works backwards from the surface pixel to the image pixel. In the
                        // case at x = 2 mirrored in X, with a width of 5, surface column 2 gives i
                        // = 0 and takes image column 4. Pixels outside the image must still hold
                        // Under.
                        const std::int32_t i = px - c.x;
                        const std::int32_t j = py - c.y;
                        Pixel expected = Under;
                        if (i >= 0 && i < width && j >= 0 && j < height) {
                            const std::int32_t column = (c.flags & DrawFlagMirrorX) != 0 ? width - 1 - i : i;
                            const std::int32_t row = (c.flags & DrawFlagMirrorY) != 0 ? height - 1 - j : j;
                            expected = ToPixel(
                                palette.entries[indices[static_cast<std::size_t>(row * pitch + column)]]);
                        }
                        // A failed ASSERT returns from the lambda only, so the caller that runs
                        // the row forms gets control back after it.
                        ASSERT_EQ(surface->GetPixel(px, py), expected)
                            << "width " << width << " at " << c.x << "," << c.y << " flags " << c.flags
                            << " pixel " << px << "," << py;
                    }
                }
            }
        }
    });
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// The oracle of scaled and mirrored draws: image pixel (i, j) covers the
// scale x scale square of its place in the drawn (mirrored) picture.
std::vector<std::string> ReferenceScaledDraw(const IndexedImage& image, std::int32_t x, std::int32_t y,
                                             std::int32_t scale, bool mirrorX, bool mirrorY,
                                             std::int32_t width, std::int32_t height) {
    auto surface = BlankSurface(width, height, 'g');
    const Palette palette = test::TestPalette();
    for (std::int32_t j = 0; j < image.height; ++j) {
        for (std::int32_t i = 0; i < image.width; ++i) {
            const std::uint8_t index = image.pixels[j * image.pitch + i];
            if (index == 0) {
                continue;
            }
            // The mirror is applied in image pixels, before scaling, so a whole square changes
            // place. Index 0 was skipped above, which makes this the reference for colour-keyed
            // draws only.
            const std::int64_t column = mirrorX ? image.width - 1 - i : i;
            const std::int64_t row = mirrorY ? image.height - 1 - j : j;
            for (std::int32_t dy = 0; dy < scale; ++dy) {
                for (std::int32_t dx = 0; dx < scale; ++dx) {
                    // For example, with x = -3, scale 3, column 2 and dx 1, the pixel lands at -3
                    // + 6 + 1 = 4. Squares that cross an edge are cut pixel by pixel, so part of a
                    // square may remain.
                    const std::int64_t px = x + column * scale + dx;
                    const std::int64_t py = y + row * scale + dy;
                    if (px >= 0 && py >= 0 && px < width && py < height) {
                        surface->GetPixels()[py * width + px] = ToPixel(palette.entries[index]);
                    }
                }
            }
        }
    }
    return Art(*surface);
}

TEST(ImageDraw, DoubleSizeDrawsEveryPixelAsASquare) {
    const auto image = ImageFromArt({"12", "3."});
    auto surface = BlankSurface(5, 4);
    // Only the flags are given here; the scale keeps its default, at which the tests above draw
    // pixel for pixel.
    ImageDraw how{DrawFlagColourKey};
    how.scale = 2;
    surface->DrawImage(image.View(), test::TestPalette(), 1, 0, nullptr, how);
    EXPECT_EQ(Art(*surface), (std::vector<std::string>{".RRGG", ".RRGG", ".BB..", ".BB.."}));
    how.scale = 0;
    auto unscaled = BlankSurface(2, 2);
    unscaled->DrawImage(image.View(), test::TestPalette(), 0, 0, nullptr, how);
    EXPECT_EQ(Art(*unscaled), (std::vector<std::string>{"RG", "B."})) << "a scale below 1 counts as 1";
}

TEST(ImageDraw, ScaledImagesAreMirroredAndClippedWhole) {
    const auto image = ImageFromArt({"123", "4.5"});
    for (const std::int32_t scale : {2, 3}) {
        for (const std::uint32_t mirror :
             {0u, DrawFlagMirrorX, DrawFlagMirrorY, DrawFlagMirrorX | DrawFlagMirrorY}) {
            // At scale 3 the image is 9 by 6, so x = -10 and y = -7 put it just outside the
            // surface, as do x = 8 and y = 6 on the far sides. The steps between cut squares at
            // each possible point.
            for (std::int32_t y = -7; y <= 6; y += 1) {
                for (std::int32_t x = -10; x <= 8; x += 1) {
                    auto surface = BlankSurface(8, 6, 'g');
                    ImageDraw how{DrawFlagColourKey | mirror};
                    how.scale = scale;
                    ASSERT_EQ(surface->DrawImage(image.View(), test::TestPalette(), x, y, nullptr, how), 1);
                    ASSERT_EQ(Art(*surface),
                              ReferenceScaledDraw(image, x, y, scale, (mirror & DrawFlagMirrorX) != 0,
                                                  (mirror & DrawFlagMirrorY) != 0, 8, 6))
                        << "scale " << scale << " mirror " << mirror << " at " << x << "," << y;
                }
            }
        }
    }
    auto surface = BlankSurface(4, 4);
    ImageDraw huge{DrawFlagColourKey};
    huge.scale = INT_MAX;
    EXPECT_EQ(surface->DrawImage(image.View(), test::TestPalette(), INT_MIN, INT_MAX, nullptr, huge), 1);
    // The first row and column cover INT_MIN to -2, because INT_MIN + INT_MAX is -1, where the
    // second ones begin. The surface thus lies inside image pixel (1, 1), which is index 0. The
    // full size, three times INT_MAX, does not fit 32 bits.
    EXPECT_EQ(surface->DrawImage(image.View(), test::TestPalette(), INT_MIN, INT_MIN, nullptr, huge), 1);
    EXPECT_EQ(Art(*surface), test::BlankArt(4, 4)) << "index 0 of the second row covers it";
    EXPECT_EQ(surface->DrawImage(image.View(), test::TestPalette(), 0, 0, nullptr, huge), 1);
    EXPECT_EQ(Art(*surface), test::BlankArt(4, 4, 'R')) << "the first pixel covers everything";
}

TEST(ImageDraw, FullColourImagesDrawLikeTheirPaletteColours) {
    // A colour view holding each index's palette colour draws exactly as
    // the opaque indexed image does, whatever the options.
    const auto image = ImageFromArt({"1234", "5670", "7531"});
    const Palette palette = test::TestPalette();
    std::vector<Colour> colours;
    // The copy takes in the whole buffer in order, padding included, so the colour view can share
    // the indexed image's pitch.
    for (const std::uint8_t index : image.pixels) {
        colours.push_back(palette.entries[index]);
    }
    const ColourImageView colourView{colours.data(), image.width, image.height, image.pitch};
    const std::uint32_t flagSets[] = {0,
                                      DrawFlagTint,
                                      DrawFlagGrey,
                                      DrawFlagWarm,
                                      DrawFlagWarm | DrawFlagTint,
                                      DrawFlagHalfTransparent | DrawFlagMirrorX,
                                      DrawFlagBlend | DrawFlagMirrorY};
    // Together with y = -1 this cuts the top and left at both scales. At scale 2 the 8 by 6
    // picture covers rows -1 to 4, so the top squares lose half their height and the clip also
    // cuts the right and bottom.
    const Rect clip{1, 0, 6, 4};
    for (const std::uint32_t flags : flagSets) {
        for (const std::int32_t scale : {1, 2}) {
            ImageDraw how{flags, 0x3060C0, 100};
            how.scale = scale;
            auto indexed = BlankSurface(7, 5, 'W');
            auto full = BlankSurface(7, 5, 'W');
            indexed->DrawImage(image.View(), palette, 0, -1, &clip, how);
            // The colour key flag is added for this draw only. A colour view has no index to
            // compare, so the flag must change nothing: the black of index 0 still has to cover
            // the white surface, as it does in the indexed draw.
            EXPECT_EQ(full->DrawColourImage(
                          colourView, 0, -1, &clip,
                          ImageDraw{how.flags | DrawFlagColourKey, how.tint, how.level, how.scale}),
                      1);
            for (std::int32_t y = 0; y < 5; ++y) {
                for (std::int32_t x = 0; x < 7; ++x) {
                    ASSERT_EQ(full->GetPixel(x, y), indexed->GetPixel(x, y))
                        << "flags " << flags << " scale " << scale << " at " << x << "," << y;
                }
            }
        }
    }
    auto surface = BlankSurface(2, 2);
    EXPECT_EQ(surface->DrawColourImage(ColourImageView{}, 0, 0, nullptr, ImageDraw{}), 0);
    EXPECT_EQ(surface->DrawColourImage(ColourImageView{colours.data(), 4, 3, 2}, 0, 0, nullptr, ImageDraw{}),
              0)
        << "a pitch shorter than a row";
    // This comes last because the surface is lost from here on. The view is the valid one drawn
    // above, so the 0 is due to the surface alone.
    surface->SimulateLost();
    EXPECT_EQ(surface->DrawColourImage(colourView, 0, 0, nullptr, ImageDraw{}), 0);
}

}  // namespace
}  // namespace wf
