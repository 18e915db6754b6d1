#pragma once
// The loading display: shown while a game or an area loads, while a game is
// saved and while the peers of a session load together. It is a member of
// the application and draws straight onto the frame surface: a centred
// frame with its four border pictures, a background, an optional loading
// picture and title texts, and either one progress bar with a status line
// or hint (alone) or a grid of six player cells (a session's load).
//
// One call, Draw with the application's eleven values, starts the display,
// reports progress or ends it. Threads: whichever thread reports calls
// Draw; it changes the display's state under the display's lock (start and
// end take the application's frame lock first) and asks for a frame, never
// sleeping between progress reports. The main thread draws the frame
// (DrawPendingFrame) under the same lock, at most one progress frame per
// MinimumFrameIntervalMs. The lock stands where a frame's drawing lock
// stands: after the frame lock, before the panel sets' and the cursor's.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/font.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "platform/critical_section.h"
#include "screens/full_screen_display.h"

namespace wf {

class Application;
class VideoSurface;

class LoadingProgressScreen {
public:
    // The number of fixed loading pictures; the World's index 6 stands for
    // its named loading picture.
    static constexpr std::uint8_t VariationCount = 6;
    static constexpr std::uint8_t NamedPictureIndex = 6;
    // Totals above this are shown in thousands.
    static constexpr std::int32_t ThousandsAbove = 100000;
    static constexpr std::uint32_t TimedRepaintMs = 3000;
    static constexpr std::uint32_t MinimumFrameIntervalMs = 100;
    static constexpr std::uint32_t StartPauseMs = 1000;
    static constexpr std::int32_t GridHeaderTextId1 = 13980;
    static constexpr std::int32_t GridHeaderTextId2 = 11794;
    static constexpr std::uint32_t HintLineColour = 0x96F5F5;
    static constexpr std::int32_t TitleSong = 33;
    static constexpr std::int32_t TitleSongMode = 5;
    static constexpr std::int32_t HintMaxLines = 4;
    // The player grid: two rows of three cells, slot = row + 2 x column.
    static constexpr std::int32_t GridRows = 2;
    static constexpr std::int32_t GridColumns = 3;
    // Where the settings keep the hint counter.
    static constexpr const char* HintSection = "Program Options";
    static constexpr const char* HintKey = "Loading Hint";

    // The layout constants, for the base screen size; positions relative to
    // the frame's top-left corner, "cell" ones relative to a grid cell's.
    struct Layout {
        std::int32_t loadingPictureX = 0;
        std::int32_t loadingPictureY = 0;
        std::int32_t titleCentreX = 320;
        std::int32_t titleY = 24;
        std::int32_t statusCentreX = 320;
        std::int32_t statusCentreY = 424;
        std::int32_t gridX = 35;
        std::int32_t cellWidth = 190;
        std::int32_t gridY = 150;
        std::int32_t cellHeight = 110;
        std::int32_t nameX = 8;
        std::int32_t nameY = 8;
        std::int32_t nameWidth = 150;
        std::int32_t cellBackgroundX = 0;
        std::int32_t cellBackgroundY = 0;
        std::int32_t barX = 8;
        std::int32_t barY = 60;
        std::int32_t barLength = 170;
        std::int32_t barStartLength = 6;
        std::int32_t barEndOffsetY = -2;
        std::int32_t indicatorX = 164;
        std::int32_t indicatorY = 6;
        std::int32_t headerCentreX = 320;
        std::int32_t headerY1 = 60;
        std::int32_t headerY2 = 84;
        std::int32_t headerY3 = 108;
        std::uint16_t hintBoxWidth = 560;
    };

    // The eleven values in their order.
    struct Values {
        std::uint8_t show = 0;
        std::int32_t titleTextId = 0;
        std::int32_t current = 0;
        std::int32_t total = 0;
        std::uint8_t mode = 0;
        std::int32_t secondTextId = 0;
        std::uint8_t statusKind = 0;
        std::int32_t statusTextId = 0;
        std::uint8_t playerGrid = 0;
        std::uint8_t gridHeader = 0;
        std::int32_t headerNumber = 0;
    };
    static Values Unpack(const std::array<std::int32_t, 11>& values);

