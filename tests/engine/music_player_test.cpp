/*
 * Drives a MusicPlayer against the sound fixture's mixer and judges it by the current song number,
 * the count of voices and the sample heard. Each song that can be loaded is a constant wave at its
 * own level, so one mixed frame tells which song sounds and how loud it is. PlaySong takes a
 * request, Advance moves the time on which a fade runs, and Service then starts the song that
 * waited for the fade to end. The current song is the one last asked for, which need not be the
 * one still sounding.
 */
#include "engine/music_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "authoring/wav_file_writer.h"
#include "engine/resource_types.h"
#include "sound_test_fixture.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

using authoring::BuildConstantWav;

// Song 0 SONGA and song 1 SONGB are sound resources (500 ms, samples 1000
// and 2000); song 2 has no entry; song 3 names nothing; song 4 is the file
// Songc.WAV of the music folder (sample 3000); song 5 a file that is no WAV;
// song 6 a name that could leave the folder.
class MusicPlayerTest : public test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        folder_.Write("SONGA", ResourceType::Sound, BuildConstantWav(4000, 8000, 1000));
        folder_.Write("SONGB", ResourceType::Sound, BuildConstantWav(4000, 8000, 2000));
        AddFolder();
        const std::vector<std::uint8_t> songC = BuildConstantWav(4000, 8000, 3000);
        test::WriteFile(music_ / "Songc.WAV", std::string(songC.begin(), songC.end()));
        test::WriteFile(music_ / "BADSONG.wav", "no sound in here");
        player_.SetFolder(music_.Path());
        // A song number is the position in this list, so 0 to 6 are inside it and 33 or 99, used
        // below, lie past its end.
        player_.SetSongList({"SONGA", "SONGB", std::nullopt, "NOSUCH", "songc", "badsong", "../SONGA"});
        // The tests count on this length: 100 ms into a fade the level is half, and after 200 ms
        // the old voice is gone.
        player_.SetFadeMilliseconds(200);
    }

    // The sample the mixer makes now (left channel).
    int Heard() {
        // One stereo frame is two samples, so the buffer needs room for both although only the
        // first is returned.
        std::int16_t frame[2] = {};
        system_->Mix(frame, 1);
        return frame[0];
    }

    // Members end in reverse order, so the player goes before the folder it was pointed at.
    test::TempFolder music_;
    MusicPlayer player_;
};

TEST_F(MusicPlayerTest, PlaysAndLoopsASong) {
    EXPECT_EQ(player_.GetCurrentSong(), NoSong);
    EXPECT_FALSE(player_.IsPlayingSong());
    player_.PlaySong(0, MusicSwitchAtOnce, 0);
    EXPECT_EQ(player_.GetCurrentSong(), 0);
    EXPECT_TRUE(player_.IsPlayingSong());
    EXPECT_EQ(Heard(), 1000);
    Advance(5000);  // ten times its length
    EXPECT_TRUE(player_.IsPlayingSong());
    EXPECT_EQ(system_->GetVoiceCount(), 1u);
    // The sound channels' settings do not touch the music.
    for (std::int32_t channel = 0; channel < SoundChannelCount; ++channel) {
        system_->SetChannelVolume(channel, 0);
    }
    EXPECT_EQ(Heard(), 1000);
}

TEST_F(MusicPlayerTest, TheSameSongGoesOnUntouched) {
    // With nothing sounding there is no fade to wait for, so the song plays at once, without a
    // call to Service.
    player_.PlaySong(0, 3, 0);
    ASSERT_TRUE(player_.IsPlayingSong());
    const std::size_t voices = system_->GetVoiceCount();
    player_.PlaySong(0, 3, 0);
    // Not even an immediate switch, or another last argument, restarts the song that is already
    // current.
    player_.PlaySong(0, MusicSwitchAtOnce, 1);
    EXPECT_TRUE(player_.IsPlayingSong());
    EXPECT_EQ(system_->GetVoiceCount(), voices);
}

TEST_F(MusicPlayerTest, SwitchingFadesTheOldSongOut) {
    player_.PlaySong(0, MusicSwitchAtOnce, 0);
    player_.PlaySong(1, 3, 0);
    EXPECT_EQ(player_.GetCurrentSong(), 1);
    EXPECT_FALSE(player_.IsPlayingSong());  // song 0 fades, song 1 waits
    Advance(100);
    // Song 0 has the level 1000 and 100 of the 200 ms have passed, which leaves 500. Song 1 adds
    // nothing yet.
    EXPECT_EQ(Heard(), 500);  // half way down
    Advance(100);
    // The fade's end alone does not start the waiting song; this call does.
    player_.Service();
    EXPECT_TRUE(player_.IsPlayingSong());
    EXPECT_EQ(Heard(), 2000);
    EXPECT_EQ(system_->GetVoiceCount(), 1u);
}

TEST_F(MusicPlayerTest, ALaterRequestDuringTheFadeWins) {
    player_.PlaySong(0, MusicSwitchAtOnce, 0);
    player_.PlaySong(1, 3, 0);
    Advance(50);
    player_.PlaySong(4, 5, 0);
    // Together with the 50 ms before, this makes 200 ms. The fade asked for by song 1 has run out,
    // so the request for song 4 replaced the waiting song without starting the fade afresh.
    Advance(150);
    player_.Service();
    EXPECT_EQ(player_.GetCurrentSong(), 4);
    EXPECT_EQ(Heard(), 3000);  // from the music folder, found whatever its letter case
    // At once cuts a fade short.
    player_.PlaySong(0, 3, 0);
    // Song 4 is fading here and song 0 waits. Both are dropped, and song 1 sounds without a call
    // to Service.
    player_.PlaySong(1, MusicSwitchAtOnce, 0);
    EXPECT_TRUE(player_.IsPlayingSong());
    EXPECT_EQ(Heard(), 2000);
    EXPECT_EQ(system_->GetVoiceCount(), 1u);
}

