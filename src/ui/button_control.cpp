/*
 * Handles the mouse, the text and the drawing of push buttons, and of the toggling, repeating,
 * picture and animation controls built on them. A press shows the pressed frame and takes the
 * mouse capture; the release restores the frame and counts as a click only if the pointer is still
 * inside. Changes of state do not draw: they restart redrawCountdown through Invalidate, and a
 * later Draw uses it up step by step. Setters that change what a draw reads hold a DrawGuard
 * meanwhile. The derived controls replace single steps of this cycle, and two of them advance on
 * ticks.
 */
#include "ui/button_control.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "core/application_services.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/draw_flags.h"
#include "engine/report_once.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"
#include "ui/control_records.h"
#include "ui/ui_panel_set.h"

namespace wf {
namespace {

constexpr const char* ButtonFontName = "BTNFONT";
constexpr const char* LeftClickSound = "CLICKL";
constexpr const char* RightClickSound = "CLICKR";
// Bits of textFlags. With neither left nor right set a line is centred across, and with neither
// top nor bottom the block is centred down. Should both of a pair be set, left and top win,
// because they are tested first.
constexpr std::uint8_t TextLeft = 0x01;
constexpr std::uint8_t TextRight = 0x02;
constexpr std::uint8_t TextTop = 0x04;
constexpr std::uint8_t TextBottom = 0x08;
constexpr std::uint8_t TextAtAnchor = 0x10;
constexpr std::uint8_t TextKeepCase = 0x20;
constexpr std::uint8_t TextOneLine = 0x40;
// Kept in wrapFlags, not in textFlags; the constructor sets it unless TextOneLine is present.
constexpr std::uint16_t MayWrap = 0x100;
constexpr std::uint32_t DrawModeFlag = 0x2000000;
constexpr std::uint32_t DisabledTextFlags = 0x20000;

// The bytes are copied rather than cast, so the record needs no alignment, but it must hold at
// least sizeof(ButtonRecord) bytes. A null record yields zeroed fields.
ButtonRecord ReadButton(const std::uint8_t* record) {
    ButtonRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    return fields;
}

}  // namespace

ButtonControl::ButtonControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t buttons,
                             std::uint8_t option)
    : UiControl(owner, record, option), mouseButtons(buttons) {
    const ButtonRecord fields = ReadButton(record);
    const std::int32_t scale = IsDoubleSize() != 0 ? 2 : 1;
    textFlags = fields.textFlags;
    // The anchor is stored as two bytes per axis: low 0x2C and high 0x01 give 300, or 600 in
    // double size.
    anchorX = static_cast<std::uint32_t>(fields.anchorXLow | (fields.anchorXHigh << 8)) * scale;
    anchorY = static_cast<std::uint32_t>(fields.anchorYLow | (fields.anchorYHigh << 8)) * scale;
    normalFrame = fields.normalFrame;
    pressedFrame = fields.pressedFrame;
    disabledFrame = fields.disabledFrame;
    pictureName = ReadRecordName(fields.imageSetName);
    sprite.BindToName(pictureName, 0, IsDoubleSize());
    KeepDecoded(sprite);
    sprite.SetSequence(fields.sequence);
    sprite.SetFrame(normalFrame);
    font.SetResource(ResourceName(ButtonFontName), IsDoubleSize(), 1);
    pressedShiftX = pressedShiftY = 2 * scale;
    wrapFlags = (textFlags & TextOneLine) != 0 ? 0 : MayWrap;
    const std::int32_t inner = height - 2 * Margin();
    // A font without a face, or a button lower than its margins, still keeps one line.
    const std::int32_t lineHeight =
        std::max<std::int32_t>(1, std::min<std::int32_t>(font.GetLineHeight(0), inner));
    // With an inner height of 32 and a line height of 12 there is room for 2 lines. An inner
    // height of -2 gives a line height of 1 and a quotient of -2, which the clamp raises to 1. The
    // upper bound is what the eight-bit maxLines can hold.
    maxLines = static_cast<std::uint8_t>(std::clamp(inner / lineHeight, 1, 255));
    // Sized once here; SetText fills these entries in place and never asks for more than maxLines
    // of them.
    lines.resize(maxLines);
}

// Changes the frame and the flag together but asks for no redraw; callers that need one call
// Invalidate themselves.
void ButtonControl::ShowFrame(std::int16_t frame, std::int32_t pressedFlag) {
    sprite.SetFrame(frame);
    pressed = pressedFlag;
}

