#pragma once
// The screen on which the players of a session arrange the party. A
// session's phase 1 moves every peer to it (mode 1); the screen bar opens it
// in mode 2.
#include <cstdint>

#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"

namespace wf {

class PartyArrangementScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 18;

    explicit PartyArrangementScreen(ApplicationBase* application = nullptr)
        : PanelledScreen(application, ObjectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {}

    // Takes the new mode (1: the session is being arranged).
    virtual void SetMode(std::int32_t newMode) {
        mode = newMode;
        RedrawControls();
    }

    std::int32_t mode = 0;

    // While set, a session save skips the peers' synchronisation (the
    // screen has gathered the characters itself).
    std::uint8_t saveFlag = 0;
};

}  // namespace wf
