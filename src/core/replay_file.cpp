/*
 * Reads and writes a recorded session of window input as a line-based text. The format functions
 * each build one piece, and a caller joins them in order: header, then inputs, checkpoints and
 * barriers, then the end line. ParseReplayText takes such a text back through a LineReader, which
 * cuts it into numbered lines, and a ReplayParser, which reads the fixed header first and then the
 * entries until the text runs out. The first rule that is broken stops the parse with one message,
 * and no partly read file is handed out. Both directions must agree on words, escapes and field
 * order, so a change to a format function needs its counterpart in the parser.
 */
#include "core/replay_file.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace wf {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// Text of an event: bytes outside the printable ASCII range, and '%', as %XX.
std::string EncodeText(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // The leading '=' keeps an empty text a word of its own: it becomes "=", where nothing at all
    // would vanish in SplitWords and fail the value count.
    std::string out = "=";
    for (const char c : text) {
        // The cast matters where char is signed: byte 0xE9 would be negative and index outside
        // Hex, while as unsigned it gives Hex[14] and Hex[9], "%E9".
        const auto byte = static_cast<unsigned char>(c);
        // The space (0x20) is escaped too, because the line is later split at spaces: "a b%"
        // becomes "=a%20b%25".
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
    return out;
}

// A block's line keeps its spaces; control characters and '%' are %XX.
std::string EncodeBlockLine(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out = "| ";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Unlike EncodeText this leaves bytes from 0x80 up as they are. A line feed must be
        // escaped, or one string would become two lines and the block's count would be wrong. A
        // carriage return must be too, or LineReader would strip it from the end of the line.
        if (byte >= 0x20 && byte != 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
    return out + "\n";
}

// Answers -1 for a character that is no hex digit. Lower case is accepted as well, although the
// encoders write upper case.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The bytes of an encoded field from `first` on.
std::optional<std::string> DecodeFrom(std::string_view field, std::size_t first) {
    std::string out;
    for (std::size_t index = first; index < field.size(); ++index) {
        const char c = field[index];
        if (c != '%') {
            out += c;
            continue;
        }
        // Both digits must lie inside the field: in "=%4" the '%' is at index 1, and 1 + 2 reaches
        // the size 3, so the field is refused.
        if (index + 2 >= field.size()) {
            return std::nullopt;
        }
        const int high = HexValue(field[index + 1]);
        const int low = HexValue(field[index + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%41" gives (4 << 4) | 1 = 0x41, the letter 'A'. The index then skips the two digits,
        // and the loop's own step skips the '%'.
        out += static_cast<char>((high << 4) | low);
        index += 2;
    }
    return out;
}

// Only the first '=' is the marker; later ones belong to the text, so "=a=b" decodes to "a=b". A
// field without the marker is refused, while "=" alone is a valid empty text.
std::optional<std::string> DecodeText(std::string_view field) {
    if (field.empty() || field.front() != '=') {
        return std::nullopt;
    }
    return DecodeFrom(field, 1);
}

// A run of spaces counts as one separator, so no empty word is ever returned; a tab does not
// separate. The words are views into the line and live only as long as the text behind it.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < line.size()) {
        while (start < line.size() && line[start] == ' ') {
            ++start;
        }
        if (start >= line.size()) {
            break;
        }
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

// The whole word has to be the number: from_chars stops at the 'x' of "12x", so stop differs from
// end and the word is refused. It also takes no leading '+' or space, no '-' for an unsigned type,
// and reports a value too large for Number as an error instead of wrapping it.
template <typename Number>
std::optional<Number> ReadNumber(std::string_view word, Number lowest, Number highest) {
    Number value{};
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Used by the writer and by ReadInput alike, so that the two words cannot drift apart.
const char* ButtonWord(bool down) {
    return down ? "press" : "release";
}

// The lines of the text, without their line ends (LF or CR LF).
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // False at the end; a line longer than the bound is answered cut, and
    // `tooLong` says so.
    bool Next(std::string_view& line, bool& tooLong) {
        if (position_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(position_, end - position_);
        // For a last line without a line feed this goes one past the size, which the test at the
        // top takes as the end. A text that does end in a line feed yields no extra empty line.
        position_ = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Measured after the carriage return is gone, so the same content passes or fails alike
        // with either line end.
        tooLong = line.size() > MaxReplayLineBytes;
        ++number_;
        return true;
    }
    // The number of the line answered last, counting from 1 and including blank lines. Next does
    // not raise it at the end of the text, so an error about a missing line names the last line
    // that was there.
    std::size_t Number() const { return number_; }

private:
    // Not owned: the caller's text has to outlive the reader and every line taken from it.
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t number_ = 0;
};

class ReplayParser {
public:
    explicit ReplayParser(std::string_view text) : lines_(text) {}

    ReplayParseResult Parse() {
        ReplayParseResult result;
        ReplayFile file;
        // The order is fixed, since both read from the same LineReader and the entries depend on
        // the format version the header sets. On failure the partly filled local file is dropped
        // and only the error goes out.
        if (!ReadHeader(file.header) || !ReadEntries(file.entries)) {
            result.error = error_;
            return result;
        }
        result.file = std::move(file);
        return result;
    }

private:
    // Always answers false, so that a caller can record the reason and leave in one statement. The
    // number put in front is that of the line read last, so it must be called before another line
    // is taken.
    bool Fail(std::string reason) {
        error_ = "line " + std::to_string(lines_.Number()) + ": " + std::move(reason);
        return false;
    }

    // False means the end of the text and sets no error; the callers decide whether an end is
    // allowed at that point. An overlong line still answers true and is only marked in tooLong_.
    bool NextLine(std::string_view& line) {
        bool tooLong = false;
        if (!lines_.Next(line, tooLong)) {
            return false;
        }
        if (tooLong) {
            tooLong_ = true;
        }
        return true;
    }

    // The header's line that starts with the word; its other words.
    bool ReadHeaderLine(std::string_view word, std::size_t wordCount, std::vector<std::string_view>& words) {
        std::string_view line;
        if (!NextLine(line)) {
            return Fail("the file ends before its '" + std::string(word) + "' line");
        }
        if (tooLong_) {
            return Fail("the line is longer than " + std::to_string(MaxReplayLineBytes) + " bytes");
        }
        // These are views into the replay text, not into a buffer of this call, so the caller may
        // use them after further lines were read.
        words = SplitWords(line);
        if (words.empty() || words.front() != word) {
            return Fail("'" + std::string(word) + "' line expected");
        }
        // The keyword counts as a word too: "data" takes 2 values, so its line must have 3 words.
        // The keyword is then erased, and words[0] is the first value for the caller.
        if (words.size() != wordCount + 1) {
            return Fail("the '" + std::string(word) + "' line takes " + std::to_string(wordCount) +
                        " value(s)");
        }
        words.erase(words.begin());
        return true;
    }

    // `count` lines of "| text" after a counting line.
    bool ReadBlock(std::size_t count, std::vector<std::string>& out) {
        // Callers check the count against a limit before they come here, so a huge number in the
        // file cannot cause a huge reservation.
        out.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            std::string_view line;
            if (!NextLine(line)) {
                return Fail("the file ends inside a block of " + std::to_string(count) + " lines");
            }
            if (tooLong_) {
                return Fail("the line is longer than " + std::to_string(MaxReplayLineBytes) + " bytes");
            }
            if (line.size() < 2 || line.substr(0, 2) != "| ") {
                // An empty string is written as "| ". If the trailing space was lost, a bare "|"
                // still stands for that empty string. A wholly blank line does not, and is
                // refused.
                if (line != "|") {
                    return Fail("'| ' line expected (" + std::to_string(count - index) +
                                " more of the block)");
                }
                line = "| ";
            }
            // Decoding starts after the two characters "| ", so any further leading spaces are
            // part of the text: "|   x" gives two spaces and an x.
            std::optional<std::string> decoded = DecodeFrom(line, 2);
            if (!decoded) {
                return Fail("a '%' in a block's line is not followed by two hex digits");
            }
            out.push_back(std::move(*decoded));
        }
        return true;
    }

    bool ReadHeader(ReplayHeader& header) {
        std::string_view line;
        if (!NextLine(line) || line.substr(0, ReplayMagic.size()) != ReplayMagic) {
            return Fail("not a replay file (it does not begin with '" + std::string(ReplayMagic) + "')");
        }
        const std::vector<std::string_view> magic = SplitWords(line);
        // The version is looked for in the third word, which relies on ReplayMagic being two
        // words. The wide range up to 1 << 30 lets a well-formed but unsupported version get the
        // message about formats below instead of this one about a malformed line.
        const auto version =
            magic.size() == 3 ? ReadNumber<std::int32_t>(magic[2], 0, 1 << 30) : std::nullopt;
        if (!version) {
            return Fail("the first line is '" + std::string(ReplayMagic) + " <format version>'");
        }
        if (*version < OldestReplayFormatVersion || *version > ReplayFormatVersion) {
            return Fail("the file is of replay format " + std::to_string(*version) +
                        "; this program reads formats " + std::to_string(OldestReplayFormatVersion) + " to " +
                        std::to_string(ReplayFormatVersion));
        }
        // Kept for the entries, because the words allowed there depend on it.
        formatVersion_ = *version;
        std::vector<std::string_view> words;
        // From here the lines must come in exactly this order, without blank lines between them:
        // program, data, user-folder, seed, frame, settings. FormatReplayHeader writes the same
        // order.
        if (!ReadHeaderLine("program", 1, words)) {
            return false;
        }
        header.programVersion = std::string(words[0]);
        if (!ReadHeaderLine("data", 2, words)) {
            return false;
        }
        header.dataDigest = std::string(words[0]);
        const auto files = ReadNumber<std::uint64_t>(words[1], 0, MaxReplayStep);
        if (!files) {
            return Fail("the data line's file count is no number");
        }
        header.dataFiles = *files;
        if (!ReadHeaderLine("user-folder", 1, words)) {
            return false;
        }
        header.userFolderDigest = std::string(words[0]);
        if (!ReadHeaderLine("seed", 1, words)) {
            return false;
        }
        const auto seed = ReadNumber<std::uint32_t>(words[0], 0, std::numeric_limits<std::uint32_t>::max());
        if (!seed) {
            return Fail("the seed is no number of 0 to 4294967295");
        }
        header.seed = *seed;
        if (!ReadHeaderLine("frame", 2, words)) {
            return false;
        }
        const auto width = ReadNumber<std::int32_t>(words[0], 1, 1 << 16);
        const auto height = ReadNumber<std::int32_t>(words[1], 1, 1 << 16);
        if (!width || !height) {
            return Fail("the frame's size is two numbers of 1 to 65536");
        }
        header.frameWidth = *width;
        header.frameHeight = *height;
        if (!ReadHeaderLine("settings", 1, words)) {
            return false;
        }
        const auto count = ReadNumber<std::size_t>(words[0], 0, MaxReplaySettingsLines);
        if (!count) {
            return Fail("the settings take at most " + std::to_string(MaxReplaySettingsLines) + " lines");
        }
        return ReadBlock(*count, header.settingsLines);
    }

    bool ReadInput(const std::vector<std::string_view>& words, ReplayEntry& entry) {
        WindowEvent& event = entry.event;
        const std::string_view kind = words[2];
        // ReadEntries has made sure of at least three words (tick, frame, kind); with fewer, this
        // unsigned subtraction would wrap.
        const std::size_t values = words.size() - 3;
        // Answers true when the count fits; otherwise Fail records the error and its false is
        // passed on. It has to come before any words[3] or later is read.
        const auto expect = [&](std::size_t wanted) {
            return values == wanted ||
                   Fail("'" + std::string(kind) + "' takes " + std::to_string(wanted) + " value(s)");
        };
        // Coordinates may be negative, and the limit of 2 to the 20th, 1048576, applies in both
        // directions.
        constexpr std::int32_t Far = 1 << 20;
        if (kind == "move") {
            if (!expect(2)) {
                return false;
            }
            const auto x = ReadNumber<std::int32_t>(words[3], -Far, Far);
            const auto y = ReadNumber<std::int32_t>(words[4], -Far, Far);
            if (!x || !y) {
                return Fail("a point is two numbers of -1048576 to 1048576");
            }
            event.kind = WindowEventKind::MouseMove;
            event.x = *x;
            event.y = *y;
            return true;
        }
        if (kind == ButtonWord(true) || kind == ButtonWord(false)) {
            if (!expect(4)) {
                return false;
            }
            const auto button = ReadNumber<std::int32_t>(words[3], 1, 8);
            const auto x = ReadNumber<std::int32_t>(words[4], -Far, Far);
            const auto y = ReadNumber<std::int32_t>(words[5], -Far, Far);
            const auto clicks = ReadNumber<std::int32_t>(words[6], 0, 255);
            if (!button || !x || !y || !clicks) {
                return Fail("a button line is the button (1 to 8), the point and the clicks (0 to 255)");
            }
            event.kind =
                kind == ButtonWord(true) ? WindowEventKind::MouseButtonDown : WindowEventKind::MouseButtonUp;
            event.button = *button;
            event.x = *x;
            event.y = *y;
            event.clicks = *clicks;
            return true;
        }
        if (kind == "key-down" || kind == "key-up") {
            if (!expect(1)) {
                return false;
            }
            const auto key = ReadNumber<std::int32_t>(words[3], 0, 0xFFFF);
            if (!key) {
                return Fail("a key is a number of 0 to 65535");
            }
            event.kind = kind == "key-down" ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
            event.key = *key;
            return true;
        }
        if (kind == "text" || kind == "compose") {
            if (!expect(1)) {
                return false;
            }
            const std::optional<std::string> text = DecodeText(words[3]);
            if (!text) {
                return Fail("a text is '=' and its bytes, %XX for a byte outside the printable ones");
            }
            event.kind = kind == "text" ? WindowEventKind::TextInput : WindowEventKind::TextComposition;
            event.text = *text;
            return true;
        }
        if (kind == "minimised" || kind == "restored") {
            if (!expect(0)) {
                return false;
            }
            event.kind = kind == "minimised" ? WindowEventKind::Minimised : WindowEventKind::Restored;
            return true;
        }
        // A barrier line in a file of format 1 also ends up here, since ReadEntries recognises
        // that word only from format 2 on.
        return Fail("unknown input '" + std::string(kind) + "'");
    }

    bool ReadEntries(std::vector<ReplayEntry>& entries) {
        std::uint64_t lastTick = 0;
        std::uint64_t lastFrame = 0;
        std::size_t reportLines = 0;
        std::string_view line;
        bool ended = false;
        while (NextLine(line)) {
            if (tooLong_) {
                return Fail("the line is longer than " + std::to_string(MaxReplayLineBytes) + " bytes");
            }
            // Blank lines are allowed between entries and after the end line, but not inside a
            // block. A line of spaces alone is not empty here and fails the word count below.
            if (line.empty()) {
                continue;
            }
            if (ended) {
                return Fail("a line after the end");
            }
            const std::vector<std::string_view> words = SplitWords(line);
            if (words.size() < 3) {
                return Fail("a line is '<tick> <frame> <what> ...'");
            }
            const auto tick = ReadNumber<std::uint64_t>(words[0], 0, MaxReplayStep);
            const auto frame = ReadNumber<std::uint64_t>(words[1], 0, MaxReplayStep);
            if (!tick || !frame) {
                return Fail("the tick and the frame are numbers of 0 to " + std::to_string(MaxReplayStep));
            }
            // Equal values pass, so several entries can share a tick or a frame. The two are
            // checked separately: after "10 20", "10 21" is fine, but "11 19" is refused for its
            // frame.
            if (*tick < lastTick) {
                return Fail("tick " + std::to_string(*tick) + " comes after tick " +
                            std::to_string(lastTick) + " (the ticks go backwards)");
            }
            if (*frame < lastFrame) {
                return Fail("frame " + std::to_string(*frame) + " comes after frame " +
                            std::to_string(lastFrame) + " (the frames go backwards)");
            }
            lastTick = *tick;
            lastFrame = *frame;
            ReplayEntry entry;
            entry.tick = *tick;
            entry.frame = *frame;
            // Taken before ReadBlock moves the reader on, so a checkpoint carries the number of
            // its own line and not that of its last report line.
            entry.line = lines_.Number();
            if (words[2] == "checkpoint") {
                if (words.size() != 5) {
                    return Fail("a checkpoint line is '<tick> <frame> checkpoint <name> <report lines>'");
                }
                if (!IsCheckpointName(words[3])) {
                    return Fail("a checkpoint's name is 1 to 64 letters, digits, '-', '_' or '.'");
                }
                const auto count = ReadNumber<std::size_t>(words[4], 0, MaxReplayReportLines);
                // The limit holds for the reports of the whole file together, not for each
                // checkpoint: this count is added to those read before, and the test comes before
                // the block is read.
                if (!count || reportLines + *count > MaxReplayReportLines) {
                    return Fail("the reports take at most " + std::to_string(MaxReplayReportLines) +
                                " lines");
                }
                reportLines += *count;
                entry.kind = ReplayEntryKind::Checkpoint;
                entry.name = std::string(words[3]);
                if (!ReadBlock(*count, entry.report)) {
                    return false;
                }
            } else if (words[2] == "barrier" && formatVersion_ >= 2) {
                // Tick, frame, the word "barrier" and the name make four words, and the players
                // follow. Five words are thus one player, and 4 + MaxBarrierPlayers is the largest
                // line allowed.
                if (words.size() < 5 || words.size() > 4 + MaxBarrierPlayers) {
                    return Fail("a barrier line is '<tick> <frame> barrier <name> <player>...' (1 to " +
                                std::to_string(MaxBarrierPlayers) + " players)");
                }
                if (!IsCheckpointName(words[3])) {
                    return Fail("a barrier's name is 1 to 64 letters, digits, '-', '_' or '.'");
                }
                // A name met twice would pass on the first meeting's release.
                if (std::any_of(entries.begin(), entries.end(), [&](const ReplayEntry& earlier) {
                        return earlier.kind == ReplayEntryKind::Barrier && earlier.name == words[3];
                    })) {
                    return Fail("the barrier " + std::string(words[3]) + " is met twice");
                }
                entry.kind = ReplayEntryKind::Barrier;
                entry.name = std::string(words[3]);
                for (std::size_t word = 4; word < words.size(); ++word) {
                    if (!IsCheckpointName(words[word])) {
                        return Fail(
                            "a barrier's player is named like a checkpoint (1 to 64 letters, digits, "
                            "'-', '_' or '.')");
                    }
                    entry.players.emplace_back(words[word]);
                }
            } else if (words[2] == "end") {
                if (words.size() != 3) {
                    return Fail("the end line is '<tick> <frame> end'");
                }
                entry.kind = ReplayEntryKind::End;
                // The loop goes on after the end line so that any further line with content is
                // reported instead of being ignored.
                ended = true;
            } else if (!ReadInput(words, entry)) {
                return false;
            }
            entries.push_back(std::move(entry));
        }
        // An end line is not demanded: a text that stops after a complete entry is accepted, and
        // its last entry is then of another kind. Code using the entries must not count on finding
        // an End.
        return true;
    }

    LineReader lines_;
    std::string error_;
    std::int32_t formatVersion_ = ReplayFormatVersion;
    // Never reset once set; the checks that follow a read use it to end the parse.
    bool tooLong_ = false;
};

}  // namespace

bool IsCheckpointName(std::string_view name) {
    // A leading dot is refused, which also rules out the names "." and "..". A dot further on, as
    // in "town.2", is fine.
    if (name.empty() || name.size() > MaxCheckpointNameLength || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        // No space is allowed, so a name always stays one word of its line. The plain comparisons
        // do not depend on the locale, as isalnum would.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

ReplayParseResult ParseReplayText(std::string_view text) {
    if (text.size() > MaxReplayFileBytes) {
        ReplayParseResult result;
        result.error = "the file is larger than " + std::to_string(MaxReplayFileBytes) + " bytes";
        return result;
    }
    if (text.empty()) {
        ReplayParseResult result;
        result.error = "the file is empty";
        return result;
    }
    return ReplayParser(text).Parse();
}

// Writes the current format version whatever file the header came from. The program version and
// the two digests go out unescaped, so each must be one non-empty word without spaces, or
// ReadHeaderLine counts the wrong number of values.
std::string FormatReplayHeader(const ReplayHeader& header) {
    std::string text = std::string(ReplayMagic) + " " + std::to_string(ReplayFormatVersion) + "\n";
    text += "program " + header.programVersion + "\n";
    text += "data " + header.dataDigest + " " + std::to_string(header.dataFiles) + "\n";
    text += "user-folder " + header.userFolderDigest + "\n";
    text += "seed " + std::to_string(header.seed) + "\n";
    text += "frame " + std::to_string(header.frameWidth) + " " + std::to_string(header.frameHeight) + "\n";
    text += "settings " + std::to_string(header.settingsLines.size()) + "\n";
    for (const std::string& line : header.settingsLines) {
        text += EncodeBlockLine(line);
    }
    return text;
}

// A new event kind needs a case here and its word in ReadInput, with the values in the same order.
// For example, button 1 pressed at (40, 25) with 2 clicks, tick 7 and frame 9, gives "7 9 press 1
// 40 25 2".
std::optional<std::string> FormatReplayInput(std::uint64_t tick, std::uint64_t frame,
                                             const WindowEvent& event) {
    std::string text = std::to_string(tick) + " " + std::to_string(frame) + " ";
    switch (event.kind) {
        case WindowEventKind::MouseMove:
            text += "move " + std::to_string(event.x) + " " + std::to_string(event.y);
            break;
        case WindowEventKind::MouseButtonDown:
        case WindowEventKind::MouseButtonUp:
            text += std::string(ButtonWord(event.kind == WindowEventKind::MouseButtonDown)) + " " +
                    std::to_string(event.button) + " " + std::to_string(event.x) + " " +
                    std::to_string(event.y) + " " + std::to_string(event.clicks);
            break;
        case WindowEventKind::KeyDown:
        case WindowEventKind::KeyUp:
            text += std::string(event.kind == WindowEventKind::KeyDown ? "key-down " : "key-up ") +
                    std::to_string(event.key);
            break;
        case WindowEventKind::TextInput:
            text += "text " + EncodeText(event.text);
            break;
        case WindowEventKind::TextComposition:
            text += "compose " + EncodeText(event.text);
            break;
        case WindowEventKind::Minimised:
            text += "minimised";
            break;
        case WindowEventKind::Restored:
            text += "restored";
            break;
        case WindowEventKind::CloseRequested:
        case WindowEventKind::None:
            // The format has no word for these two kinds. The caller gets no line for them and has
            // nothing to write.
            return std::nullopt;
    }
    return text + "\n";
}

// The name is written as given, so the caller must pass one that IsCheckpointName accepts. The
// count on the line equals the number of block lines even if a report string contains a line feed,
// because that is escaped: two strings at tick 12, frame 30 give "12 30 checkpoint start 2" and
// two "| " lines.
std::string FormatReplayCheckpoint(std::uint64_t tick, std::uint64_t frame, std::string_view name,
                                   const std::vector<std::string>& report) {
    std::string text = std::to_string(tick) + " " + std::to_string(frame) + " checkpoint " +
                       std::string(name) + " " + std::to_string(report.size()) + "\n";
    for (const std::string& line : report) {
        text += EncodeBlockLine(line);
    }
    return text;
}

// Applies the parser's own limits to the names and the number of players, and gives no line at all
// if one of them fails. It cannot see earlier barriers, so keeping each barrier name unique within
// a file is up to the caller.
std::optional<std::string> FormatReplayBarrier(std::uint64_t tick, std::uint64_t frame, std::string_view name,
                                               const std::vector<std::string>& players) {
    if (!IsCheckpointName(name) || players.empty() || players.size() > MaxBarrierPlayers) {
        return std::nullopt;
    }
    std::string text = std::to_string(tick) + " " + std::to_string(frame) + " barrier " + std::string(name);
    for (const std::string& player : players) {
        if (!IsCheckpointName(player)) {
            return std::nullopt;
        }
        text += " " + player;
    }
    return text + "\n";
}

// Has to be the last line with content. Its tick and frame must not be lower than those of the
// entry before it, as for the other entries.
std::string FormatReplayEnd(std::uint64_t tick, std::uint64_t frame) {
    return std::to_string(tick) + " " + std::to_string(frame) + " end\n";
}

}  // namespace wf
