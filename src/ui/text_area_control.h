#pragma once
// A scrolling log of entries (an optional label and a wrapped text, with a
// value), at most 256 kept. It scrolls by pages, by a linked scroll bar's
// thumb and line by line with a smooth animation of 3 pixels a frame;
// selectable entries (value not -1) light up under the mouse and report
// their value when clicked (OnEntryClicked).
//
// Several text areas may show one line list: the list has shared ownership
// and its own lock, taken by every change of it and by drawing (after the
// panel set's drawLock, before its updateLock).
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "engine/font.h"
#include "engine/resource_name.h"
#include "platform/critical_section.h"
#include "ui/control_factory.h"
#include "ui/ui_control.h"

namespace wf {

struct TextAreaLine;
using TextAreaLines = std::list<TextAreaLine>;

struct TextAreaLine {
    std::string label;
    std::string text;
    TextAreaLine* entry = nullptr;  // the first line of the entry this line belongs to
    std::int32_t value = -1;
    Colour labelColor = 0;
    Colour textColor = 0;
    std::int32_t lineCount = 0;  // on an entry's first line
    std::int16_t indent = 0;
    std::int16_t indexInEntry = 0;
    // The entry's own id, on each of its lines: never 0 and never handed out
    // twice by one list, so that an entry made again at a freed entry's
    // address is not taken for it.
    std::uint32_t entryId = 0;
    TextAreaLines::iterator position;  // this line's own place in the list
};

struct TextAreaLineList {
    TextAreaLines lines;
    std::int32_t entryCount = 0;
    std::uint32_t nextEntryId = 1;
    platform::CriticalSection lock;
};

class TextAreaControl : public UiControl, public TickingControl {
public:
    using Entry = TextAreaLine*;
    static constexpr std::int16_t MaxEntries = 256;
    static constexpr std::int32_t ScrollStep = 3;
    static constexpr Colour HighlightColor = 0xFFFFFF;

    TextAreaControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t ownsList);
    ~TextAreaControl() override;

    void SetActive(std::uint8_t value) override;
    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    std::int32_t OnLeftButtonDown(std::int32_t px, std::int32_t py) override;
    void OnLeftButtonUp(std::int32_t px, std::int32_t py) override;
    void OnHover(std::uint8_t inside) override;
    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;
    // The smooth scrolling, once a frame.
    void OnTick() override;

    virtual void HighlightEntry(Entry entry);
    virtual void ClearHighlight();
    virtual void HighlightAtPoint(std::int32_t px, std::int32_t py);
    virtual void OnEntryClicked(std::int32_t /*value*/) {}

    Entry AppendLine(const std::string& label, const std::string& text, Colour labelColour, Colour textColour,
                     std::int32_t value, std::uint8_t showAtTop);
    Entry InsertEntryAfter(Entry previous, const std::string& label, const std::string& text,
                           Colour labelColour, Colour textColour, std::int32_t value);
    void RemoveEntry(Entry entry);
    // The same for an entry (named by its id) that the control may have
    // dropped on its own since: looked for and removed under one hold of the
    // line lock. False when the control no longer holds it.
    bool RemoveEntryIfHeld(std::uint32_t entryId);
    // The entry's id (0 for none), and the entry of an id while the control
    // holds it (else null).
    static std::uint32_t GetEntryId(Entry entry) { return entry != nullptr ? entry->entryId : 0; }
    Entry FindEntryById(std::uint32_t entryId) const;
    void RemoveAllLines();
    void TakeOverLines(TextAreaControl& other);
    void SetEntryValue(Entry entry, std::int32_t value);
    void SetLabelColor(Entry entry, Colour colour);
    void SetLineColor(Entry entry, Colour colour);
    void SetEntryText(Entry entry, const std::string& text);
    void SetEntryLabel(Entry entry, const std::string& label);
    void SetLineText(std::int32_t lineIndex, const std::string& text);
    void SetTextFont(const ResourceName& name, Colour colour, Colour background);
    void SetLabelFont(const ResourceName& name, Colour colour, Colour background);

    std::uint8_t GetEntry(std::int32_t entryIndex, std::string& label, std::string& text) const;
    std::uint8_t GetEntryTextColor(std::int32_t entryIndex, Colour& colour) const;
    Entry FindEntry(std::int32_t entryIndex) const;
    // Null for an index outside the lines.
    Entry GetEntryOfLine(std::int32_t lineIndex) const;
    static std::int32_t GetEntryLineCount(Entry entry);

    void ScrollUp(std::uint32_t count);
    void ScrollDown(std::uint32_t count);
    void ScrollToThumb(std::int16_t thumbPos, std::int16_t trackLength);
    void RequestScrollUp();
    void RequestScrollDown();
    void ScrollToLine(TextAreaLine* line);
    void ScrollToBottom();

    std::int32_t GetLineCount() const;
    std::int32_t GetEntryCount() const { return lines != nullptr ? lines->entryCount : 0; }
    std::int32_t Margin() const { return IsDoubleSize() != 0 ? 6 : 3; }

    std::shared_ptr<TextAreaLineList> lines;
    TextAreaLine* topLine = nullptr;
    std::int32_t topIndex = 0;
    std::int16_t redrawCountdown = 0;
    Font textFont;
    Font labelFont;
    std::int16_t lineHeight = 1;
    std::int16_t scrollOffset = 0;
    std::uint8_t pendingUp = 0;
    std::uint8_t pendingDown = 0;
    std::uint8_t holdUp = 0;
    std::uint8_t holdDown = 0;
    std::int16_t maxEntries = MaxEntries;
    std::int16_t visibleLines = 0;
    std::uint32_t scrollBarId;
    Colour labelColor;
    Colour backgroundColor;
    Colour textColor;
    Colour highlightColor = HighlightColor;
    Entry highlightedEntry = nullptr;
    Colour savedTextColor = 0;
    Colour savedLabelColor = 0;
    std::uint8_t labelFontPlain = 1;
    std::uint8_t textFontPlain = 1;
    std::string labelSuffix;
    std::uint16_t hangingIndentLines = 0;
    std::uint8_t ownsLines;
    std::uint8_t indentAfterLabel = 1;
    std::int32_t insideNow = 0;

    void UpdateScrollBar();
    void SyncTopIndex();
    std::int32_t IsThumbDragged() const;

private:
    std::int32_t LayoutEntry(TextAreaLines::iterator after, std::string label, std::string text,
                             Colour labelColour, Colour textColour, std::int32_t value, Entry& entry);
    TextAreaLine* LineAt(std::int32_t index) const;
    TextAreaLines::iterator LastLineOf(Entry entry) const;
    // Applies the change to every line of the entry under the lines' lock;
    // false (reported) without an entry or lines.
    template <typename LineChange>
    bool ChangeLinesOfEntry(Entry entry, LineChange change);
    void RemoveEntryLocked(Entry entry);
    void UpdateMetrics();
    std::int32_t RowAt(std::int32_t py) const;
    void StepDown();
    void StepUp();
};

}  // namespace wf
