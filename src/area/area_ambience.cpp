// Making an area current and its ambient sounds through the day.
#include <cstring>

#include "area/area.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/sound_environment.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The four phases split the whole day between them. Dawn and Dusk are the cross-fades, while Day
// and Night each have one steady ambient sound.
enum class DayPhase { Dawn, Day, Dusk, Night };

// Each range includes its first tick and excludes its last, so DayTick itself is already Day.
// Night is what remains: the ticks from NightTick to the end of the day and those before DawnTick,
// which is why it is not tested as a range.
DayPhase PhaseOf(std::uint32_t timeOfDay) {
    const std::uint32_t t = timeOfDay % GameClock::TicksPerDay;
    if (t >= GameClock::DawnTick && t < GameClock::DayTick) {
        return DayPhase::Dawn;
    }
    if (t >= GameClock::DayTick && t < GameClock::DuskTick) {
        return DayPhase::Day;
    }
    if (t >= GameClock::DuskTick && t < GameClock::NightTick) {
        return DayPhase::Dusk;
    }
    return DayPhase::Night;
}

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// The name of an ambient sound: the first of the pair in the resource mode
// that asks for it, else the second.
ResourceName AmbientName(const char (&names)[2][8]) {
    const ResourceManager* manager = GetActiveResourceManager();
    // Without an active resource manager the second name is taken, as in each cache mode other
    // than 1.
    const int pick = manager != nullptr && manager->GetCacheMode() == 1 ? 0 : 1;
    ResourceName name;
    // A name may fill all 8 characters with no terminator, so raw bytes are copied instead of a C
    // string.
    std::memcpy(&name, names[pick], sizeof(name));
    return name;
}

// Multiplies before dividing to keep precision and drops the fraction: a base of 75 at 50 percent
// gives 3750 / 100 = 37.
std::int32_t EffectiveVolume(std::uint32_t baseVolume, std::uint8_t percent) {
    return static_cast<std::int32_t>(baseVolume * percent / 100);
}

// Starts an ambient sound at its effective volume, or only sets the volume
// of one that plays; with `onlyAudible` a silent sound is not started.
void StartAmbientSound(Sound& sound, const char (&names)[2][8], std::uint32_t baseVolume,
                       std::uint8_t percent, const void* owner, bool onlyAudible) {
    const std::int32_t volume = EffectiveVolume(baseVolume, percent);
    // A playing sound keeps the name it was bound to. A different name is picked up only by a call
    // made after the sound has stopped.
    if (sound.IsPlaying()) {
        sound.SetVolume(volume);
        return;
    }
    if (onlyAudible && volume <= 0) {
        return;
    }
    sound.Bind(AmbientName(names));
    // An area may have no ambient sound for this phase. The sound is then bound to the empty name
    // and not played.
    if (sound.GetName().IsEmpty()) {
        return;
    }
    sound.SetLooping(1);
    sound.SetChannel(1, owner);
    sound.SetVolume(volume);
    sound.Play(0);
}

}  // namespace

void Area::Activate() {
    if (dying) {
        ReportWarning(__LINE__, __FILE__, "Area::Activate", "an area being destroyed is not made current");
        return;
    }
    active = 1;
    PlaceSoundListener();
    if (theApp != nullptr) {
        pointerScreen = {theApp->lastMouseX.load(), theApp->lastMouseY.load()};
    }
    scrollEdge = 0;
    scrollState = 0;
    view.scrollMode = AreaView::IdleScrollMode;
    view.redrawRequest = 1;
    World* world = GetWorld();
    GameScreen* screen = GetGameScreen();
    // The clock stands still until the area's first frame is drawn (the
    // drawing resumes it); a game screen with its panels loaded hears of it
    // at once.
    if (world != nullptr && (screen == nullptr || screen->pauseByte == 0)) {
        world->clock.Halt();
        if (screen != nullptr && screen->GetPanelSet().loaded != 0) {
            screen->OnClockResumed();
        }
    }
    if (theApp != nullptr) {
        // The slot is stored before the player is told of the change. Deactivate keeps the same
        // order with -1 for no area.
        theApp->musicPlayer.currentArea = slot;
        theApp->musicPlayer.OnAreaChanged();
    }
    const std::uint32_t timeOfDay = world != nullptr ? world->clock.time % GameClock::TicksPerDay : 0;
    ApplyTimeOfDayAmbience(timeOfDay, 0);
    view.Activate();
    SetSoundEnvironment();
    if (screen != nullptr) {
        screen->weather.RefreshSounds(0);
    }
    activationHold = 8;
    // Dawn and dusk leave songType as it was. During those phases the fade methods change it, at
    // DayNightSwitchLevel.
    const DayPhase phase = PhaseOf(timeOfDay);
    if (phase == DayPhase::Day) {
        songType = 0;
    } else if (phase == DayPhase::Night) {
        songType = 1;
    }
    if (theApp == nullptr) {
        return;
    }
    MusicPlayer& music = theApp->musicPlayer;
    // If the area's song is the one already current, the music runs on without a break and no
    // delay is set.
    if (GetSongNumber(songType) != music.GetCurrentSong()) {
        // The update step starts the area's song after songDelay updates.
        songStarted = 0;
        songDelay = 80;
        if (music.GetCurrentSong() == NoSong) {
            music.PlaySong(0, 1, 0);
        }
        music.PlaySong(NoSong, 5, 0);
    }
}

