#pragma once
// The screen on which the players of a session arrange the party.
//
// PROVISIONAL: only the mode that the end of frame reads and sets. The
// screen itself comes with the game screens.
#include <cstdint>

#include "game_screens/further_screen.h"

namespace wf {

class PartyArrangementScreen : public FurtherScreen {
public:
    static constexpr std::int32_t ObjectSlot = 18;

    explicit PartyArrangementScreen(ApplicationBase* application = nullptr)
        : FurtherScreen(application, ObjectSlot) {}

    // Takes the new mode (1: the session is being arranged).
    virtual void SetMode(std::int32_t newMode) { mode = newMode; }

    std::int32_t mode = 0;

    // While set, a session save skips the peers' synchronisation (the
    // screen has gathered the characters itself).
    // PROVISIONAL: set by the screen once it exists.
    std::uint8_t saveFlag = 0;
};

}  // namespace wf
