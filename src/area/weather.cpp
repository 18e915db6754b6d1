/*
 * Runs a shower as a state machine stepped by Update: without weather a tick goes to HourlyRoll,
 * which may call Start, and otherwise ShowerStep moves level, rising and stepEnd along until Stop.
 * stepProgress, advanced by the ticks since lastUpdate, is the value from which light, particle
 * count and sound volume are interpolated. A packed state enters through SetFromPacked and then
 * needs ApplyState, while Resume works the level out from endTime and duration; both use
 * RebuildLevel, which begins the level afresh at the current tick. The timeline follows the
 * World's weather area, but the sounds depend on the area that is current.
 */
#include "area/weather.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "area/area.h"
#include "area/area_view.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/random.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

static_assert(Weather::ClearGrey == AreaView::InitialLightLevel, "the weather's clear light is the view's");
// The level 12 counts are the largest that SetShowerCount is given, so they must fit the particle
// systems' capacity; raising one past it fails the build here.
static_assert(Weather::RainCount12 <= weather_particles::ParticleCount &&
              Weather::SnowCount12 <= weather_particles::ParticleCount);

namespace {

constexpr std::uint32_t StepTicks = Weather::WeatherStepTicks;

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// Without a World the tick is 0, which is not later than any lastUpdate, so HourlyRoll and
// ShowerStep then return without doing anything.
std::uint32_t CurrentTick() {
    World* world = GetWorld();
    return world != nullptr ? world->clock.time : 0;
}

Area* WeatherArea() {
    World* world = GetWorld();
    return world != nullptr ? world->weatherArea : nullptr;
}

// May differ from the weather area: the timeline runs for WeatherArea, while the sound methods
// look here to decide whether the weather may be heard.
Area* CurrentArea() {
    World* world = GetWorld();
    return world != nullptr ? world->GetCurrentArea() : nullptr;
}

bool WeatherOptionOn() {
    World* world = GetWorld();
    return world != nullptr && world->options.weatherEnabled != 0;
}

bool TimeStopped() {
    World* world = GetWorld();
    return world != nullptr && world->soloMode != 0;
}

bool HasWeather(const Area* area) {
    return area != nullptr && (area->header.areaTypeFlags & Weather::AreaWeatherFlag) != 0;
}

// Repeats the low byte of the level in three colour bytes: 180 is 0xB4 and gives 0xB4B4B4, which
// equals ShowerTint, so the fade at level 0 meets the fixed tint without a jump.
Colour Grey(std::uint32_t level) {
    return 0x010101u * (level & 0xFFu);
}

// The remainder lies in 0 to 99, so 30 percent succeeds for 0 to 29, 0 fails for every draw and
// 100 or more succeeds for every draw.
bool RollSucceeds(std::uint32_t percent) {
    return static_cast<std::uint32_t>(Random()) % 100 < percent;
}

// Sorts the percentage into the two storm bits of the packed state: 1 to 32 gives 0x40, 33 to 65
// gives 0x80, and 66 or more gives 0xC0. The results must stay within PackedStormMask, or Pack
// would drop them.
std::uint16_t StormBitsFor(std::uint16_t stormPercent) {
    if (stormPercent == 0) {
        return 0;
    }
    if (stormPercent < 33) {
        return 0x40;
    }
    if (stormPercent < 66) {
        return 0x80;
    }
    return 0xC0;
}

// Sound resources of the weather: the loops that play and the names the
// sounds are bound to while silent.
const ResourceName& RainLoopSoundName() {
    static const ResourceName name("WRAINLP");
    return name;
}
const ResourceName& RainIdleSoundName() {
    static const ResourceName name("WRAINID");
    return name;
}
const ResourceName& WindSoundName() {
    static const ResourceName name("WWINDLP");
    return name;
}
const ResourceName& WindIdleSoundName() {
    static const ResourceName name("WWINDID");
    return name;
}

// The volume of a sound at `progress` of a step for a full volume `full`.
std::int32_t StepVolume(std::uint32_t progress, std::uint32_t full) {
    // Halfway through a step with a full volume of 50 this gives 25. The product is taken in 64
    // bits so that a large progress can't wrap before the division and the cap.
    const std::uint64_t volume = std::uint64_t{progress} * full / StepTicks;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(volume, 100));
}

