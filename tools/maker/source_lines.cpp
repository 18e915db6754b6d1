/*
 * Reads text sources from the sample folder and breaks them into numbered lines of words, with
 * small helpers for checking the words. ReadSourceFile goes through ReadSourceBytes, which decides
 * whether a file is acceptable, and then SplitSourceText, which trims each line and has SplitWords
 * cut it up. Problems go to the report with the file's display name; there is no state shared
 * between calls.
 */
#include "source_lines.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/name_check.h"

namespace wf::maker {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether `path` lies inside `root` once both are made absolute and normal
// (a source given by a link, or a path with "..", that leaves the root fails).
bool LiesInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    std::error_code error;
    // Resolves links and ".." in the part of the path that exists, so the comparison is between
    // real places. A path that cannot be resolved counts as outside.
    const std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    if (error) {
        return false;
    }
    const std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    auto baseIt = base.begin();
    auto fullIt = full.begin();
    // Comparing whole path parts keeps a sibling out: "/a/sample2" is not inside "/a/sample",
    // though the text of one begins with the other.
    for (; baseIt != base.end(); ++baseIt, ++fullIt) {
        if (fullIt == full.end() || *fullIt != *baseIt) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string DisplayPath(const std::filesystem::path& root, const std::filesystem::path& path) {
    // Lexically: a link is named as the link, not as what it leads to.
    std::filesystem::path relative = path.lexically_relative(root);
    // An empty result means that no relative path can be formed, for example between an absolute
    // and a relative path; the path is then shown as given.
    if (relative.empty()) {
        relative = path;
    }
    return relative.generic_string();
}

bool ReadSourceBytes(const std::filesystem::path& root, const std::filesystem::path& path, std::string& bytes,
                     MakerReport& report) {
    const std::string display = DisplayPath(root, path);
    std::error_code error;
    // symlink_status does not follow a link in the last part of the path, so a linked file is
    // refused here. A linked folder further up gets through, and LiesInside catches it if it leads
    // out of the root.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        report.Error(display, 0, "not a plain file (links and other kinds are refused)");
        return false;
    }
    if (!LiesInside(root, path)) {
        report.Error(display, 0, "lies outside the sample folder");
        return false;
    }
    // The size is checked before reading, so an oversized file is not loaded into memory. A file
    // of exactly MaxSourceBytes passes.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MaxSourceBytes) {
        report.Error(display, 0, "cannot be read or is larger than 4 MiB");
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        report.Error(display, 0, "cannot be opened");
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    // On this failure bytes is already filled, so callers must go by the return value and not by
    // the content.
    if (bytes.find('\0') != std::string::npos) {
        report.Error(display, 0, "holds a NUL byte: a source is text");
        return false;
    }
    return true;
}

bool ReadSourceFile(const std::filesystem::path& root, const std::filesystem::path& path, SourceFile& source,
                    MakerReport& report) {
    std::string bytes;
    if (!ReadSourceBytes(root, path, bytes, report)) {
        return false;
    }
    // The result is true even if some lines had errors: SplitSourceText reports and leaves out
    // such lines, so success here does not mean a clean report.
    source = SplitSourceText(DisplayPath(root, path), bytes, report);
    return true;
}

// A quotation mark opens a quoted word only at the start of a word: say "two words" gives two
// words in all, while a"b c" splits into a"b and c". An empty pair of marks gives an empty word,
// and there is no escape for a mark inside quotes. On failure the words found so far remain in the
// list.
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

SourceFile SplitSourceText(std::string_view displayName, std::string_view text, MakerReport& report) {
    SourceFile source;
    source.displayName = std::string(displayName);
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        // Blank lines and comments are counted too, so the numbers match what an editor shows.
        ++number;
        const std::string_view raw = text.substr(start, end - start);
        // CR LF is one line end.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            // Steps onto the LF so that start lands after both bytes; otherwise the pair would
            // count as two lines and later numbers would be off.
            ++end;
        }
        start = end + 1;

        const std::string_view trimmed = Trim(raw);
        // A '#' after other text on the line is ordinary content.
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        SourceLine line;
        line.number = number;
        line.text = std::string(trimmed);
        // Taken from the raw line, since the trimmed one has lost its leading blanks.
        line.indented = !raw.empty() && IsBlank(raw.front());
        if (!SplitWords(trimmed, line.words)) {
            report.Error(source.displayName, number, "a quotation mark is not closed");
            // Reading goes on with the next line, so one run reports every line with an open
            // quotation mark.
            continue;
        }
        source.lines.push_back(std::move(line));
    }
    return source;
}

bool CheckResourceName(std::string_view name, std::string_view what, const std::string& file, int line,
                       MakerReport& report) {
    if (IsSafeResourceName(name)) {
        return true;
    }
    report.Error(file, line,
                 std::string("the ") + std::string(what) + " name \"" + std::string(name) +
                     "\" is not a resource name (1 to 8 characters, no path separator, colon, \"..\" or "
                     "control character)");
    return false;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Bytes outside a to z stay as they are, so the result does not depend on the locale.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The limit of 12 characters, sign included, keeps the sum far below the range of long long, so
// the loop cannot overflow. A lone sign is refused, leading zeros are accepted ("-0012" gives
// -12), and value is left untouched on failure.
bool ParseInteger(std::string_view word, long long low, long long high, long long& value) {
    if (word.empty() || word.size() > 12) {
        return false;
    }
    bool negative = false;
    std::size_t i = 0;
    if (word[0] == '-' || word[0] == '+') {
        negative = word[0] == '-';
        i = 1;
    }
    if (i == word.size()) {
        return false;
    }
    long long result = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
        result = result * 10 + (word[i] - '0');
    }
    if (negative) {
        result = -result;
    }
    if (result < low || result > high) {
        return false;
    }
    value = result;
    return true;
}

}  // namespace wf::maker
