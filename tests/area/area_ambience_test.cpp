// Making an area current, its ambient sounds through the day, its songs
// and a client's queued sync signals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/wav_file_writer.h"
#include "core/game_clock.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/message_test_support.h"
#include "screens/game_screen.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

// Checks how an area picks its ambient sounds, light, song and sound environment, in a world the
// fixture fills by hand. The fixture puts two areas in slots 0 and 1, gives the first its day and
// night sounds from a folder it writes, and makes it current. The tests set fields or the clock,
// call the area's methods and read the outcome from the area, its view, the world or the shared
// music player. The tables of cases run on one area, so what a case leaves behind has to be reset
// or measured before the next.
constexpr const char* DaySoundName = "AMBDAY";
constexpr const char* NightSoundName = "AMBNIGHT";

// The field is zero-padded and need not end in a zero: AMBDAY leaves two zero bytes, while
// AMBNIGHT fills all eight. A longer name is cut to eight characters.
void SetName(char (&field)[8], const char* name) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name, std::min<std::size_t>(std::strlen(name), sizeof(field)));
}

class AreaAmbienceTest : public MessagesTest {
protected:
    AreaAmbienceTest() {
        SetActiveResourceManager(&App().resourceManager);
        App().resourceManager.AddFolder(folder_.Path(), 0);
        folder_.Write(DaySoundName, ResourceType::Sound, BuildConstantWav(64));
        folder_.Write(NightSoundName, ResourceType::Sound, BuildConstantWav(64));
        // The sounds were written after the folder was added, so the index is refreshed to take
        // them in before a test asks for them by name.
        App().resourceManager.GetIndex().Refresh();
        area_ = AddArea(0, "AR0100");
        master_ = AddArea(1, "AR0001");
        // The second name of each pair is the one of the resource mode in use.
        SetName(area_->songs.dayAmbientNames[1], DaySoundName);
        SetName(area_->songs.nightAmbientNames[1], NightSoundName);
        // The two volumes differ, so an expected value also tells which sound's volume was used.
        area_->songs.dayAmbientVolume = 100;
        area_->songs.nightAmbientVolume = 60;
        // Slot 0 makes area_ the current area. The master area pointer stays unset here; a test
        // that needs it sets it.
        GetWorld().currentAreaSlot = 0;
    }
    ~AreaAmbienceTest() override {
        // The master area is a plain pointer into the slots, so it is cleared before the areas it
        // could point to are destroyed.
        GetWorld().masterArea = nullptr;
        GetWorld().deletingAreas = 1;
        for (auto& area : GetWorld().areas) {
            area.reset();
        }
        GetWorld().deletingAreas = 0;
        // The resource manager is withdrawn last, after the areas that hold sounds from it are
        // gone.
        SetActiveResourceManager(nullptr);
    }

    // Sets every song entry to -1, meaning none of its own, so a test sees just the songs it sets.
    // The world's slot owns the area; the pointer returned is valid until the slot is reset.
    Area* AddArea(std::uint8_t slot, const char* name) {
        auto area = std::make_unique<Area>(slot);
        area->name = ResourceName(name);
        for (std::int32_t& song : area->songs.songNumbers) {
            song = -1;
        }
        Area* raw = area.get();
        GetWorld().areas[slot] = std::move(area);
        return raw;
    }
    // Three whole days are added, so the clock holds more than one day's ticks and the time of day
    // is the remainder after division by TicksPerDay.
    void SetTime(std::uint32_t timeOfDay) { GetWorld().clock.time = 3 * GameClock::TicksPerDay + timeOfDay; }

    ResourceFolderBuilder folder_;
    Area* area_ = nullptr;
    Area* master_ = nullptr;
};

constexpr std::uint32_t DayTime = 50000;
constexpr std::uint32_t NightTime = 10000;
// A hundred ticks into the fade, which is still far from its middle at 2250 ticks.
constexpr std::uint32_t DawnTime = GameClock::DawnTick + 100;
constexpr std::uint32_t DuskTime = GameClock::DuskTick + 100;

struct SongCase {
    const char* name;
    std::int32_t areaEntry;    // entry [type] of the area (entries 0 and 1 are 11 and 12 unless type is 0/1)
    std::int32_t masterEntry;  // the same entry of the master area
    bool withMaster;
    std::int16_t type;
    std::uint32_t timeOfDay;
    std::int8_t expected;
};

