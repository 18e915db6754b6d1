// The weather's timeline: the hourly roll, the storm bits, the levels a
// shower ramps through with its light and particle counts, the packed state,
// rebuilding a timeline, the option switched off, the sounds' volumes, and
// the session's "Ww" state between host and peers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "area/weather_test_support.h"
#include "support/fixed_random.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// The literal 75 used below is half of a 150-tick step: at 75 ticks into level 4 the table expects
// RainCount4 / 2. A change of WeatherStepTicks therefore means changing those literals and the
// light values worked out from them.
constexpr std::uint32_t S = Weather::WeatherStepTicks;
constexpr std::uint32_t Plateau = Weather::WeatherDurationMin;  // with every random value 0

// Builds the two-byte payload low byte first, so 0x10D travels as 0D 01. The parsing and sending
// tests both rely on this order.
std::vector<std::uint8_t> WeatherPacket(std::uint16_t packed) {
    return MakePacket('W', 'w',
                      {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>(packed >> 8)});
}

// One row of the hourly roll. Each row sets the area's flags, both percentages, the option and the
// roll time, because the area and the world's options outlive the loop's fresh Weather and would
// carry over from the row before.
struct RollCase {
    const char* name;
    std::uint16_t flags;
    std::uint16_t rain;
    std::uint16_t snow;
    std::uint32_t tick;
    std::uint32_t nextRollTime;
    bool optionOn;
    std::uint32_t random;
    std::uint16_t expectedKind;
};

// A single Update is made at the row's tick. The rows treat 4500 and 9000 as whole hours; 4501 is
// one tick late and starts nothing even with rain at 100 percent.
TEST_F(WeatherTest, TheHourlyRollStartsAShowerOnlyOnTheWholeHour) {
    const RollCase cases[] = {
        {"rain on the whole hour", 0x04, 100, 0, 4500, 0, true, 0, Weather::Rain},
        {"not between the hours", 0x04, 100, 0, 4501, 0, true, 0, Weather::NoWeather},
        {"snow where it never rains", 0x04, 0, 100, 9000, 0, true, 0, Weather::Snow},
        {"snow when the rain's roll fails", 0x04, 50, 100, 9000, 0, true, 60, Weather::Snow},
        {"nothing when both rolls fail", 0x04, 50, 50, 9000, 0, true, 60, Weather::NoWeather},
        {"no weather in the area", 0x00, 100, 100, 4500, 0, true, 0, Weather::NoWeather},
        {"not before the next roll time", 0x04, 100, 0, 4500, 9000, true, 0, Weather::NoWeather},
        {"the option is off", 0x04, 100, 0, 4500, 0, false, 0, Weather::NoWeather},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The one value answers both rolls. With 60, a rain chance of 50 fails and a snow chance
        // of 100 succeeds, so the row ends in snow; with both chances at 50 nothing starts.
        FixedRandom random({c.random});
        Weather weather;
        SetAreaWeather(c.flags, c.rain, c.snow, 0);
        GetWorld().options.weatherEnabled = c.optionOn ? 1 : 0;
        weather.nextRollTime = c.nextRollTime;
        // Starting one tick behind makes the stamp tell whether Update got as far as its work: it
        // ends at the row's tick if so, and stays at tick - 1 if Update turned back early.
        weather.lastUpdate = c.tick - 1;
        SetTime(c.tick);
        weather.Update();
        EXPECT_EQ(weather.kind, c.expectedKind);
        // Update leaves the stamp alone when the option is off, the area has no weather or the
        // next roll time is still ahead. At 4501 none of these holds, so the stamp moves although
        // no roll is made; with nextRollTime 9000 at tick 4500 it stays at 4499.
        EXPECT_EQ(weather.lastUpdate,
                  c.optionOn && c.flags != 0 && c.nextRollTime <= c.tick ? c.tick : c.tick - 1);
    }
}

// The rows sit on both sides of each boundary: 32 gives 0x40 and 33 gives 0x80, 65 still gives
// 0x80 and 66 gives 0xC0. Zero percent gives no storm bits.
TEST_F(WeatherTest, TheStormPercentageGivesTheStormBitsOfRain) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {0, 0}, {32, 0x40}, {33, 0x80}, {65, 0x80}, {66, 0xC0}};
    for (const auto& [percent, bits] : cases) {
        SCOPED_TRACE(percent);
        Weather weather;
        SetAreaWeather(0x04, 0, 0, percent);
        // Start takes the area, the start tick and the kind, 1 for rain and 2 for snow. It makes
        // no chance roll of its own: rain begins here although the area's rain percentage is 0.
        weather.Start(area_, 100, 1);
        EXPECT_EQ(weather.stormBits, bits);
        EXPECT_EQ(weather.kind, Weather::Rain);
    }
}

