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

    // ---- What the area's pointer input uses.
    // PROVISIONAL: the modes' layouts come with the game screens; Refresh
    // only counts, RestoreSavedMode takes the saved mode back.
    static constexpr std::int32_t NoCommand = 100;
    void Refresh() { ++refreshCount; }
    void RestoreSavedMode() {
        currentMode = savedMode;
        Refresh();
    }
    std::int32_t activeCommand = NoCommand;
    std::int32_t currentMode = 0;
    std::int32_t savedMode = 0;
    std::int32_t refreshCount = 0;
    // ---- End of the pointer input block.
};

}  // namespace wf
