#pragma once
// The rule tables that the level loss reads for the lowered levels, as text
// tables in a test resource folder, loaded into the rules: the hit threshold
// by class key and level, the first rating's share per level by class key,
// and the two ratings by level alone.
#include <cstdint>
#include <string>
#include <vector>

namespace wf {
class RulesTables;
}

namespace wf::test {

class ResourceFolderBuilder;

struct LevelLossTableValues {
    // The class keys (plain class names) that get rows.
    std::vector<std::string> classKeys;
    // Hit threshold at level n (1 first), the same for every class key.
    std::vector<std::int32_t> hitThresholdByLevel;
    // The first rating's share per level, for every class key.
    std::int32_t ratingPerLevel = 0;
    // The two level ratings at level n (1 first).
    std::vector<std::int32_t> ratingAByLevel;
    std::vector<std::int32_t> ratingBByLevel;
};

// Writes the four tables; once the resource index knows them,
// LoadLevelLossTables loads them into the rules.
void WriteLevelLossTables(ResourceFolderBuilder& folder, const LevelLossTableValues& values);
void LoadLevelLossTables(RulesTables& rules);

}  // namespace wf::test
