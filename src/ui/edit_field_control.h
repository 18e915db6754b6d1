#pragma once
// The multi-line edit field: the text wraps at the field's width with soft
// breaks (13) that only the wrapping inserts and removes; hard breaks are 10.
// A caret image shows where typing goes; a range can be selected with the
// mouse or with Shift and the keys, and exchanged with the clipboard; Escape
// (or a click outside, when so configured) restores the text the field had
// when editing began. GetText and the clipboard never hold a 13. In
// double-byte mode no step, deletion, wrap or paste splits a pair.
//
// ScrollingEditFieldControl adds a linked scroll bar on the same panel.
#include <cstdint>
#include <string>

#include "engine/font.h"
#include "engine/sprite.h"
#include "ui/ui_control.h"

namespace wf {

class EditFieldControl : public UiControl {
public:
    static constexpr char HardBreak = 10;
    static constexpr char SoftBreak = 13;
    static constexpr std::int32_t WrapMargin = 10;
    static constexpr Colour SelectionColour = 0x3C3CC8;

    EditFieldControl(UiPanel* owner, const std::uint8_t* record, std::int32_t revertFlag);

    void SetActive(std::uint8_t value) override;
    void OnCaptureGained() override;
    void OnCaptureLost() override;
    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    std::int32_t OnRightButtonDown(std::int32_t px, std::int32_t py) override;
    void OnKey(std::uint16_t key) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    virtual void EnsureCaretVisible();

    void SetText(std::string newText);
    std::string GetText() const;
    void ClearText();
    void SetColors(Colour newText, Colour newBackground);
    std::int32_t Reflow();
    std::int32_t ReflowAfterEdit(std::uint8_t mode);

    // The caret position for a point in text coordinates.
    std::int32_t PositionAt(std::int32_t tx, std::int32_t ty);
    std::int32_t LineOfPosition(std::int32_t position) const;
    bool HasSelection() const { return selAnchor != -1 && selEnd != -1; }

    Sprite caret;
    std::int32_t textOffsetX;
    std::int32_t textOffsetY;
    Font font;
    std::int16_t caseMode;
    std::int16_t inputMode;
    std::int16_t redrawCountdown = 0;
    std::int32_t editing = 0;
    std::string text;
    std::string savedText;
    std::int32_t caretPos = -1;
    std::int32_t firstLine = 0;
    std::int32_t revertOnClickOutside;
    std::uint8_t metricsPending = 1;
    std::int16_t visibleLines = 0;
    std::int16_t lineCount = 0;
    Colour textColor = 0xC8C8C8;
    Colour backgroundColor = 0x3C3C3C;
    std::uint8_t mouseSelecting = 0;
    std::int32_t selAnchor = -1;
    std::int32_t selEnd = -1;
    // The most bytes the text may hold (without soft breaks); 0: no limit.
    std::size_t maxLength = 0;

private:
    void UpdateMetrics();
    // Wraps the text again when the width changed since it was wrapped
    // (the keys and the mouse walk the lines the wrapping made).
    void RewrapIfResized();
    std::int32_t LineHeight() const;
    std::int32_t WrapWidth() const { return width - WrapMargin; }
    std::int32_t Caret() const;
    bool InsideText(std::int32_t tx, std::int32_t ty) const {
        return tx >= 0 && tx < width && ty >= 0 && ty < height;
    }
    void LeaveField(bool dropSelection);
    // Repaints and empties the panel's composition area.
    void ClearComposition();
    std::size_t LengthWithoutSoftBreaks() const;

    // Key handling (edit_field_keys.cpp).
    bool HandleControlKey(std::uint16_t key, bool shift);
    bool HandleKey(std::uint16_t key, bool shift);
    // Puts the caret at the position and keeps it in view; with shift the
    // selection grows from where the caret was, else it ends.
    void MoveCaret(std::int32_t position, bool shift);
    void ClearSelection() { selAnchor = selEnd = -1; }
    void InsertText(const std::string& inserted);
    void DeleteSelection();
    void CopySelection();
    void Paste();
    std::int32_t StepLeft(std::int32_t position) const;
    std::int32_t StepRight(std::int32_t position) const;
    std::int32_t LineStart(std::int32_t position) const;
    std::int32_t LineEnd(std::int32_t position) const;
    std::int32_t MoveVertically(std::int32_t position, std::int32_t lines) const;
    std::int32_t WordLeft(std::int32_t position) const;
    std::int32_t WordRight(std::int32_t position) const;

    // The width the soft breaks were made for (-1: never wrapped).
    std::int32_t wrappedWidth_ = -1;
};

class ScrollingEditFieldControl : public EditFieldControl {
public:
    ScrollingEditFieldControl(UiPanel* owner, const std::uint8_t* record);

    void EnsureCaretVisible() override;
    void LineUp();
    void LineDown();
    void PageUp(std::int32_t count);
    void PageDown(std::int32_t count);
    void ScrollToThumb(std::int16_t thumbPos, std::int16_t trackLength);
    void ScrollToEnd();
    std::int32_t IsThumbDragged() const;
    void UpdateScrollBar();

    std::uint32_t scrollBarId;
};

}  // namespace wf
