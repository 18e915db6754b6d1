/*
 * Collects maps, areas and links in memory and lays them out as one world map file image. AddMap
 * has to come first, because the area and link calls work on the last map, and AddLink needs its
 * source area to exist. Build places the runs of records, writes their offsets and counts into
 * copies of the map records, and fills in the header last.
 */
#include "authoring/world_map_writer.h"

#include <algorithm>
#include <cstring>

#include "resources/record_fields.h"

namespace wf::authoring {

namespace {

// Byte i gets seed * 31 + i + 1, cut to eight bits: seed 2 gives 63, 64, 65 and so on, so fields
// filled with neighbouring seeds start 31 apart.
void Fill(std::uint8_t* bytes, std::size_t count, std::uint32_t seed) {
    for (std::size_t index = 0; index < count; ++index) {
        bytes[index] = static_cast<std::uint8_t>(seed * 31 + index + 1);
    }
}

// Copies the records as they lie in memory, so Record must be trivially copyable and laid out
// exactly as in the file; an empty list adds nothing.
template <typename Record>
void Append(std::vector<std::uint8_t>& image, const std::vector<Record>& records) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
    image.insert(image.end(), bytes, bytes + records.size() * sizeof(Record));
}

}  // namespace

WorldMapWriter& WorldMapWriter::AddMap(std::int32_t width, std::int32_t height) {
    Map map;
    const auto seed = static_cast<std::uint32_t>(maps.size());
    Fill(map.record.bytes00, sizeof map.record.bytes00, seed);
    Fill(map.record.bytes10, sizeof map.record.bytes10, seed + 1);
    Fill(map.record.bytes30, sizeof map.record.bytes30, seed + 2);
    map.record.width = width;
    map.record.height = height;
    maps.push_back(map);
    return *this;
}

std::int32_t WorldMapWriter::AddArea(std::string_view areaName, std::uint32_t flags, std::int32_t x,
                                     std::int32_t y, std::int32_t captionTextId) {
    Map& map = maps.back();
    WorldMapAreaRecord area{};
    // Mixes the area's index with the number of maps: the first area of the first map gets 7, the
    // first of the second map 14.
    const auto seed = static_cast<std::uint32_t>(map.areas.size() + 7 * maps.size());
    // The record starts zeroed, so a short name is padded with zeros; one that fills the field or
    // is longer has no terminator.
    std::memcpy(area.areaName, areaName.data(), std::min<std::size_t>(areaName.size(), sizeof area.areaName));
    Fill(area.bytes08, sizeof area.bytes08, seed);
    Fill(area.bytes34, sizeof area.bytes34, seed + 1);
    area.captionTextId = captionTextId;
    Fill(area.bytes44, sizeof area.bytes44, seed + 2);
    Fill(area.bytes70, sizeof area.bytes70, seed + 3);
    area.flags = flags;
    area.x = x;
    area.y = y;
    map.areas.push_back(area);
    return static_cast<std::int32_t>(map.areas.size() - 1);
}

std::int32_t WorldMapWriter::AddLooseLink(std::int32_t destinationArea, std::uint32_t cost) {
    Map& map = maps.back();
    WorldMapLinkRecord link{};
    const auto seed = static_cast<std::uint32_t>(map.links.size() + 11 * maps.size());
    Fill(link.bytes04, sizeof link.bytes04, seed);
    Fill(link.bytes28, sizeof link.bytes28, seed + 1);
    link.destination = static_cast<std::uint32_t>(destinationArea);
    link.travelCost = cost;
    map.links.push_back(link);
    return static_cast<std::int32_t>(map.links.size() - 1);
}

std::int32_t WorldMapWriter::AddLink(std::int32_t sourceArea, std::int32_t destinationArea,
                                     std::uint32_t cost, WorldMapLinkGroupId group) {
    Map& map = maps.back();
    WorldMapLinkGroup& links = map.areas[static_cast<std::size_t>(sourceArea)].*
                               WorldMapLinkGroupFields[static_cast<std::size_t>(group)];
    // AddLooseLink below appends at exactly this index, which is why the group can be updated
    // first.
    const auto next = static_cast<std::uint32_t>(map.links.size());
    if (links.count == 0) {
        links.first = next;
    }
    // With first 3 and next 4 the count is 4 + 1 - 3 = 2. A link of another group added in between
    // would be counted into this run as well.
    links.count = next + 1 - links.first;  // a group's links are one run
    return AddLooseLink(destinationArea, cost);
}

std::vector<std::uint8_t> WorldMapWriter::Build(bool runsFirst) const {
    std::vector<Map> placed = maps;
    std::vector<std::uint8_t> image(WorldMapLayout::HeaderSize);
    const auto placeRuns = [&image, &placed](WorldMapRun run) {
        const WorldMapRunField& field = WorldMapRunFields[static_cast<std::size_t>(run)];
        for (Map& map : placed) {
            // Taken before Append grows the image; a map with no such records still gets this
            // offset, with a count of 0.
            const auto offset = static_cast<std::uint32_t>(image.size());
            std::size_t count = 0;
            if (run == WorldMapRun::Areas) {
                Append(image, map.areas);
                count = map.areas.size();
            } else {
                Append(image, map.links);
                count = map.links.size();
            }
            WriteRecordU32(map.record, field.offsetField, offset);
            WriteRecordU32(map.record, field.countField, static_cast<std::uint32_t>(count));
        }
    };
    std::size_t recordsAt = image.size();
    if (runsFirst) {
        placeRuns(WorldMapRun::Links);
        placeRuns(WorldMapRun::Areas);
        recordsAt = image.size();
        image.resize(recordsAt + placed.size() * sizeof(WorldMapRecord));
    } else {
        // Room for the map records is made before any run is placed, so that the run offsets
        // already count it; the bytes themselves are copied in below.
        image.resize(recordsAt + placed.size() * sizeof(WorldMapRecord));
        placeRuns(WorldMapRun::Areas);
        placeRuns(WorldMapRun::Links);
    }
    for (std::size_t index = 0; index < placed.size(); ++index) {
        std::memcpy(image.data() + recordsAt + index * sizeof(WorldMapRecord), &placed[index].record,
                    sizeof(WorldMapRecord));
    }
    WorldMapFileHeader header{};
    std::memcpy(header.tag, WorldMapLayout::Tag, sizeof header.tag);
    std::memcpy(header.version, WorldMapLayout::Version, sizeof header.version);
    header.mapCount = static_cast<std::uint32_t>(placed.size());
    header.mapRecordOffset = static_cast<std::uint32_t>(recordsAt);
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

}  // namespace wf::authoring
