/*
 * Builds sound emitters from hand-made area records and checks which sounds they play, when they
 * play and what they write back. The tests fill a record, construct the emitter in the fixture's
 * area and drive it step by step, with no real time passing. Interval plays are seen as new voices
 * in the shared sound system, while a continuous emitter is judged by its own sound and its
 * playing flag. The last checks compare the saved record with the one read.
 */
#include "area_objects/sound_emitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/area_file_writer.h"
#include "emitter_test_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

// Twenty-four set bits, bit 0 for hour 0 up to bit 23 for hour 23, so the schedule keeps no hour
// silent unless a test replaces it.
constexpr std::uint32_t AllHours = 0xFFFFFF;

class SoundEmitterTest : public EmitterFixture {
protected:
    SoundEmitterTest() {
        WriteSound("BIRD1", 8000);
        WriteSound("BIRD2", 9000);
        WriteSound("BIRD3", 10000);
    }

    // Starts from a zeroed record, so the interval and its variation are 0 and unfilled sound
    // slots have empty names until a test changes them.
    static AreaSoundRecord Record(std::uint16_t count, std::uint32_t flags) {
        AreaSoundRecord record{};
        SetAreaName(record.name, 32, "BIRDS");
        record.x = 300;
        record.y = 200;
        record.range = 500;
        record.volume = 70;
        const char* names[] = {"BIRD1", "BIRD2", "BIRD3"};
        for (std::uint16_t i = 0; i < count && i < 3; ++i) {
            SetAreaName(record.sounds[i], 8, names[i]);
        }
        record.soundCount = count;
        record.schedule = AllHours;
        record.flags = flags;
        return record;
    }
    // An update step that the emitter's update mask lets through.
    static void Step(SoundEmitter& emitter) {
        (void)emitter.IsUpdateDue(1, static_cast<std::uint32_t>(emitter.id));
    }
};

// With three sounds the index reads 1, 2, 0, 1 after the first four steps, wrapping past the last
// one. With a single sound it wraps back to 0 on each step.
TEST_F(SoundEmitterTest, IntervalSoundsPlayInTurnStartingAtTheSecond) {
    struct Case {
        std::uint16_t count;
        std::vector<int> order;
    };
    for (const Case& c : {Case{3, {1, 2, 0, 1}}, Case{1, {0, 0, 0}}}) {
        SCOPED_TRACE(c.count);
        const AreaSoundRecord record = Record(c.count, EmitterFlag::EmitterEnabled);
        SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->intervalTicks, 0);  // interval 0: every passing step plays
        for (const int expected : c.order) {
            // Voices from earlier steps and cases may still be sounding, so the check compares
            // with the count just before the step.
            const std::size_t voices = sounds->GetVoiceCount();
            Step(*emitter);
            EXPECT_EQ(emitter->nextSound, expected);
            EXPECT_EQ(sounds->GetVoiceCount(), voices + 1);  // a one-shot outlives its object
        }
    }
}

TEST_F(SoundEmitterTest, TheVariationIsCutToHalfTheInterval) {
    AreaSoundRecord record = Record(2, EmitterFlag::EmitterEnabled);
    record.interval = 10;
    record.intervalVariation = 8;
    // Scripts the two draws the test needs: 0 gives the shortest interval and 32767 the longest.
    // It must be in place before Construct, which already takes the first draw.
    FixedRandom random({0, 32767});
    SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
    ASSERT_NE(emitter, nullptr);
    // Half of the interval of 10 is 5, so a variation of 8 is cut to 5 and the gaps range from 5
    // to 15 seconds, at 15 ticks a second.
    EXPECT_EQ(Copy(emitter->record.intervalVariation), 5u);
    EXPECT_EQ(emitter->intervalTicks, 5 * 15);  // the shortest: 10 - 5 seconds
    // The counter reaches the interval, then the next one is drawn: the longest.
    for (int i = 0; i <= 5 * 15; ++i) {
        Step(*emitter);
    }
    EXPECT_EQ(emitter->intervalTicks, 15 * 15);
    // The 76th step both draws the new interval and resets the counter. One step earlier the old
    // 75 ticks would still be in force.
    EXPECT_EQ(emitter->intervalCounter, 0);
    AreaSoundRecord saved{};
    emitter->SaveToRecord(saved);
    // The corrected 5 is saved, not the 8 that was read.
    EXPECT_EQ(Copy(saved.intervalVariation), 5u);
}

