#pragma once
// Text helpers shared by the script code and by the readers of text
// resources: splitting a text at the first occurrence of a character.
//
// While the double-byte text flag is set (engine/double_byte_text.h), a text
// is read as a sequence of characters from its first byte: a lead byte of the
// current code page and the byte after it form one character, and a byte
// that is the second byte of such a character is never taken for the
// separator. A separator that is itself a lead byte never occurs. While the
// flag is clear every byte counts alike.
//
// The answers are views into the text passed in: they live as long as the
// bytes they view, so keep the text alive (never pass a temporary whose
// answer outlives the call's full expression).
#include <cstddef>
#include <string_view>

namespace wf {

// The position of the first byte of `text` that is `separator` by the rule
// above; std::string_view::npos when there is none.
std::size_t FindSeparator(std::string_view text, char separator);

// The text before the first occurrence of `separator`; the whole text when
// it does not occur.
std::string_view TextUpToChar(std::string_view text, char separator);

// The text after the first occurrence of `separator` (from the next byte
// on); the empty text when it does not occur.
std::string_view TextAfterChar(std::string_view text, char separator);

}  // namespace wf
