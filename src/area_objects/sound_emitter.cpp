/*
 * Plays the ambient sounds of one area record, either one looping sound or single sounds at drawn
 * intervals. Construct copies the record, lets Configure correct it and choose the mode, registers
 * the emitter and places it in the area. After that IsUpdateDue drives the playing: it checks the
 * enabled flag and the schedule and hands over to UpdateContinuous or UpdateInterval. The playing
 * flag belongs to the looping sound alone; interval sounds are made afresh for each play.
 */
#include "area_objects/sound_emitter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "area/area.h"
#include "area_objects/sound_emitter_schedule.h"
#include "core/time_units.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "engine/schedule.h"

namespace wf {

namespace {

// Two schedules of common records that convert to a day cut one hour short
// at each end; they stand for the full span.
constexpr std::uint32_t ShortDaySchedule = 0x3FFC0;
constexpr std::uint32_t FullDaySchedule = 0x3FFF80;
// Each night mask is the bitwise complement of its day mask, so a change to one calls for the
// matching change to the other.
constexpr std::uint32_t ShortNightSchedule = 0xFFFC003F;
constexpr std::uint32_t FullNightSchedule = 0xFFC0007F;

}  // namespace

SoundEmitter::SoundEmitter() {
    typeCode = ObjectTypeCode::SoundEmitter;
}

SoundEmitter::~SoundEmitter() {
    if (playing != 0) {
        sound.Stop();
    }
}

SoundEmitter* SoundEmitter::Construct(Area* area, const AreaSoundRecord* soundRecord) {
    World* world = GetRecordObjectWorld();
    if (area == nullptr || soundRecord == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area && record", "a sound emitter without area or record");
        return nullptr;
    }
    std::unique_ptr<SoundEmitter> emitter(new SoundEmitter());
    emitter->area = nullptr;
    // A copy of its own, because Configure corrects fields and SetEnabled changes the flags.
    emitter->record = *soundRecord;
    emitter->Configure();
    std::int32_t id = NoneObjectId;
    // Until the table accepts the emitter the unique_ptr owns it, so a refusal destroys it on
    // return. Entering the name comes later because it needs the id.
    if (world->objectTable.Add(&id, emitter.get(), -1) != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, "objectTable.Add", "a sound emitter could not be registered");
        return nullptr;
    }
    SoundEmitter* placed = emitter.release();  // the object table owns it now
    const platform::Point place{placed->record.x, placed->record.y};
    placed->AddToArea(area, &place, 0, ObjectListKind);
    placed->identity.name = RecordFieldText(placed->record.name, sizeof placed->record.name);
    EnterAreaObjectName(area, placed->record.name, placed->id);
    return placed;
}

void SoundEmitter::Configure() {
    scheduleMask = ConvertSchedule(record.schedule, ScheduleHourOffset, 1);
    if (scheduleMask == ShortDaySchedule) {
        scheduleMask = FullDaySchedule;
    } else if (scheduleMask == ShortNightSchedule) {
        scheduleMask = FullNightSchedule;
    }
    if (record.soundCount == 0) {
        ReportAssertion(__LINE__, __FILE__, "soundCount != 0", "a sound emitter names no sound");
    } else if (record.soundCount > EmitterMostSounds) {
        ReportWarning(__LINE__, __FILE__, "soundCount <= 10", "a sound emitter names more than ten sounds");
    }
    if (record.volume > 100) {
        ReportWarning(__LINE__, __FILE__, "volume <= 100", "a sound emitter's volume is above 100");
        record.volume = 100;
    }
    // Only a single sound can loop; with several, PrepareInterval clears the Continuous flag and
    // the emitter plays them one at a time.
    if (record.soundCount == 1 && IsContinuous()) {
        PrepareContinuous();
    } else {
        PrepareInterval();
    }
}

// Keeps the count between 1 and EmitterMostSounds. A record count of 0 becomes 1, without which
// the remainder in PlayIntervalSound would divide by zero.
std::uint16_t SoundEmitter::GetUsableSoundCount() const {
    const std::uint16_t count = record.soundCount;  // a copy: the packed field is not aligned
    return std::clamp<std::uint16_t>(count, 1, EmitterMostSounds);
}

std::int32_t SoundEmitter::ContinuousChannel() const {
    return (record.flags & EmitterFlag::Everywhere) != 0 ? EmitterEverywhereChannel : EmitterPlaceChannel;
}

// An unusable name leaves the sound unbound, which PlayIntervalSound finds through HasResource and
// then plays nothing.
void SoundEmitter::BindToRecordSound(Sound& target, std::uint16_t index) const {
    const char* name = record.sounds[index % EmitterMostSounds];
    if (!IsUsableRecordName(name)) {
        target.Unbind();
        return;
    }
    target.Bind(ResourceName(RecordFieldText(name, 8)));
}

void SoundEmitter::PrepareContinuous() {
    if (!IsSilenced()) {
        BindToRecordSound(sound, 0);
    }
    sound.SetChannel(ContinuousChannel(), area);
    sound.SetLooping(1);
    if ((record.flags & EmitterFlag::Everywhere) == 0) {
        sound.SetRange(record.range);
    }
    sound.firstSetting = record.soundSetting;
    sound.SetVolume(record.volume);
    sound.secondSetting = record.soundSetting2;
}

void SoundEmitter::PrepareInterval() {
    record.flags &= ~EmitterFlag::Continuous;
    // Caps the variation at half the interval, so that the unsigned subtraction in NewInterval
    // cannot go below zero: interval 10 with variation 8 becomes 5.
    if (record.intervalVariation > record.interval / 2) {
        record.intervalVariation = record.interval / 2;
    }
    intervalTicks = NewInterval();
    intervalCounter = 0;
    nextSound = static_cast<std::uint8_t>(GetUsableSoundCount());
}