// The ambient percentage while a soft wind rises: 100 - progress x 500 / S
// (taken as a byte).
std::uint8_t SoftWindAmbient(std::uint32_t progress) {
    // Meant for the first fifth of a step: at a tenth the quiet part is 50 and the answer 50, at a
    // fifth it is 100 and the answer 0. Beyond that the byte subtraction would wrap, so both
    // callers check progress against StepTicks / 5 first.
    const auto quiet = static_cast<std::uint8_t>(std::uint64_t{progress} * 500 / StepTicks);
    return static_cast<std::uint8_t>(100 - quiet);
}

}  // namespace

AreaWeatherValues GetAreaWeatherValues(const Area& area) {
    AreaWeatherValues values;
    values.flags = area.header.areaTypeFlags;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&area.header);
    // The percentages are copied bytewise out of the header at fixed offsets, which needs no
    // alignment or matching member type. The layout of AreaHeader must therefore keep these
    // offsets.
    std::memcpy(&values.rainPercent, bytes + AreaRainPercentAt, 2);
    std::memcpy(&values.snowPercent, bytes + AreaSnowPercentAt, 2);
    std::memcpy(&values.stormPercent, bytes + AreaStormPercentAt, 2);
    return values;
}
// The storm percentage has the highest offset of the three, so this one check keeps all three
// copies inside the header.
static_assert(AreaStormPercentAt + 2 <= sizeof(AreaHeader));

Weather::Weather() {
    rainSound.ConstructNamed(RainIdleSoundName(), 0, 0, 1, 0x7FFFFFFF, nullptr);
    windSound.ConstructNamed(WindIdleSoundName(), 0, 0, 1, 0x7FFFFFFF, nullptr);
}

// The sounds stop with the weather; they are not bound to their idle names
// again, since the resource manager may be gone before the game screen.
Weather::~Weather() {
    if (rainSound.IsPlaying(0)) {
        rainSound.Stop();
    }
    if (windPlaying != 0) {
        windSound.Stop();
        windPlaying = 0;
    }
}

// ---- The tick.

void Weather::Update() {
    if (!WeatherOptionOn()) {
        // A shower is stopped once; a stopped weather stays as it is (and
        // sends the peers nothing more).
        if (kind != NoWeather) {
            Stop(CurrentArea(), CurrentTick());
        }
        return;
    }
    // While time is stopped, timeline and particles both stand still. lastUpdate stays too, so if
    // the clock moved meanwhile, the next step counts those ticks as elapsed.
    if (TimeStopped()) {
        return;
    }
    if (kind == Rain) {
        RainStep();
        // The level is tested after the step, because the step may have called Stop, which sets it
        // to 0. Particles are also left alone during the light's fade at level 0.
        if (level != 0 && rain.HoldsParticles()) {
            rain.Update();
        }
    } else if (kind == Snow) {
        SnowStep();
        if (level != 0 && snow.HoldsParticles()) {
            snow.Update();
        }
    } else {
        HourlyRoll();
    }
}

void Weather::HourlyRoll() {
    const std::uint32_t now = CurrentTick();
    Area* area = WeatherArea();
    // The comparison with lastUpdate allows one pass per tick, and nextRollTime, set by Stop,
    // holds rolls back until the clock reaches it.
    if (!WeatherOptionOn() || now <= lastUpdate || now < nextRollTime || !HasWeather(area)) {
        return;
    }
    lastUpdate = now;
    // The tick has to fall exactly on a whole hour; an hour that the clock jumps over brings no
    // roll.
    if (now % TicksPerHour != 0) {
        return;
    }
    const AreaWeatherValues values = GetAreaWeatherValues(*area);
    // Rain is rolled first and snow gets a roll only if rain did not start. With 50 percent for
    // each, snow therefore comes in about 25 percent of the rolls.
    if (values.rainPercent != 0 && RollSucceeds(values.rainPercent)) {
        Start(area, now, static_cast<std::uint8_t>(Rain));
    } else if (values.snowPercent != 0 && RollSucceeds(values.snowPercent)) {
        Start(area, now, static_cast<std::uint8_t>(Snow));
    }
}

