#pragma once
// Writes text tables (type 1012, resources/text_table.h): the signature
// line, the default value, the column names, then one line a row (its name
// and a text a column), separated by blanks and ended by line feeds. The
// rule tables are text tables.
#include <cstdint>
#include <string>
#include <vector>

namespace wf::authoring {

class TextTableWriter {
public:
    explicit TextTableWriter(std::string defaultValue = "0");

    TextTableWriter& Columns(std::vector<std::string> names);
    // A row of the name; its cells in column order.
    TextTableWriter& Row(std::string name, std::vector<std::string> cells);
    TextTableWriter& Row(std::string name, const std::vector<std::int32_t>& cells);

    std::string Build() const;

private:
    struct TableRow {
        std::string name;
        std::vector<std::string> cells;
    };

    std::string default_;
    std::vector<std::string> columns_;
    std::vector<TableRow> rows_;
};

}  // namespace wf::authoring
