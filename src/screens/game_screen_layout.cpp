// The game screen's layout of the area view: the side panels, the hidden
// interface and the rectangle the area drawing is laid out for.
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/screen_modes.h"
#include "core/world.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The view takes the rectangle; the world point it showed at the old
// rectangle's corner stays at the same place on the screen (the view
// position then kept inside the area).
void FitAreaView(AreaView& view, const platform::Rect& rect) {
    if (view.viewport == rect) {
        return;
    }
    const platform::Rect old = view.viewport;
    const platform::Point at = view.GetViewPoint();
    view.SetViewport(&rect);
    view.SetViewPosition(at.x + rect.left - old.left, at.y + rect.top - old.top, 1);
}

}  // namespace

void GameScreen::ApplyViewport(const platform::Rect& rect) {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    viewport = rect;
    SetViewportRect(&viewport);
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return;
    }
    for (const std::unique_ptr<Area>& area : world->areas) {
        if (area != nullptr) {
            FitAreaView(area->GetView(), rect);
        }
    }
}

void GameScreen::SetSidePanelOpen(PanelSide side, bool open) {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    const bool left = side == PanelSide::Left;
    std::uint8_t& openFlag = left ? leftPanelOpen : rightPanelOpen;
    if ((openFlag != 0) == open) {
        return;
    }
    openFlag = open ? 1 : 0;
    SetPanelVisible(left ? ScreenBarPanelId : PartySlotPanelId, open);
    // While the interface is hidden the view keeps the whole screen.
    platform::Rect rect = interfaceHidden != 0 ? restoreRect : viewport;
    std::int32_t& edge = left ? rect.left : rect.right;
    std::int32_t& oldEdge = left ? oldLeftEdge : oldRightEdge;
    if (open) {
        edge = oldEdge;
    } else {
        oldEdge = edge;
        edge = left ? ScreenRect.left + frameMargin : ScreenRect.right - frameMargin;
    }
    (left ? layoutValues.leftEdge : layoutValues.rightEdge) = edge;
    if (interfaceHidden != 0) {
        restoreRect = rect;
    } else {
        ApplyViewport(rect);
    }
    panelSet.InvalidateAll(nullptr);
}

void GameScreen::SetInterfaceHidden(bool hidden) {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if ((interfaceHidden != 0) == hidden) {
        return;
    }
    if (hidden) {
        interfaceHidden = 1;
        restoreRect = viewport;
        ApplyViewport(ScreenRect);
        return;
    }
    interfaceHidden = 0;
    ApplyViewport(restoreRect);
    panelSet.InvalidateAll(nullptr);
}

}  // namespace wf
