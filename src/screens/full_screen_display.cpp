/*
 * Gives the wait displays their common steps: placing the frame, running a start or end under
 * locks, keeping resources loaded, drawing borders and text, and switching the cursor.
 * RunStartOrEnd wraps the caller's step, which does the display's own work while the locks are
 * held. ComputeDisplayFrame supplies the geometry that the border drawing scales and clips by.
 * DisplayDemands remembers what it demanded, so that ReleaseAll can give back exactly that.
 */
#include "screens/full_screen_display.h"

#include <algorithm>
#include <cstring>

#include "core/application.h"
#include "core/permission_flags.h"
#include "engine/active_video_surface.h"
#include "engine/font.h"
#include "engine/image_set_resource.h"
#include "engine/screen_base.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"
#include "platform/thread_services.h"
#include "ui/cursor.h"

namespace wf {

DisplayFrame ComputeDisplayFrame(const Application& app) {
    DisplayFrame frame;
    frame.displayWidth = app.frameWidth;
    frame.displayHeight = app.frameHeight;
    frame.doubleSize = app.doubleSizeUi != 0;
    constexpr std::int32_t BaseWidth = ApplicationBase::BaseWidth;
    constexpr std::int32_t BaseHeight = ApplicationBase::BaseHeight;
    // Both branches leave equal margins. With a base width of 640, say, and a display 1600 wide,
    // the single-size origin is (1600 - 640) / 2 = 480, and the double-size one is 1600 / 2 - 640
    // = 160 for a frame 1280 wide. A display smaller than the frame gives a negative origin.
    if (frame.doubleSize) {
        frame.origin = {frame.displayWidth / 2 - BaseWidth, frame.displayHeight / 2 - BaseHeight};
        frame.width = 2 * BaseWidth;
        frame.height = 2 * BaseHeight;
    } else {
        frame.origin = {(frame.displayWidth - BaseWidth) / 2, (frame.displayHeight - BaseHeight) / 2};
        frame.width = BaseWidth;
        frame.height = BaseHeight;
    }
    return frame;
}

void WaitWhileFlagSet(const std::atomic<std::uint8_t>& flag, int stepMs) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    // The limit is checked only between sleeps, so the wait can overrun by about one step. Nothing
    // tells the caller whether the flag cleared or the time ran out.
    while (flag.load() != 0 && platform::GetTickMilliseconds() - start < MaxFlagWaitMs) {
        platform::SleepMilliseconds(stepMs);
    }
}

std::optional<bool> RunStartOrEnd(Application& app, platform::CriticalSection& displayLock, bool starting,
                                  const std::atomic<std::int32_t>& shown, const std::function<bool()>& step) {
    constexpr int BusyWaitStepMs = 50;
    platform::CriticalSection* frameLock = app.GetFrameLock();
    // The optional keeps the frame lock held until the function returns, yet lets the start or end
    // go on under the display lock alone when there is no frame lock.
    std::optional<platform::ScopedLock> frame;
    if (frameLock != nullptr) {
        frame.emplace(*frameLock, platform::WaitForever);
    }
    // Taken after the frame lock; code that needs both must keep this order, or two threads could
    // each wait for the other's lock.
    platform::ScopedLock hold(displayLock, platform::WaitForever);
    if (app.activeScreen.Get() == nullptr || GetActiveVideoSurface() == nullptr) {
        return std::nullopt;
    }
    // Read under the display lock. A start skips this test, so a start while the display is
    // already shown runs its step again.
    if (!starting && shown.load() == 0) {
        return std::nullopt;
    }
    app.musicPlayer.Service();
    WaitWhileFlagSet(app.displayBusy, BusyWaitStepMs);
    // Runs with the locks still held, so the step must not wait for a thread that needs either of
    // them.
    return step();
}

// Demands ---------------------------------------------------------------------

void DisplayDemands::Demand(Picture& picture) {
    if (PictureResource* resource = picture.GetResource(); resource != nullptr) {
        (void)resource->Demand();
        // The resource is kept rather than the picture, so binding the picture to another name
        // later does not change what is released. A picture demanded twice is listed twice and
        // released twice.
        pictures_.push_back(resource);
    }
}

void DisplayDemands::Demand(Sprite& sprite) {
    if (ImageSetResource* resource = sprite.GetSpriteRef().GetResource(); resource != nullptr) {
        (void)resource->Demand();
        imageSets_.push_back(resource);
    }
}

