/*
 * Keeps a text field's content in one byte string with both kinds of line break inline, and wraps,
 * hit-tests, selects, draws and scrolls it. The caret, the selection ends and the line walks are
 * byte indexes into that string, so a change to the text has to be followed by a reflow before
 * lines are counted again. The reflow rebuilds the soft breaks, carries the caret along and ends
 * in the virtual EnsureCaretVisible, which chooses the first line shown; the scrolling variant
 * hooks in there to move its bar. Mouse handlers turn points into indexes through PositionAt, and
 * Draw reads the resulting state without changing the text.
 */
#include "ui/edit_field_control.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/video_surface.h"
#include "platform/code_page.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/input_method.h"
#include "ui/scroll_bar_control.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

// Both kinds end a displayed line, so code that walks lines must test for either one.
bool IsBreak(char c) {
    return c == EditFieldControl::HardBreak || c == EditFieldControl::SoftBreak;
}

// CR LF and a lone CR become a line feed: a text from outside holds no 13.
std::string NormaliseBreaks(const std::string& text) {
    // Example: "a", CR, LF, "b", CR, "c" becomes "a", LF, "b", LF, "c". A 13 left in the text
    // would pass for a soft break, and the next Reflow would drop it.
    std::string out;
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r') {
            out += '\n';
            // The LF of a CR LF pair is skipped here, else one line end would give two breaks.
            if (index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
        } else {
            out += text[index];
        }
    }
    return out;
}

}  // namespace

EditFieldControl::EditFieldControl(UiPanel* owner, const std::uint8_t* record, std::int32_t revertFlag)
    : UiControl(owner, record, 0), revertOnClickOutside(revertFlag) {
    // The record is copied into a zeroed local, so a null record gives zero offsets and empty
    // names, and the raw bytes need no particular alignment.
    EditFieldRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    const std::int32_t scale = IsDoubleSize() != 0 ? 2 : 1;
    textOffsetX = fields.textOffsetX * scale;
    textOffsetY = fields.textOffsetY * scale;
    caseMode = static_cast<std::int16_t>(fields.caseMode);
    inputMode = static_cast<std::int16_t>(fields.inputMode);
    text = NormaliseBreaks(ReadRecordText(fields.initialText, sizeof(fields.initialText)));
    caret.BindToName(ReadRecordName(fields.caretImageSetName), 0, IsDoubleSize());
    KeepDecoded(caret);
    caret.SetSequence(fields.caretSequence);
    caret.SetFrame(fields.caretFrame);
    font.SetResource(ReadRecordName(fields.fontName), IsDoubleSize(), 1);
    font.SetColors(textColor, backgroundColor, 0);
    kindOption = 1;
    wantsMouseMoves = 1;
    if (owner != nullptr) {
        owner->hasMoveListeners = 1;
    }
    // From here on width and height mean the text area without its offset: wrapping, InsideText
    // and Draw rely on that. A record smaller than its offset ends at 0, not below. This has to
    // come before the Reflow further down, which wraps at this width.
    width = std::max(0, width - textOffsetX);
    height = std::max(0, height - textOffsetY);
    // The record's text is wrapped at once, so that its lines count before
    // the first edit; the caret keeps "no position yet".
    if (!text.empty()) {
        Reflow();
        // Reflow has clamped the caret to 0, so the -1 is put back. The virtual EnsureCaretVisible
        // it calls is this class's own while the constructor runs, even for a derived object.
        caretPos = -1;
    }
}

// Only a change of width moves soft breaks, so height is not compared. Callers run this before
// they use line positions, since the old breaks would describe lines of the former width.
void EditFieldControl::RewrapIfResized() {
    if (width != wrappedWidth_ && !text.empty()) {
        Reflow();
    }
}

// At least 1, because UpdateMetrics and PositionAt divide by it.
std::int32_t EditFieldControl::LineHeight() const {
    return std::max<std::int32_t>(1, font.GetLineHeight(0));
}

