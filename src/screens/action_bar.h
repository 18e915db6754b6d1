#pragma once
// The twelve-button action bar of the game screen.
//
// PROVISIONAL: the layout mode only; the buttons, their sprites and the
// shared list of choices come with the game screens.
#include <cstdint>

namespace wf {

class ActionBar {
public:
    void SetLayout(std::int32_t mode) { layout = mode; }

    std::int32_t layout = 0;

    // ---- Targeting, as the area objects end it.
    // The button state: the command whose target is awaited (100 = none).
    std::int32_t activeCommand = 100;
    // Lays the bar out again for its current mode.
    // PROVISIONAL: the buttons come with the game screens; the calls are
    // only counted.
    void Refresh() { ++refreshCount; }
    std::int32_t refreshCount = 0;
    // ---- End of the targeting block.
};

}  // namespace wf
