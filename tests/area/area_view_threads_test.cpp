// The area view shared between the game thread (scrolling, paging, the
// weather state, the light, the view shake) and the drawing thread (the draw
// origin, the weather draw, the tint) and read by any thread (the
// conversions): the view position stays inside the world, the paged tiles
// inside the map, and the run is clean under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "area/area_view.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"

namespace wf {
namespace {

constexpr std::int32_t Columns = 40;
constexpr std::int32_t Rows = 30;
constexpr std::int32_t Width = Columns * 64;
constexpr std::int32_t Height = Rows * 64;
// The shake's horizontal and vertical reach in pixels. The drawing thread allows the draw origin
// to leave the legal view positions by this much.
constexpr std::uint8_t Reach[2] = {6, 4};

TEST(AreaViewThreads, ScrollingWeatherAndDrawingShareTheView) {
    AreaView view(Width, Height);
    // These plain fields are set before the threads start, so no other thread can be reading them
    // meanwhile.
    view.columns = Columns;
    view.rows = Rows;
    view.areaFlags = AreaView::DayNightTilesFlag;
    const std::int32_t maxX = Width - view.GetViewportWidth();
    const std::int32_t maxY = Height - view.GetViewportHeight();
    std::atomic<bool> done{false};
    // The worker threads count faults here instead of asserting; the test thread checks the sum
    // once both have ended.
    std::atomic<int> faults{0};

    std::thread drawing([&] {
        DisplayDevice device;
        ScreenVideo video(device, 640, 480, 0);
        view.SetScreenVideo(&video);
        while (!done.load()) {
            {
                // The game thread pages tiles while this runs, so the draw origin is taken and the
                // paged rectangle copied under one hold of the lock. The block ends before the
                // weather is drawn.
                const platform::ScopedLock guard(view.lock, -1);
                view.TakeDrawOrigin();
                const platform::Rect paged = view.pagedRect;
                if (paged.left < -1 || paged.right >= Columns || paged.bottom >= Rows) {
                    faults.fetch_add(1);
                }
            }
            if (view.drawOriginX < -Reach[0] || view.drawOriginX > maxX + Reach[0] ||
                view.drawOriginY < -Reach[1] || view.drawOriginY > maxY + Reach[1]) {
                faults.fetch_add(1);
            }
            view.DrawWeather(video.GetFrameSurface(), 0, nullptr);
            // The tint is a colour of three bytes; a set top byte would mean that a sum had
            // carried out of its channel.
            if ((view.ComputeTint(0) & 0xFF000000u) != 0) {
                faults.fetch_add(1);
            }
        }
    });
    std::thread pointer([&] {
        while (!done.load()) {
            // The point must lie inside the viewport: outside it the answer is (-1, -1), which the
            // check below would count as a fault.
            const platform::Point world = view.ScreenToWorld({300, 200});
            if (world.x < 0 || world.x > Width || world.y < 0 || world.y > Height) {
                faults.fetch_add(1);
            }
        }
    });

    for (std::int32_t step = 0; step < 3000; ++step) {
        switch (step % 5) {
            case 0:
                // The wanted positions run from below zero to beyond the world (x between -200 and
                // 2759), so the clamp works at both ends.
                view.SetViewPosition((step * 97) % (Width + 400) - 200, (step * 61) % (Height + 300) - 150,
                                     1);
                break;
            case 1:
                view.SetKeyScroll(static_cast<std::uint8_t>(step % 9));
                view.Update();
                break;
            case 2:
                view.SetWeatherState(0x707070, 1, static_cast<std::uint16_t>(4 * (step % 4)),
                                     step % 3 == 0 ? 0x40 : 0);
                break;
            case 3:
                view.StartViewEffect(1, 5, Reach);
                view.Update();
                break;
            default:
                view.FadeToDay(static_cast<std::uint8_t>(step % 256), 1);
                view.CentreOnPoint(step % Width, step % Height);
                break;
        }
    }
    // The flag must be set before the joins, as both threads loop until they see it.
    done.store(true);
    drawing.join();
    pointer.join();
    EXPECT_EQ(faults.load(), 0);
    std::int32_t x = 0;
    std::int32_t y = 0;
    view.GetViewPosition(x, y);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, maxX);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, maxY);
}

}  // namespace
}  // namespace wf