void Area::Deactivate() {
    active = 0;
    // -1 marks the drag rectangle and the formation start as unset, so a drag begun in this area
    // is not carried into its next activation.
    dragRectangle[0] = dragRectangle[1] = dragRectangle[2] = dragRectangle[3] = -1;
    formationDragStart = {-1, -1};
    formationDragActive = 0;
    World* world = GetWorld();
    if (world != nullptr && world->scriptedMode == 0) {
        world->cursorState = 4;
    }
    if (theApp != nullptr) {
        theApp->musicPlayer.currentArea = -1;
        theApp->musicPlayer.OnAreaChanged();
    }
    activationHold = 0;
}

// Puts the listener at the centre of the view if that point is explored, or if a sample along the
// view's middle row or column is. Otherwise the position is (-1, -1). An explored sample only
// decides the outcome; the listener still goes to the centre, not to the sample.
void Area::PlaceSoundListener() {
    const std::int32_t width = view.viewport.right - view.viewport.left;
    const std::int32_t height = view.viewport.bottom - view.viewport.top;
    std::int32_t viewX = 0;
    std::int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    const platform::Point centre{viewX + width / 2, viewY + height / 2};
    constexpr std::int32_t cell = VisibilityMap::CellSize;
    bool revealed = visibilityMap.IsPointExplored(centre);
    // Samples lie at the middle of cell-sized steps from the view's left edge. With a cell of 32
    // and viewX 100 they would be at 116, 148 and so on. The division drops a partial step at the
    // far edge.
    for (std::int32_t step = 0; !revealed && step < width / cell; ++step) {
        revealed = visibilityMap.IsPointExplored({viewX + cell / 2 + step * cell, centre.y});
    }
    for (std::int32_t step = 0; !revealed && step < height / cell; ++step) {
        revealed = visibilityMap.IsPointExplored({centre.x, viewY + cell / 2 + step * cell});
    }
    const platform::Point listener = revealed ? centre : platform::Point{-1, -1};
    if (theApp != nullptr) {
        theApp->musicPlayer.SetListenerPosition(listener.x, listener.y, 0);
    }
}

void Area::ApplyTimeOfDayAmbience(std::uint32_t timeOfDay, std::uint8_t fadeFlag) {
    GameScreen* screen = GetGameScreen();
    // The percentage is set first because the phase methods below start their sounds with it.
    // Without a game screen the sounds play at full volume.
    SetAmbientVolumePercent(screen != nullptr ? screen->weather.GetAmbientVolume() : 100);
    const std::uint32_t t = timeOfDay % GameClock::TicksPerDay;
    switch (PhaseOf(t)) {
        case DayPhase::Day:
            SetDayAmbience();
            break;
        case DayPhase::Dusk:
            // The level is the day's share and falls from 255 towards 0. In a dusk of 1000 ticks,
            // tick 500 gives 255 - 128 = 127. As t stays below NightTick the quotient is at most
            // 255, so the result fits a byte.
            FadeDuskAmbience(
                static_cast<std::uint8_t>(255 - (t - GameClock::DuskTick) * 256 /
                                                    (GameClock::NightTick - GameClock::DuskTick)),
                fadeFlag);
            break;
        case DayPhase::Night:
            SetNightAmbience();
            break;
        case DayPhase::Dawn:
            // Here the day's share rises from 0: in a dawn of 1000 ticks, tick 250 gives 64.
            FadeDawnAmbience(static_cast<std::uint8_t>((t - GameClock::DawnTick) * 256 /
                                                       (GameClock::DayTick - GameClock::DawnTick)),
                             fadeFlag);
            break;
    }
}

void Area::SetDayAmbience() {
    ++ambienceStepCounts[DayStep];
    ambienceLevel = 255;
    nightAmbientSound.Stop();
    dayAmbientVolume = static_cast<std::uint16_t>(songs.dayAmbientVolume);
    // Passing false starts the sound even at volume 0, so a later SetAmbientVolumePercent can make
    // it heard without a restart.
    StartAmbientSound(dayAmbientSound, songs.dayAmbientNames, dayAmbientVolume, ambientVolumePercent, this,
                      false);
    if ((view.areaFlags & AreaView::DayNightTilesFlag) != 0) {
        view.SetDayLight();
    }
}

