#pragma once
// The screen from which the player starts the external program; it keeps
// the record of the started program.
//
// PROVISIONAL: only the process record; the screen comes with the game screens.
#include <cstdint>

#include "game_screens/further_screen.h"

namespace wf {

struct ProcessRecord {
    // Not 0 once the program has been started.
    std::int32_t processId = 0;
};

class LauncherScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;

    ProcessRecord processRecord;
};

}  // namespace wf
