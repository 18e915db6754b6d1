#pragma once
// A resource name with a mark for its last character: the copy's script
// and the skill attempt's failure spell are named so after another.
#include <string>

#include "engine/resource_name.h"

namespace wf {

// The name with its eighth character replaced by the mark, or the mark
// appended to a shorter name.
inline std::string MarkedName(const ResourceName& name, char mark) {
    std::string text(name.View());
    if (text.size() >= ResourceName::Length) {
        text[ResourceName::Length - 1] = mark;
    } else {
        text += mark;
    }
    return text;
}

}  // namespace wf
