#pragma once
// The sample's text sources, read line by line. Every source is a text file
// inside the sample folder: lines end with LF, CR LF or CR; a line whose
// first non-blank byte is '#' is a comment; blanks at both ends are dropped.
// A line is split into words at blanks, and a word that starts with a
// quotation mark runs to the next one (the marks are not part of it), so
// that a text with blanks is one word.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maker_report.h"

namespace wf::maker {

struct SourceLine {
    int number = 0;
    // The whole line without its blanks at both ends.
    std::string text;
    std::vector<std::string> words;
    // Whether the line started with a blank (a line that belongs to the one
    // above it in the forms that nest).
    bool indented = false;
};

struct SourceFile {
    // The file's name as the reports give it: its path within the sample.
    std::string displayName;
    std::vector<SourceLine> lines;
};

// Sources larger than this are refused: no sample source comes near it.
inline constexpr std::size_t MaxSourceBytes = 4u * 1024u * 1024u;

// Reads `path`, which must be a regular file (not a link) inside `root`.
// False, with one error, when it cannot be read, lies outside the root, is
// too large or holds a NUL byte.
bool ReadSourceFile(const std::filesystem::path& root, const std::filesystem::path& path, SourceFile& source,
                    MakerReport& report);
// The same over text already in memory (tests, generated sources).
SourceFile SplitSourceText(std::string_view displayName, std::string_view text, MakerReport& report);

// Reads the raw bytes of a source under the same rules (for the sources
// that are copied as they are).
bool ReadSourceBytes(const std::filesystem::path& root, const std::filesystem::path& path, std::string& bytes,
                     MakerReport& report);

// Splits one line into words (quoted words keep their blanks). False when a
// quotation mark is not closed.
bool SplitWords(std::string_view line, std::vector<std::string>& words);

// The path of `path` relative to `root`, with '/' between its parts.
std::string DisplayPath(const std::filesystem::path& root, const std::filesystem::path& path);

// Checks a name that a source gives for a resource: the engine's rules
// (1 to 8 characters, no separator, colon, "..", control character). The
// error names the file and the line. `what` says what the name is for.
bool CheckResourceName(std::string_view name, std::string_view what, const std::string& file, int line,
                       MakerReport& report);

// Upper case of ASCII letters.
std::string UpperCase(std::string_view text);

// A decimal integer word; false when it is none or out of the range.
bool ParseInteger(std::string_view word, long long low, long long high, long long& value);

}  // namespace wf::maker
