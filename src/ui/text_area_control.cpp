/*
 * Wraps labelled text entries into a list of lines and shows the part of it that starts at
 * topLine. AppendLine and InsertEntryAfter build lines through LayoutEntry, and the lines of an
 * entry point to its first line, which stands for the entry. topLine and topIndex name the same
 * line by pointer and by number, so they have to move together; SyncTopIndex works the number out
 * again from the pointer. Smooth scrolling is only requested by the callers and is carried out
 * step by step in OnTick. The list may be shared with another control, which is why it carries its
 * own lock and entry count.
 */
#include "ui/text_area_control.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"
#include "ui/control_records.h"
#include "ui/scroll_bar_control.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

constexpr const char* LabelSuffixText = ": ";
constexpr const char* LinePrefixText = "- ";
constexpr const char* LineSeparatorText = " ";
// A label that already ends in its own mark (a numbered reply's "1 -" or
// "2.") is followed by a space only, so that it reads "1 - Yes" and not
// "1 -: Yes".
constexpr const char* MarkedLabelSuffixText = " ";

bool EndsInOwnMark(const std::string& label) {
    if (label.empty()) {
        // back() must not be called on an empty string.
        return false;
    }
    const char last = label.back();
    return last == '-' || last == '.' || last == ')';
}

}  // namespace

// With ownsList 0 the control has no list until TakeOverLines hands it one; AppendLine before that
// reports an assertion and returns null.
TextAreaControl::TextAreaControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t ownsList)
    : UiControl(owner, record, 1), labelSuffix(LabelSuffixText), ownsLines(ownsList) {
    TextAreaRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    scrollBarId = fields.scrollBarId;
    if (ownsLines != 0) {
        lines = std::make_shared<TextAreaLineList>();
    }
    const ResourceName textName = ReadRecordName(fields.textFontName);
    WF_ASSERT(!textName.IsEmpty());
    labelColor = fields.labelColour;
    textColor = fields.textColour;
    backgroundColor = fields.backgroundColour;
    textFont.SetResource(textName, IsDoubleSize(), 1);
    // Equal text and background colours mark the font as plain. SetColors is then skipped here and
    // in Draw, so the colours stored with the lines have no effect on that font.
    textFontPlain = textColor == backgroundColor ? 1 : 0;
    if (textFontPlain == 0) {
        textFont.SetColors(textColor, backgroundColor, 0);
    }
    // The label font is optional, unlike the text font asserted above.
    const ResourceName labelName = ReadRecordName(fields.labelFontName);
    if (!labelName.IsEmpty()) {
        labelFont.SetResource(labelName, IsDoubleSize(), 1);
        labelFontPlain = labelColor == backgroundColor ? 1 : 0;
        if (labelFontPlain == 0) {
            labelFont.SetColors(labelColor, backgroundColor, 0);
        }
    }
    // Has to follow the font setup, since the line height comes from both fonts.
    UpdateMetrics();
    RegisterTickingControl(this, this);
}

TextAreaControl::~TextAreaControl() {
    UnregisterTickingControl(this);
}

void TextAreaControl::UpdateMetrics() {
    // Fonts without a face still give a line height of 1.
    lineHeight = std::max<std::int16_t>(1, std::max(textFont.GetLineHeight(0), labelFont.GetLineHeight(0)));
    // Only whole rows count: a height of 100 with lines of 12 gives 8. The minimum line height of
    // 1 above also keeps this division valid.
    visibleLines = static_cast<std::int16_t>(std::max(0, height / lineHeight));
}

void TextAreaControl::SetActive(std::uint8_t value) {
    active = value;
    if (value != 0) {
        static_cast<void>(textFont.Demand());
    } else if (textFont.GetDemandCount() > 0) {
        // The count check keeps Release from running when no demand is held, as when a control
        // that was never active is switched off.
        textFont.Release();
    }
}

std::int32_t TextAreaControl::GetLineCount() const {
    return lines != nullptr ? static_cast<std::int32_t>(lines->lines.size()) : 0;
}

// Walks the list from its front, so the cost grows with the index. Callers rely on null for an
// index outside the list, for example when the pointer is below the last line.
TextAreaLine* TextAreaControl::LineAt(std::int32_t index) const {
    if (lines == nullptr || index < 0 || index >= GetLineCount()) {
        return nullptr;
    }
    auto it = lines->lines.begin();
    std::advance(it, index);
    return &*it;
}