TEST_F(SoundEmitterTest, ASevenToTwentyOneScheduleIsWidened) {
    AreaSoundRecord record = Record(1, EmitterFlag::EmitterEnabled | EmitterFlag::Continuous);
    // Bits 6 to 17 are set here. The emitter turns exactly this mask into 0x3FFF80, which is bits
    // 7 to 21, so hour 6 is lost and hours 18 to 21 are gained.
    record.schedule = 0x3FFC0;
    SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->scheduleMask, 0x3FFF80u);
    struct Case {
        std::uint32_t hour;
        bool playing;
    };
    // The hours lie on both sides of each end of the widened range. One emitter runs through them
    // in order, so it has to start at 7 and stop again at 22.
    for (const Case& c : {Case{6, false}, Case{7, true}, Case{21, true}, Case{22, false}}) {
        SCOPED_TRACE(c.hour);
        SetHour(c.hour);
        Step(*emitter);
        EXPECT_EQ(emitter->playing != 0, c.playing);
    }
}

TEST_F(SoundEmitterTest, OnlyASingleSoundLoops) {
    const AreaSoundRecord single = Record(1, EmitterFlag::EmitterEnabled | EmitterFlag::Continuous);
    SoundEmitter* looping = SoundEmitter::Construct(area, &single);
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(looping->IsContinuous());
    EXPECT_TRUE(looping->sound.IsLooping());
    EXPECT_EQ(looping->sound.GetChannel(), EmitterPlaceChannel);
    Step(*looping);
    EXPECT_EQ(looping->playing, 1);
    EXPECT_TRUE(looping->sound.IsPlaying());

    // The same flags with a second sound: the emitter falls back to interval play, and the
    // Continuous flag is gone from the saved record too.
    const AreaSoundRecord two = Record(2, EmitterFlag::EmitterEnabled | EmitterFlag::Continuous);
    SoundEmitter* interval = SoundEmitter::Construct(area, &two);
    ASSERT_NE(interval, nullptr);
    EXPECT_FALSE(interval->IsContinuous());
    AreaSoundRecord saved{};
    interval->SaveToRecord(saved);
    EXPECT_EQ(Copy(saved.flags), EmitterFlag::EmitterEnabled);
}

TEST_F(SoundEmitterTest, DisablingStopsAtOnceAndEnablingStartsAtTheNextStep) {
    const AreaSoundRecord record = Record(1, EmitterFlag::EmitterEnabled | EmitterFlag::Continuous);
    SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
    ASSERT_NE(emitter, nullptr);
    Step(*emitter);
    ASSERT_TRUE(emitter->sound.IsPlaying());
    emitter->SetEnabled(0);
    EXPECT_FALSE(emitter->sound.IsPlaying());
    EXPECT_EQ(emitter->playing, 0);
    // This step passes the update mask, so the silence comes from the disabled state and not from
    // a skipped update.
    Step(*emitter);
    EXPECT_FALSE(emitter->sound.IsPlaying());  // disabled: no work
    // Enabling alone starts nothing. The sound waits for a step that the mask lets through, and a
    // time one past the id is not such a step.
    emitter->SetEnabled(1);
    EXPECT_FALSE(emitter->sound.IsPlaying());
    (void)emitter->IsUpdateDue(1, static_cast<std::uint32_t>(emitter->id) + 1);  // masked out
    EXPECT_FALSE(emitter->sound.IsPlaying());
    Step(*emitter);
    EXPECT_TRUE(emitter->sound.IsPlaying());
}

