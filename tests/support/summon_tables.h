#pragma once
// The summoning kinds' fixtures: a creature file of a given worth (the
// experience value a group summon spends its budget by) and the summoning
// tables and effect-named text tables that list creature files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wf {
class RulesTables;
}

namespace wf::test {

class ResourceFolderBuilder;

// The bytes of a creature file whose creature is worth `worth` (its
// experience value) and has the allegiance.
std::vector<std::uint8_t> SummonableCreatureData(std::uint32_t worth, std::uint8_t allegiance = 128);

// The text of a table whose rows each name one creature file in the first
// column, in order.
std::string SummonTableText(const std::vector<std::string>& creatureFiles);

// Writes summoning table `number` (0..4) listing the creature files into the
// folder (one the active resource manager reads) and loads it into the rules
// tables' member of that number, as the World's construction does.
void WriteSummoningTable(ResourceFolderBuilder& folder, RulesTables& rules, std::uint32_t number,
                         const std::vector<std::string>& creatureFiles);

}  // namespace wf::test