// Entry must be the first line of an entry in this list. The lines of an entry stand next to each
// other, so the walk stops at the first line that names another entry.
TextAreaLines::iterator TextAreaControl::LastLineOf(Entry entry) const {
    auto it = entry->position;
    while (std::next(it) != lines->lines.end() && std::next(it)->entry == entry) {
        ++it;
    }
    return it;
}

// Adds one entry behind the line at after, or at the front of the list when after is end(). The
// caller must hold the list's lock and adjust entryCount itself. Returns the number of lines made,
// at least 1, and hands back the first of them in entry.
std::int32_t TextAreaControl::LayoutEntry(TextAreaLines::iterator after, std::string label, std::string text,
                                          Colour labelColour, Colour textColour, std::int32_t value,
                                          Entry& entry) {
    std::int32_t indent = Margin();
    PrepareDisplayText(text);
    CleanDisplayText(text);
    if (!label.empty()) {
        label += EndsInOwnMark(label) ? std::string(MarkedLabelSuffixText) : labelSuffix;
        if (indentAfterLabel != 0) {
            indent += labelFont.GetTextWidth(label, 1);
        } else {
            text = LinePrefixText + text;
        }
    }
    entry = nullptr;
    std::int32_t made = 0;
    const std::uint32_t entryId = lines->nextEntryId++;
    // The id 0 stands for no entry in FindEntryById and RemoveEntryIfHeld, so the counter skips it
    // when it wraps.
    if (lines->nextEntryId == 0) {
        lines->nextEntryId = 1;
    }
    // insertAt stays on the line that follows the new entry. Inserting before it again and again
    // therefore leaves the new lines in reading order.
    auto insertAt = after == lines->lines.end() ? lines->lines.begin() : std::next(after);
    const auto addLine = [&](std::string lineLabel, std::string lineText) {
        auto it = lines->lines.insert(insertAt, TextAreaLine{});
        it->label = std::move(lineLabel);
        it->text = std::move(lineText);
        it->value = value;
        it->labelColor = labelColour;
        it->textColor = textColour;
        it->indent = static_cast<std::int16_t>(indent);
        it->indexInEntry = static_cast<std::int16_t>(made);
        // Each line stores its own iterator, so that a plain pointer to it leads back into the
        // list. This needs a container whose elements stay put on insertion and erasure.
        it->position = it;
        it->entryId = entryId;
        // The first line becomes the entry and so points to itself; other methods recognise first
        // lines by that.
        if (entry == nullptr) {
            entry = &*it;
        }
        it->entry = entry;
        ++made;
    };
    if (text.empty()) {
        addLine(label, std::string());
    } else {
        std::string rest = std::move(text);
        while (!rest.empty()) {
            if (hangingIndentLines != 0 && made >= hangingIndentLines) {
                indent = Margin();
            }
            std::array<std::string, 2> pieces;
            // A label wider than the control would make this negative, hence the minimum of 1.
            const std::int32_t lineWidth = std::max(1, width - indent - Margin());
            // Asks for two pieces: the first is this line, the second the remainder. The remainder
            // is wrapped anew on each pass because the indent, and with it the width, may change.
            const int count = WrapText(textFont, rest, lineWidth, 2, pieces, 0, 1, 1, NoTargetWidth);
            if (count == 0) {
                break;
            }
            addLine(made == 0 ? label : std::string(), pieces[0]);
            rest = count > 1 ? pieces[1] : std::string();
        }
        // An entry needs a first line even when wrapping yields nothing; without it entry would be
        // null just below.
        if (made == 0) {
            addLine(label, std::string());
        }
    }
    entry->lineCount = made;
    return made;
}

