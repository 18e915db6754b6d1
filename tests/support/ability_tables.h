#pragma once
// The rule tables of the spell-learning and maze kinds as text tables in a
// test resource folder: the ability table (by the row of a creature's second
// ability score: the learning chance, the maze's dice count and sides) and
// the reward table of learned spells (a column a spell level).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace wf::test {

class ResourceFolderBuilder;

// Rows 0..the highest given; a row not given holds zeros, cells outside the
// rows give the default "0".
void WriteAbilityTable(ResourceFolderBuilder& folder,
                       const std::vector<std::pair<std::int32_t, std::array<std::int32_t, 3>>>& rows);
// One row of rewards, level 1 first.
void WriteSpellRewardTable(ResourceFolderBuilder& folder, const std::vector<std::int32_t>& rewards);

}  // namespace wf::test