// Draws a time from interval - variation to interval + variation seconds. Interval 10 and
// variation 3 give seven values: a draw of 0 gives 7, 16384 gives 3 + 10 - 3 = 10 and 32767 gives
// 13.
std::int32_t SoundEmitter::NewInterval() const {
    const std::uint64_t variation = record.intervalVariation;
    const std::uint64_t drawn = (static_cast<std::uint64_t>(Random()) * (2 * variation + 1)) >> 15;
    const std::uint64_t seconds = drawn + record.interval - variation;
    const std::uint64_t ticks = seconds * TicksPerSecond;
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(ticks, std::numeric_limits<std::int32_t>::max()));
}

// The first option silences every emitter, the second only those flagged Optional. Without a world
// nothing is silenced.
bool SoundEmitter::IsSilenced() const {
    World* world = GetRecordObjectWorld();
    if (world == nullptr) {
        return false;
    }
    if (world->options.ambientSoundsOffA != 0) {
        return true;
    }
    return (record.flags & EmitterFlag::Optional) != 0 && world->options.ambientSoundsOffB != 0;
}

// Does the emitter's work itself and always returns 0. The id picks the moment, which spreads
// emitters over time: with a mask of 15, id 37 runs when the low four bits of time are 5.
std::uint8_t SoundEmitter::IsUpdateDue(std::uint8_t active, std::uint32_t time) {
    if (active == 0 || (time & updateMask) != (static_cast<std::uint32_t>(id) & updateMask) ||
        (record.flags & EmitterFlag::EmitterEnabled) == 0) {
        return 0;
    }
    const bool scheduled = IsScheduledAt(scheduleMask, GetRecordObjectGameTime());
    if (IsContinuous()) {
        UpdateContinuous(scheduled);
    } else {
        UpdateInterval(scheduled);
    }
    return 0;
}

void SoundEmitter::UpdateContinuous(bool scheduled) {
    if (scheduled && playing == 0 && !IsSilenced()) {
        if (!sound.HasResource()) {
            BindToRecordSound(sound, 0);  // silenced at construction, heard now
        }
        // Set again because Configure ran before the emitter was placed, when area was still null.
        sound.SetChannel(ContinuousChannel(), area);
        if ((record.flags & EmitterFlag::Everywhere) != 0) {
            sound.Play(0);
        } else {
            sound.PlayAt(position.x, position.y, 0, 0);
        }
        playing = 1;
    } else if (!scheduled && playing != 0) {
        sound.Stop();
        playing = 0;
    }
}

void SoundEmitter::UpdateInterval(bool scheduled) {
    if (!scheduled) {
        return;
    }
    // Tested before the increment: with intervalTicks 5 the sixth scheduled call plays. Outside
    // the schedule the counter stands still.
    const bool due = intervalCounter == intervalTicks;
    ++intervalCounter;
    if (due) {
        PlayIntervalSound();
    }
}

void SoundEmitter::PlayIntervalSound() {
    const bool silenced = IsSilenced();
    const std::uint16_t count = GetUsableSoundCount();
    // One sound object per play: a one-shot finishes on its own after it goes.
    Sound once;
    if ((record.flags & EmitterFlag::RandomOrder) != 0) {
        if (!silenced) {
            BindToRecordSound(once, static_cast<std::uint16_t>((Random() * count) >> 15));
        }
    } else {
        // The turn moves on even when silenced, so the order continues as if the sounds had been
        // heard.
        nextSound = static_cast<std::uint8_t>((nextSound + 1) % count);
        if (!silenced) {
            BindToRecordSound(once, nextSound);
        }
    }
    once.SetMode(Sound::ModeOnce);
    once.SetChannel(EmitterIntervalChannel, area);
    const bool everywhere = (record.flags & EmitterFlag::Everywhere) != 0;
    if (!everywhere) {
        once.SetRange(record.range);
    }
    once.firstSetting = record.soundSetting;
    once.SetVolume(record.volume);
    once.secondSetting = record.soundSetting2;
    if (!silenced && once.HasResource()) {
        if (everywhere) {
            once.Play(0);
        } else {
            once.PlayAt(position.x, position.y, 0, 0);
        }
    }
    intervalTicks = NewInterval();
    intervalCounter = 0;
}

// Switching off stops a looping sound at once and clears playing, so that UpdateContinuous can
// start it again after the emitter is switched on.
void SoundEmitter::SetEnabled(std::int32_t flag) {
    const bool enabled = (record.flags & EmitterFlag::EmitterEnabled) != 0;
    if (flag == 0 && enabled) {
        if (playing != 0) {
            sound.Stop();
        }
        playing = 0;
        record.flags &= ~EmitterFlag::EmitterEnabled;
    } else if (flag != 0 && !enabled) {
        record.flags |= EmitterFlag::EmitterEnabled;
    }
}

std::uint8_t SoundEmitter::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t SoundEmitter::AdvanceTime(std::uint32_t /*ticks*/) {
    return 1;
}

// Negative times count as 0; cast directly, -1 would become 4294967295 ticks.
std::uint8_t SoundEmitter::OnAreaLoaded(std::int32_t timeAwayTicks) {
    (void)AdvanceTime(static_cast<std::uint32_t>(std::max(timeAwayTicks, 0)));
    return 0;  // the name is entered already
}

void SoundEmitter::RemoveFromArea() {
    EndRecordObject(*this, ending_);
}

}  // namespace wf
