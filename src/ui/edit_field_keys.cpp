// The edit field's keyboard half: caret moves by character, word, line and
// page, a selection that Shift extends, the clipboard, deletion, line breaks,
// Escape, and the characters of the US layout (key_tables.h).
#include <algorithm>
#include <string_view>

#include "core/screen.h"
#include "engine/double_byte_text.h"
#include "platform/clipboard.h"
#include "platform/code_page.h"
#include "ui/edit_field_control.h"
#include "ui/input_method.h"
#include "ui/key_tables.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

constexpr std::string_view WordSeparators = " ,.;:!?-";
// A value of inputMode, while the next constant is one of caseMode; that both are 2 has no
// meaning. Digits and punctuation are still accepted in this mode.
constexpr std::int16_t NoLettersOrSpaces = 2;
// A caseMode of 0 follows Shift and Caps Lock, this one gives small letters, and other values give
// capitals.
constexpr std::int16_t SmallLetters = 2;

bool IsSeparator(char c) {
    return WordSeparators.find(c) != std::string_view::npos;
}

bool IsBreakCharacter(char c) {
    return c == EditFieldControl::HardBreak || c == EditFieldControl::SoftBreak;
}

}  // namespace

// Brings the text and the caret into a valid state, then passes the key to the open input method
// or to one of the two handlers. Their result says whether to redraw.
void EditFieldControl::OnKey(std::uint16_t key) {
    Screen* screen = GetOwnerScreen();
    if (screen != nullptr && screen->IsTextInputBlocked() != 0) {
        return;
    }
    // Wrapping comes first because it moves positions. The caret is then clamped, since it can
    // still be -1 and the handlers use it as an index without checking.
    RewrapIfResized();
    caretPos = Caret();
    // While the input method is open, keys do not reach the handlers: composed text is inserted,
    // F4 closes the method, and the rest is dropped here.
    if (InputMethod& method = *GetInputMethod(); method.IsOpen()) {
        if (const std::string composed = method.TakeComposedText(); !composed.empty()) {
            InsertText(composed);
            Invalidate();
        }
        if (key == VirtualKey::F4) {
            method.Close(nullptr);
            ClearComposition();
        }
        return;
    }
    const bool shift = screen != nullptr && screen->IsShiftDown() != 0;
    const bool control = screen != nullptr && screen->IsControlDown() != 0;
    const bool redraw = control ? HandleControlKey(key, shift) : HandleKey(key, shift);
    if (redraw) {
        Invalidate();
    }
}

// The anchor is taken from the old caret before that changes; later Shift moves keep it. From 4,
// Shift moves to 7 and then 9 select 4 to 7 and then 4 to 9. The position must already lie within
// the text.
void EditFieldControl::MoveCaret(std::int32_t position, bool shift) {
    if (shift && selAnchor == -1) {
        selAnchor = caretPos;
    }
    caretPos = position;
    EnsureCaretVisible();
    if (shift) {
        selEnd = caretPos;
    } else {
        ClearSelection();
    }
}

// Goes back one visible character. In "ab", soft break, "cd", a step from 3 meets the break at 2
// and goes on to 1, because stopping at the break would look like no step at all.
std::int32_t EditFieldControl::StepLeft(std::int32_t position) const {
    if (position <= 0) {
        return 0;
    }
    --position;
    // Landing on the second byte of a pair means one more step: with a pair at 4 and 5, 6 leads to
    // 4.
    if (IsDoubleByteText() && position > 0 &&
        IsInsideDoubleByteChar(text, static_cast<std::size_t>(position))) {
        --position;
    }
    if (position > 0 && text[static_cast<std::size_t>(position)] == SoftBreak) {
        return StepLeft(position);
    }
    return position;
}

// The counterpart of StepLeft: a pair counts as one step, and a soft break is crossed together
// with the character after it. In "ab", soft break, "cd", 2 leads to 4. A lead byte at the very
// end counts as one byte.
std::int32_t EditFieldControl::StepRight(std::int32_t position) const {
    const auto size = static_cast<std::int32_t>(text.size());
    if (position >= size) {
        return size;
    }
    const bool pair =
        IsDoubleByteText() && position + 1 < size &&
        platform::IsLeadByte(static_cast<std::uint8_t>(text[static_cast<std::size_t>(position)]));
    const bool soft = text[static_cast<std::size_t>(position)] == SoftBreak;
    position += pair ? 2 : 1;
    return soft ? StepRight(position) : std::min(position, size);
}