// Works once and then returns early until metricsPending is set again. The font is refreshed
// before its line height is read. The division drops a partly visible line: 100 pixels at a line
// height of 16 give 6 lines.
void EditFieldControl::UpdateMetrics() {
    if (metricsPending == 0) {
        return;
    }
    font.Refresh(0);
    visibleLines = static_cast<std::int16_t>(std::max(0, (height - textOffsetY) / LineHeight()));
    metricsPending = 0;
}

// Reads the caret as a valid index without changing the member: the -1 of a fresh field counts as
// 0, and a position past the end as the end.
std::int32_t EditFieldControl::Caret() const {
    return std::clamp<std::int32_t>(caretPos, 0, static_cast<std::int32_t>(text.size()));
}

// The length that maxLength is compared with. Leaving the soft breaks out keeps the limit
// independent of the field's width.
std::size_t EditFieldControl::LengthWithoutSoftBreaks() const {
    return text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), SoftBreak));
}

// An active field holds a demand on its font. The count is tested before the release, so switching
// off a field that was never switched on releases nothing.
void EditFieldControl::SetActive(std::uint8_t value) {
    active = value;
    if (value != 0) {
        static_cast<void>(font.Demand());
    } else if (font.GetDemandCount() > 0) {
        font.Release();
    }
}

// Strips the soft breaks, then wraps the stretch between two hard breaks greedily, line by line.
// The caret is first moved back by the breaks removed before it, then forward by those inserted
// before it. Example: "ab", soft break, "cd" with the caret at 4 gives position 3 in the plain
// text; a new break after "ab" makes it 4 again. Returns the line count.
std::int32_t EditFieldControl::Reflow() {
    UpdateMetrics();
    // Take the old soft breaks out, keeping the caret on its character.
    std::int32_t position = Caret();
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == SoftBreak) {
            // A break exactly at the caret lies behind it and does not shift it.
            if (static_cast<std::int32_t>(index) < caretPos) {
                --position;
            }
        } else {
            plain += text[index];
        }
    }
    const bool doubleByte = IsDoubleByteText();
    const std::int32_t wrapWidth = WrapWidth();
    std::string wrapped;
    wrapped.reserve(plain.size() + plain.size() / 8);
    std::int32_t count = 0;
    std::int32_t shift = 0;  // soft breaks inserted before the caret
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = plain.find(HardBreak, start);
        const std::size_t end = feed == std::string::npos ? plain.size() : feed;
        std::string_view rest(plain.data() + start, end - start);
        std::size_t restStart = start;
        while (true) {
            // The longest prefix narrower than the wrap width (whole characters).
            std::int32_t widthSoFar = 0;
            std::size_t fits = 0;
            std::size_t lastSpace = 0;  // index of the last blank within the fitting prefix (0: none)
            bool overflows = false;
            while (fits < rest.size()) {
                // A lead byte and its trail byte are measured and moved as one unit. A lead byte
                // with nothing after it counts as a single byte, so the scan stays inside the
                // line.
                const std::size_t length = doubleByte && fits + 1 < rest.size() &&
                                                   platform::IsLeadByte(static_cast<std::uint8_t>(rest[fits]))
                                               ? 2
                                               : 1;
                // The blank is noted before the width test, so one that itself crosses the limit
                // still ends the line: if "abcd ef" overflows at index 4, the cut is at 5 and the
                // next line starts with "e". A blank at index 0 is not noted, because 0 stands for
                // none.
                if (rest[fits] == ' ' && fits > 0) {
                    lastSpace = fits;
                }
                widthSoFar += font.GetTextWidth(rest.substr(fits, length), 1);
                // Reaching the limit already counts as too wide: with a width of 100 and the
                // margin of 10, a run of 89 pixels fits and one of 90 does not.
                if (widthSoFar >= wrapWidth) {
                    overflows = true;
                    break;
                }
                fits += length;
            }
            if (!overflows) {
                break;
            }
            // Break after the last blank that fits (the blank stays on the line),
            // else before the character that does not fit; a line keeps at least
            // one character or pair.
            std::size_t cut = lastSpace > 0 ? lastSpace + 1 : fits;
            // Reached when not even the first character fits, as in a very narrow field. Taking
            // one character anyway makes the loop advance; a cut of 0 would repeat forever.
            if (cut == 0) {
                cut =
                    doubleByte && rest.size() > 1 && platform::IsLeadByte(static_cast<std::uint8_t>(rest[0]))
                        ? 2
                        : 1;
            }
            // Nothing would be left for a further line, so no break is added; otherwise an empty
            // line would follow.
            if (cut >= rest.size()) {
                break;
            }
            wrapped.append(rest.substr(0, cut));
            wrapped += SoftBreak;
            // The cut and the position both index the plain text here. A caret exactly at the cut
            // does not pass the break: it stays at the end of the upper line.
            if (static_cast<std::int32_t>(restStart + cut) < position) {
                ++shift;
            }
            ++count;
            restStart += cut;
            rest = rest.substr(cut);
        }
        wrapped.append(rest);
        // The remainder counts as a line even when it is empty, so an empty text has 1 line and a
        // text ending in a hard break has a last, empty one.
        ++count;
        if (feed == std::string::npos) {
            break;
        }
        wrapped += HardBreak;
        start = feed + 1;
    }
    text = std::move(wrapped);
    wrappedWidth_ = width;
    lineCount = static_cast<std::int16_t>(std::min<std::int32_t>(count, 0x7FFF));
    caretPos = std::min<std::int32_t>(std::max(position, 0) + shift, static_cast<std::int32_t>(text.size()));
    // Comes last because it works from the new text, line count and caret. Being virtual, it also
    // lets the scrolling field update its bar after a wrap.
    EnsureCaretVisible();
    return lineCount;
}