TextAreaControl::Entry TextAreaControl::AppendLine(const std::string& label, const std::string& text,
                                                   Colour labelColour, Colour textColour, std::int32_t value,
                                                   std::uint8_t showAtTop) {
    const DrawGuard guardDraw(*this);
    if (lines == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "lines != nullptr",
                        "a text area without lines was given an entry");
        return nullptr;
    }
    Entry entry = nullptr;
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        // Makes room before adding by dropping the oldest entry. The variant of the removal
        // without locking is used since the lock is already held.
        if (lines->entryCount >= maxEntries && !lines->lines.empty()) {
            RemoveEntryLocked(lines->lines.front().entry);
        }
        const std::int32_t previousCount = GetLineCount();
        const auto last = lines->lines.empty() ? lines->lines.end() : std::prev(lines->lines.end());
        const std::int32_t added = LayoutEntry(last, label, text, labelColour, textColour, value, entry);
        pendingDown = 0;
        if (showAtTop != 0 || previousCount == 0) {
            // The new entry's first line becomes the top row: with 12 lines in all and 3 of them
            // new, topIndex is 9.
            topLine = entry;
            topIndex = GetLineCount() - added;
        } else if (IsThumbDragged() == 0 && GetLineCount() - topIndex > visibleLines) {
            // Shows the last page of the old text and lets the ticks scroll the new lines in. With
            // 5 visible lines, 10 old and 2 new, topIndex starts at 5 and pendingDown is 2. The
            // steps are capped at one page, so that 8 new lines stop at index 10, with the start
            // of the entry on the top row. A thumb being dragged keeps the view where it is.
            topIndex = std::max(0, previousCount - visibleLines);
            topLine = LineAt(topIndex);
            if (topLine == nullptr) {
                topLine = &lines->lines.back();
            }
            pendingDown = static_cast<std::uint8_t>(
                std::clamp<std::int32_t>(std::min<std::int32_t>(visibleLines, added), 0, 255));
        }
        ++lines->entryCount;
        scrollOffset = 0;
        pendingUp = 0;
    }
    UpdateScrollBar();
    RedrawRect();
    return entry;
}

// The view stays on the same top line, whose number may change, so SyncTopIndex follows.
TextAreaControl::Entry TextAreaControl::InsertEntryAfter(Entry previous, const std::string& label,
                                                         const std::string& text, Colour labelColour,
                                                         Colour textColour, std::int32_t value) {
    const DrawGuard guardDraw(*this);
    if (lines == nullptr || previous == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "lines != nullptr && previous != nullptr",
                        "no place for the entry");
        return nullptr;
    }
    Entry entry = nullptr;
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        LayoutEntry(LastLineOf(previous), label, text, labelColour, textColour, value, entry);
        ++lines->entryCount;
        if (lines->entryCount > maxEntries) {
            // The new entry stands behind previous, so it cannot be the front entry removed here,
            // but previous can be; its pointer is then no longer valid.
            RemoveEntryLocked(lines->lines.front().entry);
        }
        if (topLine == nullptr && !lines->lines.empty()) {
            topLine = &lines->lines.front();
        }
    }
    SyncTopIndex();
    RedrawRect();
    return entry;
}

// The caller holds the lock. The entry's lines are destroyed, so pointers to them end here.
// topIndex is reset only when the list becomes empty; otherwise it is left for SyncTopIndex.
void TextAreaControl::RemoveEntryLocked(Entry entry) {
    auto it = entry->position;
    const bool wasHighlighted = entry == highlightedEntry;
    while (it != lines->lines.end() && it->entry == entry) {
        if (&*it == topLine) {
            // Passes the top on to the following line, and does so again for each erased line,
            // until it is past the entry. At the end of the list it becomes null, and the last
            // remaining line takes over below.
            topLine = std::next(it) != lines->lines.end() ? &*std::next(it) : nullptr;
        }
        it = lines->lines.erase(it);
    }
    --lines->entryCount;
    if (lines->lines.empty()) {
        topLine = nullptr;
        topIndex = 0;
    } else if (topLine == nullptr) {
        topLine = &lines->lines.back();
    }
    if (wasHighlighted) {
        highlightedEntry = nullptr;
    }
}

void TextAreaControl::RemoveEntry(Entry entry) {
    const DrawGuard guardDraw(*this);
    if (entry == nullptr || lines == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "entry != nullptr", "no entry to remove");
        return;
    }
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        RemoveEntryLocked(entry);
    }
    SyncTopIndex();
    RedrawRect();
}

// Works from an id instead of a pointer, so it can be asked about an entry that has already gone:
// it then returns false without following a stale pointer.
bool TextAreaControl::RemoveEntryIfHeld(std::uint32_t entryId) {
    const DrawGuard guardDraw(*this);
    if (entryId == 0 || lines == nullptr) {
        return false;
    }
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        // All lines of an entry carry its id, so the second condition picks the first line, which
        // RemoveEntryLocked needs.
        const auto held = std::find_if(
            lines->lines.begin(), lines->lines.end(),
            [entryId](const TextAreaLine& line) { return line.entryId == entryId && line.entry == &line; });
        if (held == lines->lines.end()) {
            return false;
        }
        RemoveEntryLocked(&*held);
    }
    SyncTopIndex();
    RedrawRect();
    return true;
}