// Tests the byte in front of the position, so a position on a break yields the start of the line
// which that break ends.
std::int32_t EditFieldControl::LineStart(std::int32_t position) const {
    while (position > 0 && !IsBreakCharacter(text[static_cast<std::size_t>(position) - 1])) {
        --position;
    }
    return position;
}

// Gives the index of the line's break, or the text size on the last line. A caret put there stays
// on this line.
std::int32_t EditFieldControl::LineEnd(std::int32_t position) const {
    const auto size = static_cast<std::int32_t>(text.size());
    while (position < size && !IsBreakCharacter(text[static_cast<std::size_t>(position)])) {
        ++position;
    }
    return position;
}

// Keeps the horizontal place in pixels, not in characters, as characters may differ in width. The
// column is measured afresh from the given position at each call, so after passing through a short
// line the caret continues from that line's end.
std::int32_t EditFieldControl::MoveVertically(std::int32_t position, std::int32_t lines) const {
    const std::int32_t start = LineStart(position);
    const std::int32_t column =
        font.GetTextWidth(std::string_view(text).substr(static_cast<std::size_t>(start),
                                                        static_cast<std::size_t>(position - start)),
                          1);
    std::int32_t target = start;
    for (std::int32_t step = 0; step < std::abs(lines); ++step) {
        if (lines < 0) {
            // Index 0 is the start of the first line, so a move by more lines than there are stops
            // here. Moving down stops at the last line in the same way.
            if (target == 0) {
                break;
            }
            // One before a line start is the break of the line above, and searching from there
            // finds that line's start.
            target = LineStart(target - 1);
        } else {
            const std::int32_t end = LineEnd(target);
            if (end >= static_cast<std::int32_t>(text.size())) {
                break;
            }
            target = end + 1;
        }
    }
    const std::int32_t end = LineEnd(target);
    const auto widthTo = [&](std::int32_t to) {
        return font.GetTextWidth(std::string_view(text).substr(static_cast<std::size_t>(target),
                                                               static_cast<std::size_t>(to - target)),
                                 1);
    };
    std::int32_t result = end;
    // Shortens the line until it is no wider than the column. With characters 10 pixels wide and a
    // column of 25, a six-character line goes from 60 down to 20 and gives its index 2. A line
    // shorter than the column gives its end.
    while (result > target && widthTo(result) > column) {
        result = result - 1;
        if (IsDoubleByteText() && result > target &&
            IsInsideDoubleByteChar(text, static_cast<std::size_t>(result))) {
            --result;
        }
    }
    return result;
}

// Behind a blank it goes to the start of the word before that blank: in "one two", from 4 to 0.
// Behind another separator it steps over just that one, and inside a word it goes to the word's
// start.
std::int32_t EditFieldControl::WordLeft(std::int32_t position) const {
    if (position <= 0) {
        return 0;
    }
    const char before = text[static_cast<std::size_t>(position) - 1];
    if (before == ' ') {
        std::int32_t index = position - 1;
        while (index > 0 && !IsSeparator(text[static_cast<std::size_t>(index) - 1])) {
            --index;
        }
        // The index has not moved when another separator stands before the blank; then that one is
        // passed too. In "a, b" a step from 3 gives 1, in front of the comma.
        return index == position - 1 ? std::max(0, index - 1) : index;
    }
    if (IsSeparator(before)) {
        return position - 1;
    }
    std::int32_t index = position;
    while (index > 0 && !IsSeparator(text[static_cast<std::size_t>(index) - 1])) {
        --index;
    }
    return index;
}

// Passes at most one separator, then the word, then one blank, so it normally stops at the start
// of a word. In "one two" 0 leads to 4; in "a, b" 1 leads to 3.
std::int32_t EditFieldControl::WordRight(std::int32_t position) const {
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t index = position;
    if (index < size && IsSeparator(text[static_cast<std::size_t>(index)])) {
        ++index;
    }
    while (index < size && !IsSeparator(text[static_cast<std::size_t>(index)])) {
        ++index;
    }
    if (index < size && text[static_cast<std::size_t>(index)] == ' ') {
        ++index;
    }
    return index;
}

