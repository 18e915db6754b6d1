// A world map resource over arbitrary bytes: what loads is walked through
// the queries, routes are searched between areas the input picks, and the
// map is saved and loaded back equal (and saves to the same bytes again).
// WorldMap::Load reads the demanded bytes of the resource through LoadImage;
// the input is those bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "travel/world_map.h"

namespace {

using namespace wf;

// Areas whose routes are searched on each map, at most.
constexpr std::size_t RouteSearches = 8;

void CheckRoute(const WorldMap& map, std::int32_t mapIndex, std::int32_t start, std::int32_t goal) {
    const std::unique_ptr<RouteList> route = map.FindRoute(mapIndex, start, goal);
    if (route == nullptr) {
        fuzz::Check(start != goal || (map.GetArea(mapIndex, start)->flags & AreaFlagVisible) == 0);
        return;
    }
    if (start == goal) {
        fuzz::Check(route->empty());
        return;
    }
    fuzz::Check(!route->empty());
    std::int32_t at = start;
    for (const std::int32_t linkIndex : *route) {
        const WorldMapLinkRecord* link = map.GetLink(mapIndex, linkIndex);
        fuzz::Check(link != nullptr);
        fuzz::Check(map.FindLinkTo(mapIndex, at, static_cast<std::int32_t>(link->destination)) == linkIndex);
        at = static_cast<std::int32_t>(link->destination);
    }
    fuzz::Check(at == goal);
}

void WalkMaps(const WorldMap& map, std::span<const std::uint8_t> input) {
    std::size_t pick = 0;
    for (std::uint32_t mapIndex = 0; mapIndex < map.GetMapCount(); ++mapIndex) {
        const auto index = static_cast<std::int32_t>(mapIndex);
        const std::uint32_t areaCount = map.GetAreaCount(index);
        for (std::uint32_t area = 0; area < areaCount; ++area) {
            const auto areaIndex = static_cast<std::int32_t>(area);
            const std::unique_ptr<RouteList> links = map.GetAreaLinks(index, areaIndex);
            for (const std::int32_t link : *links) {
                fuzz::Check(map.FindAreaOfLink(index, link) >= 0);
            }
        }
        if (areaCount == 0) {
            continue;
        }
        for (std::size_t search = 0; search < RouteSearches && pick + 1 < input.size(); ++search, pick += 2) {
            const auto start = static_cast<std::int32_t>(input[pick] % areaCount);
            const auto goal = static_cast<std::int32_t>(input[pick + 1] % areaCount);
            CheckRoute(map, index, start, goal);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    const std::span<const std::uint8_t> input(data, size);
    WorldMap map;
    if (!map.LoadImage(input)) {
        wf::fuzz::Check(map.GetMapCount() == 0 && map.mapRecordOffset == 0);
        return 0;
    }
    WalkMaps(map, input);
    const std::vector<std::uint8_t> image = map.BuildImage();
    WorldMap again;
    wf::fuzz::Check(again.LoadImage(image));
    wf::fuzz::Check(again.GetMapCount() == map.GetMapCount());
    wf::fuzz::Check(again.BuildImage() == image);
    return 0;
}