// An entry of -2 stands for the day or night song, taken from entry 0 or 1 of the area: 11 by day,
// 12 by night, and unresolved at dawn and dusk. Type 256 makes the same choice but always settles
// it, with dusk counting as day and dawn as night.
TEST_F(AreaAmbienceTest, SongNumbersComeFromTheAreaThenTheMasterArea) {
    const std::vector<SongCase> cases = {
        {"an entry of its own", 7, 5, true, 2, DayTime, 7},
        {"only the low byte counts", 0x1205, 5, true, 2, DayTime, 5},
        {"none of its own: the master area's", -1, 5, true, 2, DayTime, 5},
        {"entry 0: no song, the master is not asked", 0, 5, true, 2, DayTime, -1},
        {"none of its own and no master area", -1, 5, false, 2, DayTime, -1},
        {"none in either", -1, 0, true, 2, DayTime, -1},
        {"the master's -2 is not resolved", -1, -2, true, 2, DayTime, -2},
        {"-2 by day: the day song", -2, 5, true, 2, DayTime, 11},
        {"-2 by night: the night song", -2, 5, true, 2, NightTime, 12},
        {"-2 at dusk stays -2", -2, 5, true, 2, DuskTime, -2},
        {"-2 at dawn stays -2", -2, 5, true, 2, DawnTime, -2},
        {"type 256 by day", 0, 0, true, 256, DayTime, 11},
        {"type 256 at dusk", 0, 0, true, 256, DuskTime, 11},
        {"type 256 by night", 0, 0, true, 256, NightTime, 12},
        {"type 256 at dawn", 0, 0, true, 256, DawnTime, 12},
        {"a type past the entries", 3, 3, true, 10, DayTime, -1},
        {"no song type", 3, 3, true, -1, DayTime, -1},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.name);
        area_->songs.songNumbers[0] = 11;
        area_->songs.songNumbers[1] = 12;
        // Types -1, 10 and 256 are no index into the ten entries, so writing them here would go
        // outside the array. Those cases depend on entries 0 and 1 or on the range check.
        if (c.type >= 0 && c.type <= 9) {
            area_->songs.songNumbers[c.type] = c.areaEntry;
            master_->songs.songNumbers[c.type] = c.masterEntry;
        }
        GetWorld().masterArea = c.withMaster ? master_ : nullptr;
        SetTime(c.timeOfDay);
        EXPECT_EQ(area_->GetSongNumber(c.type), c.expected);
    }
}

struct FadeCase {
    const char* name;
    bool dawn;
    std::uint8_t level;
    std::uint16_t expectedDay;
    std::uint16_t expectedNight;
    std::int16_t expectedSongType;
};

// The level is the day's share out of 256 in both directions, with the division rounding down.
// Dusk at level 100 gives 100 * 100 / 256 = 39 for the day sound and 60 - 23 = 37 for the night
// sound. Since the level stops at 255, the end of dawn leaves 99 and 1 rather than 100 and 0. The
// song type changes at the switch level, not at either end of the fade.
TEST_F(AreaAmbienceTest, FadesCrossTheDayAndNightVolumes) {
    const std::vector<FadeCase> cases = {
        {"dawn half way", true, 128, 50, 60 - 60 * 128 / 256, 0},
        {"dawn start", true, 0, 0, 60, -1},
        {"dawn end", true, 255, 99, 60 - 60 * 255 / 256, -1},
        {"dusk at the switch level", false, DayNightSwitchLevel, 50, 30, 1},
        {"dusk below it", false, 100, 39, 60 - 60 * 100 / 256, -1},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the 0 set by the first case would still be there in the second, which
        // expects no change.
        area_->songType = -1;
        if (c.dawn) {
            area_->FadeDawnAmbience(c.level, 1);
        } else {
            area_->FadeDuskAmbience(c.level, 1);
        }
        EXPECT_EQ(area_->dayAmbientVolume, c.expectedDay);
        EXPECT_EQ(area_->nightAmbientVolume, c.expectedNight);
        EXPECT_EQ(area_->songType, c.expectedSongType);
    }
}