// ---- Start and stop.

std::uint32_t Weather::RandomPlateau() {
    // Pack carries no duration, so a fixed length in multiplayer lets a peer that rebuilds the
    // timeline arrive at the same plateau as the host. Elsewhere the length runs from
    // WeatherDurationMin up to one tick below WeatherDurationMax.
    if (session::InMultiplayerGame()) {
        return WeatherDurationSession;
    }
    return WeatherDurationMin +
           static_cast<std::uint32_t>(Random()) % (WeatherDurationMax - WeatherDurationMin);
}

// Chooses the system by kind, so kind must be set before the call; with NoWeather nothing starts.
void Weather::StartParticles(Area& area) {
    const platform::Point at = area.GetView().GetViewPoint();
    if (kind == Rain) {
        rain.Start(&at, &ViewportStandard);
    } else if (kind == Snow) {
        snow.Start(&at, &ViewportStandard);
    }
}

void Weather::Start(Area* area, std::uint32_t tick, std::uint8_t newKind) {
    if (session::IsClientRole()) {
        return;
    }
    // A running shower is stopped while kind still names it, so that its own particle system and
    // sounds are ended. Asking for NoWeather also goes through Stop and then returns below.
    if (kind != NoWeather || newKind == NoWeather) {
        Stop(area, tick);
    }
    if (!WeatherOptionOn() || (newKind != Rain && newKind != Snow) || area == nullptr) {
        return;
    }
    if (newKind == Rain) {
        stormBits = StormBitsFor(GetAreaWeatherValues(*area).stormPercent);
    }
    kind = newKind;
    StartParticles(*area);
    level = 0;
    rising = 1;
    stepEnd = tick + StepTicks;
    duration = RandomPlateau();
    // Six steps surround the plateau: levels 0, 4 and 8 going up and 8, 4 and 0 going down.
    // DeriveLevel subtracts the same sum to find the start, so the two must change together.
    endTime = tick + duration + 6 * StepTicks;
    stepProgress = 0;
    tint = ClearTint;
    // Sent once kind, level, rising and the storm bits are in place, since Pack reads those
    // fields.
    SendStateToPeers();
    area->GetView().SetWeatherState(tint, kind, level, 0);
    lastUpdate = tick;
}

// Clears the system and sounds of the current kind before resetting the shared state. It can be
// called with no shower running and still resets the level and, given an area, sets the next roll
// time.
void Weather::Stop(Area* area, std::uint32_t tick) {
    if (kind == Rain) {
        rain.Clear();
        tint = ClearTint;
        kind = NoWeather;
        stormBits = 0;
        SetWindSound(SilentWind, StepTicks, 1);
        SetRainSound(0, StepTicks);
    } else if (kind == Snow) {
        snow.Clear();
        tint = ClearTint;
        kind = NoWeather;
        SetWindSound(SilentWind, StepTicks, 1);
    } else {
        kind = NoWeather;
    }
    windProgress = rainProgress = 0;
    level = 0;
    // With no area the shower has ended locally, but nextRollTime and lastUpdate stay as they
    // were, no view is updated and the peers are not told.
    if (area == nullptr) {
        return;
    }
    nextRollTime = static_cast<std::uint32_t>(Random()) % TicksPerDay + TicksPerHour;
    if (HasWeather(area)) {
        area->GetView().SetWeatherState(tint, kind, level, stormBits);
    }
    lastUpdate = tick;
    SendStateToPeers();
}

