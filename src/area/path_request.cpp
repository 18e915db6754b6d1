/*
 * Sets up path requests by fixing, when each is made, the node budgets and terrain option its
 * search will run under. The default constructor derives them from the World's options and the
 * limits PathSearch publishes, while the copy constructor carries over the values of the other
 * request. Both leave the three id and point lists to one helper, which keeps each array and its
 * count in step.
 */
#include "area/path_request.h"

#include <algorithm>
#include <new>

#include "area/path_search.h"
#include "area/search_map.h"
#include "core/application.h"

namespace wf {

namespace {

// The share of the first budget that the path-search level gives.
std::int32_t ScaledBudget(std::uint8_t level, std::int32_t full) {
    // Multiplies before dividing to keep the precision: with a full budget of 1000, level 0 gives
    // 100, level 4 gives 500 and level 8 gives 900; from 9 up it is the full 1000.
    return level <= 8 ? (level + 1) * full / 10 : full;
}

std::uint8_t CurrentPathSearchLevel() {
    // Without an application or a World the budgets stay unscaled.
    if (theApp == nullptr || theApp->GetWorld() == nullptr) {
        return MaxPathSearchLevel;
    }
    return theApp->GetWorld()->GetPathSearchLevel();
}

template <typename Entry>
bool CopyList(std::unique_ptr<Entry[]>& list, std::uint8_t& count, const Entry* entries,
              std::uint8_t wanted) {
    // The old array goes first, so the entries must not point into the list being replaced. The
    // count is raised again only after the copy, so a failed allocation leaves null and 0.
    list.reset();
    count = 0;
    if (entries == nullptr || wanted == 0) {
        return true;
    }
    list.reset(new (std::nothrow) Entry[wanted]);
    if (list == nullptr) {
        return false;
    }
    std::copy(entries, entries + wanted, list.get());
    count = wanted;
    return true;
}

}  // namespace

PathRequest::PathRequest() {
    // No terrain can be entered until the requester fills in its costs.
    costTable.fill(Impassable);
    const std::uint8_t level = CurrentPathSearchLevel();
    budget1 = ScaledBudget(level, PathSearch::GetMaxNodesQuarter());
    budget2 = PathSearch::GetMaxNodesSetting();
    secondaryBudget1 = ScaledBudget(level, PathSearch::GetMaxNodesTenth());
    secondaryBudget2 = PathSearch::GetMaxNodesHalf();
    terrainModifier = IsTerrainModifierOn();
}

// The state, tag, altMode, secondary flag, start cell and result are not carried over; they keep
// their member defaults.
PathRequest::PathRequest(const PathRequest& other)
    : allegiance(other.allegiance),
      requireValidRequester(other.requireValidRequester),
      searchMap(other.searchMap),
      costTable(other.costTable),
      smoothing(other.smoothing),
      firstPointOnly(other.firstPointOnly),
      requesterId(other.requesterId),
      budget1(other.budget1),
      budget2(other.budget2),
      secondaryBudget1(other.secondaryBudget1),
      secondaryBudget2(other.secondaryBudget2),
      penalty(other.penalty),
      terrainModifier(other.terrainModifier) {
    // The counts are still 0 here; each setter makes its own copy, so either request can be
    // deleted first.
    SetFellowIds(other.fellowIds.get(), other.fellowCount);
    SetTargetIds(other.targetIds.get(), other.targetCount);
    SetGoalPoints(other.goalPoints.get(), other.pointCount);
}

bool PathRequest::SetFellowIds(const std::int32_t* ids, std::uint8_t count) {
    return CopyList(fellowIds, fellowCount, ids, count);
}

bool PathRequest::SetTargetIds(const std::int32_t* ids, std::uint8_t count) {
    return CopyList(targetIds, targetCount, ids, count);
}

bool PathRequest::SetGoalPoints(const platform::Point* points, std::uint8_t count) {
    return CopyList(goalPoints, pointCount, points, count);
}

}  // namespace wf
