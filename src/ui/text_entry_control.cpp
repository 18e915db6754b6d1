/*
 * Runs a one-line editable text field from mouse press to redraw. A click in the idle field takes
 * the keyboard capture; gaining it saves the text and puts the caret at the end, and losing it
 * removes the caret. While capture is held, OnKey sends keys either to the open input method or to
 * HandleKey, and both change the shared text, caret and firstVisible. Those three are byte offsets
 * or byte counts, so code that steps through the text goes by CharacterLength to keep two-byte
 * characters whole. Changes become visible through a redraw countdown that Invalidate sets and
 * Draw steps down.
 */
#include "ui/text_entry_control.h"

#include <algorithm>
#include <cstring>

#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/video_surface.h"
#include "platform/clipboard.h"
#include "platform/code_page.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/input_method.h"
#include "ui/key_tables.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

// Compared with inputMode; the equal number below is compared with letterCase, so the two are not
// interchangeable.
constexpr std::uint16_t NoLettersOrSpaces = 2;
constexpr std::uint16_t SmallLetters = 2;

// A null screen answers false, so HandleKey can ask for shift, control and caps lock without
// checking for an owner screen each time.
bool Query(const Screen* screen, std::int32_t (Screen::*query)() const) {
    return screen != nullptr && (screen->*query)() != 0;
}

}  // namespace

// With a null record the fields stay zero, which makes maxLength 0 and leaves a field that accepts
// no characters.
TextEntryControl::TextEntryControl(UiPanel* owner, const std::uint8_t* record,
                                   std::int32_t revertOnClickAwayFlag)
    : UiControl(owner, record, 1), revertOnClickAway(revertOnClickAwayFlag) {
    TextEntryRecord fields{};
    if (record != nullptr) {
        // Copying the bytes into a local struct avoids relying on the alignment of the record
        // pointer.
        std::memcpy(&fields, record, sizeof(fields));
    }
    // Record positions are in single-size pixels; at double size a fieldX of 10 becomes 20.
    const std::int32_t scale = IsDoubleSize() != 0 ? 2 : 1;
    background.BindToName(ReadRecordName(fields.backgroundName), IsDoubleSize());
    editingPicture.BindToName(ReadRecordName(fields.editingPictureName), IsDoubleSize());
    idlePicture.BindToName(ReadRecordName(fields.idlePictureName), IsDoubleSize());
    caretSprite.BindToName(ReadRecordName(fields.caretImageSetName), 0, IsDoubleSize());
    KeepDecoded(background);
    KeepDecoded(editingPicture);
    KeepDecoded(idlePicture);
    KeepDecoded(caretSprite);
    caretSprite.SetSequence(fields.caretSequence);
    caretSprite.SetFrame(fields.caretFrame);
    fieldX = fields.fieldX * scale;
    fieldY = fields.fieldY * scale;
    secondX = fields.secondX * scale;
    secondY = fields.secondY * scale;
    font.SetResource(ReadRecordName(fields.fontName), IsDoubleSize(), 1);
    font.SetColors(TextColour, SecondColour, 0);
    maxLength = fields.maxLength;
    letterCase = fields.letterCase;
    inputMode = fields.inputMode;
    text = ReadRecordText(fields.initialText, sizeof(fields.initialText));
    // The limit counts bytes, so a two-byte character uses up two of it.
    if (text.size() > maxLength) {
        text.resize(maxLength);
    }
}

void TextEntryControl::SetActive(std::uint8_t value) {
    active = value;
    if (value != 0) {
        static_cast<void>(font.Demand());
    } else if (font.GetDemandCount() > 0) {
        font.Release();
    }
}

// Expects index at the start of a character, since a second byte can also lie in the lead byte
// range. A lead byte that is the last byte of the text counts as one, so stepping by this length
// never passes the end.
std::size_t TextEntryControl::CharacterLength(std::size_t index) const {
    if (IsDoubleByteText() && index + 1 < text.size() &&
        platform::IsLeadByte(static_cast<std::uint8_t>(text[index]))) {
        return 2;
    }
    return 1;
}

// The spacing is part of each character's width, so click placement and scrolling add up the same
// widths.
std::int32_t TextEntryControl::CharacterWidth(std::size_t index) const {
    return font.GetTextWidth(std::string_view(text).substr(index, CharacterLength(index)), 1) +
           CharacterSpacing;
}

