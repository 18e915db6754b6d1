#pragma once
// The wait overlay: a full-screen display drawn straight onto the frame
// surface like the loading display (loading_progress_screen.h): the border
// pictures, a background, four centred status lines made of texts and
// numbers, and either a word-wrapped hint in a box or a closing line.
//
// One call, Update with the application's seven values, starts the display,
// draws one frame or ends it. Threads: as the loading display's. Update
// changes the state under the overlay's lock (start and end after the
// application's frame lock) and asks for a frame; the main thread draws it
// (DrawPendingFrame) under the same lock.
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "engine/font.h"
#include "engine/picture.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "screens/full_screen_display.h"

namespace wf {

class Application;
class VideoSurface;

class ProgressOverlay {
public:
    static constexpr std::int32_t FirstLineTextId = 16509;
    static constexpr std::int32_t ValueLineTextIdA = 16619;
    static constexpr std::int32_t ValueLineTextIdB = 16620;
    static constexpr std::int32_t CountLineTextId = 16506;
    static constexpr std::int32_t AlternativeLineTextId = 16507;
    static constexpr std::int32_t LastValueLineTextId = 16508;
    static constexpr std::int32_t HintTextId = 20704;
    static constexpr std::int32_t ClosingLineTextId = 2802;
    static constexpr Colour HintTextColour = 0xE6E6E6;
    static constexpr Colour HintSecondColour = 0x1E1E1E;
    // The margin of a text box: twice this, four times that in double size.
    static constexpr std::int32_t TextBoxMargin = 4;

    // The layout flags of DrawTextBox.
    static constexpr std::uint32_t TextBoxLeft = 0x1;
    static constexpr std::uint32_t TextBoxRight = 0x2;
    static constexpr std::uint32_t TextBoxCentre = 0x4;
    static constexpr std::uint32_t TextBoxTop = 0x8;
    static constexpr std::uint32_t TextBoxBottom = 0x10;
    static constexpr std::uint32_t TextBoxMiddle = 0x20;
    static constexpr std::uint32_t TextBoxMultiLine = 0x40;

    struct Layout {
        std::int32_t lineY1 = 180;
        std::int32_t lineY2 = 214;
        std::int32_t lineY3 = 248;
        std::int32_t lineY4 = 282;
        std::int32_t line4ExtraY = 40;
        platform::Point hintBoxPosition{35, 399};
        platform::Point hintBoxSize{569, 48};
    };

    // The seven values in their order: start, draw, count, the value, short
    // variant, alternative line, text flag. The value travels as a number,
    // not as a pointer: the frame is drawn after the call returns.
    struct Values {
        std::uint8_t start = 0;
        std::uint8_t draw = 0;
        std::uint8_t count = 0;
        std::int32_t value = 0;
        std::uint8_t shortVariant = 0;
        std::uint8_t alternativeLine = 0;
        std::uint8_t textFlag = 0;
    };
    static Values Unpack(const std::array<std::int32_t, 7>& values);

    ProgressOverlay() = default;
    ~ProgressOverlay() = default;
    ProgressOverlay(const ProgressOverlay&) = delete;
    ProgressOverlay& operator=(const ProgressOverlay&) = delete;

    // The layout for the application's display, from the base values each
    // time (a second call changes nothing further).
    void AdjustLayout(std::int32_t doubleSizeUi, std::int32_t displayWidth, std::int32_t displayHeight);
    Layout GetLayout() const;
    // Starts (draw 0, start 1), ends (draw 0, start 0) or asks for a frame
    // (draw 1). Any thread.
    void Update(const std::array<std::int32_t, 7>& values);
    // Main thread: draws the frame asked for last. True while the overlay is
    // shown (it owns the frame then, drawn or not).
    bool DrawPendingFrame(VideoSurface& surface);
    [[nodiscard]] bool IsLoaded() const { return loaded.load() != 0; }

    // Draws the text word-wrapped into the box (x, y, size) with the layout
    // flags; a box no larger than its margin or a font without a line height
    // draws nothing. Answers the number of lines drawn.
    static std::int32_t DrawTextBox(VideoSurface& surface, std::int32_t x, std::int32_t y,
                                    platform::Point size, const platform::Rect& clip, std::string_view text,
                                    const Font& font, std::uint32_t flags, bool doubleSize);

    // 1 after a frame was drawn and presented.
    std::atomic<std::int32_t> framesDrawn{0};
    std::atomic<std::int32_t> loaded{0};
    // Set from outside (Application::SetOverlayRepaintRequest); consumed
    // when the display ends.
    std::atomic<std::int32_t> repaintRequest{0};

private:
    void Start(Application& app);
    bool End(Application& app);
    void DrawFrame(Application& app, VideoSurface& surface, const Values& values);
    void DrawLines(VideoSurface& surface, const DisplayFrame& frame, const Values& values);

    mutable platform::CriticalSection lock_;
    Layout layout_;
    std::array<Picture, 4> borderPictures;
    Picture background;
    Font textFont;
    Font hintFont;
    DisplayDemands demands_;
    Values pending_;
    bool framePending_ = false;
};

}  // namespace wf
