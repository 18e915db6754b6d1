#pragma once
// The compiled script text: a nested structure of sections, each enclosed by
// two copies of its own 3-character marker, holding decimal numbers and
// quoted strings.
//
//   script    SC  block...  SC
//   block     CR  condition  response-set  CR
//   condition CO  trigger...  CO
//   trigger   TR  id param flags param2 param3 \n "first"\n "second"\n object  TR
//   object    OB  allegiance general race class subtype category alignment
//                 five identifier codes  "name"  OB
//   responses RS  response...  RS
//   response  RE  weight \n action...  RE
//   action    AC  opcode \n performer first second
//                 firstInt x y secondInt thirdInt \n "first"\n "second"\n  AC
//
// Every marker ends with a newline, so no name or string of a compiled line
// (which never holds a newline or a quotation mark) can contain one. Numbers
// are each followed by a blank; the numbers that open a trigger, an action
// or a response are read from the text before the first newline.
//
// Not stored: object ids (read back as -1), action flags (0), the response
// index fields (-1), the total weight (recomputed) and the script's name.
//
// Readers never report: a missing number leaves its field as it was, a
// missing string reads as empty, a missing section as empty. A section whose
// closing marker is missing is not read and ends its reading loop, so
// damaged text always terminates with what was read before the damage; only
// the script section itself is taken up to the end of the text when its
// closing marker is missing, so that a truncated script keeps its complete
// blocks.
#include <string_view>

namespace wf {

inline constexpr std::string_view ScriptMarker = "SC\n";
inline constexpr std::string_view BlockMarker = "CR\n";
inline constexpr std::string_view ConditionMarker = "CO\n";
inline constexpr std::string_view TriggerMarker = "TR\n";
inline constexpr std::string_view ObjectMarker = "OB\n";
inline constexpr std::string_view ResponseSetMarker = "RS\n";
inline constexpr std::string_view ResponseMarker = "RE\n";
inline constexpr std::string_view ActionMarker = "AC\n";

// What follows each number.
inline constexpr std::string_view NumberSeparator = " ";
// What follows the numbers that open a trigger, an action or a response.
inline constexpr std::string_view OpeningNumbersEnd = "\n";
// What follows a quoted string argument.
inline constexpr std::string_view StringCloser = "\"\n";

// The next section of `text` enclosed by the marker, only when both markers
// are there; `text` then starts behind it. Empty (and `text` unchanged) when
// the marker is missing or its closing copy is.
std::string_view TakeSection(std::string_view& text, std::string_view marker);

}  // namespace wf
