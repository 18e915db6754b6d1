/*
 * Sets up familiars for tests by replacing one name pool in the world and writing creature files.
 * The two functions share no state, so a name has to be passed to both if the drawn familiar is to
 * have a file.
 */
#include "support/familiar_pools.h"

#include "authoring/creature_file_writer.h"
#include "core/world.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;

void FillFamiliarPool(World& world, std::uint8_t alignment, std::uint8_t level,
                      const std::vector<std::string>& names) {
    // Both nibbles count from 1, with three rows to each high nibble: alignment 0x23 gives (2 - 1)
    // * 3 + (3 - 1) = row 5.
    const std::size_t row = static_cast<std::size_t>(((alignment >> 4) - 1) * 3 + ((alignment & 0x0F) - 1));
    std::vector<ResourceName>& pool =
        world.companionNames.names.at(row).at(static_cast<std::size_t>(level - 1));
    pool.clear();
    for (const std::string& name : names) {
        pool.emplace_back(name);
    }
}

void WriteFamiliarFile(ResourceFolderBuilder& folder, const std::string& name, std::int16_t hitPoints) {
    CreatureFileSpec spec;
    spec.name = "Familiar";
    spec.scriptName = name;
    spec.hitPoints = hitPoints;
    spec.maxHitPoints = static_cast<std::uint16_t>(hitPoints);
    folder.Write(name, ResourceType::Cre, WriteCreatureFile(spec));
}

}  // namespace wf::test
