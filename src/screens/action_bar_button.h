#pragma once
// The game screen's own buttons of the action bar (the controls 0..11 of
// panel 3): a press waits in the screen's pointer queue for the tick
// thread, which hands it to the World's bar; drawing shows the bar's face
// of the button, then its icons. The panels are drawn under the game
// screen's drawing lock, which guards the bar's records.
#include <cstdint>

#include "ui/button_control.h"

namespace wf {

class ActionBarButton : public ButtonControl {
public:
    ActionBarButton(UiPanel* owner, const std::uint8_t* record);

    void OnLeftClick(std::int32_t px, std::int32_t py) override;
    void OnRightClick(std::int32_t px, std::int32_t py) override;
    std::int32_t Draw(std::uint8_t force) override;
    // Also while the bar owes a repaint it could not ask for.
    std::int32_t NeedsDraw() override;
};

}  // namespace wf
