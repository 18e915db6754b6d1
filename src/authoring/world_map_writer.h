#pragma once
// World map resources ("WMAP" "V1.0") written through the run and link-group
// tables of world_map_format.h. Every carried byte of a record is filled
// with a pattern of its place, so that a round trip shows it kept.
#include <cstdint>
#include <string_view>
#include <vector>

#include "travel/world_map_format.h"

namespace wf::authoring {

struct WorldMapWriter {
    struct Map {
        WorldMapRecord record{};
        std::vector<WorldMapAreaRecord> areas;
        std::vector<WorldMapLinkRecord> links;
    };

    // A new map; the areas and links that follow go into it.
    WorldMapWriter& AddMap(std::int32_t width = 640, std::int32_t height = 480);
    // An area of the last map, with the text id of the name the map shows
    // (-1: none); answers its index.
    std::int32_t AddArea(std::string_view areaName, std::uint32_t flags = AreaFlagVisible | AreaFlagReachable,
                         std::int32_t x = 0, std::int32_t y = 0, std::int32_t captionTextId = -1);
    // A link of the last map out of the source area, in one of its groups;
    // answers the link's index. A group's links must be added one after
    // another (they form one run).
    std::int32_t AddLink(std::int32_t sourceArea, std::int32_t destinationArea, std::uint32_t cost,
                         WorldMapLinkGroupId group = WorldMapLinkGroupId::A);
    // A link in no area's group.
    std::int32_t AddLooseLink(std::int32_t destinationArea, std::uint32_t cost);

    // The file: header, map records, every map's area run, then every map's
    // link run (the order a save writes). With runsFirst the runs come
    // before the map records, each map's links before its areas.
    std::vector<std::uint8_t> Build(bool runsFirst = false) const;

    std::vector<Map> maps;
};

}  // namespace wf::authoring
