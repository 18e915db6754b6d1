/*
 * Turns the bytes of a text file into a sorted lookup table and writes such lines back out. Parse
 * checks the size and the signature, then works line by line: ReadLine cuts a line, the loop takes
 * id, optional sound name and text, and DecodeText appends the text to one shared block that
 * entries address by offset and length. The sort and the removal of duplicates at the end are what
 * let Find search by halves. AppendSignature and AppendEntry write the same format, so a change to
 * escapes or separators concerns both sides.
 */
#include "engine/string_table_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "platform/file_system.h"

namespace wf {
namespace {

enum class LineKind { Entry, Ignored, Malformed };

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Writes at most MaxLoggedProblems lines about one file, then one summary
// line, so that a hostile file cannot flood the debug log.
class ProblemLog {
public:
    explicit ProblemLog(std::string_view sourceName) : sourceName_(sourceName) {}
    ~ProblemLog() {
        if (count_ > StringTableFile::MaxLoggedProblems) {
            // Printed when Parse returns and the log goes out of scope: with 20 problems, 16 have
            // their own line and this one reports 4.
            WriteDebugLogLine("%.*s: %zu further problems not listed", static_cast<int>(sourceName_.size()),
                              sourceName_.data(), count_ - StringTableFile::MaxLoggedProblems);
        }
    }
    void SkippedLine(std::size_t lineNumber, const char* reason) {
        // The count goes up even when nothing is printed, since the summary needs the total;
        // skipped lines and duplicates share the one limit.
        if (++count_ <= StringTableFile::MaxLoggedProblems) {
            WriteDebugLogLine("%.*s: line %zu skipped: %s", static_cast<int>(sourceName_.size()),
                              sourceName_.data(), lineNumber, reason);
        }
    }
    void DuplicateId(StringId id) {
        if (++count_ <= StringTableFile::MaxLoggedProblems) {
            WriteDebugLogLine("%.*s: id %d given more than once; the last line wins",
                              static_cast<int>(sourceName_.size()), sourceName_.data(), id);
        }
    }

private:
    // A view, not a copy: the caller's name has to outlive the log, because the destructor still
    // prints it.
    std::string_view sourceName_;
    std::size_t count_ = 0;
};

// Reads one line (without its line end) and steps over the line end: LF,
// CRLF or CR. The last line may have no line end.
std::string_view ReadLine(ByteReader& reader) {
    const auto* data = reinterpret_cast<const char*>(reader.Data());
    const std::size_t start = reader.Position();
    std::size_t end = start;
    while (end < reader.Size() && data[end] != '\n' && data[end] != '\r') {
        ++end;
    }
    const auto line = reader.ReadSpan(end - start);
    std::uint8_t terminator = 0;
    // An LF directly after a CR belongs to the same line end; without this step a CRLF file would
    // yield extra empty lines and the reported line numbers would run too high.
    if (!reader.AtEnd() && reader.ReadU8(terminator) && terminator == '\r' && !reader.AtEnd() &&
        reader.Data()[reader.Position()] == '\n') {
        reader.Skip(1);
    }
    return {reinterpret_cast<const char*>(line.data()), line.size()};
}

// Appends the text of an entry line to `out`, undoing the escapes. On a bad
// escape `out` may hold part of the text; the caller cuts it back.
bool DecodeText(std::string_view text, std::string& out, const char*& reason) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) {
            reason = "backslash at the end of the line";
            return false;
        }
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                reason = "unknown escape";
                return false;
        }
    }
    return true;
}

}  // namespace

const char* DescribeFileReadResult(FileReadResult result) {
    switch (result) {
        case FileReadResult::Ok:
            return "read";
        case FileReadResult::Missing:
            return "missing";
        case FileReadResult::TooLarge:
            return "too large";
        case FileReadResult::Unreadable:
            break;
    }
    return "unreadable";
}

void StringTableFile::Clear() {
    entries_.clear();
    texts_.clear();
    stats_ = {};
}

