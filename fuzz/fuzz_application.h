#pragma once

// The application of the fuzz targets that need the game's subsystems.

#include <memory>

#include "core/application.h"
#include "core/world.h"
#include "engine/resource_manager.h"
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

// The same with a World, made the current application (theApp) with its
// resource manager the active one.
inline Application* NewCurrentHeadlessApplication() {
    Application* app = NewHeadlessApplication();
    app->world = std::make_unique<World>();
    theApp = app;
    SetActiveResourceManager(&app->resourceManager);
    return app;
}

}  // namespace wf::fuzz
