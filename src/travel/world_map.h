#pragma once
// The world map: the travel network between the game's areas. Read from the
// world map resource when a game is created or loaded, written back into the
// World's working folder when it is saved, changed in between only in the
// areas' flags (scripts and travel). The records are kept byte for byte as
// read (world_map_format.h); the bytes the program does not read are carried
// to the saved file unchanged.
//
// A resource that is not sound (a record, a run of links or a destination
// outside the data or the counts) is refused whole: the map stays empty and
// one warning says why. Queries with an index outside the map go to the
// assertion reporter and answer the neutral value.
//
// Game thread only; no locks.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/resource_name.h"
#include "platform/rect.h"
#include "resources/resource_file_ref.h"
#include "travel/world_map_format.h"

namespace wf {

// Link indices of one map: the links of an area, or a route in travel order
// from its start.
using RouteList = std::vector<std::int32_t>;

// The holder of a world map resource (type 1015) by name.
class WmapFileRef : public ResourceFileRef {
public:
    WmapFileRef();
    explicit WmapFileRef(const ResourceName& name);
};

class WorldMap {
public:
    WorldMap();
    // Loads the resource of that name (see Load).
    explicit WorldMap(const ResourceName& mapName);
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // No maps, no name; the map record offset 0.
    void Clear();
    // Replaces the content with the resource of that name. False (empty, no
    // name, one warning) when it is missing or not sound.
    [[nodiscard]] bool Load(const ResourceName& mapName);
    // The same over a file image; the name is left as it is.
    [[nodiscard]] bool LoadImage(std::span<const std::uint8_t> image);
    // The file image: the header, the map records, every map's area run,
    // then every map's link run. The map record offset becomes 16 and each
    // map record takes the offsets of its own runs.
    [[nodiscard]] std::vector<std::uint8_t> BuildImage();
    // Writes the image as the resource file of the map's name into the
    // folder. Without a name nothing is written (true); false when the
    // write fails.
    [[nodiscard]] bool Save(const std::filesystem::path& folder);

    // ---- Queries (each index checked).
    [[nodiscard]] std::uint32_t GetMapCount() const { return static_cast<std::uint32_t>(maps_.size()); }
    [[nodiscard]] const WorldMapRecord* GetMap(std::int32_t map) const;
    [[nodiscard]] std::uint32_t GetAreaCount(std::int32_t map) const;
    [[nodiscard]] std::uint32_t GetLinkCount(std::int32_t map) const;
    [[nodiscard]] const WorldMapAreaRecord* GetArea(std::int32_t map, std::int32_t area) const;
    [[nodiscard]] const WorldMapLinkRecord* GetLink(std::int32_t map, std::int32_t link) const;
    // Width and height, doubled in double-size mode.
    [[nodiscard]] platform::Point GetMapSize(std::int32_t map) const;
    // The area's place on the map, doubled in double-size mode.
    [[nodiscard]] static platform::Point GetAreaPosition(const WorldMapAreaRecord& area);

    // The number of links of one group of an area, and its i-th link.
    [[nodiscard]] std::uint32_t GetGroupLinkCount(std::int32_t map, std::int32_t area,
                                                  WorldMapLinkGroupId group) const;
    [[nodiscard]] const WorldMapLinkRecord* GetGroupLink(std::int32_t map, std::int32_t area,
                                                         WorldMapLinkGroupId group,
                                                         std::uint32_t index) const;
    std::uint32_t GetLinkCountA(std::int32_t map, std::int32_t area) const {
        return GetGroupLinkCount(map, area, WorldMapLinkGroupId::A);
    }
    std::uint32_t GetLinkCountB(std::int32_t map, std::int32_t area) const {
        return GetGroupLinkCount(map, area, WorldMapLinkGroupId::B);
    }
    std::uint32_t GetLinkCountC(std::int32_t map, std::int32_t area) const {
        return GetGroupLinkCount(map, area, WorldMapLinkGroupId::C);
    }
    std::uint32_t GetLinkCountD(std::int32_t map, std::int32_t area) const {
        return GetGroupLinkCount(map, area, WorldMapLinkGroupId::D);
    }
    const WorldMapLinkRecord* GetLinkA(std::int32_t map, std::int32_t area, std::uint32_t index) const {
        return GetGroupLink(map, area, WorldMapLinkGroupId::A, index);
    }
    const WorldMapLinkRecord* GetLinkB(std::int32_t map, std::int32_t area, std::uint32_t index) const {
        return GetGroupLink(map, area, WorldMapLinkGroupId::B, index);
    }
    const WorldMapLinkRecord* GetLinkC(std::int32_t map, std::int32_t area, std::uint32_t index) const {
        return GetGroupLink(map, area, WorldMapLinkGroupId::C, index);
    }
    const WorldMapLinkRecord* GetLinkD(std::int32_t map, std::int32_t area, std::uint32_t index) const {
        return GetGroupLink(map, area, WorldMapLinkGroupId::D, index);
    }