bool StringTableFile::Parse(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
    // Clearing first means that a refusal below leaves an empty table with zeroed counts, not the
    // previous file's texts.
    Clear();
    const int nameLength = static_cast<int>(std::min<std::size_t>(sourceName.size(), 200));
    if (bytes.size() > MaxFileSize) {
        WriteDebugLogLine("%.*s: refused, %zu bytes is above the limit of %zu", nameLength, sourceName.data(),
                          bytes.size(), MaxFileSize);
        ReportWarning(__LINE__, __FILE__, "bytes.size() <= MaxFileSize", "string table too large; refused");
        return false;
    }
    if (bytes.empty()) {
        return true;
    }

    ByteReader reader(bytes);
    std::string_view firstLine = ReadLine(reader);
    while (!firstLine.empty() && IsBlank(firstLine.back())) {
        firstLine.remove_suffix(1);
    }
    if (firstLine != Signature) {
        WriteDebugLogLine("%.*s: refused, the first line is not the signature", nameLength,
                          sourceName.data());
        ReportWarning(__LINE__, __FILE__, "firstLine == Signature", "not a string table file; refused");
        return false;
    }

    ProblemLog problems(sourceName.substr(0, static_cast<std::size_t>(nameLength)));
    // Decoding never lengthens a text (an escape turns two bytes into one), so this one
    // reservation holds all texts, and the size limit keeps offsets within 32 bits.
    texts_.reserve(bytes.size());
    std::size_t lineNumber = 1;
    while (!reader.AtEnd()) {
        const std::string_view line = ReadLine(reader);
        ++lineNumber;

        // A '#' starts a comment in the first column alone: " # x" goes on and is skipped as a
        // line without an id. Comments and blank lines raise lineNumber but not skippedLines.
        if (line.empty() || line[0] == '#' || std::all_of(line.begin(), line.end(), IsBlank)) {
            continue;
        }
        const char* reason = nullptr;
        // Zeroed so that the bytes after a short sound name are NUL, which GetSoundNameAt needs to
        // find its end.
        Entry entry{};
        std::size_t i = 0;
        std::uint64_t id = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            // The value sticks at 2147483648, one above the largest id, so a long run of digits
            // cannot wrap around to a valid id.
            id = std::min<std::uint64_t>(id * 10 + static_cast<std::uint64_t>(line[i] - '0'),
                                         std::uint64_t{MaxStringId} + 1);
            ++i;
        }
        if (line.find('\0') != std::string_view::npos) {
            reason = "NUL byte";
        } else if (i == 0) {
            reason = "no id at the start of the line";
        } else if (id > std::uint64_t{MaxStringId}) {
            reason = "id out of range";
        }
        // For "101:GREET01 Well met!" i is 3 at the colon, start becomes 4 and the loop stops at
        // the blank at 11, giving "GREET01".
        if (!reason && i < line.size() && line[i] == ':') {
            const std::size_t start = ++i;
            while (i < line.size() && !IsBlank(line[i])) {
                ++i;
            }
            const std::string_view sound = line.substr(start, i - start);
            if (!IsSafeResourceName(sound)) {
                reason = "bad sound name";
            } else {
                std::memcpy(entry.sound, sound.data(), sound.size());
            }
        }
        // One blank is the separator and the rest is text: "100  Hi" gives " Hi". A line of just
        // "100" is valid and has an empty text, while "100x" is skipped.
        if (!reason && i < line.size()) {
            if (IsBlank(line[i])) {
                ++i;
            } else {
                reason = "no blank between the id and the text";
            }
        }
        const std::size_t textStart = texts_.size();
        if (!reason && !DecodeText(line.substr(i), texts_, reason)) {
            // Removes the half-decoded text so that the next entry starts where this one would
            // have.
            texts_.resize(textStart);
        }
        if (reason) {
            ++stats_.skippedLines;
            problems.SkippedLine(lineNumber, reason);
            continue;
        }
        entry.id = static_cast<StringId>(id);
        entry.offset = static_cast<std::uint32_t>(textStart);
        entry.length = static_cast<std::uint32_t>(texts_.size() - textStart);
        entries_.push_back(entry);
    }

    // Sort by id; of equal ids keep the entry of the latest line.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    // The stable sort puts the latest line last in a run of equal ids. Ids 5, 5, 7 count one
    // duplicate at i = 0, then entries 1 and 2 move to places 0 and 1. A dropped entry's text
    // stays in texts_, with nothing pointing to it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].id == entries_[i].id) {
            ++stats_.duplicateIds;
            problems.DuplicateId(entries_[i].id);
            continue;
        }
        entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    entries_.shrink_to_fit();
    stats_.entries = kept;
    return true;
}

