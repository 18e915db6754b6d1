#pragma once

// The string table file: our own small text format of texts by numeric id
// (described in docs/formats.md, "String tables"). The main and alternate
// text tables and the store of texts that players typed use it alike.
//
//     WAYFARER TEXTS 1
//     # a comment
//     100 Hello, <CHARNAME>.
//     101:GREET01 Well met!\nHow fare you?
//
// StringTableFile holds one parsed file: every text decoded into one block of
// bytes and a table of entries sorted by id, so that a file of many small
// texts costs little memory and a lookup is a binary search. Text bytes are
// kept exactly as they are in the file apart from the escapes; nothing is
// reinterpreted, so texts in a double-byte code page pass through unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

// A numeric string id. Texts have the ids 0 to MaxStringId; -1 names no text.
using StringId = std::int32_t;
inline constexpr StringId NoStringId = -1;
inline constexpr StringId MaxStringId = std::numeric_limits<StringId>::max();

// What a parse met; skipped lines and duplicates are also written to the
// debug log (at most MaxLoggedProblems lines per file, then one summary).
struct StringTableParseStats {
    std::size_t entries = 0;       // texts kept
    std::size_t skippedLines = 0;  // lines that did not parse
    std::size_t duplicateIds = 0;  // entries replaced by a later line of the same id
};

enum class FileReadResult { Ok, Missing, TooLarge, Unreadable };

// A few words for reports: "read", "missing", "too large" or "unreadable".
const char* DescribeFileReadResult(FileReadResult result);

class StringTableFile {
public:
    // The first line of every file; the number is the format version.
    static constexpr std::string_view Signature = "WAYFARER TEXTS 1";
    // Files above this size are refused without being read.
    static constexpr std::size_t MaxFileSize = 64u * 1024u * 1024u;
    // Longest sound name: sounds are resources, named by at most 8 characters.
    static constexpr std::size_t MaxSoundNameLength = 8;
    static constexpr std::size_t MaxLoggedProblems = 16;

    // Parses a whole file image. A 0-byte image is an empty table. An image
    // that does not start with the signature line, or is larger than
    // MaxFileSize, is refused: the answer is false, the table is left empty
    // and the refusal is reported as a warning. Lines that do not parse are
    // skipped; of two entries with the same id the later one wins.
    // `sourceName` only names the bytes in reports.
    bool Parse(std::span<const std::uint8_t> bytes, std::string_view sourceName);
    bool Parse(std::string_view bytes, std::string_view sourceName) {
        return Parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                     sourceName);
    }

    // The text and sound name of an id; false (and both views empty) when the
    // table has no entry for it. The views live as long as this table.
    bool Find(StringId id, std::string_view& text, std::string_view& soundName) const;

    std::size_t GetEntryCount() const { return entries_.size(); }
    // Entries in ascending id order, index 0 to GetEntryCount() - 1.
    StringId GetIdAt(std::size_t index) const;
    std::string_view GetTextAt(std::size_t index) const;
    std::string_view GetSoundNameAt(std::size_t index) const;

    const StringTableParseStats& GetStats() const { return stats_; }

    // Writing: the signature line, then one line per entry. The text is
    // escaped so that the line reads back as the same bytes; a NUL byte
    // cannot be written and ends the text. `soundName` must be empty or a
    // valid sound name (it is left out otherwise, with a warning).
    static void AppendSignature(std::string& out);
    static void AppendEntry(std::string& out, StringId id, std::string_view text,
                            std::string_view soundName = {});

    // Reads a whole file of at most MaxFileSize bytes into `out`.
    static FileReadResult ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

private:
    struct Entry {
        StringId id;
        std::uint32_t offset;  // into texts_
        std::uint32_t length;
        char sound[MaxSoundNameLength];  // NUL-padded, no terminator
    };

    void Clear();

    std::vector<Entry> entries_;
    std::string texts_;
    StringTableParseStats stats_;
};

}  // namespace wf
