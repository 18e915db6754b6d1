/*
 * Draws a track, a thumb and two arrow buttons from one image set, and turns clicks, drags and
 * held arrows into scroll calls on a linked control. The link is an id looked up in the panel at
 * each use, so a missing partner makes a call do nothing. The bar owns its arrows and the panel
 * does not list them, so the bar passes presses, hover, state and drawing on to them. Thumb
 * positions are counted from the end of the up arrow and run from 0 to travel.
 * EditScrollBarControl keeps the same scheme but drives a scrolling edit field where the base
 * drives a text area.
 */
#include "ui/scroll_bar_control.h"

#include <algorithm>
#include <cstring>

#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "engine/video_surface.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/edit_field_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel_set.h"

namespace wf {

ScrollArrowButton::ScrollArrowButton(UiPanel* owner, const std::uint8_t* record, ScrollBarControl* owningBar,
                                     std::uint8_t which)
    : ButtonControl(owner, record, LeftButton, 1), bar(owningBar), arrow(which) {
    // The repeat of a held arrow is counted in OnTick, so it goes on while the mouse stays still.
    RegisterTickingControl(this, this);
}

void ScrollArrowButton::Step() {
    if (arrow == Up) {
        bar->StepUp();
    } else if (arrow == Down) {
        bar->StepDown();
    } else {
        ReportAssertion(__LINE__, __FILE__, "arrow == Up || arrow == Down", "a scroll arrow of no direction");
    }
}

std::int32_t ScrollArrowButton::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (ButtonControl::OnLeftButtonDown(px, py) == 0) {
        return 0;
    }
    Step();
    // Zero means the arrow is not held, so a press starts the count at 1. The step above has
    // already answered the press itself.
    repeatCount = 1;
    return 1;
}

void ScrollArrowButton::OnTick() {
    if (repeatCount == 0) {
        return;
    }
    // The count stops at RepeatAfter, and from then on each tick steps. Were RepeatAfter 5, four
    // ticks would raise the count from 1 to 5 and the fifth would scroll.
    if (repeatCount >= RepeatAfter) {
        Step();
    } else {
        ++repeatCount;
    }
}

void ScrollArrowButton::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    ButtonControl::OnLeftButtonUp(px, py);
    repeatCount = 0;
    bar->OnArrowReleased(arrow);
}

void ScrollArrowButton::OnCaptureLost() {
    ButtonControl::OnCaptureLost();
    // The capture can end without a button release. If the count stayed above zero, OnTick would
    // go on scrolling.
    repeatCount = 0;
    bar->OnArrowReleased(arrow);
}

