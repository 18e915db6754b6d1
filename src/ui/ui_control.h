#pragma once
// The controls of the interface panels.
//
// PROVISIONAL: only the members and operations that the screens and the
// application services call. Drawing, input, the control kinds' own
// behaviour and the building from "CHUI" records come with the interface
// controls.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pixel.h"

namespace wf {

class UiControl {
public:
    explicit UiControl(std::int32_t controlId) : id(controlId) {}
    virtual ~UiControl() = default;
    UiControl(const UiControl&) = delete;
    UiControl& operator=(const UiControl&) = delete;

    virtual void SetEnabled(std::uint8_t value) { enabled = value; }
    virtual void SetState(std::uint8_t value) { state = value; }
    virtual void Redraw() { ++redrawCount; }
    virtual void ScrollUp(std::int32_t amount) { scrollPosition -= amount; }
    virtual void ScrollDown(std::int32_t amount) { scrollPosition += amount; }

    std::int32_t id;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t active = 1;
    std::uint8_t enabled = 1;
    std::uint8_t state = 0;
    std::uint8_t shown = 1;
    std::int32_t redrawCount = 0;
    std::int32_t scrollPosition = 0;

    // A click at a point and a press of the control.
    // PROVISIONAL: counted only; what each control kind does comes with the
    // interface controls.
    virtual void Click(std::int32_t /*x*/, std::int32_t /*y*/) { ++clickCount; }
    virtual void Press(std::int32_t /*a*/, std::int32_t /*b*/) { ++pressCount; }
    std::int32_t clickCount = 0;
    std::int32_t pressCount = 0;
};

class LabelControl : public UiControl {
public:
    using UiControl::UiControl;
    void SetText(const std::string& newText) { text = newText; }
    // Redraws when the colour changes.
    void SetTextColor(Colour colour);

    std::string text;
    Colour textColour = 0xFFFFFFu;
};

// One of the eight screen buttons of a screen's bar.
class OptionTextControl : public UiControl {
public:
    using UiControl::UiControl;
    void SetSelected(std::int32_t value, std::uint8_t marked) {
        selectedValue = value;
        selected = marked;
    }

    std::int32_t selectedValue = 0;
    std::uint8_t selected = 0;
};

struct TextAreaLine {
    std::string label;
    std::string text;
    Colour labelColour = 0;
    Colour textColour = 0;
};

class TextAreaControl : public UiControl {
public:
    using UiControl::UiControl;
    void AppendLine(const std::string& label, const std::string& text, Colour labelColour, Colour textColour,
                    std::int32_t colourValue, std::int32_t flag);

    std::vector<TextAreaLine> lines;
    Colour labelColour = 0xFFFFFFu;
    Colour textColour = 0xFFFFFFu;
};

}  // namespace wf
