#pragma once
// Game images ("GAME" "V2.0", saved_games/game_image_format.h) of a game
// that has not begun: no party yet, the area the party will start in, the
// clock, the purse and the game's first variables. The image a new game
// reads (the starting image) is one of these; a save written while the
// game runs is written by the world itself.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wf::authoring {

struct GameImageSpec {
    // The area the party starts in (the master area of the image).
    std::string startingArea;
    std::uint32_t gameSeconds = 0;
    std::uint32_t partyMoney = 0;
    // Variables of the world (names without their scope word) and values.
    std::vector<std::pair<std::string, std::int32_t>> variables;
};

std::vector<std::uint8_t> WriteGameImage(const GameImageSpec& spec);

}  // namespace wf::authoring
