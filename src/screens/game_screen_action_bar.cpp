// The game screen's action bar buttons and their presses.
#include <cstring>

#include "core/application.h"
#include "core/world.h"
#include "screens/action_bar_button.h"
#include "screens/game_screen.h"
#include "ui/control_records.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {

namespace {

// The cast yields null when the owner is some other kind of screen, so the click handlers test the
// result before queueing.
GameScreen* OwnerGameScreen(const UiControl& control) {
    return dynamic_cast<GameScreen*>(control.GetOwnerScreen());
}

}  // namespace

ActionBarButton::ActionBarButton(UiPanel* owner, const std::uint8_t* record)
    : ButtonControl(owner, record, ButtonControl::LeftButton | ButtonControl::RightButton, 0) {}

// The click does not act on the world here. It queues the button's id, which RunActionBarPress
// later hands to the world's action bar.
void ActionBarButton::OnLeftClick(std::int32_t /*px*/, std::int32_t /*py*/) {
    if (GameScreen* screen = OwnerGameScreen(*this); screen != nullptr) {
        screen->QueueActionBarPress(static_cast<std::int32_t>(id), false);
    }
}

void ActionBarButton::OnRightClick(std::int32_t /*px*/, std::int32_t /*py*/) {
    if (GameScreen* screen = OwnerGameScreen(*this); screen != nullptr) {
        screen->QueueActionBarPress(static_cast<std::int32_t>(id), true);
    }
}

std::int32_t ActionBarButton::Draw(std::uint8_t force) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    // Reached only when the button really draws, so a hidden button or a missing world leaves the
    // countdown unstepped.
    StepCountdown(redrawCountdown);
    const platform::Rect rect = GetScreenRect();
    const platform::Point origin{rect.left, rect.top};
    const std::int32_t index = static_cast<std::int32_t>(id);
    (void)world->actionBar.DrawButtonFace(origin, rect, pressed, index);
    (void)world->actionBar.DrawButtonIcons(origin, rect, pressed, index);
    return 1;
}

// A button with no redraw of its own pending still reports 1 while it is shown and the world's
// action bar owes a repaint.
std::int32_t ActionBarButton::NeedsDraw() {
    if (ButtonControl::NeedsDraw() != 0) {
        return 1;
    }
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    return world != nullptr && IsShown() && world->actionBar.OwesRepaint() ? 1 : 0;
}

bool GameScreen::IsActionBarButton(const UiPanel& panel, ControlKind kind, const std::uint8_t* record) {
    if (record == nullptr || kind != ControlKind::Button || panel.id != ActionBarPanelId) {
        return false;
    }
    ControlHead head{};
    // The record is raw bytes, so the head is copied out instead of cast, which avoids misaligned
    // access. The record must hold at least sizeof(ControlHead) bytes.
    std::memcpy(&head, record, sizeof(head));
    // An id equal to ActionBarButtonCount is already refused.
    return head.id < ActionBarButtonCount;
}

void GameScreen::QueueActionBarPress(std::int32_t index, bool secondary) {
    PointerEvent event;
    event.kind = secondary ? PointerEventKind::ActionBarSecondaryPress : PointerEventKind::ActionBarPress;
    // x carries the button index, not a coordinate: a right click on id 3 queues
    // ActionBarSecondaryPress with x = 3.
    event.x = index;
    (void)QueuePointerEvent(event);
}

void GameScreen::RunActionBarPress(World& world, const PointerEvent& event) {
    // Any kind other than ActionBarPress runs as a secondary press, so callers must pass only the
    // two action bar kinds.
    if (event.kind == PointerEventKind::ActionBarPress) {
        (void)world.actionBar.OnButton(event.x);
    } else {
        (void)world.actionBar.OnButtonSecondary(event.x);
    }
}

// Computes no layout itself; it only invalidates the action bar panel, and does nothing if the
// panel is not found.
void GameScreen::RefreshSelectionLayout() {
    if (UiPanel* panel = GetPanelSet().FindPanel(ActionBarPanelId); panel != nullptr) {
        panel->Invalidate(nullptr);
    }
}

}  // namespace wf
