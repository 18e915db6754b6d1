// Loads arbitrary bytes as a "CHUI" resource into a screen's panel set, then
// routes a fixed script of mouse moves, presses, releases, double clicks and
// keys over every control, runs hover passes and ticks, and draws the panels
// into a memory surface. The first byte chooses the double-size mode (bit 0)
// and double-byte text (bit 1); the rest is the resource.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/application.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "fuzz_application.h"
#include "resources/chui_file.h"
#include "ui/cursor.h"
#include "ui/ui_panel_set.h"

namespace {

// Built on the first call and kept for the life of the process, so all inputs share one
// application and anything an input leaves in it is seen by the next.
wf::Application& SetUp() {
    static wf::Application* app = [] {
        auto* made = wf::fuzz::NewHeadlessApplication();
        made->Init();
        made->world->options.tooltipDelay = 0;
        return made;
    }();
    return *app;
}

void RouteEvents(wf::Application& app, wf::Screen& screen) {
    wf::UiPanelSet& panels = screen.panelSet;
    const std::uint16_t keys[] = {'A',  '1',  0x08, 0x2E, 0x25, 0x27, 0x26, 0x28, 0x21, 0x22,
                                  0x24, 0x23, 0x0D, 0x20, 0xBA, 0x6A, 0x72, 0x73, 0x1B};
    // The points are collected before any event is sent, so no loop over the panels or controls is
    // open while their handlers run.
    std::vector<wf::platform::Point> points;
    for (const auto& panel : panels.GetPanels()) {
        for (const auto& control : panel->GetControls()) {
            // Control positions are relative to their panel: a panel at x 10 with a control at 20
            // that is 30 wide gives 10 + 20 + 15 = 45.
            points.push_back(
                {panel->x + control->x + control->width / 2, panel->y + control->y + control->height / 2});
            // The test follows the push and leaves only the inner loop: one panel stops at 65
            // points, and each later panel that has controls still adds its first.
            if (points.size() > 64) {
                break;
            }
        }
    }
    for (const wf::platform::Point& point : points) {
        app.lastMouseX = point.x;
        app.lastMouseY = point.y;
        panels.OnMouseMove(point.x, point.y);
        panels.UpdateHover();
        panels.OnLeftButtonDown(point.x, point.y);
        // The button comes up 7 right of and 5 above the press, so on a small control, say 10
        // wide, the release falls outside it.
        panels.OnMouseMove(point.x + 7, point.y - 5);
        panels.OnLeftButtonUp(point.x + 7, point.y - 5);
        // The modifier keys follow from the position, which keeps a run repeatable: at (101, 48)
        // both are held, at (100, 49) neither.
        screen.shiftDown = (point.x & 1) != 0;
        screen.controlDown = (point.y & 3) == 0;
        for (const std::uint16_t key : keys) {
            panels.OnKey(key);
        }
        screen.shiftDown = screen.controlDown = false;
        panels.OnLeftDoubleClick(point.x, point.y);
        panels.OnRightButtonDown(point.x, point.y);
        panels.OnRightButtonUp(point.x, point.y);
        screen.Tick();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::Application& app = SetUp();
    wf::fuzz::UseTextMode((data[0] & 2) != 0, 932);
    // One surface serves all inputs; it is only made active for the length of a run and detached
    // again at the end.
    static std::unique_ptr<wf::VideoSurface> surface = wf::VideoSurface::Create(640, 480);
    wf::SetActiveVideoSurface(surface.get());
    wf::ChuiFile file(std::vector<std::uint8_t>(data + 1, data + size));
    {
        wf::Screen screen(&app);
        app.activeScreen = &screen;
        if (file.Demand() != nullptr) {
            screen.panelSet.LoadFromFile(&screen, wf::ResourceName("FUZZ"), file, data[0] & 1);
        }
        // The file is released before any event or drawing, so the panels must not lean on its
        // bytes from here on. When the load failed, the script still runs over whatever the panel
        // set holds.
        file.Release();
        wf::platform::Rect view;
        view.Set(0, 0, 640, 480);
        screen.SetViewportRect(&view);
        RouteEvents(app, screen);
        screen.panelSet.InvalidateAll(nullptr);
        screen.panelSet.Draw();
        screen.panelSet.Draw();
        app.cursor->SetKind(0, 1, -1);
        // The screen is a local of this block and the application outlives it, so the pointer has
        // to be cleared before the block ends.
        app.activeScreen = nullptr;
    }
    wf::SetActiveVideoSurface(nullptr);
    return 0;
}
