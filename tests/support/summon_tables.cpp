/*
 * Makes what summoning tests read: the bytes of a creature file from a model with a set experience
 * value, and the text of a table with one file name per row. WriteSummoningTable puts such a table
 * into the folder and loads it into the matching member of the rules.
 */
#include "support/summon_tables.h"

#include <gtest/gtest.h>

#include "authoring/text_table_writer.h"
#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "resources/rules_tables.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

std::vector<std::uint8_t> SummonableCreatureData(std::uint32_t worth, std::uint8_t allegiance) {
    Creature model;
    // The same value goes into the record and both sets of stats, so that they agree.
    model.record.experience = worth;
    model.currentStats.experience = worth;
    model.alternativeStats.experience = worth;
    model.record.hitPoints = 10;
    model.record.maxHitPoints = 10;
    model.identity.allegiance = allegiance;
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    static_cast<void>(model.BuildFileData(data, value, 0));
    return data;
}

std::string SummonTableText(const std::vector<std::string>& creatureFiles) {
    authoring::TextTableWriter table("*");
    table.Columns({"FILE"});
    for (std::size_t row = 0; row < creatureFiles.size(); ++row) {
        // Rows are named by index, so the second file stands in ROW1; an empty list adds no rows.
        table.Row("ROW" + std::to_string(row), std::vector<std::string>{creatureFiles[row]});
    }
    return table.Build();
}

void WriteSummoningTable(ResourceFolderBuilder& folder, RulesTables& rules, std::uint32_t number,
                         const std::vector<std::string>& creatureFiles) {
    struct Member {
        std::string_view name;
        TextTable RulesTables::*table;
    };
    // The position is the table number, so the order matters: number 2 picks SummoningTable2Name
    // and the member SummoningTable2.
    constexpr Member Members[RulesTables::SummoningTableCount] = {
        {SummoningTable0Name, &RulesTables::SummoningTable0},
        {SummoningTable1Name, &RulesTables::SummoningTable1},
        {SummoningTable2Name, &RulesTables::SummoningTable2},
        {SummoningTable3Name, &RulesTables::SummoningTable3},
        {SummoningTable4Name, &RulesTables::SummoningTable4},
    };
    if (number >= RulesTables::SummoningTableCount) {
        ADD_FAILURE() << "no summoning table " << number;
        return;
    }
    const Member& member = Members[number];
    folder.Write(member.name, ResourceType::TextTable, SummonTableText(creatureFiles));
    // Has to come before Load, which looks the table up by name; an index listed earlier would not
    // know a new file.
    if (ResourceManager* manager = GetActiveResourceManager()) {
        manager->GetIndex().Refresh();
    }
    (rules.*member.table).Load(ResourceName(std::string(member.name)));
}

}  // namespace wf::test
