#pragma once
// One row of a rule name list table (a text, a number and a resource name)
// and the list of them that the name-list queries of RulesTables hand out.
#include <cstdint>
#include <list>
#include <string>

#include "engine/resource_name.h"

namespace wf {

struct RulesNameEntry {
    // The first 8 characters of the row's third cell.
    ResourceName name;
    // The row's second cell as an integer.
    std::int32_t value = -1;
    // The row's first cell.
    std::string text;
};

// The rows in table order; the caller owns the list.
using RulesNameList = std::list<RulesNameEntry>;

}  // namespace wf
