#pragma once
// An application that lives as long as the process, for benchmarks and fuzz
// targets: their fixtures outlast every run, so nothing here is deleted.
// Header-only, so that a benchmark or fuzz target needs no further sources.
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/object_table.h"
#include "core/world.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

struct ProcessWorld {
    Application* app = nullptr;
    // Filled by the caller, then added to the app's resource manager.
    ResourceFolderBuilder* folder = nullptr;
};

// An application with a World, the resource factory installed in its
// resource manager (made the active one) and an empty resource folder.
inline ProcessWorld MakeProcessWorld() {
    ProcessWorld made;
    made.app = new Application;
    made.app->world = std::make_unique<World>();
    ResourceFactory::Install(made.app->resourceManager);
    SetActiveResourceManager(&made.app->resourceManager);
    made.folder = new ResourceFolderBuilder;
    return made;
}

// Ends every area of the world and empties its object table.
inline void ClearWorld(World& world) {
    world.deletingAreas = 1;
    for (auto& area : world.areas) {
        area.reset();
    }
    world.deletingAreas = 0;
    world.objectTable.RemoveAll();
}

}  // namespace wf::test
