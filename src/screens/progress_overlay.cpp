/*
 * Shows a progress display fed by reports of seven integers. A start report loads pictures and
 * fonts and hides the cursor, draw reports leave their values for the drawing side and raise a
 * request, and an end report releases everything and repaints the screen below. DrawPendingFrame
 * picks the values up and paints them. The loaded flag ties the sides together: draw reports
 * before a start or after an end are dropped, and lock_ guards the pending values and the layout.
 */
#include "screens/progress_overlay.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/application.h"
#include "engine/active_video_surface.h"
#include "engine/text_layout.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

constexpr const char* BackgroundName = "WAITBG";
constexpr const char* TextFontName = "WAITFONT";
constexpr const char* HintFontName = "HINTFONT";
constexpr int SuspendedWaitStepMs = 25;
// More lines than this never fit a box on any display.
constexpr std::int32_t MaxBoxLines = 256;

}  // namespace

// The casts keep only the low byte: a count of 300 becomes 44. The value in place 3 keeps all 32
// bits.
ProgressOverlay::Values ProgressOverlay::Unpack(const std::array<std::int32_t, 7>& values) {
    Values unpacked;
    unpacked.start = static_cast<std::uint8_t>(values[0]);
    unpacked.draw = static_cast<std::uint8_t>(values[1]);
    unpacked.count = static_cast<std::uint8_t>(values[2]);
    unpacked.value = values[3];
    unpacked.shortVariant = static_cast<std::uint8_t>(values[4]);
    unpacked.alternativeLine = static_cast<std::uint8_t>(values[5]);
    unpacked.textFlag = static_cast<std::uint8_t>(values[6]);
    return unpacked;
}

void ProgressOverlay::AdjustLayout(std::int32_t doubleSizeUi, std::int32_t displayWidth,
                                   std::int32_t displayHeight) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    // Starts again from the defaults; otherwise a second call would double and shift positions
    // that were already adjusted.
    layout_ = Layout{};
    constexpr std::int32_t BaseWidth = ApplicationBase::BaseWidth;
    constexpr std::int32_t BaseHeight = ApplicationBase::BaseHeight;
    platform::Point offset{(displayWidth - BaseWidth) / 2, (displayHeight - BaseHeight) / 2};
    if (doubleSizeUi != 0) {
        for (std::int32_t* value :
             {&layout_.lineY1, &layout_.lineY2, &layout_.lineY3, &layout_.lineY4, &layout_.line4ExtraY,
              &layout_.hintBoxPosition.x, &layout_.hintBoxPosition.y, &layout_.hintBoxSize.x,
              &layout_.hintBoxSize.y}) {
            *value *= 2;
        }
        // Centres a base area of twice the size. With a base width of 640 on a display of 1600
        // this gives 800 - 640 = 160, the same as (1600 - 1280) / 2.
        offset = {displayWidth / 2 - BaseWidth, displayHeight / 2 - BaseHeight};
    }
    // Only positions are shifted. line4ExtraY is a distance and hintBoxSize a size, so they are
    // scaled but not moved; the lines need no x, as they are centred on the display when drawn.
    for (std::int32_t* y : {&layout_.lineY1, &layout_.lineY2, &layout_.lineY3, &layout_.lineY4}) {
        *y += offset.y;
    }
    layout_.hintBoxPosition.x += offset.x;
    layout_.hintBoxPosition.y += offset.y;
}

ProgressOverlay::Layout ProgressOverlay::GetLayout() const {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    return layout_;
}

// The reporting side ----------------------------------------------------------

void ProgressOverlay::Update(const std::array<std::int32_t, 7>& values) {
    if (theApp == nullptr) {
        return;
    }
    Application& app = *theApp;
    const Values given = Unpack(values);
    // Only a draw value of exactly 1 makes this a draw report, and it takes precedence over the
    // start value. Any other report starts the display when start is nonzero and ends it when it
    // is 0.
    if (given.draw == 1) {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        if (app.overlayDrawEnabled.load() == 0 || app.activeScreen.Get() == nullptr ||
            GetActiveVideoSurface() == nullptr || loaded.load() == 0) {
            return;
        }
        app.musicPlayer.Service();
        // Nothing is painted here. A newer report overwrites one not yet drawn, so the drawing
        // side sees the latest values only. They are stored before the request is raised, so
        // whoever answers it finds them.
        pending_ = given;
        framePending_ = true;
        app.overlayDrawRequest.store(1);
        return;
    }
    const bool starting = given.start != 0;
    // A start never asks for a refresh; an end passes on what it found. An empty result counts as
    // no request.
    const std::optional<bool> refreshRequested = RunStartOrEnd(app, lock_, starting, loaded, [&] {
        if (starting) {
            Start(app);
            return false;
        }
        return End(app);
    });
    if (refreshRequested.value_or(false)) {
        AnswerRefreshRequest(app);
    }
}