void TextEntryControl::OnCaptureGained() {
    editing = 1;
    // Escape, and a click outside when revertOnClickAway is set, bring this copy back.
    savedText = text;
    caret = static_cast<std::int32_t>(text.size());
    // ScrollToCaret only moves the view to the right, so it has to start from the beginning of the
    // text.
    firstVisible = 0;
    ScrollToCaret();
    Invalidate();
    if (Screen* screen = GetOwnerScreen(); screen != nullptr) {
        screen->BeginTextInput(inputMode);
    }
}

// Leaves the text as it stands; callers that want the old text back restore it before ending the
// capture.
void TextEntryControl::OnCaptureLost() {
    if (GetInputMethod()->IsOpen()) {
        CloseComposition();
    }
    if (Screen* screen = GetOwnerScreen(); screen != nullptr) {
        screen->EndTextInput();
    }
    editing = 0;
    // -1 means no caret, and Draw then leaves the caret sprite out.
    caret = -1;
    firstVisible = 0;
    Invalidate();
}

TextEntryControl::FieldArea TextEntryControl::FieldSize(bool editingField) const {
    FieldArea size;
    (editingField ? editingPicture : idlePicture).GetSize(size.width, size.height);
    // A picture without a size gives way to the rest of the control right of and below the field's
    // corner, so the field stays clickable.
    if (size.width == 0 || size.height == 0) {
        size.width = width - fieldX;
        size.height = height - fieldY;
    }
    return size;
}

// Takes coordinates relative to the field's corner. The right and bottom edges are outside: a
// field 100 wide accepts 0 to 99.
bool TextEntryControl::InsideField(std::int32_t fx, std::int32_t fy) const {
    const FieldArea field = FieldSize(editing != 0);
    return fx >= 0 && fx < field.width && fy >= 0 && fy < field.height;
}

// Does nothing unless editing, so clicks beside an idle field change neither text nor capture.
void TextEntryControl::LeaveField() {
    if (editing == 0) {
        return;
    }
    if (revertOnClickAway != 0) {
        text = savedText;
    }
    EndCapture();
}

std::int32_t TextEntryControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    std::int32_t fx = px - x - fieldX;
    const std::int32_t fy = py - y - fieldY;
    // A press outside the field still returns 1 while the control is active, after ending any
    // edit.
    if (!InsideField(fx, fy)) {
        LeaveField();
        return 1;
    }
    // The press that starts editing only takes the capture; its position within the text is not
    // used.
    if (editing == 0) {
        GetPanelSet()->SetCapture(this, CaptureMode::Keyboard);
        return 1;
    }
    std::size_t index = static_cast<std::size_t>(std::max(0, firstVisible));
    // Takes character widths off the click position until it falls inside one, and puts the caret
    // before that character. With widths of 8 and a click at 20, the rest goes 12, 4, -4, so the
    // caret lands two characters after firstVisible. A click past the text ends at text.size().
    while (index < text.size()) {
        fx -= CharacterWidth(index);
        if (fx < 0) {
            break;
        }
        index += CharacterLength(index);
    }
    caret = static_cast<std::int32_t>(std::min(index, text.size()));
    Invalidate();
    return 1;
}

std::int32_t TextEntryControl::OnRightButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    if (!InsideField(px - x - fieldX, py - y - fieldY)) {
        LeaveField();
    }
    return 1;
}

void TextEntryControl::OnKey(std::uint16_t key) {
    // While the input method is open, no key reaches HandleKey, so Enter, Escape or Backspace do
    // not edit the field.
    if (GetInputMethod()->IsOpen()) {
        HandleComposition(key);
        return;
    }
    if (HandleKey(key)) {
        Invalidate();
    }
}

void TextEntryControl::CloseComposition() {
    GetInputMethod()->Close(nullptr);
    if (panel != nullptr && !(panel->compositionRect == platform::Rect{})) {
        // The old rectangle is copied first because the panel's own is emptied right after its
        // area is marked for redrawing.
        const platform::Rect old = panel->compositionRect;
        panel->Invalidate(&old);
        panel->compositionRect.SetEmpty();
        // The panel holds a pointer to this control's font, so it is cleared together with the
        // rectangle.
        panel->compositionFont = nullptr;
    }
}

