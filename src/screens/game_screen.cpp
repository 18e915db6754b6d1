// The game screen's pointer events for the area and its frame.
#include "screens/game_screen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "area/area.h"
#include "area/view_scroll.h"
#include "core/application.h"
#include "core/object_table.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

constexpr std::int32_t LeftMouseButton = 1;
constexpr std::int32_t MiddleMouseButton = 2;
constexpr std::int32_t RightMouseButton = 3;

void RunOnArea(Area& area, const GameScreen::PointerEvent& event) {
    using Kind = GameScreen::PointerEventKind;
    switch (event.kind) {
        case Kind::SelectDown:
            area.FindHoverAtPointer();
            area.OnSelectButtonDown(event.x, event.y);
            break;
        case Kind::SelectUp:
            area.OnSelectButtonUp(event.x, event.y);
            break;
        case Kind::OrderDown:
            area.FindHoverAtPointer();
            area.OnOrderButtonDown(event.x, event.y);
            break;
        case Kind::OrderUp:
            area.OnOrderButtonUp(event.x, event.y);
            break;
        case Kind::AuxiliaryClick:
            area.FindHoverAtPointer();
            area.OnAuxiliaryClick(event.x, event.y);
            break;
        case Kind::Move:
            // What lies under the pointer is looked for afresh: the object
            // found first keeps the hover only while the pointer rests, so a
            // click after a move never goes to an object the pointer has
            // left. The area's next step looks again; a press before that
            // step looks at once (FindHoverAtPointer).
            area.hoverFound = 0;
            area.OnMouseMove(event.x, event.y);
            break;
        case Kind::Key:
        case Kind::DialogueButton:
        case Kind::MessageLineClick:
        case Kind::ActionBarPress:
        case Kind::ActionBarSecondaryPress:
        case Kind::PortraitClick:
        case Kind::AnimationTestKey:
            break;
    }
}

}  // namespace

bool GameScreen::InAreaView(std::int32_t px, std::int32_t py) const {
    if (viewport.right <= viewport.left || viewport.bottom <= viewport.top) {
        return true;
    }
    return px >= viewport.left && px < viewport.right && py >= viewport.top && py < viewport.bottom;
}

void GameScreen::OnMouseMove(std::int32_t px, std::int32_t py) {
    // Every move goes to the area (edge scrolling watches the frame's
    // border, outside the view); the panels see it too.
    QueuePointerEvent({PointerEventKind::Move, px, py, shiftDown, controlDown});
    Screen::OnMouseMove(px, py);
}

bool GameScreen::QueueButtonEvent(bool select, bool down, const PointerEvent& base) {
    PointerEvent event = base;
    bool& pressInView = select ? selectPressInView_ : orderPressInView_;
    if (down && InAreaView(base.x, base.y)) {
        // A press the full queue dropped gets no release in the area either.
        event.kind = select ? PointerEventKind::SelectDown : PointerEventKind::OrderDown;
        pressInView = QueuePointerEvent(event);
        return true;
    }
    if (!down && pressInView) {
        pressInView = false;
        event.kind = select ? PointerEventKind::SelectUp : PointerEventKind::OrderUp;
        (void)QueuePointerEvent(event);
        return true;
    }
    return false;
}

void GameScreen::OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                               std::int32_t clicks) {
    const PointerEvent base{PointerEventKind::Move, px, py, shiftDown, controlDown};
    if (button == LeftMouseButton || button == RightMouseButton) {
        if (QueueButtonEvent(button == LeftMouseButton, down, base)) {
            return;
        }
    } else if (button == MiddleMouseButton && down && InAreaView(px, py)) {
        PointerEvent event = base;
        event.kind = PointerEventKind::AuxiliaryClick;
        (void)QueuePointerEvent(event);
        return;
    }
    Screen::OnMouseButton(button, down, px, py, clicks);
}

// Scripted buttons carry no modifier: a held shift or control key of the
// player does not change what a script clicks.
void GameScreen::LeftButtonDown(std::int32_t px, std::int32_t py) {
    (void)QueueButtonEvent(true, true, {PointerEventKind::Move, px, py, false, false});
}
void GameScreen::LeftButtonUp(std::int32_t px, std::int32_t py) {
    (void)QueueButtonEvent(true, false, {PointerEventKind::Move, px, py, false, false});
}
void GameScreen::LeftDoubleClick(std::int32_t px, std::int32_t py) {
    LeftButtonDown(px, py);
}
void GameScreen::RightButtonDown(std::int32_t px, std::int32_t py) {
    (void)QueueButtonEvent(false, true, {PointerEventKind::Move, px, py, false, false});
}
void GameScreen::RightButtonUp(std::int32_t px, std::int32_t py) {
    (void)QueueButtonEvent(false, false, {PointerEventKind::Move, px, py, false, false});
}
void GameScreen::RightDoubleClick(std::int32_t px, std::int32_t py) {
    RightButtonDown(px, py);
}

