// Recorded play on the built sample: a short session played through the
// screens by input given where the window gives it (new game, a walk in the
// square, into the inn, a checkpoint), recorded, then replayed into fresh
// programs that end where it ended; the replay's refusals and its failed
// checkpoint.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "area/area.h"
#include "built_sample.h"
#include "core/application.h"
#include "core/game_state_report.h"
#include "core/object_access.h"
#include "core/play_recorder.h"
#include "core/play_replayer.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"
#include "ui/button_control.h"
#include "ui/panel_layout.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

constexpr std::uint32_t RecordedSeed = 424242;
// A safety bound on a run whose script stops making progress.
constexpr std::uint32_t MostTicks = 3000;

// A recording runs with empty settings text; a replay passes in the text derived from its file, so
// that the fresh program starts with the settings the file asks for.
ApplicationOptions SampleOptions(std::string settingsText = {}) {
    ApplicationOptions options = test::HeadlessOptions(std::move(settingsText));
    options.dataFolder = maker::SharedSample().data;
    return options;
}

// The tick limit ends a run whose script is stuck. Reaching it is not an error to Run, so Record
// checks the tick count itself.
RunArguments RunOptions() {
    RunArguments run;
    run.frameIntervalMs = 1;
    run.stopAfterTicks = MostTicks;
    return run;
}

// The session a player plays, as the window would hand it over: each step
// waits until the game is ready for it, then gives its input (at most one
// step a frame).
class ScriptedSession {
public:
    // The application must be initialised by now, since building the steps already looks up the
    // character creation screen.
    ScriptedSession(Application& application, PlayRecorder& recorder)
        : app_(application), recorder_(recorder) {
        BuildSteps();
    }

    // Serves as the recorder's input source, which gets one event per call until the answer is
    // false. A click queues three events, so three calls return true. The fourth finds the queue
    // empty and a step already given in this frame, and returns false. The ready test stands last
    // in the condition, so it is asked only when a step could really be given.
    bool Next(WindowEvent& event) {
        if (pending_.empty() && step_ < steps_.size() && firedFrame_ != recorder_.GetFrame() &&
            steps_[step_].ready()) {
            firedFrame_ = recorder_.GetFrame();
            steps_[step_].give();
            ++step_;
        }
        if (pending_.empty()) {
            return false;
        }
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    // Both parts matter: the last step may have been given while its events still wait to be
    // taken.
    [[nodiscard]] bool Done() const { return step_ == steps_.size() && pending_.empty(); }
    std::size_t StepReached() const { return step_; }

private:
    // Callables rather than values, because where to click and whether the game is ready are known
    // only while the session runs.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> give;
    };

