#pragma once
// Laying texts out into lines, and the small text services that go with it.
//
// Texts are bytes. While the double-byte text flag is set, a lead byte of the
// current code page and the byte after it are one character: nothing here
// splits such a pair, matches its second byte, or reverses its bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wf {

class Font;

inline constexpr std::int32_t NoTargetWidth = 0xFFFF;

// Lays `text` out into lines of at most `width` pixels of `font` and answers
// the number of lines written to the front of `lines` (0 for an empty text).
// At most min(maxLines, lines.size()) lines are written; the lines after the
// answer are emptied.
//
// - `start`: the byte of the text where the layout begins (callers pass 0);
//   a start at or past the end gives no line.
// - `wordWrap` nonzero: lines break at blanks (the blanks at a break belong
//   to neither line, and every line drops its trailing blanks), and around
//   two-byte characters; a word wider than a line breaks where it must.
//   Zero: lines break after any character.
// - `hardBreaks` nonzero: a line feed (10) ends its line (a line feed at the
//   very end of the text adds no empty line); zero: a line feed counts as a
//   blank, a place to break.
// - `targetWidth`: the width to aim at, NoTargetWidth (or any value of 0,
//   below, or 0xFFFF and above) for none. With a target, a line ends as soon
//   as it could reach the target within the width: at that break or the one
//   before, whichever gives a width closer to the target (the longer on a
//   tie); a hard break and the end of the text count as such breaks, so
//   the last word does not make a line run far past the target. So the
//   lines of a text laid out with the target
//   (text width + n - 1) / n come out of about even length.
// - A line always holds at least one character, however narrow the width.
// - When the text needs more lines than allowed, the last allowed line holds
//   all the rest of the text, from its next character on, unwrapped: so with
//   two output texts and a maximum of 2, WrapText gives the first line that
//   fits and the rest (and answers 1 when the first line took everything).
int WrapText(const Font& font, std::string_view text, std::int32_t width, std::int32_t maxLines,
             std::span<std::string> lines, std::size_t start, int wordWrap, int hardBreaks,
             std::int32_t targetWidth);

// Readies a text for layout, in place: CR LF and a lone CR become one line
// feed, and a tab becomes a blank.
void PrepareDisplayText(std::string& text);

// Readies a text to be shown, in place: removes every control character
// (below 32) other than the line feed, then the blanks and line feeds at its
// end.
void CleanDisplayText(std::string& text);

// The index of the first of `characters` in `text` at or after `start`, or -1.
// A second byte of a two-byte character never matches (a start on one
// begins the search at the next character); a negative start searches the
// whole text.
std::int32_t FindFirstOfChars(std::string_view text, std::string_view characters, std::int32_t start);

// The index of `character` in `text` at or after `start`, or -1 (as above).
std::int32_t FindCharFrom(std::string_view text, char character, std::int32_t start);

// Reverses the characters of `text` in place; a two-byte character keeps the
// order of its two bytes.
void ReverseText(std::string& text);

}  // namespace wf
