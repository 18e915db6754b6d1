#pragma once
// What the tests of the particle clouds, emitters, glows, beams and built-in
// visuals share: a headless application with a World whose resource manager
// reads a temporary folder, one area in slot 0 with a search map drawn as
// ASCII art, the glow colour table, a recording trail-sprite host, and the
// reports collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/recording_trail_host.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

class ParticleFixture : public ::testing::Test {
protected:
    static constexpr const char* GlowTableName = "GLOWCOLR";

    ParticleFixture() : world(testApp.GetWorld()), app(testApp.App()) {
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        world.areas[0] = std::make_unique<Area>(0);
        area = world.areas[0].get();
        area->trailSpriteHost = &trails;
        LoadSearchArt(FilledSearchArt(64, 64, '.'));
    }
    ~ParticleFixture() override {
        world.FlushDeletes();
        world.deletingAreas = 1;
        for (auto& slot : world.areas) {
            slot.reset();
        }
        world.deletingAreas = 0;
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
        SetActiveResourceManager(nullptr);
    }

    // The area's search map from the art (one character a 16 x 12 cell).
    void LoadSearchArt(const SearchArt& art) {
        // A new name each time: the resource manager keeps what it read.
        const std::string name = "SRCH" + std::to_string(searchMapsWritten_++);
        folder.Write(name, ResourceType::SearchMap, BuildSearchBitmap(art));
        app.resourceManager.GetIndex().Refresh();
        area->searchMap.Load(area, name);
    }
    // The glow colour table: one row a line of five cells.
    void WriteGlowTable(const std::vector<std::string>& rows) {
        std::string text = "2DA V1.0\r\n0,0,0\r\nC0 C1 C2 C3 C4\r\n";
        for (std::size_t row = 0; row < rows.size(); ++row) {
            text += "R" + std::to_string(row) + " " + rows[row] + "\r\n";
        }
        folder.Write(GlowTableName, ResourceType::TextTable, text);
        app.resourceManager.GetIndex().Refresh();
        world.GlowColourTable.Load(ResourceName(GlowTableName));
    }
    // Whether the object with the id is still registered.
    bool IsRegistered(std::int32_t id) {
        ObjectReadAccess access(&world.objectTable, id);
        return access.Ok();
    }
    std::size_t AssertionCount() const {
        std::size_t count = 0;
        for (const Report& report : reports) {
            count += report.kind == ReportKind::Assertion ? 1 : 0;
        }
        return count;
    }

    TestApplication testApp;
    World& world;
    Application& app;
    ResourceFolderBuilder folder;
    RecordingTrailHost trails;
    Area* area = nullptr;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
    int searchMapsWritten_ = 0;
};

}  // namespace wf::test