// The state expected after the update at one tick. The rows must stand in ascending order, since
// RunTo only moves the clock forward and an earlier tick would be checked against a later state.
struct TimelinePoint {
    std::uint32_t tick;
    std::uint16_t level;
    std::uint8_t rising;
    std::uint32_t grey;  // the tint's level in each channel
    std::uint16_t drops;
};

// Follows one shower tick by tick. Levels 0, 4 and 8 last one step each while rising, level 12 is
// the plateau, then 8, 4 and 0 take one step each again. The light changes only during the two
// level 0 steps, the drops from level 4 upwards.
TEST_F(WeatherTest, AShowerRampsUpThroughItsLevelsDarkensAndStops) {
    FixedRandom random({0});
    Weather weather;
    // The view has to know the weather before it starts, as the loop below also checks the light
    // that the updates hand on to the view.
    area_->GetView().SetWeather(&weather);
    constexpr std::uint32_t t0 = 4500;
    SetTime(t0);
    weather.Start(area_, t0, 1);
    ASSERT_EQ(weather.duration, Plateau);
    // Six steps surround the plateau, three up and three down. The plateau thus begins at t0 + 3 *
    // S, and the last falling step ends exactly at endTime.
    ASSERT_EQ(weather.endTime, t0 + Plateau + 6 * S);
    ASSERT_TRUE(weather.rain.HoldsParticles());
    constexpr std::uint32_t top = t0 + 3 * S;  // the plateau begins
    constexpr std::uint32_t down = top + Plateau;
    // Entering level 8 while rising leaves the count of the previous tick, S - 1 parts of S, until
    // the next update moves it on. Entering 12, or 8 and 4 on the way down, shows that level's
    // full count at once. On the way down level 8 thins towards RainCount4 and level 4 towards
    // none.
    const TimelinePoint points[] = {
        {t0 + 1, 0, 1, 255, 0},
        {t0 + 76, 0, 1, 218, 0},  // half the first step: 255 - 37
        {t0 + S - 1, 0, 1, 181, 0},
        {t0 + S, 4, 1, 180, 0},
        {t0 + S + 75, 4, 1, 180, Weather::RainCount4 / 2},
        {t0 + 2 * S, 8, 1, 180, Weather::RainCount4 * (S - 1) / S},  // left from the step before
        {t0 + 2 * S + 75, 8, 1, 180, (Weather::RainCount4 + Weather::RainCount8) / 2},
        {top, 12, 1, 180, Weather::RainCount12},
        {down - 1, 12, 1, 180, Weather::RainCount12},
        {down, 8, 0, 180, Weather::RainCount8},
        {down + 75, 8, 0, 180, (Weather::RainCount4 + Weather::RainCount8) / 2},
        {down + S, 4, 0, 180, Weather::RainCount4},
        {down + S + 75, 4, 0, 180, Weather::RainCount4 / 2},
        {down + 2 * S, 0, 0, 180, Weather::RainCount4 - Weather::RainCount4 * (S - 1) / S},
        {down + 2 * S + 1, 0, 0, 180, Weather::RainCount4 - Weather::RainCount4 * (S - 1) / S},
        {down + 2 * S + 76, 0, 0, 217,
         Weather::RainCount4 - Weather::RainCount4 * (S - 1) / S},  // climbing back: 180 + 37
    };
    for (const TimelinePoint& point : points) {
        SCOPED_TRACE(point.tick);
        RunTo(weather, point.tick);
        EXPECT_EQ(weather.kind, Weather::Rain);
        EXPECT_EQ(weather.level, point.level);
        EXPECT_EQ(weather.rising, point.rising);
        // Multiplying by 0x010101 puts the same value into all three channels: 180 is 0xB4, which
        // gives 0xB4B4B4.
        EXPECT_EQ(weather.tint, 0x010101u * point.grey);
        EXPECT_EQ(weather.rain.GetActiveCount(), point.drops);
        EXPECT_EQ(area_->GetView().secondLight.load(), 0x010101u * point.grey);
    }
    // The count itself is not zero here: the subtraction in the last rows leaves at least one drop
    // from the level 4 step. It is the level that switches the view's rain off.
    EXPECT_EQ(area_->GetView().rainOn, 0);  // level 0 shows no drops
    // down + 3 * S equals endTime. The update at that tick stops the shower, restores the clear
    // tint and releases the particles.
    RunTo(weather, down + 3 * S);
    EXPECT_EQ(weather.kind, Weather::NoWeather);
    EXPECT_EQ(weather.tint, Weather::ClearTint);
    EXPECT_FALSE(weather.rain.HoldsParticles());
    EXPECT_EQ(weather.rain.GetActiveCount(), 0);
    EXPECT_EQ(weather.nextRollTime, TicksPerHour);
}

