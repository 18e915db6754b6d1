#pragma once
// The world map: the areas the party can travel between.
//
// PROVISIONAL: the map's resource bytes are kept as read and written back;
// travel comes with the party subsystem.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

inline constexpr std::uint16_t WorldMapResourceType = 1015;

class WorldMap {
public:
    // Reads the world map resource of that name; false when it cannot be had.
    bool Load(const ResourceName& name);
    // Writes the map as its resource file into the folder; false on failure.
    bool Save(const std::filesystem::path& folder);
    void Clear();

    ResourceName name;
    std::vector<std::uint8_t> bytes;
};

}  // namespace wf
