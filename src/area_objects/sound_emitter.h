#pragma once
// An invisible area object that plays ambient sounds at its place (or all
// over the area) in the hours its schedule allows: a continuous emitter loops
// one sound; an interval emitter plays one of up to ten sounds each time a
// randomised interval has run out, in turn or at random.
//
// It keeps its whole area record, changes only the fields said below (the
// enabled bit, a cleared continuous bit, a volume cut to 100, a variation
// cut to half the interval) and saves that copy.
//
// Threads: the game thread only; all work happens in IsUpdateDue, which
// always answers 0, so the area never calls Update for an emitter.
#include <cstdint>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "engine/sound.h"

namespace wf {

// The bits of the emitter record's flags.
namespace EmitterFlag {
inline constexpr std::uint32_t EmitterEnabled = 0x01;
inline constexpr std::uint32_t Continuous = 0x02;
inline constexpr std::uint32_t Everywhere = 0x04;
inline constexpr std::uint32_t RandomOrder = 0x08;
inline constexpr std::uint32_t Optional = 0x10;
}  // namespace EmitterFlag

// The sound channels of emitters: the continuous sound heard everywhere, the
// positional continuous sound and the interval sounds.
inline constexpr std::int32_t EmitterEverywhereChannel = 1;
inline constexpr std::int32_t EmitterPlaceChannel = 16;
inline constexpr std::int32_t EmitterIntervalChannel = 17;
// The most sounds a record names.
inline constexpr std::uint16_t EmitterMostSounds = 10;

class SoundEmitter : public AreaObject {
public:
    // Builds the emitter of the record, registers it and adds it to the area
    // at the record's place; null (reported) when the table refuses it or the
    // arguments are null.
    static SoundEmitter* Construct(Area* area, const AreaSoundRecord* soundRecord);
    ~SoundEmitter() override;

    std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    void RemoveFromArea() override;
    std::uint8_t OnAreaLoaded(std::int32_t timeAwayTicks) override;

    // 0 stops a playing continuous sound and clears the enabled bit; nonzero
    // sets it. Other combinations change nothing.
    void SetEnabled(std::int32_t flag);
    // The record as it is now, for the area's save.
    void SaveToRecord(AreaSoundRecord& out) const { out = record; }

    bool IsContinuous() const { return (record.flags & EmitterFlag::Continuous) != 0; }
    // Whether the World's options keep the emitter silent now.
    bool IsSilenced() const;
    // The number of names in use: the record's count within 1..10.
    std::uint16_t GetUsableSoundCount() const;

    AreaSoundRecord record{};
    Sound sound;
    std::int32_t playing = 0;
    std::int32_t intervalTicks = 0;
    std::int32_t intervalCounter = 0;
    std::uint8_t nextSound = 0;
    std::uint32_t scheduleMask = 0;

private:
    SoundEmitter();
    void Configure();
    void PrepareContinuous();
    void PrepareInterval();
    std::int32_t NewInterval() const;
    void UpdateContinuous(bool scheduled);
    void UpdateInterval(bool scheduled);
    void PlayIntervalSound();
    // Binds the sound to a name of the record; an unusable name leaves it unbound.
    void BindToRecordSound(Sound& target, std::uint16_t index) const;
    std::int32_t ContinuousChannel() const;

    bool ending_ = false;
};

}  // namespace wf
