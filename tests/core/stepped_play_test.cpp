// The stepped run of a recorded play on a small world: each frame begins at
// its own time and is followed by one world tick, the recorded inputs come
// back at their frames, the recorder writes what the window gave it, and a
// play that parts from its recording ends with the reason.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/play_recorder.h"
#include "core/play_replayer.h"
#include "engine/random.h"
#include "platform/thread_services.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

ReplayEntry Move(std::uint64_t tick, std::uint64_t frame, std::int32_t x) {
    ReplayEntry entry;
    entry.tick = tick;
    entry.frame = frame;
    entry.event.kind = WindowEventKind::MouseMove;
    entry.event.x = x;
    entry.line = 100 + frame;
    return entry;
}

ReplayEntry End(std::uint64_t tick, std::uint64_t frame) {
    ReplayEntry entry;
    entry.kind = ReplayEntryKind::End;
    entry.tick = tick;
    entry.frame = frame;
    entry.line = 200;
    return entry;
}

class SteppedPlayTest : public ::testing::Test {
protected:
    // The play may be gone before the application is: the replayer is the last member and is
    // destroyed first, and a recorder local to a test is gone even earlier. Clearing the pointer
    // here keeps the application from holding a dead play while it is torn down.
    ~SteppedPlayTest() override { app.recordedPlay = nullptr; }

    // Makes a replayer from the entries and begins it, replacing that of an earlier call. The
    // application must point to the new one again, because the assignment destroys the old. Begin
    // also seeds the random source and puts the play's clock on this thread.
    PlayReplayer& Start(std::vector<ReplayEntry> entries, std::uint32_t seed = 99) {
        ReplayFile file;
        file.header.seed = seed;
        file.entries = std::move(entries);
        replayer = std::make_unique<PlayReplayer>(std::move(file));
        replayer->SetFaultOutput({});
        app.recordedPlay = replayer.get();
        replayer->Begin(app);
        return *replayer;
    }

    test::TestApplication testApp;
    // Refers into testApp and so has to be declared after it.
    Application& app = testApp.App();
    std::unique_ptr<PlayReplayer> replayer;
};

TEST_F(SteppedPlayTest, EachFrameBeginsAtItsTimeAndIsFollowedByOneTick) {
    PlayReplayer& play = Start({Move(1, 1, 7), Move(1, 1, 8), End(3, 3)});
    // The play's seed starts the random source.
    const std::int32_t drawn = Random();
    // Seeding again with 99, the default of Start, must give the same first number, which shows
    // that Begin used the seed and left the sequence at its start.
    SeedRandom(99);
    EXPECT_EQ(Random(), drawn);

    WindowEvent event;
    EXPECT_EQ(platform::GetTickMilliseconds(), 1000u);
    EXPECT_FALSE(play.TakeWindowEvent(event)) << "nothing is due in frame 0";
    // Runs the one world tick and opens the next frame, so frame and tick counter both go from 0
    // to 1.
    play.OnFrameFinished();
    EXPECT_EQ(play.GetFrame(), 1u);
    EXPECT_EQ(app.tickCounter.load(), 1u);
    EXPECT_EQ(platform::GetTickMilliseconds(), 1000u + SteppedFrameMs);
    // Frame 1 gives its two inputs in their order, then no more.
    ASSERT_TRUE(play.TakeWindowEvent(event));
    EXPECT_EQ(event.x, 7);
    ASSERT_TRUE(play.TakeWindowEvent(event));
    EXPECT_EQ(event.x, 8);
    EXPECT_FALSE(play.TakeWindowEvent(event));
    // A sleep moves the play's clock and does not wait; a frame never
    // begins before the time already read.
    platform::SleepMilliseconds(100);
    EXPECT_EQ(platform::GetTickMilliseconds(), 1000u + SteppedFrameMs + 100u);
    play.OnFrameFinished();
    // Frame 2 would begin at 1000 plus two frame lengths, but the sleep has already taken the
    // clock past that, so it stays where it is. This holds as long as SteppedFrameMs is not above
    // 100.
    EXPECT_EQ(platform::GetTickMilliseconds(), 1000u + SteppedFrameMs + 100u);
    EXPECT_EQ(app.quitRequested.load(), 0);
    // The recording ended before frame 3: the run ends once frame 2 is done.
    play.OnFrameFinished();
    // The third finished frame brings tick and frame to 3, just what End(3, 3) recorded, so the
    // run ends without a fault.
    EXPECT_EQ(app.tickCounter.load(), 3u);
    EXPECT_EQ(app.quitRequested.load(), 1);
    EXPECT_EQ(play.Finish(), 0) << play.GetFault();
    EXPECT_EQ(platform::GetThreadTimeSource(), nullptr) << "the thread reads the machine's clock again";
}

