/*
 * Draws an item slot and reports the clicks on it to the screen that owns it. A press takes the
 * mouse capture; the release goes through TellOwner, which passes on a left click as a move and a
 * right click as a use. SetShown and the getters share the shown values under DrawGuard, and a
 * change restarts redrawCountdown, which makes Draw paint the slot again.
 */
#include "screens/item_slot_control.h"

#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "core/screen.h"
#include "ui/item_icon.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

void FillPart(VideoSurface& surface, const platform::Rect& part, const platform::Rect& clip, Colour colour) {
    platform::Rect shown;
    if (platform::Intersect(part, clip, shown) && !shown.IsEmpty()) {
        (void)surface.Fill(&shown, colour);
    }
}

}  // namespace

ItemSlotControl::ItemSlotControl(UiPanel* owner, const std::uint8_t* record, Colour plateColour)
    : UiControl(owner, record, 0), plate_(plateColour) {
    // A virtual call in a constructor reaches this class's own Invalidate; it makes the new slot
    // due for drawing.
    Invalidate();
}

void ItemSlotControl::SetShown(const ResourceName& icon, std::uint16_t stackCount, const std::string& itemName) {
    {
        // The three values change under one guard, so a getter cannot read a half-copied name.
        const DrawGuard guardDraw(*this);
        icon_ = icon;
        count_ = stackCount;
        itemName_ = itemName;
    }
    Invalidate();
}

ResourceName ItemSlotControl::GetShownIcon() const {
    const DrawGuard guardDraw(*this);
    return icon_;
}

std::string ItemSlotControl::GetShownItemName() const {
    const DrawGuard guardDraw(*this);
    return itemName_;
}

std::uint16_t ItemSlotControl::GetShownCount() const {
    const DrawGuard guardDraw(*this);
    return count_;
}

std::int32_t ItemSlotControl::OnLeftButtonDown(std::int32_t, std::int32_t) {
    if (active == 0) {
        return 0;
    }
    if (UiPanelSet* set = GetPanelSet(); set != nullptr) {
        set->SetCapture(this, CaptureMode::LeftButton);
    }
    return 1;
}

void ItemSlotControl::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    TellOwner(px, py, false);
}

std::int32_t ItemSlotControl::OnRightButtonDown(std::int32_t, std::int32_t) {
    if (active == 0) {
        return 0;
    }
    if (UiPanelSet* set = GetPanelSet(); set != nullptr) {
        set->SetCapture(this, CaptureMode::RightButton);
    }
    return 1;
}

void ItemSlotControl::OnRightButtonUp(std::int32_t px, std::int32_t py) {
    TellOwner(px, py, true);
}

void ItemSlotControl::TellOwner(std::int32_t px, std::int32_t py, bool useClick) {
    // The release decides: letting go off the slot cancels the click. active is tested again
    // because it may have changed since the press.
    if (active == 0 || !ContainsPoint(px, py)) {
        return;
    }
    if (auto* owner = dynamic_cast<ItemSlotOwner*>(GetOwnerScreen()); owner != nullptr) {
        owner->OnItemSlotClicked(id, useClick);
    }
}

void ItemSlotControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t ItemSlotControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    platform::Rect box;
    // For a 36 by 36 slot at 100, 100 the box ends at 136, the inner plate spans 102 to 134 and
    // the empty mark 116 to 120.
    box.Set(area.left, area.top, area.left + width, area.top + height);
    FillPart(*surface, box, area.clip, FrameColour);
    platform::Rect inner;
    inner.Set(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    FillPart(*surface, inner, area.clip, plate_);
    if (icon_.IsEmpty()) {
        // An empty slot: a small mark in its middle, so the slots read as slots.
        platform::Rect mark;
        const std::int32_t midX = (box.left + box.right) / 2;
        const std::int32_t midY = (box.top + box.bottom) / 2;
        mark.Set(midX - 2, midY - 2, midX + 2, midY + 2);
        FillPart(*surface, mark, area.clip, EmptyMarkColour);
    } else {
        platform::Rect clip;
        // The clip is cut to the inner plate as well, to keep the icon off the frame.
        if (platform::Intersect(inner, area.clip, clip) && !clip.IsEmpty()) {
            const platform::Point at{inner.left, inner.top};
            const platform::Point size{inner.right - inner.left, inner.bottom - inner.top};
            DrawItemIcon(*surface, at, size, clip, icon_, IsDoubleSize(), 0, count_, 0, 0, 0);
        }
    }
    // No path returns between the lock and this call; an early return added above must unlock
    // first.
    surface->Unlock();
    return 1;
}

}  // namespace wf
