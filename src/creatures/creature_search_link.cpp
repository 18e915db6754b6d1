// The creature's side of the search map and the path requests.
#include "area/area.h"
#include "area/path_search.h"
#include "creatures/creature.h"
#include "creatures/creature_path_cells.h"

namespace wf {

// PROVISIONAL: the area has no search map yet; the creature keeps its own
// record of the marks it stands on, and nothing is marked.
void AddOccupantToMap(Area* /*area*/, const platform::Point& /*cell*/, std::uint8_t /*footprintSize*/,
                      std::int32_t /*mode*/) {}

// PROVISIONAL: as AddOccupantToMap.
void RemoveOccupantFromMap(Area* /*area*/, const platform::Point& /*cell*/, std::uint8_t /*footprintSize*/,
                           std::int32_t /*mode*/) {}

// PROVISIONAL: a request carries no requester, goals or cost table yet.
void FillPathRequest(PathRequest& request, const Creature& /*creature*/, const platform::Point& /*goal*/) {
    request.state = PathRequestState::Queued;
}

bool IsRequestAnswered(const PathRequest& request) {
    return request.state == PathRequestState::Done || request.state == PathRequestState::Aborted;
}

// PROVISIONAL: a request carries no path yet: none is taken.
std::unique_ptr<std::uint32_t[]> TakeRequestPath(PathRequest& /*request*/, std::int16_t& count) {
    count = 0;
    return nullptr;
}

}  // namespace wf
