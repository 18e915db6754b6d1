#include "ui/tooltip.h"

#include <algorithm>
#include <span>

#include "core/application.h"
#include "engine/diagnostics.h"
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
    width = drawWidth = GetClosedWidth();
    leftFrameCount = GetFrameCount(1);
    rightFrameCount = GetFrameCount(2);
    textWidth = 0;
}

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
        CleanDisplayText(lines[static_cast<std::size_t>(std::min(lineCount, 2) - 1)]);
    }
    std::int32_t widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, font.GetTextWidth(line, 1));
    }
    textWidth = static_cast<std::int16_t>(std::min<std::int32_t>(widest + 8, AvailableWidth()));
}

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
    // PROVISIONAL: the scroll is drawn as its middle piece with the text on
    // it; the roll ends and the work-area copy are not drawn yet.
    drawWidth = width;
    const std::int32_t lineHeight = std::max<std::int32_t>(1, font.GetLineHeight(1));
    FrameInfo middle{};
    GetFrameInfo(0, 0, middle, 1);
    std::int32_t left = px - drawWidth / 2;
    std::int32_t top = py - middle.height / 2;
    if (clip != nullptr) {
        left = std::clamp(left, clip->left, std::max(clip->left, clip->right - drawWidth));
        top = std::clamp(top, clip->top, std::max<std::int32_t>(clip->top, clip->bottom - middle.height));
    }
    SetFrame(0);
    platform::Point hotSpot;
    GetFrameHotSpot(hotSpot);
    Sprite::Draw(surface, left + hotSpot.x, top + hotSpot.y, clip, flags);
    const std::int32_t shown = lines[1].empty() ? (lines[0].empty() ? 0 : 1) : 2;
    std::int32_t ty = top + (middle.height - shown * lineHeight) / 2 + font.GetBaseline(1);
    for (std::int32_t index = 0; index < shown; ++index) {
        const std::int32_t w = std::min<std::int32_t>(font.GetTextWidth(lines[index], 1), textWidth);
        surface.DrawText(font, lines[index], left + (drawWidth - w) / 2, ty, clip, 0, 1);
        ty += lineHeight;
    }
    return 1;
}

}  // namespace wf
