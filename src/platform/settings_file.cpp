#include "platform/settings_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/atomic_file.h"
#include "platform/system_error_text.h"

namespace wf::platform {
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

// What one line of the file is.
struct LineMeaning {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;     // the section or key name, trimmed
    std::size_t valueStart{};  // for a key line: where the value starts (after '=' and blanks)
};

LineMeaning Classify(std::string_view text) {
    LineMeaning meaning;
    const std::string_view content = Trim(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') {
        return meaning;
    }
    if (content.front() == '[') {
        const std::size_t close = content.find(']');
        if (close != std::string_view::npos) {
            meaning.kind = LineMeaning::Section;
            meaning.name = Trim(content.substr(1, close - 1));
        }
        return meaning;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return meaning;
    }
    meaning.name = Trim(text.substr(0, equals));
    if (meaning.name.empty()) {
        return meaning;
    }
    meaning.kind = LineMeaning::Key;
    meaning.valueStart = equals + 1;
    while (meaning.valueStart < text.size() && IsBlank(text[meaning.valueStart])) {
        ++meaning.valueStart;
    }
    return meaning;
}

std::string_view Unquote(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Optional blanks, an optional sign, then decimal digits up to the first other
// character; no digits give 0.
// The leading integer of the text; nothing when there are no digits.
std::optional<std::int32_t> ParseLeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a magnitude that stops growing just past the 32-bit range.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), Limit);
    }
    if (i == firstDigit) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

// Why a section, key or value cannot be written as one line that reads back
// the same; empty when it can.
std::string_view WriteRefusal(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreakOrNul(section) || section.find(']') != section.npos) {
        return "the section name holds a line break, NUL or ']'";
    }
    if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != key.npos || key.front() == '[' ||
        key.front() == ';' || key.front() == '#') {
        return "the key name is empty, holds a line break, NUL or '=', or starts with '[', ';' or '#'";
    }
    if (HasLineBreakOrNul(value)) {
        return "the value holds a line break or NUL";
    }
    return {};
}

// A text that no editor or program of ours writes into a settings file: a
// NUL, or several control bytes that make more than one byte of a hundred.
// A stray one (an end-of-file mark of an old editor, a form feed, a pasted
// escape) is no reason to drop every setting.
bool IsNoText(std::string_view bytes) {
    std::size_t controlBytes = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            return true;
        }
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) {
            ++controlBytes;
        }
    }
    constexpr std::size_t FewControlBytes = 3;
    return controlBytes > FewControlBytes && controlBytes * 100 > bytes.size();
}

// Where a damaged file is kept: beside the file a link names (the link stays,
// so that the fresh file is written where the user keeps it), under the
// first of ".bad", ".bad.1" .. ".bad.9" that is free, so that an earlier
// damaged copy is not written over; the last one is reused.
struct SetAsideMove {
    std::filesystem::path source;
    std::filesystem::path aside;
};

SetAsideMove AsideMoveOf(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path source = file;
    if (std::filesystem::is_symlink(file, error)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
        if (!error) {
            source = target;
        }
    }
    constexpr int MaxNumberedCopies = 9;
    std::filesystem::path aside;
    for (int number = 0; number <= MaxNumberedCopies; ++number) {
        aside = source;
        aside += number == 0 ? std::string(".bad") : ".bad." + std::to_string(number);
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, error))) {
            break;
        }
    }
    return {source, aside};
}

// Whether the line is our comment of the key: "; <key>:" (blanks allowed
// around the key, which is compared without case).
bool IsCommentOf(std::string_view text, std::string_view key) {
    std::string_view content = Trim(text);
    if (content.empty() || content.front() != ';') {
        return false;
    }
    content = Trim(content.substr(1));
    const std::size_t colon = content.find(':');
    return colon != std::string_view::npos && EqualIgnoringCase(Trim(content.substr(0, colon)), key);
}