// Lightning belongs to the tick at which a level is entered. With 80 percent the shower has storm
// bits from its start, yet level 0 shows no lightning up to its last tick, and the first flash
// comes with level 4.
TEST_F(WeatherTest, AStormStrikesAtTheEntryIntoALevel) {
    FixedRandom random({0});
    Weather weather;
    SetAreaWeather(0x04, 0, 0, 80);
    weather.Start(area_, 1000, 1);
    RunTo(weather, 1000 + S - 1);
    EXPECT_EQ(area_->GetView().lightningOn, 0);
    RunTo(weather, 1000 + S);
    EXPECT_EQ(area_->GetView().lightningOn, 1);
    EXPECT_EQ(area_->GetView().rainOn, 1);
}

// A successful roll during the plateau does not start a second shower but counts the plateau
// afresh from the tick of the roll.
TEST_F(WeatherTest, ARollOnTheWholeHourExtendsThePlateau) {
    FixedRandom random({0});
    Weather weather;
    weather.Start(area_, 4500, 1);
    RunTo(weather, 8999);
    ASSERT_EQ(weather.level, 12);
    const std::uint32_t plannedEnd = weather.stepEnd;
    // The rain chance is raised only just before the hour, so the update at 9000 is the one that
    // can extend the plateau.
    SetAreaWeather(0x04, 100, 0, 0);
    RunTo(weather, 9000);
    // The new end is counted from the roll and not added to the old one. The plateau began at 4950
    // and would have ended at 4950 + Plateau; it now ends at 9000 + Plateau.
    EXPECT_EQ(weather.stepEnd, 9000 + Plateau);
    EXPECT_NE(weather.stepEnd, plannedEnd);
    // The end of the whole shower moves along with the plateau, which keeps room for the three
    // falling steps after it.
    EXPECT_EQ(weather.endTime, weather.stepEnd + 3 * S);
}

// Snow runs through the same steps as rain but takes its particle counts from the SnowCount
// values. The wind stays silent even at level 12.
TEST_F(WeatherTest, SnowStepsWithItsOwnCountsAndNoSounds) {
    FixedRandom random({0});
    Weather weather;
    weather.Start(area_, 1000, 2);
    ASSERT_TRUE(weather.snow.HoldsParticles());
    RunTo(weather, 1000 + S + 75);
    EXPECT_EQ(weather.level, 4);
    EXPECT_EQ(weather.snow.GetActiveCount(), Weather::SnowCount4 / 2);
    RunTo(weather, 1000 + 3 * S);
    EXPECT_EQ(weather.snow.GetActiveCount(), Weather::SnowCount12);
    EXPECT_EQ(weather.windPlaying, 0);
    EXPECT_EQ(area_->GetView().snowOn, 1);
}