// The lock is released on return, so the pointer holds only as long as the entry stays in the
// list.
TextAreaControl::Entry TextAreaControl::FindEntryById(std::uint32_t entryId) const {
    if (entryId == 0 || lines == nullptr) {
        return nullptr;
    }
    platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
    for (TextAreaLine& line : lines->lines) {
        if (line.entryId == entryId && line.entry == &line) {
            return &line;
        }
    }
    return nullptr;
}

void TextAreaControl::RemoveAllLines() {
    const DrawGuard guardDraw(*this);
    if (lines != nullptr) {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        // nextEntryId is not reset, so an id kept from before the clearing does not match a newly
        // added entry.
        lines->lines.clear();
        lines->entryCount = 0;
    }
    topLine = nullptr;
    topIndex = 0;
    highlightedEntry = nullptr;
    RedrawRect();
}

void TextAreaControl::TakeOverLines(TextAreaControl& other) {
    const DrawGuard guardDraw(*this);
    if (ownsLines == 0) {
        // From here on both controls work on one list; a control that owns its list keeps it.
        lines = other.lines;
    }
    // The highlight may refer to a line of the list just given up.
    highlightedEntry = nullptr;
    if (&other == this || lines == nullptr) {
        return;
    }
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        if (lines->lines.empty()) {
            topLine = nullptr;
        } else if (other.topLine == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "other.topLine != nullptr",
                            "a shared list without a top line");
            topLine = &lines->lines.front();
        } else {
            const std::int32_t count = GetLineCount();
            std::int32_t index = other.topIndex;
            if (visibleLines < other.visibleLines) {
                // The smaller view keeps the bottom of the larger one. If the other shows 10 lines
                // from index 20 of 50 and this one shows 4, the index goes to 29 and back by 3 to
                // 26, so rows 26 to 29 are shown.
                index = std::min(index + std::max(0, other.visibleLines - 1), count - 1);
                index = std::max(0, index - std::min<std::int32_t>(std::max(0, visibleLines - 1), count - 1));
            } else {
                // A view of the same size or larger moves up until its rows are filled or the list
                // starts: with 12 lines, index 9 and 6 visible lines, it ends at 6.
                std::int32_t below = count - 1 - index;
                while (index > 0 && below < visibleLines - 1 && below < count - 1) {
                    --index;
                    ++below;
                }
            }
            topLine = LineAt(index);
        }
    }
    SyncTopIndex();
}

// Takes topLine as the truth and counts the lines before it. It is needed whenever lines above the
// view may have come or gone.
void TextAreaControl::SyncTopIndex() {
    topIndex = 0;
    if (lines != nullptr && topLine != nullptr) {
        std::int32_t index = 0;
        for (const TextAreaLine& line : lines->lines) {
            if (&line == topLine) {
                break;
            }
            ++index;
        }
        topIndex = index;
    }
    UpdateScrollBar();
}

void TextAreaControl::UpdateScrollBar() {
    if (scrollBarId == NoLinkedControl || panel == nullptr) {
        return;
    }
    // Only a scroll bar follows a text area.
    if (auto* bar = dynamic_cast<ScrollBarControl*>(panel->FindControl(scrollBarId)); bar != nullptr) {
        // The bar takes 16-bit numbers, so larger values stop at 0x7FFF instead of wrapping to
        // negative ones.
        bar->SetThumbPosition(static_cast<std::int16_t>(std::min(topIndex, 0x7FFF)),
                              static_cast<std::int16_t>(std::min(GetLineCount(), 0x7FFF)), visibleLines);
    }
}

std::int32_t TextAreaControl::IsThumbDragged() const {
    if (scrollBarId == NoLinkedControl || panel == nullptr) {
        return 0;
    }
    auto* bar = dynamic_cast<ScrollBarControl*>(panel->FindControl(scrollBarId));
    return bar != nullptr ? bar->dragging : 0;
}

// Applies change to each line of the entry under the lock. It returns false without an entry or a
// list, and the setters then ask for no redraw.
template <typename LineChange>
bool TextAreaControl::ChangeLinesOfEntry(Entry entry, LineChange change) {
    if (entry == nullptr || lines == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "entry != nullptr", "no entry");
        return false;
    }
    platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
    for (auto it = entry->position; it != lines->lines.end() && it->entry == entry; ++it) {
        change(*it);
    }
    return true;
}