// The bar passes in the place to draw at, and the arrow's own position is not used. The frame's
// hot spot is added because the sprite is drawn relative to it.
void ScrollArrowButton::DrawInto(VideoSurface& surface, std::int32_t px, std::int32_t py,
                                 const platform::Rect* clip, std::uint32_t flags) {
    if (!IsShown()) {
        return;
    }
    StepCountdown(redrawCountdown);
    platform::Point hotSpot;
    sprite.GetFrameHotSpot(hotSpot);
    if (surface.DrawSprite(sprite, px + hotSpot.x, py + hotSpot.y, clip, flags, 0) == 0) {
        WarnPictureNotDrawn(__LINE__, __FILE__, "a scroll arrow", pictureName);
    }
}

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
    const ResourceName setName = ReadRecordName(fields.imageSetName);
    sprite.BindToName(setName, 0, IsDoubleSize());
    KeepDecoded(sprite);
    sprite.SetSequence(sequence);
    // Frame heights come back in drawn pixels, while the arrow records need record units. At
    // double size a frame 32 pixels high goes into the record as 16, and arrowHeight below is
    // scaled back to 32.
    const std::int32_t scale = IsDoubleSize() != 0 ? 2 : 1;
    const auto frameHeight = [&](std::uint16_t frame) {
        FrameInfo info{};
        sprite.GetFrameInfo(sequence, frame, info, 1);
        return static_cast<std::int32_t>(info.height) / scale;  // in record units
    };
    // The taller of the normal and pressed frames counts, so the arrow's area holds both.
    const std::int32_t upHeight = std::max(frameHeight(fields.upFrame), frameHeight(fields.upPressedFrame));
    const std::int32_t downHeight =
        std::max(frameHeight(fields.downFrame), frameHeight(fields.downPressedFrame));
    // The arrows are buttons of their own, built from records made here.
    ButtonRecord arrowRecord{};
    arrowRecord.head = ControlHead{0,
                                   fields.head.x,
                                   fields.head.y,
                                   fields.head.width,
                                   static_cast<std::uint16_t>(std::clamp(upHeight, 0, 0xFFFF)),
                                   0};
    std::memcpy(arrowRecord.imageSetName, fields.imageSetName, sizeof(arrowRecord.imageSetName));
    arrowRecord.sequence = static_cast<std::uint8_t>(fields.sequence & 0xFF);
    arrowRecord.normalFrame = static_cast<std::uint8_t>(fields.upFrame & 0xFF);
    arrowRecord.pressedFrame = static_cast<std::uint8_t>(fields.upPressedFrame & 0xFF);
    upArrow = std::make_unique<ScrollArrowButton>(owner, reinterpret_cast<const std::uint8_t*>(&arrowRecord),
                                                  this, ScrollArrowButton::Up);
    // The same record serves for the down arrow, with only the place, the height and the frames
    // changed. A bar at y 40 with height 200 and an arrow of 16 puts it at 224, against the bar's
    // lower end.
    arrowRecord.head.y =
        static_cast<std::uint16_t>(std::max(0, fields.head.y + fields.head.height - downHeight));
    arrowRecord.head.height = static_cast<std::uint16_t>(std::clamp(downHeight, 0, 0xFFFF));
    arrowRecord.normalFrame = static_cast<std::uint8_t>(fields.downFrame & 0xFF);
    arrowRecord.pressedFrame = static_cast<std::uint8_t>(fields.downPressedFrame & 0xFF);
    downArrow = std::make_unique<ScrollArrowButton>(
        owner, reinterpret_cast<const std::uint8_t*>(&arrowRecord), this, ScrollArrowButton::Down);
    arrowHeight = static_cast<std::int16_t>(upHeight * scale);
    downArrowHeight = static_cast<std::int16_t>(downHeight * scale);
    // A height of 200 with two arrows of 32 leaves a track of 136, and a thumb of 20 then has a
    // travel of 116.
    trackLength = static_cast<std::int16_t>(std::max(0, height - arrowHeight - downArrowHeight));
    FrameInfo thumb{};
    sprite.GetFrameInfo(sequence, thumbFrame, thumb, 1);
    // A thumb as long as the track would leave no travel. The floor of 1 keeps the upper bound of
    // the clamps in SetThumbPosition from falling below zero.
    travel = static_cast<std::int16_t>(std::max(1, trackLength - thumb.height));
}

ScrollBarControl::~ScrollBarControl() {
    // The arrows go first: a capture either holds ends with them.
    upArrow.reset();
    downArrow.reset();
}

// The point is in panel coordinates. It must lie in the arrow's rectangle and also pass the
// arrow's own hit test; null means the press or hover belongs to the bar itself.
ScrollArrowButton* ScrollBarControl::ArrowAt(const platform::Point& point) const {
    for (ScrollArrowButton* arrow : {upArrow.get(), downArrow.get()}) {
        if (arrow != nullptr && arrow->ContainsPoint(point.x, point.y) && arrow->HitTest(&point) != 0) {
            return arrow;
        }
    }
    return nullptr;
}

void ScrollBarControl::OnHover(std::uint8_t inside) {
    const platform::Point mouse = UiPanelSet::GetMousePosition();
    // The mouse position is on the screen and the controls are placed within the panel: a mouse at
    // 340 over a panel at 300 is at 40 here.
    const platform::Point local{mouse.x - (panel != nullptr ? panel->x : 0),
                                mouse.y - (panel != nullptr ? panel->y : 0)};
    if (ScrollArrowButton* arrow = ArrowAt(local); arrow != nullptr) {
        arrow->OnHover(1);
        return;
    }
    UiControl::OnHover(inside);
}

// The arrows have to follow the bar's state here, since the panel has no way to reach them.
void ScrollBarControl::SetActive(std::uint8_t value) {
    active = value;
    upArrow->SetActive(value);
    downArrow->SetActive(value);
}

void ScrollBarControl::SetShownDisabled(std::int32_t flag) {
    shownDisabled = flag;
    upArrow->SetShownDisabled(flag);
    downArrow->SetShownDisabled(flag);
}

void ScrollBarControl::StepUp() {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        area->RequestScrollUp();
    }
}

void ScrollBarControl::StepDown() {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        area->RequestScrollDown();
    }
}

