/*
 * Builds text with a chosen line end and carries bytes to and from files.
 */
#include "support/text_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "authoring/resource_folder_writer.h"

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
        // The lines "a" and "b" with CRLF and no final line end give "a\r\nb"; an empty list gives
        // empty text even when a final line end is asked for.
        if (i + 1 < lines.size() || finalLineEnd) {
            text += separator;
        }
    }
    return text;
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    return authoring::WriteFileBytes(path, bytes);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CRLF from being translated. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace wf::test
