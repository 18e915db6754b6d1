#pragma once
// Text helpers of the script code: script lines, markers, text files and
// numbers. Splitting a text at a character (FindSeparator, TextUpToChar,
// TextAfterChar) is the engine's (engine/double_byte_text.h).
//
// The answers that are views view the text passed in: keep the text alive
// (never pass a temporary whose answer outlives the call's full expression).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/double_byte_text.h"
#include "platform/rect.h"

namespace wf {

class ByteFile;

// The helpers of the script compiler and of the compiled-script format.

// The form of one line of script source that the compiler compares and
// parses: letters and digits (of the current code page), the punctuation
// ! " # ( ) * , - . [ ] _ and "/" kept, every other byte dropped (blanks too,
// also inside quoted strings), and a comment from two consecutive "/" to the
// end of the line cut off. While the double-byte flag is set a two-byte
// character is kept whole (its second byte is not judged on its own); a lead
// byte that is the last byte of the line has no byte after it and is judged
// as an ordinary byte.
std::string NormaliseScriptLine(std::string_view line);

// The position of the first occurrence of `marker` in `text` that starts a
// character (never inside a two-byte character while the double-byte flag
// is set; a marker whose last byte is a lead byte never occurs then);
// npos when there is none.
std::size_t FindMarker(std::string_view text, std::string_view marker);

// The text before the first occurrence of the marker. A text shorter than
// the marker is answered whole; a marker that does not occur gives the empty
// text. With `remove`, when the marker occurs, `text` loses that part and the
// marker. `text` views bytes the caller keeps.
std::string_view TextUpToMarker(std::string_view& text, std::string_view marker, bool remove);

// The text between the first two occurrences of the marker; `text` then
// starts right after the second one. With one occurrence the answer is
// everything after it and `text` stays as it was (so a reader that loops
// over sections must stop when `text` did not shrink); with none, or a text
// shorter than the marker, the answer is empty and `text` stays.
std::string_view TextBetweenMarkers(std::string_view& text, std::string_view marker);

// Fills `line` (emptied first) with the bytes of the file up to a newline
// byte, which is not stored: 1 after a newline, 0 at the end of the file.
// While the double-byte flag is set, the byte after a lead byte that starts
// a character is its second byte and is appended without being examined.
int ReadTextLine(ByteFile& file, std::string& line);

// Reads the file up to the first occurrence of the marker, then on up to the
// next occurrence: the text between them followed by the second marker. The
// empty text when the file ends before either.
std::string ReadMarkedText(ByteFile& file, std::string_view marker);

// Writes the text's bytes, exactly its length, with one write: false when
// they were not written.
bool WriteText(ByteFile& file, std::string_view text);

// The larger of the two absolute coordinate differences (king's moves);
// a distance beyond the 32-bit range is answered as the largest value.
std::int32_t GridDistance(const platform::Point& a, const platform::Point& b);

// Reads a decimal number at `position` as the C library's conversion to a
// 32-bit long does: white space, an optional sign, digits up to the first
// other byte; a value beyond the 32-bit range gives the nearest bound. False
// (and `position` unchanged) when there are no digits; otherwise `position`
// is behind the last digit.
bool ReadDecimal(std::string_view text, std::size_t& position, std::int32_t& value);
// The decimal number at the start of the text; 0 when it has no digits.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace wf
