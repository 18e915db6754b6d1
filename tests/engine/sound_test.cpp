/*
 * Tests how sound objects, their voices, the channels and the mixer behave without an audio
 * device. The fixture writes small wave files to a folder, and a Sound bound to one of them by
 * name starts a voice on the active sound system. Tests keep the voice's id, since a voice can
 * outlive its object. Time moves only through Advance, which decides when a voice ends, and output
 * is made by calling Mix directly, so results are exact numbers. Constant samples make those
 * numbers easy to predict: two voices of 1000 mix to 2000.
 */
#include "engine/sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "authoring/wav_file_writer.h"
#include "engine/resource_types.h"
#include "engine/sound_sample_cache.h"
#include "engine/sound_system.h"
#include "sound_test_fixture.h"

namespace wf {
namespace {

using authoring::BuildConstantWav;

// Sounds of 8000 Hz: BEEP 100 ms, LONG 1 s, both every sample 1000.
class SoundObjectTest : public test::SoundTest {
protected:
    // The base fixture comes first because it provides the folder, the manager and the system used
    // here. The files are written before the folder is added. A test that writes another file
    // later has to add the folder again or refresh the index before the file can be found.
    void SetUp() override {
        SoundTest::SetUp();
        folder_.Write("BEEP", ResourceType::Sound, BuildConstantWav(800));
        folder_.Write("LONG", ResourceType::Sound, BuildConstantWav(8000));
        // Plain text stored as a sound: the resource exists and can be bound, but it can't be
        // decoded.
        const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'};
        folder_.Write("HOSTILE", ResourceType::Sound, text);
        AddFolder();
    }