void Weather::SendStateToPeers() const {
    if (session::IsHostRole() && theApp != nullptr) {
        (void)theApp->sessionMessageHandler.SendWeatherState(Pack());
    }
}

void Weather::ShowOnView(Area* area, std::uint16_t storm) {
    if (HasWeather(area)) {
        area->GetView().SetWeatherState(tint, kind, level, storm);
    }
}

// ---- The steps.

void Weather::RainStep() {
    ShowerStep(true);
}

void Weather::SnowStep() {
    ShowerStep(false);
}

void Weather::SetShowerCount(std::int64_t count) {
    if (kind == Rain) {
        rain.SetActiveCount(count);
    } else if (kind == Snow) {
        snow.SetActiveCount(count);
    }
}

// Handles one tick of the level: either it interpolates within the step or, once stepEnd is
// reached, it moves to the next level and sets a new stepEnd. The path is 0, 4, 8, 12 while rising
// is set, then 8, 4, 0 with it cleared.
void Weather::ShowerStep(bool isRain) {
    const std::uint32_t now = CurrentTick();
    Area* area = WeatherArea();
    // A second call in the same tick ends here, so elapsed is at least 1 below and no tick is
    // counted twice.
    if (area == nullptr || now <= lastUpdate) {
        return;
    }
    // The falling level 0 step normally stops the shower itself at its stepEnd. This catches a
    // clock that has run past the whole timeline, whatever level it was in.
    if (now > endTime + 1) {
        Stop(area, now);
        return;
    }
    const Counts counts =
        isRain ? Counts{RainCount4, RainCount8, RainCount12} : Counts{SnowCount4, SnowCount8, SnowCount12};
    const std::int64_t c4 = counts.atLevel4;
    const std::int64_t c8 = counts.atLevel8;
    const std::uint32_t elapsed = now - lastUpdate;
    // Each transition sets stepEnd, zeroes progress and ends with lastUpdate at now. Until
    // stepEnd, progress is thus below StepTicks, and StepTicks - progress can't wrap.
    const bool stepOver = now >= stepEnd;
    std::uint32_t& progress = stepProgress;
    // Storm bits go to the view only on a change to level 4, 8 or 12; in level 0 the view gets 0.
    std::uint16_t storm = 0;
    switch (level) {
        case 0:
            if (rising != 0) {
                if (!stepOver) {
                    // Darkens from 255 to 180 over the step: halfway, 75 / 2 rounds down to 37 and
                    // the grey is 218. The 75 is ClearGrey minus ShowerGrey and has to follow them
                    // if they change.
                    tint = Grey(ClearGrey - std::uint64_t{progress} * 75 / StepTicks);
                    if (isRain) {
                        SetWindSound(WindTypeForLevel(0), progress, 1);
                    }
                    progress += elapsed;
                } else {
                    level = 4;
                    tint = ShowerTint;
                    stepEnd = now + StepTicks;
                    progress = 0;
                    storm = stormBits;
                }
            } else {
                if (!stepOver) {
                    tint = Grey(
                        static_cast<std::uint32_t>(ShowerGrey + std::uint64_t{progress} * 75 / StepTicks));
                    if (isRain) {
                        // For rain the type at level 0 is SilentWind, so this stops the wind left
                        // over from level 4 and sets the ambient sound back to 100 percent; the
                        // progress passed has no effect.
                        SetWindSound(WindTypeForLevel(0), StepTicks - progress, 1);
                    }
                    progress += elapsed;
                } else {
                    Stop(area, now);
                    return;
                }
            }
            break;
        case 4:
            if (!stepOver) {
                progress += elapsed;
                // This branch returns before the common end of the method, so lastUpdate is set
                // here; otherwise the next tick would add the same elapsed time again. The view
                // needs no call because tint and level are unchanged.
                lastUpdate = now;
                // Falling runs the same volume ramp backwards: a quarter into the step, three
                // quarters of it remain.
                const std::uint32_t towardNext = rising != 0 ? progress : StepTicks - progress;
                if (isRain) {
                    SetWindSound(Wind, towardNext, 1);
                    SetRainSound(8, towardNext);
                }
                // Rain halfway up shows 80 / 2 = 40 particles; a quarter of the way down it shows
                // 80 - 20 = 60.
                const std::int64_t part = c4 * progress / StepTicks;
                SetShowerCount(rising != 0 ? part : c4 - part);
                return;
            }
            if (rising != 0) {
                level = 8;
                storm = stormBits;
            } else {
                level = 0;
                if (isRain) {
                    SetRainSound(0, StepTicks);
                }
            }
            stepEnd = now + StepTicks;
            progress = 0;
            break;
        case 8:
            if (!stepOver) {
                progress += elapsed;
                lastUpdate = now;
                const std::uint32_t towardNext = rising != 0 ? progress : StepTicks - progress;
                if (isRain) {
                    SetWindSound(StrongWind, towardNext, 1);
                    SetRainSound(12, towardNext);
                }
                // Ramps between the counts of levels 4 and 8: rain halfway up shows 80 + 40 = 120,
                // and a quarter of the way down 160 - 20 = 140.
                const std::int64_t part = (c8 - c4) * progress / StepTicks;
                SetShowerCount(rising != 0 ? c4 + part : c8 - part);
                return;
            }
            if (rising != 0) {
                level = 12;
                SetShowerCount(counts.atLevel12);
                // The plateau lasts duration ticks instead of one step. Progress stays 0
                // throughout it.
                stepEnd = now + duration;
            } else {
                level = 4;
                SetShowerCount(c4);
                stepEnd = now + StepTicks;
            }
            storm = stormBits;
            progress = 0;
            break;
        case 12:
            if (!stepOver) {
                // The plateau may be extended at a whole hour; the rain's
                // percentage decides for snow too.
                const std::uint16_t rainPercent = GetAreaWeatherValues(*area).rainPercent;
                // Extension happens only outside multiplayer; nothing here would tell the peers of
                // a new end. The roll comes last in the condition, so a random number is drawn
                // only when the other tests pass.
                if (now % TicksPerHour == 0 && !session::InMultiplayerGame() && rainPercent != 0 &&
                    RollSucceeds(rainPercent)) {
                    duration = RandomPlateau();
                    stepEnd = now + duration;
                    // Three falling steps follow the plateau. Because duration is replaced too,
                    // DeriveLevel puts the start three steps before now and still finds level 12.
                    endTime = stepEnd + 3 * StepTicks;
                }
                lastUpdate = now;
                return;
            }
            stepEnd = now + StepTicks;
            progress = 0;
            level = 8;
            SetShowerCount(c8);
            // From here on the same cases 8, 4 and 0 run downwards, as rising selects their
            // direction.
            rising = 0;
            storm = stormBits;
            break;
        default:
            // A level that no step reaches (a hostile saved state): the
            // shower ends.
            Stop(area, now);
            return;
    }
    // Reached on every tick of a level 0 fade, where the tint changes, and on level changes; the
    // interpolating ticks of levels 4, 8 and 12 have returned earlier.
    ShowOnView(area, storm);
    lastUpdate = now;
}