void Area::SetNightAmbience() {
    ++ambienceStepCounts[NightStep];
    // The level is 255 at night as well as by day, so outside the fades it does not tell the two
    // apart.
    ambienceLevel = 255;
    dayAmbientSound.Stop();
    nightAmbientVolume = static_cast<std::uint16_t>(songs.nightAmbientVolume);
    StartAmbientSound(nightAmbientSound, songs.nightAmbientNames, nightAmbientVolume, ambientVolumePercent,
                      this, false);
    if ((view.areaFlags & AreaView::DayNightTilesFlag) != 0) {
        view.SetNightLight();
    }
}

// Splits the volume by the day's share. With both base volumes at 100, level 128 gives 50 and 50,
// and level 255 gives 99 and 1. Full volume for the day comes only with SetDayAmbience. Neither
// sound is stopped here: one that has faded to 0 plays on silently until the steady phase stops
// it.
void Area::CrossFadeAmbience(std::uint8_t level) {
    ambienceLevel = level;
    const std::uint32_t dayVolume = songs.dayAmbientVolume;
    const std::uint32_t nightVolume = songs.nightAmbientVolume;
    dayAmbientVolume = static_cast<std::uint16_t>(dayVolume * level / 256);
    StartAmbientSound(dayAmbientSound, songs.dayAmbientNames, dayAmbientVolume, ambientVolumePercent, this,
                      true);
    // Subtracting the rounded share from the whole makes equal base volumes add up exactly, with
    // nothing lost to rounding.
    nightAmbientVolume = static_cast<std::uint16_t>(nightVolume - nightVolume * level / 256);
    StartAmbientSound(nightAmbientSound, songs.nightAmbientNames, nightAmbientVolume, ambientVolumePercent,
                      this, true);
}

void Area::FadeDawnAmbience(std::uint8_t level, std::uint8_t fadeFlag) {
    ++ambienceStepCounts[DawnFadeStep];
    CrossFadeAmbience(level);
    // The song type changes at this one level, not from it onwards, so it relies on the caller
    // passing exactly that level. The dusk fade uses the same level on its way down.
    if (level == DayNightSwitchLevel) {
        SetSongType(0, 6, 1);
    }
    if ((view.areaFlags & AreaView::DayNightTilesFlag) != 0) {
        view.FadeToDay(level, fadeFlag);
    }
}

void Area::FadeDuskAmbience(std::uint8_t level, std::uint8_t fadeFlag) {
    ++ambienceStepCounts[DuskFadeStep];
    CrossFadeAmbience(level);
    if (level == DayNightSwitchLevel) {
        SetSongType(1, 6, 1);
    }
    if ((view.areaFlags & AreaView::DayNightTilesFlag) != 0) {
        view.FadeToNight(level, fadeFlag);
    }
}

void Area::OnBeforeDawn() {
    ++ambienceStepCounts[BeforeDawnStep];
    view.PrepareDawn();
}

void Area::OnBeforeDusk() {
    ++ambienceStepCounts[BeforeDuskStep];
    view.PrepareDusk();
}

void Area::SetSoundEnvironment() {
    if (theApp == nullptr) {
        return;
    }
    MusicPlayer& music = theApp->musicPlayer;
    // A nonzero result means the area's own environment was applied, and the presets below are
    // skipped.
    if (music.ApplyAreaEnvironment(name) != 0) {
        return;
    }
    // The flags are tested in order of priority, and the first match wins: 0x28 gives PresetA,
    // 0x09 gives PresetC and 0x00 gives PresetD. PresetB also serves areas with 0x01 and none of
    // the three higher flags.
    std::int32_t preset = SoundEnvironment::PresetB;
    if ((header.areaTypeFlags & 0x20) != 0) {
        preset = SoundEnvironment::PresetA;
    } else if ((header.areaTypeFlags & 0x10) != 0) {
        preset = SoundEnvironment::PresetB;
    } else if ((header.areaTypeFlags & 0x08) != 0) {
        preset = SoundEnvironment::PresetC;
    } else if ((header.areaTypeFlags & 0x01) == 0) {
        preset = SoundEnvironment::PresetD;
    }
    music.soundEnvironment.SetPreset(preset);
}

// Rescales from the stored base volumes, not from the last result, so repeated changes do not
// build up rounding: a base of 40 goes to 20 at 50 percent and back to 40 at 100.
void Area::SetAmbientVolumePercent(std::uint8_t percent) {
    ambientVolumePercent = percent;
    dayAmbientSound.SetVolume(EffectiveVolume(dayAmbientVolume, percent));
    nightAmbientSound.SetVolume(EffectiveVolume(nightAmbientVolume, percent));
}

}  // namespace wf