    // The first frame the mixer makes now: (left, right).
    std::pair<int, int> MixOne() {
        std::int16_t frame[2] = {};
        system_->Mix(frame, 1);
        return {frame[0], frame[1]};
    }
};

TEST_F(SoundObjectTest, PlaysForItsLengthOnTheClock) {
    // The name is found although the file was written in capitals.
    Sound sound(ResourceName("beep"));
    ASSERT_TRUE(sound.HasResource());
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_TRUE(sound.Play(0));
    EXPECT_NE(sound.GetVoice(), NoVoice);
    EXPECT_TRUE(sound.IsPlaying(0));
    // 800 samples at 8000 Hz last 100 ms: at 99 ms the sound still plays, one millisecond later it
    // has ended and its voice is gone without a Stop.
    Advance(99);
    EXPECT_TRUE(sound.IsPlaying(0));
    Advance(1);
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_EQ(system_->GetVoiceCount(), 0u);
}

// ---- Decoded samples shared per sound file.
TEST_F(SoundObjectTest, SoundsOfOneFileShareTheirSamplesUntilTheFileChanges) {
    // The samples are shared by the whole process, so entries left by earlier tests have to go
    // before anything can be counted.
    ClearSharedSoundSamples();
    {
        Sound first(ResourceName("BEEP"));
        Sound second(ResourceName("BEEP"));
        ASSERT_TRUE(first.Play(0));
        ASSERT_TRUE(second.Play(0));
        EXPECT_EQ(GetSharedSoundSampleCount(), 1u);
        EXPECT_EQ(MixOne().first, 2000);  // both voices
        first.Stop();
        second.Stop();
    }
    // The same name and size, other samples: decoded anew.
    folder_.Write("BEEP", ResourceType::Sound, BuildConstantWav(800, 8000, 3000));
    manager_.GetIndex().Refresh();
    Sound changed(ResourceName("BEEP"));
    ASSERT_TRUE(changed.Play(0));
    // The old samples are still held next to the new ones although no sound uses them any more.
    // They go when the cache is cleared.
    EXPECT_EQ(GetSharedSoundSampleCount(), 2u);
    EXPECT_EQ(MixOne().first, 3000);
    ClearSharedSoundSamples();
    EXPECT_EQ(GetSharedSoundSampleCount(), 0u);
}
// ---- End of the shared samples block.

TEST_F(SoundObjectTest, LoopingPlaysUntilStopped) {
    Sound sound(ResourceName("BEEP"));
    sound.SetLooping(1);
    sound.SetChannel(1, nullptr);
    ASSERT_TRUE(sound.Play(0));
    // A hundred times the sound's length, so a voice that merely repeated a few times would have
    // ended.
    Advance(10000);
    EXPECT_TRUE(sound.IsPlaying(0));
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_EQ(sound.GetVoice(), NoVoice);
}

TEST_F(SoundObjectTest, UnboundMissingAndHostileSoundsPlayNothing) {
    Sound unbound;
    EXPECT_FALSE(unbound.Play(0));
    EXPECT_FALSE(unbound.IsPlaying(0));

    // A name without a resource leaves the object unbound, with an empty name, and not bound to
    // something that fails later.
    Sound missing(ResourceName("NOSUCH"));
    EXPECT_FALSE(missing.HasResource());
    EXPECT_TRUE(missing.GetName().IsEmpty());
    EXPECT_FALSE(missing.PlayAt(10, 10, 0, 0));

    const int linesBefore = LogLineCount();
    Sound hostile(ResourceName("HOSTILE"));
    ASSERT_TRUE(hostile.HasResource());
    EXPECT_FALSE(hostile.Play(0));
    // The failure is remembered: the second Play answers false without decoding again, so the log
    // grows by one line and not by two. A broken file is logged and doesn't count as an assertion.
    EXPECT_FALSE(hostile.Play(0));  // decoded once, refused once
    EXPECT_FALSE(hostile.IsPlaying(0));
    EXPECT_EQ(LogLineCount() - linesBefore, 1);
    EXPECT_EQ(system_->GetVoiceCount(), 0u);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(SoundObjectTest, OneShotOutlivesItsObject) {
    SoundVoiceId voice = NoVoice;
    {
        Sound sound(ResourceName("BEEP"));
        sound.SetMode(Sound::ModeOnce);
        sound.SetChannel(14, this);
        ASSERT_TRUE(sound.PlayAt(5, 5, 0, 0));
        // The id is copied out because the object is gone when the voice is examined.
        voice = sound.GetVoice();
    }
    // The object and its resource are gone; the voice plays on with its own samples.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(system_->IsPlaying(voice));
    EXPECT_EQ(system_->GetPlayingCount(14), 1);
    EXPECT_EQ(MixOne().first, 1000);
    Advance(100);
    EXPECT_FALSE(system_->IsPlaying(voice));
    EXPECT_EQ(system_->GetVoiceCount(), 0u);
}

TEST_F(SoundObjectTest, OtherSoundsStopWithTheirObject) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t looping;
    };
    // The looping one-shot is the case to watch. It has the mode that lets a sound outlive its
    // object, but a loop has no end, so without its object nobody could stop it.
    for (const Case c : {Case{"plain", Sound::ModeUnset, 0}, Case{"looping", Sound::ModeUnset, 1},
                         Case{"looping one-shot", Sound::ModeOnce, 1}}) {
        SCOPED_TRACE(c.name);
        SoundVoiceId voice = NoVoice;
        {
            Sound sound(ResourceName("LONG"));
            sound.SetMode(c.mode);
            sound.SetLooping(c.looping);
            ASSERT_TRUE(sound.Play(0));
            voice = sound.GetVoice();
        }
        EXPECT_FALSE(system_->IsPlaying(voice));
        EXPECT_EQ(system_->GetVoiceCount(), 0u);
    }
}

// Binding another name works like destroying the object for the voice it started: a one-shot plays
// on, any other voice is stopped. Binding the name it already has changes nothing, so the voice id
// stays too.
TEST_F(SoundObjectTest, RebindingLetsOnlyAOneShotFinish) {
    Sound sound(ResourceName("LONG"));
    sound.SetMode(Sound::ModeOnce);
    ASSERT_TRUE(sound.Play(0));
    const SoundVoiceId once = sound.GetVoice();
    sound.Bind(ResourceName("LONG"));  // the same name keeps everything
    EXPECT_EQ(sound.GetVoice(), once);
    sound.Bind(ResourceName("BEEP"));
    EXPECT_TRUE(system_->IsPlaying(once));

    sound.SetMode(Sound::ModeUnset);
    ASSERT_TRUE(sound.Play(0));
    const SoundVoiceId plain = sound.GetVoice();
    sound.Bind(ResourceName("LONG"));
    EXPECT_FALSE(system_->IsPlaying(plain));
    // The clock has not moved, so the first one-shot of one second must still be playing. Stopping
    // the plain voice may not touch voices the object let go earlier.
    EXPECT_TRUE(system_->IsPlaying(once));
}

// A plain sound has one voice, and playing it again replaces that voice. A one-shot starts a
// further voice each time, so two of them overlap.
TEST_F(SoundObjectTest, PlayingAgainRestartsOrOverlaps) {
    Sound sound(ResourceName("LONG"));
    ASSERT_TRUE(sound.Play(0));
    const SoundVoiceId first = sound.GetVoice();
    ASSERT_TRUE(sound.Play(0));
    EXPECT_FALSE(system_->IsPlaying(first));
    EXPECT_EQ(system_->GetVoiceCount(), 1u);

    sound.Stop();
    sound.SetMode(Sound::ModeOnce);
    ASSERT_TRUE(sound.Play(0));
    ASSERT_TRUE(sound.Play(0));
    EXPECT_EQ(system_->GetVoiceCount(), 2u);  // each one-shot plays to its end
}

TEST_F(SoundObjectTest, SettingsAreClampedAndBadChannelsRefused) {
    Sound sound(ResourceName("BEEP"));
    // Values out of range are moved to the nearest limit without a warning. A bad channel is
    // treated differently: the whole call is refused, so the channel and the owner set before both
    // stay, and a warning is reported.
    sound.SetVolume(150);
    EXPECT_EQ(sound.GetVolume(), 100);
    sound.SetVolume(-5);
    EXPECT_EQ(sound.GetVolume(), 0);
    sound.SetLevel(120);
    EXPECT_EQ(sound.GetLevel(), MaxSoundLevel);
    sound.SetRange(-1);
    EXPECT_EQ(sound.GetRange(), 0);
    sound.SetChannel(6, this);
    sound.SetChannel(21, nullptr);
    sound.SetChannel(-1, nullptr);
    EXPECT_EQ(sound.GetChannel(), 6);
    EXPECT_EQ(sound.GetOwner(), this);
    EXPECT_EQ(CountReports(ReportKind::Warning), 2);

    Sound named;
    named.ConstructNamed(ResourceName("BEEP"), 1, 0, 1, 0x7FFFFFFF, nullptr);
    EXPECT_TRUE(named.HasResource());
    EXPECT_EQ(named.GetChannel(), 1);
    EXPECT_TRUE(named.IsLooping());
    // The largest 32-bit number is a valid range and is kept as it is; ranges are limited from
    // below, at 0.
    EXPECT_EQ(named.GetRange(), 0x7FFFFFFF);
}

TEST_F(SoundObjectTest, WithoutASoundSystemNothingPlays) {
    // With no system to play on, Play answers false and Stop does nothing, so a Sound can be used
    // before the system is set or after it is gone.
    SetActiveSoundSystem(nullptr);
    Sound sound(ResourceName("BEEP"));
    EXPECT_FALSE(sound.Play(0));
    EXPECT_FALSE(sound.IsPlaying(0));
    sound.Stop();
}

class ChannelTest : public SoundObjectTest {
protected:
    // Starts a one-second one-shot on the given channel. As a one-shot, the voice isn't stopped by
    // what happens to its object, so when it ends early in these tests, the rules of the channel
    // did it.
    SoundVoiceId PlayOn(Sound& sound, std::int32_t channel) {
        sound.Bind(ResourceName("LONG"));
        sound.SetMode(Sound::ModeOnce);
        sound.SetChannel(channel, nullptr);
        EXPECT_TRUE(sound.Play(0));
        return sound.GetVoice();
    }
};

TEST_F(ChannelTest, DefaultsAndSettings) {
    for (std::int32_t channel = 0; channel < SoundChannelCount; ++channel) {
        const SoundChannel settings = system_->GetChannel(channel);
        EXPECT_EQ(settings.mode, 0);
        EXPECT_EQ(settings.value, 0);
        EXPECT_EQ(settings.volume, 100);
    }
    system_->SetChannelMode(0, 3);
    system_->SetChannelValue(0, 4);
    // A volume above the limit is cut to 100 silently. It adds no report to the three warnings
    // counted below, which come from the bad channel numbers in two setters and one getter.
    system_->SetChannelVolume(0, 250);
    const SoundChannel zero = system_->GetChannel(0);
    EXPECT_EQ(zero.mode, 3);
    EXPECT_EQ(zero.value, 4);
    EXPECT_EQ(zero.volume, 100);
    system_->SetChannelVolume(21, 50);
    system_->SetChannelMode(-1, 1);
    // Asking for a channel that doesn't exist answers the default settings, so the 50 set above
    // was not stored anywhere.
    EXPECT_EQ(system_->GetChannel(21).volume, 100);
    EXPECT_EQ(CountReports(ReportKind::Warning), 3);
}

// A new sound on an exclusive channel stops the one already there. Channel 7 keeps its sound,
// which shows that the rule works per channel.
TEST_F(ChannelTest, ExclusiveChannelKeepsOnlyTheNewest) {
    system_->SetChannelMode(6, ChannelExclusive);
    Sound first;
    Sound second;
    Sound elsewhere;
    const SoundVoiceId a = PlayOn(first, 6);
    const SoundVoiceId other = PlayOn(elsewhere, 7);
    const SoundVoiceId b = PlayOn(second, 6);
    EXPECT_FALSE(system_->IsPlaying(a));
    EXPECT_TRUE(system_->IsPlaying(b));
    EXPECT_TRUE(system_->IsPlaying(other));
    EXPECT_EQ(system_->GetPlayingCount(6), 1);
    EXPECT_EQ(system_->GetPlayingCount(7), 1);
}

TEST_F(ChannelTest, FullChannelStopsItsOldest) {
    // The value of a channel is the number of sounds it may hold at once, and 0, the default,
    // means no limit. Starting the third sound stops the first, and starting the fourth stops the
    // second.
    system_->SetChannelValue(2, 2);
    std::vector<Sound> sounds(4);
    std::vector<SoundVoiceId> voices;
    for (Sound& sound : sounds) {
        voices.push_back(PlayOn(sound, 2));
        // Moving the clock between the starts gives each voice a distinct age, so which one is the
        // oldest is not in doubt.
        Advance(10);
    }
    EXPECT_EQ(system_->GetPlayingCount(2), 2);
    EXPECT_FALSE(system_->IsPlaying(voices[0]));
    EXPECT_FALSE(system_->IsPlaying(voices[1]));
    EXPECT_TRUE(system_->IsPlaying(voices[2]));
    EXPECT_TRUE(system_->IsPlaying(voices[3]));
    // Without a limit they all play.
    std::vector<Sound> more(5);
    for (Sound& sound : more) {
        PlayOn(sound, 3);
    }
    EXPECT_EQ(system_->GetPlayingCount(3), 5);
    // Ended sounds leave the count.
    Advance(1000);
    EXPECT_EQ(system_->GetPlayingCount(2), 0);
    EXPECT_EQ(system_->GetPlayingCount(3), 0);
}

TEST_F(ChannelTest, VolumesMultiply) {
    Sound sound(ResourceName("LONG"));
    sound.SetChannel(4, nullptr);
    ASSERT_TRUE(sound.Play(0));
    EXPECT_EQ(MixOne(), std::make_pair(1000, 1000));
    // The factors apply one after the other: half the channel's volume makes 500 of 1000, and half
    // the sound's own volume makes 250 of that. Both act on the voice already playing, from the
    // next mixed frame on.
    system_->SetChannelVolume(4, 50);
    EXPECT_EQ(MixOne(), std::make_pair(500, 500));
    sound.SetVolume(50);  // reaches the playing sound
    EXPECT_EQ(MixOne(), std::make_pair(250, 250));
    system_->SetSoundEnabled(false);
    EXPECT_EQ(MixOne(), std::make_pair(0, 0));
    EXPECT_TRUE(sound.IsPlaying(0));  // silenced, not stopped
    system_->SetSoundEnabled(true);

    Sound quiet(ResourceName("LONG"));
    quiet.SetChannel(5, nullptr);
    // The expected 333 is 1000 * 33 / 99; on a scale of 100 it would be 330. The first sound is
    // stopped before the mix, or its samples would be added to the result.
    quiet.SetLevel(33);  // a third of full
    sound.Stop();
    ASSERT_TRUE(quiet.Play(0));
    EXPECT_EQ(MixOne(), std::make_pair(333, 333));
}

// A range makes a sound fade with its distance from the listener down to nothing, and 0 switches
// the fading off. Panning is separate: it lowers the far ear to a quarter at most, so twice the
// pan distance sounds no different from once. Without a listener a sound with a range is silent,
// one without is heard in full.
TEST_F(ChannelTest, PositionalSoundsFollowTheListener) {
    struct Case {
        const char* name;
        std::int32_t channelMode;
        platform::Point listener;
        platform::Point at;
        std::int32_t range;
        std::pair<int, int> expected;
    };
    const std::vector<Case> cases{
        {"at the listener", 0, {0, 0}, {0, 0}, 0, {1000, 1000}},
        {"half the range away", 0, {0, 0}, {0, 75}, 200, {500, 500}},  // 75 down is 100 in perspective
        {"out of range", 0, {0, 0}, {300, 0}, 200, {0, 0}},
        {"no fall-off without a range", 0, {0, 0}, {0, 5000}, 0, {1000, 1000}},
        {"to the right", 0, {0, 0}, {SoundSystem::PanDistance, 0}, 0, {250, 1000}},
        {"to the left", 0, {0, 0}, {-2 * SoundSystem::PanDistance, 0}, 0, {1000, 250}},
        {"no listener", 0, NoListener, {0, 0}, 200, {0, 0}},
        {"no listener, no range", 0, NoListener, {0, 0}, 0, {1000, 1000}},
        {"heard everywhere", ChannelHeardEverywhere, {0, 0}, {5000, 0}, 200, {1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_->SetChannelMode(16, c.channelMode);
        system_->SetListenerPosition(c.listener.x, c.listener.y);
        EXPECT_EQ(system_->GetListenerPosition(), c.listener);
        // The sound belongs to one round of the loop. It isn't a one-shot, so its voice stops when
        // the round ends and the next mix hears just the next case.
        Sound sound(ResourceName("LONG"));
        sound.SetChannel(16, nullptr);
        sound.SetRange(c.range);
        ASSERT_TRUE(sound.PlayAt(c.at.x, c.at.y, 0, 0));
        EXPECT_EQ(MixOne(), c.expected);
    }
    // A playing sound that moves is heard from its new place.
    system_->SetChannelMode(16, 0);
    system_->SetListenerPosition(0, 0);
    Sound moving(ResourceName("LONG"));
    moving.SetChannel(16, nullptr);
    moving.SetRange(200);
    ASSERT_TRUE(moving.PlayAt(300, 0, 0, 0));
    EXPECT_EQ(MixOne(), std::make_pair(0, 0));
    // The voice is moved, not restarted: it was already playing, silent beyond its range, and the
    // next frame has its full volume.
    moving.SetPosition(0, 0, 0);
    EXPECT_EQ(MixOne(), std::make_pair(1000, 1000));
}

TEST_F(ChannelTest, MixingResamplesAndStopsAtTheEnd) {
    // 4 frames at 8000 Hz are about 22 frames at 44100 Hz; the rest is silence.
    folder_.Write("RAMP", ResourceType::Sound,
                  authoring::WavFileWriter().Format(1, 8000, 16).Samples16({0, 1000, 2000, 3000}).Build());
    // The file was written after the fixture added the folder, so the folder is added again to
    // make the new name known.
    manager_.AddFolder(folder_.Path(), 0);
    Sound sound(ResourceName("RAMP"));
    ASSERT_TRUE(sound.Play(0));
    // The buffer starts with -1 and not 0, so the zeros checked at the end must have been written
    // by the mixer.
    std::vector<std::int16_t> out(2 * 40, -1);
    system_->Mix(out.data(), 40);
    EXPECT_EQ(out[0], 0);
    // Output frame n lies at source frame n * 8000 / 44100: frame 5 at 0.91 and frame 6 at 1.09.
    // Frame 30 would be at 5.4, past the four frames there are.
    EXPECT_GT(out[2 * 6], out[2 * 5]);  // rising between the source frames
    EXPECT_EQ(out[2 * 30], 0);
    EXPECT_EQ(out[2 * 39 + 1], 0);
}

// A stream plays the pieces queued on it in order, each straight after the
// one before, on one voice; it is silent while its queue is empty and lasts
// until it is stopped, however long that is.
TEST_F(ChannelTest, AStreamPlaysItsPiecesInOrderOnOneVoice) {
    const SoundVoiceId voice =
        system_->StartStream(SoundSystem::MusicChannel, SoundSystem::DefaultMixRate, 1);
    ASSERT_NE(voice, NoVoice);
    const std::vector<std::int16_t> first{100, 200, 300};
    const std::vector<std::int16_t> second{400, 500};
    // The length is given in frames, which for a mono stream is the number of samples.
    ASSERT_TRUE(system_->QueueStream(voice, first.data(), first.size()));
    ASSERT_TRUE(system_->QueueStream(voice, second.data(), second.size()));
    EXPECT_EQ(system_->GetStreamQueuedFrames(voice), 5u);
    EXPECT_EQ(system_->GetPlayingCount(SoundSystem::MusicChannel), 1);

    // At the stream's own rate a mixed frame is a queued frame (mono on both sides).
    std::vector<std::int16_t> out(2 * 7, -1);
    // Four frames cross the border between the two pieces: 300 is followed directly by 400, with
    // no gap and no repeated frame. One frame is left in the queue.
    system_->Mix(out.data(), 4);
    EXPECT_EQ((std::vector<std::int16_t>{out[0], out[2], out[4], out[6]}),
              (std::vector<std::int16_t>{100, 200, 300, 400}));
    EXPECT_EQ(out[7], 400);
    EXPECT_EQ(system_->GetStreamQueuedFrames(voice), 1u);
    system_->Mix(out.data(), 3);
    EXPECT_EQ((std::vector<std::int16_t>{out[0], out[2], out[4]}), (std::vector<std::int16_t>{500, 0, 0}))
        << "a dry queue is silence";

    // A minute without data doesn't end the stream, while an ordinary sound ends when its length
    // has passed.
    Advance(60000);
    EXPECT_TRUE(system_->IsPlaying(voice));
    const std::vector<std::int16_t> third{600};
    ASSERT_TRUE(system_->QueueStream(voice, third.data(), third.size()));
    system_->Mix(out.data(), 1);
    EXPECT_EQ(out[0], 600) << "a late piece plays on the same voice";

    system_->Stop(voice);
    // After Stop the id is no longer valid for queueing: the piece is refused and the queue counts
    // as empty.
    EXPECT_FALSE(system_->QueueStream(voice, third.data(), third.size()));
    EXPECT_EQ(system_->GetStreamQueuedFrames(voice), 0u);
}

TEST_F(ChannelTest, StreamsRefuseBadFormatsAndKeepABoundedQueue) {
    // A rate of 0 and three channels are refused. The count below is 1 for the RAMP sound alone,
    // so the refused streams left no voice behind.
    EXPECT_EQ(system_->StartStream(SoundSystem::MusicChannel, 0, 2), NoVoice);
    EXPECT_EQ(system_->StartStream(SoundSystem::MusicChannel, 22050, 3), NoVoice);
    folder_.Write("RAMP", ResourceType::Sound,
                  authoring::WavFileWriter().Format(1, 8000, 16).Samples16({0, 1000}).Build());
    manager_.AddFolder(folder_.Path(), 0);
    Sound sound(ResourceName("RAMP"));
    ASSERT_TRUE(sound.Play(0));
    ASSERT_EQ(system_->GetVoiceCount(), 1u);

    // Nobody mixes this stream: beyond its limit the oldest frames go.
    constexpr std::uint32_t Rate = 1000;
    const SoundVoiceId voice = system_->StartStream(SoundSystem::MusicChannel, Rate, 2);
    ASSERT_NE(voice, NoVoice);
    // One second of stereo: 1000 frames of two samples. QueueStream gets the number of frames, so
    // Rate is passed and not the size of the vector.
    const std::vector<std::int16_t> second(2 * Rate, 7);
    // The <= queues one second more than the limit. That last call still succeeds, and the queue
    // stays at the limit, so a caller that nobody mixes for isn't refused and memory doesn't grow.
    for (std::uint32_t piece = 0; piece <= SoundSystem::MaxStreamQueueSeconds; ++piece) {
        ASSERT_TRUE(system_->QueueStream(voice, second.data(), Rate));
    }
    EXPECT_EQ(system_->GetStreamQueuedFrames(voice), std::size_t{Rate} * SoundSystem::MaxStreamQueueSeconds);
}

}  // namespace
}  // namespace wf