void ProgressOverlay::Start(Application& app) {
    // Drops earlier demands first, so a repeated start does not hold its resources twice. The
    // pictures and fonts are then bound to their names before they are demanded.
    demands_.ReleaseAll();
    const std::int32_t doubleSize = app.doubleSizeUi;
    BindBorderPictures(borderPictures, app.borderStrips, doubleSize);
    background.BindToName(ResourceName(BackgroundName), doubleSize);
    textFont.SetResource(ResourceName(TextFontName), doubleSize, 0);
    hintFont.SetResource(ResourceName(HintFontName), doubleSize, 0);
    hintFont.SetColors(HintTextColour, HintSecondColour, 0);
    for (Picture& picture : borderPictures) {
        demands_.Demand(picture);
    }
    demands_.Demand(background);
    demands_.Demand(textFont);
    demands_.Demand(hintFont);
    HideCursorForDisplay(app);
    // Set only after all resources are demanded, since this flag lets draw reports and frames
    // through. A frame left pending from before is discarded.
    loaded.store(1);
    framesDrawn.store(0);
    framePending_ = false;
}

bool ProgressOverlay::End(Application& app) {
    demands_.ReleaseAll();
    loaded.store(0);
    framePending_ = false;
    // Reads and clears the request in one step, so one request is answered once, by the caller
    // after the end has run.
    const bool refreshRequested = repaintRequest.exchange(0) != 0;
    // Waits for suspended drawing to resume before the cursor is restored and the screen
    // repainted.
    WaitWhileFlagSet(app.drawingSuspended, SuspendedWaitStepMs);
    // While the progress tracker is still active the cursor stays hidden.
    if (app.progressTracker.active.load() == 0) {
        RestoreCursorAfterDisplay(app);
    }
    RepaintActiveScreen(app);
    framesDrawn.store(0);
    return refreshRequested;
}

// The drawing side ---------------------------------------------------------------

bool ProgressOverlay::DrawPendingFrame(VideoSurface& surface) {
    if (theApp == nullptr) {
        return false;
    }
    // Held through the whole frame, so a report cannot change the values, nor AdjustLayout the
    // positions, halfway through drawing.
    platform::ScopedLock hold(lock_, platform::WaitForever);
    if (loaded.load() == 0) {
        return false;
    }
    if (framePending_) {
        // Each report is painted at most once. The result is true even when nothing was pending:
        // it says that the display is loaded, not that a frame was drawn.
        framePending_ = false;
        DrawFrame(*theApp, surface, pending_);
    }
    return true;
}

void ProgressOverlay::DrawFrame(Application& app, VideoSurface& surface, const Values& values) {
    // The pending flag is already cleared, so a frame that falls into a suspension is dropped, not
    // kept for later.
    if (app.drawingSuspended.load() != 0) {
        return;
    }
    const DisplayFrame frame = ComputeDisplayFrame(app);
    DrawBorderPictures(surface, borderPictures, app.borderStrips, frame);
    const platform::Rect display = frame.Display();
    (void)background.Draw(&surface, frame.origin.x, frame.origin.y, &display, &display, 0);
    // The text needs the surface locked. If the lock fails the frame goes on without text, and
    // Unlock is called only after a successful lock.
    if (surface.Lock(&display) != 0) {
        DrawLines(surface, frame, values);
        surface.Unlock();
    }
    // Acts as a flag, not a counter: 1 once a frame is painted, back to 0 if a busy or suspended
    // display keeps it from being presented.
    framesDrawn.store(1);
    if (app.displayBusy.load() == 0 && app.drawingSuspended.load() == 0) {
        (void)surface.Present(0);
    } else {
        framesDrawn.store(0);
    }
}

