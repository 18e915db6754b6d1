#pragma once
// Texts in a double-byte code page: whether the game treats lead bytes as the
// first byte of a two-byte character, and the position test that text code
// uses so that it never splits such a character.
#include <cstddef>
#include <string_view>

namespace wf {

// The process-wide double-byte text flag, set from the settings at start-up
// (off by default). While it is off the text code treats every byte alike.
void SetDoubleByteText(bool enabled);
bool IsDoubleByteText();

// True when the byte at `index` is the second byte of a two-byte character of
// the current code page, reading the text from its first byte: a position
// where the text must not be split. False at a lead byte (a character starts
// there) and for an index outside the text.
bool IsInsideDoubleByteChar(std::string_view text, std::size_t index);

// Splitting a text at the first occurrence of a character. While the flag is
// set a text is read as characters from its first byte, so a second byte of a
// two-byte character is never taken for the separator, and a separator that
// is itself a lead byte never occurs; while it is clear every byte counts
// alike. The answers are views into the text passed in.

// The position of the first byte of `text` that is `separator` by that rule;
// std::string_view::npos when there is none.
std::size_t FindSeparator(std::string_view text, char separator);

// The text before the first occurrence of `separator`; the whole text when
// it does not occur.
std::string_view TextUpToChar(std::string_view text, char separator);

// The text after the first occurrence of `separator` (from the next byte
// on); the empty text when it does not occur.
std::string_view TextAfterChar(std::string_view text, char separator);

}  // namespace wf