// Puts text at the caret, or in place of the selection, and leaves the caret behind it. Text that
// would exceed maxLength is refused whole, not cut, and then the text and the selection stay as
// they were.
void EditFieldControl::InsertText(const std::string& inserted) {
    if (HasSelection()) {
        const auto lo = static_cast<std::size_t>(std::min(selAnchor, selEnd));
        const auto hi = static_cast<std::size_t>(std::max(selAnchor, selEnd));
        const std::size_t removed = std::min(hi, text.size()) - std::min(lo, text.size());
        if (maxLength != 0 && LengthWithoutSoftBreaks() - removed + inserted.size() > maxLength) {
            return;
        }
        text.replace(std::min(lo, text.size()), removed, inserted);
        // The caret is set in the still unwrapped text; the reflow that follows moves it along
        // with the breaks it changes.
        caretPos = static_cast<std::int32_t>(lo + inserted.size());
        ClearSelection();
        ReflowAfterEdit(3);
        return;
    }
    // With a limit of 10 and 9 bytes present, 1 more byte is accepted and 2 are refused. Soft
    // breaks do not count.
    if (maxLength != 0 && LengthWithoutSoftBreaks() + inserted.size() > maxLength) {
        return;
    }
    text.insert(static_cast<std::size_t>(caretPos), inserted);
    caretPos += static_cast<std::int32_t>(inserted.size());
    ReflowAfterEdit(1);
}

// Expects a selection; callers test for one or set it first. The ends may be in either order, as a
// selection can be made backwards, and are cut to the text size. The caret goes to the front of
// the gap.
void EditFieldControl::DeleteSelection() {
    const auto lo = static_cast<std::size_t>(std::min(selAnchor, selEnd));
    const auto hi = static_cast<std::size_t>(std::max(selAnchor, selEnd));
    text.erase(std::min(lo, text.size()), std::min(hi, text.size()) - std::min(lo, text.size()));
    caretPos = static_cast<std::int32_t>(std::min(lo, text.size()));
    ClearSelection();
    ReflowAfterEdit(3);
}

// Without a selection the whole text is copied. The selection is dropped afterwards, so a caller
// that still needs the range has to save it first.
void EditFieldControl::CopySelection() {
    std::string copied = text;
    if (HasSelection()) {
        const auto lo = static_cast<std::size_t>(std::min(selAnchor, selEnd));
        const auto hi = static_cast<std::size_t>(std::max(selAnchor, selEnd));
        copied =
            text.substr(std::min(lo, text.size()), std::min(hi, text.size()) - std::min(lo, text.size()));
    }
    // The soft breaks are the wrapping's own: the clipboard never holds one.
    std::erase(copied, SoftBreak);
    static_cast<void>(platform::SetClipboardText(copied));
    ClearSelection();
}

void EditFieldControl::Paste() {
    std::string pasted;
    // When the clipboard gives no text, the field and its selection stay unchanged.
    if (!platform::GetClipboardText(pasted)) {
        return;
    }
    // CR LF and a lone CR become line feeds.
    std::string clean;
    for (std::size_t index = 0; index < pasted.size(); ++index) {
        // A 13 in the pasted text would be mistaken for a soft break, and the next reflow would
        // remove it.
        if (pasted[index] == '\r') {
            clean += HardBreak;
            if (index + 1 < pasted.size() && pasted[index + 1] == '\n') {
                ++index;
            }
        } else {
            clean += pasted[index];
        }
    }
    std::size_t at = static_cast<std::size_t>(caretPos);
    std::size_t removed = 0;
    if (HasSelection()) {
        at = static_cast<std::size_t>(std::min(selAnchor, selEnd));
        removed = static_cast<std::size_t>(std::max(selAnchor, selEnd)) - at;
    }
    at = std::min(at, text.size());
    removed = std::min(removed, text.size() - at);
    if (maxLength != 0 && LengthWithoutSoftBreaks() - removed + clean.size() > maxLength) {
        return;
    }
    text.replace(at, removed, clean);
    // The caret stays in front of the pasted text, whereas InsertText puts it behind what it
    // inserts.
    caretPos = static_cast<std::int32_t>(at);
    ClearSelection();
    ReflowAfterEdit(3);
}

