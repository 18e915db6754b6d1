#pragma once
// Plain-byte pieces of script lines, declarations and compiled records,
// shared by the line compilers, the argument layer and both printers. These
// look at single bytes (no two-byte awareness): the texts they cut are
// normalised lines and our own compiled text, whose separators are never the
// second byte of a two-byte character.
#include <cstddef>
#include <string>
#include <string_view>

namespace wf::script_pieces {

// The text before the first `c`; the whole text when there is none.
inline std::string_view Before(std::string_view text, char c) {
    const std::size_t position = text.find(c);
    return position == std::string_view::npos ? text : text.substr(0, position);
}

// The text after the first `c`; empty when there is none.
inline std::string_view After(std::string_view text, char c) {
    const std::size_t position = text.find(c);
    return position == std::string_view::npos ? std::string_view() : text.substr(position + 1);
}

inline std::string_view DropFirst(std::string_view text) {
    return text.empty() ? text : text.substr(1);
}

inline std::string_view DropLast(std::string_view text) {
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

inline bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A quoted string argument of a source line: the text after its first
// character (the opening quote, not checked) up to the next double quote.
inline std::string QuotedText(std::string_view piece) {
    return std::string(Before(DropFirst(piece), '"'));
}

// The text between the next two quotation marks of compiled text; `text`
// then starts after the second. Empty (and `text` unchanged) when there are
// not two.
inline std::string_view TakeQuoted(std::string_view& text) {
    const std::size_t open = text.find('"');
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    const std::string_view quoted = text.substr(open + 1, close - open - 1);
    text.remove_prefix(close + 1);
    return quoted;
}

}  // namespace wf::script_pieces
