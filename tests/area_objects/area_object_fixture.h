#pragma once
// What the tests of the area-object base share: a headless application with
// a World, a cursor and a game screen, one area in slot 0, registered base
// objects, and the reports collected.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "support/test_application.h"
#include "ui/cursor.h"

namespace wf::test {

class AreaObjectFixture : public ::testing::Test {
protected:
    AreaObjectFixture() : world(testApp.GetWorld()), app(testApp.App()) {
        app.cursor = std::make_unique<Cursor>();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        world.areas[0] = std::make_unique<Area>(0);
        area = world.areas[0].get();
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    ~AreaObjectFixture() override {
        world.deletingAreas = 1;
        for (auto& slot : world.areas) {
            slot.reset();
        }
        world.deletingAreas = 0;
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    // A registered base object, in no area; the object table owns it.
    AreaObject* Make() {
        auto* object = new AreaObject();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        return object;
    }
    AreaObject* MakeInArea(const platform::Point& point, std::uint8_t listKind = VisualListKind) {
        AreaObject* object = Make();
        object->AddToArea(area, &point, 0, listKind);
        return object;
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
    Area* area = nullptr;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

}  // namespace wf::test
