#pragma once

// Text fixtures: files written with a chosen line end, so that every text
// reader is tested with LF, CRLF and CR files and with no final line break.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wf::test {

enum class LineEnd { LF, CRLF, CR };

inline constexpr LineEnd AllLineEnds[] = {LineEnd::LF, LineEnd::CRLF, LineEnd::CR};

const char* LineEndName(LineEnd lineEnd);

// Joins lines with the line end; `finalLineEnd` adds one after the last line.
std::string JoinLines(const std::vector<std::string>& lines, LineEnd lineEnd, bool finalLineEnd = true);

// Writes bytes to a file, creating its folder; answers false on failure.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace wf::test