std::string CommentLine(std::string_view key, std::string_view comment) {
    return "; " + std::string(key) + ": " + std::string(comment);
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {
    LoadFromFile();
}

void SettingsFile::LoadFromFile() {
    const int descriptor = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno != ENOENT) {
            writable_ = false;
            lastError_ = SystemErrorText("cannot open settings file", path_, errno);
        }
        return;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        writable_ = false;
        lastError_ = "not a regular file: " + path_.string();
        close(descriptor);
        return;
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            writable_ = false;
            lastError_ = SystemErrorText("cannot read settings file", path_, errno);
            close(descriptor);
            return;
        }
        if (count == 0) {
            break;
        }
        // The size is checked as the bytes come, since the file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(count) > MaxFileBytes) {
            writable_ = false;
            lastError_ =
                "settings file larger than " + std::to_string(MaxFileBytes) + " bytes: " + path_.string();
            close(descriptor);
            return;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    close(descriptor);
    if (IsNoText(bytes)) {
        SetAside();
        return;
    }
    Parse(bytes);
}

void SettingsFile::SetAside() {
    auto [source, aside] = AsideMoveOf(path_);
    std::error_code error;
    std::filesystem::rename(source, aside, error);
    if (error) {
        // Kept where it is, and so never written over.
        writable_ = false;
        lastError_ = "the settings file " + path_.string() + " is no text and cannot be moved aside to " +
                     aside.string() + ": " + error.message();
        return;
    }
    setAsidePath_ = std::move(aside);
    lastError_ = "the settings file " + path_.string() + " was no text: it is kept as " +
                 setAsidePath_.string() + " and a fresh one is written";
}

std::filesystem::path SettingsFile::SetAsidePath() const {
    std::lock_guard lock(mutex_);
    return setAsidePath_;
}

bool SettingsFile::LoadFromText(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.clear();
    style_ = LineEnd::LF;
    lastError_.clear();
    if (text.size() > MaxFileBytes) {
        writable_ = false;
        lastError_ = "settings text larger than " + std::to_string(MaxFileBytes) + " bytes";
        return false;
    }
    writable_ = true;
    Parse(text);
    return true;
}

void SettingsFile::Parse(std::string_view text) {
    bool styleFound = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        LineEnd end;
        std::size_t next = i + 1;
        if (text[i] == '\n') {
            end = LineEnd::LF;
        } else if (text[i] == '\r') {
            end = LineEnd::CR;
            if (next < text.size() && text[next] == '\n') {
                end = LineEnd::CRLF;
                ++next;
            }
        } else {
            continue;
        }
        lines_.push_back({std::string(text.substr(start, i - start)), end});
        if (!styleFound) {
            style_ = end;
            styleFound = true;
        }
        start = next;
        i = next - 1;
    }
    if (start < text.size()) {
        lines_.push_back({std::string(text.substr(start)), LineEnd::None});
    }
}

std::size_t SettingsFile::FindKey(const std::vector<Line>& lines, std::string_view section,
                                  std::string_view key) {
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineMeaning meaning = Classify(lines[i].text);
        if (meaning.kind == LineMeaning::Section) {
            inSection = EqualIgnoringCase(meaning.name, section);
        } else if (inSection && meaning.kind == LineMeaning::Key && EqualIgnoringCase(meaning.name, key)) {
            return i;
        }
    }
    return lines.size();
}

