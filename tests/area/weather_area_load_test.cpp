// Loading the weather area rebuilds the weather taken over from a saved game
// or the host for it; loading another area leaves it waiting.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "area/weather.h"
#include "area_test_support.h"
#include "screens/game_screen.h"

namespace wf::test {
using namespace authoring;
namespace {

class WeatherAreaLoadTest : public AreaFixture {
protected:
    WeatherAreaLoadTest() { app.gameScreen = std::make_unique<GameScreen>(&app, 16); }
    ~WeatherAreaLoadTest() override {
        world.weatherArea = nullptr;
        app.gameScreen.reset();
    }

    std::vector<std::uint8_t> WeatherAreaFile() {
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        builder.header.areaTypeFlags = Weather::AreaWeatherFlag;
        return builder.Build();
    }
};

TEST_F(WeatherAreaLoadTest, LoadingTheWeatherAreaRebuildsTheTakenOverState) {
    Weather& weather = app.gameScreen->weather;
    weather.SetFromPacked(0x10D);  // rain at its plateau
    const std::vector<std::uint8_t> file = WeatherAreaFile();

    world.areas[1] = std::make_unique<Area>(1);
    world.areas[1]->name = ResourceName("AR0200");
    world.areas[1]->Load(file.data(), file.size(), 0);
    EXPECT_EQ(weather.applyPending, 1);  // not the weather area
    EXPECT_FALSE(weather.rain.HoldsParticles());

    world.areas[0] = std::make_unique<Area>(0);
    Area& area = *world.areas[0];
    area.name = ResourceName("AR0100");
    world.weatherArea = &area;
    area.Load(file.data(), file.size(), 0);
    ASSERT_EQ(area.isLoaded.load(), 1);
    EXPECT_EQ(weather.applyPending, 0);
    EXPECT_EQ(weather.kind, Weather::Rain);
    EXPECT_EQ(weather.level, 12);
    EXPECT_TRUE(weather.rain.HoldsParticles());
    EXPECT_EQ(weather.rain.GetActiveCount(), Weather::RainCount12);
    EXPECT_EQ(area.view.rainOn, 1);
}

}  // namespace
}  // namespace wf::test
