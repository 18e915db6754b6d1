// The sound system on a real SDL audio device: SDL's dummy driver, whose
// thread calls the mixing callback as a sound card would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/wav_file_writer.h"
#include "engine/diagnostics.h"
#include "engine/music_player.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/sound.h"
#include "engine/sound_system.h"
#include "engine/wav_reader.h"
#include "platform/audio_device.h"
#include "platform/thread_services.h"
#include "support/resource_folder_builder.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

// Chooses SDL's dummy driver for each test before it opens a device, because SDL reads the
// variable when its audio starts. TearDown leaves the variable alone, so the SetUp of the next
// test is what undoes a test that names another driver.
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
    // The format asks for stereo, so a buffer of frames holds twice as many samples and all of
    // them must be written. The counter is atomic because the callback runs on the device's thread
    // while the test reads it.
    ASSERT_TRUE(device.Open(platform::AudioFormat{22050, 2, 256}, [&](std::int16_t* out, std::size_t frames) {
        std::fill(out, out + frames * 2, std::int16_t{0});
        ++calls;
    })) << device.GetLastError();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetDriverName(), "dummy");
    EXPECT_GT(device.GetFormat().sampleRate, 0);
    // Waits at most half a second for the first call and stops as soon as it comes, so a slow
    // machine passes and a quick one loses no time.
    for (int i = 0; i < 100 && calls.load() == 0; ++i) {
        platform::SleepMilliseconds(5);
    }
    EXPECT_GT(calls.load(), 0);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    const int after = calls.load();
    // At the format asked for, a buffer lasts 256 / 22050 s, about 11.6 ms, so a thread still
    // running would call at least twice more in this pause.
    platform::SleepMilliseconds(30);
    EXPECT_EQ(calls.load(), after);  // no call once Close has returned
    device.Close();                  // harmless twice
}

TEST_F(DummyAudioTest, SoundSystemPlaysThroughTheDevice) {
    SoundSystem system;
    ASSERT_TRUE(system.OpenOutput());
    EXPECT_TRUE(system.IsOutputOpen());
    EXPECT_TRUE(system.CanWaitForSounds());
    // Waiting for a sound needs both an open output and sound switched on, so either one missing
    // turns the answer to false.
    system.SetSoundEnabled(false);
    EXPECT_FALSE(system.CanWaitForSounds());
    system.SetSoundEnabled(true);

    std::shared_ptr<const PcmSound> pcm = ReadWav(authoring::BuildConstantWav(4000, 8000));
    ASSERT_NE(pcm, nullptr);
    SoundPlayRequest request;
    request.pcm = pcm;
    request.channel = 3;
    // The sound is 4000 samples at 8000 Hz, half a second. Looping keeps the voice alive through
    // the whole test, so the checks after the loop don't depend on timing, and it has to be
    // stopped by hand at the end.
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
    // Replaces the driver chosen in SetUp, so opening the output fails. Voices can still be
    // started and report that they are playing, so game code needs no special case for a machine
    // without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundSystem system;
    EXPECT_FALSE(system.OpenOutput());
    EXPECT_FALSE(system.IsOutputOpen());
    EXPECT_FALSE(system.CanWaitForSounds());
    SoundPlayRequest request;
    request.pcm = ReadWav(authoring::BuildConstantWav(8000, 8000));
    const SoundVoiceId voice = system.Start(request);
    EXPECT_TRUE(system.IsPlaying(voice));
    system.Stop(voice);
}

