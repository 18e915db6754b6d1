/*
 * Wraps a label's text into a stored list of lines once, when the text is set, and paints those
 * lines on each redraw. The constructor sets the font, the flags, maxLines and the size of lines
 * before it calls SetText, which reads all four. A change of text or colour restarts the redraw
 * countdown, and Draw paints while that countdown runs or when it is forced.
 */
#include "ui/label_control.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/application.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"
#include "ui/control_factory.h"
#include "ui/control_records.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// Halves toward minus infinity.
std::int32_t FloorHalf(std::int32_t value) {
    // Plain division rounds toward zero, so -3 / 2 would give -1; here -3 becomes -((3 + 1) / 2) =
    // -2.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

LabelControl::LabelControl(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 1) {
    LabelRecord fields{};
    if (record != nullptr) {
        std::memcpy(&fields, record, sizeof(fields));
    }
    const ResourceName fontName = ReadRecordName(fields.fontName);
    WF_ASSERT(!fontName.IsEmpty());
    font.SetResource(fontName, IsDoubleSize(), 1);
    if ((fields.labelFlags & OwnColours) != 0) {
        font.SetColors(fields.textColour, fields.secondColour, 0);
    }
    lineHeight = font.GetLineHeight(0);
    tracksHover = 0;
    flags = static_cast<std::uint16_t>(fields.labelFlags | Wrap);
    // Draw has no test for Left: a label with Left alone keeps the left edge it starts from.
    if ((flags & (Left | Right)) == 0) {
        flags |= Centre;
    }
    // A font without a face still gives one line.
    const std::int32_t h = std::max<std::int32_t>(1, std::min<std::int32_t>(font.GetLineHeight(0), height));
    // A height of 50 with lines of 12 gives 4 lines. The clamp keeps the count at 1 or more and
    // within the 8 bits of maxLines.
    maxLines = static_cast<std::uint8_t>(std::clamp(height / h, 1, 255));
    lines.resize(maxLines);
    const std::string text =
        theApp != nullptr ? theApp->GetText(static_cast<std::int32_t>(fields.textId)) : std::string();
    SetText(text);
    redrawCountdown = 0;
}

void LabelControl::SetText(const std::string& text) {
    const DrawGuard guardDraw(*this);
    const std::int32_t limit = (flags & Wrap) != 0 ? maxLines : 1;
    lineCount =
        static_cast<std::int16_t>(WrapText(font, text, std::max<std::int32_t>(1, width & 0xFFFF), limit,
                                           std::span<std::string>(lines), 0, 1, 1, NoTargetWidth));
    Invalidate();
}

void LabelControl::SetTextColor(Colour colour) {
    const DrawGuard guardDraw(*this);
    // A label without OwnColours ignores the call, and the colour it already has causes no redraw.
    if ((flags & OwnColours) == 0 || colour == font.GetTextColor()) {
        return;
    }
    font.SetColors(colour, font.GetSecondColor(), 0);
    Invalidate();
}

void LabelControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t LabelControl::NeedsDraw() {
    return IsShown() && redrawCountdown > 0 ? 1 : 0;
}

std::int32_t LabelControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    const std::int32_t lh = font.GetLineHeight(1);
    const std::int32_t baseline = font.GetBaseline(1);
    // Centred text taller than the label starts above it: height 20 and two lines of 12 give 10 -
    // 12 = -2.
    std::int32_t ty = (flags & Top) != 0      ? area.top
                      : (flags & Bottom) != 0 ? area.top + height - lh * lineCount
                                              : area.top + FloorHalf(height) - FloorHalf(lh * lineCount);
    for (std::int32_t index = 0; index < lineCount; ++index) {
        const std::int32_t w = font.GetTextWidth(lines[index], 1);
        std::int32_t tx = area.left;
        if ((flags & Right) != 0) {
            tx = area.left + std::max(0, width - w);
        } else if ((flags & Centre) != 0) {
            // With width 100 and a line of 30 this adds 50 - 15 = 35. A line wider than the label
            // starts at the left edge.
            tx = area.left + std::max(0, width / 2 - w / 2);
        }
        surface->DrawText(font, lines[index], tx, ty + baseline, &area.clip, 0, 1);
        ty += lh;
    }
    surface->Unlock();
    return 1;
}

}  // namespace wf