// Modes 1, 2 and 3 have the same effect; any other value leaves the text alone and just returns
// the current line count.
std::int32_t EditFieldControl::ReflowAfterEdit(std::uint8_t mode) {
    // Every edit re-wraps the whole text: the soft breaks then always follow
    // the wrapping rule.
    if (mode >= 1 && mode <= 3) {
        return Reflow();
    }
    return lineCount;
}

std::int32_t EditFieldControl::LineOfPosition(std::int32_t position) const {
    const auto end = static_cast<std::size_t>(
        std::clamp<std::int32_t>(position, 0, static_cast<std::int32_t>(text.size())));
    return static_cast<std::int32_t>(
        std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), IsBreak));
}

void EditFieldControl::EnsureCaretVisible() {
    if (lineCount <= visibleLines) {
        firstLine = 0;
        return;
    }
    if (caretPos <= 0) {
        firstLine = 0;
    }
    if (caretPos >= static_cast<std::int32_t>(text.size())) {
        firstLine = lineCount - visibleLines;
        return;
    }
    const std::int32_t caretLine = LineOfPosition(caretPos);
    if (firstLine < caretLine && caretLine < firstLine + visibleLines) {
        if (lineCount - firstLine >= visibleLines) {
            return;
        }
        firstLine = lineCount - visibleLines;
    }
    if (firstLine < caretLine) {
        firstLine = std::max(caretLine - visibleLines + 1, 0);
    } else {
        firstLine = caretLine;
    }
}

void EditFieldControl::SetText(std::string newText) {
    const DrawGuard guardDraw(*this);
    newText = NormaliseBreaks(newText);
    if (newText == text) {
        return;
    }
    text = std::move(newText);
    // The caret goes to the start before the wrap, so that the reflow also brings the view back to
    // the first line.
    caretPos = 0;
    if (!text.empty()) {
        ReflowAfterEdit(3);
        Invalidate();
    }
}