void TextAreaControl::SetEntryValue(Entry entry, std::int32_t value) {
    const DrawGuard guardDraw(*this);
    // The value is not drawn, so no redraw is requested.
    ChangeLinesOfEntry(entry, [value](TextAreaLine& line) { line.value = value; });
}

void TextAreaControl::SetLabelColor(Entry entry, Colour colour) {
    const DrawGuard guardDraw(*this);
    // The highlighted entry shows the highlight; its own colour comes back
    // when the highlight moves on.
    if (entry != nullptr && lines != nullptr && entry == highlightedEntry) {
        savedLabelColor = colour;
        return;
    }
    if (ChangeLinesOfEntry(entry, [colour](TextAreaLine& line) { line.labelColor = colour; })) {
        RedrawRect();
    }
}

void TextAreaControl::SetLineColor(Entry entry, Colour colour) {
    const DrawGuard guardDraw(*this);
    if (entry != nullptr && lines != nullptr && entry == highlightedEntry) {
        savedTextColor = colour;
        return;
    }
    if (ChangeLinesOfEntry(entry, [colour](TextAreaLine& line) { line.textColor = colour; })) {
        RedrawRect();
    }
}

void TextAreaControl::SetEntryText(Entry entry, const std::string& text) {
    const DrawGuard guardDraw(*this);
    if (ChangeLinesOfEntry(entry, [&text](TextAreaLine& line) { line.text = text; })) {
        RedrawRect();
    }
}

void TextAreaControl::SetEntryLabel(Entry entry, const std::string& label) {
    const DrawGuard guardDraw(*this);
    if (ChangeLinesOfEntry(entry, [&label](TextAreaLine& line) { line.label = label; })) {
        RedrawRect();
    }
}

void TextAreaControl::SetLineText(std::int32_t lineIndex, const std::string& text) {
    const DrawGuard guardDraw(*this);
    if (lines == nullptr) {
        return;
    }
    platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
    if (TextAreaLine* line = LineAt(lineIndex); line != nullptr) {
        line->text = text;
    }
}

void TextAreaControl::SetTextFont(const ResourceName& name, Colour colour, Colour background) {
    const DrawGuard guardDraw(*this);
    textColor = colour;
    backgroundColor = background;
    textFont.SetResource(name, 0, 1);
    textFontPlain = colour == background ? 1 : 0;
    if (textFontPlain == 0) {
        textFont.SetColors(colour, background, 0);
    }
    // A new font can change the line height and the number of visible lines. Lines already in the
    // list keep the breaks made with the former font.
    UpdateMetrics();
}

void TextAreaControl::SetLabelFont(const ResourceName& name, Colour colour, Colour background) {
    const DrawGuard guardDraw(*this);
    labelColor = colour;
    // One background colour serves both fonts, so Draw also uses this one when it recolours the
    // text font.
    backgroundColor = background;
    labelFont.SetResource(name, 0, 1);
    labelFontPlain = colour == background ? 1 : 0;
    if (labelFontPlain == 0) {
        labelFont.SetColors(colour, background, 0);
    }
    UpdateMetrics();
}

TextAreaControl::Entry TextAreaControl::FindEntry(std::int32_t entryIndex) const {
    if (lines == nullptr || entryIndex < 0) {
        return nullptr;
    }
    std::int32_t index = -1;
    for (TextAreaLine& line : lines->lines) {
        // Only first lines are counted: if entry 0 has three lines, entry 1 is the fourth line of
        // the list.
        if (line.entry == &line && ++index == entryIndex) {
            return &line;
        }
    }
    return nullptr;
}

// Rebuilds the entry from its wrapped lines. The suffix that LayoutEntry added comes off the
// label, so "Name: " gives "Name" and "1 - " gives "1 -". The text lines are joined with one
// space.
std::uint8_t TextAreaControl::GetEntry(std::int32_t entryIndex, std::string& label, std::string& text) const {
    Entry entry = FindEntry(entryIndex);
    if (entry == nullptr) {
        label.clear();
        text.clear();
        return 0;
    }
    label = entry->label;
    const std::string marked = MarkedLabelSuffixText;
    if (!labelSuffix.empty() && label.size() >= labelSuffix.size() &&
        label.compare(label.size() - labelSuffix.size(), labelSuffix.size(), labelSuffix) == 0) {
        label.resize(label.size() - labelSuffix.size());
    } else if (label.size() > marked.size() &&
               label.compare(label.size() - marked.size(), marked.size(), marked) == 0 &&
               EndsInOwnMark(label.substr(0, label.size() - marked.size()))) {
        label.resize(label.size() - marked.size());
    }
    text = entry->text;
    for (auto it = std::next(entry->position); it != lines->lines.end() && it->entry == entry; ++it) {
        text += LineSeparatorText;
        text += it->text;
    }
    return 1;
}