TEST_F(DummyAudioTest, OneShotsOutliveTheirObjectsWhileTheDeviceMixes) {
    // Game threads play sounds and destroy the objects at once: a one-shot
    // goes on mixing its own samples on the device's thread, any other sound
    // stops with its object.
    test::ResourceFolderBuilder folder;
    folder.Write("BEEP", ResourceType::Sound, authoring::BuildConstantWav(240, 8000));   // 30 ms
    folder.Write("LONG", ResourceType::Sound, authoring::BuildConstantWav(8000, 8000));  // 1 s
    ResourceManager manager;
    manager.AddFolder(folder.Path(), 0);
    SetActiveResourceManager(&manager);
    SoundSystem system;
    // The sounds created below find their samples and their mixer through the two active objects,
    // so both are set before the threads start. They are reset at the end of the test, before the
    // local objects they point to are destroyed.
    ASSERT_TRUE(system.OpenOutput());
    SetActiveSoundSystem(&system);

    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (std::int32_t t = 0; t < 4; ++t) {
        // The loop variable is captured by value, since it changes while the threads run. It gives
        // each thread its own pair of channels: 0 to 3 for the one-shots and 4 to 7 for the plain
        // sounds.
        threads.emplace_back([&, t] {
            for (std::int32_t i = 0; i < 40; ++i) {
                Sound once(ResourceName("BEEP"));
                once.SetMode(Sound::ModeOnce);
                once.SetChannel(t, nullptr);
                if (once.PlayAt(i, t, 0, 0)) {
                    ++started;
                }
                Sound plain(ResourceName("LONG"));
                plain.SetChannel(t + 4, nullptr);
                plain.Play(0);
                system.SetListenerPosition(i, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(started.load(), 4 * 40);
    // The last plain sound went out of scope before its thread ended, so after the joins these
    // channels must be empty at once, without any waiting.
    for (std::int32_t t = 0; t < 4; ++t) {
        EXPECT_EQ(system.GetPlayingCount(t + 4), 0);
    }
    // The last one-shots may still have their 30 ms to play. The loop allows up to a second for
    // them to end by themselves.
    for (int i = 0; i < 200 && system.GetVoiceCount() != 0; ++i) {
        platform::SleepMilliseconds(5);
    }
    EXPECT_EQ(system.GetVoiceCount(), 0u);
    SetActiveSoundSystem(nullptr);
    SetActiveResourceManager(nullptr);
}

TEST_F(DummyAudioTest, MusicPlayerDrivenFromTheGameAndTheInterfaceThreads) {
    // The area update on the game thread switches songs while the screens'
    // waits on the interface thread serve the music, and the device mixes it.
    test::TempFolder music;
    const std::vector<std::string> names{"SONGA", "SONGB", "SONGC"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<std::uint8_t> wav =
            authoring::BuildConstantWav(800, 8000, static_cast<std::int16_t>(1000 * (i + 1)));
        test::WriteFile(music / (names[i] + ".wav"), std::string(wav.begin(), wav.end()));
    }
    SoundSystem system;
    ASSERT_TRUE(system.OpenOutput());
    SetActiveSoundSystem(&system);
    {
        // The inner scope destroys the player while the sound system is still there and active, so
        // the count after it shows that the player leaves no voice behind.
        MusicPlayer player;
        player.SetFolder(music.Path());
        player.SetSongList({names[0], names[1], names[2]});
        player.SetFadeMilliseconds(2);
        std::thread game([&] {
            for (std::int32_t i = 0; i < 300; ++i) {
                // The songs rotate by 3 and the kind of switch by 4, so each song is started both
                // at once and in the other way. The short fade set above lets switches finish, and
                // not just begin, while the loops run.
                player.PlaySong(i % 3, i % 4 == 0 ? MusicSwitchAtOnce : 3, 0);
                player.currentArea = i % 2 == 0 ? i : -1;
                player.OnAreaChanged();
            }
        });
        std::thread screens([&] {
            for (std::int32_t i = 0; i < 300; ++i) {
                player.Service();
                player.SetVolume(i % 101);
                if (player.IsPlayingSong() && player.GetCurrentSong() == NoSong) {
                    ADD_FAILURE() << "a song heard after the music was stopped";
                }
                if (i % 60 == 0) {
                    player.BeginLoading(1);
                }
            }
        });
        game.join();
        screens.join();
        // With both threads joined nothing else can change the song, so the outcome is certain:
        // whatever state the race left behind, a switch at once must end in song 1.
        player.PlaySong(1, MusicSwitchAtOnce, 0);
        EXPECT_TRUE(player.IsPlayingSong());
        EXPECT_EQ(player.GetCurrentSong(), 1);
    }
    EXPECT_EQ(system.GetVoiceCount(), 0u);
    SetActiveSoundSystem(nullptr);
}

}  // namespace
}  // namespace wf