    LoadingProgressScreen() = default;
    ~LoadingProgressScreen() = default;
    LoadingProgressScreen(const LoadingProgressScreen&) = delete;
    LoadingProgressScreen& operator=(const LoadingProgressScreen&) = delete;

    // The layout for the double-size flag, from the base values each time
    // (a second call does not double it again).
    void AdjustLayout(std::int32_t doubleSizeUi);
    Layout GetLayout() const;
    // Starts (show 1, no progress), ends (show 0, no progress) or reports
    // progress (current or total nonzero). Any thread.
    void Draw(const std::array<std::int32_t, 11>& values);
    // The next two progress frames repaint the whole frame.
    void ForceFullRedraw() { framesDrawn.store(0); }
    // Main thread: draws the frame reported last when one is due. True while
    // the display is shown (it owns the frame then, drawn or not).
    bool DrawPendingFrame(VideoSurface& surface);
    [[nodiscard]] bool IsActive() const { return active.load() != 0; }

    // Progress frames drawn since the last full-repaint request; the frame
    // is repainted in full while it is below 2.
    std::atomic<std::int32_t> framesDrawn{0};
    std::atomic<std::int32_t> active{0};
    // Set from outside (Application::SetLoadingRepaintRequest); consumed
    // when the display ends.
    std::atomic<std::int32_t> repaintRequest{0};
    // The pause while the display starts and the least interval between two
    // progress frames (tests shorten them).
    std::uint32_t startPauseMs = StartPauseMs;
    std::uint32_t frameIntervalMs = MinimumFrameIntervalMs;

    // What was asked of the display: the calls made so far and the values
    // of the last one (written under the lock; the callers' tests read them
    // while no other thread reports).
    std::atomic<std::int32_t> drawCount{0};
    std::array<std::int32_t, 11> lastValues{};

    // ---- Read by tests under no lock while no other thread reports.
    std::int32_t GetHintIndex() const { return hintIndex; }
    const Picture& GetLoadingPicture() const { return loadingPicture; }

private:
    void Start(Application& app, const Values& values);
    // Answers whether the refresh request was set.
    bool End(Application& app);
    void PrintHint(Application& app) const;
    void RestoreAreaSound(Application& app) const;
    void ChooseLoadingPicture(const Application& app);
    void RotateHint(Application& app);
    std::string HintText() const;

    void DrawFrame(Application& app, VideoSurface& surface, const Values& values);
    void DrawFullRepaint(VideoSurface& surface, const DisplayFrame& frame, const Values& values);
    // False when the frame could not be locked (the frame ends at once).
    bool DrawSingleBar(VideoSurface& surface, const DisplayFrame& frame, const Values& values);
    void DrawHintLines(VideoSurface& surface, const platform::Rect& clip);
    void DrawPlayerGrid(Application& app, VideoSurface& surface, const DisplayFrame& frame,
                        const Values& values);
    void DrawPlayerCell(VideoSurface& surface, const DisplayFrame& frame, std::int32_t row,
                        std::int32_t column, const std::string& name, const Values& cell);
    void DrawModePicture(VideoSurface& surface, const DisplayFrame& frame, const Values& values);

    mutable platform::CriticalSection lock_;
    Layout layout_;
    std::int32_t mode = 0;
    std::int32_t titleTextId = 0;
    std::int32_t secondTextId = 0;
    std::uint32_t lastResetTime = 0;
    std::int32_t hintIndex = 0;
    std::int32_t lastStatusKind = 0;
    std::array<Picture, 4> borderPictures;
    Picture background;
    Picture loadingPicture;
    Font textFont;
    Sprite spinnerSprite;
    Sprite barSprite;
    // Busy indicator, done indicator, cell background, bar fill, bar end mark.
    std::array<Picture, 5> gridPictures;
    DisplayDemands demands_;
    // The progress reported last, waiting for the main thread.
    Values pending_;
    bool framePending_ = false;
    std::uint32_t lastFrameTime_ = 0;
    bool framePresented_ = false;
};

}  // namespace wf
