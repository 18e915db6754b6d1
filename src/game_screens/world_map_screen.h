#pragma once
// The world map.
//
// PROVISIONAL: only the session reset; the map comes with the party's travel.
#include "game_screens/further_screen.h"

namespace wf {

class WorldMapScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;
};

}  // namespace wf
