#pragma once
// The forms of the drawing rows that pixel tests run under: the portable
// rows always, and the 256-bit rows where the processor runs them. Each
// check runs once under each form, so that a machine with AVX2 checks both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wide_rows.h"

namespace wf::test {

struct RowForm {
    const char* name;
    bool wide;
};

inline std::vector<RowForm> RowForms() {
    std::vector<RowForm> forms = {{"portable rows", false}};
    if (ProcessorHasWideRows()) {
        forms.push_back({"wide rows", true});
    }
    return forms;
}

// Runs `check` under each form; the switch is back on afterwards.
template <typename Check>
void ForEachRowForm(const Check& check) {
    for (const RowForm& form : RowForms()) {
        SCOPED_TRACE(form.name);
        SetWideRowsAllowed(form.wide);
        check();
        SetWideRowsAllowed(true);
    }
}

}  // namespace wf::test
