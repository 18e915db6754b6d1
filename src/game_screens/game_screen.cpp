// The game screen's pointer events for the area and its frame.
#include "game_screens/game_screen.h"

#include <algorithm>
#include <utility>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"

namespace wf {

namespace {

constexpr std::int32_t LeftMouseButton = 1;
constexpr std::int32_t MiddleMouseButton = 2;
constexpr std::int32_t RightMouseButton = 3;

void RunOnArea(Area& area, const GameScreen::PointerEvent& event) {
    using Kind = GameScreen::PointerEventKind;
    switch (event.kind) {
        case Kind::SelectDown:
            area.OnSelectButtonDown(event.x, event.y);
            break;
        case Kind::SelectUp:
            area.OnSelectButtonUp(event.x, event.y);
            break;
        case Kind::OrderDown:
            area.OnOrderButtonDown(event.x, event.y);
            break;
        case Kind::OrderUp:
            area.OnOrderButtonUp(event.x, event.y);
            break;
        case Kind::AuxiliaryClick:
            area.OnAuxiliaryClick(event.x, event.y);
            break;
        case Kind::Move:
            area.OnMouseMove(event.x, event.y);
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

void GameScreen::OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                               std::int32_t clicks) {
    const PointerEvent base{PointerEventKind::Move, px, py, shiftDown, controlDown};
    const auto queue = [this, &base](PointerEventKind kind) {
        PointerEvent event = base;
        event.kind = kind;
        return QueuePointerEvent(event);
    };
    if (button == LeftMouseButton || button == RightMouseButton) {
        const bool select = button == LeftMouseButton;
        bool& pressInView = select ? selectPressInView_ : orderPressInView_;
        if (down && InAreaView(px, py)) {
            // A press the full queue dropped gets no release in the area either.
            pressInView = queue(select ? PointerEventKind::SelectDown : PointerEventKind::OrderDown);
            return;
        }
        if (!down && pressInView) {
            pressInView = false;
            (void)queue(select ? PointerEventKind::SelectUp : PointerEventKind::OrderUp);
            return;
        }
    } else if (button == MiddleMouseButton && down && InAreaView(px, py)) {
        (void)queue(PointerEventKind::AuxiliaryClick);
        return;
    }
    Screen::OnMouseButton(button, down, px, py, clicks);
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
    Area* area = world.GetCurrentArea();
    if (area == nullptr) {
        return 0;
    }
    for (const PointerEvent& event : events) {
        runningEvent = event;
        RunOnArea(*area, event);
    }
    runningEvent = PointerEvent{};
    return events.size();
}

void GameScreen::Draw(VideoSurface& surface) {
    {
        // Areas are deleted only under this lock, so the current one stays
        // while the frame draws it.
        platform::ScopedLock frame(drawingLock, platform::WaitForever);
        World* world = theApp != nullptr ? theApp->world.get() : nullptr;
        if (Area* area = world != nullptr ? world->GetCurrentArea() : nullptr) {
            area->Draw(surface, 0);
        }
    }
    Screen::Draw(surface);
}

}  // namespace wf
