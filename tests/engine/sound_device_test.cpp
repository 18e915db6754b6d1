// The sound system on a real SDL audio device: SDL's dummy driver, whose
// thread calls the mixing callback as a sound card would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/sound_system.h"
#include "engine/wav_reader.h"
#include "platform/audio_device.h"
#include "platform/thread_services.h"
#include "support/wav_builder.h"

namespace wf {
namespace {

class DummyAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetReportsToStandardError(false);
    }
    void TearDown() override { SetReportsToStandardError(true); }
};

TEST_F(DummyAudioTest, DeviceCallsTheMixerUntilClosed) {
    platform::AudioDevice device;
    std::atomic<int> calls{0};
    ASSERT_TRUE(device.Open(platform::AudioFormat{22050, 2, 256}, [&](std::int16_t* out, std::size_t frames) {
        std::fill(out, out + frames * 2, std::int16_t{0});
        ++calls;
    })) << device.GetLastError();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetDriverName(), "dummy");
    EXPECT_GT(device.GetFormat().sampleRate, 0);
    for (int i = 0; i < 100 && calls.load() == 0; ++i) {
        platform::SleepMilliseconds(5);
    }
    EXPECT_GT(calls.load(), 0);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    const int after = calls.load();
    platform::SleepMilliseconds(30);
    EXPECT_EQ(calls.load(), after);  // no call once Close has returned
    device.Close();                  // harmless twice
}

TEST_F(DummyAudioTest, SoundSystemPlaysThroughTheDevice) {
    SoundSystem system;
    ASSERT_TRUE(system.OpenOutput());
    EXPECT_TRUE(system.IsOutputOpen());
    EXPECT_TRUE(system.CanWaitForSounds());
    system.SetSoundEnabled(false);
    EXPECT_FALSE(system.CanWaitForSounds());
    system.SetSoundEnabled(true);

    std::shared_ptr<const PcmSound> pcm = ReadWav(test::BuildConstantWav(4000, 8000));
    ASSERT_NE(pcm, nullptr);
    SoundPlayRequest request;
    request.pcm = pcm;
    request.channel = 3;
    request.looping = true;
    // Changed from this thread while the device's thread mixes.
    const SoundVoiceId voice = system.Start(request);
    ASSERT_NE(voice, NoVoice);
    for (int i = 0; i < 10; ++i) {
        system.SetVoiceVolume(voice, i * 10);
        system.SetChannelVolume(3, 100 - i * 10);
        system.SetListenerPosition(i, i);
        platform::SleepMilliseconds(2);
    }
    EXPECT_TRUE(system.IsPlaying(voice));
    system.CloseOutput();
    EXPECT_FALSE(system.IsOutputOpen());
    EXPECT_TRUE(system.IsPlaying(voice));  // the clock still runs without output
    system.Stop(voice);
}

TEST_F(DummyAudioTest, NoDriverLeavesTheSystemSilentButWorking) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundSystem system;
    EXPECT_FALSE(system.OpenOutput());
    EXPECT_FALSE(system.IsOutputOpen());
    EXPECT_FALSE(system.CanWaitForSounds());
    SoundPlayRequest request;
    request.pcm = ReadWav(test::BuildConstantWav(8000, 8000));
    const SoundVoiceId voice = system.Start(request);
    EXPECT_TRUE(system.IsPlaying(voice));
    system.Stop(voice);
}

}  // namespace
}  // namespace wf