TEST_F(AreaAmbienceTest, AFadeStartsOnlyAudibleSounds) {
    // At level 128 both base volumes are above zero, so the percent of 0 is what keeps both sounds
    // from starting.
    area_->ambientVolumePercent = 0;
    area_->FadeDawnAmbience(128, 1);
    EXPECT_TRUE(area_->dayAmbientSound.GetName().IsEmpty());
    EXPECT_TRUE(area_->nightAmbientSound.GetName().IsEmpty());

    area_->ambientVolumePercent = 50;
    area_->FadeDawnAmbience(0, 1);  // the day sound has no volume yet
    EXPECT_TRUE(area_->dayAmbientSound.GetName().IsEmpty());
    EXPECT_EQ(area_->nightAmbientSound.GetName(), ResourceName(NightSoundName));
    // The night sound's base volume at dawn level 0 is its full 60, and 50 percent of that is 30.
    EXPECT_EQ(area_->nightAmbientSound.GetVolume(), 30);
    EXPECT_TRUE(area_->nightAmbientSound.IsLooping());
    EXPECT_EQ(area_->nightAmbientSound.GetChannel(), 1);
    EXPECT_EQ(area_->nightAmbientSound.GetOwner(), area_);
}

TEST_F(AreaAmbienceTest, FullDayOrNightUsesTheBlocksVolumeAndTheViewsLight) {
    area_->view.areaFlags = AreaView::DayNightTilesFlag;
    area_->SetDayAmbience();
    EXPECT_EQ(area_->dayAmbientVolume, 100);
    EXPECT_EQ(area_->dayAmbientSound.GetName(), ResourceName(DaySoundName));
    EXPECT_EQ(area_->view.ambientLight.load(), AreaView::DayLight);
    area_->SetNightAmbience();
    EXPECT_EQ(area_->nightAmbientVolume, 60);
    EXPECT_EQ(area_->view.ambientLight.load(), AreaView::NightLight);

    // Without day and night light the view is left alone.
    area_->view.areaFlags = 0;
    // The view still has the night light from the call above, so finding it unchanged shows that
    // neither call wrote a light.
    area_->SetDayAmbience();
    area_->FadeDuskAmbience(200, 1);
    EXPECT_EQ(area_->view.ambientLight.load(), AreaView::NightLight);
    area_->view.areaFlags = AreaView::DayNightTilesFlag;
    // The same level now gives a light between the two ends, so it must equal neither of them.
    area_->FadeDuskAmbience(200, 1);
    EXPECT_NE(area_->view.ambientLight.load(), AreaView::NightLight);
    EXPECT_NE(area_->view.ambientLight.load(), AreaView::DayLight);
}

// The base volumes are set directly, with no fade before. Half of 80 is 40 and half of 40 is 20.
TEST_F(AreaAmbienceTest, TheVolumePercentScalesBothBaseVolumes) {
    area_->dayAmbientVolume = 80;
    area_->nightAmbientVolume = 40;
    area_->SetAmbientVolumePercent(50);
    EXPECT_EQ(area_->ambientVolumePercent, 50);
    EXPECT_EQ(area_->dayAmbientSound.GetVolume(), 40);
    EXPECT_EQ(area_->nightAmbientSound.GetVolume(), 20);
}

struct TimeOfDayCase {
    const char* name;
    std::uint32_t timeOfDay;
    Area::AmbienceStep step;
    std::uint8_t level;
};

// The level rises from 0 through dawn and falls from 255 through dusk. At 2250 ticks dawn gives
// 128 and dusk 255 - 128 = 127. Full day and full night both report 255, so the step is needed to
// tell them apart.
TEST_F(AreaAmbienceTest, TheTimeOfDayChoosesTheAmbience) {
    const std::vector<TimeOfDayCase> cases = {
        {"day", DayTime, Area::DayStep, 255},
        {"midnight", 0, Area::NightStep, 255},
        {"late night", 100000, Area::NightStep, 255},
        {"dawn start", GameClock::DawnTick, Area::DawnFadeStep, 0},
        {"half dawn", GameClock::DawnTick + 2250, Area::DawnFadeStep, 128},
        {"dusk start", GameClock::DuskTick, Area::DuskFadeStep, 255},
        {"half dusk", GameClock::DuskTick + 2250, Area::DuskFadeStep, 127},
    };
    for (const TimeOfDayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters add up over the whole table, and the night step occurs twice, so the check
        // is on the increase and not on a fixed count.
        const std::uint32_t before = area_->ambienceStepCounts[c.step];
        area_->ApplyTimeOfDayAmbience(c.timeOfDay, 0);
        EXPECT_EQ(area_->ambienceStepCounts[c.step], before + 1);
        EXPECT_EQ(area_->ambienceLevel, c.level);
        EXPECT_EQ(area_->ambientVolumePercent, 100);  // the weather's percent
    }
}