void SettingsFile::SetValue(std::vector<Line>& lines, LineEnd style, std::string_view section,
                            std::string_view key, std::string_view value) {
    const std::size_t found = FindKey(lines, section, key);
    if (found < lines.size()) {
        std::string& text = lines[found].text;
        text.resize(Classify(text).valueStart);
        text += value;
        return;
    }
    // A new line goes after `after`, which passes its line end on when it had
    // none (the file's last line), so a file without a final line break keeps
    // having none.
    const auto insertAfter = [&](std::size_t after, std::string text) {
        LineEnd end = style;
        if (after < lines.size() && lines[after].end == LineEnd::None) {
            lines[after].end = style;
            end = LineEnd::None;
        }
        // A CR right before an empty LF line would read back as one CRLF end,
        // and the empty line would be gone.
        const std::size_t next = after + 1;
        if (end == LineEnd::CR && next < lines.size() && lines[next].text.empty() &&
            lines[next].end == LineEnd::LF) {
            end = LineEnd::CRLF;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{std::move(text), end});
    };
    std::string keyLine = std::string(key) + "=" + std::string(value);
    // The end of the first section of that name: after its last key line, or
    // after its header when it has no key.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineMeaning header = Classify(lines[i].text);
        if (header.kind != LineMeaning::Section || !EqualIgnoringCase(header.name, section)) {
            continue;
        }
        std::size_t after = i;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const LineMeaning meaning = Classify(lines[j].text);
            if (meaning.kind == LineMeaning::Section) {
                break;
            }
            if (meaning.kind == LineMeaning::Key) {
                after = j;
            }
        }
        insertAfter(after, std::move(keyLine));
        return;
    }
    std::string header(1, '[');
    header.append(section).append(1, ']');
    if (lines.empty()) {
        lines.push_back({std::move(header), style});
        lines.push_back({std::move(keyLine), style});
        return;
    }
    insertAfter(lines.size() - 1, std::move(header));
    insertAfter(lines.size() - 1, std::move(keyLine));
}

std::string SettingsFile::Render(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        text += line.text;
        switch (line.end) {
            case LineEnd::None:
                break;
            case LineEnd::LF:
                text += '\n';
                break;
            case LineEnd::CRLF:
                text += "\r\n";
                break;
            case LineEnd::CR:
                text += '\r';
                break;
        }
    }
    return text;
}

std::string SettingsFile::ToText() const {
    std::lock_guard lock(mutex_);
    return Render(lines_);
}

std::int32_t SettingsFile::ReadInt(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::size_t found = FindKey(lines_, Trim(section), Trim(key));
    if (found == lines_.size()) {
        return defaultValue;
    }
    const std::string_view text = lines_[found].text;
    const std::string_view value = Unquote(text.substr(Classify(text).valueStart));
    // A value without a number (empty, or a word a user typed) counts as not
    // set, so the setting keeps its default rather than reading as 0.
    return ParseLeadingInteger(value).value_or(defaultValue);
}

bool SettingsFile::HasKey(std::string_view section, std::string_view key) const {
    std::lock_guard lock(mutex_);
    return FindKey(lines_, Trim(section), Trim(key)) != lines_.size();
}

std::string SettingsFile::ReadText(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::size_t found = FindKey(lines_, Trim(section), Trim(key));
    if (found == lines_.size()) {
        return std::string(defaultValue);
    }
    const std::string_view text = lines_[found].text;
    return std::string(Unquote(text.substr(Classify(text).valueStart)));
}

bool SettingsFile::WriteInt(std::string_view section, std::string_view key, std::int32_t value) {
    return WriteText(section, key, std::to_string(value));
}

bool SettingsFile::WriteText(std::string_view section, std::string_view key, std::string_view value) {
    return WriteText(section, key, value, {});
}

bool SettingsFile::WriteInt(std::string_view section, std::string_view key, std::int32_t value,
                            std::string_view comment) {
    return WriteText(section, key, std::to_string(value), comment);
}

bool SettingsFile::WriteText(std::string_view section, std::string_view key, std::string_view value,
                             std::string_view comment) {
    section = Trim(section);
    key = Trim(key);
    std::lock_guard lock(mutex_);
    if (const std::string_view refusal = WriteRefusal(section, key, value); !refusal.empty()) {
        lastError_ = refusal;
        return false;
    }
    if (HasLineBreakOrNul(comment)) {
        lastError_ = "the comment holds a line break or NUL";
        return false;
    }
    if (!writable_) {
        lastError_ = "the settings file could not be read, so it is not overwritten: " + path_.string();
        return false;
    }
    // Changed on a copy and kept only once saved, so that reads keep matching the file.
    std::vector<Line> changed = lines_;
    SetValue(changed, style_, section, key, value);
    if (!comment.empty()) {
        const std::size_t at = FindKey(changed, section, key);
        std::string line = CommentLine(key, comment);
        if (at > 0 && IsCommentOf(changed[at - 1].text, key)) {
            changed[at - 1].text = std::move(line);
        } else {
            changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(line), style_});
        }
    }
    return Commit(std::move(changed));
}