// Expects lock_ to be held, as layout_ is read directly, and the surface to be locked by
// DrawFrame.
void ProgressOverlay::DrawLines(VideoSurface& surface, const DisplayFrame& frame, const Values& values) {
    Application& app = *theApp;
    const platform::Rect clip = frame.Display();
    const std::string countLine = values.alternativeLine == 1 ? app.GetText(AlternativeLineTextId)
                                                              : TextWithNumber(CountLineTextId, values.count);
    const std::string valueLine = TextWithNumber(LastValueLineTextId, values.value);
    const auto centred = [&](const std::string& text, std::int32_t y) {
        DrawCentredText(surface, textFont, text, frame.displayWidth / 2, y, clip);
    };
    centred(app.GetText(FirstLineTextId), layout_.lineY1);
    // The short variant uses the first three places for first, count and value line, puts the
    // closing line at the fourth plus its extra distance, and has no hint box. The full variant
    // inserts a second value line, which moves the others down one place.
    if (values.shortVariant == 1) {
        centred(countLine, layout_.lineY2);
        centred(valueLine, layout_.lineY3);
        centred(app.GetText(ClosingLineTextId), layout_.lineY4 + layout_.line4ExtraY);
        return;
    }
    centred(TextWithNumber(values.textFlag == 1 ? ValueLineTextIdA : ValueLineTextIdB, values.value),
            layout_.lineY2);
    centred(countLine, layout_.lineY3);
    centred(valueLine, layout_.lineY4);
    (void)DrawTextBox(surface, layout_.hintBoxPosition.x, layout_.hintBoxPosition.y, layout_.hintBoxSize,
                      clip, app.GetText(HintTextId), hintFont, TextBoxLeft | TextBoxMiddle | TextBoxMultiLine,
                      frame.doubleSize);
}

// Wraps the text into the box and returns the number of lines, 0 when nothing can be shown.
// Without a top or bottom flag the lines are centred vertically; without a right or centre flag
// they start at the left margin.
std::int32_t ProgressOverlay::DrawTextBox(VideoSurface& surface, std::int32_t x, std::int32_t y,
                                          platform::Point size, const platform::Rect& clip,
                                          std::string_view text, const Font& font, std::uint32_t flags,
                                          bool doubleSize) {
    // This is the margin of both sides together, which is why one side uses half of it below.
    const std::int32_t margin = 2 * TextBoxMargin * (doubleSize ? 4 : 1);
    const std::int32_t innerHeight = size.y - margin;
    const std::int32_t innerWidth = size.x - margin;
    std::int32_t lineHeight = font.GetLineHeight(0);
    // A box no larger than its margin, or a font without lines, holds no line.
    if (innerHeight <= 0 || innerWidth <= 0 || lineHeight <= 0) {
        return 0;
    }
    const platform::Rect box{x, y, x + size.x, y + size.y};
    platform::Rect boxClip;
    if (!platform::Intersect(box, clip, boxClip)) {
        return 0;
    }
    // A single-line box, or one too low for the font, gets one line of the full inner height. This
    // also keeps the division below from giving 0 lines.
    if ((flags & TextBoxMultiLine) == 0 || lineHeight > innerHeight) {
        lineHeight = innerHeight;
    }
    const std::int32_t maxLines = std::min(innerHeight / lineHeight, MaxBoxLines);
    std::vector<std::string> lines(static_cast<std::size_t>(maxLines));
    const std::int32_t count = WrapText(font, text, innerWidth, maxLines, lines, 0, 1, 1, NoTargetWidth);
    std::int32_t lineTop = y;
    if ((flags & TextBoxTop) != 0) {
        lineTop += margin / 2;
    } else if ((flags & TextBoxBottom) != 0) {
        lineTop += size.y - lineHeight * count - margin / 2;
    } else {
        // In a box 100 high, two lines of 20 start at y + 50 - 20 = y + 30.
        lineTop += size.y / 2 - (count * lineHeight) / 2;
    }
    for (std::int32_t line = 0; line < count; ++line) {
        const std::string& lineText = lines[static_cast<std::size_t>(line)];
        std::int32_t lineX = x + margin / 2;
        const std::int32_t width = font.GetTextWidth(lineText, 1);
        if ((flags & TextBoxRight) != 0) {
            // The maximum keeps text wider than the box at the left margin: with a size of 200, a
            // margin of 8 and a width of 210, the right-aligned place would be -14, so 4 is used.
            // Whatever runs over the right edge is left to the clip.
            lineX = x + std::max(margin / 2, size.x - width - margin / 2);
        } else if ((flags & TextBoxCentre) != 0) {
            lineX = x + std::max(margin / 2, size.x / 2 - width / 2);
        }
        DrawTextAt(surface, font, lineText, lineX, lineTop, boxClip);
        lineTop += lineHeight;
    }
    return count;
}

}  // namespace wf