// Clears the hold flag of the released direction only. Both a button release and a lost capture of
// an arrow end up here.
void ScrollBarControl::OnArrowReleased(std::uint8_t arrow) {
    if (TextAreaControl* area = GetLinkedTextArea(); area != nullptr) {
        if (arrow == ScrollArrowButton::Up) {
            area->holdUp = 0;
        } else if (arrow == ScrollArrowButton::Down) {
            area->holdDown = 0;
        }
    }
}

// Null covers a bar without a link, a bar without a panel, an unknown id and a partner of another
// class, so callers test only for null.
TextAreaControl* ScrollBarControl::GetLinkedTextArea() const {
    if (linkedControlId == NoLinkedControl || panel == nullptr) {
        return nullptr;
    }
    return dynamic_cast<TextAreaControl*>(panel->FindControl(linkedControlId));
}

void ScrollBarControl::SetThumbPosition(std::int16_t first, std::int16_t total, std::int16_t visible) {
    // During a drag the mouse owns the thumb. Moving it also scrolls the partner, and a position
    // reported back from there must not pull the thumb away from the pointer.
    if (dragging != 0) {
        return;
    }
    const std::int32_t hidden = total - visible;
    if (hidden > 0) {
        // Maps the first visible line onto the travel: with 50 lines, 10 visible, first 10 and
        // travel 116, this gives 116 * 10 / 40 = 29. Multiplying before dividing keeps the
        // fraction, and the product of two 16-bit values fits in 32 bits.
        thumbPosition = static_cast<std::int16_t>(
            std::clamp(travel * first / hidden, 0, static_cast<std::int32_t>(travel)));
    } else {
        // With no hidden lines the total is the divisor, and an empty text puts the thumb at 0
        // without a division.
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
    // Remembers where the thumb was grabbed so that it does not jump under the pointer. With its
    // top at 60 and a press at 65 the offset is 5, and a move to 80 puts the top at 75.
    grabOffset = static_cast<std::int16_t>(point.y - top);
    return true;
}

std::int32_t ScrollBarControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    if (ScrollArrowButton* arrow = ArrowAt({px, py}); arrow != nullptr) {
        // The press counts as handled whatever the arrow answers, so it never falls through to the
        // track below it.
        static_cast<void>(arrow->OnLeftButtonDown(px, py));
        return 1;
    }
    // The capture is taken for a press on the bare track too, because paging happens in
    // OnLeftButtonUp.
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
        // Leaving the bar ends the drag. Coming back does not resume it, since only a press on the
        // thumb sets dragging.
        dragging = 0;
    }
}

void ScrollBarControl::DragThumbTo(std::int32_t, std::int32_t py) {
    if (active == 0 || dragging == 0) {
        return;
    }
    const std::int32_t moved = py - grabOffset;
    const std::int32_t top = y + arrowHeight;
    // With the track starting at 32 and a travel of 116, a wanted top of 20 gives 0, 70 gives 38
    // and 200 gives 116.
    thumbPosition = static_cast<std::int16_t>(moved < top ? 0 : moved > top + travel ? travel : moved - top);
    // The new position must be stored first, because OnThumbMoved reads it from the field.
    OnThumbMoved();
    Invalidate();
}

void ScrollBarControl::OnLeftButtonUp(std::int32_t, std::int32_t py) {
    if (dragging == 0) {
        // A release without a drag is a click on the track. It is compared with the top of the
        // thumb: below that pages down, at or above it pages up.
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
        // Travel goes along because the position means nothing without its range: 29 of 116 is a
        // quarter of the way.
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
        // ScrollDown takes an unsigned count, so the -1 from a click on the track arrives as
        // 0xFFFFFFFF.
        area->ScrollDown(static_cast<std::uint32_t>(count));
    }
}

void ScrollBarControl::Invalidate() {
    if (!IsShown()) {
        return;
    }
    // Each arrow keeps a redraw countdown of its own, separate from the bar's.
    upArrow->Invalidate();
    downArrow->Invalidate();
    SetCountdown(redrawCountdown);
}

void ScrollBarControl::LetDecodedGo() {
    UiControl::LetDecodedGo();
    // The arrows are the bar's own, not in the panel's controls.
    for (ScrollArrowButton* arrow : {upArrow.get(), downArrow.get()}) {
        if (arrow != nullptr) {
            arrow->LetDecodedGo();
        }
    }
}

