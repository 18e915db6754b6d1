#pragma once

// The code page that the game's byte texts are written in, and the two
// character tests the text code makes in it. The default is the single-byte
// Western page 1252; the double-byte pages 932 (Japanese), 936 (simplified
// Chinese), 949 (Korean) and 950 (traditional Chinese) write some characters
// as a lead byte followed by a second byte.

#include <cstdint>

namespace wf::platform {

inline constexpr unsigned WesternCodePage = 1252;

// The process-wide current code page.
unsigned GetCurrentCodePage();
// Makes codePage current when it is one of the five above; answers false and
// keeps the current page otherwise.
bool SetCurrentCodePage(unsigned codePage);

// True when the byte starts a two-byte character in the current code page
// (always false in a single-byte page).
bool IsLeadByte(std::uint8_t byte);

// True when the byte is a letter or a digit in the current code page: the
// basic Latin letters and digits, and in page 1252 also its letters from 0x80
// up (accented letters, ligatures, the ordinal indicators and the micro sign).
// In a double-byte page only the basic Latin ones pass, since bytes from 0x80
// up are parts of two-byte characters there.
bool IsAlphanumericChar(std::uint8_t byte);

}  // namespace wf::platform
