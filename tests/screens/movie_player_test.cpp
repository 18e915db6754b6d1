// The movie screen over movies made at test time in a resource folder:
// playing, the queue, skipping, the seen record, the session's done signal
// and the failures that send the screen back.
#include "screens/movie_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "authoring/movie_file_writer.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/screen.h"
#include "engine/resource_types.h"
#include "engine/sound_system.h"
#include "engine/video_surface.h"
#include "screens/movie_callbacks.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/session_harness.h"
#include "support/test_application.h"
#include "ui/ui_control.h"

namespace wf::test {
using namespace authoring;
namespace {

// The screen the movies return to; counts its activations.
class BackScreen : public Screen {
public:
    using Screen::Screen;
    void OnActivate() override { ++activations; }
    int activations = 0;
};

// Colours whose low two bits are 0 survive the 6-bit palette exactly.
constexpr Colour MovieRed = 0x000000C0u;
// 0xC0 is 192, which becomes 48 in six bits and 48 * 4 = 192 again on the way back, so a pixel can
// be compared with these colours for equality instead of within a tolerance.
constexpr Colour MovieBlue = 0x00C00000u;

// Builds the movie on the first call and hands out the same bytes afterwards, since building one
// is costly compared with playing it. An empty result means that the build failed, so tests assert
// on it before writing the bytes anywhere.
const std::vector<std::uint8_t>& ShortMovie() {
    static const std::vector<std::uint8_t> bytes = BuildMovie(FlatMovie(16, 8, 3, {MovieRed, MovieBlue}));
    return bytes;
}

// Writes the movies and starts on the back screen with a clock of its own.
class MoviePlayerTestBase {
protected:
    // Has to run before WriteMovie, which finds the resource manager through player. The player
    // and the application come from the caller, because the session tests bring their own. The
    // back screen is made active here so that a following PlayNow finds a screen to return to.
    void SetUpPlayer(ApplicationBase& application, MoviePlayer& moviePlayer) {
        player = &moviePlayer;
        back = std::make_unique<BackScreen>(&application);
        application.resourceManager.AddFolder(folder.Path(), 0);
        application.activeScreen = back.get();
        // The decoder reads now through this fixture, so movie time stands still until a test adds
        // to it. The lambda keeps a pointer to the fixture, which therefore has to outlive the
        // playing.
        player->GetDecoder().SetClock([this] { return now; });
    }
    // The folder is already registered when a movie is written, so the index is refreshed after
    // the write to let a lookup by name find the new file.
    void WriteMovie(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, ResourceType::Movie, bytes);
        player->GetApplication()->resourceManager.GetIndex().Refresh();
    }
    // Runs the screen until it hands back (at most maxTicks), noting the
    // movie of each pass; answers whether it handed back.
    bool RunUntilBack(ApplicationBase& application, int maxTicks = 2000) {
        // With the default limit the clock moves at most 2000 * 20 = 40000 units. The limit turns
        // a screen that does not hand back into a false answer rather than an endless loop.
        for (int tick = 0; tick < maxTicks; ++tick) {
            if (application.activeScreen.Get() != player) {
                return true;
            }
            // The name is read before the tick, so a movie that fails on its first pass is still
            // noted. A run of passes with the same name is noted once, which also means that two
            // plays of one movie in a row show up as a single entry.
            const std::string& name = player->GetCurrentName();
            if (!name.empty() && (played.empty() || played.back() != name)) {
                played.push_back(name);
            }
            player->Tick();
            now += 20;
        }
        // Asks once more, because the hand-back may have come in the last tick that the limit
        // allowed.
        return application.activeScreen.Get() != player;
    }

