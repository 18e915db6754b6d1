#pragma once
// The vertical scroll bar that follows a text area on the same panel: an up
// arrow, a track drawn by repeating one frame, a down arrow, and a thumb that
// shows where the view stands. The arrows step line by line and repeat while
// held (once a frame, from the 20th frame on); a click on the track pages;
// dragging the thumb scrolls the linked control to the matching place. The
// link reaches only a control of the right kind: a text area for
// ScrollBarControl, a scrolling edit field for EditScrollBarControl.
#include <cstdint>
#include <memory>

#include "engine/sprite.h"
#include "ui/button_control.h"
#include "ui/control_factory.h"
#include "ui/ui_control.h"

namespace wf {

class TextAreaControl;
class ScrollingEditFieldControl;
class ScrollBarControl;

// One arrow of a scroll bar, owned and drawn by the bar (not by the panel).
class ScrollArrowButton : public ButtonControl, public TickingControl {
public:
    static constexpr std::uint8_t Up = 1;
    static constexpr std::uint8_t Down = 2;
    static constexpr std::int32_t RepeatAfter = 20;

    ScrollArrowButton(UiPanel* owner, const std::uint8_t* record, ScrollBarControl* owningBar,
                      std::uint8_t which);

    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    void OnCaptureLost() override;
    void OnTick() override;
    void DrawInto(VideoSurface& surface, std::int32_t px, std::int32_t py, const platform::Rect* clip,
                  std::uint32_t flags);

    ScrollBarControl* bar;
    std::uint8_t arrow;
    std::int16_t repeatCount = 0;

private:
    void Step();
};

class ScrollBarControl : public UiControl {
public:
    static constexpr std::uint8_t ScrollBarMarker = 1;

    ScrollBarControl(UiPanel* owner, const std::uint8_t* record);
    ~ScrollBarControl() override;

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override {
        return OnLeftButtonDown(px, py);
    }
    void OnHover(std::uint8_t inside) override;
    // The arrows follow the bar's states.
    void SetActive(std::uint8_t value) override;
    void SetShownDisabled(std::int32_t flag) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;
    void LetDecodedGo() override;

    virtual void DragThumbTo(std::int32_t px, std::int32_t py);
    virtual void OnThumbMoved();
    virtual void StepUp();
    virtual void StepDown();
    virtual void OnArrowReleased(std::uint8_t arrow);
    virtual void PageUp(std::int32_t count);
    virtual void PageDown(std::int32_t count);

    void SetThumbPosition(std::int16_t first, std::int16_t total, std::int16_t visible);
    bool HitThumb(const platform::Point& point);
    // The arrow under a panel-relative point, or null.
    ScrollArrowButton* ArrowAt(const platform::Point& point) const;
    TextAreaControl* GetLinkedTextArea() const;

    std::int16_t redrawCountdown = 0;
    std::uint32_t linkedControlId;
    Sprite sprite;
    std::int16_t sequence;
    std::int16_t trackFrame;
    std::int16_t thumbFrame;
    std::unique_ptr<ScrollArrowButton> upArrow;
    std::unique_ptr<ScrollArrowButton> downArrow;
    std::int16_t arrowHeight = 0;  // the up arrow's
    std::int16_t downArrowHeight = 0;
    std::int16_t trackLength = 0;
    std::int16_t travel = 1;
    std::int16_t thumbPosition = 0;
    std::uint8_t dragging = 0;
    std::int16_t grabOffset = 0;
};

class EditScrollBarControl : public ScrollBarControl {
public:
    using ScrollBarControl::ScrollBarControl;

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    void OnThumbMoved() override;
    void StepUp() override;
    void StepDown() override;
    void OnArrowReleased(std::uint8_t arrow) override;
    void PageUp(std::int32_t count) override;
    void PageDown(std::int32_t count) override;

    ScrollingEditFieldControl* GetLinkedField() const;
};

}  // namespace wf