// The guard covers lines and lineCount together, since DrawText uses the count to index the lines.
// Text without any capital is put into capitals unless TextKeepCase is set: "new game" becomes
// "NEW GAME", while "New game" stays as written. Only the letters a to z are changed.
void ButtonControl::SetText(std::string text) {
    const DrawGuard guardDraw(*this);
    if ((textFlags & TextKeepCase) == 0) {
        const bool hasCapital =
            std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!hasCapital) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; });
        }
    }
    const std::int32_t limit = (wrapFlags & MayWrap) != 0 ? maxLines : 1;
    // A button narrower than its two margins would give a negative width, so at least 1 is passed
    // on.
    const std::int32_t wrapWidth = static_cast<std::int32_t>(width & 0xFFFF) - 2 * Margin();
    lineCount = static_cast<std::uint8_t>(WrapText(font, text, std::max(1, wrapWidth), limit,
                                                   std::span<std::string>(lines), 0, 1, 1, NoTargetWidth));
    Invalidate();
}

// Shared by both mouse buttons. It returns 0, with nothing changed, when the control is inactive
// or does not accept this button, and 1 when the press was taken; RepeatButtonControl relies on
// that result.
std::int32_t ButtonControl::Press(std::uint8_t buttonBit, CaptureMode mode) {
    if (active == 0 || (mouseButtons & buttonBit) == 0) {
        return 0;
    }
    ShowFrame(pressedFrame, 1);
    // Without a panel set there is no capture to take, but the press is still shown and heard.
    if (UiPanelSet* set = GetPanelSet(); set != nullptr) {
        set->SetCapture(this, mode);
        set->SuppressTooltip(id);
    }
    Invalidate();
    PlayControlSound(buttonBit == LeftButton ? LeftClickSound : RightClickSound);
    return 1;
}

std::int32_t ButtonControl::OnLeftButtonDown(std::int32_t, std::int32_t) {
    return Press(LeftButton, CaptureMode::LeftButton);
}

std::int32_t ButtonControl::OnRightButtonDown(std::int32_t, std::int32_t) {
    return Press(RightButton, CaptureMode::RightButton);
}

// The pressed flag also records whether the pointer was last inside, so frame and sound change
// only when the edge is crossed, not at every move. No held button is tested for: the caller must
// pass on moves only while a press is under way.
void ButtonControl::OnMouseMove(std::int32_t px, std::int32_t py) {
    const bool inside = ContainsPoint(px, py);
    if (!inside && pressed != 0) {
        ShowFrame(normalFrame, 0);
        Invalidate();
    } else if (inside && pressed == 0) {
        ShowFrame(pressedFrame, 1);
        Invalidate();
        PlayControlSound(LeftClickSound);
    }
}

void ButtonControl::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    if (UiPanelSet* set = GetPanelSet(); set != nullptr) {
        // The lock covers only the change of frame. It is released at the end of this block, so
        // OnLeftClick runs without this hold on it.
        platform::ScopedLock lockDraw(set->drawLock, platform::WaitForever);
        ShowFrame(normalFrame, 0);
        Invalidate();
    } else {
        ShowFrame(normalFrame, 0);
    }
    // Tested again at release, because the control may have been made inactive since the press.
    // Letting go outside cancels the click.
    if (active != 0 && (mouseButtons & LeftButton) != 0 && ContainsPoint(px, py)) {
        OnLeftClick(px, py);
    }
}

void ButtonControl::OnRightButtonUp(std::int32_t px, std::int32_t py) {
    ShowFrame(normalFrame, 0);
    Invalidate();
    if (active != 0 && (mouseButtons & RightButton) != 0 && ContainsPoint(px, py)) {
        OnRightClick(px, py);
    }
}

// Reports the double click without showing the pressed frame or taking the capture, unlike a
// press.
std::int32_t ButtonControl::OnLeftDoubleClick(std::int32_t px, std::int32_t py) {
    if (active == 0 || (mouseButtons & LeftButton) == 0) {
        return 0;
    }
    OnDoubleClicked(px, py);
    return 1;
}

// Ends a press without a click. The control may have been disabled while held, hence the choice of
// frame.
void ButtonControl::OnCaptureLost() {
    ShowFrame(enabled != 0 ? normalFrame : disabledFrame, 0);
    // A kept panel copies an unchanged button: the released frame must be drawn.
    Invalidate();
}

