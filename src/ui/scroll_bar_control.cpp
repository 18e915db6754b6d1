#include "ui/scroll_bar_control.h"

#include <algorithm>
#include <cstring>

#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel_set.h"

namespace wf {

ScrollBarControl::ScrollBarControl(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 1) {
    ScrollBarRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    kindMarker = ScrollBarMarker;
    tracksHover = 1;
    if (owner != nullptr) {
        owner->hasHoverTrackers = 1;
    }
    linkedControlId = fields.linkedControlId;
    sequence = static_cast<std::int16_t>(fields.sequence);
    trackFrame = static_cast<std::int16_t>(fields.trackFrame);
    thumbFrame = static_cast<std::int16_t>(fields.thumbFrame);
    sprite.BindToName(ReadRecordName(fields.imageSetName), 0, IsDoubleSize());
    sprite.SetSequence(sequence);
    FrameInfo up{};
    FrameInfo upPressed{};
    FrameInfo down{};
    FrameInfo downPressed{};
    FrameInfo thumb{};
    sprite.GetFrameInfo(sequence, fields.upFrame, up, 1);
    sprite.GetFrameInfo(sequence, fields.upPressedFrame, upPressed, 1);
    sprite.GetFrameInfo(sequence, fields.downFrame, down, 1);
    sprite.GetFrameInfo(sequence, fields.downPressedFrame, downPressed, 1);
    sprite.GetFrameInfo(sequence, thumbFrame, thumb, 1);
    arrowHeight = static_cast<std::int16_t>(std::max(up.height, upPressed.height));
    const std::int32_t downHeight = std::max(down.height, downPressed.height);
    trackLength = static_cast<std::int16_t>(std::max(0, height - arrowHeight - downHeight));
    travel = static_cast<std::int16_t>(std::max(1, trackLength - thumb.height));
}

TextAreaControl* ScrollBarControl::GetLinkedTextArea() const {
    if (linkedControlId == NoLinkedControl || panel == nullptr) {
        return nullptr;
    }
    return dynamic_cast<TextAreaControl*>(panel->FindControl(linkedControlId));
}

void ScrollBarControl::SetThumbPosition(std::int16_t first, std::int16_t total, std::int16_t visible) {
    if (dragging != 0) {
        return;
    }
    const std::int32_t hidden = total - visible;
    if (hidden > 0) {
        thumbPosition = static_cast<std::int16_t>(
            std::clamp(travel * first / hidden, 0, static_cast<std::int32_t>(travel)));
    } else {
        thumbPosition = total != 0 ? static_cast<std::int16_t>(std::clamp(travel * first / total, 0,
                                                                          static_cast<std::int32_t>(travel)))
                                   : 0;
    }
    Invalidate();
}

bool ScrollBarControl::HitThumb(const platform::Point& point) {
    FrameInfo thumb{};
    sprite.GetFrameInfo(sequence, thumbFrame, thumb, 0);
    platform::Rect rect;
    const std::int32_t left = x + width / 2 - thumb.width / 2;
    const std::int32_t top = y + arrowHeight + thumbPosition;
    rect.Set(left, top, left + thumb.width, top + thumb.height);
    if (!rect.Contains(point)) {
        return false;
    }
    grabOffset = static_cast<std::int16_t>(point.y - top);
    return true;
}

std::int32_t ScrollBarControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    GetPanelSet()->SetCapture(this, CaptureMode::LeftButton);
    if (HitThumb({px, py})) {
        dragging = 1;
    }
    return 1;
}

void ScrollBarControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    if (dragging != 0) {
        if (TextAreaControl* area = GetLinkedTextArea();
            area != nullptr && area->GetLineCount() <= area->visibleLines && thumbPosition != 0) {
            thumbPosition = 0;
            Invalidate();
        }
    }
    if (active == 0) {
        return;
    }
    if (ContainsPoint(px, py)) {
        DragThumbTo(px, py);
    } else {
        dragging = 0;
    }
}

void ScrollBarControl::DragThumbTo(std::int32_t, std::int32_t py) {
    if (active == 0 || dragging == 0) {
        return;
    }
    const std::int32_t moved = py - grabOffset;
    const std::int32_t top = y + arrowHeight;
    thumbPosition = static_cast<std::int16_t>(moved < top ? 0 : moved > top + travel ? travel : moved - top);
    OnThumbMoved();
    Invalidate();
}

void ScrollBarControl::OnLeftButtonUp(std::int32_t, std::int32_t py) {
    if (dragging == 0) {
        if (py > y + arrowHeight + thumbPosition) {
            PageDown(-1);
        } else {
            PageUp(-1);
        }
    }
    dragging = 0;
}

void ScrollBarControl::OnThumbMoved() {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        area->ScrollToThumb(thumbPosition, travel);
    }
}

void ScrollBarControl::PageUp(std::int32_t count) {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        area->ScrollUp(static_cast<std::uint32_t>(count));
    }
}

void ScrollBarControl::PageDown(std::int32_t count) {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        area->ScrollDown(static_cast<std::uint32_t>(count));
    }
}

void ScrollBarControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t ScrollBarControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

std::int32_t ScrollBarControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (NeedsDraw() == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    platform::Rect clip;
    if (!platform::Intersect(GetScreenRect(), updateRect, clip)) {
        return 0;
    }
    const platform::Rect screen = GetScreenRect();
    FrameInfo tile{};
    sprite.GetFrameInfo(sequence, trackFrame, tile, 1);
    sprite.SetFrame(trackFrame);
    platform::Point hotSpot;
    sprite.GetFrameHotSpot(hotSpot);
    const std::int32_t step = std::max<std::int32_t>(1, tile.height);
    for (std::int32_t t = 0; t < trackLength; t += step) {
        platform::Rect piece;
        const std::int32_t left = screen.left + (width - tile.width) / 2;
        const std::int32_t top = screen.top + arrowHeight + t;
        piece.Set(left, top, left + tile.width,
                  std::min(top + tile.height, screen.top + arrowHeight + trackLength));
        platform::Rect pieceClip;
        if (platform::Intersect(piece, clip, pieceClip) && !pieceClip.IsEmpty()) {
            sprite.Draw(*surface, left + hotSpot.x, top + hotSpot.y, &pieceClip, 0);
        }
    }
    FrameInfo thumb{};
    sprite.GetFrameInfo(sequence, thumbFrame, thumb, 1);
    sprite.SetFrame(thumbFrame);
    sprite.GetFrameHotSpot(hotSpot);
    sprite.Draw(*surface, screen.left + (width - thumb.width) / 2 + hotSpot.x,
                screen.top + arrowHeight + thumbPosition + hotSpot.y, &clip, 0);
    return 1;
}

}  // namespace wf
