#pragma once
// The response the scripted benchmarks give every block: one action that
// changes nothing, so that a block's cost is its evaluation alone.
#include "scriptable/scriptable_constants.h"
#include "scripts/script.h"

namespace wf::bench {

inline ResponseSet QuietResponses() {
    ResponseSet responses;
    ScriptResponse response;
    response.weight = 1;
    ScriptAction quiet;
    quiet.opcode = AreaQuietOpcode;
    response.AddAction(quiet);
    responses.AddCopy(response);
    return responses;
}

}  // namespace wf::bench