void TextEntryControl::HandleComposition(std::uint16_t key) {
    InputMethod& method = *GetInputMethod();
    WF_ASSERT(text.size() <= maxLength);
    if (text.size() < maxLength) {
        const std::string composed = method.TakeComposedText();
        // Composed text goes in whole or not at all, which avoids cutting a two-byte character:
        // with 9 of 10 bytes used, a two-byte text is not inserted.
        if (!composed.empty() && text.size() + composed.size() <= maxLength) {
            const auto at = static_cast<std::size_t>(
                std::clamp<std::int32_t>(caret, 0, static_cast<std::int32_t>(text.size())));
            text.insert(at, composed);
            // The caret steps over the whole composed text, however long.
            caret = static_cast<std::int32_t>(at + composed.size());
            ScrollToCaret();
            Invalidate();
        }
    }
    if (key == VirtualKey::F4) {
        CloseComposition();
    }
}

void TextEntryControl::OpenComposition() {
    InputMethod& method = *GetInputMethod();
    method.Toggle(nullptr);
    // Toggle can also leave the method closed, and then the panel's composition fields stay
    // untouched.
    if (!method.IsOpen() || panel == nullptr) {
        return;
    }
    platform::Rect rect;
    method.GetCompositionRect(rect, {panel->x, panel->y}, {0, 0}, {x, y}, {width, height},
                              font.GetLineHeight(0));
    // When the new rectangle is empty, the area of the previous one still has to be repainted.
    if (rect.IsEmpty() && !(panel->compositionRect == platform::Rect{})) {
        const platform::Rect old = panel->compositionRect;
        panel->Invalidate(&old);
    }
    panel->compositionRect = rect;
    panel->compositionFont = &font;
}

bool TextEntryControl::InsertCharacter(char character) {
    if (text.size() >= maxLength) {
        return false;
    }
    // The caret may be -1 or beyond a shortened text, so it is brought into range before it serves
    // as an insert position.
    const auto at =
        static_cast<std::size_t>(std::clamp<std::int32_t>(caret, 0, static_cast<std::int32_t>(text.size())));
    text.insert(at, 1, character);
    caret = static_cast<std::int32_t>(at + 1);
    ScrollToCaret();
    return true;
}