    ResourceFolderBuilder folder;
    MoviePlayer* player = nullptr;
    // Owned here while the application holds a plain pointer to it as its active screen. That
    // pointer has to be cleared or moved on before this one is replaced or destroyed.
    std::unique_ptr<BackScreen> back;
    std::vector<std::string> played;
    std::uint32_t now = 5000;
};

class MoviePlayerTest : public ::testing::Test, public MoviePlayerTestBase {
protected:
    // The order matters: Init has to succeed before moviePlayer is used, and SetUpPlayer has to
    // set player before WriteMovie. A failed ASSERT leaves SetUp early, and the test framework
    // then skips the test body but still runs TearDown.
    void SetUp() override {
        ASSERT_FALSE(ShortMovie().empty()) << "the ffmpeg tool made no movie";
        SetReportsToStandardError(false);
        ASSERT_TRUE(app.Init());
        SetUpPlayer(app, *app.moviePlayer);
        // The same bytes serve under seven names, since the tests tell the movies apart by name
        // and not by picture.
        for (const char* name : {"ONE", "TWO", "THREE", "FOUR", "INTRO", "INTRO2", "LOGO"}) {
            WriteMovie(name, ShortMovie());
        }
    }
    void TearDown() override {
        // The active screen may still be the fixture's own back screen, or the player after a
        // failed test. Clearing it keeps the application from holding on to a screen while things
        // are taken down.
        app.activeScreen = nullptr;
        SetReportsToStandardError(true);
    }
    // The default of 0 makes a movie without an entry read the same as one recorded as not seen.
    std::int32_t SeenValue(const std::string& name) {
        return app.GetSettingsFile().ReadInt(app::SeenMoviesSection, name, 0);
    }

