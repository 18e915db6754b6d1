#include "authoring/text_table_writer.h"

#include <utility>

namespace wf::authoring {

TextTableWriter::TextTableWriter(std::string defaultValue) : default_(std::move(defaultValue)) {}

TextTableWriter& TextTableWriter::Columns(std::vector<std::string> names) {
    columns_ = std::move(names);
    return *this;
}

TextTableWriter& TextTableWriter::Row(std::string name, std::vector<std::string> cells) {
    rows_.push_back({std::move(name), std::move(cells)});
    return *this;
}

TextTableWriter& TextTableWriter::Row(std::string name, const std::vector<std::int32_t>& cells) {
    std::vector<std::string> texts;
    for (const std::int32_t cell : cells) {
        texts.push_back(std::to_string(cell));
    }
    return Row(std::move(name), std::move(texts));
}

std::string TextTableWriter::Build() const {
    // The column line is indented past the row names, as tables are laid
    // out by hand; the reader takes any run of blanks as one separator.
    std::string text = "2DA V1.0\n" + default_ + "\n     ";
    for (const std::string& column : columns_) {
        text += " " + column;
    }
    text += "\n";
    for (const TableRow& row : rows_) {
        text += row.name;
        for (const std::string& cell : row.cells) {
            text += " " + cell;
        }
        text += "\n";
    }
    return text;
}

}  // namespace wf::authoring