void GameScreen::ScrollViewTo(const platform::Point& viewPosition, std::int32_t speed) {
    viewMove_ = {viewPosition, speed, true};
    if (speed == 0) {
        World* world = theApp != nullptr ? theApp->world.get() : nullptr;
        if (world != nullptr) {
            StepViewMove(*world);
        }
    }
}

void GameScreen::StepViewMove(World& world) {
    if (!viewMove_.active) {
        return;
    }
    Area* area = world.GetCurrentArea();
    if (area == nullptr) {
        viewMove_.active = false;
        return;
    }
    AreaView& view = area->GetView();
    const platform::Point from = view.GetViewPoint();
    const ViewScrollStep step = viewMove_.speed == 0
                                    ? ViewScrollStep{viewMove_.target, true}
                                    : StepViewScroll(from, viewMove_.target, viewMove_.speed);
    if (!(step.position == from)) {
        view.SetViewPosition(step.position.x, step.position.y, 1);
    }
    // The world's edge can hold the view short of the target: the move ends.
    if (step.arrived || view.GetViewPoint() == from) {
        viewMove_.active = false;
    }
}

bool GameScreen::QueuePointerEvent(const PointerEvent& event) {
    std::lock_guard<std::mutex> hold(pointerEventLock_);
    if (event.kind == PointerEventKind::Move && !pointerEvents_.empty() &&
        pointerEvents_.back().kind == PointerEventKind::Move) {
        pointerEvents_.back() = event;
        return true;
    }
    // A release always waits: the area saw its press, and without the
    // release it would keep a button held down. Releases follow only
    // presses that were queued, so they add at most one a press to the bound.
    const bool release = event.kind == PointerEventKind::SelectUp || event.kind == PointerEventKind::OrderUp;
    if (pointerEvents_.size() >= MaxQueuedPointerEvents && !release) {
        const auto oldestMove =
            std::find_if(pointerEvents_.begin(), pointerEvents_.end(),
                         [](const PointerEvent& queued) { return queued.kind == PointerEventKind::Move; });
        droppedPointerEvents.fetch_add(1);
        if (oldestMove == pointerEvents_.end()) {
            return false;
        }
        pointerEvents_.erase(oldestMove);
    }
    pointerEvents_.push_back(event);
    return true;
}

std::size_t GameScreen::QueuedPointerEventCount() {
    std::lock_guard<std::mutex> hold(pointerEventLock_);
    return pointerEvents_.size();
}

std::size_t GameScreen::RunQueuedPointerEvents(World& world) {
    std::vector<PointerEvent> events;
    {
        std::lock_guard<std::mutex> hold(pointerEventLock_);
        events.swap(pointerEvents_);
    }
    std::size_t ran = 0;
    for (const PointerEvent& event : events) {
        // Keys and the panels' clicks act on the screen; the rest needs the
        // current area (looked up again: a key may have changed it).
        if (event.kind == PointerEventKind::Key) {
            RunKeyCommand(static_cast<KeyCommand>(event.x));
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::AnimationTestKey) {
            world.HandleAnimationTestKey(static_cast<std::uint8_t>(event.x));
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::DialogueButton) {
            OnDialogueButton();
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::ActionBarPress ||
            event.kind == PointerEventKind::ActionBarSecondaryPress) {
            RunActionBarPress(world, event);
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::MessageLineClick) {
            OnMessageLineClicked(event.x);
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::PortraitClick && modalState == LineupState) {
            OnLineupPortraitClick(world, event.x);
            ++ran;
            continue;
        }
        if (event.kind == PointerEventKind::PortraitClick) {
            // What lies under the pointer is looked for afresh, as for a
            // press in the area: a click right after the move onto the
            // portrait goes to no object the pointer has just left.
            if (Area* area = world.GetCurrentArea(); area != nullptr) {
                area->FindHoverAtPointer();
            }
            // The modifiers held at the click choose alone or added.
            runningEvent = event;
            world.OnPortraitClick(static_cast<std::int16_t>(event.x));
            runningEvent = PointerEvent{};
            ++ran;
            continue;
        }
        Area* area = world.GetCurrentArea();
        if (area == nullptr) {
            continue;
        }
        runningEvent = event;
        RunOnArea(*area, event);
        ++ran;
    }
    runningEvent = PointerEvent{};
    return ran;
}

