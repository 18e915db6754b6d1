// The game screen's settings: the options object of the screens, filled
// from the World's game options and the settings file.
#include <algorithm>

#include "area/path_request.h"
#include "core/game_options.h"
#include "core/world.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

static_assert(GameScreen::Settings::HighestPathSearchLevel == MaxPathSearchLevel);

constexpr std::uint32_t LowestPartyChoice = 1;
constexpr std::uint32_t HighestPartyChoice = 6;

// A party choice of the options (1 to 6) counted from 0.
std::uint8_t ChoiceFromOption(std::uint32_t option) {
    return static_cast<std::uint8_t>(std::clamp(option, LowestPartyChoice, HighestPartyChoice) -
                                     LowestPartyChoice);
}

}  // namespace

void GameScreen::ReadSettings(const World& world) {
    settings.partyValueA = ChoiceFromOption(world.options.option26);
    settings.partyValueB = ChoiceFromOption(world.options.option27);
    settings.pathSearchLevel = world.options.pathSearchLevel;
}

}  // namespace wf
