#pragma once

namespace wf {

// The program's version text, such as "0.1.0".
const char* GetVersionText();

}  // namespace wf
