// Parses arbitrary text as a text table (the first byte chooses the load
// kind and whether double-byte text is on), then looks every name and cell
// up again and checks that the answers agree with the grid; finally parses
// the text again the other way and checks that the grids agree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text_resource.h"
#include "fuzz_support.h"
#include "resources/text_fields.h"
#include "resources/text_table.h"

namespace wf {

struct TextTableParseAccess {
    static void Parse(TextTable& table, TextResource& resource, bool wholeFirstColumn) {
        table.ParseFrom(resource, wholeFirstColumn);
    }
};

}  // namespace wf

namespace {

using wf::fuzz::Check;

// The first index whose name equals the key upper-cased, or -1.
std::int32_t FirstOf(const wf::TextTable& table, bool columns, const std::string& key) {
    const std::int32_t count = columns ? table.GetColumnCount() : table.GetRowCount();
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string& name = columns ? table.GetColumnName(k) : table.GetRowName(k);
        if (wf::EqualsUpperCased(name, key)) {
            return k;
        }
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size == 0) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const bool wholeFirstColumn = (options & 1) != 0;
    const bool doubleByte = (options & 2) != 0;
    wf::fuzz::UseTextMode(doubleByte, 932);

    wf::TextResource resource(std::vector<std::uint8_t>(data + 1, data + size));
    wf::TextTable table;
    wf::TextTableParseAccess::Parse(table, resource, wholeFirstColumn);
    Check(resource.GetDemandCount() == 0);

    const std::int32_t columns = table.GetColumnCount();
    const std::int32_t rows = table.GetRowCount();
    Check(columns >= 0 && columns <= wf::TextTable::MaxDimension);
    Check(rows >= 0 && rows <= wf::TextTable::MaxDimension);
    Check(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) <= wf::TextTable::MaxCellCount);
    std::string defaultValue;
    table.GetDefault(defaultValue);

    // Outside the grid: the default.
    for (const wf::platform::Point outside :
         {wf::platform::Point{-1, 0}, wf::platform::Point{0, -1}, wf::platform::Point{columns, 0},
          wf::platform::Point{0, rows}}) {
        Check(table.GetCell(outside) == defaultValue);
        table.GetInt(outside);
    }
    for (const std::int32_t outside : {-1, columns}) {
        Check(table.GetColumnName(outside).empty());
    }
    for (const std::int32_t outside : {-1, rows}) {
        Check(table.GetRowName(outside).empty());
    }

    const std::int32_t columnLimit = columns < 48 ? columns : 48;
    const std::int32_t rowLimit = rows < 48 ? rows : 48;
    for (std::int32_t i = 0; i < columnLimit; ++i) {
        const std::string& columnName = table.GetColumnName(i);
        const std::int32_t column = FirstOf(table, true, columnName);
        Check(column >= 0 && column <= i);
        for (std::int32_t j = 0; j < rowLimit; ++j) {
            const std::string& rowName = table.GetRowName(j);
            const std::int32_t row = FirstOf(table, false, rowName);
            Check(row >= 0 && row <= j);
            // By names: the cell of the first column and row of those names.
            Check(&table.Get(columnName, rowName) == &table.GetCell({column, row}));
            table.GetInt({i, j});

            // A found text stands where the search says.
            const std::string& cell = table.GetCell({i, j});
            wf::platform::Point position{-2, -2};
            const bool findsItself = wf::EqualsUpperCased(cell, cell);
            if (table.FindIndices(cell, position, 0) != 0) {
                Check(position.x >= 0 && position.x < columns && position.y >= 0 && position.y < rows);
                Check(wf::EqualsUpperCased(table.GetCell(position), cell));
                // Column by column: nothing after the cell itself.
                Check(!findsItself || position.x < i || (position.x == i && position.y <= j));
            } else {
                Check(!findsItself);
                Check(position.x == -2 && position.y == -2);
            }
            std::string foundColumn;
            std::string foundRow;
            if (table.FindNames(cell, foundColumn, foundRow, 0) != 0) {
                Check(foundColumn == table.GetColumnName(position.x) &&
                      foundRow == table.GetRowName(position.y));
            }
            if (table.FindNames(cell, foundColumn, foundRow, 1) != 0) {
                Check(table.FindIndices(cell, position, 1) != 0);
                Check(position.x < 0 ? foundColumn == wf::TextTable::RowFoundText
                                     : foundColumn == table.GetColumnName(position.x));
                Check(position.y < 0 ? foundRow == wf::TextTable::ColumnFoundText
                                     : foundRow == table.GetRowName(position.y));
            }
        }
    }
    // With the name search on, a column name finds a column (at most its
    // own) or a cell or a row before it; a row name is found in column 0 at
    // the latest when there is a column, and never when there is none.
    for (std::int32_t i = 0; i < columnLimit; ++i) {
        wf::platform::Point position{-2, -2};
        Check(table.FindIndices(table.GetColumnName(i), position, 1) != 0);
        Check(position.x <= i && position.x >= -1 && position.y >= -1 && position.y < rows);
        Check(position.x >= 0 || position.y >= 0);
    }
    for (std::int32_t j = 0; j < rowLimit; ++j) {
        wf::platform::Point position{-2, -2};
        const bool found = table.FindIndices(table.GetRowName(j), position, 1) != 0;
        Check(found == (columns > 0));
        if (found) {
            Check(position.x >= -1 && position.x < columns && position.y >= -1 && position.y < rows);
        }
    }

    // Keys that are no name answer the default.
    Check(FirstOf(table, true, std::string(1, '\n')) < 0);
    Check(table.Get("\n", "\n") == defaultValue);
    // Nothing is bound: the resource operations have nothing to do.
    Check(table.DemandResource() == 0 && table.ReleaseResource() == 0);
    table.Release();

    // The other load kind reads the same names and counts; every column but
    // the first holds the same texts, and the first column's whole rest of
    // the line begins with the first text.
    wf::TextTable other;
    wf::TextTableParseAccess::Parse(other, resource, !wholeFirstColumn);
    Check(other.GetColumnCount() == columns && other.GetRowCount() == rows);
    std::string otherDefault;
    Check(other.GetDefault(otherDefault) == defaultValue);
    const wf::TextTable& whole = wholeFirstColumn ? table : other;
    const wf::TextTable& split = wholeFirstColumn ? other : table;
    for (std::int32_t i = 0; i < columnLimit; ++i) {
        Check(other.GetColumnName(i) == table.GetColumnName(i));
        for (std::int32_t j = 0; j < rowLimit; ++j) {
            if (i == 0) {
                Check(other.GetRowName(j) == table.GetRowName(j));
                Check(whole.GetCell({0, j}).starts_with(split.GetCell({0, j})));
            } else {
                Check(other.GetCell({i, j}) == table.GetCell({i, j}));
            }
        }
    }
    return 0;
}
