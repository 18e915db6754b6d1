// Rule name lists: small tables of their own, named after a creature's class
// or kit (or a given name) and a number, read into lists of entries.
#include <cstdio>

#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "resources/rule_query_texts.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

namespace wf {
namespace {

// The table name: `format` (prefix, cell, number) chosen by the number.
std::string FormatTableName(const char* lowFormat, const char* highFormat, std::string_view cell,
                            std::int32_t number) {
    const char* format = number < 10 ? lowFormat : highFormat;
    const std::string prefix(ClassTableNamePrefix);
    const std::string cellText(cell);
    const int length =
        std::snprintf(nullptr, 0, format, prefix.c_str(), cellText.c_str(), static_cast<int>(number));
    if (length <= 0) {
        return {};
    }
    std::string name(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(name.data(), name.size(), format, prefix.c_str(), cellText.c_str(),
                  static_cast<int>(number));
    name.resize(static_cast<std::size_t>(length));
    return name;
}

std::string& TableName(const TextTable& table, std::string_view column, std::string_view row,
                       std::string_view noTableMark, const char* lowFormat, const char* highFormat,
                       std::int32_t number, std::string& out) {
    const std::string& cell = table.Get(column, row);
    out = cell == noTableMark ? std::string() : FormatTableName(lowFormat, highFormat, cell, number);
    return out;
}

// The rows of the table of that name up to the end marker; null when the
// name is empty, names no table, or the table has no entry before the marker.
std::unique_ptr<RulesNameList> ReadNameList(const std::string& tableName, std::string_view endMark) {
    ResourceName name;
    name.Assign(tableName);
    ResourceManager* manager = GetActiveResourceManager();
    if (name.IsEmpty() || manager == nullptr ||
        manager->GetIndex().Exists(name, ResourceType::TextTable, 1) == 0) {
        return nullptr;
    }
    auto list = std::make_unique<RulesNameList>();
    TextTable table;
    table.Load(name);
    for (std::int32_t row = 0; row < table.GetRowCount(); ++row) {
        RulesNameEntry entry;
        entry.text = table.GetCell(platform::Point{0, row});
        if (entry.text == endMark) {
            break;
        }
        entry.value = table.GetInt(platform::Point{1, row});
        entry.name.Assign(table.GetCell(platform::Point{2, row}));
        list->push_back(std::move(entry));
    }
    if (list->empty()) {
        return nullptr;
    }
    return list;
}

}  // namespace

std::string& RulesTables::ClassTableName(Creature& creature, std::int32_t number, std::string& out) const {
    const ObjectSpecifier identity = *creature.GetIdentity();
    std::string row;
    ClassName(row, identity.GetClass(), creature.GetKitWord());
    return TableName(ClassTableNameTable, ClassTableNameColumn, row, NoClassTableMark,
                     ClassTableNameFormatLow, ClassTableNameFormatHigh, number, out);
}

std::string& RulesTables::NamedTableName(std::string_view name, std::int32_t number, std::string& out) const {
    return TableName(ClassTableNameTable, NamedTableNameColumn, name, NoNamedTableMark,
                     NamedTableNameFormatLow, NamedTableNameFormatHigh, number, out);
}

std::unique_ptr<RulesNameList> RulesTables::ClassNameList(Creature& creature, std::int32_t number) const {
    std::string name;
    return ReadNameList(ClassTableName(creature, number, name), NameListEndMark);
}

std::unique_ptr<RulesNameList> RulesTables::NamedNameList(std::string_view name, std::int32_t number) const {
    std::string tableName;
    return ReadNameList(NamedTableName(name, number, tableName), NamedListEndMark);
}

}  // namespace wf
