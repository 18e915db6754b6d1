// The links of an area and the route search over one map of the world map.
#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/diagnostics.h"
#include "travel/world_map.h"

namespace wf {

namespace {

// Calls visit(link index) for every link of the area: groups A, B, C, D in
// that order, each ascending from its first index. The groups were checked
// against the map's links when the map was loaded. Stops when visit answers
// false; answers whether it ran to the end.
template <typename Visit>
bool ForEachAreaLink(const WorldMapAreaRecord& area, const Visit& visit) {
    for (const auto group : WorldMapLinkGroupFields) {
        const WorldMapLinkGroup& links = area.*group;
        for (std::uint32_t offset = 0; offset < links.count; ++offset) {
            if (!visit(static_cast<std::int32_t>(links.first + offset))) {
                return false;
            }
        }
    }
    return true;
}

std::uint32_t SaturatingAdd(std::uint32_t distance, std::uint32_t cost) {
    const std::uint32_t sum = distance + cost;
    return sum < distance ? std::numeric_limits<std::uint32_t>::max() : sum;
}

constexpr std::uint32_t RequiredToEnter = AreaFlagReachable | AreaFlagVisible;

enum class SearchState : std::uint8_t { Settled, Open, Unseen };

}  // namespace

std::unique_ptr<RouteList> WorldMap::GetAreaLinks(std::int32_t map, std::int32_t area) const {
    auto links = std::make_unique<RouteList>();
    if (const WorldMapAreaRecord* record = GetArea(map, area); record != nullptr) {
        ForEachAreaLink(*record, [&links](std::int32_t link) {
            links->push_back(link);
            return true;
        });
    }
    return links;
}

std::int32_t WorldMap::FindLinkTo(std::int32_t map, std::int32_t sourceArea,
                                  std::int32_t destinationArea) const {
    const WorldMapAreaRecord* source = GetArea(map, sourceArea);
    if (source == nullptr) {
        return -1;
    }
    const std::vector<WorldMapLinkRecord>& links = FindMap(map)->links;
    std::int32_t found = -1;
    ForEachAreaLink(*source, [&](std::int32_t link) {
        if (links[static_cast<std::size_t>(link)].destination !=
            static_cast<std::uint32_t>(destinationArea)) {
            return true;
        }
        found = link;
        return false;
    });
    return found;
}

std::int32_t WorldMap::FindAreaOfLink(std::int32_t map, std::int32_t link) const {
    const MapRuns* runs = FindMap(map);
    if (runs == nullptr) {
        return -1;
    }
    for (std::size_t area = 0; area < runs->areas.size(); ++area) {
        const bool holds =
            !ForEachAreaLink(runs->areas[area], [link](std::int32_t each) { return each != link; });
        if (holds) {
            return static_cast<std::int32_t>(area);
        }
    }
    return -1;
}

// A Dijkstra search whose open list is scanned whole at each step: among open
// areas of equal distance the one opened last is settled first, and an open
// area takes a new predecessor only over a strictly cheaper path. Distances
// add with saturation, so costs near the u32 limit cannot wrap round into a
// cheap path.
std::unique_ptr<RouteList> WorldMap::FindRoute(std::int32_t map, std::int32_t startArea,
                                               std::int32_t goalArea) const {
    const WorldMapAreaRecord* start = GetArea(map, startArea);
    const WorldMapAreaRecord* goal = GetArea(map, goalArea);
    if (start == nullptr || goal == nullptr) {
        return nullptr;
    }
    if ((start->flags & AreaFlagVisible) == 0 || (goal->flags & AreaFlagVisible) == 0) {
        ReportAssertion(__LINE__, __FILE__, "start and goal visible", "a route asked between hidden areas");
        return nullptr;
    }
    const MapRuns& runs = *FindMap(map);
    const std::size_t areaCount = runs.areas.size();
    std::vector<SearchState> state(areaCount, SearchState::Unseen);
    std::vector<std::int32_t> predecessor(areaCount, -1);
    std::vector<std::uint32_t> distance(areaCount, 0);
    // The open list with its head at the back: opening pushes, the scan for
    // the nearest runs from the back.
    std::vector<std::int32_t> open;
    open.reserve(areaCount);
    std::int32_t current = startArea;
    state[static_cast<std::size_t>(current)] = SearchState::Settled;
    while (current != goalArea) {
        const auto here = static_cast<std::size_t>(current);
        ForEachAreaLink(runs.areas[here], [&](std::int32_t linkIndex) {
            const WorldMapLinkRecord& link = runs.links[static_cast<std::size_t>(linkIndex)];
            const std::size_t next = link.destination;
            if ((runs.areas[next].flags & RequiredToEnter) != RequiredToEnter) {
                return true;
            }
            const std::uint32_t through = SaturatingAdd(distance[here], link.travelCost);
            if (state[next] == SearchState::Open && through < distance[next]) {
                predecessor[next] = current;
                distance[next] = through;
            } else if (state[next] == SearchState::Unseen) {
                state[next] = SearchState::Open;
                open.push_back(static_cast<std::int32_t>(next));
                predecessor[next] = current;
                distance[next] = through;
            }
            return true;
        });
        if (open.empty()) {
            return nullptr;
        }
        std::size_t nearest = open.size() - 1;
        for (std::size_t entry = open.size() - 1; entry-- > 0;) {
            if (distance[static_cast<std::size_t>(open[entry])] <
                distance[static_cast<std::size_t>(open[nearest])]) {
                nearest = entry;
            }
        }
        current = open[nearest];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(nearest));
        state[static_cast<std::size_t>(current)] = SearchState::Settled;
    }
    auto route = std::make_unique<RouteList>();
    for (std::int32_t step = goalArea; predecessor[static_cast<std::size_t>(step)] != -1;
         step = predecessor[static_cast<std::size_t>(step)]) {
        route->push_back(FindLinkTo(map, predecessor[static_cast<std::size_t>(step)], step));
    }
    std::reverse(route->begin(), route->end());
    return route;
}

}  // namespace wf
