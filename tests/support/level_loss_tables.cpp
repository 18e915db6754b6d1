/*
 * Writes four small rule tables into a test resource folder and loads them into the rules. Two
 * tables have a row per class key, and the other two have a row per level with a single column.
 * The writer and the loader are tied together only by the table name constants, so a table changed
 * in one has to be changed in the other as well.
 */
#include "support/level_loss_tables.h"

#include <string_view>

#include "authoring/text_table_writer.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "resources/rules_tables.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
namespace {

// One table line: the row's name, then its cells in the order of the table's columns.
struct Row {
    std::string name;
    std::vector<std::int32_t> cells;
};

// A table of integer cells whose default is "0".
void WriteIntegerTable(ResourceFolderBuilder& folder, std::string_view name,
                       const std::vector<std::string>& columns, const std::vector<Row>& rows) {
    authoring::TextTableWriter table;
    table.Columns(columns);
    for (const Row& row : rows) {
        table.Row(row.name, row.cells);
    }
    static_cast<void>(folder.Write(name, ResourceType::TextTable, table.Build()));
}

// Names count from 1, so a count of 3 gives "1", "2", "3" and a count of 0 gives no names.
std::vector<std::string> LevelNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t level = 1; level <= count; ++level) {
        names.push_back(std::to_string(level));
    }
    return names;
}

// One row a level, in the one column.
std::vector<Row> RowsByLevel(const std::vector<std::int32_t>& values) {
    std::vector<Row> rows;
    for (std::size_t level = 1; level <= values.size(); ++level) {
        // Level n takes the value at index n - 1: {20, 19} becomes row "1" with 20 and row "2"
        // with 19.
        rows.push_back({std::to_string(level), {values[level - 1]}});
    }
    return rows;
}

}  // namespace

void WriteLevelLossTables(ResourceFolderBuilder& folder, const LevelLossTableValues& values) {
    std::vector<Row> thresholds;
    std::vector<Row> ratings;
    for (const std::string& key : values.classKeys) {
        // Each key gets a copy of the same threshold list, so the tables cannot express a
        // difference between classes. Without class keys both tables have columns but no rows.
        thresholds.push_back({key, values.hitThresholdByLevel});
        ratings.push_back({key, {values.ratingPerLevel}});
    }
    // The column count comes from the same list that fills the rows, which gives each cell exactly
    // one level column.
    WriteIntegerTable(folder, ClassLevelLookupTableName, LevelNames(values.hitThresholdByLevel.size()),
                      thresholds);
    WriteIntegerTable(folder, ClassBonusTableName, {std::string(LevelsPerStepColumn)}, ratings);
    WriteIntegerTable(folder, ScoreValueTableAName, {std::string(SkillColumn1)},
                      RowsByLevel(values.ratingAByLevel));
    WriteIntegerTable(folder, ScoreValueTableBName, {std::string(SkillColumn4)},
                      RowsByLevel(values.ratingBByLevel));
}

void LoadLevelLossTables(RulesTables& rules) {
    rules.ClassLevelLookupTable.Load(ResourceName(std::string(ClassLevelLookupTableName)));
    rules.ClassBonusTable.Load(ResourceName(std::string(ClassBonusTableName)));
    rules.ScoreValueTableA.Load(ResourceName(std::string(ScoreValueTableAName)));
    rules.ScoreValueTableB.Load(ResourceName(std::string(ScoreValueTableBName)));
}

}  // namespace wf::test
