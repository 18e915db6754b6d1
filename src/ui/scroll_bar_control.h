#pragma once
// The vertical scroll bar that follows a text area on the same panel: a
// track drawn by repeating one frame and a thumb that shows where the view
// stands. Dragging the thumb scrolls the linked control to the matching
// place; a click on the track pages. The link reaches only a text area.
//
// PROVISIONAL: the arrow buttons (their stepping and repeat) and the edit
// field's bar are not built yet; the bar shows track and thumb only.
#include <cstdint>

#include "engine/sprite.h"
#include "ui/ui_control.h"

namespace wf {

class TextAreaControl;

class ScrollBarControl : public UiControl {
public:
    static constexpr std::uint8_t ScrollBarMarker = 1;

    ScrollBarControl(UiPanel* owner, const std::uint8_t* record);

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override {
        return OnLeftButtonDown(px, py);
    }
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    virtual void DragThumbTo(std::int32_t px, std::int32_t py);
    virtual void OnThumbMoved();
    virtual void PageUp(std::int32_t count);
    virtual void PageDown(std::int32_t count);

    void SetThumbPosition(std::int16_t first, std::int16_t total, std::int16_t visible);
    bool HitThumb(const platform::Point& point);
    TextAreaControl* GetLinkedTextArea() const;

    std::int16_t redrawCountdown = 0;
    std::uint32_t linkedControlId;
    Sprite sprite;
    std::int16_t sequence;
    std::int16_t trackFrame;
    std::int16_t thumbFrame;
    std::int16_t arrowHeight = 0;
    std::int16_t trackLength = 0;
    std::int16_t travel = 1;
    std::int16_t thumbPosition = 0;
    std::uint8_t dragging = 0;
    std::int16_t grabOffset = 0;
};

class EditScrollBarControl : public ScrollBarControl {
public:
    using ScrollBarControl::ScrollBarControl;
};

}  // namespace wf