    // True and the index of the first area of that name (all eight bytes
    // compared); false for none.
    [[nodiscard]] bool FindArea(std::int32_t map, const ResourceName& areaName, std::int32_t& index) const;
    // Every link of the area: group A, then B, C, D, each ascending.
    [[nodiscard]] std::unique_ptr<RouteList> GetAreaLinks(std::int32_t map, std::int32_t area) const;
    // The first link of the source area (in GetAreaLinks order) that leads
    // to the destination area; -1 for none.
    [[nodiscard]] std::int32_t FindLinkTo(std::int32_t map, std::int32_t sourceArea,
                                          std::int32_t destinationArea) const;
    // The lowest area whose link groups hold the link; -1 for none.
    [[nodiscard]] std::int32_t FindAreaOfLink(std::int32_t map, std::int32_t link) const;
    // The cheapest journey from the start to the goal through visible and
    // reachable areas, as links in travel order (world_map_route.cpp); an
    // empty list when start is the goal, null when the goal cannot be reached.
    [[nodiscard]] std::unique_ptr<RouteList> FindRoute(std::int32_t map, std::int32_t startArea,
                                                       std::int32_t goalArea) const;

    // ---- Flag changes by area name: an unknown name changes nothing and
    // answers false.
    // On sets revealable and visible; off clears both.
    bool SetAreaFlags(std::int32_t map, const ResourceName& areaName, bool on);
    // Sets visible, visited and reachable.
    bool MarkAreaVisited(std::int32_t map, const ResourceName& areaName);
    // RevealLinks over one link group of the named area.
    bool RevealGroupLinks(std::int32_t map, const ResourceName& areaName, WorldMapLinkGroupId group);
    bool RevealLinksA(std::int32_t map, const ResourceName& areaName) {
        return RevealGroupLinks(map, areaName, WorldMapLinkGroupId::A);
    }
    bool RevealLinksB(std::int32_t map, const ResourceName& areaName) {
        return RevealGroupLinks(map, areaName, WorldMapLinkGroupId::B);
    }
    bool RevealLinksC(std::int32_t map, const ResourceName& areaName) {
        return RevealGroupLinks(map, areaName, WorldMapLinkGroupId::C);
    }
    bool RevealLinksD(std::int32_t map, const ResourceName& areaName) {
        return RevealGroupLinks(map, areaName, WorldMapLinkGroupId::D);
    }
    // For each link first .. first + count - 1: its destination, when not
    // visited and revealable, becomes visible and reachable.
    void RevealLinks(std::int32_t map, std::uint32_t firstLink, std::uint32_t linkCount);

    // The name of the loaded resource (Save writes under it).
    ResourceName name;
    // Where the map records lay in the resource as read; 16 after a save.
    std::uint32_t mapRecordOffset = 0;

private:
    struct MapRuns {
        WorldMapRecord record{};
        std::vector<WorldMapAreaRecord> areas;
        std::vector<WorldMapLinkRecord> links;
    };

    // The map of a checked index; null (reported) for another.
    const MapRuns* FindMap(std::int32_t map) const;
    MapRuns* FindMap(std::int32_t map);
    WorldMapAreaRecord* FindNamedArea(std::int32_t map, const ResourceName& areaName);
    // Why the image is not a sound world map; null when it is.
    static const char* CheckImage(std::span<const std::uint8_t> image);

    std::vector<MapRuns> maps_;
};

}  // namespace wf
