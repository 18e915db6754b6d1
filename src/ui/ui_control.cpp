/*
 * Sets up a control from its record and gives the kinds their shared handling of tooltips,
 * capture, redraw countdowns and locked drawing. The state that controls share lives in the panel
 * set, which is looked up through panel at each use and may be absent. Its updateLock covers the
 * countdowns that SetCountdown starts and StepCountdown runs down; its drawLock, held by
 * DrawGuard, covers changes that a draw must not see half made.
 */
#include "ui/ui_control.h"

#include <cstring>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/cursor.h"
#include "ui/ui_panel_set.h"

namespace wf {

std::atomic<std::uint8_t> displayPageCount{2};

namespace {

// Copies the bytes because a record pointer need not be aligned for ControlHead; a null record
// gives an all-zero head.
ControlHead ReadHead(const std::uint8_t* record) {
    ControlHead head{};
    if (record != nullptr) {
        std::memcpy(&head, record, sizeof(head));
    }
    return head;
}

}  // namespace

UiControl::UiControl(UiPanel* owner, const std::uint8_t* record, std::int32_t option)
    : panel(owner), kindOption(option) {
    WF_ASSERT(record != nullptr);
    WF_ASSERT(owner != nullptr);
    const ControlHead head = ReadHead(record);
    // The panel must already know its panel set here, or the scale stays 1. With doubleSize set, a
    // record at 10, 20 sized 100 by 16 becomes 20, 40 and 200 by 32.
    const std::int32_t scale =
        owner != nullptr && owner->panelSet != nullptr && owner->panelSet->doubleSize != 0 ? 2 : 1;
    id = head.id;
    x = head.x * scale;
    y = head.y * scale;
    width = head.width * scale;
    height = head.height * scale;
    if ((head.flags & ControlFlagTracksHover) != 0) {
        tracksHover = 1;
        if (owner != nullptr) {
            owner->hasHoverTrackers = 1;
        }
    }
}

UiControl::~UiControl() {
    // No pointer to this control outlives it: the capture, the tooltip's
    // owner and the ticking service forget it.
    if (UiPanelSet* set = GetPanelSet(); set != nullptr && set->captureHolder == this) {
        // OnCaptureLost is not called: the derived part is already gone, so only the base's empty
        // version would run.
        set->ClearCapture();
    }
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->ForgetTooltipOwner(this);
    }
    UnregisterTickingControl(this);
}

void UiControl::OnHover(std::uint8_t inside) {
    if (!IsShown() || inside == 0 || panel == nullptr || panel->visible == 0) {
        return;
    }
    UiPanelSet* set = GetPanelSet();
    Cursor* cursor = theApp != nullptr ? theApp->cursor.get() : nullptr;
    // The tooltip counts as still open only while the cursor shows one; once the cursor has
    // changed its kind, the tooltip may be shown again.
    if (tooltipShown != 0 && cursor != nullptr && cursor->kind == Cursor::TooltipKind) {
        return;
    }
    if (set != nullptr && set->tooltipsForced == 0) {
        const std::uint32_t delay = UiPanelSet::GetTooltipDelay();
        // With a delay of 20, a hoverCounter of 19 still waits and 20 shows the tooltip.
        if (delay == TooltipsOff || static_cast<std::uint32_t>(set->hoverCounter) < delay) {
            return;
        }
    }
    ShowTooltip();
    tooltipShown = 1;
}

void UiControl::SetTooltipTextId(std::int32_t textId) {
    tooltipTextId = textId;
    if (textId == NoTooltip) {
        // Since this drops the hot keys too, they have to be set again after a new id.
        SetTooltipHotKeys(NoHotKey, NoHotKey, std::string());
    }
}

void UiControl::SetTooltipHotKeys(std::uint16_t keyA, std::uint16_t keyB, std::string label) {
    hotKeyA = keyA;
    hotKeyB = keyB;
    hotKeyLabel = std::move(label);
}

void UiControl::ShowTooltip() {
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->ShowControlTooltip(tooltipTextId, this, hotKeyA, hotKeyB, hotKeyLabel);
    }
}

