#pragma once

#include <string>
#include <string_view>

namespace wf {

// Outside text made safe for one log line: printable ASCII is kept, every
// other byte (control characters, line breaks, bytes above 0x7E) becomes \xNN.
std::string EscapeForLog(std::string_view text);

}  // namespace wf