struct ActivationCase {
    const char* name;
    std::uint32_t timeOfDay;
    std::int16_t songTypeBefore;
    std::int16_t expectedSongType;
};

TEST_F(AreaAmbienceTest, ActivationSetsTheSongTypeByTheTimeOfDay) {
    const std::vector<ActivationCase> cases = {
        {"by day", DayTime, -1, 0},
        {"by night", NightTime, -1, 1},
        {"at dawn it stays", DawnTime, 3, 3},
        {"at dusk it stays", DuskTime, -1, -1},
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTime(c.timeOfDay);
        // Activation may overwrite the type, so each case puts its own starting value back. The 3
        // at dawn shows that an existing type is kept, not cleared.
        area_->songType = c.songTypeBefore;
        area_->Activate();
        EXPECT_EQ(area_->songType, c.expectedSongType);
    }
}

TEST_F(AreaAmbienceTest, ActivationAndDeactivationSetTheInputAndMusicState) {
    SetTime(DayTime);
    GetWorld().clock.running = 1;
    area_->scrollEdge = 5;
    // By day activation picks song type 0, so this entry makes song 4 the area's song while the
    // player has none playing.
    area_->songs.songNumbers[0] = 4;
    area_->songDelay = 3;
    area_->Activate();
    EXPECT_EQ(area_->activationHold.load(), 8);
    EXPECT_EQ(area_->scrollEdge.load(), 0);
    EXPECT_EQ(area_->view.redrawRequest, 1);
    EXPECT_EQ(GetWorld().clock.running, 0);  // halted for the first frame
    EXPECT_EQ(App().musicPlayer.currentArea.load(), 0);
    // The area's song is not the one playing: it starts after the delay.
    EXPECT_EQ(area_->songDelay, 80u);
    EXPECT_EQ(App().musicPlayer.GetCurrentSong(), NoSong);

    area_->dragRectangle[0] = 1;
    area_->dragRectangle[3] = 4;
    area_->formationDragActive = 1;
    // Outside a scripted sequence, leaving the area turns any such cursor state back to 4; 9 is
    // just a value that differs from it.
    GetWorld().cursorState = 9;
    area_->Deactivate();
    EXPECT_EQ(area_->dragRectangle[0], -1);
    EXPECT_EQ(area_->dragRectangle[3], -1);
    EXPECT_EQ(area_->formationDragActive, 0);
    EXPECT_EQ(GetWorld().cursorState, 4);
    EXPECT_EQ(area_->activationHold.load(), 0);
    EXPECT_EQ(App().musicPlayer.currentArea.load(), -1);

    // A scripted sequence keeps its cursor.
    GetWorld().scriptedMode = 1;
    GetWorld().cursorState = 9;
    area_->Deactivate();
    EXPECT_EQ(GetWorld().cursorState, 9);
}

// The refusal leaves the hold at 0, where a normal activation sets it to 8, and is reported once.
TEST_F(AreaAmbienceTest, ADyingAreaIsNeverActivated) {
    area_->dying = true;
    area_->Activate();
    EXPECT_EQ(area_->active, 0);
    EXPECT_EQ(area_->activationHold.load(), 0);
    EXPECT_EQ(reports_.CountMentioning("being destroyed"), 1);
}

struct EnvironmentCase {
    std::uint16_t areaTypeFlags;
    std::int32_t expectedPreset;
};

