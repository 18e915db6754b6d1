/*
 * Fills out sparse test figures into complete text tables and writes them to the folder under the
 * fixed names AbilityTableName and SpellRewardTableName.
 */
#include "support/ability_tables.h"

#include <algorithm>
#include <string>

#include "authoring/text_table_writer.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

void WriteAbilityTable(ResourceFolderBuilder& folder,
                       const std::vector<std::pair<std::int32_t, std::array<std::int32_t, 3>>>& rows) {
    // Starting from 0 means that an empty list still gives a table with row 0.
    std::int32_t highest = 0;
    for (const auto& row : rows) {
        highest = std::max(highest, row.first);
    }
    authoring::TextTableWriter table;
    table.Columns({"CHANCE", "DICE", "SIDES"});
    for (std::int32_t index = 0; index <= highest; ++index) {
        std::array<std::int32_t, 3> cells{};
        // The search runs to the end, so of two entries for one row the last wins. Entries for
        // rows 3 and 1 give rows 0 to 3, with zeros in 0 and 2.
        for (const auto& row : rows) {
            if (row.first == index) {
                cells = row.second;
            }
        }
        table.Row(std::to_string(index), std::vector<std::int32_t>(cells.begin(), cells.end()));
    }
    folder.Write(std::string(AbilityTableName), ResourceType::TextTable, table.Build());
}

void WriteSpellRewardTable(ResourceFolderBuilder& folder, const std::vector<std::int32_t>& rewards) {
    std::vector<std::string> levels;
    for (std::size_t level = 0; level < rewards.size(); ++level) {
        // Column names count from 1: two rewards give L1 and L2.
        levels.push_back("L" + std::to_string(level + 1));
    }
    authoring::TextTableWriter table;
    table.Columns(levels).Row("REWARD", rewards);
    folder.Write(std::string(SpellRewardTableName), ResourceType::TextTable, table.Build());
}

}  // namespace wf::test