void GameScreen::OnWorldTick(World& world) {
    (void)RunQueuedPointerEvents(world);
    StepViewMove(world);
    if (conversationActive) {
        if (Dialogue* running = GetDialogue(); running != nullptr) {
            running->Update();
        }
    }
    StepTravelTarget(world);
    StepGameOver(world);
    UpdateStatusMark();
}

void GameScreen::RenderArea(Area& area) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetDrawSize(&width, &height);
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if (renderSurface_ == nullptr || renderSurface_->GetWidth() != width ||
        renderSurface_->GetHeight() != height) {
        renderSurface_ = VideoSurface::Create(width, height);
    }
    if (renderSurface_ == nullptr) {
        ReportWarning(__LINE__, __FILE__, "VideoSurface::Create",
                      "no surface of the drawing size for the area");
        return;
    }
    area.Draw(*renderSurface_, 0);
}

void GameScreen::Draw(VideoSurface& surface) {
    // Areas are deleted only under this lock, so the current one stays
    // while the frame draws it; the panels draw under it too (the action
    // bar's buttons read the bar's records).
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (Area* area = world != nullptr ? world->GetCurrentArea() : nullptr) {
        area->Draw(surface, 0);
    }
    Screen::Draw(surface);
    DrawStatusMark(surface);
    if (world != nullptr) {
        DrawPortraits(*world, surface);
    }
}

void GameScreen::DrawPortraits(World& world, VideoSurface& surface) {
    // Where the portraits stand, read under the panels' drawing lock (the
    // tick thread changes the panels under it); the members are drawn after
    // it is let go, since a member's read must not wait inside the panels'
    // lock.
    std::array<std::optional<platform::Rect>, PartyPortraitCount> boxes;
    std::optional<platform::Rect> toggleBox;
    {
        platform::ScopedLock panels(panelSet.drawLock, platform::WaitForever);
        UiPanel* panel = panelSet.FindPanel(PartySlotPanelId);
        if (panel == nullptr || panel->visible == 0) {
            return;
        }
        for (std::int16_t slot = 0; slot < PartyPortraitCount; ++slot) {
            UiControl* control = panel->FindControl(static_cast<std::uint32_t>(slot));
            if (control != nullptr && control->IsShown()) {
                boxes[static_cast<std::size_t>(slot)] = control->GetScreenRect();
            }
        }
        if (UiControl* toggle = panel->FindControl(PartyToggleControlId); toggle != nullptr && toggle->IsShown()) {
            toggleBox = toggle->GetScreenRect();
        }
    }
    // The party's AI button is framed as a selected portrait while the AI is on.
    if (toggleBox && world.partyToggle != 0) {
        platform::Rect frame;
        frame.Set(toggleBox->left, toggleBox->top, toggleBox->right - 1, toggleBox->bottom - 1);
        (void)surface.DrawRectangle(frame, 0, &*toggleBox, SelectedPortraitColour);
    }
    for (std::int16_t slot = 0; slot < PartyPortraitCount; ++slot) {
        const std::optional<platform::Rect>& box = boxes[static_cast<std::size_t>(slot)];
        if (!box) {
            continue;
        }
        // Its figure, hit points and portrait icons, then the selection's frame.
        if (world.DrawPartyMember(slot, surface, *box, &*box) == 0) {
            continue;
        }
        if (IsPartyMemberSelected(world, slot)) {
            platform::Rect frame;
            frame.Set(box->left, box->top, box->right - 1, box->bottom - 1);
            (void)surface.DrawRectangle(frame, 0, &*box, SelectedPortraitColour);
        }
    }
}

bool GameScreen::IsPartyMemberSelected(World& world, std::int16_t slot) {
    if (slot < 0 || slot >= static_cast<std::int16_t>(world.partySize.load())) {
        return false;
    }
    const std::int32_t memberId = world.partyOrder[static_cast<std::size_t>(slot)].load();
    AreaObject* object = nullptr;
    // As the portrait's own read: briefly, and not at all while the tick
    // thread holds the member.
    constexpr int SelectionReadTimeoutMs = 2;
    if (world.objectTable.GetForRead(memberId, ThreadClass::Draw, &object, SelectionReadTimeoutMs) !=
        ObjectTableResult::Ok) {
        return false;
    }
    bool selected = false;
    if (object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature) {
        selected = static_cast<const Creature*>(object)->selected;
    }
    (void)world.objectTable.ReleaseRead(memberId, ThreadClass::Draw, -1);
    return selected;
}

}  // namespace wf
