/*
 * Turns mouse input into one of a fixed row of knob positions and paints the outcome. A press
 * either grabs the knob or jumps to the clicked place on the track, moves shift a grabbed knob,
 * and the release ends the drag. The mouse methods write position, and Draw derives the knob's
 * place from it as knobX + position * step. A change asks for a repaint through SetCountdown,
 * because NeedsDraw and Draw look at redrawCountdown.
 */
#include "ui/slider_control.h"

#include <algorithm>
#include <cstring>

#include "engine/active_video_surface.h"
#include "engine/video_surface.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/ui_panel_set.h"

namespace wf {

// Pixel measures in the record are doubled for a double-size control: a step of 7 becomes 14,
// while positionCount stays as it is. A null record leaves the fields zero, so step is 0 and
// presses and moves are ignored.
SliderControl::SliderControl(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 0) {
    SliderRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    const std::int32_t scale = IsDoubleSize() != 0 ? 2 : 1;
    background.BindToName(ReadRecordName(fields.backgroundName), IsDoubleSize());
    knob.BindToName(ReadRecordName(fields.knobImageSetName), 0, IsDoubleSize());
    KeepDecoded(background);
    KeepDecoded(knob);
    knobSequence = static_cast<std::int16_t>(fields.knobSequence);
    knob.SetSequence(knobSequence);
    knobFrame = static_cast<std::int16_t>(fields.knobFrame);
    grabbedFrame = static_cast<std::int16_t>(fields.grabbedFrame);
    knob.SetFrame(knobFrame);
    knobX = fields.knobX * scale;
    knobY = fields.knobY * scale;
    step = static_cast<std::int16_t>(fields.step * scale);
    positionCount = static_cast<std::int16_t>(fields.positionCount);
    track.Set(fields.trackLeft * scale, fields.trackTop * scale, fields.trackRight * scale,
              fields.trackBottom * scale);
}

std::int16_t SliderControl::ClampPosition(std::int32_t value) const {
    // With a positionCount of 0 the upper bound is still 0, since std::clamp needs a range that is
    // not reversed.
    const std::int32_t last = std::max<std::int32_t>(0, positionCount - 1);
    return static_cast<std::int16_t>(std::clamp(value, 0, last));
}

std::int32_t SliderControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0 || enabled == 0 || IsInert()) {
        return 0;
    }
    const std::int32_t cx = px - x;
    const std::int32_t cy = py - y;
    FrameInfo info{};
    knob.GetFrameInfo(knobSequence, knobFrame, info);
    const std::int32_t kx = knobX + position * step;
    const std::int32_t ky = knobY;
    platform::Rect grab;
    grab.Set(kx, ky, kx + info.width, ky + info.height);
    grab.Inflate(GrabMargin, GrabMargin);
    if (grab.Contains({cx, cy})) {
        grabbed = 1;
        SetCountdown(redrawCountdown);
        GetPanelSet()->SetCapture(this, CaptureMode::LeftButton);
        movedWhileDragging = 0;
        // Keeps the distance from the pointer to the knob's middle, so that the knob does not jump
        // when grabbed off centre: kx 40, width 10 and cx 42 give 3.
        dragOffset = kx + info.width / 2 - cx;
    } else if (cx >= track.left && cx <= track.right && cy >= track.top && cy <= track.bottom) {
        // Adding half a step rounds to the nearest position: with a step of 10, a click 26 pixels
        // into the track gives 3 and one at 24 gives 2. IsInert has already turned away a step of
        // 0.
        const std::int16_t target = ClampPosition((cx - track.left + step / 2) / step);
        if (target != position) {
            position = target;
            SetCountdown(redrawCountdown);
            OnPositionChanged();
            OnPositionCommitted();
        }
    }
    return 1;
}

void SliderControl::OnMouseMove(std::int32_t px, std::int32_t) {
    if (active == 0 || enabled == 0 || IsInert() || grabbed == 0) {
        return;
    }
    const std::int32_t cx = px - x;
    std::int32_t target = 0;
    if (cx + dragOffset >= track.right) {
        // At or past the right edge the last position is taken whatever the rounding would give;
        // ClampPosition handles the left side.
        target = positionCount - 1;
    } else {
        target = (cx + dragOffset - track.left + step / 2) / step;
    }
    const std::int16_t clamped = ClampPosition(target);
    if (clamped != position) {
        position = clamped;
        SetCountdown(redrawCountdown);
        movedWhileDragging = 1;
        OnPositionChanged();
    }
}

void SliderControl::OnLeftButtonUp(std::int32_t, std::int32_t) {
    grabbed = 0;
    SetCountdown(redrawCountdown);
    if (active != 0 && enabled != 0 && movedWhileDragging != 0) {
        OnPositionCommitted();
    }
}

void SliderControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t SliderControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

std::int32_t SliderControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    const platform::Rect screen = GetScreenRect();
    platform::Rect clip;
    if (!platform::Intersect(screen, updateRect, clip)) {
        // The countdown has already been stepped here, so a slider outside the update rectangle
        // still uses up a redraw.
        return 1;
    }
    background.Draw(surface, screen.left, screen.top, nullptr, &clip, 0);
    knob.SetFrame(enabled == 0 ? disabledFrame : grabbed != 0 ? grabbedFrame : knobFrame);
    platform::Point hotSpot;
    knob.GetFrameHotSpot(hotSpot);
    const std::int32_t kx = screen.left + knobX + position * std::max<std::int32_t>(step, 0);
    const std::int32_t ky = screen.top + knobY;
    knob.Draw(*surface, kx + hotSpot.x, ky + hotSpot.y, &clip, 0);
    return 1;
}

}  // namespace wf