// Works on a copy; the field keeps its wrapping. The blank at a wrap point is part of the text and
// stays, so words on both sides remain apart.
std::string EditFieldControl::GetText() const {
    std::string out = text;
    std::erase(out, SoftBreak);
    return out;
}

// Sets by hand the state a reflow gives an empty text: one line, the caret and the view at 0. The
// old selection must go too, since its indexes would point past the end.
void EditFieldControl::ClearText() {
    const DrawGuard guardDraw(*this);
    text.clear();
    caretPos = 0;
    lineCount = 1;
    firstLine = 0;
    ClearSelection();
    Invalidate();
}

// Only stores the colours. Draw hands them to the font, and this call requests no redraw itself.
void EditFieldControl::SetColors(Colour newText, Colour newBackground) {
    textColor = newText;
    backgroundColor = newBackground;
}

void EditFieldControl::OnCaptureGained() {
    editing = 1;
    // The copy that Escape and LeaveField put back. It includes the soft breaks of the moment,
    // which is why both wrap again after restoring it.
    savedText = text;
    Invalidate();
    if (Screen* screen = GetOwnerScreen(); screen != nullptr) {
        screen->BeginTextInput(static_cast<std::uint16_t>(inputMode));
    }
}

// The old area is repainted from a copy, then emptied, so a second call finds nothing to do. The
// font pointer is dropped with it, because it may point into this field.
void EditFieldControl::ClearComposition() {
    if (panel != nullptr && !(panel->compositionRect == platform::Rect{})) {
        const platform::Rect old = panel->compositionRect;
        panel->Invalidate(&old);
        panel->compositionRect.SetEmpty();
        panel->compositionFont = nullptr;
    }
}

// Undoes what the start of editing set up: an open input method is closed and its area cleared,
// then the screen's text input ends.
void EditFieldControl::OnCaptureLost() {
    if (GetInputMethod()->IsOpen()) {
        GetInputMethod()->Close(nullptr);
        ClearComposition();
    }
    if (Screen* screen = GetOwnerScreen(); screen != nullptr) {
        screen->EndTextInput();
    }
    editing = 0;
    Invalidate();
}

std::int32_t EditFieldControl::PositionAt(std::int32_t tx, std::int32_t ty) {
    UpdateMetrics();
    const std::int32_t row = std::min<std::int32_t>(std::max(0, ty) / LineHeight(), visibleLines);
    std::int32_t target = firstLine + row;
    // A point below the text ends up at the end of the text: 3 lines have 2 breaks between them,
    // so the third search finds none and returns the size.
    if (target >= lineCount) {
        target = lineCount;
    }
    std::size_t start = 0;
    for (std::int32_t line = 0; line < target; ++line) {
        const auto next =
            std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), IsBreak);
        if (next == text.end()) {
            return static_cast<std::int32_t>(text.size());
        }
        start = static_cast<std::size_t>(next - text.begin()) + 1;
    }
    const std::size_t end = static_cast<std::size_t>(LineEnd(static_cast<std::int32_t>(start)));
    const std::string_view line(text.data() + start, end - start);
    // Right of the line's last character the answer is the line's end, in front of its break.
    if (font.GetTextWidth(line, 1) < tx) {
        return static_cast<std::int32_t>(end);
    }
    const bool doubleByte = IsDoubleByteText();
    std::size_t taken = 0;
    while (taken < line.size()) {
        const std::size_t length = doubleByte && taken + 1 < line.size() &&
                                           platform::IsLeadByte(static_cast<std::uint8_t>(line[taken]))
                                       ? 2
                                       : 1;
        // Stops at the first character whose right edge reaches the point, so the caret goes in
        // front of the character hit. With characters 10 pixels wide, an x of 25 passes the widths
        // 10 and 20, stops at 30 and gives index 2. Measuring from the line start, not character
        // by character, matches how Draw places the caret.
        if (font.GetTextWidth(line.substr(0, taken + length), 1) >= tx) {
            break;
        }
        taken += length;
    }
    return static_cast<std::int32_t>(start + std::min(taken, line.size()));
}

