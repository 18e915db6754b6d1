// Feeds arbitrary payloads to the session's weather receiver ("Ww"): as a
// client's packet from the host and as the host's from a client. Neither may
// crash or read past the packet, and the weather never holds a kind, level
// or particle count outside its ranges.
//
// One application and world with a weather area serve every input; the
// weather is stopped before each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/weather.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "fuzz_silent_transport.h"
#include "fuzz_support.h"
#include "screens/game_screen.h"

namespace {

using wf::fuzz::Check;

using wf::fuzz::ClientHandle;
using wf::fuzz::HostHandle;
using wf::fuzz::SilentTransport;

wf::Application& SetUp(SilentTransport*& transport) {
    static SilentTransport* made = nullptr;
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        created->gameScreen = std::make_unique<wf::GameScreen>(created, 16);
        auto silent = std::make_unique<SilentTransport>();
        made = silent.get();
        created->session = std::move(silent);
        created->isMultiplayer = 1;
        created->hostSlot = 0;
        auto area = std::make_unique<wf::Area>(0);
        area->name = wf::ResourceName("AR0100");
        area->header.areaTypeFlags = wf::Weather::AreaWeatherFlag;
        created->world->weatherArea = area.get();
        created->world->areas[0] = std::move(area);
        created->world->clock.time = 5000;
        return created;
    }();
    transport = made;
    return *app;
}

void CheckRanges(const wf::Weather& weather) {
    Check(weather.kind <= wf::Weather::Snow);
    Check(weather.level <= 12 && weather.level % 4 == 0);
    Check(weather.rain.GetActiveCount() <= wf::weather_particles::ParticleCount);
    Check(weather.snow.GetActiveCount() <= wf::weather_particles::ParticleCount);
    Check(weather.kind == wf::Weather::Rain || !weather.rain.HoldsParticles());
    Check(weather.kind == wf::Weather::Snow || !weather.snow.HoldsParticles());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilentTransport* transport = nullptr;
    wf::Application& app = SetUp(transport);
    wf::Weather& weather = app.gameScreen->weather;
    std::vector<std::uint8_t> packet{wf::PacketMarker, 'W', 'w'};
    packet.insert(packet.end(), data, data + size);

    weather.Stop(nullptr, 0);
    app.isHost = 0;
    app.localPlayerId = ClientHandle;
    transport->host = false;
    app.sessionMessageHandler.OnWeatherState(HostHandle, packet);
    CheckRanges(weather);
    // A few ticks of whatever was taken over.
    for (int tick = 0; tick < 4; ++tick) {
        ++app.world->clock.time;
        weather.Update();
        CheckRanges(weather);
    }

    weather.Stop(nullptr, 0);
    app.isHost = 1;
    app.localPlayerId = HostHandle;
    transport->host = true;
    app.sessionMessageHandler.OnWeatherState(ClientHandle, packet);
    Check(weather.kind == wf::Weather::NoWeather);
    return 0;
}
