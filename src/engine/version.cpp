/*
 * Returns the build's version text, taken from the WF_VERSION_TEXT macro.
 */
#include "engine/version.h"

namespace wf {

const char* GetVersionText() {
    return WF_VERSION_TEXT;
}

}  // namespace wf
