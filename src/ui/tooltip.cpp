/*
 * Sizes, animates and paints a scroll with one or two lines of text. Init comes first, since it
 * reads the widths and frame counts of the roll ends. SetText or SetControlText then fills lines
 * and textWidth, and after StartUnrolling each Step widens the scroll until it holds that text.
 * Draw copies width into drawWidth for the frame, places the scroll, locks that part of the
 * surface and hands over to DrawPieces, which calls DrawLines for the text.
 */
#include "ui/tooltip.h"

#include <algorithm>
#include <span>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/draw_result.h"
#include "engine/report_once.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

constexpr const char* TooltipFontName = "TOOLFONT";
constexpr const char* OpenSoundName = "TOOLOPEN";
constexpr std::int32_t OpenSoundChannel = 5;

std::string TextOf(std::int32_t textId) {
    return textId != -1 && theApp != nullptr ? theApp->GetText(textId) : std::string();
}

}  // namespace

std::int16_t Tooltip::EndWidth(std::int32_t sequence, std::int32_t frame) const {
    FrameInfo info{};
    GetFrameInfo(sequence, frame, info, 1);
    return static_cast<std::int16_t>(info.width);
}

std::int16_t Tooltip::GetClosedWidth() const {
    return static_cast<std::int16_t>((EndWidth(1, leftFrame) >> 1) + (EndWidth(2, rightFrame) >> 1));
}

// The full widths of both ends come off, not the halves of GetClosedWidth, so a scroll with the
// widest text just fits maxWidth. With ends 16 wide, 128 - 32 = 96 is left for the text, the open
// width is 96 + 16 = 112, and the whole scroll takes 112 + 8 + 8 = 128.
std::int16_t Tooltip::AvailableWidth() const {
    return static_cast<std::int16_t>(maxWidth - EndWidth(1, leftFrame) - EndWidth(2, rightFrame));
}

void Tooltip::Init() {
    SetSequence(0);
    state = TooltipState::Closed;
    font.SetResource(ResourceName(TooltipFontName), 0, 1);
    font.SetColors(TextColour, SecondColour, 0);
    openSound.Bind(ResourceName(OpenSoundName));
    maxWidth = MaxWidth;
    leftFrame = rightFrame = 0;
    // Needs the frames set to 0 just above, as the closed width is measured on the current end
    // frames.
    width = drawWidth = GetClosedWidth();
    leftFrameCount = GetFrameCount(1);
    rightFrameCount = GetFrameCount(2);
    textWidth = 0;
}

// Keeps lines and textWidth, so the same text can unroll again.
void Tooltip::ResetClosed() {
    state = TooltipState::Closed;
    leftFrame = rightFrame = 0;
    width = GetClosedWidth();
}

std::int32_t Tooltip::Step() {
    switch (state) {
        case TooltipState::Unrolling: {
            leftFrame = static_cast<std::int16_t>(leftFrame + 1 >= leftFrameCount ? 0 : leftFrame + 1);
            rightFrame = static_cast<std::int16_t>(rightFrame + 1 >= rightFrameCount ? 0 : rightFrame + 1);
            width = static_cast<std::int16_t>(width + UnrollStep);
            // Worked out at each step because the closed width depends on the current end frames.
            // With a closed width of 16 and a textWidth of 50 the goal is 66: the width grows by 8
            // to 64, and the seventh step's 72 is cut to 66.
            const std::int16_t full = static_cast<std::int16_t>(textWidth + GetClosedWidth());
            if (width >= full) {
                width = full;
                state = TooltipState::Open;
            }
            break;
        }
        case TooltipState::RollingUp:
            leftFrame = static_cast<std::int16_t>(std::max(0, leftFrame - 1));
            rightFrame = static_cast<std::int16_t>(std::max(0, rightFrame - 1));
            // Closing takes one pixel a step against eight for opening, while the end frames run
            // back to 0 and stay there.
            width = static_cast<std::int16_t>(width - 1);
            if (width <= GetClosedWidth()) {
                state = TooltipState::Closed;
            }
            break;
        case TooltipState::Open:
        case TooltipState::Closed:
            break;
    }
    return 1;
}

