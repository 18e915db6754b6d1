#pragma once

// The application of the fuzz targets that need the game's subsystems.

#include "core/application.h"
#include "fuzz_support.h"

namespace wf::fuzz {

// A headless application for the whole process (never deleted): no window,
// no user settings, no video system asked; reports silenced.
inline Application* NewHeadlessApplication() {
    SilenceReports();
    ApplicationOptions options;
    options.headless = true;
    options.userSettings = false;
    options.display = DisplayFacts{};
    return new Application(options);
}

}  // namespace wf::fuzz