TEST_F(SteppedPlayTest, APlayThatPartsFromItsRecordingEndsWithTheReason) {
    const struct {
        const char* what;
        std::vector<ReplayEntry> entries;
        // How many frames are finished before the program stops; it fixes the frame and tick named
        // in the fault.
        int frames;
        std::string fault;
    } cases[] = {
        {"an input due at another tick",
         {Move(5, 1, 0)},
         1,
         "line 101: recorded at frame 1, tick 5, it comes due at frame 1, tick 1: the play has parted from "
         "its "
         "recording"},
        {"an end at another tick",
         {End(9, 2)},
         2,
         "line 200: the recording ended at tick 9, the replay is at tick 2: the play has parted from its "
         "recording"},
        {"a program that ends first",
         {Move(4, 4, 0)},
         1,
         "the program ended at frame 1 before the line 104 was played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the quit flag at 1 and the tick counter advanced. Without the reset
        // the flag would prove nothing and the ticks in the messages would be wrong.
        app.quitRequested.store(0);
        app.tickCounter.store(0);
        PlayReplayer& play = Start(c.entries);
        WindowEvent event;
        for (int frame = 0; frame < c.frames; ++frame) {
            (void)play.TakeWindowEvent(event);
            play.OnFrameFinished();
        }
        (void)play.TakeWindowEvent(event);
        // In the third case frames 0 and 1 have nothing due, so only Finish can notice that the
        // input of frame 4 was never played.
        EXPECT_EQ(play.Finish(), 1);
        EXPECT_EQ(play.GetFault(), c.fault);
        EXPECT_EQ(app.quitRequested.load(), 1);
    }
}

TEST_F(SteppedPlayTest, TheRecorderWritesWhatTheWindowGaveAndACheckpointForF11) {
    test::TempFolder folder;
    // Stands for the window's queue. The recorder's callback refers to it, so it is declared first
    // and outlives the recorder.
    std::deque<WindowEvent> given;
    const auto give = [&](WindowEventKind kind, std::int32_t key = 0) {
        WindowEvent event;
        event.kind = kind;
        event.key = key;
        event.x = 5;
        event.y = 6;
        given.push_back(event);
    };
    // The recorder draws its events from this callback; false means that the window has nothing
    // more to give.
    PlayRecorder recorder(folder.Path() / "play.replay", [&](WindowEvent& event) {
        if (given.empty()) {
            return false;
        }
        event = given.front();
        given.pop_front();
        return true;
    });
    ASSERT_TRUE(recorder.IsOpen());
    recorder.SetSeed(77);
    app.recordedPlay = &recorder;
    recorder.Begin(app);
    give(WindowEventKind::MouseMove);
    give(WindowEventKind::KeyDown, PlayRecorder::CheckpointKey);
    give(WindowEventKind::KeyUp, PlayRecorder::CheckpointKey);
    give(WindowEventKind::CloseRequested);
    WindowEvent event;
    std::vector<WindowEventKind> handedOn;
    // The two F11 events must be passed over inside the call. Were false returned for them, the
    // loop would stop before the close request.
    while (recorder.TakeWindowEvent(event)) {
        handedOn.push_back(event.kind);
    }
    EXPECT_EQ(handedOn,
              (std::vector<WindowEventKind>{WindowEventKind::MouseMove, WindowEventKind::CloseRequested}))
        << "F11 does not reach the game";
    // Moves the play to frame 1 and tick 1, which tells the checkpoint "named" from checkpoint-1,
    // taken in frame 0.
    recorder.OnFrameFinished();
    EXPECT_TRUE(recorder.WriteCheckpoint("named"));
    EXPECT_FALSE(recorder.WriteCheckpoint("../named")) << "a checkpoint's name is no path";
    // Has to come before the file is read back, as the End entry expected last marks the finished
    // recording.
    EXPECT_EQ(recorder.Finish(), 0);

    const ReplayParseResult parsed = ParseReplayText(test::ReadFile(folder.Path() / "play.replay"));
    ASSERT_TRUE(parsed.file) << parsed.error;
    EXPECT_EQ(parsed.file->header.seed, 77u);
    EXPECT_EQ(parsed.file->header.frameWidth, app.frameWidth);
    const std::vector<ReplayEntry>& entries = parsed.file->entries;
    // The mouse move, two checkpoints and the end. The release of F11, the close request and the
    // refused checkpoint name leave no entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, ReplayEntryKind::Input);
    EXPECT_EQ(entries[0].event.kind, WindowEventKind::MouseMove);
    EXPECT_EQ(entries[1].kind, ReplayEntryKind::Checkpoint);
    EXPECT_EQ(entries[1].name, "checkpoint-1");
    EXPECT_EQ(entries[1].frame, 0u);
    EXPECT_FALSE(entries[1].report.empty());
    EXPECT_EQ(entries[2].name, "named");
    EXPECT_EQ(entries[2].frame, 1u);
    EXPECT_EQ(entries[2].tick, 1u);
    EXPECT_EQ(entries[3].kind, ReplayEntryKind::End);
    EXPECT_EQ(entries[3].frame, 1u);
}

}  // namespace
}  // namespace wf