void Tooltip::PlayOpenSound() {
    openSound.Stop();
    openSound.SetChannel(OpenSoundChannel, nullptr);
    openSound.SetMode(1);
    static_cast<void>(openSound.Play(0));
}

void Tooltip::FinishLines(std::int32_t lineCount) {
    if (lineCount > 0) {
        // Only the last line in use is cleaned here. The cap keeps the index inside lines: a count
        // of 3 still gives index 1.
        CleanDisplayText(lines[static_cast<std::size_t>(std::min(lineCount, 2) - 1)]);
    }
    std::int32_t widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, font.GetTextWidth(line, 1));
    }
    // The 8 added is the margin that the callers took off the wrap width.
    textWidth = static_cast<std::int16_t>(std::min<std::int32_t>(widest + 8, AvailableWidth()));
}

// An id of -1 leaves the previous text in place, while an id whose text is empty clears it, even
// if there is a hot key text.
void Tooltip::SetControlText(const std::string& hotKeyText, std::int32_t textId) {
    if (textId == -1) {
        return;
    }
    textWidth = 0;
    lines = {};
    const std::string idText = TextOf(textId);
    if (idText.empty()) {
        return;
    }
    const std::int32_t wrapWidth = std::max(1, AvailableWidth() - 8);
    const int count = WrapText(font, hotKeyText + idText, wrapWidth, 2, lines, 0, 1, 1, NoTargetWidth);
    FinishLines(count);
}

void Tooltip::SetText(std::int32_t textId, const std::string& text) {
    textWidth = 0;
    lines = {};
    const std::int32_t wrapWidth = std::max(1, AvailableWidth() - 8);
    const std::string idText = TextOf(textId);
    int count = 0;
    if (text.empty()) {
        if (idText.empty()) {
            return;
        }
        count = WrapText(font, idText, wrapWidth, 2, lines, 0, 1, 1, NoTargetWidth);
    } else if (!idText.empty() || text.find('\n') != std::string::npos) {
        // An id text takes the first line and the given text the second. Without an id text, the
        // first line feed splits the given text: "Save\nWrites the file" gives "Save" and "Writes
        // the file". The first line is cleaned here because FinishLines, given a count of 2,
        // cleans only the second.
        const std::size_t feed = text.find('\n');
        lines[0] = !idText.empty() ? idText : text.substr(0, feed);
        CleanDisplayText(lines[0]);
        const std::string rest = !idText.empty() ? text : text.substr(feed + 1);
        std::array<std::string, 1> second;
        WrapText(font, rest, wrapWidth, 1, second, 0, 1, 1, NoTargetWidth);
        lines[1] = second[0];
        count = 2;
    } else {
        count = WrapText(font, text, wrapWidth, 2, lines, 0, 1, 1, NoTargetWidth);
    }
    FinishLines(count);
}

int Tooltip::Draw(VideoSurface& surface, std::int32_t px, std::int32_t py, const platform::Rect* clip,
                  std::uint32_t flags) {
    drawWidth = width;
    const std::int32_t leftWidth = EndWidth(1, leftFrame);
    const std::int32_t rightWidth = EndWidth(2, rightFrame);
    FrameInfo end{};
    GetFrameInfo(1, leftFrame, end, 1);
    const std::int32_t scrollWidth = drawWidth + leftWidth / 2 + rightWidth / 2;
    const std::int32_t scrollHeight = end.height;
    // Centred on the pointer, then kept inside the clip rectangle.
    std::int32_t left = px - drawWidth / 2 - leftWidth / 2;
    std::int32_t top = py - end.hotSpotY;
    platform::Rect whole;
    whole.Set(0, 0, surface.GetWidth(), surface.GetHeight());
    if (clip == nullptr) {
        clip = &whole;
    }
    {
        // The outer max lets the left and top edges win when the scroll is larger than the clip.
        // With a clip from 0 to 640 and a scroll 128 wide, a left of 600 becomes 512.
        left = std::max(clip->left, std::min(left, clip->right - scrollWidth));
        top = std::max(clip->top, std::min(top, clip->bottom - scrollHeight));
    }
    platform::Rect placed;
    placed.Set(left, top, left + scrollWidth, top + scrollHeight);
    if (!platform::Intersect(placed, *clip, placed)) {
        return 1;
    }
    if (placed.IsEmpty()) {
        return 1;
    }
    // A lost or busy surface is tried again a few times; then the frame is skipped.
    constexpr int Attempts = 4;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const DrawResult result = surface.TryLock(&placed);
        if (result == DrawOk) {
            DrawPieces(surface, left - placed.left, top - placed.top, placed, flags);
            surface.Unlock();
            return 1;
        }
        if (result == DrawSurfaceLost) {
            static_cast<void>(surface.Restore());
        } else if (result != DrawStillDrawing && result != DrawSurfaceBusy) {
            break;
        }
    }
    return 1;
}