    // The move comes first so that the pointer is already at the spot when the button goes down.
    // The queue stores copies, so one event can be changed and pushed again for the release.
    void Click(platform::Point at) {
        WindowEvent move;
        move.kind = WindowEventKind::MouseMove;
        move.x = at.x;
        move.y = at.y;
        pending_.push_back(move);
        WindowEvent press = move;
        press.kind = WindowEventKind::MouseButtonDown;
        press.button = 1;
        press.clicks = 1;
        pending_.push_back(press);
        press.kind = WindowEventKind::MouseButtonUp;
        pending_.push_back(press);
    }
    void Key(std::int32_t key) {
        WindowEvent down;
        down.kind = WindowEventKind::KeyDown;
        down.key = key;
        pending_.push_back(down);
        down.kind = WindowEventKind::KeyUp;
        pending_.push_back(down);
    }
    static platform::Point Middle(const platform::Rect& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Looks the button up at the moment of the click and returns the middle of its current
    // rectangle. If the active screen or the control is not there, the point is (-1, -1), and the
    // session later shows up as stuck at the next step.
    platform::Point ButtonPoint(std::uint32_t controlId) {
        auto* screen = dynamic_cast<Screen*>(app_.activeScreen.Get());
        auto* button = screen != nullptr ? FindLayoutControl<ButtonControl>(
                                               screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId)
                                         : nullptr;
        return button != nullptr ? Middle(button->GetScreenRect()) : platform::Point{-1, -1};
    }
    // Where the area's point shows on the screen, (-1, -1) outside the view.
    platform::Point AreaPoint(platform::Point point) {
        Area* area = app_.world->GetCurrentArea();
        return area != nullptr ? area->view.WorldToScreen(point.x, point.y) : platform::Point{-1, -1};
    }
    // The leader is whoever stands first in the party order. The answer is null when the table
    // refuses the read or the object is no creature, so callers have to test it.
    Creature* Leader() {
        ObjectReadAccess access(&app_.world->objectTable, app_.world->partyOrder[0].load());
        return access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    }
    // Both conditions are needed: the right area can be current while another screen is still in
    // front, and a click would then go to that screen.
    bool InArea(const char* name) {
        Area* area = app_.world->GetCurrentArea();
        return area != nullptr && area->name == ResourceName(name) &&
               app_.activeScreen.Get() == static_cast<ScreenBase*>(app_.gameScreen.get());
    }
    // Standing alone does not mean a walk is over. While a path request is outstanding the
    // creature may still be about to set off, so the request has to be gone too.
    bool LeaderStands() {
        Creature* leader = Leader();
        return leader != nullptr && leader->movementState == MovementState::Standing &&
               leader->pendingPathRequest == nullptr;
    }
    // Ready once the frame has come `frames` after the step before.
    std::function<bool()> After(std::uint64_t frames, std::function<bool()> ready) {
        // With 10 frames and the previous step given in frame 120, this is ready from frame 130
        // on. The pause gives the earlier input time to take effect, so that a condition still
        // true from before it does not fire the next step. The callable is captured by value
        // because it is used long after BuildSteps has returned.
        return [this, frames, ready] { return recorder_.GetFrame() >= firedFrame_ + frames && ready(); };
    }

    // The steps capture this object's address, so a session must stay where it was built; Record
    // keeps it behind a unique_ptr.
    void BuildSteps() {
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(app_);
        // The main menu's New game.
        steps_.push_back({[this] { return app_.activeScreen.Get() == app_.mainMenuScreen.get(); },
                          [this] { Click(ButtonPoint(MainMenuScreen::NewGameControlId)); }});
        // The fighter's line of the character list, once the list shows it.
        steps_.push_back({[this, creation] {
                              // The screen can be active before its list is filled, so the step
                              // also waits for the fighter's row.
                              return app_.activeScreen.Get() == static_cast<ScreenBase*>(creation) &&
                                     FighterRow(*creation) >= 0;
                          },
                          [this, creation] {
                              // Not checked for null: the ready test ran just before in the same
                              // call and found a row, which it can do only if the list exists.
                              auto* list = FindLayoutControl<TextAreaControl>(
                                  creation->GetPanelSet(), PanelledScreen::OwnPanelId,
                                  CharacterCreationScreen::CharactersControlId);
                              const platform::Rect rect = list->GetScreenRect();
                              Click({rect.left + 8, rect.top + FighterRow(*creation) * list->lineHeight +
                                                        list->lineHeight / 2});
                          }});
        // Start the game.
        steps_.push_back({After(2, [this, creation] { return app_.activeScreen.Get() == creation; }),
                          [this] { Click(ButtonPoint(CharacterCreationScreen::FinishControlId)); }});
        // A walk in the square, once it shows.
        steps_.push_back({After(10, [this] { return InArea("AR0100") && LeaderStands(); }), [this] {
                              // The middle of column 8, row 5 in squares of 64, which is the area
                              // point (544, 352). AreaPoint turns it into a screen position for
                              // the view as it stands in that frame.
                              Click(AreaPoint({8 * 64 + 32, 5 * 64 + 32}));
                          }});
        // Through the inn's open door, once the walk has ended.
        steps_.push_back(
            {After(5, [this] { return LeaderStands() && Leader()->position.x / 64 >= 7; }), [this] {
                 // Area point (288, 232), in column 4 and row 3. The step's condition also wants
                 // the leader in column 7 or beyond, that is x of at least 448. Standing alone
                 // would also be true of a leader who never left the starting place.
                 Click(AreaPoint({4 * 64 + 32, 3 * 64 + 40}));
             }});
        // A checkpoint in the inn.
        steps_.push_back({After(10, [this] { return InArea("AR0101") && LeaderStands(); }), [this] {
                              // The name has to be set before the key event is queued, since it
                              // applies to the next checkpoint and this key asks for it.
                              recorder_.SetNextCheckpointName("inn");
                              Key(PlayRecorder::CheckpointKey);
                          }});
        // A few frames on, the window closes.
        steps_.push_back({After(5, [] { return true; }), [this] {
                              // This ends the recorded run in the way a player would, and as the
                              // last step it also lets Done become true.
                              WindowEvent close;
                              close.kind = WindowEventKind::CloseRequested;
                              pending_.push_back(close);
                          }});
    }
    // The list row that shows the sample's fighter, -1 while none does.
    static std::int32_t FighterRow(CharacterCreationScreen& creation) {
        // A list entry's value is an index into this vector. Entries with a negative or too large
        // value name no character and are skipped. Searching by resource keeps the script
        // independent of the order in which the characters are listed.
        const std::vector<ReadyMadeCharacter> characters = creation.GetCharacters();
        auto* list = FindLayoutControl<TextAreaControl>(creation.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                        CharacterCreationScreen::CharactersControlId);
        if (list == nullptr) {
            return -1;
        }
        for (std::int32_t row = 0; row < list->GetLineCount(); ++row) {
            const TextAreaLine* line = list->GetEntryOfLine(row);
            if (line != nullptr && line->value >= 0 &&
                static_cast<std::size_t>(line->value) < characters.size() &&
                characters[static_cast<std::size_t>(line->value)].resource == ResourceName("FIGHTER")) {
                return row;
            }
        }
        return -1;
    }

    Application& app_;
    PlayRecorder& recorder_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    // All bits set, a number no real frame reaches, so the first step is not held back as if one
    // had already been given in this frame.
    std::uint64_t firedFrame_ = ~std::uint64_t{0};
    std::deque<WindowEvent> pending_;
};

// What a run ended with.
struct PlayOutcome {
    // Stays -1 when a run never got as far as Finish, so it cannot be taken for the 0 of a good
    // run or the 1 of a failed checkpoint.
    int status = -1;
    GameStateReport report;
    std::vector<PlayReplayer::CheckpointResult> checkpoints;
    std::string fault;
    // The frames after whose drawing the frame hook named a checkpoint.
    std::vector<std::pair<std::uint64_t, std::string>> checkpointFrames;
};

class RecordedPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything here plays on the built sample, so a failed build stops each test at once and
        // shows the build's own errors.
        ASSERT_TRUE(maker::SharedSample().built) << maker::SharedSample().errors;
        SetReportsToStandardError(false);
    }
    void TearDown() override { SetReportsToStandardError(true); }

    // Records the scripted session into the file.
    PlayOutcome Record(const std::filesystem::path& file) {
        PlayOutcome outcome;
        Application app(SampleOptions());
        EXPECT_TRUE(app.Init());
        PlayRecorder* recorderSeen = nullptr;
        // Session and recorder need each other: the recorder draws its input from the session, and
        // the session reads the recorder's frame number. The pointer is declared first, captured
        // by reference and filled once the recorder exists. That has to happen before the recorder
        // asks for its first event.
        std::unique_ptr<ScriptedSession> session;
        PlayRecorder recorder(file, [&](WindowEvent& event) { return session->Next(event); });
        recorderSeen = &recorder;
        session = std::make_unique<ScriptedSession>(app, *recorderSeen);
        EXPECT_TRUE(recorder.IsOpen()) << recorder.GetError();
        // Seed and data folder are given before Begin, which starts the recording.
        recorder.SetSeed(RecordedSeed);
        recorder.SetDataFolder(maker::SharedSample().data);
        app.recordedPlay = &recorder;
        recorder.Begin(app);
        EXPECT_EQ(app.Run(RunOptions()), 0);
        EXPECT_TRUE(session->Done()) << "the session stopped before step " << session->StepReached();
        // Below the limit means that the scripted close ended the run and not the safety bound.
        EXPECT_LT(app.tickCounter.load(), MostTicks);
        // Taken right after the run ends, at the same point as in Replay, so that the two reports
        // can be compared entry by entry.
        outcome.report = GameStateReport::Build(app);
        outcome.status = recorder.Finish();
        // The application outlives the recorder, which is declared later and so destroyed first.
        // Without this line the application would be left with a dangling pointer.
        app.recordedPlay = nullptr;
        return outcome;
    }

    // Replays the file into a fresh program; with `liveCloses` the window
    // is asked to close after every frame.
    PlayOutcome Replay(const std::filesystem::path& file, bool liveCloses = false) {
        PlayOutcome outcome;
        LoadedReplay loaded = LoadReplayFile(file);
        EXPECT_TRUE(loaded.file) << loaded.error;
        // Going on would dereference an empty result, so the outcome is returned with its status
        // still -1.
        if (!loaded.file) {
            return outcome;
        }
        // The settings are read from the loaded file here because it is moved into the replayer
        // two lines further on.
        Application app(SampleOptions(ReplaySettingsText(*loaded.file)));
        EXPECT_TRUE(app.Init());
        PlayReplayer replayer(std::move(*loaded.file));
        replayer.SetFaultOutput({});
        // Runs after each frame with the names of the checkpoints met in it. The lambda writes
        // into the local outcome by reference, which holds because the replayer does not outlive
        // this function.
        replayer.SetFrameHook(
            [&outcome, liveCloses](std::uint64_t frame, const std::vector<std::string>& names) {
                for (const std::string& name : names) {
                    outcome.checkpointFrames.emplace_back(frame, name);
                }
                if (liveCloses) {
                    // Puts a genuine close request into the window's own queue, which the replay
                    // is expected to pass over.
                    EXPECT_TRUE(platform::PostCloseRequest());
                }
            });
        EXPECT_EQ(replayer.CheckApplication(app, maker::SharedSample().data), "");
        app.recordedPlay = &replayer;
        replayer.Begin(app);
        EXPECT_EQ(app.Run(RunOptions()), 0);
        outcome.report = GameStateReport::Build(app);
        outcome.status = replayer.Finish();
        outcome.checkpoints = replayer.GetCheckpoints();
        outcome.fault = replayer.GetFault();
        app.recordedPlay = nullptr;
        return outcome;
    }

    // The recording of the session, made once for the tests that read it.
    static const std::filesystem::path& Recording(RecordedPlayTest& test) {
        // Function statics live until the program ends, so the temporary folder and its recording
        // stay available to later tests. The folder is declared first because the file's path is
        // built from it.
        static test::TempFolder folder;
        static const std::filesystem::path file = folder.Path() / "session.replay";
        static bool made = false;
        if (!made) {
            // Set before the attempt, so a recording that fails is not made again for each test.
            made = true;
            recorded_ = test.Record(file);
        }
        return file;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the recording and
    // its outcome are shared.
    static PlayOutcome recorded_;
};

