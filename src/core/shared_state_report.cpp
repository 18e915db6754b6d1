#include "core/shared_state_report.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/state_report_lines.h"
#include "core/world.h"

namespace wf {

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
        AddMemberLines(lines, world->objectTable, order, world->partyOrder[static_cast<std::size_t>(order)].load(),
                       WalkingCell::Hidden);
    }
    AddVariableLines(lines, "global.", world->globalVariables);
    std::vector<Area*> loaded;
    for (const std::unique_ptr<Area>& area : world->areas) {
        if (area != nullptr) {
            loaded.push_back(area.get());
        }
    }
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const Area* a, const Area* b) { return a->name.ToString() < b->name.ToString(); });
    lines.push_back("areas.loaded " + std::to_string(loaded.size()));
    for (Area* area : loaded) {
        AddAreaLines(lines, world->objectTable, *area);
    }
    return GameStateReport(std::move(lines));
}

}  // namespace wf