void Tooltip::DrawPieces(VideoSurface& surface, std::int32_t left, std::int32_t top,
                         const platform::Rect& placed, std::uint32_t flags) {
    platform::Rect local;
    local.Set(0, 0, placed.right - placed.left, placed.bottom - placed.top);
    const std::int32_t leftHalf = EndWidth(1, leftFrame) / 2;
    const std::int32_t rightHalf = EndWidth(2, rightFrame) / 2;
    // The pieces are drawn by switching this sprite's own sequence and frame, so both are put back
    // at the end.
    const std::int32_t savedSequence = GetSequence();
    const std::int32_t savedFrame = GetFrame();
    const auto drawPiece = [&](std::int32_t sequence, std::int32_t frame, std::int32_t at,
                               const platform::Rect& within) {
        SetSequence(sequence);
        SetFrame(frame);
        platform::Point hotSpot;
        GetFrameHotSpot(hotSpot);
        // The qualified call is needed: a plain Draw would reach Tooltip::Draw and recurse. The
        // hot spot is added so that the position passed in means the piece's top-left corner.
        if (Sprite::Draw(surface, at + hotSpot.x, top + hotSpot.y, &within, flags) == 0) {
            WarnSpriteNotDrawn(__LINE__, __FILE__, "a tooltip piece", *this);
            return false;
        }
        return true;
    };
    // The middle piece, cut to the opening, with the text on it.
    platform::Rect opening;
    opening.Set(left + leftHalf, top, left + leftHalf + drawWidth, local.bottom);
    platform::Rect middleClip;
    platform::Intersect(opening, local, middleClip);
    FrameInfo middle{};
    GetFrameInfo(0, 0, middle, 1);
    if (!middleClip.IsEmpty() && drawPiece(0, 0, left + leftHalf, middleClip)) {
        DrawLines(surface, left + leftHalf, top, middle.height, middleClip);
    }
    // The ends come last so that they cover the edges of the middle piece. With ends 16 wide and a
    // drawWidth of 40, the opening runs from 8 to 48, the left end from 0 to 16 and the right one
    // from 40 to 56.
    drawPiece(2, rightFrame, left + leftHalf + drawWidth - rightHalf, local);
    drawPiece(1, leftFrame, left, local);
    SetSequence(savedSequence);
    SetFrame(savedFrame);
}

void Tooltip::DrawLines(VideoSurface& surface, std::int32_t left, std::int32_t top, std::int32_t middleHeight,
                        const platform::Rect& clip) {
    const std::int32_t lineHeight = std::max<std::int32_t>(1, font.GetLineHeight(1));
    const std::int32_t shown = lines[0].empty() ? 0 : (lines[1].empty() ? 1 : 2);
    std::int32_t ty = top + (middleHeight - shown * lineHeight) / 2 + font.GetBaseline(1);
    const std::int32_t available = AvailableWidth();
    for (std::int32_t index = 0; index < shown; ++index) {
        const std::int32_t w = std::min<std::int32_t>(font.GetTextWidth(lines[index], 1), available);
        // While the scroll is narrower than the line, the offset is negative: a text 50 wide in a
        // drawWidth of 24 starts 13 pixels left of the opening, and the clip shows only its middle
        // part.
        surface.DrawText(font, lines[index], left + (drawWidth - w) / 2, ty, &clip, 0, 1);
        ty += lineHeight;
    }
}

}  // namespace wf