std::uint8_t TextAreaControl::GetEntryTextColor(std::int32_t entryIndex, Colour& colour) const {
    Entry entry = FindEntry(entryIndex);
    // While an entry is highlighted, this is the highlight colour. The output is also set when no
    // entry is found.
    colour = entry != nullptr ? entry->textColor : 0xFFFFFFu;
    return entry != nullptr ? 1 : 0;
}

TextAreaControl::Entry TextAreaControl::GetEntryOfLine(std::int32_t lineIndex) const {
    TextAreaLine* line = LineAt(lineIndex);
    return line != nullptr ? line->entry : nullptr;
}

std::int32_t TextAreaControl::GetEntryLineCount(Entry entry) {
    // Only the first line holds the count, so a later line of an entry is refused.
    if (entry == nullptr || entry->entry != entry) {
        ReportAssertion(__LINE__, __FILE__, "entry->entry == entry", "not the first line of an entry");
        return 0;
    }
    return entry->lineCount;
}

void TextAreaControl::ScrollDown(std::uint32_t count) {
    const DrawGuard guardDraw(*this);
    const std::int32_t total = GetLineCount();
    if (total > visibleLines) {
        // A request for a page or more is cut to one line less than the view, so that one line of
        // the old page stays visible. With 5 visible lines, 20 in all and topIndex 3, a count of 5
        // leads to 7.
        const std::uint32_t limit = static_cast<std::uint32_t>(std::max(0, visibleLines - 1));
        const auto n =
            static_cast<std::int32_t>(count >= static_cast<std::uint32_t>(visibleLines) ? limit : count);
        const std::int32_t next = std::min(topIndex + n, total - visibleLines);
        if (next != topIndex) {
            topIndex = next;
            topLine = LineAt(topIndex);
            RedrawRect();
        }
    }
    UpdateScrollBar();
}

void TextAreaControl::ScrollUp(std::uint32_t count) {
    const DrawGuard guardDraw(*this);
    // Even a list shorter than the view can have lines above the top, after an entry was shown at
    // the top, so only an empty list is turned away.
    if (GetLineCount() > 0) {
        const std::uint32_t limit = static_cast<std::uint32_t>(std::max(0, visibleLines - 1));
        const auto n =
            static_cast<std::int32_t>(count >= static_cast<std::uint32_t>(visibleLines) ? limit : count);
        const std::int32_t next = std::max(topIndex - n, 0);
        if (next != topIndex) {
            topIndex = next;
            topLine = LineAt(topIndex);
            RedrawRect();
        }
    }
    UpdateScrollBar();
}

void TextAreaControl::ScrollToThumb(std::int16_t thumbPos, std::int16_t trackLength) {
    const DrawGuard guardDraw(*this);
    if (trackLength <= 0) {
        return;
    }
    // Scales the thumb's place to the range of possible top lines: 120 lines, 20 visible and a
    // thumb at 25 of 50 give 50. Multiplying first keeps the precision that dividing first would
    // lose.
    const std::int32_t next = std::max(GetLineCount() - visibleLines, 0) * thumbPos / trackLength;
    if (next != topIndex && LineAt(next) != nullptr) {
        topIndex = next;
        topLine = LineAt(next);
        RedrawRect();
    }
}

void TextAreaControl::RequestScrollDown() {
    const DrawGuard guardDraw(*this);
    pendingUp = 0;
    if (topIndex < GetLineCount() - visibleLines) {
        if (pendingDown == 0) {
            pendingDown = 1;
        } else {
            // A further request while a step is still pending switches to continuous scrolling,
            // which StepDown carries on from line to line.
            holdDown = 1;
        }
    }
}

void TextAreaControl::RequestScrollUp() {
    const DrawGuard guardDraw(*this);
    pendingDown = 0;
    if (topIndex > 0 || scrollOffset != 0) {
        if (pendingUp == 0) {
            pendingUp = 1;
        } else {
            holdUp = 1;
        }
    }
}

