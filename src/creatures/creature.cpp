#include "creatures/creature.h"

#include <algorithm>

namespace wf {

Creature::Creature() {
    typeCode = ObjectTypeCode::Creature;
}

Creature::~Creature() = default;

std::int16_t Creature::GetCasterLevel(Creature& creature, SpellFileRef& /*spell*/) {
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    std::uint16_t level = 1;
    for (const std::uint16_t slot : stats.levels) {
        level = std::max(level, slot);
    }
    return static_cast<std::int16_t>(std::min<std::uint16_t>(level, 0x7FFF));
}

}  // namespace wf
