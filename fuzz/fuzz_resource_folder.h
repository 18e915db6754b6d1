#pragma once

// The set-up of the fuzz targets that read files through the resource
// manager: a headless application made current (theApp and its resource
// manager, for the whole process) and a temporary folder that the target
// writes its input into.

#include "core/application.h"
#include "engine/resource_manager.h"
#include "fuzz_application.h"
#include "support/resource_folder_builder.h"

namespace wf::fuzz {

struct FolderApplication {
    Application* app = nullptr;
    test::ResourceFolderBuilder* folder = nullptr;
};

// With `searched`, the folder is one of the resource manager's folders.
inline FolderApplication NewFolderApplication(bool searched) {
    FolderApplication made;
    made.app = NewCurrentHeadlessApplication();
    made.folder = new test::ResourceFolderBuilder;
    if (searched) {
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
    }
    return made;
}

}  // namespace wf::fuzz
