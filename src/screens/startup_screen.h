#pragma once
// The first screen the program shows: one line of white text on an empty
// frame. When it is shown it loads the cursor's pictures; once the program
// runs, the application hands over from it to the screen after it (the main
// menu). It owns a panel set through the screen base but loads no panels,
// and takes no input.
#include <cstdint>

#include "core/screen.h"

namespace wf {

class StartupScreen : public Screen {
public:
    // The text and where it stands.
    static constexpr const char* Text = "Wayfarer";
    static constexpr std::int32_t TextX = 30;
    static constexpr std::int32_t TextY = 30;
    static constexpr std::uint32_t TextColour = 0xFFFFFF;

    explicit StartupScreen(ApplicationBase* application = nullptr);

    // Begins a frame, draws the text and presents the frame.
    void Draw(VideoSurface& surface) override;
    // Loads the cursor's pictures when it is shown.
    void OnActivate() override;
    void LoadCursor();
    // Clears the next screen's start-up flag (the main menu's) and switches
    // to it, once: nothing unless this screen is the one shown, nothing
    // without a next screen.
    void GoToNextScreen();

    // No input reaches the screen before it hands over.
    void OnMouseMove(std::int32_t /*px*/, std::int32_t /*py*/) override {}
    void OnMouseButton(std::int32_t /*button*/, bool /*down*/, std::int32_t /*px*/, std::int32_t /*py*/,
                       std::int32_t /*clicks*/) override {}
    void OnKey(std::int32_t /*key*/, bool /*down*/) override {}

    // The screen that follows the start-up screen.
    Screen* nextScreen = nullptr;
};

}  // namespace wf