bool SettingsFile::Commit(std::vector<Line> changed) {
    const std::string text = Render(changed);
    if (text.size() > MaxFileBytes) {
        lastError_ = "the settings file would grow past " + std::to_string(MaxFileBytes) + " bytes";
        return false;
    }
    // A write that leaves the text as it is does not touch the file: a game
    // save writes every setting, and each would cost a whole synced rewrite.
    std::error_code missing;
    const bool unchanged = text == Render(lines_) && std::filesystem::is_regular_file(path_, missing);
    if (!path_.empty() && !unchanged && !Save(text)) {
        return false;
    }
    lines_ = std::move(changed);
    lastError_.clear();
    return true;
}

bool SettingsFile::RenameKey(std::string_view section, std::string_view oldKey, std::string_view newKey) {
    section = Trim(section);
    oldKey = Trim(oldKey);
    newKey = Trim(newKey);
    std::lock_guard lock(mutex_);
    if (const std::string_view refusal = WriteRefusal(section, newKey, {}); !refusal.empty()) {
        lastError_ = refusal;
        return false;
    }
    std::size_t at = FindKey(lines_, section, oldKey);
    if (at == lines_.size() || EqualIgnoringCase(oldKey, newKey)) {
        return false;
    }
    if (!writable_) {
        lastError_ = "the settings file could not be read, so it is not overwritten: " + path_.string();
        return false;
    }
    std::vector<Line> changed = lines_;
    const bool newKeyThere = FindKey(changed, section, newKey) != changed.size();
    if (newKeyThere) {
        // The new name's value stands; the old line goes.
        const LineEnd end = changed[at].end;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
        if (end == LineEnd::None && !changed.empty() && at == changed.size()) {
            changed.back().end = LineEnd::None;
        }
    } else {
        std::string& text = changed[at].text;
        text = std::string(newKey) + text.substr(text.find('='));
    }
    if (at > 0 && IsCommentOf(changed[at - 1].text, oldKey)) {
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at - 1));
        --at;
    }
    // A CR end now right before an empty LF line would read back as one CRLF end.
    if (at > 0 && at < changed.size() && changed[at - 1].end == LineEnd::CR && changed[at].text.empty() &&
        changed[at].end == LineEnd::LF) {
        changed[at - 1].end = LineEnd::CRLF;
    }
    // The same values under other names: kept for reading even when the file
    // cannot be saved now, so that no value is lost; the next write saves it.
    const bool saved = path_.empty() || Save(Render(changed));
    lines_ = std::move(changed);
    if (saved) {
        lastError_.clear();
    }
    return saved;
}

bool SettingsFile::Save(const std::string& text) {
    std::string error;
    // The user may keep the settings file elsewhere and link it here.
    if (!WriteFileAtomically(path_, text, &error, SymbolicLinks::Follow)) {
        lastError_ = "cannot save settings file: " + error;
        return false;
    }
    return true;
}

std::string SettingsFile::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace wf::platform

namespace wf::platform {

std::vector<std::string> SettingsFile::ReadKeys(std::string_view section) const {
    std::lock_guard lock(mutex_);
    section = Trim(section);
    std::vector<std::string> keys;
    bool inSection = false;
    for (const Line& line : lines_) {
        const LineMeaning meaning = Classify(line.text);
        if (meaning.kind == LineMeaning::Section) {
            inSection = EqualIgnoringCase(meaning.name, section);
        } else if (inSection && meaning.kind == LineMeaning::Key) {
            const bool known = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
                return EqualIgnoringCase(k, meaning.name);
            });
            if (!known) {
                keys.emplace_back(meaning.name);
            }
        }
    }
    return keys;
}

}  // namespace wf::platform
