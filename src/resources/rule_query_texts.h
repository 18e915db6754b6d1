#pragma once
// The fixed texts of the rule queries that no table file has to match: the
// answers for codes outside their range, the name markers and name formats
// of the name-list tables, and the names of the step and condition-list
// queries. Like the keys of rule_constants.h they are spelled only here.
#include <string_view>

namespace wf {

// RulesTables::ClassName, RaceName and AlignmentName for codes outside their
// range; no table has rows of these names.
inline constexpr std::string_view UnknownClassKey = "UNKNOWN_CLASS";
inline constexpr std::string_view UnknownRaceKey = "UNKNOWN_RACE";
inline constexpr std::string_view UnknownAlignmentKey = "UNKNOWN_ALIGNMENT";

// RulesTables::ReadConditionList: the name before the table is read (kept
// when it is missing) and the name when no column gives one.
inline constexpr std::string_view ConditionListInitialName = "NOLIST";
inline constexpr std::string_view ConditionListDefaultName = "NONAME";

// RulesTables::SevenStepResourceName and NineStepResourceName: the name for
// a step or number out of range, and the printf formats of the step (one
// digit) and the number + 1 (two digits), 7 characters at most.
inline constexpr std::string_view StepResourceFixedName = "STEPNONE";
inline constexpr const char* SevenStepNameFormat = "SVST%d%02d";
inline constexpr const char* NineStepNameFormat = "NNST%d%02d";

// The name-list tables of RulesTables::ClassTableName / NamedTableName: the
// column read, the cell that means "no table", the end-of-list marker of the
// first cell of a row, and the printf formats (prefix, cell, number) for
// numbers below 10 and from 10 up.
inline constexpr std::string_view ClassTableNameColumn = "LIST_TABLE";
inline constexpr std::string_view NoClassTableMark = "*";
inline constexpr std::string_view NameListEndMark = "END";
inline constexpr const char* ClassTableNameFormatLow = "%s%s0%d";
inline constexpr const char* ClassTableNameFormatHigh = "%s%s%d";
inline constexpr std::string_view NamedTableNameColumn = "NAMED_TABLE";
inline constexpr std::string_view NoNamedTableMark = "*";
inline constexpr std::string_view NamedListEndMark = "END";
inline constexpr const char* NamedTableNameFormatLow = "%s%s_%d";
inline constexpr const char* NamedTableNameFormatHigh = "%s%s%d";

}  // namespace wf
