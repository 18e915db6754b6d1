// Plain values of the value tables: price factors, values by number, name and
// position, the code map both ways, the name grid and named entry details.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "items/item_instance.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"
#include "resources/text_fields.h"
#include "scriptable/creature_derived_stats.h"

namespace wf {
namespace {

using rules::ClampToInt32;

// A cell read as a floating value: leading white space, then a decimal
// number; 0 when the text does not start with one.
float ReadFloat(std::string_view text) {
    // std::from_chars skips no white space and rejects a leading '+', so both are removed first; "
    // +1.5" reads as 1.5.
    text = TrimText(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number is ignored, so "0.5x" gives 0.5, while a number out of float range
    // gives 0. NaN is turned into 0 because std::clamp would let it through to the callers.
    return result.ec == std::errc() && !std::isnan(value) ? value : 0.0f;
}

// Both outputs are written whatever the result. The return is 1 only when neither is zero: cells 3
// and 0 set x to 3 and y to 0, and return 0.
std::uint8_t ReadValuePair(const TextTable& table, std::int32_t& x, std::int32_t& y, std::uint16_t row) {
    x = table.GetInt(platform::Point{0, row});
    y = table.GetInt(platform::Point{1, row});
    return x != 0 && y != 0 ? 1 : 0;
}

}  // namespace

std::uint32_t RulesTables::ApplyPriceFactor(std::uint8_t modifier8, std::int16_t modifier16,
                                            std::uint32_t& price) const {
    // Both modifiers count from 1 and pick a column in row 0, so modifier 1 reads column 0. The
    // subtraction is done in int, so a modifier8 of 0 becomes column -1 rather than wrapping to
    // 255.
    const std::int64_t percentA = PriceFactorTableA.GetInt(platform::Point{modifier16 - 1, 0});
    const std::int64_t percentB = PriceFactorTableB.GetInt(platform::Point{modifier8 - 1, 0});
    // In 64 bits, so that no product wraps; a negative percentage sells for
    // nothing, and a price beyond the field's range keeps its top value.
    const std::int64_t percent = std::max<std::int64_t>(percentA + percentB, 0);
    // The two percentages are added, not applied one after the other: 80 and 30 make 110, turning
    // a price of 250 into 275. The division drops the fraction, so 99 at 50 percent becomes 49.
    const std::int64_t newPrice = std::int64_t{price} * percent / 100;
    price = static_cast<std::uint32_t>(
        std::min<std::int64_t>(newPrice, std::numeric_limits<std::uint32_t>::max()));
    return price;
}

// Each number is looked up by its row label. The sum is formed in 64 bits and then clamped, so two
// large cells stop at the int32 limit instead of overflowing.
std::int32_t RulesTables::ScoreSum(std::uint8_t firstNumber, std::uint8_t secondNumber) const {
    return ClampToInt32(std::int64_t{ScoreSumTable.GetInt(ValueColumn, rules::DecimalText(firstNumber))} +
                        ScoreSumTable.GetInt(ValueColumn, rules::DecimalText(secondNumber)));
}

std::int32_t RulesTables::NumberedByNameValue(const ResourceName& name, std::int32_t number) const {
    // The column label is one above the number, so 0 reads column "1" of the row called name.
    // Widening before the addition keeps the largest int32 from overflowing.
    return NumberedByNameTable.GetInt(rules::DecimalText(std::int64_t{number} + 1), name.View());
}

std::int32_t RulesTables::OptionValue(std::int16_t row) const {
    return OptionValueTable.GetInt(platform::Point{0, row});
}

void RulesTables::GetTripleValues(std::uint8_t rowNumber, std::int32_t& first, std::int32_t& second,
                                  std::int32_t& third) const {
    // Row numbers count from 1 here, unlike the row argument of OptionValue, which is used as it
    // stands.
    const std::int32_t row = rowNumber - 1;
    first = TripleValueTable.GetInt(platform::Point{0, row});
    second = TripleValueTable.GetInt(platform::Point{1, row});
    third = TripleValueTable.GetInt(platform::Point{2, row});
}

std::int32_t RulesTables::LevelChanceA1(const CreatureDerivedStats& stats) const {
    return LevelChanceTableA.GetInt(platform::Point{1, stats.GetLevelChanceRow()});
}

std::int32_t RulesTables::LevelChanceA2(const CreatureDerivedStats& stats) const {
    return LevelChanceTableA.GetInt(platform::Point{2, stats.GetLevelChanceRow()});
}

std::int32_t RulesTables::ItemTableValue(const ItemInstance* item) const {
    // Testing for the cell first makes an item without an entry give 0, whatever the table itself
    // would return for a missing row.
    if (item == nullptr || !ItemValueTable.HasCell(ValueColumn, item->resourceName.View())) {
        return 0;
    }
    return ItemValueTable.GetInt(ValueColumn, item->resourceName.View());
}

std::uint8_t RulesTables::GetValuePairA(std::int32_t& x, std::int32_t& y, std::uint16_t row) const {
    return ReadValuePair(ValuePairTableA, x, y, row);
}

std::uint8_t RulesTables::GetValuePairB(std::int32_t& x, std::int32_t& y, std::uint16_t row) const {
    return ReadValuePair(ValuePairTableB, x, y, row);
}

ResourceName& RulesTables::NameGridEntry(ResourceName& out, std::uint8_t columnNumber,
                                         std::uint8_t row) const {
    // Column numbers count from 1 and are forced into the nine columns: 0 and 1 both read column
    // 0, and 9 or more reads column 8.
    const std::int32_t column = std::clamp(columnNumber - 1, 0, 8);
    const std::int32_t clampedRow = std::min<std::int32_t>(row, NameGridTable.GetRowCount());
    out.Assign(NameGridTable.GetCell(platform::Point{column, clampedRow}));
    return out;
}

std::int32_t RulesTables::CodeMapColumn0(std::int16_t row) const {
    return CodeMapTable.GetInt(platform::Point{0, row});
}

std::uint8_t RulesTables::CodeMapColumn1(std::int16_t row) const {
    // Only the low eight bits of the cell are kept, whereas CodeMapLookup compares the whole cell
    // value.
    return static_cast<std::uint8_t>(CodeMapTable.GetInt(platform::Point{1, row}));
}

std::int32_t RulesTables::CodeMapColumn2(std::int16_t row) const {
    return CodeMapTable.GetInt(platform::Point{2, row});
}

// Goes from a column 1 code back to the column 0 value by scanning from the top, so the first of
// several equal codes wins. Returns -1 when no row matches.
std::int32_t RulesTables::CodeMapLookup(std::uint16_t code) const {
    std::int32_t value = 0;
    std::int32_t row = 0;
    const std::int32_t rows = CodeMapTable.GetRowCount();
    while (value != code && row != rows) {
        value = CodeMapTable.GetInt(platform::Point{1, row});
        ++row;
    }
    // Reaching the end isn't proof of failure, because row has already moved past the row just
    // read. With 5 rows, a match in row 4 also leaves row at 5, so the value must be compared
    // again.
    if (row == rows && value != code) {
        return -1;
    }
    // Code 0 matches before any row is read: row -1 reads the default value.
    return CodeMapTable.GetInt(platform::Point{0, row - 1});
}

// Works in two steps: the name gives a key in the index table, and the key names the row in the
// detail table. If either read yields its table's default, the result is 0 and a to e keep the
// caller's values.
std::uint8_t RulesTables::GetEntryDetails(std::string_view name, std::uint32_t& a, float& b, float& c,
                                          float& d, float& e) const {
    std::string defaultValue;
    const std::string& key = EntryIndexTable.Get(EntryIndexColumn, name);
    if (key == EntryIndexTable.GetDefault(defaultValue)) {
        return 0;
    }
    const std::string& first = EntryDetailTable.Get(EntryIndexColumn, key);
    if (first == EntryDetailTable.GetDefault(defaultValue)) {
        return 0;
    }
    // The cast to unsigned comes before the cap, so a negative cell turns into a huge number and
    // ends up as 25.
    a = std::min<std::uint32_t>(static_cast<std::uint32_t>(TextTable::ReadInteger(first)), 25);
    b = std::clamp(ReadFloat(EntryDetailTable.Get(EntryDetailColumnB, key)), 0.0f, 1.0f);
    // The lower bound is 0.1 here, not 0, so an unreadable cell gives 0.1 and c can't be zero; for
    // b, d and e such a cell gives 0.
    c = std::clamp(ReadFloat(EntryDetailTable.Get(EntryDetailColumnC, key)), 0.1f, 100.0f);
    d = std::clamp(ReadFloat(EntryDetailTable.Get(EntryDetailColumnD, key)), 0.0f, 1.0f);
    e = std::clamp(ReadFloat(EntryDetailTable.Get(EntryDetailColumnE, key)), 0.0f, 1.0f);
    return 1;
}

}  // namespace wf