// ---- Rebuilding a timeline.

void Weather::DeriveLevel(std::uint32_t tick) {
    // Recovers the start from the end, so endTime and duration must belong to the same timeline.
    // An elapsed time of two and a half steps gives level 8 rising; half a step after the plateau
    // gives level 8 falling.
    const std::uint32_t start = endTime - 6 * StepTicks - duration;
    // Unsigned arithmetic turns a tick before the start into a very large value, which falls
    // through to Stop.
    const std::uint32_t elapsed = tick - start;
    const std::uint64_t plateauEnd = std::uint64_t{3} * StepTicks + duration;
    if (elapsed < StepTicks) {
        level = 0;
        rising = 1;
    } else if (elapsed < 2 * StepTicks) {
        level = 4;
        rising = 1;
    } else if (elapsed < 3 * StepTicks) {
        level = 8;
        rising = 1;
    } else if (elapsed < plateauEnd) {
        level = 12;
        rising = 1;
    } else if (elapsed < plateauEnd + StepTicks) {
        level = 8;
        rising = 0;
    } else if (elapsed < plateauEnd + 2 * StepTicks) {
        level = 4;
        rising = 0;
    } else if (elapsed < plateauEnd + 3 * StepTicks) {
        level = 0;
        rising = 0;
    } else {
        // Stop sets kind to NoWeather, which is how Resume learns that there is nothing left to
        // rebuild.
        Stop(WeatherArea(), tick);
    }
}