UiPanelSet* UiControl::GetPanelSet() const {
    return panel != nullptr ? panel->panelSet : nullptr;
}

Screen* UiControl::GetOwnerScreen() const {
    UiPanelSet* set = GetPanelSet();
    return set != nullptr ? set->owner : nullptr;
}

std::int32_t UiControl::IsDoubleSize() const {
    UiPanelSet* set = GetPanelSet();
    return set != nullptr && set->doubleSize != 0 ? 1 : 0;
}

platform::Rect UiControl::GetScreenRect() const {
    platform::Rect rect;
    const std::int32_t originX = panel != nullptr ? panel->x : 0;
    const std::int32_t originY = panel != nullptr ? panel->y : 0;
    rect.Set(originX + x, originY + y, originX + x + width, originY + y + height);
    return rect;
}

void UiControl::SetCountdown(std::int16_t& countdown) {
    if (!IsShown()) {
        return;
    }
    UiPanelSet* set = GetPanelSet();
    if (set == nullptr) {
        countdown = displayPageCount.load();
        return;
    }
    platform::ScopedLock lockUpdate(set->updateLock, platform::WaitForever);
    countdown = displayPageCount.load();
}

bool UiControl::LockDrawArea(VideoSurface& surface, LockedDrawArea& area) const {
    if (!platform::Intersect(GetScreenRect(), updateRect, area.locked) || surface.Lock(&area.locked) == 0) {
        return false;
    }
    area.clip.Set(0, 0, area.locked.right - area.locked.left, area.locked.bottom - area.locked.top);
    // Zero or negative: a control at screen x 110 in an update rectangle that starts at 130 gets a
    // left of -20, so its first 20 columns fall outside the clip.
    area.left = panel->x + x - area.locked.left;
    area.top = panel->y + y - area.locked.top;
    return true;
}

void UiControl::StepCountdown(std::int16_t& countdown) {
    if (countdown <= 0) {
        return;
    }
    UiPanelSet* set = GetPanelSet();
    if (set == nullptr) {
        --countdown;
        return;
    }
    platform::ScopedLock lockUpdate(set->updateLock, platform::WaitForever);
    // Tested again because another thread may have changed the countdown between the first test
    // and the lock.
    if (countdown > 0) {
        --countdown;
    }
}

void UiControl::RedrawRect() {
    if (panel != nullptr) {
        const platform::Rect rect = GetScreenRect();
        panel->Invalidate(&rect);
    }
    Invalidate();
}

void UiControl::ReleaseCapture() {
    UiPanelSet* set = GetPanelSet();
    if (set != nullptr && set->captureHolder == this) {
        OnCaptureLost();
        set->ClearCapture();
    }
}

void UiControl::EndCapture() {
    UiPanelSet* set = GetPanelSet();
    if (set != nullptr && set->captureHolder != nullptr) {
        UiControl* holder = set->captureHolder;
        holder->OnCaptureLost();
        // OnCaptureLost may itself have ended the capture or given it to another control, whose
        // hold must not be cleared.
        if (set->captureHolder == holder) {
            set->ClearCapture();
        }
    }
}

void UiControl::KeepDecoded(Picture& picture) {
    picture.KeepDecoded(true);
    keptPictures_.push_back(&picture);
}

void UiControl::KeepDecoded(Sprite& sprite) {
    sprite.KeepDecoded(true);
    keptSprites_.push_back(&sprite);
}

// The lists stay filled, so this works each time the panel is hidden.
void UiControl::LetDecodedGo() {
    for (Picture* picture : keptPictures_) {
        picture->LetDecodedGo();
    }
    for (Sprite* sprite : keptSprites_) {
        sprite->LetDecodedGo();
    }
}

DrawGuard::DrawGuard(const UiControl& control) {
    if (UiPanelSet* set = control.GetPanelSet(); set != nullptr) {
        // The lock is remembered, so the destructor leaves the very lock entered here; without a
        // panel set nothing is locked.
        lock_ = &set->drawLock;
        lock_->Enter();
    }
}

DrawGuard::~DrawGuard() {
    if (lock_ != nullptr) {
        lock_->Leave();
    }
}

}  // namespace wf
