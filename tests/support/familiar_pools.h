#pragma once
// The World's familiar name pools as the familiar kinds' tests need them: one
// pool filled for the alignment byte and level, and the creature file of a
// familiar of given hit points.
#include <cstdint>
#include <string>
#include <vector>

namespace wf {
class World;
}

namespace wf::test {

class ResourceFolderBuilder;

// Fills the pool that a caster of the alignment byte (both nibbles 1..3)
// and level (1..9) draws from; the other pools stay as they are.
void FillFamiliarPool(World& world, std::uint8_t alignment, std::uint8_t level,
                      const std::vector<std::string>& names);
// Writes the creature file of a familiar with the hit points.
void WriteFamiliarFile(ResourceFolderBuilder& folder, const std::string& name, std::int16_t hitPoints);

}  // namespace wf::test
