#pragma once

// Shared set-up of the clock, world-state and option tests: a headless
// application with a World, a game screen, a cursor and a current area that
// has day and night; reports are caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "area/area.h"
#include "core/application.h"
#include "engine/resource_test_fixture.h"
#include "screens/game_screen.h"
#include "support/test_application.h"
#include "ui/cursor.h"

namespace wf::test {

class WorldFixture : public ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        App().gameScreen = std::make_unique<GameScreen>(&App(), 16);
        App().cursor = std::make_unique<Cursor>();
        ResetArea();
        GetWorld().currentAreaSlot = 0;
    }

    // A new current area in slot 0, with day and night.
    void ResetArea() {
        GetWorld().areas[0] = std::make_unique<Area>(0);
        CurrentArea().header.areaTypeFlags |= AreaHasNightVersionBit;
    }

    Application& App() { return app_.App(); }
    World& GetWorld() { return app_.GetWorld(); }
    Area& CurrentArea() { return *GetWorld().areas[0]; }
    GameScreen& TheGameScreen() { return *App().gameScreen; }

    void BeClient() {
        App().isMultiplayer = 1;
        App().isHost = 0;
    }
    void BeHost() {
        App().isMultiplayer = 1;
        App().isHost = 1;
    }

    // Reports of that expression (the provisional senders report by name).
    int ReportsOf(std::string_view expression) const {
        return static_cast<int>(std::count_if(reports_.begin(), reports_.end(),
                                              [&](const Report& r) { return r.expression == expression; }));
    }

    TestApplication app_;
};

}  // namespace wf::test
