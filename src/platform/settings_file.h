#pragma once

// The settings file: an INI-style text of "[section]" headers and "key=value"
// lines. Section and key names are compared without regard to letter case.
// Reads follow the classic profile calls: a missing key gives the caller's
// default. A write changes one line (or adds one, or a section) and keeps
// every other line, comment and blank line exactly as it was; it is saved at
// once by writing a temporary file beside the original and renaming it over
// the original, so a failed write never loses the file.
//
// Lines that are neither a header nor a key line (comments starting with ';'
// or '#', "[" without "]", "=" without a key, anything else) are kept and
// otherwise ignored, as are key lines before the first header. LF, CRLF and CR
// line ends are read; a written line takes the file's own line end (that of
// its first line; LF for a new file), except that a CR end before an empty LF
// line is written as CRLF, so that the two never read back as one line end.
//
// A file that exists but cannot be read (not a regular file, unreadable, or
// larger than MaxFileBytes) reads as all defaults and is never overwritten;
// LastError says why. A file that is no text at all (it holds a NUL byte or
// another control byte than tab, LF and CR: a damaged disk block, a binary
// written in its place) is moved aside to "<name>.bad", replacing an older
// one, and the settings start empty, so the first write makes a fresh file
// instead of appending to the damage; SetAsidePath names where it went.
//
// A key may carry a comment line of ours right above it, "; <key>: <text>":
// a write with a comment puts it there (or replaces the one already there),
// and a line above that does not start so is the user's and is kept.
// One object may be used from several threads.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace wf::platform {

class SettingsFile {
public:
    // A settings file is a few KiB; anything beyond this is not one.
    static constexpr std::size_t MaxFileBytes = 4 * 1024 * 1024;

    // A settings text held in memory only: writes change it, nothing is saved.
    SettingsFile() = default;
    // The file at path, read now. A missing file reads as empty; the first
    // write creates it (and its folder).
    explicit SettingsFile(std::filesystem::path path);
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Replaces the content with text (as if the file held it); a text over
    // MaxFileBytes is refused and leaves the content empty and unwritable.
    bool LoadFromText(std::string_view text);
    // The content as it would be saved.
    std::string ToText() const;

    // The key's value read as an integer: optional blanks, an optional sign and
    // the decimal digits up to the first other character ("-7x" is -7),
    // clamped to the 32-bit range. A missing key, or a value without digits
    // (empty, "abc"), gives defaultValue.
    std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // The key's value without surrounding blanks and without a pair of
    // quotes (double or single) around it; a missing key gives defaultValue.
    std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Sets the key (its first occurrence, else a new line at the end of the
    // section, else a new section at the end) and saves. Answers false, with
    // nothing changed, when the names or value cannot be written as one line
    // (a line break or NUL; a ']' in a section; an empty key, '=' in a key or
    // a key starting like a header or comment) or the file cannot be saved.
    // Blanks around section and key names are ignored, as on reading.
    bool WriteText(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view key, std::int32_t value);
    // The same, with our comment line right above the key: "; <key>: <comment>"
    // (an empty comment writes none and leaves one already there). A comment
    // with a line break or NUL is refused as a value would be.
    bool WriteText(std::string_view section, std::string_view key, std::string_view value,
                   std::string_view comment);
    bool WriteInt(std::string_view section, std::string_view key, std::int32_t value,
                  std::string_view comment);

    // A key that was renamed: when the section holds oldKey, its line takes
    // newKey's name (keeping its value and place) unless newKey is already
    // there, in which case the old line goes; the old key's comment of ours
    // goes with it. Saved at once; false when there was nothing to rename or
    // it could not be saved (a rename
    // that cannot be saved now is still read, and saved by the next write).
    bool RenameKey(std::string_view section, std::string_view oldKey, std::string_view newKey);

    // The names of the keys of a section, in file order (a key that occurs
    // twice is named once); empty when the section is missing.
    std::vector<std::string> ReadKeys(std::string_view section) const;
    // Whether the section holds the key (names compared as on reading).
    bool HasKey(std::string_view section, std::string_view key) const;

    // The last problem met reading or writing; empty when there was none
    // (cleared by a successful write).
    std::string LastError() const;
    const std::filesystem::path& Path() const { return path_; }
    // Where a file that was no text was moved when it was read; empty when
    // that did not happen.
    std::filesystem::path SetAsidePath() const;

private:
    enum class LineEnd : std::uint8_t { None, LF, CRLF, CR };
    struct Line {
        std::string text;
        LineEnd end;
    };

    void LoadFromFile();
    void Parse(std::string_view text);
    // Index of the key's line, or lines.size() when it is not there.
    static std::size_t FindKey(const std::vector<Line>& lines, std::string_view section,
                               std::string_view key);
    static void SetValue(std::vector<Line>& lines, LineEnd style, std::string_view section,
                         std::string_view key, std::string_view value);
    static std::string Render(const std::vector<Line>& lines);
    bool Save(const std::string& text);
    // Changes the lines to `changed` once they are saved; false (nothing
    // changed) when they cannot be.
    bool Commit(std::vector<Line> changed);
    void SetAside();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::vector<Line> lines_;
    LineEnd style_ = LineEnd::LF;
    // False when an existing file could not be read: saving would lose it.
    bool writable_ = true;
    std::string lastError_;
    std::filesystem::path setAsidePath_;
};

}  // namespace wf::platform
