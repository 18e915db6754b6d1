// Condition lists, the start positions of a new party, the per-step counts
// and resource names, and small lookups.
#include <algorithm>
#include <cstdio>

#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rule_query_texts.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "resources/text_fields.h"

namespace wf {
namespace {

using rules::PlainKit;

// A step's resource name: `format` with the step and number + 1, written
// into a name field of 8 bytes (so at most 7 characters and the zero), or
// the fixed name for a step or number out of range.
void FormatStepName(ResourceName& out, const char* format, std::int32_t step, std::int32_t lastStep,
                    std::int32_t number) {
    // The two range checks differ on purpose of use: a bad step is reported, a bad number quietly
    // gets the fixed name. The format must take two int arguments, the step first and then the
    // number.
    if (step < 1 || step > lastStep) {
        ReportAssertion(__LINE__, __FILE__, "StepResourceName", "step out of range");
        out.Assign(StepResourceFixedName);
        return;
    }
    // Numbers count from 0 here but from 1 in the name, so 0..49 become 1..50.
    if (number < 0 || number > 49) {
        out.Assign(StepResourceFixedName);
        return;
    }
    char field[ResourceName::Length] = {};
    const int written =
        std::snprintf(field, sizeof field, format, static_cast<int>(step), static_cast<int>(number + 1));
    // A result of 8 or more only means that the text was cut to fit the field, and the cut name is
    // used. A negative result is a formatting error, where the field cannot be relied on, so the
    // fixed name is taken.
    out.Assign(written < 0 ? std::string_view(StepResourceFixedName) : std::string_view(field));
}

// All three cells lie in ValueColumn, and the caller's row keys alone decide which position is
// read.
void ReadStartPosition(const TextTable& table, std::string_view areaRow, std::string_view xRow,
                       std::string_view yRow, ResourceName& area, platform::Point& point) {
    area.Assign(table.Get(ValueColumn, areaRow));
    point.x = table.GetInt(ValueColumn, xRow);
    point.y = table.GetInt(ValueColumn, yRow);
}

platform::Point& ReadPartyOffset(const TextTable& table, std::string_view xRow, std::string_view yRow,
                                 platform::Point& out, std::int32_t partySlot) {
    // A slot outside the range is reported but still looked up, so the outcome then depends on
    // what the table gives for a column such as "7".
    if (partySlot < 0 || partySlot > 5) {
        ReportAssertion(__LINE__, __FILE__, "GetPartyStartOffset", "party slot outside 0..5");
    }
    // Slots count from 0 and columns from 1: slot 0 reads column "1" and slot 5 column "6". The
    // sum is widened so that the largest slot value cannot overflow.
    const std::string column = rules::DecimalText(std::int64_t{partySlot} + 1);
    out.x = table.GetInt(column, xRow);
    out.y = table.GetInt(column, yRow);
    return out;
}

}  // namespace

// The split lies between 9 and 10: number 9 takes the low row, 10 the high one. ConditionNameRow
// splits at the same point, so the values and the name of a list come from matching rows.
std::string& RulesTables::ConditionValueRow(std::string& out, std::uint16_t number) const {
    out = number < 10 ? LowValueRowKey : HighValueRowKey;
    return out;
}

std::string& RulesTables::ConditionNameRow(std::string& out, std::uint16_t number) const {
    out = number < 10 ? LowNameRowKey : HighNameRowKey;
    return out;
}

// Each column states in its kind row which row holds its value: a fixed one, the race's, the
// class's or the one for the number. The values are returned in column order, and name reports the
// outcome as well as the resource.
std::vector<std::int32_t> RulesTables::ReadConditionList(std::string_view tableName, std::uint8_t raceCode,
                                                         std::uint8_t classCode, std::uint16_t number,
                                                         ResourceName& name) const {
    std::vector<std::int32_t> values;
    TextTable table;
    ResourceName tableResource;
    tableResource.Assign(tableName);
    table.Load(tableResource);
    // This name survives only when no table was loaded. A caller can thus tell that case from a
    // loaded table without a name, which ends with ConditionListDefaultName.
    name.Assign(ConditionListInitialName);
    if (table.GetName().IsEmpty()) {
        return values;
    }
    std::string nameRow;
    ConditionNameRow(nameRow, number);
    // Emptying the name marks it as not found yet; the loop and the check after it both rely on
    // that.
    name = ResourceName();
    std::string valueRow;
    // Column names are the numbers 0, 1, 2, ...: there are no more of them
    // than the table has columns.
    for (std::int32_t n = 0; n < table.GetColumnCount(); ++n) {
        const std::string column = rules::DecimalText(n);
        const std::string& kind = table.Get(column, ConditionKindRow);
        if (EqualUpperCased(kind, ConditionFixedKey)) {
            valueRow = ConditionFixedKey;
        } else if (EqualUpperCased(kind, ConditionRaceKey)) {
            RaceName(valueRow, raceCode);
        } else if (EqualUpperCased(kind, ConditionClassKey)) {
            ClassName(valueRow, classCode, PlainKit);
        } else if (EqualUpperCased(kind, ConditionValueKey)) {
            ConditionValueRow(valueRow, number);
        } else {
            // The first unknown kind ends the whole list, so valid columns behind it are not read.
            // An empty list is therefore possible even when the table did load.
            break;  // the end word, or a kind the list does not know
        }
        values.push_back(table.GetInt(column, valueRow));
        // The first column with a non-empty name cell decides the name, and later columns cannot
        // replace it. The name cell is read only for columns that also delivered a value.
        if (name.IsEmpty()) {
            name.Assign(table.Get(column, nameRow));
        }
    }
    if (name.IsEmpty()) {
        name.Assign(ConditionListDefaultName);
    }
    table.Release();
    return values;
}

void RulesTables::GetStartPositionA(ResourceName& area, platform::Point& point) const {
    ReadStartPosition(StartPositionTable, StartAreaRowA, StartXRowA, StartYRowA, area, point);
}

void RulesTables::GetStartPositionB(ResourceName& area, platform::Point& point) const {
    ReadStartPosition(StartPositionTable, StartAreaRowB, StartXRowB, StartYRowB, area, point);
}

// The row keys are those of GetStartPositionA, applied to the offset table, so both tables must
// use the same names for these rows.
platform::Point& RulesTables::GetPartyStartOffsetA(platform::Point& out, std::int32_t partySlot) const {
    return ReadPartyOffset(PartyStartOffsetTable, StartXRowA, StartYRowA, out, partySlot);
}

platform::Point& RulesTables::GetPartyStartOffsetB(platform::Point& out, std::int32_t partySlot) const {
    return ReadPartyOffset(PartyStartOffsetTable, StartXRowB, StartYRowB, out, partySlot);
}

// The range check only reports; the step is neither clamped nor refused, and the lookup follows in
// any case.
std::int32_t RulesTables::SevenStepCount(std::int32_t step) const {
    if (step < 1 || step > 7) {
        ReportAssertion(__LINE__, __FILE__, "SevenStepCount", "step outside 1..7");
    }
    return SevenStepTable.GetInt(rules::DecimalText(step), SevenStepRowKey);
}

// Reads the same table as SevenStepCount, with the row key separating the two counts.
std::int32_t RulesTables::NineStepCount(std::int32_t step) const {
    if (step < 1 || step > 9) {
        ReportAssertion(__LINE__, __FILE__, "NineStepCount", "step outside 1..9");
    }
    return SevenStepTable.GetInt(rules::DecimalText(step), ClassKey1);
}

// Differs from NineStepResourceName only in the format and the last valid step, 7 against 9;
// number starts at 0 in both.
void RulesTables::SevenStepResourceName(ResourceName& out, std::int32_t step, std::int32_t number) const {
    FormatStepName(out, SevenStepNameFormat, step, 7, number);
}

void RulesTables::NineStepResourceName(ResourceName& out, std::int32_t step, std::int32_t number) const {
    FormatStepName(out, NineStepNameFormat, step, 9, number);
}

// The kind matters only when firstNumber is 0, which has no numbered column and uses one of two
// fixed ones. With firstNumber 3 and secondNumber 5 the cell is column "3", row "5", whatever the
// kind.
std::int32_t RulesTables::LevelPairValue(std::uint8_t firstNumber, std::int32_t secondNumber,
                                         std::uint8_t kind) const {
    const std::string column = firstNumber != 0
                                   ? rules::DecimalText(firstNumber)
                                   : std::string(kind == 2 ? LevelPairColumnB : LevelPairColumnA);
    return LevelPairTable.GetInt(column, rules::DecimalText(secondNumber));
}

std::uint8_t RulesTables::PercentFactor(std::uint32_t value) const {
    // A negative factor counts as 0; the product is taken in 64 bits.
    const std::int64_t factor = std::max(PercentFactorTable.GetInt(platform::Point{0, 0}), 0);
    // The limit of 100 must be applied before narrowing to 8 bits, or large products would wrap.
    // With a factor of 5, a value of 12 gives 60, while 30 gives 150 and is cut to 100.
    const std::int64_t product = std::int64_t{value} * factor;
    return static_cast<std::uint8_t>(std::min<std::int64_t>(product, 100));
}

void RulesTables::GetKeyTexts(std::string_view key, std::string& textA, std::string& textB) const {
    std::string_view row = key;
    std::int32_t idA = TextRefTableA.GetInt(TextRefColumnA, row);
    std::int32_t idB = TextRefTableA.GetInt(TextRefColumnB, row);
    // One missing id is enough to switch both to the fallback row, so the two texts always come
    // from the same row and never mix.
    if (idA == -1 || idB == -1) {
        row = FallbackTextRowKey;
        idA = TextRefTableA.GetInt(TextRefColumnA, row);
        idB = TextRefTableA.GetInt(TextRefColumnB, row);
    }
    // The token is set before the texts are fetched, so that it already holds this key at that
    // time. It gets the key that was asked for, even when the fallback row supplies the ids. The
    // token stays set after the call.
    rules::SetRuleToken(KeyTextToken, key);
    textA = rules::GetRuleText(idA);
    textB = rules::GetRuleText(idB);
}

}  // namespace wf