// Returns true when the field should be redrawn; OnKey invalidates on that result. Control
// combinations are settled first, so a letter held with control is never typed.
bool TextEntryControl::HandleKey(std::uint16_t key) {
    Screen* screen = GetOwnerScreen();
    if (Query(screen, &Screen::IsTextInputBlocked)) {
        return false;
    }
    const bool shift = Query(screen, &Screen::IsShiftDown);
    if (Query(screen, &Screen::IsControlDown)) {
        if (shift) {
            return false;
        }
        if (key == VirtualKey::Insert || key == 'C') {
            Copy();
            return true;
        }
        if (key == 'V') {
            Paste();
            return true;
        }
        return false;
    }
    caret = std::clamp<std::int32_t>(caret, 0, static_cast<std::int32_t>(text.size()));
    const bool doubleByte = IsDoubleByteText();
    switch (key) {
        case VirtualKey::Backspace: {
            if (caret == 0) {
                return false;
            }
            // The character that ends at the caret: two bytes for a pair.
            const std::size_t removed =
                doubleByte && caret >= 2 && IsInsideDoubleByteChar(text, static_cast<std::size_t>(caret) - 1)
                    ? 2
                    : 1;
            caret -= static_cast<std::int32_t>(removed);
            // Moving left past the visible start has to pull the view along, as ScrollToCaret does
            // not scroll back.
            firstVisible = std::min(firstVisible, caret);
            text.erase(static_cast<std::size_t>(caret), removed);
            return true;
        }
        case VirtualKey::Enter:
            // Index 0 holds the entry just made, so the next Up starts at the one before it.
            historyCursor = 1;
            // Repeating the newest entry adds no duplicate to the history.
            if (text != history[0]) {
                // Shifts from the oldest slot down; the other direction would copy the newest
                // entry into every slot. The test for a depth of 0 keeps the unsigned subtraction
                // from wrapping.
                for (std::size_t index = historyDepth > 0 ? historyDepth - 1u : 0u; index >= 1; --index) {
                    history[index] = history[index - 1];
                }
                history[0] = text;
            }
            OnTextEntered(text);
            if (releaseFocusOnEnter != 0) {
                EndCapture();
            }
            return true;
        case VirtualKey::Escape:
            // Restored before the capture ends, because OnCaptureLost keeps whatever text it
            // finds.
            text = savedText;
            historyCursor = 1;
            EndCapture();
            return true;
        case VirtualKey::Space:
            if (inputMode == NoLettersOrSpaces) {
                return false;
            }
            return InsertCharacter(' ');
        case VirtualKey::End:
            caret = static_cast<std::int32_t>(text.size());
            ScrollToCaret();
            return true;
        case VirtualKey::Home:
            firstVisible = 0;
            caret = 0;
            return true;
        case VirtualKey::Left:
            if (caret == 0) {
                return false;
            }
            --caret;
            // One byte back may land in the middle of a pair; a second step reaches its start.
            if (doubleByte && caret > 0 && IsInsideDoubleByteChar(text, static_cast<std::size_t>(caret))) {
                --caret;
            }
            firstVisible = std::min(firstVisible, caret);
            return true;
        case VirtualKey::Right:
            if (caret >= static_cast<std::int32_t>(text.size())) {
                return false;
            }
            caret += static_cast<std::int32_t>(CharacterLength(static_cast<std::size_t>(caret)));
            ScrollToCaret();
            return true;
        case VirtualKey::Up:
            // Stops at the end of the history or at an unused, empty slot. After entering a, b and
            // c, the cursor is 1: Up shows b and moves it to 2, and another Up shows a.
            if (historyCursor >= historyDepth || history[historyCursor].empty()) {
                return false;
            }
            text = history[historyCursor++];
            caret = static_cast<std::int32_t>(text.size());
            ScrollToCaret();
            return true;
        case VirtualKey::Down:
            // The shown entry sits at historyCursor - 1, so the next newer one is at historyCursor
            // - 2. With b shown and the cursor at 2, Down brings back c from slot 0 and sets the
            // cursor to 1.
            if (historyCursor < 2 || history[historyCursor - 2u].empty()) {
                return false;
            }
            text = history[historyCursor - 2u];
            --historyCursor;
            caret = static_cast<std::int32_t>(text.size());
            ScrollToCaret();
            return true;
        case VirtualKey::Insert:
            if (shift) {
                Paste();
            }
            return shift;
        case VirtualKey::F3:
            OpenComposition();
            return true;
        case VirtualKey::Delete:
            if (caret >= static_cast<std::int32_t>(text.size())) {
                return false;
            }
            // The caret stays put, since the following text moves up to it.
            text.erase(static_cast<std::size_t>(caret), CharacterLength(static_cast<std::size_t>(caret)));
            return true;
        default:
            break;
    }
    if (key >= 'A' && key <= 'Z') {
        if (text.size() >= maxLength || inputMode == NoLettersOrSpaces) {
            return false;
        }
        bool small = letterCase == SmallLetters;
        if (letterCase == 0) {
            // Shift and caps lock cancel each other: both or neither give small letters, exactly
            // one gives capitals.
            small = shift == Query(screen, &Screen::IsCapsLockOn);
        }
        // Letter keys carry the capital's code, and adding 0x20 turns 'A' (0x41) into 'a' (0x61).
        return InsertCharacter(static_cast<char>(small ? key + 0x20 : key));
    }
    if (const std::optional<char> character = KeyCharacter(key, shift); character.has_value()) {
        return InsertCharacter(*character);
    }
    return false;
}

// There is no selection, so the whole text is copied.
void TextEntryControl::Copy() const {
    static_cast<void>(platform::SetClipboardText(text));
}

void TextEntryControl::Paste() {
    std::string pasted;
    if (!platform::GetClipboardText(pasted)) {
        return;
    }
    // One line: line breaks of any kind do not belong in the entry.
    std::erase_if(pasted, [](char c) { return c == '\r' || c == '\n'; });
    // Checked after the line breaks are gone, so they do not count: with 6 of 10 bytes used, four
    // letters split by a line break still fit. A longer text is refused whole.
    if (text.size() + pasted.size() > maxLength) {
        return;
    }
    const auto at =
        static_cast<std::size_t>(std::clamp<std::int32_t>(caret, 0, static_cast<std::int32_t>(text.size())));
    text.insert(at, pasted);
}

