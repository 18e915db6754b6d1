#pragma once
// The small text operations shared by the readers of text tables and
// identifier lists: line ends, trimming and letter case.
//
// Letter case folds the basic Latin letters only. While the double-byte text
// flag is set, the second byte of a two-byte character is never folded (in
// some code pages it may have the value of a lower-case letter), so a name in
// a double-byte code page keeps its characters when it is upper-cased.
#include <cstddef>
#include <string>
#include <string_view>

namespace wf {

// Walks a text byte by byte and answers each byte as upper-casing leaves it:
// a lead byte and the byte after it unchanged while double-byte text is on
// (pass IsDoubleByteText()), every other byte folded.
class UpperCaseCursor {
public:
    explicit UpperCaseCursor(bool doubleByte) : doubleByte_(doubleByte) {}
    char Next(char byte);

private:
    bool doubleByte_;
    bool secondByte_ = false;
};

// Every line end of the text (CR LF, a lone CR, LF) becomes one LF, so that
// files written with any of the three read alike. Tabs become blanks when
// `tabsToBlanks` is set.
void NormaliseTextLines(std::string& text, bool tabsToBlanks);

// True for the white space that trimming removes: blank, tab, carriage
// return, line feed, vertical tab and form feed.
constexpr bool IsTrimmedSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text without white space at either end.
std::string_view TrimText(std::string_view text);

// The text with its letters upper-cased.
std::string UpperCaseText(std::string_view text);

// True when `upper` equals `key` upper-cased: the lookup of a key among
// names stored upper-cased, without making a copy of the key.
bool EqualsUpperCased(std::string_view upper, std::string_view key);

// True when the two texts are equal once both are upper-cased.
bool EqualUpperCased(std::string_view a, std::string_view b);

// The lines of a text that has been through NormaliseTextLines: one for each
// LF and one for a last line without it (a text that ends with LF has no
// empty line after it). Stops counting past `limit`, so the answer is at most
// limit + 1 whatever the length of the text.
std::size_t CountTextLines(std::string_view text, std::size_t limit);

}  // namespace wf
