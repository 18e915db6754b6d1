// Shaded, alpha-blended triangle fans and squares drawn in software.
#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/display_device.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

ShadedVertex Vertex(float x, float y, float red, float green, float blue, float opacity) {
    return ShadedVertex{x, y, red, green, blue, opacity};
}

// The null rectangle fills the whole surface. The tests pass only black or white, which read the
// same in Colour and Pixel order and so can be compared with GetPixel directly.
std::unique_ptr<VideoSurface> Filled(std::int32_t width, std::int32_t height, Colour colour) {
    std::unique_ptr<VideoSurface> surface = VideoSurface::Create(width, height);
    surface->Fill(nullptr, colour);
    return surface;
}

// Pixel order puts red at shift 16, green at 8 and blue at 0.
std::uint32_t Channel(Pixel pixel, int shift) {
    return (pixel >> shift) & 0xFFu;
}

TEST(Renderer, AnOpaqueFanCoversItsSquareExactlyOnce) {
    // The fog's fan: centre, then the four corners and the first again. At
    // half opacity a pixel drawn twice would come out darker than one drawn
    // once, so every pixel of the square must have the same value.
    std::unique_ptr<VideoSurface> surface = Filled(40, 40, 0xFFFFFF);
    Renderer renderer(*surface);
    // Six vertices make four triangles around the centre, and the repeated first corner closes the
    // last one. Neighbouring triangles share the edges from centre to corner, which is where
    // double drawing or gaps would show.
    const ShadedVertex fan[6] = {Vertex(20, 20, 0, 0, 0, 0.5f), Vertex(4, 4, 0, 0, 0, 0.5f),
                                 Vertex(4, 36, 0, 0, 0, 0.5f),  Vertex(36, 36, 0, 0, 0, 0.5f),
                                 Vertex(36, 4, 0, 0, 0, 0.5f),  Vertex(4, 4, 0, 0, 0, 0.5f)};
    EXPECT_EQ(renderer.DrawFan(fan, 6), DrawOk);
    for (std::int32_t y = 0; y < 40; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 4 && x < 36 && y >= 4 && y < 36;
            // Half-opaque black over white gives 127.5, stored as 0x80; a second pass would leave
            // about 0x40. The far edges are excluded, so a square from 4 to 36 covers pixels 4 to
            // 35.
            ASSERT_EQ(surface->GetPixel(x, y), inside ? 0x808080u : 0xFFFFFFu) << x << ", " << y;
        }
    }
}

TEST(Renderer, FanColoursAndOpacitiesAreInterpolated) {
    std::unique_ptr<VideoSurface> surface = Filled(32, 32, 0xFFFFFF);
    Renderer renderer(*surface);
    // Dark centre, clear corners: the shade fades toward the corners.
    const ShadedVertex clear = Vertex(0, 0, 0, 0, 0, 0);
    // Vertices 1 and 5 stay at the origin, closing the fan, while the lines below move the other
    // three to the remaining corners.
    ShadedVertex fan[6] = {Vertex(16, 16, 0, 0, 0, 1), clear, clear, clear, clear, clear};
    fan[2].y = 32;
    fan[3].x = 32;
    fan[3].y = 32;
    fan[4].x = 32;
    EXPECT_EQ(renderer.DrawFan(fan, 6), DrawOk);
    // Black over white keeps all three channels equal, so one is enough. Pixel (8, 16) lies
    // halfway from the centre to the left edge, at about half opacity. The limits 20 and 235 leave
    // room because a pixel is not sampled exactly at a vertex.
    const std::uint32_t centre = Channel(surface->GetPixel(16, 16), 0);
    const std::uint32_t middle = Channel(surface->GetPixel(8, 16), 0);
    const std::uint32_t corner = Channel(surface->GetPixel(0, 0), 0);
    EXPECT_LT(centre, 20u);
    EXPECT_GT(middle, centre);
    EXPECT_GT(corner, middle);
    EXPECT_GT(corner, 235u);
}

