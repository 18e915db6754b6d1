#pragma once
// What the weather tests share: a headless application with a session
// transport, a game screen, and a weather area (slot 0, also the current
// area) whose flags and percentages each test sets.
#include <cstdint>
#include <cstring>
#include <memory>

#include "area/area.h"
#include "area/weather.h"
#include "core/world.h"
#include "messages/message_test_support.h"
#include "screens/game_screen.h"

namespace wf::test {

class WeatherTest : public MessagesTest {
protected:
    WeatherTest() {
        App().gameScreen = std::make_unique<GameScreen>(&App(), 16);
        auto area = std::make_unique<Area>(0);
        area->name = ResourceName("AR0100");
        area_ = area.get();
        GetWorld().areas[0] = std::move(area);
        GetWorld().currentAreaSlot = 0;
        GetWorld().weatherArea = area_;
        GetWorld().clock.running = 1;
        SetAreaWeather(Weather::AreaWeatherFlag, 0, 0, 0);
    }
    ~WeatherTest() override {
        App().gameScreen.reset();
        GetWorld().weatherArea = nullptr;
        GetWorld().deletingAreas = 1;
        for (auto& slot : GetWorld().areas) {
            slot.reset();
        }
        GetWorld().deletingAreas = 0;
    }

    void SetAreaWeather(std::uint16_t flags, std::uint16_t rain, std::uint16_t snow, std::uint16_t storm) {
        area_->header.areaTypeFlags = flags;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&area_->header);
        std::memcpy(bytes + AreaRainPercentAt, &rain, 2);
        std::memcpy(bytes + AreaSnowPercentAt, &snow, 2);
        std::memcpy(bytes + AreaStormPercentAt, &storm, 2);
    }
    void SetTime(std::uint32_t tick) { GetWorld().clock.time = tick; }
    // Updates the weather once at each tick after the current one up to `tick`.
    void RunTo(Weather& weather, std::uint32_t tick) {
        while (GetWorld().clock.time < tick) {
            ++GetWorld().clock.time;
            weather.Update();
        }
    }
    Weather& ScreenWeather() { return App().gameScreen->weather; }

    Area* area_ = nullptr;
};

}  // namespace wf::test