// Restarts the step of the present level at the tick, since the time already spent in it is not
// kept. endTime becomes the tick plus the steps still to run, with a new plateau length if the
// plateau is not over.
std::uint32_t Weather::RebuildLevel(std::uint32_t tick, const Counts& counts) {
    const std::uint32_t c4 = counts.atLevel4;
    const std::uint32_t c8 = counts.atLevel8;
    stepEnd = tick + StepTicks;
    stepProgress = 0;
    tint = ShowerTint;
    std::uint32_t count = 0;
    switch (level) {
        case 0:
            if (rising != 0) {
                duration = RandomPlateau();
                endTime = tick + duration + 6 * StepTicks;
                tint = ClearTint;
            } else {
                endTime = stepEnd;
            }
            break;
        case 4:
            if (rising != 0) {
                duration = RandomPlateau();
                // Five steps remain besides the plateau: levels 4 and 8 up, then 8, 4 and 0 down.
                // Starting at rising level 8 leaves four.
                endTime = tick + duration + 5 * StepTicks;
                // The count that the ramp in ShowerStep gives at a progress of one tick; the other
                // ramp levels use the same formula.
                count = c4 / StepTicks;
            } else {
                endTime = tick + 2 * StepTicks;
                count = c4 - c4 / StepTicks;
            }
            break;
        case 8:
            if (rising != 0) {
                duration = RandomPlateau();
                endTime = tick + duration + 4 * StepTicks;
                count = c4 + (c8 - c4) / StepTicks;
            } else {
                endTime = tick + 3 * StepTicks;
                count = c8 - (c8 - c4) / StepTicks;
            }
            break;
        default:
            level = 12;
            rising = 1;
            duration = RandomPlateau();
            // Replaces the one-step end set above, since level 12 lasts for the whole plateau.
            stepEnd = tick + duration;
            endTime = stepEnd + 3 * StepTicks;
            count = counts.atLevel12;
            break;
    }
    return count;
}

void Weather::SoundsToFull() {
    SetWindSound(WindTypeForLevel(8), StepTicks, 1);
    SetRainSound(12, StepTicks);
}

void Weather::Resume() {
    if (kind != Rain && kind != Snow) {
        return;
    }
    const std::uint32_t now = CurrentTick();
    // An expired shower is stopped before any rebuilding, because RebuildLevel would give it a new
    // end.
    if (now > endTime) {
        Stop(WeatherArea(), now);
        return;
    }
    DeriveLevel(now);
    // DeriveLevel may have stopped the shower; going on would set up a timeline and count for
    // weather that has ended.
    if (kind == NoWeather) {
        return;
    }
    // Both kinds take the rain's counts here; the next snow step sets the
    // snow's own again.
    const std::uint32_t count = RebuildLevel(now, Counts{RainCount4, RainCount8, RainCount12});
    SetShowerCount(count);
    if (kind == Rain && level == 12) {
        SoundsToFull();
    }
    Area* area = WeatherArea();
    if (area != nullptr) {
        area->GetView().SetWeatherState(tint, kind, level, 0);
    }
    lastUpdate = now;
}