// Does nothing unless the field is being edited, so clicks elsewhere do not touch an idle field. A
// configured revert happens before the capture ends.
void EditFieldControl::LeaveField(bool dropSelection) {
    if (editing == 0) {
        return;
    }
    if (revertOnClickOutside != 0) {
        text = savedText;
        Reflow();
    }
    EndCapture();
    if (dropSelection) {
        ClearSelection();
    }
}

std::int32_t EditFieldControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    // From panel to text coordinates: a click at 130 in a field at 100 with an offset of 4 is at
    // 26.
    const std::int32_t tx = px - (x + textOffsetX);
    const std::int32_t ty = py - (y + textOffsetY);
    if (!InsideText(tx, ty)) {
        LeaveField(true);
        return 1;
    }
    GetPanelSet()->SetCapture(this, CaptureMode::LeftButton);
    // PositionAt walks the wrapped lines, so a changed width has to be wrapped first.
    RewrapIfResized();
    caretPos = PositionAt(tx, ty);
    selEnd = caretPos;
    Screen* screen = GetOwnerScreen();
    const bool shift = screen != nullptr && screen->IsShiftDown() != 0;
    // With Shift an existing anchor stays and the click extends the selection; otherwise the click
    // starts a new one.
    if (!shift || selAnchor == -1) {
        selAnchor = caretPos;
    }
    mouseSelecting = 1;
    Invalidate();
    return 1;
}

void EditFieldControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    if (active == 0 || mouseSelecting == 0) {
        return;
    }
    // Keeps a drag past either side on the current row, so it selects to the start or end of that
    // line.
    const std::int32_t tx = std::clamp(px - (x + textOffsetX), 1, std::max(1, width));
    std::int32_t ty = py - (y + textOffsetY);
    // While the pointer is above or below the field, one move event scrolls by one line. The caret
    // still has its previous position when the view is checked; afterwards y is pulled back
    // inside, so the caret follows to the edge row.
    if (ty < 0) {
        if (firstLine > 0) {
            --firstLine;
        }
        EnsureCaretVisible();
        ty = 0;
    } else if (ty > height) {
        if (firstLine + visibleLines < lineCount) {
            ++firstLine;
        }
        EnsureCaretVisible();
        ty = std::max(0, height - 1);
    }
    caretPos = PositionAt(tx, ty);
    selEnd = caretPos;
    Invalidate();
}

void EditFieldControl::OnLeftButtonUp(std::int32_t, std::int32_t) {
    if (active == 0) {
        return;
    }
    mouseSelecting = 0;
    // The mouse capture becomes a keyboard capture, so the field goes on receiving keys after the
    // button is released.
    GetPanelSet()->SetCapture(this, CaptureMode::Keyboard);
    // A click without a drag leaves an empty range. It is removed, since HasSelection would
    // otherwise report it as a selection.
    if (selEnd == selAnchor) {
        caretPos = std::max(selEnd, 0);
        ClearSelection();
    }
    Invalidate();
}

// Outside the text this ends editing but keeps the selection, unlike the left button. Inside it
// changes nothing.
std::int32_t EditFieldControl::OnRightButtonDown(std::int32_t px, std::int32_t py) {
    if (active == 0) {
        return 0;
    }
    if (!InsideText(px - (x + textOffsetX), py - (y + textOffsetY))) {
        LeaveField(false);
    }
    return 1;
}

void EditFieldControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t EditFieldControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