// Keys pressed with Control held. The result asks for a redraw; the clipboard keys do nothing and
// return false when Shift is held as well.
bool EditFieldControl::HandleControlKey(std::uint16_t key, bool shift) {
    switch (key) {
        case VirtualKey::End:
            MoveCaret(static_cast<std::int32_t>(text.size()), shift);
            return true;
        case VirtualKey::Home:
            firstLine = 0;
            MoveCaret(0, shift);
            return true;
        case VirtualKey::Left:
            // At the start of the text the key is used up without a caret move, so a selection
            // remains as it is.
            if (caretPos == 0) {
                return true;
            }
            MoveCaret(WordLeft(caretPos), shift);
            return true;
        case VirtualKey::Right:
            if (caretPos >= static_cast<std::int32_t>(text.size())) {
                return true;
            }
            MoveCaret(WordRight(caretPos), shift);
            return true;
        case VirtualKey::Insert:
        case 'C':
            if (shift) {
                return false;
            }
            CopySelection();
            return true;
        case 'V':
            if (shift) {
                return false;
            }
            Paste();
            return true;
        case 'X':
            if (shift) {
                return false;
            }
            if (HasSelection()) {
                const std::int32_t lo = std::min(selAnchor, selEnd);
                const std::int32_t hi = std::max(selAnchor, selEnd);
                // Copying clears the selection, so the range is kept in locals and set again for
                // the deletion.
                CopySelection();
                selAnchor = lo;
                selEnd = hi;
                DeleteSelection();
            } else {
                // Without a selection the cut takes the whole text, as the copy does.
                CopySelection();
                text.clear();
                caretPos = 0;
                ReflowAfterEdit(3);
            }
            return true;
        default:
            return true;
    }
}