PlayOutcome RecordedPlayTest::recorded_;

TEST_F(RecordedPlayTest, AReplayEndsWhereTheRecordingEndedEveryTime) {
    const std::filesystem::path& file = Recording(*this);
    // Checked first, since comparing a replay with a recording that failed would say nothing.
    ASSERT_EQ(recorded_.status, 0);
    const std::string text = test::ReadFile(file);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(text.rfind("WAYFARER REPLAY 2\n", 0), 0u);
    EXPECT_NE(text.find(" checkpoint inn "), std::string::npos);
    EXPECT_NE(text.find("| area.current AR0101\n"), std::string::npos) << "the checkpoint stands in the inn";

    const PlayOutcome first = Replay(file);
    EXPECT_EQ(first.status, 0) << first.fault;
    ASSERT_EQ(first.checkpoints.size(), 1u);
    EXPECT_EQ(first.checkpoints[0].name, "inn");
    EXPECT_EQ(first.checkpoints[0].difference, "");
    EXPECT_EQ(GameStateReport::FirstDifference(first.report, recorded_.report), "");
    // The frame hook names the checkpoint after the frame it was recorded in.
    const std::size_t checkpointAt = text.find(" checkpoint inn ");
    // Steps back from the checkpoint's text to the start of its line, which begins with the tick
    // and the frame. From a line starting "812 455 checkpoint inn" the piece cut out is "812 455",
    // and the number after its first space gives frame 455.
    const std::size_t lineStart = text.rfind('\n', checkpointAt) + 1;
    const std::string tickAndFrame = text.substr(lineStart, checkpointAt - lineStart);
    const std::uint64_t recordedFrame = std::stoull(tickAndFrame.substr(tickAndFrame.find(' ') + 1));
    EXPECT_EQ(first.checkpointFrames,
              (std::vector<std::pair<std::uint64_t, std::string>>{{recordedFrame, "inn"}}));

    // The window's own input changes nothing: a close asked after every
    // frame does not end the replay.
    const PlayOutcome second = Replay(file, true);
    EXPECT_EQ(second.status, 0) << second.fault;
    EXPECT_EQ(second.report.ToText(), first.report.ToText());
}