// The packed state is the sum of its fields: kind in the lowest two bits, level as 4, 8 or 12,
// storm as 0x40, 0x80 or 0xC0, and 0x100 for rising. Here 1 + 8 + 0x80 + 0x100 gives 0x189.
TEST_F(WeatherTest, PackAndSetFromPackedCarryTheState) {
    Weather weather;
    weather.kind = Weather::Rain;
    weather.level = 8;
    weather.stormBits = 0x80;
    weather.rising = 1;
    EXPECT_EQ(weather.Pack(), 0x189);

    struct PackedCase {
        std::uint16_t packed;
        std::uint16_t kind;
        std::uint16_t level;
        std::uint16_t storm;
        std::uint8_t rising;
    };
    // A value with an unknown kind or a bit outside the fields is dropped as a whole and leaves no
    // weather. 0x019 would read as rain at level 8, but its bit 0x10 belongs to no field.
    const PackedCase cases[] = {
        {0x189, 1, 8, 0x80, 1}, {0x00E, 2, 12, 0, 0},
        {0x0C5, 1, 4, 0xC0, 0}, {0x103, 0, 0, 0, 0},  // kind 3 is no weather
        {0x209, 0, 0, 0, 0},                          // an undefined bit
        {0x019, 0, 0, 0, 0},
    };
    for (const PackedCase& c : cases) {
        SCOPED_TRACE(c.packed);
        Weather taken;
        // A roll time other than zero shows that taking a state over resets it, so the next roll
        // is not held back by the old time.
        taken.nextRollTime = 500;
        taken.SetFromPacked(c.packed);
        EXPECT_EQ(taken.kind, c.kind);
        EXPECT_EQ(taken.level, c.level);
        EXPECT_EQ(taken.stormBits, c.storm);
        EXPECT_EQ(taken.rising, c.rising);
        // The pending mark is set for refused values too, because the change to no weather also
        // has to be applied to the area.
        EXPECT_EQ(taken.applyPending, 1);
        EXPECT_EQ(taken.nextRollTime, 0u);
        // Only accepted states can be packed back to the same number. A refused one such as 0x209
        // has become all zero and would pack to 0.
        if (c.kind != 0) {
            EXPECT_EQ(taken.Pack(), c.packed);
        }
    }
}

// DeriveLevel works backwards from endTime and duration: the start is endTime less the plateau and
// six steps. The level then follows from the time elapsed, without running the ticks between. The
// rows cover the first and last tick around the changes; 3 * S + Plateau is the first falling one,
// at level 8.
TEST_F(WeatherTest, DeriveLevelReadsTheLevelFromTheTimeSinceTheStart) {
    constexpr std::uint32_t start = 1000;
    struct DeriveCase {
        std::uint32_t elapsed;
        std::uint16_t level;
        std::uint8_t rising;
        bool stopped;
    };
    const DeriveCase cases[] = {
        {0, 0, 1, false},
        {S - 1, 0, 1, false},
        {S, 4, 1, false},
        {2 * S, 8, 1, false},
        {3 * S, 12, 1, false},
        {3 * S + Plateau - 1, 12, 1, false},
        {3 * S + Plateau, 8, 0, false},
        {4 * S + Plateau, 4, 0, false},
        {5 * S + Plateau, 0, 0, false},
        {6 * S + Plateau, 0, 0, true},
    };
    for (const DeriveCase& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Weather weather;
        weather.kind = Weather::Rain;
        weather.duration = Plateau;
        weather.endTime = start + 6 * S + Plateau;
        weather.DeriveLevel(start + c.elapsed);
        EXPECT_EQ(weather.kind, c.stopped ? Weather::NoWeather : Weather::Rain);
        EXPECT_EQ(weather.level, c.level);
        // Once the shower has stopped, the direction means nothing, so it is left unchecked in the
        // last row.
        if (!c.stopped) {
            EXPECT_EQ(weather.rising, c.rising);
        }
    }
}

// The clock jumps into the plateau without updates in between, so Resume has to derive the level
// from the time and then restore the drops and the view by itself.
TEST_F(WeatherTest, ResumeRebuildsThePlateauAtFullStrength) {
    FixedRandom random({0});
    Weather weather;
    weather.Start(area_, 1000, 1);
    SetTime(1000 + 3 * S + 10);
    weather.Resume();
    EXPECT_EQ(weather.level, 12);
    // The plateau is counted again from the current tick. Resuming 10 ticks into it moves its end
    // 10 ticks later than first planned.
    EXPECT_EQ(weather.stepEnd, GetWorld().clock.time + Plateau);
    EXPECT_EQ(weather.endTime, weather.stepEnd + 3 * S);
    EXPECT_EQ(weather.rain.GetActiveCount(), Weather::RainCount12);
    EXPECT_EQ(weather.lastUpdate, GetWorld().clock.time);
    EXPECT_EQ(area_->GetView().rainOn, 1);
    // Past the end there is nothing to rebuild, and Resume stops the shower instead.
    SetTime(weather.endTime + 1);
    weather.Resume();
    EXPECT_EQ(weather.kind, Weather::NoWeather);
}