TEST(Renderer, AShadedSquareBlendsBetweenItsCorners) {
    std::unique_ptr<VideoSurface> surface = Filled(8, 8, 0x000000);
    Renderer renderer(*surface);
    // Red at the top-left fading to nothing at the bottom-right corner.
    const ShadedVertex corners[5] = {Vertex(0, 0, 1, 0, 0, 1), Vertex(0, 8, 1, 0, 0, 0.5f),
                                     Vertex(8, 8, 1, 0, 0, 0), Vertex(8, 0, 1, 0, 0, 0.5f),
                                     Vertex(0, 0, 1, 0, 0, 1)};
    EXPECT_EQ(renderer.DrawShadedQuad(corners), DrawOk);
    // Opacity falls as 1 - (x + y) / 16, and over black the red channel is 255 times that. Pixel
    // (7, 7) sampled at its top-left corner gives 2/16, about 32, and at its middle 1/16, about
    // 16; both stay under the limit of 35. The four opacities lie in one plane, so it does not
    // matter which diagonal splits the square.
    const Pixel topLeft = surface->GetPixel(0, 0);
    const Pixel bottomRight = surface->GetPixel(7, 7);
    EXPECT_GT(Channel(topLeft, 16), 220u);
    EXPECT_LT(Channel(bottomRight, 16), 35u);
    EXPECT_EQ(Channel(surface->GetPixel(3, 4), 8), 0u);
    // Symmetric about the diagonal.
    EXPECT_EQ(surface->GetPixel(2, 5), surface->GetPixel(5, 2));
}

TEST(Renderer, DrawsInTheLockedFrameAndItsClip) {
    std::unique_ptr<VideoSurface> surface = Filled(20, 20, 0xFFFFFF);
    const platform::Rect locked{10, 10, 20, 20};
    ASSERT_EQ(surface->Lock(&locked), 1);
    // The clip is counted from the corner of the locked rectangle, not of the surface: 0 to 5
    // across and 0 to 10 down become surface columns 10 to 14 and rows 10 to 19. The square
    // reaches far past both on every side, so only these limits shape the result.
    const platform::Rect clip{0, 0, 5, 10};
    Renderer renderer(*surface, &clip);
    const ShadedVertex corners[5] = {Vertex(-30, -30, 0, 0, 0, 1), Vertex(-30, 60, 0, 0, 0, 1),
                                     Vertex(60, 60, 0, 0, 0, 1), Vertex(60, -30, 0, 0, 0, 1),
                                     Vertex(-30, -30, 0, 0, 0, 1)};
    EXPECT_EQ(renderer.DrawShadedQuad(corners), DrawOk);
    surface->Unlock();
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            const bool drawn = x >= 10 && x < 15 && y >= 10;
            ASSERT_EQ(surface->GetPixel(x, y), drawn ? 0u : 0xFFFFFFu) << x << ", " << y;
        }
    }
}

TEST(Renderer, RefusesBadVerticesAndReportsBusyOrLostSurfaces) {
    std::unique_ptr<VideoSurface> surface = Filled(8, 8, 0xFFFFFF);
    Renderer renderer(*surface);
    const ShadedVertex fan[3] = {Vertex(0, 0, 0, 0, 0, 1), Vertex(0, 8, 0, 0, 0, 1),
                                 Vertex(8, 8, 0, 0, 0, 1)};
    EXPECT_EQ(renderer.DrawFan(fan, 2), DrawInvalidParams);
    EXPECT_EQ(renderer.DrawFan(nullptr, 3), DrawInvalidParams);
    // A copy takes the bad coordinate, leaving the good fan for the draws below.
    ShadedVertex broken[3] = {fan[0], fan[1], fan[2]};
    broken[1].x = std::nanf("");
    EXPECT_EQ(renderer.DrawFan(broken, 3), DrawInvalidParams);
    // Makes the surface busy for one draw: the first attempt is refused and changes nothing, and
    // the same call then succeeds. Pixel (1, 6) lies well inside the triangle, so it shows both
    // outcomes.
    surface->SimulateStillDrawing(1);
    EXPECT_EQ(renderer.DrawFan(fan, 3), DrawStillDrawing);
    EXPECT_EQ(surface->GetPixel(1, 6), 0xFFFFFFu);
    EXPECT_EQ(renderer.DrawFan(fan, 3), DrawOk);
    EXPECT_EQ(surface->GetPixel(1, 6), 0u);
    // Comes last because nothing in the test restores the surface afterwards.
    surface->SimulateLost();
    EXPECT_EQ(renderer.DrawShadedQuad(fan), DrawSurfaceLost);
}

}  // namespace
}  // namespace wf