void TextAreaControl::ScrollToLine(TextAreaLine* line) {
    const DrawGuard guardDraw(*this);
    if (line == nullptr) {
        return;
    }
    // The line must belong to this list, since SyncTopIndex looks for it there.
    topLine = line;
    SyncTopIndex();
    RedrawRect();
    // Drops queued steps, so that the next ticks do not move the view away from the chosen line.
    pendingDown = pendingUp = 0;
}

void TextAreaControl::ScrollToBottom() {
    const DrawGuard guardDraw(*this);
    if (GetLineCount() > visibleLines) {
        ScrollToLine(LineAt(GetLineCount() - visibleLines));
    }
}

std::int32_t TextAreaControl::RowAt(std::int32_t py) const {
    return (scrollOffset + (py - y)) / lineHeight + topIndex;
}

void TextAreaControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    if (highlightedEntry != nullptr) {
        ClearHighlight();
    }
    if (active != 0 && ContainsPoint(px, py)) {
        HighlightAtPoint(px, py);
    }
}

void TextAreaControl::HighlightAtPoint(std::int32_t px, std::int32_t py) {
    if (active != 0 && ContainsPoint(px, py)) {
        const TextAreaLine* line = LineAt(RowAt(py));
        // A line with the value -1 takes no highlight. For others the whole entry lights up, not
        // just the line under the pointer.
        if (line != nullptr && line->value != -1) {
            // Must come first: only one pair of saved colours exists, and highlighting another
            // entry overwrites it.
            ClearHighlight();
            HighlightEntry(line->entry);
            return;
        }
    }
    ClearHighlight();
}

std::int32_t TextAreaControl::OnLeftButtonDown(std::int32_t, std::int32_t) {
    if (active == 0) {
        return 0;
    }
    GetPanelSet()->SetCapture(this, CaptureMode::LeftButton);
    return 1;
}

void TextAreaControl::OnLeftButtonUp(std::int32_t, std::int32_t py) {
    // A click counts on release and goes by the row there, not by the row of the press. A row
    // outside the list gives null and reports nothing.
    if (const TextAreaLine* line = LineAt(RowAt(py)); line != nullptr) {
        OnEntryClicked(line->value);
    }
}

void TextAreaControl::HighlightEntry(Entry entry) {
    if (entry == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "entry != nullptr", "no entry to highlight");
        return;
    }
    // Highlighting the same entry twice would save the highlight colour as the entry's own, and
    // the real colours would be lost.
    if (entry == highlightedEntry || lines == nullptr) {
        return;
    }
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        for (auto it = entry->position; it != lines->lines.end() && it->entry == entry; ++it) {
            // One saved pair is enough because LayoutEntry and the colour setters give all lines
            // of an entry the same colours.
            savedLabelColor = it->labelColor;
            savedTextColor = it->textColor;
            it->labelColor = it->textColor = highlightColor;
        }
    }
    highlightedEntry = entry;
    Invalidate();
}

void TextAreaControl::ClearHighlight() {
    if (highlightedEntry == nullptr || lines == nullptr) {
        return;
    }
    {
        platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
        // highlightedEntry must still be in the list here, which is why the removals set it to
        // null.
        for (auto it = highlightedEntry->position; it != lines->lines.end() && it->entry == highlightedEntry;
             ++it) {
            it->labelColor = savedLabelColor;
            it->textColor = savedTextColor;
        }
    }
    highlightedEntry = nullptr;
    Invalidate();
}

void TextAreaControl::OnHover(std::uint8_t inside) {
    UiControl::OnHover(inside);
    insideNow = inside;
    if (active != 0 && highlightedEntry != nullptr && inside == 0) {
        ClearHighlight();
    }
}

void TextAreaControl::OnTick() {
    if (active == 0 || lines == nullptr || topLine == nullptr) {
        return;
    }
    // At most one step is made per tick, and downward requests go first.
    if (pendingDown > 0 || holdDown != 0) {
        StepDown();
    } else if (pendingUp > 0 || holdUp != 0) {
        StepUp();
    }
}