TEST_F(SoundEmitterTest, BadRecordValuesAreCorrected) {
    struct Case {
        const char* label;
        AreaSoundRecord record;
        std::uint16_t usable;
        std::uint16_t volume;
    };
    AreaSoundRecord loud = Record(2, EmitterFlag::EmitterEnabled);
    loud.volume = 150;
    AreaSoundRecord none = Record(0, EmitterFlag::EmitterEnabled);
    AreaSoundRecord many = Record(3, EmitterFlag::EmitterEnabled);
    // Claims forty sounds although only three slots are named. The count is cut to ten, which
    // leaves seven usable slots with empty names.
    many.soundCount = 40;
    for (const Case& c : {Case{"volume 150 becomes 100", loud, 2, 100}, Case{"no sounds: one", none, 1, 70},
                          Case{"forty sounds: ten", many, 10, 70}}) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, so a report left by an earlier case cannot satisfy the check
        // below.
        reports.clear();
        SoundEmitter* emitter = SoundEmitter::Construct(area, &c.record);
        ASSERT_NE(emitter, nullptr);
        EXPECT_FALSE(reports.empty());
        EXPECT_EQ(emitter->GetUsableSoundCount(), c.usable);
        EXPECT_EQ(Copy(emitter->record.volume), c.volume);
        // Twelve steps at interval 0 go once round the ten slots and on to index 2, which
        // exercises the wrap as well as the empty names.
        for (int i = 0; i < 12; ++i) {
            Step(*emitter);  // empty names play nothing, and nothing reads past the ten
        }
    }
}

TEST_F(SoundEmitterTest, SilencedAndUnusableSoundsPlayNothing) {
    struct Case {
        const char* label;
        std::uint32_t allOff;
        std::uint32_t optionalOff;
        std::uint32_t flags;
        const char* name;
        bool plays;
    };
    // The first option silences a sound whatever its flags, the second only one flagged Optional.
    // Bad or missing names still give an emitter, but no voice.
    const std::vector<Case> cases = {
        {"heard", 0, 0, 0, "BIRD1", true},
        {"all ambience off", 1, 0, 0, "BIRD1", false},
        {"optional ambience off, optional sound", 0, 1, EmitterFlag::Optional, "BIRD1", false},
        {"optional ambience off, other sound", 0, 1, 0, "BIRD1", true},
        {"a path for a name", 0, 0, 0, "../X", false},
        {"no such sound", 0, 0, 0, "NOSOUND", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.options.ambientSoundsOffA = c.allOff;
        world.options.ambientSoundsOffB = c.optionalOff;
        AreaSoundRecord record = Record(1, EmitterFlag::EmitterEnabled | c.flags);
        SetAreaName(record.sounds[0], 8, c.name);
        SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
        ASSERT_NE(emitter, nullptr);
        const std::size_t voices = sounds->GetVoiceCount();
        Step(*emitter);
        EXPECT_EQ(sounds->GetVoiceCount(), voices + (c.plays ? 1 : 0));
        EXPECT_EQ(emitter->intervalCounter, 0);  // the interval turned all the same
    }
}

TEST_F(SoundEmitterTest, OneShotPlaysShareTheDecodedSamples) {
    const AreaSoundRecord record = Record(1, EmitterFlag::EmitterEnabled);
    SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
    ASSERT_NE(emitter, nullptr);
    for (int i = 0; i < 5; ++i) {
        Step(*emitter);
    }
    // All five plays are still sounding together, so a sample count of 1 means they share one
    // decoded copy.
    EXPECT_EQ(sounds->GetVoiceCount(), 5u);
    EXPECT_EQ(GetSharedSoundSampleCount(), 1u);
}

TEST_F(SoundEmitterTest, TheEmitterIsNamedPlacedAndSavedAsRead) {
    AreaSoundRecord record = Record(2, EmitterFlag::EmitterEnabled | EmitterFlag::Everywhere);
    // Non-zero values in the reserved fields make the comparison at the end fail if saving drops
    // them.
    record.reserved26 = 0x1234;
    record.reserved94[0] = 9;
    SoundEmitter* emitter = SoundEmitter::Construct(area, &record);
    ASSERT_NE(emitter, nullptr);
    EXPECT_NE(area->objectNames.Find("BIRDS"), nullptr);
    EXPECT_EQ(emitter->GetListKind(), ObjectListKind);
    EXPECT_EQ(emitter->position.x, 300);
    EXPECT_EQ(emitter->AdvanceTime(100000), 1);
    std::int32_t textId = 0;
    EXPECT_EQ(emitter->CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
    AreaSoundRecord saved{};
    emitter->SaveToRecord(saved);
    // Whole records can be compared because this one holds nothing the emitter corrects: volume
    // 70, two named sounds and no variation.
    EXPECT_EQ(std::memcmp(&saved, &record, sizeof saved), 0);
}

}  // namespace
}  // namespace wf::test
