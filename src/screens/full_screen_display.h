#pragma once
// What the two full-screen wait displays share: the loading-progress screen
// and the progress overlay draw straight onto the frame surface, framed by
// the application's four border strips around the centred base-size frame.
//
// Threads: the displays change their state on the thread that reports to
// them (start and end take the application's frame lock first, so a frame
// never sees half a start); the main thread draws them. The helpers here
// take no lock of their own.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_modes.h"
#include "engine/picture.h"
#include "platform/critical_section.h"
#include "platform/rect.h"

namespace wf {

class Application;
class Font;
class ImageSetResource;
class Sprite;
class VideoSurface;

// Where a display's frame lies on the screen.
struct DisplayFrame {
    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    // The top-left corner of the centred frame and its size (twice the base
    // size in double-size mode).
    platform::Point origin;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool doubleSize = false;

    platform::Rect Display() const { return {0, 0, displayWidth, displayHeight}; }
    platform::Rect Frame() const { return {origin.x, origin.y, origin.x + width, origin.y + height}; }
    // The frame's rectangle as seen from inside a lock of the frame.
    platform::Rect LocalFrame() const { return {0, 0, width, height}; }
};

// The frame of the application's display: centred ((display - base) / 2),
// or, in double-size mode, (display / 2 - base) with twice the base size.
DisplayFrame ComputeDisplayFrame(const Application& app);

// The longest a display waits for the display-busy or drawing-suspended
// flag to clear: a flag nobody clears never hangs the reporting thread.
inline constexpr std::uint32_t MaxFlagWaitMs = 2000;
// Waits in steps of stepMs while the flag is set, at most MaxFlagWaitMs.
void WaitWhileFlagSet(const std::atomic<std::uint8_t>& flag, int stepMs);

// A display's start (starting) or end, as both displays run it: the
// application's frame lock first, so that no frame meets half a start, then
// the display's own lock; nothing without an active screen that has a
// surface, nor the end of a display that is not shown (`shown` 0). The music
// is served and the display-busy flag waited for (bounded) before the step
// runs. Answers nothing when no step ran, else what the step answered
// (true: a refresh request is to be answered once the locks are let go).
std::optional<bool> RunStartOrEnd(Application& app, platform::CriticalSection& displayLock, bool starting,
                                  const std::atomic<std::int32_t>& shown, const std::function<bool()>& step);

// The data of the pictures, sprites and fonts a display keeps loaded while
// it shows: demanded once at its start and given back once at its end, so a
// second start gives the first one's demands back before it binds again.
class DisplayDemands {
public:
    DisplayDemands() = default;
    ~DisplayDemands() { ReleaseAll(); }
    DisplayDemands(const DisplayDemands&) = delete;
    DisplayDemands& operator=(const DisplayDemands&) = delete;

    // Each only when it has a resource.
    void Demand(Picture& picture);
    void Demand(Sprite& sprite);
    void Demand(Font& font);
    void ReleaseAll();

private:
    std::vector<PictureResource*> pictures_;
    std::vector<ImageSetResource*> imageSets_;
    std::vector<Font*> fonts_;
};

// Binds the four border pictures to the strips' picture names.
void BindBorderPictures(std::array<Picture, 4>& pictures, const std::array<BorderStrip, 4>& strips,
                        std::int32_t doubleSize);
// Draws each border picture whose strip has a size at the strip's place,
// every value doubled in double-size mode, clipped to the display.
void DrawBorderPictures(VideoSurface& surface, const std::array<Picture, 4>& pictures,
                        const std::array<BorderStrip, 4>& strips, const DisplayFrame& frame);

// A line of text with the top of its line at topY, centred on centreX.
void DrawCentredText(VideoSurface& surface, const Font& font, std::string_view text, std::int32_t centreX,
                     std::int32_t topY, const platform::Rect& clip);
// A line of text with the top of its line at (x, topY).
void DrawTextAt(VideoSurface& surface, const Font& font, std::string_view text, std::int32_t x,
                std::int32_t topY, const platform::Rect& clip);
// The text of a string id joined with a number (the displays' line format).
std::string TextWithNumber(std::int32_t textId, std::int32_t number);

// The cursor while a display shows: the pointer, hidden.
void HideCursorForDisplay(Application& app);
// The cursor when a display ends: back to kind 0 and shown, unless a game
// is in progress and it is over (the game-over screen keeps its own).
void RestoreCursorAfterDisplay(Application& app);
// The end of a display's refresh request: the active screen starts again
// and the display is drawn anew.
void AnswerRefreshRequest(Application& app);
// Every panel of the active screen repaints.
void RepaintActiveScreen(Application& app);

}  // namespace wf