    Application app{HeadlessOptions()};
    // Lives from before SetUp, so a test that counts reports without calling Clear first also
    // counts those made while the application was set up.
    ReportCatcher reports;
};

TEST_F(MoviePlayerTest, AMoviePlaysItsPaletteColoursAndHandsBack) {
    // The file was written as ONE, so this also shows that the lookup of a movie does not depend
    // on the case of its name.
    ASSERT_EQ(player->PlayNow("one"), 1);
    EXPECT_EQ(app.activeScreen.Get(), player);
    EXPECT_EQ(player->GetReturnScreen(), back.get());
    player->Tick();
    // The pointer is used again after the next Tick, so the test relies on the screen keeping the
    // same buffer while a movie plays.
    VideoSurface* buffer = player->GetBackBuffer();
    ASSERT_NE(buffer, nullptr);
    // The 16 x 8 movie is centred; frame 0 is palette index 0, red.
    const std::int32_t centreX = buffer->GetWidth() / 2;
    const std::int32_t centreY = buffer->GetHeight() / 2;
    EXPECT_EQ(buffer->GetPixel(centreX, centreY), ToPixel(MovieRed));
    EXPECT_EQ(buffer->GetPixel(0, 0), 0u) << "cleared around the movie";
    // The frame reaches the display.
    std::unique_ptr<VideoSurface> display = VideoSurface::Create(buffer->GetWidth(), buffer->GetHeight());
    player->Draw(*display);
    EXPECT_EQ(display->GetPixel(centreX, centreY), ToPixel(MovieRed));
    // Frame 1 is index 1, blue.
    now += 40;
    player->Tick();
    EXPECT_EQ(buffer->GetPixel(centreX, centreY), ToPixel(MovieBlue));
    ASSERT_TRUE(RunUntilBack(app));
    EXPECT_EQ(app.activeScreen.Get(), back.get());
    EXPECT_EQ(back->activations, 1);
    EXPECT_EQ(reports.reports.size(), 0u);
}

TEST_F(MoviePlayerTest, APlayingMovieTakesTheOverlaysDrawRequestsAway) {
    // The starting value is checked first, so that the 0 during the movie and the 1 afterwards are
    // real changes: 1, 0, 1.
    ASSERT_EQ(app.overlayDrawEnabled.load(), 1);
    ASSERT_EQ(player->PlayNow("one"), 1);
    EXPECT_EQ(app.overlayDrawEnabled.load(), 0);
    ASSERT_TRUE(RunUntilBack(app));
    EXPECT_EQ(app.overlayDrawEnabled.load(), 1) << "given back with the display";
}

TEST_F(MoviePlayerTest, ThreeQueuedMoviesPlayInOrderAndHandBackOnce) {
    player->Enqueue("TWO");
    player->Enqueue("THREE");
    EXPECT_EQ(app.activeScreen.Get(), back.get()) << "queued movies wait for one to start";
    ASSERT_EQ(player->PlayNow("ONE"), 1);
    // Without the drop, the two names queued before the start would stay in front and the played
    // list would come out as ONE, TWO, THREE, TWO, THREE.
    EXPECT_TRUE(player->GetQueuedNames().empty()) << "PlayNow drops the queue";
    player->Enqueue("TWO");
    player->Enqueue("THREE");
    ASSERT_TRUE(RunUntilBack(app));
    EXPECT_EQ(played, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    EXPECT_EQ(back->activations, 1);
    EXPECT_EQ(player->GetReturnScreen(), back.get());
}

TEST_F(MoviePlayerTest, TheSoundOfAMovieIsOneVoiceFedPieceByPiece) {
    // SDL picks its audio driver when audio is opened, so the variable has to be set before
    // OpenOutput. The dummy driver needs no sound device, which lets the test run on a machine
    // without one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!app.soundSystem.OpenOutput()) {
        GTEST_SKIP() << "no audio driver";
    }
    MovieSpec spec = FlatMovie(16, 8, 12, {MovieRed, MovieBlue});
    spec.soundFrames = spec.soundRate;  // a second of sound, decoded in several pieces
    WriteMovie("SOUND", BuildMovie(spec));
    ASSERT_EQ(player->PlayNow("SOUND"), 1);
    std::vector<SoundVoiceId> voices;
    // Runs its own loop instead of RunUntilBack because the voice has to be looked at after each
    // pass. The limit of 2000 passes again guards against a movie that does not end.
    for (int tick = 0; tick < 2000 && app.activeScreen.Get() == player; ++tick) {
        player->Tick();
        now += 20;
        const SoundVoiceId voice = player->GetSoundVoice();
        // Notes a voice when it differs from the last one noted. A player that started a new voice
        // for each decoded piece would leave several ids here, whereas feeding one voice leaves
        // exactly one.
        if (voice != NoVoice && (voices.empty() || voices.back() != voice)) {
            voices.push_back(voice);
        }
        EXPECT_LE(app.soundSystem.GetPlayingCount(SoundSystem::MusicChannel), 1);
    }
    EXPECT_EQ(voices.size(), 1u);
    EXPECT_EQ(app.activeScreen.Get(), back.get());
    EXPECT_EQ(app.soundSystem.GetPlayingCount(SoundSystem::MusicChannel), 0)
        << "the voice stops with the movie";
    app.soundSystem.CloseOutput();
}

TEST_F(MoviePlayerTest, PlayNowWhilePlayingDropsTheQueueAndStartsInPlace) {
    ASSERT_EQ(player->PlayNow("ONE"), 1);
    player->Enqueue("TWO");
    player->Enqueue("THREE");
    player->Tick();
    // The active screen is the player itself at this moment. Taking it as the new return screen
    // would make the movie hand back to its own screen, so a start in place has to keep the
    // earlier one.
    ASSERT_EQ(player->PlayNow("FOUR"), 1);
    EXPECT_TRUE(player->GetQueuedNames().empty());
    EXPECT_EQ(player->GetCurrentName(), "FOUR");
    EXPECT_EQ(player->GetReturnScreen(), back.get()) << "the way back is kept";
    ASSERT_TRUE(RunUntilBack(app));
    // ONE is missing because names are noted by RunUntilBack, which first runs after FOUR has
    // taken over.
    EXPECT_EQ(played, (std::vector<std::string>{"FOUR"}));
    EXPECT_EQ(back->activations, 1);
}

TEST_F(MoviePlayerTest, SkippingNeedsPermissionOrASeenMovie) {
    struct Case {
        const char* name;
        bool allowed;
        bool seenBefore;
        bool skips;
    };
    const Case cases[] = {
        {"not allowed, not seen", false, false, false},
        {"allowed", true, false, true},
        {"seen before", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for the unseen cases too, because playing ONE in an earlier case leaves it
        // recorded as seen. Without the reset, the "allowed" case would have two reasons to skip.
        app.GetSettingsFile().WriteText(app::SeenMoviesSection, "ONE", c.seenBefore ? "1" : "0");
        if (c.allowed) {
            player->AllowSkip();
        } else {
            player->DisallowSkip();
        }
        app.activeScreen = back.get();
        ASSERT_EQ(player->PlayNow("ONE"), 1);
        player->Tick();
        // The clock does not move between these ticks, so the movie cannot reach its end by
        // itself, and leaving the screen can be put down to the key.
        player->OnKey(MoviePlayer::EscapeKey, true);
        player->Tick();
        player->Tick();  // the hand-back comes on the pass after the end
        EXPECT_EQ(app.activeScreen.Get() != player, c.skips);
        // In the case without permission the movie is still running here and the request still
        // stands at 1, as an unhonoured request is not thrown away. RunUntilBack then plays the
        // movie to its end before the next case.
        EXPECT_EQ(player->skipRequested.load(), c.skips ? 0 : 1)
            << "a skip's request is cleared when a movie ends";
        ASSERT_TRUE(RunUntilBack(app));
    }
    player->AllowSkip();
}

TEST_F(MoviePlayerTest, AMovieStartedInPlaceTakesNeitherTheSeenFlagNorTheSkipOfTheOne) {
    app.GetSettingsFile().WriteText(app::SeenMoviesSection, "ONE", "1");
    player->DisallowSkip();
    ASSERT_EQ(player->PlayNow("ONE"), 1);
    EXPECT_TRUE(player->seen);
    // ONE counts as seen, so its next pass would honour this request. PlayNow comes first, which
    // means that the flag and the request are both still standing when TWO takes over.
    player->RequestSkip();
    ASSERT_EQ(player->PlayNow("TWO"), 1);
    EXPECT_FALSE(player->seen);
    player->Tick();
    player->Tick();
    EXPECT_EQ(app.activeScreen.Get(), player) << "the new movie is not skipped";
    player->AllowSkip();
    ASSERT_TRUE(RunUntilBack(app));
}

TEST_F(MoviePlayerTest, TheSeenRecord) {
    ASSERT_EQ(player->PlayNow("INTRO"), 1);
    // Checked before the movie has run, which shows that the record is written when a movie starts
    // and not when it ends.
    EXPECT_NE(SeenValue("INTRO"), 0);
    EXPECT_NE(SeenValue("INTRO2"), 0) << "the first fixed movie marks the second";
    ASSERT_TRUE(RunUntilBack(app));
    ASSERT_EQ(player->PlayNow("LOGO"), 1);
    EXPECT_EQ(SeenValue("LOGO"), 0) << "never recorded";
    ASSERT_TRUE(RunUntilBack(app));
    ASSERT_EQ(player->PlayNow("TWO"), 1);
    EXPECT_NE(SeenValue("TWO"), 0);
    // The flag holds what the record said before this start, while the record itself is already
    // non-zero. Reading it after writing the record would make a first play look like a repeat.
    EXPECT_FALSE(player->seen) << "not seen before this play";
    ASSERT_TRUE(RunUntilBack(app));
    ASSERT_EQ(player->PlayNow("TWO"), 1);
    EXPECT_TRUE(player->seen);
    ASSERT_TRUE(RunUntilBack(app));
}

TEST_F(MoviePlayerTest, NothingPlaysWhileMoviesAreOffOrForBadNames) {
    app.moviesDisabled = 1;
    EXPECT_EQ(player->PlayNow("ONE"), 0);
    app.moviesDisabled = 0;
    EXPECT_EQ(player->PlayNow(""), 0);
    // Movies being off and an empty name are both ordinary cases: PlayNow answers 0 without a
    // report, unlike the malformed names below.
    EXPECT_EQ(reports.reports.size(), 0u);
    for (const char* name : {"../ONE", "TOOLONGNAME", "A\\B"}) {
        SCOPED_TRACE(name);
        reports.Clear();
        EXPECT_EQ(player->PlayNow(name), 0);
        player->Enqueue(name);
        // One report comes from PlayNow and one from Enqueue, so a bad name is refused at both
        // ways in. The last name is the three characters A, backslash and B.
        EXPECT_EQ(reports.reports.size(), 2u);
        EXPECT_EQ(SeenValue(name), 0);
    }
    EXPECT_TRUE(player->GetQueuedNames().empty());
    EXPECT_EQ(app.activeScreen.Get(), back.get());
}

TEST_F(MoviePlayerTest, TheQueueHoldsAtMostThirtyTwo) {
    for (std::size_t i = 0; i < MoviePlayer::MaxQueuedMovies; ++i) {
        // The same name is queued again and again on purpose: repeated names are kept as separate
        // entries and count towards the limit.
        player->Enqueue("TWO");
    }
    EXPECT_EQ(reports.reports.size(), 0u);
    // One more than the queue holds. The entry is reported and dropped, and those already waiting
    // stay.
    player->Enqueue("THREE");
    EXPECT_EQ(reports.CountMentioning("full"), 1u);
    EXPECT_EQ(player->GetQueuedNames().size(), MoviePlayer::MaxQueuedMovies);
}

TEST_F(MoviePlayerTest, AMissingMovieIsReportedAndNothingChanges) {
    EXPECT_EQ(player->PlayNow("NOPE"), 0);
    EXPECT_EQ(reports.CountMentioning("NOPE"), 1u);
    EXPECT_EQ(app.activeScreen.Get(), back.get());
    EXPECT_EQ(back->activations, 0);
}

TEST_F(MoviePlayerTest, UnplayableMoviesAreReportedAndTheQueueGoesOn) {
    const std::vector<std::uint8_t>& movie = ShortMovie();
    // Forty bytes keep the start of a real movie but cut it off early, while JUNK is long enough
    // but has no valid content, so two different kinds of damage are covered.
    WriteMovie("CUT", std::vector<std::uint8_t>(movie.begin(), movie.begin() + 40));
    WriteMovie("JUNK", std::vector<std::uint8_t>(3000, 0x5A));
    struct Case {
        const char* name;
        std::vector<std::string> queued;
        std::vector<std::string> played;
        std::size_t warnings;  // one for each movie that could not be played
    };
    // A damaged movie is found by name and becomes the current one before it fails, so it appears
    // in played. NOPE is not found at all, so it costs a warning but leaves no entry. The third
    // case thus has two warnings, for CUT and NOPE.
    const Case cases[] = {
        {"CUT", {}, {"CUT"}, 1},
        {"JUNK", {}, {"JUNK"}, 1},
        {"CUT", {"NOPE", "TWO"}, {"CUT", "TWO"}, 2},
        {"ONE", {"JUNK", "NOPE", "THREE"}, {"ONE", "JUNK", "THREE"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.Clear();
        played.clear();
        back->activations = 0;
        // Answers 1 even for the damaged movies, because the resource exists and the damage shows
        // up once the screen runs. That is why the warnings are counted after the hand-back.
        ASSERT_EQ(player->PlayNow(c.name), 1);
        for (const std::string& name : c.queued) {
            player->Enqueue(name);
        }
        ASSERT_TRUE(RunUntilBack(app));
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(back->activations, 1) << "one hand-back";
        EXPECT_EQ(reports.reports.size(), c.warnings);
    }
    // The reports were cleared at the start of the last case, so this counts the queued JUNK of
    // that case alone.
    EXPECT_EQ(reports.CountMentioning("JUNK"), 1u);
}

TEST_F(MoviePlayerTest, TheClearCountdownClearsEveryDisplayPageOnce) {
    ASSERT_EQ(player->PlayNow("ONE"), 1);
    // No Tick has run since the start, so the countdown is still at its full value, one clear for
    // each display page.
    EXPECT_EQ(player->clearCountdown, displayPageCount.load());
    VideoSurface* buffer = player->GetBackBuffer();
    ASSERT_NE(buffer, nullptr);
    const std::uint8_t indexes[4] = {0, 0, 0, 0};
    std::vector<bool> cleared;
    for (int frame = 0; frame < displayPageCount.load() + 2; ++frame) {
        // The marker is put back before each frame, so a pixel of 0 afterwards means that this
        // very frame cleared the buffer. With two pages the results would be true, true, false,
        // false.
        buffer->GetPixels()[0] = 0x123456u;  // something drawn outside the movie
        MovieFrame32(player, indexes, 4, 0, 0, 0, 4, 1, 10, 10);
        cleared.push_back(buffer->GetPixels()[0] == 0);
    }
    std::vector<bool> expected(displayPageCount.load(), true);
    expected.push_back(false);
    expected.push_back(false);
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(player->clearCountdown, 0);
    ASSERT_TRUE(RunUntilBack(app));
}

TEST_F(MoviePlayerTest, TheAcceleratedPathDrawsTheSameColours) {
    // Set before PlayNow so that the movie starts on this path, and put back after the hand-back
    // when nothing is playing.
    app.acceleratedVideo = 1;
    ASSERT_EQ(player->PlayNow("ONE"), 1);
    player->Tick();
    VideoSurface* buffer = player->GetBackBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetPixel(buffer->GetWidth() / 2, buffer->GetHeight() / 2), ToPixel(MovieRed));
    ASSERT_TRUE(RunUntilBack(app));
    app.acceleratedVideo = 0;
}

class MoviePlayerSessionTest : public ::testing::Test, public MoviePlayerTestBase {
protected:
    // The host's answer for the clients' done signals (1 once they came).
    static std::uint8_t PollDone(SessionHarness& harness) {
        std::uint8_t answer = 0;
        // The lambda writes to a local variable through a reference, so On has to have finished it
        // before returning. A poll that answers 1 also takes the signals, which lets a second poll
        // show whether another one was sent.
        harness.On(0, [&] {
            answer = harness.App(0).GetSessionMessageHandler()->PollSyncSignals(SyncSignalKind::Client,
                                                                                SyncValue::Done);
        });
        return answer;
    }
};

TEST_F(MoviePlayerSessionTest, OnlyAClientSignalsTheEndOnce) {
    ASSERT_FALSE(ShortMovie().empty());
    SessionHarness harness(2);
    ASSERT_TRUE(harness.Joined());
    // The client goes first and the host plays the same movies after it. A single signal at the
    // end therefore means that the host's run added none.
    for (const int peer : {1, 0}) {
        SCOPED_TRACE(peer == 0 ? "host" : "client");
        harness.On(peer, [&] {
            MoviePlayer moviePlayer(&harness.App(peer));
            SetUpPlayer(harness.App(peer), moviePlayer);
            WriteMovie("ONE", ShortMovie());
            // This entry is dropped by the PlayNow below, so three movies play: ONE and the two
            // queued after it. It is also accepted before its file has been written.
            player->Enqueue("TWO");
            WriteMovie("TWO", ShortMovie());
            ASSERT_EQ(player->PlayNow("ONE"), 1);
            player->Enqueue("TWO");
            player->Enqueue("TWO");
            ASSERT_TRUE(RunUntilBack(harness.App(peer)));
            // The next round's SetUpPlayer replaces the back screen, which would leave this peer's
            // application pointing at a destroyed one. The player is a local of this lambda and
            // goes away as well.
            harness.App(peer).activeScreen = nullptr;
        });
    }
    EXPECT_TRUE(harness.PumpUntil([&] { return PollDone(harness) == 1; }));
    harness.PumpAll(5);
    EXPECT_EQ(PollDone(harness), 0) << "one signal for the three movies";
}

TEST_F(MoviePlayerSessionTest, AClientWithNoScreenToReturnToSignalsTheEndOnce) {
    ASSERT_FALSE(ShortMovie().empty());
    SessionHarness harness(2);
    ASSERT_TRUE(harness.Joined());
    ReportCatcher reports;
    // Declared outside the lambda because the player has to survive several calls of On, unlike
    // the short-lived one in the test before.
    std::unique_ptr<MoviePlayer> moviePlayer;
    harness.On(1, [&] {
        moviePlayer = std::make_unique<MoviePlayer>(&harness.App(1));
        SetUpPlayer(harness.App(1), *moviePlayer);
        WriteMovie("ONE", ShortMovie());
        // SetUpPlayer made the back screen active, so it is taken away again here to leave PlayNow
        // with no screen to note as the way back.
        harness.App(1).activeScreen = nullptr;
        ASSERT_EQ(player->PlayNow("ONE"), 1);
        EXPECT_EQ(player->GetReturnScreen(), nullptr);
        // 200 passes move the clock by 4000 units, enough for the short movie to end, as the
        // decoder check below confirms. The remaining passes run on a screen whose movie is over.
        EXPECT_FALSE(RunUntilBack(harness.App(1), 200)) << "the screen stays";
        EXPECT_FALSE(player->GetDecoder().IsPlaying());
    });
    EXPECT_TRUE(harness.PumpUntil([&] { return PollDone(harness) == 1; }));
    // The screen goes on running after the host took the signal.
    harness.On(1, [&] { EXPECT_FALSE(RunUntilBack(harness.App(1), 50)); });
    harness.PumpAll(5);
    EXPECT_EQ(PollDone(harness), 0) << "the end is signalled once while the screen stays";
    // The screen ran for many passes after the end of the movie, so a count of 1 shows that the
    // report is not repeated on each of them.
    EXPECT_EQ(reports.CountMentioning("no screen to return to"), 1u);
    harness.On(1, [&] {
        // The player itself is still the active screen, so the pointer goes first and the player
        // second.
        harness.App(1).activeScreen = nullptr;
        moviePlayer.reset();
    });
}

}  // namespace
}  // namespace wf::test
