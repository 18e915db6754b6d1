#pragma once
// Shared set-up of the wait display tests: the screens' headless application
// with a memory surface as the active screen's surface, the game screen
// active, the displays' fonts (the test font) and flat backgrounds, and the
// loading display's pauses shortened to nothing.
#include <memory>
#include <string>

#include "authoring/bmp_file_writer.h"
#include "authoring/font_file_writer.h"
#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"

namespace wf::test {
using namespace authoring;

class WaitDisplaysTest : public ScreensTest {
protected:
    static constexpr Colour BackgroundColour = 0x400000u;

    void SetUp() override {
        ScreensTest::SetUp();
        surface = VideoSurface::Create(app.frameWidth, app.frameHeight);
        ASSERT_NE(surface, nullptr);
        SetActiveVideoSurface(surface.get());
        app.activeScreen = app.gameScreen.get();
        app.loadingProgressScreen.startPauseMs = 0;
        app.loadingProgressScreen.frameIntervalMs = 0;
        for (const char* font : {"LOADFONT", "WAITFONT", "HINTFONT"}) {
            folder.Write(font, ResourceType::Font, BuildTestFont());
        }
        WritePicture("LOADBG", 640, 480, BackgroundColour);
        WritePicture("WAITBG", 640, 480, BackgroundColour);
    }
    void TearDown() override {
        ForgetActiveVideoSurface(surface.get());
        ScreensTest::TearDown();
    }
    void WritePicture(const std::string& name, std::int32_t width, std::int32_t height, Colour colour) {
        folder.Write(name, ResourceType::Picture, WriteFlatBmp(width, height, colour));
        app.resourceManager.GetIndex().Refresh();
    }

    std::unique_ptr<VideoSurface> surface;
};

}  // namespace wf::test
