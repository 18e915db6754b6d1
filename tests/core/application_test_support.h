#pragma once
// A headless application for the application's own tests: settings from a
// text in memory, a display of given facts, reports kept quiet.
#include <memory>
#include <string>

#include "core/application.h"
#include "engine/diagnostics.h"

namespace wf::test {

inline ApplicationOptions HeadlessOptions(std::string settingsText = {}, DisplayFacts display = {}) {
    ApplicationOptions options;
    options.headless = true;
    options.userSettings = false;
    options.settingsText = std::move(settingsText);
    options.display = display;
    return options;
}

// Silences the reporters' standard error output for the test's life.
class QuietReports {
public:
    QuietReports() { SetReportsToStandardError(false); }
    ~QuietReports() { SetReportsToStandardError(true); }
};

}  // namespace wf::test