void Weather::ApplyState(Area* area) {
    if ((kind != Rain && kind != Snow) || area == nullptr || area != WeatherArea()) {
        return;
    }
    const std::uint32_t now = CurrentTick();
    if (!HasWeather(area)) {
        Stop(area, now);
        return;
    }
    // Returns with applyPending still set, so a later call with the option on can do the rebuild.
    if (!WeatherOptionOn()) {
        return;
    }
    // The rebuild happens once per state taken over. Further calls only show the state on the view
    // again, so they don't restart the step or choose another duration.
    if (applyPending != 0) {
        const std::uint32_t count = RebuildLevel(now, Counts{RainCount4, RainCount8, RainCount12});
        const bool empty = kind == Rain ? !rain.HoldsParticles() : !snow.HoldsParticles();
        // A system that already holds particles is kept; an empty one is started first, before its
        // active count is set.
        if (empty) {
            StartParticles(*area);
        }
        SetShowerCount(count);
        if (kind == Rain && level == 12) {
            SoundsToFull();
        }
        lastUpdate = now;
        applyPending = 0;
    }
    area->GetView().SetWeatherState(tint, kind, level, 0);
}

// ---- The packed state.

std::uint16_t Weather::Pack() const {
    // The fields already hold their values at the packed bit positions, so no shifting is needed.
    // Rain at level 8, rising, with storm bits 0x80 packs to 0x0001 + 0x0008 + 0x0080 + 0x0100 =
    // 0x0189.
    return static_cast<std::uint16_t>((stormBits & PackedStormMask) | (kind & PackedKindMask) |
                                      (level & PackedLevelMask) | (rising != 0 ? PackedRisingBit : 0));
}

void Weather::SetFromPacked(std::uint16_t packed) {
    constexpr std::uint16_t Defined = PackedKindMask | PackedLevelMask | PackedStormMask | PackedRisingBit;
    // One bad bit discards the whole value rather than just that bit. The level needs no check of
    // its own, as its mask can yield only 0, 4, 8 or 12.
    if ((packed & ~Defined) != 0 || (packed & PackedKindMask) == PackedKindMask) {
        packed = 0;
    }
    nextRollTime = 0;
    stormBits = packed & PackedStormMask;
    kind = packed & PackedKindMask;
    level = packed & PackedLevelMask;
    rising = (packed & PackedRisingBit) != 0 ? 1 : 0;
    // Only fields are set here; times, particles and view wait for ApplyState with the weather
    // area.
    applyPending = 1;
}

void Weather::SetFromPacket(Area* area, std::uint16_t packed) {
    if (session::IsHostRole()) {
        return;
    }
    // Must come before SetFromPacked, which overwrites kind: Stop needs the old kind to clear the
    // right particles and sounds. With the option off, the shower ends and the new state is
    // dropped.
    Stop(area, CurrentTick());
    if (WeatherOptionOn()) {
        SetFromPacked(packed);
        ApplyState(area);
    }
}

// ---- Sounds.

std::uint16_t Weather::WindTypeForLevel(std::uint16_t forLevel) const {
    switch (forLevel) {
        case 0:
            return kind == Snow ? SoftWind : SilentWind;
        case 4:
            return Wind;
        case 8:
        case 12:
            return StrongWind;
        default:
            return SilentWind;
    }
}

