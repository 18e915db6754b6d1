#pragma once
// The horizontal slider: a background picture and a knob on one of a fixed
// number of positions. Dragging the knob or clicking the track moves it;
// screens override OnPositionChanged and OnPositionCommitted. A record with
// a step of 0 or less gives an inert slider; positions stay within
// 0..positionCount - 1.
#include <cstdint>

#include "engine/picture.h"
#include "engine/sprite.h"
#include "ui/ui_control.h"

namespace wf {

class SliderControl : public UiControl {
public:
    static constexpr std::int32_t GrabMargin = 5;

    SliderControl(UiPanel* owner, const std::uint8_t* record);

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    virtual void OnPositionChanged() {}
    virtual void OnPositionCommitted() {}

    Picture background;
    Sprite knob;
    std::int16_t knobSequence;
    std::int16_t knobFrame;
    std::int16_t grabbedFrame;
    std::int16_t disabledFrame = 2;
    std::int32_t knobX;
    std::int32_t knobY;
    std::int16_t step;
    std::int16_t positionCount;
    platform::Rect track;
    std::uint8_t enabled = 1;
    std::int16_t redrawCountdown = 0;
    std::int16_t position = 0;
    std::int32_t grabbed = 0;
    std::int32_t movedWhileDragging = 0;
    std::int32_t dragOffset = 0;

private:
    bool IsInert() const { return step <= 0; }
    std::int16_t ClampPosition(std::int32_t value) const;
};

}  // namespace wf
