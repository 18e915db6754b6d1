// Loads arbitrary bytes as the game screen's own "CHUI" resource (the
// plain panels stand in for whatever it lacks), clicks every control of its
// panels, switches to and from the game screen and draws a frame into a
// memory surface. The first byte chooses the double-size mode (bit 0); the
// rest is the resource.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "fuzz_resource_folder.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "ui/ui_panel_set.h"

namespace {

constexpr std::int32_t FrameWidth = 320;
constexpr std::int32_t FrameHeight = 240;

wf::fuzz::FolderApplication& SetUp() {
    static wf::fuzz::FolderApplication made = [] {
        wf::fuzz::FolderApplication folderApp = wf::fuzz::NewFolderApplication(true);
        folderApp.app->world.reset();
        folderApp.app->Init();
        folderApp.app->resourceManager.AddFolder(folderApp.folder->Path(), 0);
        // A small frame: the same layouts, clicks and draws over a quarter of
        // the pixels.
        folderApp.app->frameWidth = FrameWidth;
        folderApp.app->frameHeight = FrameHeight;
        // The skipped records' debug lines would go to the log file each run.
        wf::SetDebugFlag(false);
        return folderApp;
    }();
    return made;
}

// Presses and releases the left button over each control's middle, as the
// window delivers them to the active screen.
void ClickEveryControl(wf::Application& app, wf::GameScreen& screen) {
    std::vector<wf::platform::Point> points;
    for (const auto& panel : screen.GetPanelSet().GetPanels()) {
        for (const auto& control : panel->GetControls()) {
            points.push_back(
                {panel->x + control->x + control->width / 2, panel->y + control->y + control->height / 2});
        }
        if (points.size() > 96) {
            break;
        }
    }
    for (const wf::platform::Point& point : points) {
        wf::ScreenBase* active = app.activeScreen.Get();
        if (active == nullptr) {
            return;
        }
        app.lastMouseX = point.x;
        app.lastMouseY = point.y;
        active->OnMouseMove(point.x, point.y);
        active->OnMouseButton(1, true, point.x, point.y, 1);
        active->OnMouseButton(1, false, point.x, point.y, 1);
        if (app.activeScreen.Get() != &screen) {
            // A screen-bar button opened another screen: back to the game.
            if (auto* other = dynamic_cast<wf::Screen*>(app.activeScreen.Get()); other != nullptr) {
                other->SwitchTo(screen);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::fuzz::FolderApplication& made = SetUp();
    wf::Application& app = *made.app;
    made.folder->Write(wf::GameScreen::PanelResourceName, wf::ResourceType::Chui,
                       std::vector<std::uint8_t>(data + 1, data + size));
    app.resourceManager.GetIndex().Refresh();
    app.doubleSizeUi = data[0] & 1;
    static std::unique_ptr<wf::VideoSurface> surface = wf::VideoSurface::Create(FrameWidth, FrameHeight);

    wf::GameScreen& game = *app.gameScreen;
    game.GetPanelSet().Unload();
    game.viewport = wf::platform::Rect{};
    app.activeScreen = app.mainMenuScreen.get();
    app.mainMenuScreen->SwitchTo(game);
    game.Draw(*surface);
    ClickEveryControl(app, game);
    game.GetPanelSet().InvalidateAll(nullptr);
    game.Tick();
    game.Draw(*surface);
    game.SwitchTo(*app.mainMenuScreen);
    app.doubleSizeUi = 0;
    return 0;
}