TEST_F(WeatherTest, ATakenOverSnowPlateauShowsTheRainsCountUntilItEnds) {
    FixedRandom random({0});
    Weather weather;
    // The clock is set before the state is applied, because a taken over plateau is timed from the
    // current tick: it ends at 2000 + Plateau. The packed state carries no times.
    SetTime(2000);
    weather.SetFromPacked(0x10E);  // snow, level 12
    weather.ApplyState(area_);
    EXPECT_EQ(weather.applyPending, 0);
    ASSERT_TRUE(weather.snow.HoldsParticles());
    EXPECT_EQ(weather.snow.GetActiveCount(), Weather::RainCount12);
    EXPECT_EQ(weather.stepEnd, 2000 + Plateau);
    EXPECT_EQ(area_->GetView().snowOn, 1);
    RunTo(weather, 2000 + Plateau - 1);
    EXPECT_EQ(weather.snow.GetActiveCount(), Weather::RainCount12);
    RunTo(weather, 2000 + Plateau);
    EXPECT_EQ(weather.level, 8);
    EXPECT_EQ(weather.snow.GetActiveCount(), Weather::SnowCount8);
}

// The same pending state is offered twice. An area that is not the weather area leaves it waiting
// and creates no particles; the weather area with its weather flag cleared ends it.
TEST_F(WeatherTest, ApplyStateRebuildsOnlyTheWeatherAreaAndStopsWhereThereIsNoWeather) {
    Weather weather;
    weather.SetFromPacked(0x109);
    Area other(1);
    weather.ApplyState(&other);
    EXPECT_EQ(weather.applyPending, 1);
    EXPECT_FALSE(weather.rain.HoldsParticles());

    SetAreaWeather(0x00, 0, 0, 0);
    weather.ApplyState(area_);
    EXPECT_EQ(weather.kind, Weather::NoWeather);
    EXPECT_FALSE(weather.rain.HoldsParticles());
}

TEST_F(WeatherTest, SwitchingTheOptionOffStopsAShowerOnceAtTheNextTick) {
    JoinSession(HostHandle);
    Weather weather;
    weather.Start(area_, 1000, 1);
    RunTo(weather, 1010);
    // Drops whatever the start has sent, so the count below covers only the message of the stop.
    Transport().sent.clear();
    GetWorld().options.weatherEnabled = 0;
    RunTo(weather, 1011);
    EXPECT_EQ(weather.kind, Weather::NoWeather);
    EXPECT_FALSE(weather.rain.HoldsParticles());
    EXPECT_EQ(Transport().sent.size(), 1u);
    // The 89 further updates with the option still off send nothing more; the stop is told once
    // and not at each tick.
    RunTo(weather, 1100);
    EXPECT_EQ(Transport().sent.size(), 1u);
    weather.Start(area_, 1100, 1);
    EXPECT_EQ(weather.kind, Weather::NoWeather);
}

TEST_F(WeatherTest, OnlyTheHostStartsAShowerAndTellsThePeers) {
    // A value other than 0 would show in the plateau's length if the host drew it at random. In a
    // session the fixed WeatherDurationSession is used instead.
    FixedRandom random({40});
    JoinSession(ClientHandle);
    Weather peer;
    peer.Start(area_, 1000, 1);
    EXPECT_EQ(peer.kind, Weather::NoWeather);
    EXPECT_TRUE(Transport().sent.empty());

    App().isHost = 1;
    Transport().host = true;
    Weather host;
    host.Start(area_, 1000, 1);
    EXPECT_EQ(host.kind, Weather::Rain);
    EXPECT_EQ(host.duration, Weather::WeatherDurationSession);  // no random plateau in a session
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].major, 'W');
    EXPECT_EQ(Transport().sent[0].minor, 'w');
    // 0x101 low byte first: kind 1 is rain, level 0, no storm bits, and 0x100 for rising.
    EXPECT_EQ(Transport().sent[0].payload, (std::vector<std::uint8_t>{0x01, 0x01}));
    host.Stop(area_, 1001);
    ASSERT_EQ(Transport().sent.size(), 2u);
    EXPECT_EQ(Transport().sent[1].payload[0], 0x00);  // no weather
}