TEST_F(MusicPlayerTest, StoppingAndLoading) {
    player_.PlaySong(0, MusicSwitchAtOnce, 0);
    // The answers change as soon as the stop is asked for, while the old voice stays in the mixer
    // until its fade is over.
    player_.PlaySong(NoSong, 5, 0);
    EXPECT_EQ(player_.GetCurrentSong(), NoSong);
    EXPECT_FALSE(player_.IsPlayingSong());
    // Any negative number is the stop asked for already: the fade goes on.
    player_.PlaySong(-7, MusicSwitchAtOnce, 0);
    EXPECT_EQ(player_.GetCurrentSong(), NoSong);
    EXPECT_EQ(system_->GetVoiceCount(), 1u);
    Advance(200);
    // A fade to silence removes its voice by time alone; Service was not called.
    EXPECT_EQ(system_->GetVoiceCount(), 0u);

    player_.PlaySong(1, MusicSwitchAtOnce, 0);
    player_.BeginLoading(1);
    EXPECT_EQ(player_.GetCurrentSong(), NoSong);
    Advance(200);
    player_.Service();
    EXPECT_EQ(system_->GetVoiceCount(), 0u);
    player_.BeginLoading(0);  // changes nothing
    player_.PlaySong(33, 5, 0);
    EXPECT_EQ(player_.GetCurrentSong(), 33);
}

// A number with no entry (2) or past the list (99) is silence without a log line, while a name
// that cannot be loaded (3, 5 and 6) is logged. Either way the number asked for becomes the
// current one.
TEST_F(MusicPlayerTest, SongsThatCannotBeHadPlayNothing) {
    struct Case {
        std::int32_t song;
        bool logged;
    };
    for (const Case c : {Case{2, false}, Case{3, true}, Case{5, true}, Case{6, true}, Case{99, false}}) {
        SCOPED_TRACE(c.song);
        // A song that really sounds comes first, so that a voice count of 0 afterwards proves the
        // failed request still stopped it.
        player_.PlaySong(0, MusicSwitchAtOnce, 0);
        const int linesBefore = LogLineCount();
        player_.PlaySong(c.song, MusicSwitchAtOnce, 0);
        EXPECT_EQ(player_.GetCurrentSong(), c.song);
        EXPECT_FALSE(player_.IsPlayingSong());
        EXPECT_EQ(system_->GetVoiceCount(), 0u);
        EXPECT_EQ(LogLineCount() > linesBefore, c.logged);
    }
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(MusicPlayerTest, VolumeReachesThePlayingSong) {
    player_.PlaySong(1, MusicSwitchAtOnce, 0);
    player_.SetVolume(50);
    EXPECT_EQ(player_.GetVolume(), 50);
    // Half of song 1's level of 2000. The volume acts on the voice already playing, and 200 is cut
    // to 100 further down.
    EXPECT_EQ(Heard(), 1000);
    player_.SetVolume(200);
    EXPECT_EQ(player_.GetVolume(), 100);
    player_.SetVolume(0);
    player_.OnAreaChanged();
    EXPECT_EQ(Heard(), 0);
    EXPECT_TRUE(player_.IsPlayingSong());  // silent, still playing
}

TEST_F(MusicPlayerTest, AreaEnvironmentsAndTheListener) {
    EXPECT_EQ(player_.ApplyAreaEnvironment(ResourceName("AR0100")), 0);
    EXPECT_EQ(player_.soundEnvironment.GetPreset(), SoundEnvironment::PresetNone);
    player_.SetAreaEnvironment(ResourceName("AR0100"), SoundEnvironment::PresetC);
    // The area name matches in any letter case, and the answer 1 tells that an environment was
    // stored for it.
    EXPECT_EQ(player_.ApplyAreaEnvironment(ResourceName("ar0100")), 1);
    EXPECT_EQ(player_.soundEnvironment.GetPreset(), SoundEnvironment::PresetC);
    player_.soundEnvironment.SetPreset(SoundEnvironment::PresetB);
    EXPECT_EQ(player_.soundEnvironment.GetPreset(), SoundEnvironment::PresetB);

    player_.SetListenerPosition(320, 240, 0);
    EXPECT_EQ(system_->GetListenerPosition(), (platform::Point{320, 240}));
    player_.currentArea = 7;
    player_.OnAreaChanged();
    EXPECT_EQ(player_.currentArea.load(), 7);
}

TEST_F(MusicPlayerTest, DestroyingThePlayerStopsTheMusic) {
    {
        MusicPlayer player;
        player.SetSongList({"SONGA"});
        player.PlaySong(0, MusicSwitchAtOnce, 0);
        // The fixture's own player is silent here, so the one voice belongs to the local player.
        EXPECT_EQ(system_->GetVoiceCount(), 1u);
    }
    EXPECT_EQ(system_->GetVoiceCount(), 0u);
}

}  // namespace
}  // namespace wf
