/*
 * Keeps a world map resource as raw bytes with its name, and writes both back unchanged.
 */
#include "party/world_map.h"

#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"

namespace wf {

bool WorldMap::Load(const ResourceName& mapName) {
    // Clearing first means a failed load leaves an empty map, for which Save succeeds without
    // writing.
    Clear();
    ResourceFileRef file(ResourceType::Wmap);
    file.SetResource(mapName);
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        return false;
    }
    const std::size_t size = file.Size();
    // The bytes are copied before the release, because the data pointer belongs to the file
    // reference.
    bytes.assign(data, data + size);
    file.Release();
    name = mapName;
    return true;
}

bool WorldMap::Save(const std::filesystem::path& folder) {
    if (name.IsEmpty()) {
        return true;  // no map loaded: nothing to keep
    }
    return WriteResourceFile(folder, name, ResourceType::Wmap, bytes.data(), bytes.size()).has_value();
}

void WorldMap::Clear() {
    name = ResourceName();
    bytes.clear();
}

}  // namespace wf
