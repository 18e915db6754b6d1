#pragma once
// The one-line text input: a click inside the field takes the keyboard focus
// (capture mode 2); it then shows a caret and takes keys (caret moves,
// deletion, letters, digits and punctuation of the US layout, Enter to
// submit, Escape to cancel, a short history with Up and Down, copy and paste
// through the clipboard). Submitting calls OnTextEntered. In double-byte
// mode no step, deletion or paste splits a two-byte character.
#include <array>
#include <cstdint>
#include <string>

#include "engine/font.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "ui/ui_control.h"

namespace wf {

class TextEntryControl : public UiControl {
public:
    static constexpr std::int32_t CharacterSpacing = 1;
    static constexpr std::size_t HistorySize = 10;
    static constexpr Colour TextColour = 0xC8C8C8;
    static constexpr Colour SecondColour = 0x3C3C3C;

    TextEntryControl(UiPanel* owner, const std::uint8_t* record, std::int32_t revertOnClickAwayFlag);

    void SetActive(std::uint8_t value) override;
    void OnCaptureLost() override;
    void OnCaptureGained() override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override;
    void OnKey(std::uint16_t key) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    virtual void OnTextEntered(const std::string& /*entered*/) {}
    virtual void SetText(const std::string& newText);
    virtual std::string GetText() const { return text; }

    void ScrollToCaret();

    Picture background;
    Picture editingPicture;
    Picture idlePicture;
    Sprite caretSprite;
    std::int32_t fieldX;
    std::int32_t fieldY;
    std::int32_t secondX;
    std::int32_t secondY;
    Font font;
    std::uint16_t maxLength;
    std::uint16_t letterCase;
    std::uint16_t inputMode;
    std::int16_t redrawCountdown = 0;
    std::int32_t editing = 0;
    std::string text;
    std::string savedText;
    std::int32_t caret = -1;
    std::int32_t firstVisible = 0;
    std::uint8_t historyCursor = 1;
    std::uint8_t historyDepth = 1;
    std::array<std::string, HistorySize> history;
    std::int32_t revertOnClickAway;
    std::uint8_t releaseFocusOnEnter = 1;
    std::uint8_t fontRefreshPending = 0;

private:
    bool InsideField(std::int32_t fx, std::int32_t fy) const;
    // The field's size: its picture's (the editing or the idle one), or
    // without a picture the control's own area right of and below it.
    struct FieldArea {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    FieldArea FieldSize(bool editingField) const;
    std::int32_t CharacterWidth(std::size_t index) const;
    std::size_t CharacterLength(std::size_t index) const;
    bool InsertCharacter(char character);
    void Copy() const;
    void Paste();
    void LeaveField();
    void HandleComposition(std::uint16_t key);
    void OpenComposition();
    void CloseComposition();
    // Answers whether the key changed something.
    bool HandleKey(std::uint16_t key);
};

}  // namespace wf