// Moves the text up by ScrollStep pixels: scrollOffset runs from 0 towards -lineHeight, and then
// the next line becomes the top.
void TextAreaControl::StepDown() {
    const std::int32_t lastTop = GetLineCount() - visibleLines;
    if (topIndex >= lastTop) {
        pendingDown = 0;
        holdDown = 0;
        return;
    }
    const auto moveDown = [&] {
        ++topIndex;
        topLine = LineAt(topIndex);
        UpdateScrollBar();
    };
    if (scrollOffset > -lineHeight) {
        scrollOffset = static_cast<std::int16_t>(scrollOffset - ScrollStep);
        if (scrollOffset <= -lineHeight) {
            if (pendingDown > 0) {
                --pendingDown;
                moveDown();
                // A held scroll keeps the pixels beyond the line, so that it runs evenly. With
                // lines of 12 and steps of 5, the offset -15 becomes -3; a single step or the last
                // line ends at 0.
                scrollOffset = holdDown == 0 || topIndex >= lastTop
                                   ? 0
                                   : static_cast<std::int16_t>(scrollOffset + lineHeight);
            } else {
                scrollOffset = static_cast<std::int16_t>(-lineHeight);
            }
        }
    } else {
        // Offset -lineHeight on one line looks the same as offset 0 on the next, so this change of
        // top line causes no jump.
        scrollOffset = 0;
        moveDown();
    }
    RedrawRect();
}

void TextAreaControl::StepUp() {
    const auto moveUp = [&] {
        --topIndex;
        topLine = LineAt(topIndex);
        UpdateScrollBar();
    };
    if (topIndex == 0) {
        if (scrollOffset < 0) {
            // No line is left above, so only the rest of the offset runs out; the requests are
            // dropped on a later tick.
            scrollOffset = static_cast<std::int16_t>(std::min(0, scrollOffset + ScrollStep));
            RedrawRect();
        } else {
            pendingUp = 0;
            holdUp = 0;
        }
        return;
    }
    if (scrollOffset < 0) {
        scrollOffset = static_cast<std::int16_t>(scrollOffset + ScrollStep);
        if (scrollOffset >= 0) {
            if (pendingUp > 0) {
                --pendingUp;
            }
            // The line is fully in view. Without a further request the offset settles at 0;
            // otherwise the surplus is carried to the line above, so 3 with lines of 12 becomes
            // -9.
            if (pendingUp == 0 && holdUp == 0) {
                scrollOffset = 0;
            } else {
                scrollOffset = static_cast<std::int16_t>(scrollOffset - lineHeight);
                moveUp();
            }
        }
    } else {
        // The reverse of StepDown: the previous line becomes the top first, still hidden above the
        // edge, and the following ticks slide it in.
        scrollOffset = static_cast<std::int16_t>(-lineHeight);
        moveUp();
    }
    RedrawRect();
}

void TextAreaControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t TextAreaControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 && topLine != nullptr ? 1 : 0;
}

std::int32_t TextAreaControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || topLine == nullptr || lines == nullptr) {
        return 0;
    }
    if (redrawCountdown == 0 && force == 0) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    // Held until the end of the drawing, so that a change to the shared list cannot remove a line
    // during the walk.
    platform::ScopedLock lockLines(lines->lock, platform::WaitForever);
    // Label and text share the larger baseline, so different fonts stand on one line.
    const std::int32_t baseline = std::max(textFont.GetBaseline(1), labelFont.GetBaseline(1));
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    const platform::Rect& local = area.clip;
    const std::int32_t x0 = area.left;
    std::int32_t ty = area.top + scrollOffset;
    // Only an entry's first line carries the label. If the view starts further down in the entry,
    // the label is drawn where that first line would be, indexInEntry rows higher, and the clip
    // cuts it.
    if (topLine->entry != topLine && !topLine->entry->label.empty()) {
        surface->DrawText(labelFont, topLine->entry->label, x0 + Margin(),
                          ty - lineHeight * topLine->indexInEntry + baseline, &local, 0, 0);
    }
    for (auto it = topLine->position; it != lines->lines.end() && ty < local.bottom; ++it) {
        if (!it->label.empty()) {
            // One font object serves all lines, so its colours are changed only when a line needs
            // others than the last one drawn.
            if (labelFontPlain == 0 && labelFont.GetTextColor() != it->labelColor) {
                labelFont.SetColors(it->labelColor, backgroundColor, 0);
            }
            surface->DrawText(labelFont, it->label, x0 + Margin(), ty + baseline, &local, 0, 0);
        }
        if (textFontPlain == 0 && textFont.GetTextColor() != it->textColor) {
            textFont.SetColors(it->textColor, backgroundColor, 0);
        }
        surface->DrawText(textFont, it->text, x0 + it->indent, ty + baseline, &local, 0, 0);
        ty += lineHeight;
    }
    surface->Unlock();
    return 1;
}

}  // namespace wf
