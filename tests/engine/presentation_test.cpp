// A drawn frame reaches the window unchanged (dummy video driver).

#include <gtest/gtest.h>

#include "engine/screen_video.h"
#include "pixel_art.h"
#include "platform/window.h"

namespace wf {
namespace {

TEST(Presentation, TheFrameSurfaceIsShownInTheWindow) {
    platform::WindowOptions options;
    options.headless = true;
    options.hidden = true;
    // Declared before the device and video, so it is destroyed after them; the frame holds only a
    // raw pointer to it.
    auto window = platform::Window::Open("presentation", 16, 8, options);
    ASSERT_NE(window, nullptr) << platform::GetLastWindowError();
    DisplayDevice device;
    ScreenVideo video(device, 16, 8, 0);
    VideoSurface& frame = *video.GetFrameSurface();
    frame.AttachWindow(window.get());
    EXPECT_EQ(frame.GetWindow(), window.get());

    ASSERT_EQ(frame.BeginFrame(0, 0), 1);
    const platform::Rect left{0, 0, 8, 8};
    frame.Fill(&left, test::Red);
    frame.DrawLine(8, 4, 15, 4, nullptr, 0x123456);
    const auto image = test::ImageFromArt({"123", "456"});
    // The image covers columns 10 to 12 of rows 0 and 1, clear of the fill on the left and the
    // line on row 4, so each drawing call leaves its own mark.
    frame.DrawImage(image.View(), test::TestPalette(), 10, 0, nullptr, ImageDraw{});
    ASSERT_EQ(frame.Present(0), 1) << platform::GetLastWindowError();

    std::vector<std::uint32_t> shown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_TRUE(window->ReadBack(shown, width, height));
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 8);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(shown[static_cast<std::size_t>(y * 16 + x)], frame.GetPixel(x, y)) << x << "," << y;
        }
    }
    // The loop only shows that window and frame agree; these literals fix the channel order
    // itself. Colour 0x123456 has red 0x56 in its low byte, so it is shown as 0x563412.
    EXPECT_EQ(shown[0], 0xFF0000u) << "red stays red on the way to the window";
    EXPECT_EQ(shown[4 * 16 + 9], 0x563412u);

    ASSERT_EQ(frame.Lock(nullptr), 1);
    EXPECT_EQ(frame.Present(1), 0) << "not while locked";
    // Unlocked first, so that the next refusal can only come from the lost state.
    frame.Unlock();
    frame.SimulateLost();
    EXPECT_EQ(frame.Present(1), 0) << "not while lost";
}

}  // namespace
}  // namespace wf