// The type uses the level numbers: 4, 8 and 12 stand for full volumes of 20, 50 and 100, and 0
// stops the loop. Other values are ignored. Type 8 halfway through a step plays at 25.
void Weather::SetRainSound(std::uint16_t type, std::uint32_t progress) {
    if (type == 0) {
        if (rainSound.IsPlaying(0)) {
            rainSound.Stop();
            rainSound.Bind(RainIdleSoundName());
        }
        return;
    }
    std::uint32_t full = 0;
    switch (type) {
        case 4:
            full = 20;
            break;
        case 8:
            full = 50;
            break;
        case 12:
            full = 100;
            break;
        default:
            return;
    }
    // Stored before the area test, so RefreshSounds has the latest progress when the loop is
    // restarted in an area with weather.
    rainProgress = progress;
    if (!HasWeather(CurrentArea())) {
        return;
    }
    // Binding and starting happen only when the loop is silent; on later ticks just the volume
    // changes, and the loop isn't restarted.
    if (!rainSound.IsPlaying(0)) {
        rainSound.Bind(RainLoopSoundName());
        rainSound.SetChannel(WeatherChannel, nullptr);
        (void)rainSound.Play(1);
    }
    rainSound.SetVolume(StepVolume(progress, full));
}

void Weather::SetWindSound(std::uint16_t type, std::uint32_t progress, std::uint8_t restore) {
    if (type == SilentWind) {
        if (windPlaying != 0) {
            windSound.Stop();
            windSound.Bind(WindIdleSoundName());
            windPlaying = 0;
            Area* current = CurrentArea();
            // The ambient sound is raised back to 100 only if wind was in fact playing and the
            // caller asks for it.
            if (restore != 0 && current != nullptr) {
                current->SetAmbientVolumePercent(100);
            }
        }
        return;
    }
    if (type != SoftWind && type != Wind && type != StrongWind) {
        return;
    }
    windProgress = progress;
    Area* current = CurrentArea();
    if (!HasWeather(current)) {
        return;
    }
    if (windPlaying == 0) {
        windSound.Bind(WindSoundName());
        windSound.SetChannel(WeatherChannel, nullptr);
        (void)windSound.Play(1);
        windPlaying = 1;
    }
    if (type == SoftWind) {
        constexpr std::uint32_t Lull = StepTicks / 5;
        // Soft wind uses two phases: in the first fifth of the step the ambient sound fades out
        // with the wind at 0, then the wind rises to 20. Halfway it is at 0.3 / 0.8 of 20, which
        // is 7. The test also keeps the subtraction from wrapping.
        if (progress > Lull) {
            const std::uint64_t volume = (std::uint64_t{progress} - Lull) * 20 / (StepTicks - Lull);
            windSound.SetVolume(static_cast<std::int32_t>(std::min<std::uint64_t>(volume, 100)));
        } else {
            windSound.SetVolume(0);
            current->SetAmbientVolumePercent(SoftWindAmbient(progress));
        }
    } else {
        windSound.SetVolume(StepVolume(progress, type == Wind ? 50 : 100));
    }
    // Recorded only once the wind is playing; GetAmbientVolume reads it together with windPlaying.
    windType = type;
}

// Mirrors what the wind does to the ambient sound: 100 without wind, 0 under Wind or StrongWind,
// and under SoftWind a fade that reaches 0 at a fifth of the step.
std::uint8_t Weather::GetAmbientVolume() const {
    if (windPlaying == 0) {
        return 100;
    }
    if (windType != SoftWind) {
        return 0;
    }
    if (stepProgress > StepTicks / 5) {
        return 0;
    }
    return SoftWindAmbient(stepProgress);
}

void Weather::RefreshSounds(std::uint8_t paused) {
    if (kind != Rain) {
        return;
    }
    // Restarts just the sounds that are silent, from their stored progress. Sounds already playing
    // are left to ShowerStep.
    if (paused == 0 && HasWeather(CurrentArea())) {
        if (!rainSound.IsPlaying(0)) {
            SetRainSound(level, rainProgress);
        }
        if (windPlaying == 0) {
            SetWindSound(WindTypeForLevel(level), windProgress, 1);
        }
        return;
    }
    if (rainSound.IsPlaying(0)) {
        // Type 0 and SilentWind return before storing a progress, so the zeros passed here don't
        // erase the values needed for a restart.
        SetRainSound(0, 0);
    }
    if (windPlaying != 0) {
        SetWindSound(SilentWind, 0, 1);
    }
}

}  // namespace wf