// The weather area is already loaded, so the message handler applies the state at once: the
// particles and the view are ready without an update. A later state without valid weather takes
// them away again in the same way.
TEST_F(WeatherTest, APeerTakesTheHostsStateOverForTheWeatherArea) {
    FixedRandom random({0});
    JoinSession(ClientHandle);
    SetTime(3000);
    App().sessionMessageHandler.OnWeatherState(HostHandle, WeatherPacket(0x10D));  // rain, level 12
    Weather& weather = ScreenWeather();
    EXPECT_EQ(weather.kind, Weather::Rain);
    EXPECT_EQ(weather.level, 12);
    EXPECT_TRUE(weather.rain.HoldsParticles());
    EXPECT_EQ(weather.rain.GetActiveCount(), Weather::RainCount12);
    EXPECT_EQ(area_->GetView().rainOn, 1);
    EXPECT_EQ(reports_.Count(), 0);

    App().sessionMessageHandler.OnWeatherState(HostHandle, WeatherPacket(0x103));  // kind 3
    EXPECT_EQ(weather.kind, Weather::NoWeather);
    EXPECT_FALSE(weather.rain.HoldsParticles());
}

// The host ignores the packet silently, while a peer reports a wrong sender or a length other than
// two bytes. In each row the weather must remain untouched.
TEST_F(WeatherTest, TheWeatherPacketIsRefusedFromOthersAtOtherLengthsAndOnTheHost) {
    struct RefusedCase {
        const char* name;
        std::int32_t local;
        std::int32_t sender;
        std::vector<std::uint8_t> payload;
        bool reported;
    };
    const RefusedCase cases[] = {
        {"on the host", HostHandle, ClientHandle, {0x0D, 0x01}, false},
        {"from a peer that is not the host", ClientHandle, ThirdHandle, {0x0D, 0x01}, true},
        {"one byte short", ClientHandle, HostHandle, {0x0D}, true},
        {"one byte more", ClientHandle, HostHandle, {0x0D, 0x01, 0x00}, true},
        {"no payload", ClientHandle, HostHandle, {}, true},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        JoinSession(c.local);
        App().sessionMessageHandler.OnWeatherState(c.sender, MakePacket('W', 'w', c.payload));
        EXPECT_EQ(ScreenWeather().kind, Weather::NoWeather);
        // Taking over even an invalid value sets the pending mark, so a zero here shows that the
        // payload never reached the weather.
        EXPECT_EQ(ScreenWeather().applyPending, 0);
        EXPECT_EQ(reports_.CountMentioning("OnWeatherState") > 0, c.reported);
    }
}

// The result is 1 only when the transport has accepted the message. Outside a session, as a
// client, or when the transport refuses, it is 0.
TEST_F(WeatherTest, OnlyTheHostSendsTheWeatherState) {
    EXPECT_EQ(App().sessionMessageHandler.SendWeatherState(0x105), 0);
    JoinSession(ClientHandle);
    EXPECT_EQ(App().sessionMessageHandler.SendWeatherState(0x105), 0);
    EXPECT_TRUE(Transport().sent.empty());
    JoinSession(HostHandle);
    App().isHost = 1;
    EXPECT_EQ(App().sessionMessageHandler.SendWeatherState(0x105), 1);
    ASSERT_EQ(Transport().sent.size(), 1u);
    EXPECT_EQ(Transport().sent[0].payload, (std::vector<std::uint8_t>{0x05, 0x01}));
    Transport().refuseAll = true;
    EXPECT_EQ(App().sessionMessageHandler.SendWeatherState(0x105), 0);
}

// The area's ambient sound fades out while the wind begins, losing 500 / 150 percent per tick of
// progress, and returns to 100 with the silent wind.
TEST_F(WeatherTest, TheWindSetsTheAmbientVolumeAndGivesItBack) {
    Weather weather;
    EXPECT_EQ(weather.GetAmbientVolume(), 100);
    weather.SetWindSound(Weather::SoftWind, 15, 1);
    EXPECT_EQ(weather.windPlaying, 1);
    EXPECT_EQ(weather.windType, Weather::SoftWind);
    EXPECT_EQ(area_->ambientVolumePercent, 50);  // 100 - 15 x 500 / 150
    // SetWindSound works with the progress passed to it, but GetAmbientVolume reads stepProgress,
    // so the test has to set that field itself.
    weather.stepProgress = 15;
    EXPECT_EQ(weather.GetAmbientVolume(), 50);
    // The fade reaches zero after a fifth of a step, 30 ticks. At 31 the formula would give -3,
    // and the volume is held at 0.
    weather.stepProgress = S / 5 + 1;
    EXPECT_EQ(weather.GetAmbientVolume(), 0);
    weather.SetWindSound(Weather::Wind, 75, 1);
    EXPECT_EQ(weather.GetAmbientVolume(), 0);
    EXPECT_EQ(weather.windSound.GetVolume(), 25);
    weather.SetWindSound(Weather::SilentWind, 0, 1);
    EXPECT_EQ(weather.windPlaying, 0);
    EXPECT_EQ(area_->ambientVolumePercent, 100);
    EXPECT_EQ(weather.GetAmbientVolume(), 100);

    SetAreaWeather(0x00, 0, 0, 0);
    weather.SetWindSound(Weather::StrongWind, 75, 1);
    EXPECT_EQ(weather.windPlaying, 0);  // no wind where the area has no weather
    // The progress is stored even though no wind starts.
    EXPECT_EQ(weather.windProgress, 75u);
}