void DisplayDemands::Demand(Font& font) {
    (void)font.Demand();
    // The font's own address is kept, so the font must outlive this entry.
    fonts_.push_back(&font);
}

void DisplayDemands::ReleaseAll() {
    for (PictureResource* resource : pictures_) {
        resource->Release();
    }
    for (ImageSetResource* resource : imageSets_) {
        resource->Release();
    }
    for (Font* font : fonts_) {
        font->Release();
    }
    // Emptying the lists makes a repeated call harmless, such as the destructor's after an
    // explicit release.
    pictures_.clear();
    imageSets_.clear();
    fonts_.clear();
}

// Borders and texts ------------------------------------------------------------

void BindBorderPictures(std::array<Picture, 4>& pictures, const std::array<BorderStrip, 4>& strips,
                        std::int32_t doubleSize) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const char* field = strips[i].pictureName;
        // The name may fill its whole field without a terminator, so the length is bounded by the
        // field's size.
        const std::string name(field, strnlen(field, sizeof(strips[i].pictureName)));
        pictures[i].BindToName(ResourceName(name), doubleSize);
    }
}

void DrawBorderPictures(VideoSurface& surface, const std::array<Picture, 4>& pictures,
                        const std::array<BorderStrip, 4>& strips, const DisplayFrame& frame) {
    const std::int32_t scale = frame.doubleSize ? 2 : 1;
    const platform::Rect display = frame.Display();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const BorderStrip& strip = strips[i];
        if (strip.width <= 0 || strip.height <= 0) {
            continue;
        }
        // The part is measured in the picture's own pixels from its top-left corner. In double
        // size a strip at x 10 and 40 wide is drawn at x 20 and 80 wide, counted from the
        // display's corner, as the frame's origin is not added.
        const platform::Rect part{0, 0, strip.width * scale, strip.height * scale};
        (void)pictures[i].Draw(&surface, strip.x * scale, strip.y * scale, &part, &display, 0);
    }
}

void DrawTextAt(VideoSurface& surface, const Font& font, std::string_view text, std::int32_t x,
                std::int32_t topY, const platform::Rect& clip) {
    if (text.empty()) {
        return;
    }
    (void)surface.DrawText(font, text, x, topY + font.GetBaseline(0), &clip, 0, 0);
}

void DrawCentredText(VideoSurface& surface, const Font& font, std::string_view text, std::int32_t centreX,
                     std::int32_t topY, const platform::Rect& clip) {
    // Half the width is rounded down: a text 101 wide centred on 400 starts at 350.
    DrawTextAt(surface, font, text, centreX - font.GetTextWidth(text, 1) / 2, topY, clip);
}

std::string TextWithNumber(std::int32_t textId, std::int32_t number) {
    const std::string text = theApp != nullptr ? theApp->GetText(textId) : std::string();
    // Without an application or a text the number stands alone; otherwise "Loading" and 5 would
    // give "Loading 5".
    return text.empty() ? std::to_string(number) : text + " " + std::to_string(number);
}

// Cursor and the active screen ------------------------------------------------------

void HideCursorForDisplay(Application& app) {
    if (app.cursor == nullptr) {
        return;
    }
    app.cursor->SetKind(Cursor::PointerKind, 0, -1);
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface != nullptr) {
        // Set before the cursor is drawn, so that the drawing already meets the new state.
        surface->cursorShown = 0;
    }
    app.cursor->Draw(surface);
}

void RestoreCursorAfterDisplay(Application& app) {
    const World* world = app.world.get();
    // Leaves before the cursor's kind or the surface's flag is touched. A game-over code without a
    // running game does not count.
    if (world != nullptr && world->gameRunning != 0 && world->worldState.code == WorldStateCode::GameOver) {
        return;
    }
    if (app.cursor == nullptr) {
        return;
    }
    app.cursor->SetKind(0, 1, -1);
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface != nullptr) {
        surface->cursorShown = 1;
    }
    app.cursor->Draw(surface);
}

void AnswerRefreshRequest(Application& app) {
    if (ScreenBase* screen = app.activeScreen.Get(); screen != nullptr) {
        screen->OnActivate();
    }
    // Raised after the screen has started again, and also when there is no active screen.
    app.frameReady.store(1);
}

void RepaintActiveScreen(Application& app) {
    app.InvalidateActiveScreen();
}

}  // namespace wf
