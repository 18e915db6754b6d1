#pragma once
// The serving of one path request on the path-search thread, without the
// World's lock: the requester, its targets and walking fellows are read
// through the object table (thread class path search), a private snapshot
// of the search map is taken and cleared of their marks, the goal points
// are moved to passable cells and the search runs.
//
// The World's thread claims the map (SearchMap::ClaimForPathSearch, under
// the World's lock) before serving and gives the claim back afterwards; it
// hands the path over (PathSearch::TakePath) under the World's lock.
#include <atomic>
#include <cstdint>

#include "area/path_request.h"
#include "area/path_search.h"
#include "area/search_map.h"

namespace wf {

class ObjectTable;

// How often the requester's fetch is asked again at once (yielding the
// processor) while the table answers busy, before it waits a millisecond
// between tries; it is never given up for being busy.
inline constexpr std::int32_t PathFetchYieldLimit = 2000;
// How many more times a target is asked for while its readers are busy.
inline constexpr std::int32_t PathTargetRetryLimit = 255;
// How far a goal point is moved toward the start to reach a passable cell.
inline constexpr std::int32_t GoalAdjustSteps = 10;

struct PathServingContext {
    PathSearch* search = nullptr;
    // The thread's own grid of PathGridCells bytes for the snapshot.
    std::uint8_t* snapshotBuffer = nullptr;
    ObjectTable* objects = nullptr;
    // Stops a running search (the World quitting).
    const std::atomic<bool>* stop = nullptr;
};

// Serves the request over `map` (its search map, read under the World's
// lock); answers its final state: NoPath, Done (request.result set, the
// path left in the search) or Dropped.
[[nodiscard]] PathRequestState ServePathRequest(PathRequest& request, SearchMap& map,
                                                const PathServingContext& context);

}  // namespace wf
