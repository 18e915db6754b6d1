#pragma once
// The weather of the game screen: when it rains or snows in the World's
// weather area, the four intensity levels a shower ramps up and down
// through, the darkening of the area's light, the rain and wind sounds, and
// the rain and snow particle systems filled to the level's particle count.
//
// A shower lasts three steps of WeatherStepTicks up (levels 0, 4, 8), a
// plateau at level 12, and three steps down (8, 4, 0), after which it stops;
// on the host or in a single game the plateau can be extended at each whole
// hour. The host of a session decides and sends the peers the packed state
// (Pack), which each peer takes over (SetFromPacket). The saved game keeps
// the packed state too.
//
// Threads: everything here runs on the game thread (Update once per world
// tick), except the particle systems' Draw, which the area view's weather
// draw calls on the drawing thread under the systems' own locks.
#include <cstddef>
#include <cstdint>

#include "area/rain_system.h"
#include "area/snow_system.h"
#include "core/time_units.h"
#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "engine/sound.h"

namespace wf {

class Area;

// Where an area's header keeps the weather's three percentages (16-bit
// each, after the area's type flags).
inline constexpr std::size_t AreaRainPercentAt = 0x42;
inline constexpr std::size_t AreaSnowPercentAt = 0x44;
inline constexpr std::size_t AreaStormPercentAt = 0x46;

// The weather's values of an area: its type flags and percentages.
struct AreaWeatherValues {
    std::uint16_t flags = 0;
    std::uint16_t rainPercent = 0;
    std::uint16_t snowPercent = 0;
    std::uint16_t stormPercent = 0;
};
AreaWeatherValues GetAreaWeatherValues(const Area& area);

class Weather {
public:
    // Time constants (ticks).
    static constexpr std::uint16_t WeatherStepTicks = TicksPerSecond * 10;
    static constexpr std::uint16_t WeatherDurationMin = TicksPerSecond * SecondsPerMinute + TicksPerHour;
    static constexpr std::uint16_t WeatherDurationMax = TicksPerSecond * SecondsPerMinute * 2 + TicksPerHour;
    static constexpr std::uint16_t WeatherDurationSession = WeatherDurationMin;

    // Kinds and levels.
    static constexpr std::uint16_t NoWeather = 0;
    static constexpr std::uint16_t Rain = 1;
    static constexpr std::uint16_t Snow = 2;
    // The area flag of areas that have weather.
    static constexpr std::uint16_t AreaWeatherFlag = 0x04;

    // Particles drawn at levels 4, 8 and 12 (at most 250).
    static constexpr std::uint8_t RainCount4 = 80;
    static constexpr std::uint8_t RainCount8 = 160;
    static constexpr std::uint8_t RainCount12 = 250;
    static constexpr std::uint8_t SnowCount4 = 60;
    static constexpr std::uint8_t SnowCount8 = 130;
    static constexpr std::uint8_t SnowCount12 = 200;

    // The light during levels 4 to 12, and the grey level without darkening.
    static constexpr Colour ShowerTint = 0xB4B4B4;
    static constexpr std::uint8_t ShowerGrey = 180;
    static constexpr std::uint8_t ClearGrey = 255;
    static constexpr Colour ClearTint = 0x010101u * ClearGrey;

    // The packed state.
    static constexpr std::uint16_t PackedKindMask = 0x0003;
    static constexpr std::uint16_t PackedLevelMask = 0x000C;
    static constexpr std::uint16_t PackedStormMask = 0x00C0;
    static constexpr std::uint16_t PackedRisingBit = 0x0100;

    // Wind sound types.
    static constexpr std::uint16_t SilentWind = 0;
    static constexpr std::uint16_t SoftWind = 16;
    static constexpr std::uint16_t Wind = 32;
    static constexpr std::uint16_t StrongWind = 48;
    // The sounds' mixer channel.
    static constexpr std::int32_t WeatherChannel = 1;

    Weather();
    ~Weather();
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Once per world tick.
    void Update();
    // Starts a shower of kind 1 (rain) or 2 (snow) over the area at the
    // tick; a running shower is stopped first. A peer of a session that is
    // not the host does nothing.
    void Start(Area* area, std::uint32_t tick, std::uint8_t kind);
    // Ends the shower; with an area, schedules the next roll, shows the
    // state on the area's view and tells the peers (on the host).
    void Stop(Area* area, std::uint32_t tick);
    // The roll for a new shower at each whole hour.
    void HourlyRoll();
    [[nodiscard]] std::uint16_t Pack() const;
    // Takes a packed state over (kind 3 and undefined bits count as no
    // weather); ApplyState rebuilds its timeline.
    void SetFromPacked(std::uint16_t packed);
    // The receiver of the host's state: stops the shower and takes the
    // state over for the area. Ignored on the host.
    void SetFromPacket(Area* area, std::uint16_t packed);
    // Rebuilds a taken-over state for the area when it is the weather area.
    void ApplyState(Area* area);
    // Rebuilds the timeline from endTime and duration at the current tick.
    void Resume();
    // Sets level and rising from the time elapsed since the shower began.
    void DeriveLevel(std::uint32_t tick);
    // Restarts (0) or silences (nonzero) the weather's sounds while it rains.
    void RefreshSounds(std::uint8_t paused);
    // The percentage (0 to 100) at which the area's own ambient sound plays.
    [[nodiscard]] std::uint8_t GetAmbientVolume() const;
    void SetRainSound(std::uint16_t type, std::uint32_t progress);
    void SetWindSound(std::uint16_t type, std::uint32_t progress, std::uint8_t restore);
    [[nodiscard]] std::uint16_t WindTypeForLevel(std::uint16_t level) const;
    void RainStep();
    void SnowStep();

    // ---- Fields.
    std::uint8_t weatherFlag = 0;
    std::uint16_t stormBits = 0;
    std::uint16_t kind = NoWeather;
    std::uint16_t level = 0;
    std::uint32_t endTime = 0;
    std::uint32_t stepEnd = 0;
    std::uint32_t duration = 0;
    std::uint32_t lastUpdate = 0;
    std::uint16_t windType = SilentWind;
    Colour tint = ClearTint;
    std::uint32_t stepProgress = 0;
    SnowSystem snow;
    RainSystem rain;
    Sound rainSound;
    Sound windSound;
    std::uint8_t windPlaying = 0;
    std::uint8_t rising = 0;
    std::uint32_t nextRollTime = 0;
    std::uint32_t windProgress = 0;
    std::uint32_t rainProgress = 0;
    std::uint8_t applyPending = 0;

private:
    struct Counts {
        std::uint32_t atLevel4;
        std::uint32_t atLevel8;
        std::uint32_t atLevel12;
    };
    // One tick of the shower's timeline for rain (with its sounds) or snow.
    void ShowerStep(bool isRain);
    // The plateau length of a new or extended shower.
    static std::uint32_t RandomPlateau();
    // The times, tint and count of a rebuilt timeline at its level (Resume
    // and ApplyState); answers the count.
    std::uint32_t RebuildLevel(std::uint32_t tick, const Counts& counts);
    void SetShowerCount(std::int64_t count);
    // The particle system of the kind over the standard viewport at the
    // area's view position.
    void StartParticles(Area& area);
    // Rain at full strength.
    void SoundsToFull();
    void ShowOnView(Area* area, std::uint16_t storm);
    void SendStateToPeers() const;
};

}  // namespace wf