// Some flags outrank others: 0x08 alone gives PresetC but 0x18 gives PresetB, and 0x01 alone gives
// PresetB but 0x21 gives PresetA.
TEST_F(AreaAmbienceTest, TheSoundEnvironmentFollowsTheAreaTypeUnlessNamed) {
    const std::vector<EnvironmentCase> cases = {
        {0x21, SoundEnvironment::PresetA}, {0x18, SoundEnvironment::PresetB},
        {0x08, SoundEnvironment::PresetC}, {0x00, SoundEnvironment::PresetD},
        {0x01, SoundEnvironment::PresetB},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.areaTypeFlags);
        area_->header.areaTypeFlags = c.areaTypeFlags;
        area_->SetSoundEnvironment();
        EXPECT_EQ(App().musicPlayer.soundEnvironment.GetPreset(), c.expectedPreset);
    }
    // An environment registered under the area's name wins over the flags. The last case left
    // PresetB, so PresetC can only come from this entry.
    App().musicPlayer.SetAreaEnvironment(area_->name, SoundEnvironment::PresetC);
    area_->header.areaTypeFlags = 0x20;
    area_->SetSoundEnvironment();
    EXPECT_EQ(App().musicPlayer.soundEnvironment.GetPreset(), SoundEnvironment::PresetC);
}

// With a last argument of 1, a countdown of 40 is kept; with 0, a countdown of 30 is raised to
// 150.
TEST_F(AreaAmbienceTest, TheBattleSongResetsAShortCountdownOnly) {
    area_->combatCountdown = 40;
    area_->SetSongType(3, 1, 1);
    EXPECT_EQ(area_->songType, 3);
    EXPECT_EQ(area_->combatCountdown, 40);
    area_->combatCountdown = 30;
    area_->SetSongType(3, 1, 0);
    EXPECT_EQ(area_->combatCountdown, 150);
}

TEST_F(AreaAmbienceTest, TheCurrentAreaPlaysItsSong) {
    SetTime(DayTime);
    area_->songs.songNumbers[5] = 9;
    // Both areas have the same song for the type, so being current is the one thing that decides
    // whether it plays.
    master_->songs.songNumbers[5] = 9;
    master_->SetSongType(5, 1, 0);  // not current: the music is left alone
    EXPECT_EQ(App().musicPlayer.GetCurrentSong(), NoSong);
    area_->SetSongType(5, 1, 0);
    EXPECT_EQ(App().musicPlayer.GetCurrentSong(), 9);
    area_->SetSongType(-1, 1, 0);
    EXPECT_EQ(App().musicPlayer.GetCurrentSong(), NoSong);
}

TEST_F(AreaAmbienceTest, AClientSendsQueuedSyncSignalsAnIntervalApart) {
    JoinSession(ClientHandle);
    area_->QueueSyncSignal(2, 7);
    area_->QueueSyncSignal(3, 9);  // counted; the first kind and value stay
    EXPECT_EQ(area_->syncSignalCount, 2);
    std::vector<int> sentAt;
    // A signal goes out on the update after a full interval of waiting, and the wait then starts
    // over. An interval of 10 would send at updates 11 and 22. The loop covers a third period to
    // show that nothing more is sent once the count is 0.
    for (int update = 1; update <= 3 * (SyncSignalInterval + 1); ++update) {
        if (area_->ServiceSyncSignal() == 1) {
            sentAt.push_back(update);
        }
    }
    EXPECT_EQ(sentAt, (std::vector<int>{SyncSignalInterval + 1, 2 * (SyncSignalInterval + 1)}));
    EXPECT_EQ(area_->syncSignalKind, 2);
    EXPECT_EQ(area_->syncSignalValue, 7);
    EXPECT_EQ(area_->syncSignalCount, 0);
}

TEST_F(AreaAmbienceTest, TheHostAndASinglePlayerGameNeverSendSyncSignals) {
    // The single-player round comes first because joining the session in the second round is not
    // undone within the test.
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host);
        if (host) {
            JoinSession(HostHandle);
        }
        area_->syncSignalCount = 0;
        area_->QueueSyncSignal(2, 7);
        for (int update = 0; update < 3 * (SyncSignalInterval + 1); ++update) {
            EXPECT_EQ(area_->ServiceSyncSignal(), 0);
        }
        // The signal is still counted when queued, but no update takes it off again.
        EXPECT_EQ(area_->syncSignalCount, 1);
    }
}

}  // namespace
}  // namespace wf::test