void ButtonControl::SetEnabled(std::int32_t value) {
    const DrawGuard guardDraw(*this);
    // Both fields are compared because SetActive can change active on its own; testing enabled
    // alone would then skip a needed update.
    if (value == enabled && value == active) {
        return;
    }
    if (value != 0) {
        SetActive(1);
        SetShownDisabled(0);
        // A button enabled while it is held keeps its pressed look.
        sprite.SetFrame(pressed != 0 ? pressedFrame : normalFrame);
    } else {
        SetActive(0);
        SetShownDisabled(1);
        sprite.SetFrame(disabledFrame);
    }
    enabled = value;
    Invalidate();
}

void ButtonControl::SetExtraFlag(std::int32_t flag) {
    if (flag != extraFlag) {
        extraFlag = flag;
        Invalidate();
    }
}

// Only restarts the countdown. Draw takes a step off it each time it gets past its first tests,
// and NeedsDraw answers 1 as long as something is left.
void ButtonControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t ButtonControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

// Returns 1 when the button was drawn and 0 when there was nothing to do or the area could not be
// locked. A non-zero force draws even with the countdown at zero.
std::int32_t ButtonControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    if (pictureName.IsEmpty() || sprite.GetDrawnImageSet() == nullptr) {
        // No picture to show (a panel built in code, or data without it):
        // a plain face keeps the button visible; a named picture that is
        // missing is named once.
        if (!pictureName.IsEmpty()) {
            WarnPictureNotDrawn(__LINE__, __FILE__, "a button picture", pictureName);
        }
        DrawPlainFace(*surface, area);
    } else {
        sprite.SetDrawFlags(drawMode != 0 ? 0x2000001u : 1u);
        platform::Point hotSpot;
        sprite.GetFrameHotSpot(hotSpot);
        if (surface->DrawSprite(sprite, area.left + hotSpot.x, area.top + hotSpot.y, &area.clip,
                                sprite.GetDrawFlags(), 0) == 0) {
            WarnPictureNotDrawn(__LINE__, __FILE__, "a button picture", pictureName);
        }
    }
    // Drawn after the picture so that it lies on top, and before Unlock because it writes to the
    // same locked area.
    DrawText(*surface, area.locked);
    surface->Unlock();
    return 1;
}

void ButtonControl::DrawPlainFace(VideoSurface& surface, const LockedDrawArea& area) {
    // Positions are relative to the locked rectangle, as the sprite's are.
    platform::Rect face;
    face.Set(area.left, area.top, area.left + width, area.top + height);
    platform::Rect shown;
    if (!platform::Intersect(face, area.clip, shown) || shown.IsEmpty()) {
        return;
    }
    const Colour fill = enabled == 0 ? PlainFaceDisabled : pressed != 0 ? PlainFacePressed : PlainFaceColour;
    (void)surface.Fill(&shown, fill);
    // Swapping the two colours when pressed makes the raised face look sunken.
    const Colour light = pressed != 0 ? PlainFaceShadow : PlainFaceLight;
    const Colour dark = pressed != 0 ? PlainFaceLight : PlainFaceShadow;
    // The order matters: the loop paints the first two, top and left, in the light colour and the
    // last two in the dark one. Being later, the dark edges also cover the corners they share with
    // the light ones.
    const platform::Rect edges[4] = {
        {face.left, face.top, face.right, face.top + 1},
        {face.left, face.top, face.left + 1, face.bottom},
        {face.left, face.bottom - 1, face.right, face.bottom},
        {face.right - 1, face.top, face.right, face.bottom},
    };
    for (std::size_t index = 0; index < 4; ++index) {
        platform::Rect edge;
        if (platform::Intersect(edges[index], area.clip, edge) && !edge.IsEmpty()) {
            (void)surface.Fill(&edge, index < 2 ? light : dark);
        }
    }
}

