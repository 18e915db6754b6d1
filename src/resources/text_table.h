#pragma once
// A text table: a plain-text resource (type 1012) read as a grid of named
// columns and rows with a text in every cell, and a default text that answers
// every lookup that finds no cell.
//
// The text of a table resource, line by line (lines end with a line feed):
//   1      a signature line, not read
//   2      the default value
//   3      the column names, separated by blanks
//   4...   one row each: the row name, then the cells in column order
// Tabs separate like blanks. Column and row names are upper-cased when read
// and looked up without regard to case; cell texts keep their case. Lines may
// end with LF, CR LF or CR alike, and a CR is always part of the line end:
// so a row of only a name has no CR in its name, and a table saved with
// CR LF line ends answers the same lookups as one saved with LF (a CR kept
// in the name would make that row unreachable by its key). A text of one or
// two lines gives a table without columns and rows (the second line still
// sets the default value).
//
// A table of more than MaxDimension columns or rows, or of more than
// MaxCellCount cells, is refused as a whole: it loads as a table without
// columns and rows and with the empty default value, and one debug-log line
// says why.
//
// The table binds its resource through the active resource manager, copies
// and parses the text once per load, and keeps no pointer into the resource.
// Not thread-safe; after loading, concurrent readers are fine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource_name.h"
#include "engine/text_resource.h"
#include "platform/rect.h"
#include "resources/name_index.h"
#include "resources/resource_holder.h"

namespace wf {

class TextTable : public TextResourceHolder {
public:
    // The most columns and the most rows a table holds.
    static constexpr std::int32_t MaxDimension = 32767;
    // The most cells (columns times rows) a table holds.
    static constexpr std::size_t MaxCellCount = std::size_t{1} << 20;

    TextTable();
    ~TextTable();
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    // Binds the table to the type-1012 resource of that name and parses its
    // text, also when the name is the one already bound. A name that names
    // nothing leaves the table without columns and rows, the default kept.
    void Load(const ResourceName& name);
    // The same, except that column 0 of every row holds the whole rest of the
    // row line after the row name, blanks included.
    void LoadWholeFirstColumn(const ResourceName& name);

    // The cell of that column and row name (letter case ignored), or the
    // default value. The reference is valid until the next load.
    const std::string& Get(std::string_view columnName, std::string_view rowName) const;
    // The cell at (x = column, y = row), or the default value outside the grid.
    const std::string& GetCell(platform::Point position) const;
    // GetCell read as a decimal integer (leading white space, a sign, digits
    // up to the first other character; 0 when there are none; a number
    // beyond the 32-bit range answers the nearest 32-bit value).
    std::int32_t GetInt(platform::Point position) const;
    // Get read as an integer by the same rule.
    std::int32_t GetInt(std::string_view columnName, std::string_view rowName) const;
    // The rule by which cells are read as integers, for any text.
    static std::int32_t ReadInteger(std::string_view text);
    std::string& GetDefault(std::string& out) const;

    // Where a text stands. With searchNames 1 the column names and the row
    // names are searched too (a found column writes ColumnFoundText as the
    // row name, a found row RowFoundText as the column name). Answers 1 when
    // found, 0 when not (and the outputs are not written).
    std::int32_t FindNames(std::string_view text, std::string& columnName, std::string& rowName,
                           std::uint8_t searchNames) const;
    // The same by indices: a found column answers (i, -1), a found row (-1, j).
    std::int32_t FindIndices(std::string_view text, platform::Point& position,
                             std::uint8_t searchNames) const;

    std::int16_t GetColumnCount() const { return columnCount; }
    std::int16_t GetRowCount() const { return rowCount; }
    // Names by index; the empty text outside the range.
    const std::string& GetColumnName(std::int32_t column) const;
    const std::string& GetRowName(std::int32_t row) const;

    static constexpr std::string_view ColumnFoundText = "COL";
    static constexpr std::string_view RowFoundText = "ROW";

private:
    // Fuzz targets and benchmarks reach ParseFrom without a resource manager
    // through this struct, which they define themselves.
    friend struct TextTableParseAccess;

    void LoadText(const ResourceName& name, bool wholeFirstColumn);
    // Demands the resource, copies its text, releases it and parses the copy.
    // False (and nothing parsed) when its bytes cannot be had.
    bool ParseFrom(TextResource& resource, bool wholeFirstColumn);
    void ParseText(std::string text, bool wholeFirstColumn);
    void Clear();

    std::vector<std::string> columnNames;
    std::vector<std::string> rowNames;
    std::vector<std::string> cells;  // column c, row r at c + r * columnCount
    NameIndex columnIndex;           // over columnNames, for Get
    NameIndex rowIndex;              // over rowNames, for Get
    std::string defaultValue;
    std::int16_t columnCount = 0;
    std::int16_t rowCount = 0;

public:
    // True when the table has the column and the row, so that Get answers a
    // cell of the table and not its default text.
    bool HasCell(std::string_view columnName, std::string_view rowName) const;
};

}  // namespace wf
