#include "support/ability_tables.h"

#include <algorithm>
#include <string>

#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

void WriteAbilityTable(ResourceFolderBuilder& folder,
                       const std::vector<std::pair<std::int32_t, std::array<std::int32_t, 3>>>& rows) {
    std::int32_t highest = 0;
    for (const auto& row : rows) {
        highest = std::max(highest, row.first);
    }
    std::string text = "2DA V1.0\n0\n      CHANCE DICE SIDES\n";
    for (std::int32_t index = 0; index <= highest; ++index) {
        std::array<std::int32_t, 3> cells{};
        for (const auto& row : rows) {
            if (row.first == index) {
                cells = row.second;
            }
        }
        text += std::to_string(index) + " " + std::to_string(cells[0]) + " " + std::to_string(cells[1]) +
                " " + std::to_string(cells[2]) + "\n";
    }
    folder.Write(std::string(AbilityTableName), ResourceType::TextTable, text);
}

void WriteSpellRewardTable(ResourceFolderBuilder& folder, const std::vector<std::int32_t>& rewards) {
    std::string header = "     ";
    std::string row = "REWARD";
    for (std::size_t level = 0; level < rewards.size(); ++level) {
        header += " L" + std::to_string(level + 1);
        row += " " + std::to_string(rewards[level]);
    }
    folder.Write(std::string(SpellRewardTableName), ResourceType::TextTable,
                 "2DA V1.0\n0\n" + header + "\n" + row + "\n");
}

}  // namespace wf::test