// Returns 0 when there was nothing to draw and 1 otherwise, also when the field lies outside the
// update area or the surface cannot be locked. After a successful lock the code must run through
// to the unlock at the end.
std::int32_t EditFieldControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    UpdateMetrics();
    StepCountdown(redrawCountdown);
    const std::int32_t originX = panel->x + x + textOffsetX + 1;
    const std::int32_t originY = panel->y + y + textOffsetY + 1;
    platform::Rect field;
    field.Set(originX, originY, originX + width, originY + height);
    platform::Rect clip;
    if (!platform::Intersect(field, updateRect, clip) || surface->Lock(&clip) == 0) {
        return 1;
    }
    platform::Rect local;
    local.Set(0, 0, clip.right - clip.left, clip.bottom - clip.top);
    // Drawing is relative to the locked area. With the text at 120 and the area starting at 150,
    // the origin is -30, and the part to the left is clipped.
    const std::int32_t ox = originX - clip.left;
    const std::int32_t oy = originY - clip.top;
    const std::int32_t baseline = font.GetBaseline(1);
    const std::int32_t lineHeight = font.GetLineHeight(1);
    std::string_view shown(text);
    if (!shown.empty() && shown.back() == HardBreak) {
        shown.remove_suffix(1);
    }
    const std::int32_t lo = HasSelection() ? std::min(selAnchor, selEnd) : -1;
    const std::int32_t hi = HasSelection() ? std::max(selAnchor, selEnd) : -1;
    std::int32_t caretX = -1;
    std::int32_t caretY = -1;
    const std::int32_t position = Caret();
    std::size_t start = 0;
    for (std::int32_t line = 0; line < firstLine + visibleLines && start <= shown.size(); ++line) {
        std::size_t end = start;
        while (end < shown.size() && !IsBreak(shown[end])) {
            ++end;
        }
        const std::string_view piece = shown.substr(start, end - start);
        // The end is included, so a caret in front of a break is drawn behind that line's last
        // character. The next line starts one further, so no position matches two lines.
        if (position >= static_cast<std::int32_t>(start) && position <= static_cast<std::int32_t>(end) &&
            line >= firstLine) {
            caretY = (line - firstLine) * lineHeight;
            caretX = font.GetTextWidth(piece.substr(0, static_cast<std::size_t>(position) - start), 1);
        }
        if (line >= firstLine) {
            const std::int32_t ty = oy + baseline + (line - firstLine) * lineHeight;
            std::int32_t tx = ox;
            // Up to three pieces: before, inside and after the selection.
            const auto cutAt = [&](std::int32_t bound) {
                return static_cast<std::size_t>(std::clamp<std::int32_t>(
                    bound - static_cast<std::int32_t>(start), 0, static_cast<std::int32_t>(piece.size())));
            };
            // Example: a line starting at 10 with 8 bytes and a selection from 12 to 15 is cut at
            // 2 and 5. A selection that lies elsewhere is clamped to an empty middle piece, and
            // without one the whole line is the first piece.
            const std::size_t selStart = lo >= 0 ? cutAt(lo) : piece.size();
            const std::size_t selStop = hi >= 0 ? cutAt(hi) : piece.size();
            const std::string_view parts[3] = {
                piece.substr(0, selStart), piece.substr(selStart, selStop - selStart), piece.substr(selStop)};
            for (int part = 0; part < 3; ++part) {
                if (parts[part].empty()) {
                    continue;
                }
                font.SetColors(part == 1 ? SelectionColour : textColor, backgroundColor, 0);
                surface->DrawText(font, parts[part], tx, ty, &local, 0, 1);
                tx += font.GetTextWidth(parts[part], 1);
            }
        }
        if (end >= shown.size()) {
            break;
        }
        start = end + 1;
    }
    // Takes the selection colour out of the font again, which the panel may also be using for
    // composition text.
    font.SetColors(textColor, backgroundColor, 0);
    if (editing != 0) {
        if (caretX < 0) {
            caretX = caretY = 0;
        }
        SpriteSize offset;
        caret.GetFrameSize(offset, 1);
        caret.SetDrawFlags(1);
        surface->DrawSprite(caret, ox + offset.width + caretX, oy + offset.height + caretY, &local, 1, 0);
    }
    surface->Unlock();
    return 1;
}