std::int32_t ScrollBarControl::NeedsDraw() {
    if (!IsShown()) {
        return 0;
    }
    return upArrow->NeedsDraw() != 0 || downArrow->NeedsDraw() != 0 || redrawCountdown > 0 ? 1 : 0;
}

std::int32_t ScrollBarControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    // NeedsDraw also asks the arrows, so a change in one arrow redraws the whole bar, track and
    // thumb included.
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
    // A track frame without height would never advance the loop, hence a step of at least 1.
    const std::int32_t step = std::max<std::int32_t>(1, tile.height);
    for (std::int32_t t = 0; t < trackLength; t += step) {
        platform::Rect piece;
        const std::int32_t left = screen.left + (width - tile.width) / 2;
        const std::int32_t top = screen.top + arrowHeight + t;
        // The last tile is cut at the end of the track: a track of 136 with tiles of 50 takes
        // three, and the third shows 36 rows.
        piece.Set(left, top, left + tile.width,
                  std::min(top + tile.height, screen.top + arrowHeight + trackLength));
        platform::Rect pieceClip;
        if (platform::Intersect(piece, clip, pieceClip) && !pieceClip.IsEmpty()) {
            sprite.Draw(*surface, left + hotSpot.x, top + hotSpot.y, &pieceClip, 0);
        }
    }
    FrameInfo thumb{};
    sprite.GetFrameInfo(sequence, thumbFrame, thumb, 1);
    // Track and thumb share one sprite, so the frame has to be switched and its hot spot read
    // again before the thumb is drawn.
    sprite.SetFrame(thumbFrame);
    sprite.GetFrameHotSpot(hotSpot);
    sprite.Draw(*surface, screen.left + (width - thumb.width) / 2 + hotSpot.x,
                screen.top + arrowHeight + thumbPosition + hotSpot.y, &clip, 0);
    for (ScrollArrowButton* arrow : {upArrow.get(), downArrow.get()}) {
        SpriteSize size;
        arrow->sprite.GetFrameSize(size);
        // The down arrow starts where the track ends, so arrowHeight and trackLength must agree
        // with what was drawn above.
        const std::int32_t top = arrow == upArrow.get() ? screen.top : screen.top + arrowHeight + trackLength;
        platform::Rect place;
        place.Set(screen.left + (width - size.width) / 2, top, screen.left + (width + size.width) / 2,
                  top + size.height);
        platform::Rect arrowClip;
        if (platform::Intersect(place, clip, arrowClip) && !arrowClip.IsEmpty()) {
            arrow->DrawInto(*surface, place.left, place.top, &arrowClip, 0);
        }
    }
    return 1;
}

ScrollingEditFieldControl* EditScrollBarControl::GetLinkedField() const {
    if (linkedControlId == NoLinkedControl || panel == nullptr) {
        return nullptr;
    }
    return dynamic_cast<ScrollingEditFieldControl*>(panel->FindControl(linkedControlId));
}

void EditScrollBarControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    if (dragging != 0) {
        if (ScrollingEditFieldControl* field = GetLinkedField();
            field != nullptr && field->firstLine == 0 && thumbPosition != 0) {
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

// The drag itself is the base class's DragThumbTo; this step sends the result to the edit field.
void EditScrollBarControl::OnThumbMoved() {
    if (ScrollingEditFieldControl* field = GetLinkedField(); field != nullptr) {
        field->ScrollToThumb(thumbPosition, travel);
    }
}

void EditScrollBarControl::StepUp() {
    if (ScrollingEditFieldControl* field = GetLinkedField(); field != nullptr) {
        field->LineUp();
    }
}

void EditScrollBarControl::StepDown() {
    if (ScrollingEditFieldControl* field = GetLinkedField(); field != nullptr) {
        field->LineDown();
    }
}

void EditScrollBarControl::OnArrowReleased(std::uint8_t) {
    // The edit field steps once per call; it holds no repeat of its own.
}

void EditScrollBarControl::PageUp(std::int32_t count) {
    if (ScrollingEditFieldControl* field = GetLinkedField(); field != nullptr) {
        // The edit field takes the count with its sign, so a click on the track reaches it as -1.
        field->PageUp(count);
    }
}

void EditScrollBarControl::PageDown(std::int32_t count) {
    if (ScrollingEditFieldControl* field = GetLinkedField(); field != nullptr) {
        field->PageDown(count);
    }
}

}  // namespace wf