// Works in coordinates relative to the locked rectangle: with the panel at 100, the control at 20
// and locked.left at 110, the text origin is 10. A pressed button shifts its text by pressedShiftX
// and pressedShiftY.
void ButtonControl::DrawText(VideoSurface& surface, const platform::Rect& locked) {
    if (lineCount == 0) {
        return;
    }
    const std::int32_t m = Margin();
    std::int32_t tx0 = panel->x + x - locked.left;
    std::int32_t ty0 = panel->y + y - locked.top;
    if (pressed != 0) {
        tx0 += pressedShiftX;
        ty0 += pressedShiftY;
    }
    std::uint32_t flags = 0;
    // drawMode is tested first, so a disabled button with drawMode set gets no disabled tint here.
    if (drawMode != 0) {
        flags = DrawModeFlag;
    } else if (enabled == 0) {
        font.SetTint(DisabledTint);
        flags = DisabledTextFlags;
    }
    const std::int32_t baseline = font.GetBaseline(1);
    const std::int32_t lineHeight = font.GetLineHeight(1);
    const std::int32_t total = lineCount * lineHeight;
    const auto ax = static_cast<std::int32_t>(anchorX);
    const auto ay = static_cast<std::int32_t>(anchorY);
    std::int32_t ty = 0;
    if ((textFlags & TextAtAnchor) != 0) {
        // The anchor is the top, the bottom or the middle of the whole text block. For an anchor
        // of 40 and a block 24 high, the first line starts 40, 16 or 28 below the origin.
        ty = (textFlags & TextTop) != 0      ? ty0 + ay
             : (textFlags & TextBottom) != 0 ? ty0 + ay - total
                                             : ty0 + ay - total / 2;
    } else {
        // Without an anchor the block is set against the margins or centred: 24 in a height of 40
        // starts at 8.
        ty = (textFlags & TextTop) != 0      ? ty0 + m
             : (textFlags & TextBottom) != 0 ? ty0 + (height - m) - total
                                             : ty0 + (height - total) / 2;
    }
    platform::Rect clip;
    // Starts at 0,0 because the text positions are already relative to the locked rectangle.
    clip.Set(0, 0, locked.right - locked.left, locked.bottom - locked.top);
    for (std::int32_t index = 0; index < lineCount; ++index) {
        const std::int32_t w = font.GetTextWidth(lines[index], 1);
        std::int32_t tx = 0;
        if ((textFlags & TextAtAnchor) != 0) {
            tx = (textFlags & TextLeft) != 0    ? tx0 + ax
                 : (textFlags & TextRight) != 0 ? tx0 + ax - w
                                                : tx0 + ax - w / 2;
        } else {
            // A line too wide for the button starts at the left margin instead of outside it: with
            // width 60, text 80 and margin 4, centring gives -10 and the margin of 4 is used.
            tx = (textFlags & TextLeft) != 0    ? tx0 + m
                 : (textFlags & TextRight) != 0 ? tx0 + std::max(m, width - m - w)
                                                : tx0 + std::max(m, (width - w) / 2);
        }
        // ty is the top of the line, while the surface is given the baseline.
        surface.DrawText(font, lines[index], tx, ty + baseline, &clip, flags, 1);
        ty += lineHeight;
    }
}

// The base constructor has run by the time unselectedFrame is set, so normalFrame already holds
// the record's value.
OptionTextControl::OptionTextControl(UiPanel* owner, const std::uint8_t* record, std::uint8_t buttons,
                                     std::uint8_t option)
    : ButtonControl(owner, record, buttons, option),
      unselectedFrame(static_cast<std::uint16_t>(normalFrame)) {}

void OptionTextControl::OnLeftClick(std::int32_t, std::int32_t) {
    SetSelected(selected == 0 ? 1 : 0);
}

void OptionTextControl::SetSelected(std::int32_t newSelected) {
    const DrawGuard guardDraw(*this);
    if (newSelected != selected) {
        selected = newSelected;
        Invalidate();
    }
}

// The frame is chosen afresh at each draw, which overrides the normal frame that the base class
// sets on release. While pressed, the pressed frame is left alone; after that disabled outranks
// selected.
std::int32_t OptionTextControl::Draw(std::uint8_t force) {
    if (pressed == 0) {
        sprite.SetFrame(enabled == 0 ? disabledFrame : selected != 0 ? selectedFrame : unselectedFrame);
    }
    return ButtonControl::Draw(force);
}

RepeatButtonControl::RepeatButtonControl(UiPanel* owner, const std::uint8_t* record)
    : ButtonControl(owner, record, LeftButton, 0) {
    // Registration is what brings the calls to OnTick.
    RegisterTickingControl(this, this);
}

std::int32_t RepeatButtonControl::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    // The base call stands last because it has effects of its own: frame, capture and sound happen
    // only once the other tests have passed.
    if (active == 0 || (mouseButtons & LeftButton) == 0 || ButtonControl::OnLeftButtonDown(px, py) == 0) {
        return 0;
    }
    // A count other than zero means the button is held. The action runs once at the press itself,
    // before any tick.
    repeatCount = 1;
    OnRepeat();
    return 1;
}

// The second press of a quick pair counts as a full press, so fast clicking loses no step.
std::int32_t RepeatButtonControl::OnLeftDoubleClick(std::int32_t px, std::int32_t py) {
    return RepeatButtonControl::OnLeftButtonDown(px, py);
}

void RepeatButtonControl::OnLeftButtonUp(std::int32_t px, std::int32_t py) {
    // Cleared before the base handler, which may run OnLeftClick, so repeating has ended by then.
    repeatCount = 0;
    ButtonControl::OnLeftButtonUp(px, py);
}

