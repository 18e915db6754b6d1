#pragma once
// The loading display and the wait and progress overlay.
//
// PROVISIONAL: they keep the layout scale and the last values they were
// given; drawing the bars and texts comes with the game screens.
#include <array>
#include <atomic>
#include <cstdint>

namespace wf {

class LoadingProgressScreen {
public:
    // The number of pictures the loading screen chooses from.
    static constexpr std::uint8_t VariationCount = 6;

    // Doubles the layout in the double-size screen modes.
    void AdjustLayout(std::int32_t doubleSizeUi) { layoutScale = doubleSizeUi != 0 ? 2 : 1; }
    // Draws the loading screen for the eleven values of the application's
    // DrawLoadingProgress; a pending repaint request is answered (cleared).
    void Draw(const std::array<std::int32_t, 11>& values);
    // The next draws repaint the whole screen.
    void ForceFullRedraw() { fullRedraw = 1; }

    std::int32_t layoutScale = 1;
    std::array<std::int32_t, 11> lastValues{};
    std::int32_t drawCount = 0;
    std::uint8_t fullRedraw = 0;
    // While set, the screen asks the active screen to redraw once it is done.
    std::atomic<std::int32_t> repaintRequest{0};
};

class ProgressOverlay {
public:
    void AdjustLayout(std::int32_t doubleSizeUi) { layoutScale = doubleSizeUi != 0 ? 2 : 1; }
    void Draw(const std::array<std::int32_t, 7>& values);

    std::int32_t layoutScale = 1;
    std::array<std::int32_t, 7> lastValues{};
    std::int32_t drawCount = 0;
    std::atomic<std::int32_t> repaintRequest{0};
};

}  // namespace wf
