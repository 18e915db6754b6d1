/*
 * Parses a text resource into a grid and answers lookups by name, by position and by content. Both
 * loads run through LoadText, ParseFrom and ParseText, and the grid is emptied first, so a failed
 * load leaves no old cells behind. ParseText counts columns and rows before it stores anything,
 * then fills names and cells and builds the two name indices last. Lookups by name use these
 * indices, while finds by content scan the grid.
 */
#include "resources/text_table.h"

#include <limits>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/log_text.h"
#include "engine/resource_types.h"
#include "resources/text_fields.h"

namespace wf {
namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// The text after the first blank, trimmed: the step from one text of a
// blank-separated list to the next.
std::string_view AfterBlank(std::string_view text) {
    // The trim makes a run of blanks count as one separator: "A   B" steps to "B", not to an empty
    // text.
    return TrimText(TextAfterChar(text, ' '));
}

// The list must come in trimmed: " A" would count as 2, once for the empty text before the blank.
// Counting ends at limit + 1, which is enough to show that the list is too long.
std::size_t CountTexts(std::string_view list, std::size_t limit) {
    std::size_t count = 0;
    while (!list.empty() && count <= limit) {
        ++count;
        list = AfterBlank(list);
    }
    return count;
}

// The standard text-to-integer rule, kept within 32 bits.
std::int32_t ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsTrimmedSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The magnitude saturates one past the largest negative value's, which
    // is enough to clamp either sign.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamped after each digit, so the next step computes at most 2147483648 * 10 + 9, well
        // inside 64 bits, however many digits follow.
        if (magnitude > Limit) {
            magnitude = Limit;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only the positive side can still be out of range: "2147483648" gives 2147483647, while
    // "-2147483648" is exactly the smallest value.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

TextTable::TextTable() = default;

TextTable::~TextTable() = default;

void TextTable::Load(const ResourceName& name) {
    LoadText(name, false);
}

void TextTable::LoadWholeFirstColumn(const ResourceName& name) {
    LoadText(name, true);
}

// Leaves defaultValue alone, so a load that finds no resource still answers with the earlier
// default.
void TextTable::Clear() {
    columnNames.clear();
    rowNames.clear();
    cells.clear();
    columnIndex.Clear();
    rowIndex.Clear();
    columnCount = 0;
    rowCount = 0;
}

void TextTable::LoadText(const ResourceName& name, bool wholeFirstColumn) {
    Clear();
    if (TextResource* text = holder.BindText(name, ResourceType::TextTable)) {
        ParseFrom(*text, wholeFirstColumn);
    }
}

bool TextTable::ParseFrom(TextResource& resource, bool wholeFirstColumn) {
    std::string text;
    if (!CopyWholeText(resource, text)) {
        Clear();
        return false;
    }
    ParseText(std::move(text), wholeFirstColumn);
    return true;
}

void TextTable::ParseText(std::string text, bool wholeFirstColumn) {
    Clear();
    // Must come before the views below are taken, because it rewrites and shortens the text they
    // point into. With tabs turned to blanks, the blank is the only separator left to look for.
    NormaliseTextLines(text, true);

    std::string_view rest = TextAfterChar(text, '\n');
    const std::string_view defaultText = TrimText(TextUpToChar(rest, '\n'));
    rest = TextAfterChar(rest, '\n');
    const std::string_view header = TrimText(TextUpToChar(rest, '\n'));
    rest = TextAfterChar(rest, '\n');

    const auto maxDimension = static_cast<std::size_t>(MaxDimension);
    const std::size_t columns = CountTexts(header, maxDimension);
    // An empty line between rows counts as a row with an empty name and empty cells.
    const std::size_t rows = CountTextLines(rest, maxDimension);
    const char* refusal = nullptr;
    if (columns > maxDimension) {
        refusal = "more columns";
    } else if (rows > maxDimension) {
        refusal = "more rows";
    } else if (columns != 0 && rows > MaxCellCount / columns) {
        // The division decides the same as comparing the product: 1000 columns allow 1048576 /
        // 1000 = 1048 rows, and 1049 would make 1049000 cells.
        refusal = "more cells";
    }
    if (refusal != nullptr) {
        // The old default goes too, unlike after a failed load, so Get and GetCell answer the
        // empty text for a refused table.
        defaultValue.clear();
        WriteDebugLogLine("text table %s: refused, %s than a table holds",
                          EscapeForLog(GetName().View()).c_str(), refusal);
        return;
    }

    defaultValue.assign(defaultText);
    columnCount = static_cast<std::int16_t>(columns);
    rowCount = static_cast<std::int16_t>(rows);
    columnNames.reserve(columns);
    for (std::string_view w = header; !w.empty() && columnNames.size() < columns; w = AfterBlank(w)) {
        columnNames.push_back(UpperCaseText(TextUpToChar(w, ' ')));
    }
    rowNames.resize(rows);
    // Cells that a short row does not fill stay empty, and Get answers that empty text, not the
    // default.
    cells.resize(columns * rows);

    std::string_view r = rest;
    for (std::size_t j = 0; !r.empty() && j < rows; ++j) {
        const std::string_view line = TextUpToChar(r, '\n');
        r = TextAfterChar(r, '\n');
        // The line is not trimmed first, so one that begins with a blank gets an empty row name
        // and its texts still fill the cells from column 0.
        rowNames[j] = UpperCaseText(TextUpToChar(line, ' '));
        std::string_view w = AfterBlank(line);
        std::string* row = cells.data() + j * columns;
        if (wholeFirstColumn && columns != 0) {
            row[0].assign(w);
        }
        // The walk still passes over column 0 when that holds the whole rest, so later columns
        // keep their own texts: with two columns, "R a b c" gives "a b c" and "b". Texts beyond
        // the last column are dropped.
        for (std::size_t i = 0; !w.empty() && i < columns; ++i, w = AfterBlank(w)) {
            if (!wholeFirstColumn || i != 0) {
                row[i].assign(TextUpToChar(w, ' '));
            }
        }
    }
    columnIndex.Build(columnNames);
    rowIndex.Build(rowNames);
}

const std::string& TextTable::Get(std::string_view columnName, std::string_view rowName) const {
    // The first column of the name, then the first row of the name in it.
    const std::int32_t column = columnIndex.Find(columnNames, columnName);
    if (column < 0) {
        return defaultValue;
    }
    const std::int32_t row = rowIndex.Find(rowNames, rowName);
    if (row < 0) {
        return defaultValue;
    }
    // Cells lie row by row, and columnNames.size() equals columnCount after a parse: in a table of
    // 5 columns, column 2 of row 3 is cell 2 + 3 * 5 = 17.
    return cells[static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * columnNames.size()];
}

const std::string& TextTable::GetCell(platform::Point position) const {
    if (position.x < 0 || position.x >= columnCount || position.y < 0 || position.y >= rowCount) {
        return defaultValue;
    }
    return cells[static_cast<std::size_t>(position.x) +
                 static_cast<std::size_t>(position.y) * static_cast<std::size_t>(columnCount)];
}

std::int32_t TextTable::GetInt(platform::Point position) const {
    // Outside the grid this reads the default text as a number, so a default of "-1" answers -1.
    return ReadDecimal(GetCell(position));
}

std::int32_t TextTable::GetInt(std::string_view columnName, std::string_view rowName) const {
    return ReadDecimal(Get(columnName, rowName));
}

std::int32_t TextTable::ReadInteger(std::string_view text) {
    return ReadDecimal(text);
}

std::string& TextTable::GetDefault(std::string& out) const {
    out = defaultValue;
    return out;
}

namespace {

// Where a text stands: the one search behind FindNames and FindIndices.
// Answers false when nothing matched; else the column and row of the find,
// -1 for the one that a name find has not.
bool FindText(const std::vector<std::string>& columnNames, const std::vector<std::string>& rowNames,
              const std::vector<std::string>& cells, std::string_view text, std::uint8_t searchNames,
              std::int32_t& column, std::int32_t& row) {
    const bool names = searchNames == 1;
    const std::size_t columns = columnNames.size();
    // The first match in this order wins. With names searched, that is column name 0, then row by
    // row the row name and its cell in column 0, then column name 1 and the cells under it. A
    // match in column 0 therefore comes before an equal name of column 1.
    for (std::size_t i = 0; i < columns; ++i) {
        if (names && EqualsUpperCased(columnNames[i], text)) {
            column = static_cast<std::int32_t>(i);
            row = -1;
            return true;
        }
        for (std::size_t j = 0; j < rowNames.size(); ++j) {
            if (names && i == 0 && EqualsUpperCased(rowNames[j], text)) {
                column = -1;
                row = static_cast<std::int32_t>(j);
                return true;
            }
            if (EqualsUpperCased(cells[i + j * columns], text)) {
                column = static_cast<std::int32_t>(i);
                row = static_cast<std::int32_t>(j);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::int32_t TextTable::FindNames(std::string_view text, std::string& columnName, std::string& rowName,
                                  std::uint8_t searchNames) const {
    std::int32_t column = -1;
    std::int32_t row = -1;
    if (!FindText(columnNames, rowNames, cells, text, searchNames, column, row)) {
        return 0;
    }
    // A -1 marks the name that the find does not have, so both tests must come before either list
    // is indexed.
    if (row < 0) {
        columnName = columnNames[static_cast<std::size_t>(column)];
        rowName = ColumnFoundText;
    } else if (column < 0) {
        columnName = RowFoundText;
        rowName = rowNames[static_cast<std::size_t>(row)];
    } else {
        columnName = columnNames[static_cast<std::size_t>(column)];
        rowName = rowNames[static_cast<std::size_t>(row)];
    }
    return 1;
}

std::int32_t TextTable::FindIndices(std::string_view text, platform::Point& position,
                                    std::uint8_t searchNames) const {
    std::int32_t column = -1;
    std::int32_t row = -1;
    if (!FindText(columnNames, rowNames, cells, text, searchNames, column, row)) {
        return 0;
    }
    // After a name find one coordinate is -1, and GetCell answers such a position with the default
    // value.
    position = {column, row};
    return 1;
}

const std::string& TextTable::GetColumnName(std::int32_t column) const {
    if (column < 0 || column >= columnCount) {
        return EmptyText();
    }
    return columnNames[static_cast<std::size_t>(column)];
}

const std::string& TextTable::GetRowName(std::int32_t row) const {
    if (row < 0 || row >= rowCount) {
        return EmptyText();
    }
    return rowNames[static_cast<std::size_t>(row)];
}

bool TextTable::HasCell(std::string_view columnName, std::string_view rowName) const {
    // The same two searches as in Get, so the answers agree; a cell that exists but is empty still
    // counts as present.
    return columnIndex.Find(columnNames, columnName) >= 0 && rowIndex.Find(rowNames, rowName) >= 0;
}

}  // namespace wf