void RepeatButtonControl::OnCaptureLost() {
    ButtonControl::OnCaptureLost();
    repeatCount = 0;
}

// Waits, then repeats at every tick. With a RepeatAfter of 10, the press sets 1, nine ticks raise
// it to 10, and the tenth tick and those after it call OnRepeat. The count stays at RepeatAfter,
// so a long hold cannot overflow it.
void RepeatButtonControl::OnTick() {
    if (repeatCount == 0) {
        return;
    }
    if (repeatCount >= RepeatAfter) {
        OnRepeat();
    } else {
        ++repeatCount;
    }
}

// With no mouse button accepted, Press and the click handlers turn everything away.
ImageControl::ImageControl(UiPanel* owner, const std::uint8_t* record) : ButtonControl(owner, record, 0, 0) {}

void ImageControl::SetImageName(const ResourceName& name) {
    const DrawGuard guardDraw(*this);
    if (!(name == imageName)) {
        imageName = name;
        Invalidate();
    }
}

// Replaces the button's drawing altogether: neither the record's picture nor any text is shown. An
// empty name still uses up a step of the countdown, but draws nothing.
std::int32_t ImageControl::Draw(std::uint8_t force) {
    if (!IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    if (imageName.IsEmpty()) {
        return 0;
    }
    VideoSurface* surface = GetActiveVideoSurface();
    // Bound anew at each draw, so SetImageName only has to store the name and ask for a redraw.
    Sprite image;
    image.BindToName(imageName, 1, IsDoubleSize());
    if (surface == nullptr) {
        return 1;
    }
    // A picture the data lacks is expected; it is named once, not every frame.
    if (image.GetDrawnImageSet() == nullptr) {
        WarnPictureNotDrawn(__LINE__, __FILE__, "an image control", imageName);
        return 1;
    }
    image.SetSequence(0);
    image.SetFrame(0);
    platform::Point hotSpot;
    image.GetFrameHotSpot(hotSpot);
    // Screen coordinates and updateRect are used here, not the locked-area coordinates of
    // ButtonControl::Draw.
    const platform::Rect screen = GetScreenRect();
    if (image.Draw(*surface, screen.left + hotSpot.x, screen.top + hotSpot.y, &updateRect, 0) == 0) {
        WarnPictureNotDrawn(__LINE__, __FILE__, "an image control", imageName);
    }
    return 1;
}

AnimationControl::AnimationControl(UiPanel* owner, const std::uint8_t* record)
    : ButtonControl(owner, record, 0, 1) {
    KeepDecoded(animation);
    RegisterTickingControl(this, this);
}

// Stops whatever was playing and shows the first frame of the new animation; Play has to be called
// afterwards to set it moving.
void AnimationControl::SetAnimation(const ResourceName& name) {
    const DrawGuard guardDraw(*this);
    playing = 0;
    animation.BindToName(name, 1, 0);
    animation.SetSequence(0);
    animation.SetFrame(0);
    Invalidate();
}

void AnimationControl::Play() {
    // Either of the two sprite names is enough. With both empty, playing is left as it was.
    if (!animation.GetSpriteRef().GetName().IsEmpty() || !animation.GetSpriteAltRef().GetName().IsEmpty()) {
        animation.SetFrame(0);
        playing = 1;
    }
}

void AnimationControl::OnTick() {
    if (playing == 0) {
        return;
    }
    // Zero means the sequence goes on. Any other result is its end: a looping animation returns to
    // frame 0, another one stops and asks for no redraw, so its last picture stays.
    if (animation.StepFrame(0) == 0) {
        animation.Advance();
        Invalidate();
    } else if (looping != 0) {
        animation.SetFrame(0);
        Invalidate();
    } else {
        playing = 0;
    }
}

std::int32_t AnimationControl::Draw(std::uint8_t force) {
    if (!IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    VideoSurface* surface = GetActiveVideoSurface();
    // The countdown has already been stepped here, so a missing picture does not keep the control
    // asking to be drawn.
    if (surface == nullptr || animation.GetDrawnImageSet() == nullptr) {
        return 0;
    }
    platform::Point hotSpot;
    animation.GetFrameHotSpot(hotSpot);
    const platform::Rect screen = GetScreenRect();
    if (animation.Draw(*surface, screen.left + hotSpot.x, screen.top + hotSpot.y, &updateRect, 0) == 0) {
        WarnSpriteNotDrawn(__LINE__, __FILE__, "an animation control", animation);
    }
    return 1;
}

}  // namespace wf
