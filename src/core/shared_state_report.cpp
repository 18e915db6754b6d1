/*
 * Turns a running game's state into lines of text, so that peers can compare their games as plain
 * reports. The party comes first, then the global variables, the names of the areas where members
 * stand, and the contents of those areas. The area list is gathered from the members' own
 * positions, without duplicates and sorted by name, because pointer values and loading order mean
 * nothing to another peer.
 */
#include "core/shared_state_report.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/state_report_lines.h"
#include "core/world.h"
#include "creatures/creature.h"

namespace wf {
namespace {

// The areas the party stands in, by name: every peer has them loaded. Other
// loaded areas are each peer's own (one a peer left and keeps, one it
// loaded for its own reasons).
std::vector<Area*> AreasOfParty(World& world) {
    std::vector<Area*> areas;
    // Caps the reads of partyOrder at six entries, whatever size the world reports.
    const std::int32_t partySize = std::min<std::int32_t>(world.GetPartySize(), 6);
    for (std::int32_t order = 0; order < partySize; ++order) {
        ObjectReadAccess access(&world.objectTable, world.partyOrder[static_cast<std::size_t>(order)].load(),
                                ThreadClass::Game);
        // An entry that cannot be read, or is not a creature standing in an area, adds nothing to
        // the list and the loop goes on.
        const auto* member = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
        if (member != nullptr && member->area != nullptr &&
            std::find(areas.begin(), areas.end(), member->area) == areas.end()) {
            areas.push_back(member->area);
        }
    }
    std::stable_sort(areas.begin(), areas.end(),
                     [](const Area* a, const Area* b) { return a->name.ToString() < b->name.ToString(); });
    return areas;
}

}  // namespace

GameStateReport BuildSharedStateReport(Application& application) {
    std::vector<std::string> lines;
    World* world = application.GetWorld();
    if (world == nullptr) {
        lines.push_back("world none");
        return GameStateReport(std::move(lines));
    }
    const std::int32_t partySize = world->GetPartySize();
    lines.push_back("party.size " + std::to_string(partySize));
    lines.push_back("party.money " + std::to_string(world->partyMoney));
    for (std::int32_t order = 0; order < partySize && order < 6; ++order) {
        AddMemberLines(lines, world->objectTable, order,
                       world->partyOrder[static_cast<std::size_t>(order)].load(), WalkingCell::Hidden);
    }
    AddVariableLines(lines, "global.", world->globalVariables);
    const std::vector<Area*> partyAreas = AreasOfParty(*world);
    // With no member in an area, this line holds the bare key and no area lines follow it.
    std::string names = "areas.of.party";
    for (const Area* area : partyAreas) {
        names += " " + GameStateReport::Word(area->name.ToString());
    }
    lines.push_back(names);
    for (Area* area : partyAreas) {
        AddAreaLines(lines, world->objectTable, *area);
    }
    return GameStateReport(std::move(lines));
}

}  // namespace wf
