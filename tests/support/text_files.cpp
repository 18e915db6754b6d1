#include "support/text_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace wf::test {

const char* LineEndName(LineEnd lineEnd) {
    switch (lineEnd) {
        case LineEnd::LF:
            return "LF";
        case LineEnd::CRLF:
            return "CRLF";
        case LineEnd::CR:
            return "CR";
    }
    return "?";
}

std::string JoinLines(const std::vector<std::string>& lines, LineEnd lineEnd, bool finalLineEnd) {
    const char* separator = lineEnd == LineEnd::LF ? "\n" : lineEnd == LineEnd::CRLF ? "\r\n" : "\r";
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalLineEnd) {
            text += separator;
        }
    }
    return text;
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace wf::test
