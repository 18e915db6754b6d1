#pragma once
// The fixture of the kinds that read resources (spells, effect files,
// tables, search maps): the effect engine's world with a resource folder of
// its own that the resource manager searches.
#include <string_view>

#include "engine/resource_manager.h"
#include "resources/resource_factory.h"
#include "stat_kinds_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class ResourceKindsTest : public StatKindsTest {
protected:
    ResourceKindsTest() {
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder_.Path(), 0);
    }
    ~ResourceKindsTest() override { SetActiveResourceManager(nullptr); }
    // After files were written: the index lists them.
    void Refresh() { app_.App().resourceManager.GetIndex().Refresh(); }

    ResourceFolderBuilder folder_;
};

}  // namespace wf::test