// Advances firstVisible until the text from there to the caret fits. It never moves it back, so
// callers going left lower firstVisible themselves.
void TextEntryControl::ScrollToCaret() {
    std::int32_t available = FieldSize(true).width - 2;
    const auto end =
        static_cast<std::size_t>(std::clamp<std::int32_t>(caret, 0, static_cast<std::int32_t>(text.size())));
    for (std::size_t index = static_cast<std::size_t>(std::max(0, firstVisible)); index < end;
         index += CharacterLength(index)) {
        available -= CharacterWidth(index);
        // Drops characters on the left while space is short. With 40 pixels, widths of 10 and the
        // caret after five characters, the fourth leaves 0, so one is dropped; the fifth does the
        // same, and firstVisible ends at 2. The bound keeps the character before the caret in view
        // even if it is wider than the field.
        while (available < 1 && static_cast<std::size_t>(firstVisible) < index) {
            available += CharacterWidth(static_cast<std::size_t>(firstVisible));
            firstVisible +=
                static_cast<std::int32_t>(CharacterLength(static_cast<std::size_t>(firstVisible)));
        }
    }
}

void TextEntryControl::SetText(const std::string& newText) {
    const DrawGuard guardDraw(*this);
    // Set even when the text is unchanged, so a later Escape returns to the newly set text rather
    // than an older one.
    savedText = newText;
    if (newText == text) {
        return;
    }
    text = newText.size() > maxLength ? newText.substr(0, maxLength) : newText;
    if (editing != 0) {
        caret = static_cast<std::int32_t>(text.size());
    }
    firstVisible = 0;
    ScrollToCaret();
    Invalidate();
}

void TextEntryControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t TextEntryControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

// Returns 0 when there was nothing to draw or no surface, and 1 once the countdown has been
// stepped, even if the control lies outside the update rectangle.
std::int32_t TextEntryControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    if (fontRefreshPending != 0) {
        font.Refresh(0);
        fontRefreshPending = 0;
    }
    StepCountdown(redrawCountdown);
    const platform::Rect screen = GetScreenRect();
    platform::Rect clip;
    if (!platform::Intersect(screen, updateRect, clip)) {
        return 1;
    }
    background.Draw(surface, screen.left, screen.top, nullptr, &clip, 0);
    const Picture& field = editing != 0 ? editingPicture : idlePicture;
    // The text stands in the middle of the field, which a picture larger
    // than the control does not reach past.
    const std::int32_t fieldHeight = std::min(FieldSize(editing != 0).height, height - fieldY);
    field.Draw(surface, screen.left + fieldX, screen.top + fieldY, nullptr, &clip, 0);
    platform::Rect textArea;
    textArea.Set(screen.left + fieldX + 1, screen.top + fieldY + 1, screen.left + width - 3,
                 screen.top + height - 3);
    platform::Rect locked;
    // The pictures are drawn before the lock. From here to Unlock there must be no early return,
    // or the surface would stay locked.
    if (!platform::Intersect(textArea, clip, locked) || surface->Lock(&locked) == 0) {
        return 1;
    }
    platform::Rect local;
    local.Set(0, 0, locked.right - locked.left, locked.bottom - locked.top);
    const std::int32_t lineHeight = font.GetLineHeight(1);
    // Drawing on the locked surface is relative to the locked rectangle, so its corner is
    // subtracted; if clipping cut off the left part, tx turns negative and the text keeps its
    // place.
    const std::int32_t tx = screen.left + fieldX + 1 - locked.left;
    const std::int32_t ty = screen.top + fieldY + 1 + fieldHeight / 2 - lineHeight / 2 - locked.top;
    const auto first = static_cast<std::size_t>(
        std::clamp<std::int32_t>(firstVisible, 0, static_cast<std::int32_t>(text.size())));
    surface->DrawText(font, std::string_view(text).substr(first), tx, ty + font.GetBaseline(1), &local, 0, 1);
    if (caret != -1) {
        // Kept at or after first, because end - first is unsigned and would wrap if the caret lay
        // left of the visible part.
        const auto end = static_cast<std::size_t>(std::clamp<std::int32_t>(
            caret, static_cast<std::int32_t>(first), static_cast<std::int32_t>(text.size())));
        SpriteSize offset;
        caretSprite.GetFrameSize(offset, 1);
        caretSprite.SetDrawFlags(1);
        const std::int32_t caretX =
            tx + font.GetTextWidth(std::string_view(text).substr(first, end - first), 1);
        surface->DrawSprite(caretSprite, caretX + offset.width, ty + offset.height, &local, 1, 0);
    }
    surface->Unlock();
    return 1;
}

}  // namespace wf
