// The creature's known spells by name, its overlay animation and its
// attached visual, as the effect kinds change them.
#include <algorithm>

#include "creatures/creature.h"

namespace wf {

void Creature::AddInnateAbility(const ResourceName& spell, std::int32_t /*flag*/) {
    if (!spell.IsEmpty()) {
        knownSpells.push_back(spell);
    }
}

void Creature::RemoveSpellByName(const ResourceName& spell) {
    std::erase(knownSpells, spell);
}

const ResourceName* Creature::GetKnownSpell(std::int32_t levelIndex, std::int32_t index) const {
    if (levelIndex != 0 || index < 0 || static_cast<std::size_t>(index) >= knownSpells.size()) {
        return nullptr;
    }
    return &knownSpells[static_cast<std::size_t>(index)];
}

}  // namespace wf