ScrollingEditFieldControl::ScrollingEditFieldControl(UiPanel* owner, const std::uint8_t* record)
    : EditFieldControl(owner, record, 0) {
    EditFieldRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    // The base class does not keep this id, so the record is read a second time. The base
    // constructor may already have wrapped the text, but it did so without reaching the bar.
    scrollBarId = fields.scrollBarId;
}

// Reflow and MoveCaret both end here, so typing and caret moves update the bar without a call of
// their own.
void ScrollingEditFieldControl::EnsureCaretVisible() {
    EditFieldControl::EnsureCaretVisible();
    UpdateScrollBar();
}

// The bar is looked up by id at each call and not held as a pointer; an absent control or one of
// another type is ignored. The first line is capped to fit the 16-bit thumb position.
void ScrollingEditFieldControl::UpdateScrollBar() {
    if (scrollBarId == NoLinkedControl || panel == nullptr) {
        return;
    }
    if (auto* bar = dynamic_cast<EditScrollBarControl*>(panel->FindControl(scrollBarId)); bar != nullptr) {
        bar->SetThumbPosition(static_cast<std::int16_t>(std::min(firstLine, 0x7FFF)), lineCount,
                              visibleLines);
    }
}

std::int32_t ScrollingEditFieldControl::IsThumbDragged() const {
    if (scrollBarId == NoLinkedControl || panel == nullptr) {
        return 0;
    }
    auto* bar = dynamic_cast<EditScrollBarControl*>(panel->FindControl(scrollBarId));
    return bar != nullptr ? bar->dragging : 0;
}

// The last allowed first line is the line count minus the visible lines, 7 for 12 lines and 5
// visible, or 0 for a short text. Scrolling leaves the caret alone, so it can go out of view until
// the next caret move or reflow.
void ScrollingEditFieldControl::LineDown() {
    const std::int32_t next = std::min(firstLine + 1, std::max(0, lineCount - visibleLines));
    if (next != firstLine) {
        firstLine = next;
        UpdateScrollBar();
        Invalidate();
    }
}

void ScrollingEditFieldControl::LineUp() {
    if (firstLine > 0) {
        --firstLine;
        UpdateScrollBar();
        Invalidate();
    }
}

void ScrollingEditFieldControl::PageUp(std::int32_t count) {
    // The mask makes the count non-negative, and a step is at most one page: with 5 visible lines
    // a count of 3 moves 3, while 50 or -1 moves 5.
    const std::int32_t lines = std::min<std::int32_t>(count & 0x7FFF, visibleLines);
    firstLine = std::max(firstLine - lines, 0);
    UpdateScrollBar();
    Invalidate();
}

void ScrollingEditFieldControl::PageDown(std::int32_t count) {
    if (lineCount < visibleLines) {
        firstLine = 0;
    } else {
        const std::int32_t lines = std::min<std::int32_t>(count & 0x7FFF, visibleLines);
        firstLine = std::min(firstLine + lines, lineCount - visibleLines);
    }
    UpdateScrollBar();
    Invalidate();
}

void ScrollingEditFieldControl::ScrollToThumb(std::int16_t thumbPos, std::int16_t trackLength) {
    if (lineCount < visibleLines || trackLength <= 0) {
        return;
    }
    const auto next =
        static_cast<std::int32_t>(static_cast<float>(thumbPos) / static_cast<float>(trackLength) *
                                  static_cast<float>(lineCount - visibleLines));
    // A result outside the text is ignored, not clamped.
    if (next != firstLine && next >= 0 && next <= lineCount - visibleLines) {
        firstLine = next;
        UpdateScrollBar();
        Invalidate();
    }
}

void ScrollingEditFieldControl::ScrollToEnd() {
    firstLine = std::max(0, lineCount - visibleLines);
    UpdateScrollBar();
    Invalidate();
}

}  // namespace wf
