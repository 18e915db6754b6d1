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
};

}  // namespace wf