// Replaces the first occurrence of `from` in the recording, into a file of its own.
std::filesystem::path EditedRecording(const std::filesystem::path& file, const std::string& from,
                                      const std::string& to, const test::TempFolder& folder,
                                      const char* name) {
    // When the text to replace is not found the check fails, yet the file is still written
    // unchanged, so the caller gets a path that exists.
    std::string text = test::ReadFile(file);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    const std::filesystem::path edited = folder.Path() / name;
    EXPECT_TRUE(test::WriteFile(edited, text));
    return edited;
}

TEST_F(RecordedPlayTest, ACheckpointThatDiffersEndsTheReplayWithStatusOneAndTheFirstDifference) {
    const std::filesystem::path& file = Recording(*this);
    test::TempFolder folder;
    // The money the recording saw at the checkpoint, made another.
    const std::string text = test::ReadFile(file);
    // Cuts out the whole line and then the amount alone. From "| party.money 100" the amount is
    // "100" and the expected message reads "party.money: 100 here, 999999 expected". The amount
    // comes from the recording itself, so the test does not depend on how much the sample's
    // fighter owns.
    const std::size_t at = text.find("| party.money ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\n', at) - at);
    const std::string money = line.substr(std::string("| party.money ").size());
    const PlayOutcome outcome =
        Replay(EditedRecording(file, line, "| party.money 999999", folder, "money.replay"));
    // The play itself is unaltered and only the expected value differs, so the run goes through
    // and the fault shows in the status and the checkpoint's result.
    EXPECT_EQ(outcome.status, 1);
    ASSERT_EQ(outcome.checkpoints.size(), 1u);
    EXPECT_EQ(outcome.checkpoints[0].difference, "party.money: " + money + " here, 999999 expected");
    EXPECT_NE(outcome.fault.find("checkpoint inn (line "), std::string::npos) << outcome.fault;
}

TEST_F(RecordedPlayTest, AReplayIsRefusedWithItsReason) {
    const std::filesystem::path& file = Recording(*this);
    test::TempFolder folder;
    const std::string text = test::ReadFile(file);
    // The 6 is the length of the searched text with its line break, so the digest starts right
    // behind it and ends at the next space. The 9 for the program line works the same way.
    const std::size_t dataAt = text.find("\ndata ") + 6;
    const std::string digest = text.substr(dataAt, text.find(' ', dataAt) - dataAt);
    const std::size_t programAt = text.find("\nprogram ") + 9;
    const std::string version = text.substr(programAt, text.find('\n', programAt) - programAt);
    // Here only the line break is skipped, because the whole line is replaced later and not just
    // its value.
    const std::size_t frameAt = text.find("\nframe ") + 1;
    const std::string frameLine = text.substr(frameAt, text.find('\n', frameAt) - frameAt);
    const std::size_t userAt = text.find("\nuser-folder ") + 1;
    const std::string userLine = text.substr(userAt, text.find('\n', userAt) - userAt);

    // Faults of the program the file meets.
    const struct {
        const char* what;
        std::string from;
        std::string to;
        std::string reason;
    } mismatches[] = {
        {"another version", "program " + version, "program 0.0-other",
         "the play was recorded by Wayfarer 0.0-other; this is Wayfarer " + version},
        {"other data", digest, "fnv1a64:0000000000000000",
         "the play was recorded with other data (digest fnv1a64:0000000000000000"},
        {"another frame", frameLine, "frame 1024 768",
         "the play was recorded in a frame of 1024x768; this program draws"},
        {"other saved games", userLine, "user-folder fnv1a64:1111111111111111",
         "the user folder holds other saved games, characters or user resources than when the play was "
         "recorded"},
    };
    for (const auto& c : mismatches) {
        SCOPED_TRACE(c.what);
        // All cases write to the same file name. Each one is loaded before the next overwrites it.
        LoadedReplay loaded = LoadReplayFile(EditedRecording(file, c.from, c.to, folder, "edited.replay"));
        ASSERT_TRUE(loaded.file) << loaded.error;
        Application app(SampleOptions(ReplaySettingsText(*loaded.file)));
        ASSERT_TRUE(app.Init());
        // Neither begun nor attached to the application: the check has to give its verdict before
        // any replaying starts.
        const PlayReplayer replayer(std::move(*loaded.file));
        const std::string reason = replayer.CheckApplication(app, maker::SharedSample().data);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }

    // Faults of the file itself, named with its path and line.
    const std::filesystem::path malformed =
        EditedRecording(file, " checkpoint inn ", " checkpoint ../inn ", folder, "malformed.replay");
    // A name with a path in it is refused while the file is being read, so no application is
    // needed to find this fault.
    const LoadedReplay bad = LoadReplayFile(malformed);
    EXPECT_FALSE(bad.file);
    EXPECT_EQ(bad.error.rfind(malformed.string() + ": line ", 0), 0u) << bad.error;
    EXPECT_NE(bad.error.find(": a checkpoint's name is"), std::string::npos) << bad.error;
    const LoadedReplay missing = LoadReplayFile(folder.Path() / "none.replay");
    EXPECT_EQ(missing.error, (folder.Path() / "none.replay").string() + ": no replay file is there");
    // A folder exists but is no file to read, and it gets the same answer as a missing one.
    const LoadedReplay aFolder = LoadReplayFile(folder.Path());
    EXPECT_EQ(aFolder.error, folder.Path().string() + ": no replay file is there");
}

// Only the path check is called; no recorder is created for any of these places.
TEST_F(RecordedPlayTest, ARecordingIsWrittenOnlyWhereTheProgramMayWrite) {
    test::TempFolder folder;
    const std::filesystem::path data = maker::SharedSample().data;
    EXPECT_EQ(CheckRecordingPath(folder.Path() / "play.replay", data), "");
    EXPECT_EQ(CheckRecordingPath(folder.Path(), data), folder.Path().string() + " is a folder");
    const std::string inside = CheckRecordingPath(data / "play.replay", data);
    EXPECT_NE(inside.find("lies inside the data folder"), std::string::npos) << inside;
    // The detour through "x/.." still leads into the data folder, so a path written this way must
    // be refused like the direct one.
    const std::string climbing = CheckRecordingPath(data / "x" / ".." / "play.replay", data);
    EXPECT_NE(climbing.find("lies inside the data folder"), std::string::npos) << climbing;
    // A folder that is a file can hold nothing.
    ASSERT_TRUE(test::WriteFile(folder.Path() / "plain", "x"));
    const std::string nowhere = CheckRecordingPath(folder.Path() / "plain" / "play.replay", data);
    EXPECT_NE(nowhere.find("cannot be written"), std::string::npos) << nowhere;
}

}  // namespace
}  // namespace wf
