#include "creatures/creature.h"

#include <algorithm>

#include "core/character_entry.h"
#include "engine/diagnostics.h"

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

// PROVISIONAL: the operations below keep area loading and the transfers
// working until the creatures subsystem defines them; it replaces each.

// PROVISIONAL: no creature data format yet: nothing is built (reported).
Creature* Creature::ConstructFromData(const std::uint8_t* /*data*/, std::size_t /*length*/) {
    ReportWarning(__LINE__, __FILE__, "Creature::ConstructFromData",
                  "creatures cannot be built from data yet: no creature");
    return nullptr;
}

// PROVISIONAL: no creature data format yet: the entry stays zeroed (reported).
void Creature::Marshal(CharacterEntry& entry, std::int32_t /*flag*/) {
    entry.record = CharacterEntryRecord{};
    entry.creatureData.clear();
    ReportWarning(__LINE__, __FILE__, "Creature::Marshal",
                  "creatures cannot be saved yet: the entry is empty");
}

// PROVISIONAL: no creature data format yet: nothing is restored (reported).
void Creature::Unmarshal(const CharacterEntryRecord& /*entry*/, std::uint8_t /*partyMember*/,
                         std::uint8_t /*progress*/) {
    ReportWarning(__LINE__, __FILE__, "Creature::Unmarshal", "creatures cannot be restored yet");
}

void Creature::SetResourceName(const ResourceName& name) {
    creatureFileName = name;
}

// PROVISIONAL: stands at the point with the facing in the area's object list;
// the arrival's other work (leaving the old area, the view, the peers) comes
// with the creatures subsystem.
void Creature::EnterArea(Area* newArea, const platform::Point& point, std::int16_t newFacing) {
    facing = newFacing;
    AddToArea(newArea, &point, 0, ObjectListKind);
}

// PROVISIONAL: the availability rules come with the creatures subsystem; until
// then no creature counts as available (reported).
std::uint8_t Creature::IsAvailable() {
    ReportWarning(__LINE__, __FILE__, "Creature::IsAvailable", "the availability check is not built yet");
    return 0;
}

}  // namespace wf