// The same level gives different winds for rain and snow. Level 5 is not one of the shower's
// levels and falls back to 0. Snow has wind types here too, although RefreshSounds plays none for
// it.
TEST_F(WeatherTest, TheWindTypeFollowsTheLevelAndTheKind) {
    Weather weather;
    const std::pair<std::uint16_t, std::uint16_t> rainCases[] = {{0, 0}, {4, 32}, {8, 48}, {12, 48}, {5, 0}};
    weather.kind = Weather::Rain;
    for (const auto& [level, type] : rainCases) {
        EXPECT_EQ(weather.WindTypeForLevel(level), type) << level;
    }
    weather.kind = Weather::Snow;
    EXPECT_EQ(weather.WindTypeForLevel(0), Weather::SoftWind);
    EXPECT_EQ(weather.WindTypeForLevel(4), Weather::Wind);
}

// The argument of RefreshSounds is 1 while paused. The wind is chosen again from kind and level on
// each call, so resuming needs nothing remembered from before the pause.
TEST_F(WeatherTest, PausingSilencesTheRainsWindAndResumingStartsItAgain) {
    Weather weather;
    weather.kind = Weather::Rain;
    weather.level = 8;
    weather.windProgress = 75;
    weather.RefreshSounds(0);
    EXPECT_EQ(weather.windPlaying, 1);
    EXPECT_EQ(weather.windType, Weather::StrongWind);
    weather.RefreshSounds(1);
    EXPECT_EQ(weather.windPlaying, 0);
    weather.kind = Weather::Snow;
    weather.RefreshSounds(0);
    EXPECT_EQ(weather.windPlaying, 0);  // only rain has sounds
}

// The "Ww" payload of a weather's packed state.
std::vector<std::uint8_t> PackedPayload(std::uint16_t kind, std::uint16_t level, std::uint16_t storm,
                                        std::uint8_t rising) {
    // Going through Pack keeps the seeds tied to the real format. Rain at level 8, storm 0x80 and
    // rising becomes 0x189, stored as 89 01.
    Weather weather;
    weather.kind = kind;
    weather.level = level;
    weather.stormBits = storm;
    weather.rising = rising;
    const std::uint16_t packed = weather.Pack();
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>(packed >> 8)};
}

// The seed corpus of the weather packet fuzz target comes from the packed
// state: each committed seed must still be what it makes. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
TEST(WeatherFuzzSeeds, TheCommittedSeedsAreWhatThePackedStateMakes) {
    std::vector<std::uint8_t> shortPayload = PackedPayload(Weather::Rain, 4, 0, 1);
    // Cut to one byte, the seed covers the length that the message handler refuses.
    shortPayload.resize(1);
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"rain_rising_storm.bin", PackedPayload(Weather::Rain, 8, 0x80, 1)},
        {"snow_plateau.bin", PackedPayload(Weather::Snow, 12, 0, 1)},
        {"rain_falling.bin", PackedPayload(Weather::Rain, 4, 0xC0, 0)},
        {"no_weather.bin", PackedPayload(Weather::NoWeather, 0, 0, 0)},
        {"short.bin", shortPayload},
    };
    const std::filesystem::path folder = std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "weather_packets";
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [fileName, payload] : seeds) {
        SCOPED_TRACE(fileName);
        // Built from the range of bytes, not from a C string, which would end at the first zero;
        // the seed without weather consists of zeros only.
        const std::string bytes(payload.begin(), payload.end());
        // Only the exact value 1 writes the files. The null test must come first, as a std::string
        // cannot be made from a null pointer.
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / fileName, bytes));
        }
        // The comparison also runs after writing, so a run that renews the seeds checks that they
        // read back unchanged.
        EXPECT_EQ(ReadFile(folder / fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