// Needs the ascending, unique ids that Parse leaves. With ids 100 and 105, a search for 101 lands
// on 105, the first id not below it, and the equality test turns it down. A later Parse on the
// same object invalidates the views.
bool StringTableFile::Find(StringId id, std::string_view& text, std::string_view& soundName) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), id,
                         [](const Entry& entry, StringId wanted) { return entry.id < wanted; });
    if (found == entries_.end() || found->id != id) {
        text = {};
        soundName = {};
        return false;
    }
    const auto index = static_cast<std::size_t>(found - entries_.begin());
    text = GetTextAt(index);
    soundName = GetSoundNameAt(index);
    return true;
}

StringId StringTableFile::GetIdAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index].id : NoStringId;
}

std::string_view StringTableFile::GetTextAt(std::size_t index) const {
    if (index >= entries_.size()) {
        return {};
    }
    return std::string_view(texts_).substr(entries_[index].offset, entries_[index].length);
}

std::string_view StringTableFile::GetSoundNameAt(std::size_t index) const {
    if (index >= entries_.size()) {
        return {};
    }
    const char* sound = entries_[index].sound;
    // A name of eight characters fills the field without a NUL; the bounded search then stops at
    // the field's end and gives length 8.
    return {sound, static_cast<std::size_t>(std::find(sound, sound + MaxSoundNameLength, '\0') - sound)};
}

void StringTableFile::AppendSignature(std::string& out) {
    out += Signature;
    out += '\n';
}

// Escapes byte by byte, so the second byte of a double-byte character that equals a backslash is
// doubled too, and DecodeText folds it back.
void StringTableFile::AppendEntry(std::string& out, StringId id, std::string_view text,
                                  std::string_view soundName) {
    if (id < 0) {
        ReportWarning(__LINE__, __FILE__, "id >= 0", "a text without an id cannot be written");
        return;
    }
    out += std::to_string(id);
    if (!soundName.empty()) {
        // A blank inside the name would be read back as its end, with the remainder taken for
        // text. A rejected name costs the sound, not the entry.
        if (IsSafeResourceName(soundName) && soundName.find_first_of(" \t") == std::string_view::npos) {
            out += ':';
            out += soundName;
        } else {
            ReportWarning(__LINE__, __FILE__, "IsSafeResourceName(soundName)", "bad sound name left out");
        }
    }
    text = text.substr(0, text.find('\0'));
    // An empty text gets no separator either: id 7 becomes the line "7", which Parse reads back as
    // an empty text.
    if (!text.empty()) {
        out += ' ';
        for (const char c : text) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    out += c;
            }
        }
    }
    out += '\n';
}

FileReadResult StringTableFile::ReadFileBytes(const std::filesystem::path& path,
                                              std::vector<std::uint8_t>& out) {
    switch (platform::ReadFileBytes(path, MaxFileSize, out)) {
        case platform::ReadFileResult::Ok:
            return FileReadResult::Ok;
        case platform::ReadFileResult::Missing:
            return FileReadResult::Missing;
        case platform::ReadFileResult::TooLarge:
            return FileReadResult::TooLarge;
        case platform::ReadFileResult::Failed:
            break;
    }
    return FileReadResult::Unreadable;
}

}  // namespace wf
