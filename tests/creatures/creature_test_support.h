#pragma once
// A placed creature with an animation of known figures, for the movement,
// inventory and drawing tests.
#include <memory>

#include "area/area.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "creatures/creature_path_cells.h"

namespace wf::test {

inline std::unique_ptr<CreatureAnimation> MakeTestAnimation(std::uint8_t speed, std::uint8_t footprint = 3) {
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName("NOIMAGES");
    figures.moveSpeed = speed;
    figures.footprintSize = footprint;
    const std::uint8_t colours[7] = {};
    return std::make_unique<CreatureAnimation>(1, figures, colours, 0);
}

// A packed path through the cells, in order.
inline std::unique_ptr<std::uint32_t[]> MakePath(std::initializer_list<platform::Point> cells) {
    auto path = std::make_unique<std::uint32_t[]>(cells.size());
    std::size_t index = 0;
    for (const platform::Point& cell : cells) {
        path[index++] = PackPathCell(cell);
    }
    return path;
}

}  // namespace wf::test
