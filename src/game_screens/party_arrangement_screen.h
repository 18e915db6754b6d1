#pragma once
// The screen on which the players of a session arrange the party.
//
// PROVISIONAL: only the mode that the end of frame reads and sets. The
// screen itself comes with the game screens.
#include <cstdint>

#include "engine/screen_base.h"

namespace wf {

class PartyArrangementScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;

    // Takes the new mode (1: the session is being arranged).
    virtual void SetMode(std::int32_t newMode) { mode = newMode; }

    std::int32_t mode = 0;
};

}  // namespace wf