// Keys pressed without Control. It relies on OnKey having clamped the caret. The size is read
// before any edit and describes the old text. False means that nothing needs redrawing.
bool EditFieldControl::HandleKey(std::uint16_t key, bool shift) {
    const auto size = static_cast<std::int32_t>(text.size());
    switch (key) {
        case VirtualKey::Backspace: {
            if (caretPos == 0 && !HasSelection()) {
                return true;
            }
            if (HasSelection()) {
                DeleteSelection();
                return true;
            }
            const std::int32_t from = StepLeft(caretPos);
            const bool soft = text[static_cast<std::size_t>(caretPos) - 1] == SoftBreak;
            if (soft) {
                // The break goes with the character before it.
                const std::int32_t before = std::max(0, StepLeft(caretPos - 1));
                // Removing just the soft break would have no effect, as the reflow would insert it
                // again. In "ab", soft break, "cd" with the caret at 3, bytes 1 and 2 go and "acd"
                // remains.
                text.erase(static_cast<std::size_t>(before), static_cast<std::size_t>(caretPos - before));
                caretPos = before;
                ReflowAfterEdit(3);
                return true;
            }
            // Taking an ordinary character off the end of the text makes no line longer, so the
            // wrap is skipped. Removing a final hard break changes the number of lines and does
            // need it.
            const bool last = caretPos == size && !IsBreakCharacter(text[static_cast<std::size_t>(from)]);
            text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caretPos - from));
            caretPos = from;
            if (!last) {
                ReflowAfterEdit(2);
            }
            return true;
        }
        case VirtualKey::Enter:
            InsertText(std::string(1, HardBreak));
            ReflowAfterEdit(3);
            return true;
        case VirtualKey::Escape:
            ClearSelection();
            // The saved text can hold soft breaks made for another width, so it is wrapped again
            // before the capture ends.
            text = savedText;
            Reflow();
            EndCapture();
            return true;
        case VirtualKey::Space:
            if (inputMode == NoLettersOrSpaces) {
                return false;
            }
            InsertText(" ");
            return true;
        case VirtualKey::PageUp: {
            const std::int32_t caretLine = LineOfPosition(caretPos);
            // Nothing moves when the view is already at the top or the caret is less than a page
            // from the first line.
            if (firstLine == 0 || caretLine < visibleLines - 1) {
                return true;
            }
            const std::int32_t target = MoveVertically(caretPos, -visibleLines);
            firstLine = std::max(0, firstLine - visibleLines);
            MoveCaret(target, shift);
            return true;
        }
        case VirtualKey::PageDown: {
            const std::int32_t caretLine = LineOfPosition(caretPos);
            if (lineCount <= firstLine + visibleLines || lineCount - 1 - caretLine < visibleLines) {
                return true;
            }
            const std::int32_t target = MoveVertically(caretPos, visibleLines);
            firstLine += visibleLines;
            MoveCaret(target, shift);
            return true;
        }
        case VirtualKey::End:
            // Home and End work on the displayed line, so in a wrapped paragraph they stop at its
            // soft breaks. With Control they go to the ends of the text.
            MoveCaret(LineEnd(caretPos), shift);
            return true;
        case VirtualKey::Home:
            MoveCaret(LineStart(caretPos), shift);
            return true;
        case VirtualKey::Left:
            if (caretPos == 0) {
                return true;
            }
            MoveCaret(StepLeft(caretPos), shift);
            return true;
        case VirtualKey::Right:
            if (caretPos >= size) {
                return true;
            }
            MoveCaret(StepRight(caretPos), shift);
            return true;
        case VirtualKey::Up:
            // On the first line the key changes nothing, not even a selection, so no redraw is
            // requested. Down does the same on the last line.
            if (LineOfPosition(caretPos) == 0) {
                return false;
            }
            MoveCaret(MoveVertically(caretPos, -1), shift);
            return true;
        case VirtualKey::Down:
            if (LineOfPosition(caretPos) >= lineCount - 1) {
                return false;
            }
            MoveCaret(MoveVertically(caretPos, 1), shift);
            return true;
        case VirtualKey::Insert:
            if (shift) {
                Paste();
            }
            return true;
        case VirtualKey::Delete:
            if (shift) {
                // Shift with Delete is a cut. Shift is passed on as false because the 'X' case
                // refuses it.
                return HandleControlKey('X', false);
            }
            if (HasSelection()) {
                DeleteSelection();
                return true;
            }
            if (caretPos >= size) {
                return true;
            }
            if (text[static_cast<std::size_t>(caretPos)] == SoftBreak) {
                const std::int32_t after = StepRight(caretPos + 1);
                // As with Backspace, the soft break alone would come back, so the character after
                // it goes too. In "ab", soft break, "cd" with the caret at 2, bytes 2 and 3 go and
                // "abd" remains.
                text.erase(static_cast<std::size_t>(caretPos), static_cast<std::size_t>(after - caretPos));
                ReflowAfterEdit(3);
            } else {
                const std::int32_t after = StepRight(caretPos);
                text.erase(static_cast<std::size_t>(caretPos), static_cast<std::size_t>(after - caretPos));
                ReflowAfterEdit(2);
            }
            return true;
        case VirtualKey::F3: {
            InputMethod& method = *GetInputMethod();
            method.Toggle(nullptr);
            if (method.IsOpen() && panel != nullptr) {
                platform::Rect rect;
                method.GetCompositionRect(rect, {panel->x, panel->y}, {0, 0},
                                          {x + textOffsetX, y + textOffsetY}, {width, height},
                                          font.GetLineHeight(0));
                // This works on the area the panel still has from before, so it must run before
                // the new one is stored.
                if (rect.IsEmpty()) {
                    ClearComposition();
                }
                panel->compositionRect = rect;
                // The panel keeps a pointer to this field's own font until ClearComposition takes
                // it back.
                panel->compositionFont = &font;
            }
            return true;
        }
        default:
            break;
    }
    // The key codes of the letters equal their capital ASCII codes; adding 0x20 gives the small
    // letter, 65 for 'A' becoming 97 for 'a'.
    if (key >= 'A' && key <= 'Z') {
        if (inputMode == NoLettersOrSpaces) {
            return true;
        }
        Screen* screen = GetOwnerScreen();
        const bool capsLock = screen != nullptr && screen->IsCapsLockOn() != 0;
        bool small = caseMode == SmallLetters;
        if (caseMode == 0) {
            // Shift and Caps Lock cancel each other: neither or both give a small letter, exactly
            // one gives a capital.
            small = shift == capsLock;
        }
        InsertText(std::string(1, static_cast<char>(small ? key + 0x20 : key)));
        return true;
    }
    // The remaining keys go through the layout table. A key without a character there inserts
    // nothing.
    if (const std::optional<char> character = KeyCharacter(key, shift); character.has_value()) {
        InsertText(std::string(1, *character));
    }
    return true;
}

}  // namespace wf
