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

}  // namespace wf
