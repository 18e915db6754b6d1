// The rain and snow shared between the game thread (starting, moving,
// thickening and emptying the systems, the view's weather state) and the
// drawing thread (the view's weather draw): every frame sees a whole array
// or none, and the run is clean under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "area/area_view.h"
#include "area/weather.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

TEST(WeatherThreads, TheGameThreadMovesAndEmptiesTheShowersWhileTheyAreDrawn) {
    AreaView view(5120, 3840);
    Weather weather;
    view.SetWeather(&weather);
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::atomic<int> faults{0};

    std::thread drawing([&] {
        std::unique_ptr<VideoSurface> frame = VideoSurface::Create(640, 480);
        while (!done.load()) {
            if (view.DrawWeather(frame.get(), 0, nullptr) != 1 || frame->IsLocked()) {
                faults.fetch_add(1);
            }
            frames.fetch_add(1);
            // Frames come at a pace, as the drawing thread's do: a loop that
            // took the locks again at once would starve the game thread.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    const platform::Point at{1000, 600};
    WeatherStepContext context;
    context.areaHasWeather = true;
    context.moving = true;
    for (std::int32_t step = 0; step < 3000; ++step) {
        const std::uint16_t kind = step % 600 < 300 ? Weather::Rain : Weather::Snow;
        switch (step % 100) {
            case 0:
                weather.rain.Start(&at, &ViewportStandard);
                weather.snow.Start(&at, &ViewportStandard);
                break;
            case 99:
                weather.rain.Clear();
                weather.snow.Clear();
                break;
            default:
                break;
        }
        const std::int32_t shift = (step % 50) * 8;
        context.view = {at.x + shift, at.y + shift / 2, at.x + shift + 512, at.y + shift / 2 + 384};
        weather.rain.SetActiveCount(step % 251);
        weather.snow.SetActiveCount(250 - step % 251);
        weather.rain.Step(context);
        weather.snow.Step(context);
        view.SetWeatherState(0xB4B4B4, kind, static_cast<std::uint16_t>(4 * (step % 4)), 0);
        if (step % 10 == 0) {
            std::this_thread::yield();
        }
    }
    while (frames.load() < 20) {
        std::this_thread::yield();
    }
    done.store(true);
    drawing.join();
    EXPECT_EQ(faults.load(), 0);
}

}  // namespace
}  // namespace wf
