#pragma once
// The push button (a frame of an image set with an optional wrapped text),
// the option button with a selected state, and the three small kinds built
// on the button: the repeat button, the image control and the animation
// control. Screens override the hooks (OnLeftClick, OnDoubleClicked,
// OnRightClick, OnRepeat).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "ui/control_factory.h"
#include "ui/ui_control.h"

namespace wf {

class ButtonControl : public UiControl {
public:
    static constexpr std::uint8_t LeftButton = 0x01;
    static constexpr std::uint8_t RightButton = 0x02;
    static constexpr std::int32_t TextMargin = 4;
    // A text flag: the text is shown as given (else a text without
    // capitals is shown in capitals).
    static constexpr std::uint8_t KeepTextCase = 0x20;
    static constexpr Colour DisabledTint = 0xB4B4B4;
    // The plain face of a button without a picture.
    static constexpr Colour PlainFaceColour = 0x585050;
    static constexpr Colour PlainFacePressed = 0x3E3838;
    static constexpr Colour PlainFaceDisabled = 0x3A3A3A;
    static constexpr Colour PlainFaceLight = 0xA09090;
    static constexpr Colour PlainFaceShadow = 0x1E1818;

    ButtonControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t buttons, std::uint8_t option);

    void OnCaptureLost() override;
    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override;
    void OnRightButtonUp(std::int32_t px, std::int32_t py) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    virtual void OnLeftClick(std::int32_t /*px*/, std::int32_t /*py*/) {}
    virtual void OnDoubleClicked(std::int32_t /*px*/, std::int32_t /*py*/) {}
    virtual void OnRightClick(std::int32_t /*px*/, std::int32_t /*py*/) {}
    virtual void SetText(std::string text);

    void SetEnabled(std::int32_t value);
    void SetExtraFlag(std::int32_t flag);
    std::int32_t Margin() const { return TextMargin * (IsDoubleSize() != 0 ? 2 : 1); }

    Sprite sprite;
    // The picture the record names, kept to name it when it cannot be drawn
    // (the sprite forgets a name it did not find).
    ResourceName pictureName;
    std::int16_t normalFrame;
    std::int16_t pressedFrame;
    std::int16_t disabledFrame;
    std::int16_t redrawCountdown = 0;
    std::int32_t pressed = 0;
    std::uint8_t mouseButtons;
    std::vector<std::string> lines;
    Font font;
    std::int32_t pressedShiftX;
    std::int32_t pressedShiftY;
    std::int32_t enabled = 1;
    std::uint8_t lineCount = 0;
    std::int32_t drawMode = 0;
    std::int32_t extraFlag = 1;
    std::uint16_t wrapFlags;
    std::uint8_t maxLines = 0;
    std::uint8_t textFlags;
    std::uint32_t anchorX;
    std::uint32_t anchorY;

protected:
    // Presses with the given button bit: the pressed look, the capture and the sound.
    std::int32_t Press(std::uint8_t buttonBit, CaptureMode mode);
    void ShowFrame(std::int16_t frame, std::int32_t pressedFlag);
    void DrawText(class VideoSurface& surface, const platform::Rect& locked);
    void DrawPlainFace(class VideoSurface& surface, const LockedDrawArea& area);
};

class OptionTextControl : public ButtonControl {
public:
    OptionTextControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t buttons, std::uint8_t option);

    void OnLeftClick(std::int32_t px, std::int32_t py) override;
    std::int32_t Draw(std::uint8_t force) override;
    void SetSelected(std::int32_t value);

    std::uint16_t selectedFrame = 2;
    std::uint16_t unselectedFrame;
    std::int32_t selected = 0;
    std::int32_t value = 0;
};

class RepeatButtonControl : public ButtonControl, public TickingControl {
public:
    static constexpr std::int32_t RepeatAfter = 20;

    RepeatButtonControl(UiPanel* owner, const std::uint8_t* record);

    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftDoubleClick(std::int32_t px, std::int32_t py) override;
    void OnCaptureLost() override;
    void OnTick() override;
    virtual void OnRepeat() {}

    std::int32_t repeatCount = 0;
};

class ImageControl : public ButtonControl {
public:
    ImageControl(UiPanel* owner, const std::uint8_t* record);

    std::int32_t Draw(std::uint8_t force) override;
    void SetImageName(const ResourceName& name);

    ResourceName imageName;
};

class AnimationControl : public ButtonControl, public TickingControl {
public:
    AnimationControl(UiPanel* owner, const std::uint8_t* record);

    void OnHover(std::uint8_t /*inside*/) override {}
    void OnTick() override;
    std::int32_t Draw(std::uint8_t force) override;
    void SetAnimation(const ResourceName& name);
    void Play();
    void Stop() { playing = 0; }

    Sprite animation;
    std::int32_t playing = 0;
    std::int32_t looping = 0;
};

}  // namespace wf
