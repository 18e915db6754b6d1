#pragma once
// The set-up the visual-effect and projectile tests share: a headless
// application with a World, one loaded area of 40 x 32 open search cells
// (640 x 384 pixels) seen by a viewer in its middle, a resource folder served
// by the application's resource manager, and the reports collected. A
// fixture that watches the sent messages sets its observer in its own
// constructor and clears it in its own destructor.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

class OneAreaFixture : public ::testing::Test {
protected:
    static constexpr platform::Point Centre{320, 192};

    // The area's search map is written under the name; the viewer at the
    // centre sees `sightRadius` visibility cells (32 pixels) around it.
    OneAreaFixture(const std::string& searchMapName, std::uint8_t sightRadius)
        : world(testApp.GetWorld()), app(testApp.App()) {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        ResourceFactory::Install(app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        SetActiveResourceManager(&app.resourceManager);
        BuildArea(searchMapName, sightRadius);
    }
    ~OneAreaFixture() override {
        world.FlushDeletes();
        world.objectTable.RemoveAll();
        world.FlushDeletes();
        world.deletingAreas = 1;
        for (auto& slot : world.areas) {
            slot.reset();
        }
        world.deletingAreas = 0;
        SetActiveResourceManager(nullptr);
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    void Refresh() { app.resourceManager.GetIndex().Refresh(); }

    // The object of the id, or null; the pointer is valid until the end of the tick.
    template <typename Kind>
    Kind* Find(std::int32_t id) {
        ObjectReadAccess access(&world.objectTable, id);
        return dynamic_cast<Kind*>(access.Object());
    }
    // One update of the object, then the area's list upkeep and the
    // deferred deletions, as at the end of a tick.
    void Tick(std::int32_t id) {
        {
            ObjectWriteAccess access(&world.objectTable, id);
            if (access.Ok()) {
                access.Object()->Update();
            }
        }
        area->UpdateObjectLists();
        world.FlushDeletes();
    }
    // The collected reports of the kind.
    std::size_t CountReports(ReportKind kind) const {
        std::size_t count = 0;
        for (const Report& report : reports) {
            count += report.kind == kind ? 1 : 0;
        }
        return count;
    }

    ResourceFolderBuilder folder;
    TestApplication testApp;
    World& world;
    Application& app;
    Area* area = nullptr;
    std::vector<Report> reports;

private:
    void BuildArea(const std::string& searchMapName, std::uint8_t sightRadius) {
        world.areas[0] = std::make_unique<Area>(0);
        area = world.areas[0].get();
        area->world = &world;
        folder.Write(searchMapName, ResourceType::SearchMap, BuildSearchBitmap(FilledSearchArt(40, 32, '.')));
        Refresh();
        area->searchMap.Load(area, searchMapName);
        area->view.worldWidth = 640;
        area->view.worldHeight = 384;
        area->visibilityMap.Attach(area, &area->view, &area->searchMap, 0);
        const std::uint8_t sight[16] = {};
        static_cast<void>(area->visibilityMap.AddViewer(Centre, 1, sight, sightRadius));
        area->isLoaded.store(1);
    }

    ReportHook previousHook_;
};

}  // namespace wf::test
