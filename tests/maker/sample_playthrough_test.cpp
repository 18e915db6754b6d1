// The sample played from the main menu to the end of its quest and back
// from a save, replayed from the recorded play kept in tests/playthrough:
// the program runs as `wayfarer --replay` runs it (stepped, the recorded
// input given back through the window's input path), and at its named
// checkpoints the state report must be the recorded one. The frame of each
// checkpoint is written as a PNG into the build folder, and a few are
// compared with the references in tests/playthrough/frames.
//
// The recording is made by the driver below: it plays as a player would,
// mouse and keys only, finding where to click from the screens' layout, and
// runs on a thread of its own that takes turns with the run loop (one turn a
// frame, never beside the game). WF_RENEW_REPLAY=1 (make replays) records
// the play anew before replaying it; WF_RENEW_FRAMES=1 (make frames) writes
// the reference frames anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/projectile.h"
#include "built_sample.h"
#include "core/application.h"
#include "core/game_state_report.h"
#include "core/object_access.h"
#include "core/play_recorder.h"
#include "core/play_replayer.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/png_reader.h"
#include "engine/png_writer.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "resources/variable_table.h"
#include "screens/action_bar.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"
#include "screens/inventory_screen.h"
#include "screens/item_slot_control.h"
#include "screens/journal_view_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/movie_player.h"
#include "screens/numbered_screens.h"
#include "screens/options_screen.h"
#include "screens/saved_games_screen.h"
#include "screens/store_item_list_control.h"
#include "screens/store_screen.h"
#include "screens/world_map_screen.h"
#include "screens/world_map_view.h"
#include "support/scriptable_builders.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "ui/button_control.h"
#include "ui/key_tables.h"
#include "ui/panel_layout.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"
#include "ui/ui_panel.h"

namespace wf::maker {
namespace {

namespace fs = std::filesystem;
using platform::WindowEvent;
using platform::WindowEventKind;

// The game screen's bar options.
constexpr std::int32_t JournalOption = 2;
constexpr std::int32_t InventoryOption = 3;
// The quick item slot that holds the fighter's potion.
constexpr std::int16_t FirstQuickSlot = 15;
// The action bar's thieving and find-traps buttons.
constexpr std::int32_t ThievingButtonType = 12;
constexpr std::int32_t FindTrapsButtonType = 4;

// The words of the journal's entry of the forest's first visit.
constexpr const char* JournalForestWords = "We reached Greywood";

// The random source's seed of the recording.
constexpr std::uint32_t PlaySeed = 61;
// A bound on a run that stops making progress (the play takes far fewer).
constexpr std::uint32_t MostTicks = 60000;

// How to make the kept recording anew, for a replay that no longer fits.
constexpr const char* RenewAdvice =
    "if the sample or the game changed on purpose, renew the recording with `make replays` "
    "(WF_RENEW_REPLAY=1) and look at the new frames";

// The checkpoints whose frames are compared with references, and the rule:
// a pixel differs when one of its channels differs by more than
// ChannelTolerance; a frame differs when more than MaxDifferingPercent of
// its pixels do.
constexpr const char* ComparedFrames[] = {"village-square", "marta-conversation", "cellar-fight", "world-map"};
constexpr std::int32_t ChannelTolerance = 24;
constexpr double MaxDifferingPercent = 0.5;

// What the quest must have reached at its checkpoints: a recording renewed
// from a play that went wrong fails here, not only at its next replay.
struct QuestFact {
    const char* checkpoint;
    const char* line;
};
constexpr QuestFact QuestFacts[] = {
    {"village-square", "global.VILLAGE 1"},
    {"village-square", "party.size 4"},
    {"village-square", "party.money 100"},
    {"job", "global.CELLAR 1"},
    {"cellar-quiet", "global.CELLAR 2"},
    {"cellar-quiet", "global.RATS_DEAD 3"},
    {"rewarded", "global.CELLAR 3"},
    {"greywood", "area.current AR0200"},
    {"greywood", "global.FOREST 1"},
    {"loaded", "area.current AR0200"},
};
// The facts of a report that a save and its load need not share: the
// clock, and which areas happen to be kept loaded.
constexpr const char* UnsavedFacts[] = {"clock.", "areas.loaded", "area.AR"};

// Reports of the debug log the run allows, and why. Each is a substring of
// a line.
struct AllowedLogLine {
    const char* words;
    const char* reason;
};
constexpr AllowedLogLine AllowedLogLines[] = {
    // The headless run has no sound device: the sound system says so once.
    {"audio device", "the dummy audio driver of a headless run plays nothing"},
};
// The words of a line that the run must not show.
constexpr const char* RefusedLogWords[] = {"missing", "not found", "unhandled", "unknown action", "failed to read",
                                           "could not be read", "cannot read", "refused"};

// Where the game stands: what the driver checks while it records.
struct MemberState {
    std::string name;
    std::string area;
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    std::int32_t hitPoints = 0;
    std::vector<std::string> items;
};
struct GameState {
    std::vector<MemberState> members;
    std::uint32_t money = 0;
    std::map<std::string, std::int32_t> variables;
    std::uint32_t journalEntries = 0;
    std::uint32_t time = 0;
    std::string area;
};

std::string Describe(const GameState& state) {
    std::ostringstream out;
    out << "area " << state.area << ", money " << state.money << ", time " << state.time << ", journal "
        << state.journalEntries << "\n";
    for (const MemberState& member : state.members) {
        out << "  " << member.name << " in " << member.area << " at " << member.cellX << "," << member.cellY
            << ", hp " << member.hitPoints << ", items";
        for (const std::string& item : member.items) {
            out << " " << item;
        }
        out << "\n";
    }
    for (const auto& [name, value] : state.variables) {
        out << "  " << name << "=" << value;
    }
    return out.str();
}

fs::path FramesOutputFolder() { return fs::path(WF_PLAYTHROUGH_FRAMES_OUTPUT); }
fs::path ReferenceFramesFolder() { return fs::path(WF_PLAYTHROUGH_REFERENCE_FRAMES); }
fs::path KeptReplayFile() { return fs::path(WF_PLAYTHROUGH_REPLAY); }
bool Renewing(const char* variable) {
    const char* renew = std::getenv(variable);
    return renew != nullptr && std::string_view(renew) == "1";
}

// The driver's end when the run stops before the driver has played to its
// end: it unwinds the driver's thread.
struct PlayStopped {};

class SamplePlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        const BuiltSample& sample = SharedSample();
        ASSERT_TRUE(sample.built) << sample.errors;
        SetReportsToStandardError(false);
        debugBefore_ = IsDebugFlagSet();
        logBefore_ = GetDebugLogPath();
        fs::create_directories(FramesOutputFolder());
    }
    void TearDown() override {
        app.reset();
        FlushDebugLog();
        CloseDebugLog();
        SetDebugLogPath(logBefore_);
        SetDebugFlag(debugBefore_);
        SetReportsToStandardError(true);
    }

    // ---- The two runs.

    // A program of the built sample as the replaying program makes one: the
    // settings held in memory, saves and working folders of a folder of its
    // own, the debug log into that folder.
    void MakeApplication(const std::string& settingsText, const fs::path& folder) {
        ApplicationOptions options = test::HeadlessOptions(settingsText);
        options.dataFolder = SharedSample().data;
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->Init());
        FlushDebugLog();
        SetDebugLogPath(folder / "debug.log");
        SetDebugFlag(true);
        World& world = *app->world;
        world.temporaryFolder = folder / "temp";
        world.saveStagingFolder = folder / "staging";
        world.singlePlayerSaveFolder = folder / "save";
        world.multiplayerSaveFolder = folder / "mpsave";
        world.variantSaveFolder = folder / "variant";
        for (const fs::path& path : {world.temporaryFolder, world.saveStagingFolder, world.singlePlayerSaveFolder}) {
            fs::create_directories(path);
        }
        app->stringTable.SelectUserTexts(world.temporaryFolder, "usertext.tlk");
    }
    static RunArguments RunOptions() {
        RunArguments run;
        run.stopAfterTicks = MostTicks;
        return run;
    }

    // Plays the quest with the driver into the file.
    void RecordThePlay(const fs::path& file) {
        test::TempFolder folder;
        MakeApplication(std::string(), folder.Path());
        ASSERT_FALSE(HasFatalFailure());
        PlayRecorder recorder(file, [this](WindowEvent& event) { return NextInput(event); });
        ASSERT_TRUE(recorder.IsOpen()) << recorder.GetError();
        recorder.SetSeed(PlaySeed);
        recorder.SetDataFolder(SharedSample().data);
        recorder_ = &recorder;
        app->recordedPlay = &recorder;
        recorder.Begin(*app);
        std::thread driver([this] { DriverThread(); });
        EXPECT_EQ(app->Run(RunOptions()), 0);
        StopDriver();
        driver.join();
        EXPECT_LT(app->tickCounter.load(), MostTicks) << "the driver stopped making progress";
        EXPECT_TRUE(driverDone_) << "the run ended before the driver played to its end";
        EXPECT_EQ(recorder.Finish(), 0) << "the recording was written";
        app->recordedPlay = nullptr;
        recorder_ = nullptr;
        CheckDebugLog(folder.Path() / "debug.log");
        app.reset();
    }

    // Replays the file: checks each checkpoint, writes and compares the
    // frames, and checks what a save and its load share.
    void ReplayThePlay(const fs::path& file) {
        LoadedReplay loaded = LoadReplayFile(file);
        ASSERT_TRUE(loaded.file) << loaded.error;
        test::TempFolder folder;
        MakeApplication(ReplaySettingsText(*loaded.file), folder.Path());
        ASSERT_FALSE(HasFatalFailure());
        PlayReplayer replayer(std::move(*loaded.file));
        const std::string refusal = replayer.CheckApplication(*app, SharedSample().data);
        ASSERT_EQ(refusal, "") << file.string() << " cannot be replayed: " << RenewAdvice;
        std::map<std::string, GameStateReport> reports;
        replayer.SetFaultOutput({});
        replayer.SetCheckpointHook(
            [&](const std::string& name) { reports[name] = GameStateReport::Build(*app); });
        replayer.SetFrameHook([&](std::uint64_t, const std::vector<std::string>& names) {
            for (const std::string& name : names) {
                WriteFrame(name);
            }
        });
        app->recordedPlay = &replayer;
        replayer.Begin(*app);
        EXPECT_EQ(app->Run(RunOptions()), 0);
        const int status = replayer.Finish();
        app->recordedPlay = nullptr;
        ASSERT_EQ(status, 0) << replayer.GetFault() << "\n" << RenewAdvice;
        ASSERT_TRUE(replayer.IsDone()) << "the replay played the whole file";

        std::set<std::string> met;
        for (const PlayReplayer::CheckpointResult& checkpoint : replayer.GetCheckpoints()) {
            met.insert(checkpoint.name);
        }
        for (const char* name : ComparedFrames) {
            EXPECT_TRUE(met.contains(name)) << "the recording has no checkpoint " << name << " to picture";
        }
        for (const QuestFact& fact : QuestFacts) {
            const auto found = reports.find(fact.checkpoint);
            if (found == reports.end()) {
                ADD_FAILURE() << "the recording has no checkpoint " << fact.checkpoint;
                continue;
            }
            const std::vector<std::string>& lines = found->second.GetLines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), fact.line), lines.end())
                << "at " << fact.checkpoint << ": " << fact.line << "\n"
                << found->second.ToText();
        }
        ASSERT_TRUE(reports.contains("saved") && reports.contains("loaded")) << "the play saves and loads";
        EXPECT_EQ(GameStateReport::FirstDifference(SavedFacts(reports["loaded"]), SavedFacts(reports["saved"])),
                  "")
            << "the loaded game is the one saved";
        CheckDebugLog(folder.Path() / "debug.log");
        for (const Report& report : reports_.reports) {
            ADD_FAILURE() << "a report: " << report.expression << ": " << report.message;
        }
        app.reset();
    }
    static GameStateReport SavedFacts(const GameStateReport& report) {
        std::vector<std::string> kept;
        for (const std::string& line : report.GetLines()) {
            const bool unsaved = std::any_of(std::begin(UnsavedFacts), std::end(UnsavedFacts),
                                             [&](const char* prefix) { return line.rfind(prefix, 0) == 0; });
            if (!unsaved) {
                kept.push_back(line);
            }
        }
        return GameStateReport(std::move(kept));
    }

    // ---- Turns: the driver's thread and the run loop's never run at once.

    // The recorder's input source, on the run loop's thread: the driver's
    // turn at the first ask of each frame, then what it gave.
    bool NextInput(WindowEvent& event) {
        if (pending_.empty() && recorder_->GetFrame() != turnFrame_) {
            turnFrame_ = recorder_->GetFrame();
            std::unique_lock<std::mutex> hold(turnLock_);
            if (!driverDone_) {
                driverTurn_ = true;
                turnChanged_.notify_all();
                turnChanged_.wait(hold, [this] { return !driverTurn_; });
            } else if (!closeGiven_) {
                // The driver has played to its end: the player closes the window.
                closeGiven_ = true;
                WindowEvent close;
                close.kind = WindowEventKind::CloseRequested;
                pending_.push_back(close);
            }
        }
        if (pending_.empty()) {
            return false;
        }
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    void DriverThread() {
        try {
            WaitForTurn();
            PlayTheQuest();
        } catch (const PlayStopped&) {
            ADD_FAILURE() << "the run stopped before the driver played to its end";
        }
        const std::lock_guard<std::mutex> hold(turnLock_);
        driverDone_ = true;
        driverTurn_ = false;
        turnChanged_.notify_all();
    }
    void WaitForTurn() {
        std::unique_lock<std::mutex> hold(turnLock_);
        turnChanged_.wait(hold, [this] { return driverTurn_ || stopping_; });
        if (!driverTurn_) {
            throw PlayStopped{};
        }
    }
    void StopDriver() {
        const std::lock_guard<std::mutex> hold(turnLock_);
        stopping_ = true;
        turnChanged_.notify_all();
    }

    // ---- Driving the program.

    // The driver's input of this frame is given: the run loop takes it,
    // runs the screen's tick, draws, runs the tick pass; the driver's next
    // turn sees what followed.
    void Frame() {
        {
            const std::lock_guard<std::mutex> hold(turnLock_);
            driverTurn_ = false;
            turnChanged_.notify_all();
        }
        WaitForTurn();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            Frame();
        }
        return done();
    }
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            Frame();
        }
    }
    // A frame, then more while the screens have jobs queued for the tick.
    void FrameAndJobs() {
        Frame();
        for (int pass = 0; pass < 16 && app->CountScreenJobs() != 0; ++pass) {
            Frame();
        }
    }
    bool OnScreen(const ScreenBase* screen) { return app->activeScreen.Get() == screen; }
    bool OnGameScreen() { return OnScreen(app->gameScreen.get()); }

    // The window's input, in the frame's pixels.
    void Give(const WindowEvent& event) { pending_.push_back(event); }
    void PointAt(std::int32_t x, std::int32_t y) {
        WindowEvent move;
        move.kind = WindowEventKind::MouseMove;
        move.x = x;
        move.y = y;
        Give(move);
    }
    // A press and release of a mouse button at the frame point.
    void ClickAt(std::int32_t x, std::int32_t y, std::int32_t mouseButton = 1) {
        PointAt(x, y);
        WindowEvent press;
        press.kind = WindowEventKind::MouseButtonDown;
        press.x = x;
        press.y = y;
        press.button = mouseButton;
        press.clicks = 1;
        Give(press);
        press.kind = WindowEventKind::MouseButtonUp;
        Give(press);
    }
    static platform::Point Middle(const platform::Rect& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void Click(const UiControl& control, std::int32_t mouseButton = 1) {
        const platform::Point at = Middle(control.GetScreenRect());
        ClickAt(at.x, at.y, mouseButton);
        FrameAndJobs();
    }
    // A button of the active screen's own panel.
    void Press(std::uint32_t controlId) {
        auto* screen = dynamic_cast<Screen*>(app->activeScreen.Get());
        ASSERT_NE(screen, nullptr);
        auto* button = FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        Click(*button);
    }
    void KeyEvent(std::int32_t key, bool down) {
        WindowEvent event;
        event.kind = down ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
        event.key = key;
        Give(event);
    }
    void QueueKey(std::int32_t key) {
        KeyEvent(key, true);
        KeyEvent(key, false);
    }
    void Key(std::int32_t key) {
        QueueKey(key);
        Frame();
    }
    // Typed into the field that has the keyboard: letters and digits as
    // their keys, capitals with Shift held.
    void Type(std::string_view text) {
        for (const char c : text) {
            const bool capital = c >= 'A' && c <= 'Z';
            const char key = capital ? c : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            if (capital) {
                KeyEvent(VirtualKey::Shift, true);
            }
            QueueKey(key);
            if (capital) {
                KeyEvent(VirtualKey::Shift, false);
            }
        }
        Frame();
    }
    // An option of the game screen's bar (the inventory, the journal...).
    void OpenBarOption(std::int32_t option) {
        UiPanel* bar = Game().GetPanelSet().FindPanel(GameScreen::ScreenBarPanelId);
        ASSERT_NE(bar, nullptr);
        UiControl* button = bar->FindControl(static_cast<std::uint32_t>(option));
        ASSERT_NE(button, nullptr) << "the bar's option " << option;
        Click(*button);
    }
    // A click on the shown row of a list (a text area of the screen's own
    // panel) whose entry value is the value.
    void ClickListValue(Screen& screen, std::uint32_t controlId, std::int32_t value) {
        auto* list = FindLayoutControl<TextAreaControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(list, nullptr);
        const std::optional<platform::Point> at = RowPoint(*list, value);
        ASSERT_TRUE(at.has_value()) << "the list shows the value " << value;
        PointAt(at->x, at->y);
        Frame();
        ClickAt(at->x, at->y);
        FrameAndJobs();
    }
    // The frame point of the shown row of the text area whose entry holds
    // the value; none while it is not shown or the area still scrolls.
    static std::optional<platform::Point> RowPoint(const TextAreaControl& area, std::int32_t value) {
        if (area.scrollOffset != 0 || area.pendingUp != 0 || area.pendingDown != 0) {
            return std::nullopt;
        }
        const platform::Rect rect = area.GetScreenRect();
        for (std::int32_t row = area.topIndex; row < area.GetLineCount(); ++row) {
            const TextAreaLine* line = area.GetEntryOfLine(row);
            if (line == nullptr || line->value != value) {
                continue;
            }
            const std::int32_t y = rect.top + (row - area.topIndex) * area.lineHeight + area.lineHeight / 2;
            if (y >= rect.bottom) {
                return std::nullopt;
            }
            return platform::Point{rect.left + 8, y};
        }
        return std::nullopt;
    }
    // The player scrolls the view with the arrow keys until the point lies
    // well inside it.
    void ScrollToSee(platform::Point point) {
        for (int press = 0; press < 40; ++press) {
            Area* area = TheWorld().GetCurrentArea();
            ASSERT_NE(area, nullptr);
            const AreaView& view = area->view;
            const std::int32_t x = point.x - view.viewX.load();
            const std::int32_t y = point.y - view.viewY.load();
            const std::int32_t width = view.viewport.right - view.viewport.left;
            const std::int32_t height = view.viewport.bottom - view.viewport.top;
            const std::int32_t margin = 24;
            std::int32_t key = 0;
            if (x < margin) {
                key = VirtualKey::Left;
            } else if (x > width - margin) {
                key = VirtualKey::Right;
            } else if (y < margin) {
                key = VirtualKey::Up;
            } else if (y > height - margin) {
                key = VirtualKey::Down;
            }
            if (key == 0) {
                return;
            }
            const std::int32_t beforeX = view.viewX.load();
            const std::int32_t beforeY = view.viewY.load();
            Key(key);
            Frames(4);
            if (beforeX == view.viewX.load() && beforeY == view.viewY.load()) {
                return;  // the view reached the area's edge
            }
        }
    }
    // A click of the select button on the area at the area point.
    void ClickArea(platform::Point point, std::int32_t mouseButton = 1) {
        ScrollToSee(point);
        Area* area = TheWorld().GetCurrentArea();
        ASSERT_NE(area, nullptr);
        // The view settles before the player clicks.
        for (int frame = 0; frame < 60; ++frame) {
            const std::int32_t x = area->view.viewX.load();
            const std::int32_t y = area->view.viewY.load();
            Frame();
            if (x == area->view.viewX.load() && y == area->view.viewY.load()) {
                break;
            }
        }
        const platform::Point screen = area->view.WorldToScreen(point.x, point.y);
        ASSERT_NE(screen, (platform::Point{-1, -1}))
            << "the point " << point.x << "," << point.y << " lies in the view at " << area->view.viewX.load() << ","
            << area->view.viewY.load() << " of " << area->view.viewport.right - area->view.viewport.left << "x"
            << area->view.viewport.bottom - area->view.viewport.top;
        PointAt(screen.x, screen.y);
        Frames(2);
        ClickAt(screen.x, screen.y, mouseButton);
        Frames(2);
    }
    static platform::Point Cell(std::int32_t column, std::int32_t row) { return {column * 64 + 32, row * 64 + 32}; }
    // A click on the portrait of the party-order slot, with Shift held when
    // it adds to the selection.
    void ClickPortrait(std::int32_t slot, bool adding) {
        UiPanel* panel = Game().GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
        ASSERT_NE(panel, nullptr);
        UiControl* portrait = panel->FindControl(static_cast<std::uint32_t>(slot));
        ASSERT_NE(portrait, nullptr) << "portrait " << slot;
        // The pointer comes to rest on the portrait first: the area lets go
        // of what it pointed at.
        const platform::Point at = Middle(portrait->GetScreenRect());
        PointAt(at.x, at.y);
        Frames(2);
        if (adding) {
            KeyEvent(VirtualKey::Shift, true);
        }
        ClickAt(at.x, at.y);
        if (adding) {
            KeyEvent(VirtualKey::Shift, false);
        }
        FrameAndJobs();
        Frames(2);
    }
    // A click on a place of a store's list: its rectangle is the panel's,
    // the list's own rectangle places it on the frame.
    void ClickStoreLine(const StoreItemListControl& list, std::int32_t place) {
        const platform::Rect box = list.GetPlaceRect(place);
        const platform::Rect shown = list.GetScreenRect();
        ClickAt(shown.left + (box.left + box.right) / 2 - list.x, shown.top + (box.top + box.bottom) / 2 - list.y);
        FrameAndJobs();
    }
    // The place of a store list's row on its page; -1 when not shown.
    static std::int32_t PlaceOfRow(const StoreItemListControl& list, std::int32_t row) {
        for (std::int32_t place = 0; place < list.GetPlaceCount(); ++place) {
            if (list.RowAtPlace(place) == row) {
                return place;
            }
        }
        return -1;
    }
    // A click on the action bar's button of the type.
    void PressBarButton(std::int32_t type) {
        ActionBar& bar = TheWorld().actionBar;
        const auto found = std::find(bar.types.begin(), bar.types.end(), type);
        ASSERT_NE(found, bar.types.end()) << "the bar has a button of type " << type;
        UiPanel* panel = Game().GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
        ASSERT_NE(panel, nullptr);
        UiControl* button = panel->FindControl(static_cast<std::uint32_t>(found - bar.types.begin()));
        ASSERT_NE(button, nullptr);
        Click(*button);
        Frames(2);
    }
    // The pointer rests where it hides little: the area view's top left
    // corner (on another screen, the frame's).
    void RestPointer() {
        Area* area = TheWorld().GetCurrentArea();
        if (area == nullptr || !OnGameScreen()) {
            PointAt(4, 4);
            return;
        }
        const platform::Rect& port = area->view.viewport;
        PointAt(port.left + 8, port.top + 8);
    }
    // The list row that shows the ready-made character, -1 while none does.
    static std::int32_t CharacterValue(CharacterCreationScreen& creation, const char* resource) {
        const std::vector<ReadyMadeCharacter> offered = creation.GetCharacters();
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&](const ReadyMadeCharacter& c) { return c.resource == ResourceName(resource); });
        return found != offered.end() ? static_cast<std::int32_t>(found - offered.begin()) : -1;
    }

    World& TheWorld() { return *app->world; }
    GameScreen& Game() { return *app->gameScreen; }

    // ---- Reading the game.

    Creature* ById(std::int32_t id) {
        ObjectReadAccess access(&TheWorld().objectTable, id);
        return access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    }
    Creature* Member(std::int16_t index) { return ById(TheWorld().GetPartyMemberId(index)); }
    Creature* MemberNamed(std::string_view resource) {
        for (std::int16_t index = 0; index < TheWorld().GetPartySize(); ++index) {
            Creature* member = Member(index);
            if (member != nullptr && member->identity.name == resource) {
                return member;
            }
        }
        return nullptr;
    }
    template <typename Object>
    Object* Named(const std::string& name) {
        Area* area = TheWorld().GetCurrentArea();
        if (area == nullptr) {
            return nullptr;
        }
        for (const ObjectIdList& list : area->objects) {
            for (const std::int32_t id : list.ToVector()) {
                ObjectReadAccess access(&TheWorld().objectTable, id);
                auto* object = access.Ok() ? dynamic_cast<Object*>(access.Object()) : nullptr;
                if (object != nullptr && (object->identity.name == name || std::string(object->scriptName) == name)) {
                    return object;
                }
            }
        }
        return nullptr;
    }
    // A point of the chest away from where its opener stands (its box's
    // upper corner, under the wall).
    static platform::Point OnTheLid(const Container& chest) {
        return {chest.bounds.right - 6, chest.bounds.top + 6};
    }
    std::string Enemies() {
        std::string text;
        for (const char* enemy : {"RAT1", "RAT2", "SPARKER"}) {
            Creature* creature = Named<Creature>(enemy);
            text += std::string(enemy) + ":" +
                    (creature != nullptr ? std::to_string(creature->hitPoints) + "@" +
                                               std::to_string(creature->position.x / 64) + "," +
                                               std::to_string(creature->position.y / 64)
                                         : std::string("gone")) +
                    " ";
        }
        return text;
    }
    bool HasProjectile() {
        Area* area = TheWorld().GetCurrentArea();
        if (area == nullptr) {
            return false;
        }
        for (const ObjectIdList& list : area->objects) {
            for (const std::int32_t id : list.ToVector()) {
                ObjectReadAccess access(&TheWorld().objectTable, id);
                if (access.Ok() && dynamic_cast<const Projectile*>(access.Object()) != nullptr) {
                    return true;
                }
            }
        }
        return false;
    }
    std::string AreaName() {
        Area* area = TheWorld().GetCurrentArea();
        return area != nullptr ? area->name.ToString() : std::string();
    }
    bool PartyIn(std::string_view areaName) {
        World& world = TheWorld();
        if (AreaName() != areaName || !OnGameScreen()) {
            return false;
        }
        for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
            Creature* member = Member(index);
            if (member == nullptr || member->area == nullptr || member->area->name.ToString() != areaName) {
                return false;
            }
        }
        return true;
    }
    std::int32_t Global(const char* name) {
        VariableEntry* entry = TheWorld().GetGlobalVariables().Find(name);
        return entry != nullptr ? entry->value : 0;
    }
    std::int32_t CountItem(const Creature& member, std::string_view item) {
        std::int32_t count = 0;
        for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
            const ItemInstance* held = member.GetItem(slot);
            if (held != nullptr && held->resourceName == ResourceName(std::string(item))) {
                count += held->GetUnitCount();
            }
        }
        return count;
    }
    std::int32_t PartyItemCount(std::string_view item) {
        std::int32_t count = 0;
        for (std::int16_t index = 0; index < TheWorld().GetPartySize(); ++index) {
            if (Creature* member = Member(index); member != nullptr) {
                count += CountItem(*member, item);
            }
        }
        return count;
    }
    bool PartyWalking() {
        for (std::int16_t index = 0; index < TheWorld().GetPartySize(); ++index) {
            Creature* member = Member(index);
            if (member != nullptr &&
                (member->movementState == MovementState::Walking || member->pendingPathRequest != nullptr)) {
                return true;
            }
        }
        return false;
    }
    bool WaitUntilPartyIdle(int limit = 900) {
        Frames(3);
        const bool idle = FramesUntil([&] { return !PartyWalking(); }, limit);
        if (!idle) {
            ADD_FAILURE() << "the party still walks\n" << Describe(TakeState());
        }
        return idle;
    }
    GameState TakeState() {
        World& world = TheWorld();
        GameState state;
        state.area = AreaName();
        state.money = world.partyMoney;
        state.time = world.clock.GetTime();
        state.journalEntries = world.log.CountEntries();
        for (const char* name : {"CELLAR", "RATS_DEAD", "VILLAGE", "FOREST"}) {
            state.variables[name] = Global(name);
        }
        for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
            Creature* member = Member(index);
            if (member == nullptr) {
                continue;
            }
            MemberState seen;
            seen.name = member->identity.name;
            seen.area = member->area != nullptr ? member->area->name.ToString() : "";
            seen.cellX = member->position.x / 64;
            seen.cellY = member->position.y / 64;
            seen.hitPoints = member->hitPoints;
            for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
                if (const ItemInstance* item = member->GetItem(slot); item != nullptr) {
                    seen.items.push_back(std::to_string(slot) + ":" + item->resourceName.ToString());
                }
            }
            state.members.push_back(seen);
        }
        return state;
    }
    // The message lines that hold the words.
    std::size_t MessageLinesWith(std::string_view words) {
        std::size_t count = 0;
        for (const GameScreen::MessageLine& line : Game().GetMessageLines()) {
            count += line.text.find(words) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // ---- Conversations.

    // The reply offered now whose text holds the words; null for none.
    std::optional<GameScreen::MessageLine> Reply(std::string_view words) {
        for (const GameScreen::MessageLine& line : Game().GetMessageLines()) {
            if (line.selectable && !line.chosen && line.text.find(words) != std::string::npos) {
                return line;
            }
        }
        return std::nullopt;
    }
    std::string OfferedReplies() {
        std::string replies;
        for (const GameScreen::MessageLine& line : Game().GetMessageLines()) {
            if (line.selectable && !line.chosen) {
                replies += "[" + line.text + "] ";
            }
        }
        return replies;
    }
    // Where the reply of the words shows on the frame: its line in the
    // message panel's text area (or the conversation panel's, when that
    // one shows), once it stands still.
    std::optional<platform::Point> ReplyPoint(std::string_view words) {
        const std::optional<GameScreen::MessageLine> reply = Reply(words);
        if (!reply.has_value()) {
            return std::nullopt;
        }
        for (const std::uint32_t panelId : {Game().messagePanelId, GameScreen::DialoguePanelId}) {
            UiPanel* panel = Game().GetPanelSet().FindPanel(panelId);
            auto* lines = FindLayoutControl<TextAreaControl>(Game().GetPanelSet(), panelId,
                                                             GameScreen::MessageTextAreaId);
            if (panel == nullptr || panel->visible == 0 || lines == nullptr) {
                continue;
            }
            if (const std::optional<platform::Point> at = RowPoint(*lines, reply->id)) {
                return at;
            }
        }
        return std::nullopt;
    }
    // The player clicks the reply of the words, once it is offered.
    void Choose(std::string_view words) {
        ASSERT_TRUE(FramesUntil([&] { return ReplyPoint(words).has_value(); }, 120))
            << "offered: " << OfferedReplies() << " wanted: " << words;
        const platform::Point at = *ReplyPoint(words);
        PointAt(at.x, at.y);
        Frame();
        ClickAt(at.x, at.y);
        FrameAndJobs();
        Frames(3);
    }
    // A click on Marta behind her counter starts her conversation.
    void TalkToMarta() {
        ASSERT_TRUE(WaitUntilPartyIdle());
        ClickArea({3 * 64 + 32, 1 * 64 + 10});
        ASSERT_TRUE(FramesUntil([&] { return Game().conversationActive.load(); })) << "the conversation opened";
        Frames(2);
    }
    void WaitForConversationEnd() {
        ASSERT_TRUE(FramesUntil([&] { return !Game().conversationActive.load(); }, 300)) << "the conversation ended";
        Frames(3);
    }
    // Plays on until a movie shows, and ends it with Escape, as a player who
    // has seen it does; true once it was ended and `after` holds.
    bool SkipMovieUntil(const std::function<bool()>& after, int limit) {
        bool skipped = false;
        return FramesUntil(
            [&] {
                if (!skipped && dynamic_cast<MoviePlayer*>(app->activeScreen.Get()) != nullptr) {
                    skipped = true;
                    QueueKey(VirtualKey::Escape);
                }
                return skipped && after();
            },
            limit);
    }

    // ---- Checkpoints and pictures.

    // A checkpoint of the recording (F11, named): the replay compares where
    // the game stands with it and writes the frame of that moment.
    void Checkpoint(const std::string& name) {
        recorder_->SetNextCheckpointName(name);
        Key(PlayRecorder::CheckpointKey);
    }
    // A checkpoint whose frame is worth a look: the pointer rests first.
    void Picture(const std::string& name) {
        RestPointer();
        Frame();
        Checkpoint(name);
    }
    // The replay's frame of the checkpoint as a PNG into the build folder;
    // a compared one against its reference in tests/ (or renewing it).
    void WriteFrame(const std::string& name) {
        const VideoSurface* frame = app->GetScreenVideo()->GetFrameSurface();
        ASSERT_NE(frame, nullptr);
        const std::vector<std::uint8_t> png = EncodeSurfacePng(*frame, {0, 0, frame->GetWidth(), frame->GetHeight()});
        ASSERT_FALSE(png.empty());
        WriteFile(FramesOutputFolder() / (name + ".png"), png);
        if (std::find(std::begin(ComparedFrames), std::end(ComparedFrames), name) == std::end(ComparedFrames)) {
            return;
        }
        const fs::path reference = ReferenceFramesFolder() / (name + ".png");
        if (Renewing("WF_RENEW_FRAMES")) {
            fs::create_directories(ReferenceFramesFolder());
            WriteFile(reference, png);
            return;
        }
        CompareWithReference(name, png, reference);
    }

    // The play, as the driver plays it while it records.
    void PlayTheQuest() {
        World& world = TheWorld();

        // ---- The main menu: New game, four characters, start.
        MainMenuScreen& menu = *app->mainMenuScreen;
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(&menu); }, 600)) << "the program starts on its main menu";
        Frames(2);
        Picture("main-menu");
        Press(MainMenuScreen::NewGameControlId);
        auto* creation = GetNumberedScreen<CharacterCreationScreen>(*app);
        ASSERT_NE(creation, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(creation); }, 60)) << "New game opens the party's creation";
        for (const char* name : {"FIGHTER", "THIEF", "RANGER", "CLERIC"}) {
            ASSERT_TRUE(FramesUntil([&] { return CharacterValue(*creation, name) >= 0; }, 60)) << name << " is offered";
            ClickListValue(*creation, CharacterCreationScreen::CharactersControlId, CharacterValue(*creation, name));
            Frame();
            Press(CharacterCreationScreen::AddControlId);
            Frame();
        }
        Picture("character-creation");
        Press(CharacterCreationScreen::FinishControlId);
        // The square's first visit plays the opening movie; Escape ends it.
        ASSERT_TRUE(SkipMovieUntil([&] { return PartyIn("AR0100"); }, 900))
            << "the opening movie played, and the party stands in the square";
        EXPECT_EQ(Global("VILLAGE"), 1);
        Frames(10);
        ASSERT_EQ(world.GetPartySize(), 4);
        ASSERT_NE(MemberNamed("FIGHTER"), nullptr);
        ASSERT_NE(MemberNamed("THIEF"), nullptr);
        const GameState start = TakeState();
        EXPECT_EQ(start.money, 100u) << "a new game's purse";
        EXPECT_EQ(start.variables.at("CELLAR"), 0);

        // ---- The party on the square, as the game shows it; then a walk
        // across it.
        Picture("village-square");
        ClickArea(Cell(8, 5));
        ASSERT_TRUE(WaitUntilPartyIdle());
        {
            const GameState square = TakeState();
            SCOPED_TRACE("square\n" + Describe(square));
            EXPECT_NE(square.members[0].cellX * 100 + square.members[0].cellY,
                      start.members[0].cellX * 100 + start.members[0].cellY)
                << "Bran walked";
            EXPECT_LE(std::abs(square.members[0].cellX - 8) + std::abs(square.members[0].cellY - 5), 1);
            EXPECT_GT(square.time, start.time) << "the clock runs";
        }

        // ---- The inn: the square's open door leads inside.
        Door* innDoor = Named<Door>("INNDOOR");
        ASSERT_NE(innDoor, nullptr);
        EXPECT_TRUE(innDoor->IsOpen());
        ClickArea(Cell(4, 3));
        ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0101"); }, 900)) << Describe(TakeState());
        ASSERT_TRUE(WaitUntilPartyIdle());
        ASSERT_TRUE(FramesUntil([&] { return MessageLinesWith("Welcome, travellers!") != 0; })) << "Marta calls out";

        // ---- Marta: her wares, and the store.
        TalkToMarta();
        Picture("marta-conversation");
        Choose("What do you have for sale?");
        Choose("Let us see.");
        auto* store = GetNumberedScreen<StoreScreen>(*app);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(store) && store->IsOpen(); }, 120)) << "Marta's store opened";
        Frames(2);
        Picture("store");
        {
            const std::uint32_t before = world.partyMoney;
            const std::vector<StoreScreen::ShownLine> stock = store->GetStockLines(StoreScreen::StoreSide::First);
            const auto potion = std::find_if(stock.begin(), stock.end(), [](const StoreScreen::ShownLine& line) {
                return line.itemName == ResourceName("POTHEAL");
            });
            ASSERT_NE(potion, stock.end()) << "she sells potions";
            const std::uint32_t price = potion->price;
            const std::uint32_t left = potion->count;
            auto* list = FindLayoutControl<StoreItemListControl>(store->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                                 StoreScreen::FirstStockListId);
            ASSERT_NE(list, nullptr);
            const std::int32_t place = PlaceOfRow(*list, static_cast<std::int32_t>(potion - stock.begin()));
            ASSERT_GE(place, 0) << "the potion's line is shown";
            const std::int32_t potionsBefore = PartyItemCount("POTHEAL");
            ClickStoreLine(*list, place);
            Frames(3);
            EXPECT_EQ(world.partyMoney, before - price) << "the potion's price was paid";
            EXPECT_EQ(PartyItemCount("POTHEAL"), potionsBefore + 1);
            const std::vector<StoreScreen::ShownLine> after = store->GetStockLines(StoreScreen::StoreSide::First);
            const auto potionAfter = std::find_if(after.begin(), after.end(), [](const StoreScreen::ShownLine& line) {
                return line.itemName == ResourceName("POTHEAL");
            });
            ASSERT_NE(potionAfter, after.end());
            EXPECT_EQ(potionAfter->count, left - 1) << "her stock is limited";
        }
        {
            // Selling: she buys a potion back, for less than she asks.
            const std::vector<StoreScreen::ShownLine> offers = store->GetOfferLines(StoreScreen::StoreSide::First);
            auto* list = FindLayoutControl<StoreItemListControl>(store->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                                 StoreScreen::FirstOfferListId);
            ASSERT_NE(list, nullptr);
            const auto sold = std::find_if(offers.begin(), offers.end(), [](const StoreScreen::ShownLine& line) {
                return line.itemName == ResourceName("POTHEAL");
            });
            ASSERT_NE(sold, offers.end()) << "she buys potions";
            const std::int32_t place = PlaceOfRow(*list, static_cast<std::int32_t>(sold - offers.begin()));
            ASSERT_GE(place, 0);
            const std::uint32_t before = world.partyMoney;
            const std::int32_t potionsBefore = PartyItemCount("POTHEAL");
            ClickStoreLine(*list, place);
            Frames(3);
            EXPECT_EQ(world.partyMoney, before + sold->price) << "she paid for it";
            EXPECT_EQ(PartyItemCount("POTHEAL"), potionsBefore - 1);
        }
        Press(0);  // the store's way back
        ASSERT_TRUE(FramesUntil([&] { return OnGameScreen(); }, 120));
        WaitForConversationEnd();
        const GameState afterStore = TakeState();

        // ---- Marta's job, the other branch of her welcome.
        TalkToMarta();
        Choose("Any work in Millbrook?");
        Choose("We'll do it.");
        WaitForConversationEnd();
        Checkpoint("job");
        {
            const GameState job = TakeState();
            SCOPED_TRACE("job\n" + Describe(job));
            EXPECT_EQ(job.variables.at("CELLAR"), 1);
            EXPECT_EQ(PartyItemCount("KEYCELL"), 1) << "she gave the cellar key";
            EXPECT_EQ(job.journalEntries, afterStore.journalEntries + 1) << "the journal tells of the job";
        }

        // ---- The cellar door: its key opens it, and the stair leads down.
        Door* cellarDoor = Named<Door>("CELLDOOR");
        ASSERT_NE(cellarDoor, nullptr);
        EXPECT_TRUE(cellarDoor->IsLocked());
        ClickArea(Cell(1, 1));
        ASSERT_TRUE(FramesUntil([&] { return cellarDoor->IsOpen(); }, 900)) << "the key opened the door\n"
                                                                             << Describe(TakeState());
        EXPECT_FALSE(cellarDoor->IsLocked());
        ASSERT_TRUE(WaitUntilPartyIdle());
        ClickArea(Cell(1, 1));
        ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0102"); }, 900)) << Describe(TakeState());
        Frames(5);

        // ---- The cellar's fight: the party walks up to the rats' master; its
        // AI fights what it sees, the master throws his bolt.
        Creature* master = Named<Creature>("SPARKER");
        ASSERT_NE(master, nullptr);
        const platform::Point masterAt = master->position;
        ClickArea({masterAt.x - 96, masterAt.y - 32});
        bool pictured = false;
        bool boltFlew = false;
        // The player points the party at the enemy still standing, one by one:
        // a click on a creature of the enemy attacks it.
        bool quiet = false;
        for (int order = 0; order < 12 && !quiet; ++order) {
            for (const char* enemy : {"RAT1", "RAT2", "SPARKER"}) {
                Creature* target = Named<Creature>(enemy);
                if (target != nullptr && target->hitPoints > 0) {
                    ClickArea({target->position.x, target->position.y - 20});
                    break;
                }
            }
            quiet = FramesUntil(
                [&] {
                    boltFlew = boltFlew || HasProjectile();
                    if (!pictured && Global("RATS_DEAD") >= 1) {
                        pictured = true;
                        Picture("cellar-fight");
                    }
                    return Global("CELLAR") == 2;
                },
                150);
        }
        ASSERT_TRUE(quiet) << "the cellar is quiet\n" << Describe(TakeState()) << "\n" << Enemies();
        Checkpoint("cellar-quiet");
        {
            const GameState fought = TakeState();
            SCOPED_TRACE("cellar\n" + Describe(fought));
            EXPECT_EQ(fought.variables.at("RATS_DEAD"), 3) << "both rats and their master fell";
            EXPECT_EQ(fought.journalEntries, afterStore.journalEntries + 2) << "the journal says the cellar is quiet";
            EXPECT_TRUE(boltFlew) << "the master threw his bolt";
        }
        Frames(30);

        Creature* bran = MemberNamed("FIGHTER");
        Creature* wren = MemberNamed("THIEF");
        ASSERT_NE(bran, nullptr);
        ASSERT_NE(wren, nullptr);

        // ---- A potion drunk: the fighter's, from his quick slot, with a right
        // click in his inventory.
        {
            OpenBarOption(InventoryOption);
            ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<InventoryScreen*>(app->activeScreen.Get()) != nullptr; }, 60));
            auto* inventory = dynamic_cast<InventoryScreen*>(app->activeScreen.Get());
            ASSERT_NE(inventory, nullptr);
            for (int turn = 0; turn < 4 && Member(static_cast<std::int16_t>(inventory->GetShownMember())) != bran;
                 ++turn) {
                Press(PartyMemberScreen::NextMemberControlId);
                Frames(2);
            }
            ASSERT_EQ(Member(static_cast<std::int16_t>(inventory->GetShownMember())), bran);
            const std::int32_t potions = CountItem(*bran, "POTHEAL");
            ASSERT_GT(potions, 0) << "Bran kept a potion";
            auto* quick = FindLayoutControl<ItemSlotControl>(
                inventory->GetPanelSet(), PanelledScreen::OwnPanelId,
                InventoryScreen::FirstMemberSlotControl + static_cast<std::uint32_t>(FirstQuickSlot));
            ASSERT_NE(quick, nullptr);
            const std::int32_t hitPointsBefore = bran->hitPoints;
            Click(*quick, 3);
            Frames(30);
            EXPECT_EQ(CountItem(*bran, "POTHEAL"), potions - 1) << "the potion was drunk";
            EXPECT_GT(bran->hitPoints, hitPointsBefore) << "it heals";
            Press(0);
            ASSERT_TRUE(FramesUntil([&] { return OnGameScreen(); }, 60));
        }

        // ---- The chest: Wren finds its trap and removes it, picks its lock and
        // takes what it holds through her inventory's ground row.
        Container* chest = Named<Container>("CHEST");
        ASSERT_NE(chest, nullptr);
        ASSERT_TRUE(chest->IsLocked());
        ASSERT_NE(chest->GetTrapped(), 0);
        {
            // Her portrait's click selects her alone; then her find-traps mode
            // and a walk up to the chest.
            ClickPortrait(1, false);
            ASSERT_TRUE(world.GetSelectionGroup().Contains(wren->id)) << "Wren is selected";
            ASSERT_EQ(world.GetSelectionGroup().GetMemberCount(), 1u) << "alone";
            PressBarButton(FindTrapsButtonType);
            ClickArea({chest->position.x - 96, chest->position.y + 64});
            ASSERT_TRUE(FramesUntil([&] { return chest->GetTrapDetected() != 0; }, 900)) << "she found the trap";
            ASSERT_TRUE(WaitUntilPartyIdle());
            const std::int32_t before = wren->hitPoints;
            // The thieving button on a found trap removes it, then on the lock
            // picks it.
            PressBarButton(ThievingButtonType);
            ClickArea(OnTheLid(*chest));
            ASSERT_TRUE(FramesUntil([&] { return chest->GetTrapped() == 0; }, 900)) << "she removed the trap";
            ASSERT_TRUE(WaitUntilPartyIdle());
            ClickArea({chest->position.x - 96, chest->position.y + 96});
            ASSERT_TRUE(WaitUntilPartyIdle());
            PressBarButton(ThievingButtonType);
            ClickArea(OnTheLid(*chest));
            ASSERT_TRUE(FramesUntil([&] { return !chest->IsLocked(); }, 900)) << "she picked the lock";
            ASSERT_TRUE(WaitUntilPartyIdle());
            // Off the lid, so that the click opens the chest rather than
            // selecting her: its opening lets her inventory show the loot.
            ClickArea({chest->position.x - 96, chest->position.y + 96});
            ASSERT_TRUE(WaitUntilPartyIdle());
            ClickArea(OnTheLid(*chest));
            ASSERT_TRUE(WaitUntilPartyIdle());
            Frames(30);
            EXPECT_EQ(wren->hitPoints, before) << "a removed trap never goes off";
        }
        {
            OpenBarOption(InventoryOption);
            ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<InventoryScreen*>(app->activeScreen.Get()) != nullptr; }, 60));
            auto* inventory = dynamic_cast<InventoryScreen*>(app->activeScreen.Get());
            ASSERT_NE(inventory, nullptr);
            ASSERT_EQ(Member(static_cast<std::int16_t>(inventory->GetShownMember())), wren);
            Frames(2);
            Picture("chest-loot");
            const std::vector<std::string> loot = {"POTHEAL", "SWORD2", "GOLDBAG"};
            for (std::size_t taken = 0; taken < loot.size(); ++taken) {
                SCOPED_TRACE(loot[taken]);
                auto* ground = FindLayoutControl<ItemSlotControl>(
                    inventory->GetPanelSet(), PanelledScreen::OwnPanelId,
                    InventoryScreen::FirstGroundSlotControl + static_cast<std::uint32_t>(taken));
                ASSERT_NE(ground, nullptr);
                Click(*ground);
                Frames(2);
                EXPECT_NE(inventory->GetCarriedName(), "") << "taken up";
                const auto pack = static_cast<std::uint32_t>(InventoryScreen::FirstPackSlot + 2 + taken);
                auto* packSlot = FindLayoutControl<ItemSlotControl>(inventory->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                                    InventoryScreen::FirstMemberSlotControl + pack);
                ASSERT_NE(packSlot, nullptr);
                Click(*packSlot);
                Frames(2);
                EXPECT_GT(CountItem(*wren, loot[taken]), 0);
            }
            for (std::uint16_t place = 0; place < 3; ++place) {
                EXPECT_EQ(chest->GetItemAt(place), nullptr) << "the chest gave up its item " << place;
            }
            Press(0);
            ASSERT_TRUE(FramesUntil([&] { return OnGameScreen(); }, 60));
        }

        const GameState looted = TakeState();

        // ---- Back up to Marta for the reward, then a room for the night. Shift
        // and the other portraits bring the whole party along again.
        for (std::int32_t slot : {0, 2, 3}) {
            ClickPortrait(slot, true);
        }
        EXPECT_EQ(world.GetSelectionGroup().GetMemberCount(), 4u) << "the whole party walks";
        ClickArea(Cell(1, 1));
        ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0101"); }, 900)) << Describe(TakeState());
        ASSERT_TRUE(WaitUntilPartyIdle());
        // The stair brings the party up beside her: it steps into the room to
        // see her whole.
        ClickArea(Cell(6, 3));
        ASSERT_TRUE(WaitUntilPartyIdle());
        TalkToMarta();
        Choose("Thank you.");
        WaitForConversationEnd();
        Checkpoint("rewarded");
        {
            const GameState rewarded = TakeState();
            SCOPED_TRACE("reward\n" + Describe(rewarded));
            EXPECT_EQ(rewarded.variables.at("CELLAR"), 3);
            EXPECT_EQ(rewarded.money, looted.money + 150) << "Marta paid 150 gold";
            EXPECT_EQ(rewarded.journalEntries, looted.journalEntries + 1);
        }
        {
            TalkToMarta();
            EXPECT_EQ(MessageLinesWith("Heroes of the cellar!"), 1u) << "she greets the party as heroes";
            Choose("We need a room for the night.");
            const std::uint32_t before = world.partyMoney;
            const std::uint32_t timeBefore = world.clock.GetTime();
            const GameState tired = TakeState();
            Choose("Here you are.");
            ASSERT_TRUE(FramesUntil([&] { return world.clock.GetTime() >= timeBefore + GameClock::TicksPerHour; }, 900))
                << "the party slept";
            // The night's short movie; Escape ends it.
            ASSERT_TRUE(SkipMovieUntil([&] { return OnGameScreen(); }, 300)) << "the rest's movie played";
            WaitForConversationEnd();
            Frames(10);
            EXPECT_EQ(world.partyMoney, before - 10) << "the room cost 10 gold";
            const GameState rested = TakeState();
            for (std::size_t index = 0; index < rested.members.size(); ++index) {
                const std::int32_t most = Member(static_cast<std::int16_t>(index))->record.maxHitPoints;
                EXPECT_GE(rested.members[index].hitPoints, tired.members[index].hitPoints) << rested.members[index].name;
                if (tired.members[index].hitPoints < most) {
                    EXPECT_GT(rested.members[index].hitPoints, tired.members[index].hitPoints)
                        << rested.members[index].name << " healed in her sleep";
                }
            }
        }

        // ---- Out to the square.
        // The door's row shows only its top at the view's lower edge.
        ClickArea({4 * 64 + 32, 6 * 64 + 2});
        ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0100"); }, 900)) << Describe(TakeState());
        ASSERT_TRUE(WaitUntilPartyIdle());

        // ---- The world map (F6): the square's first visit marked Greywood on
        // it; a click on its mark and "Travel" take the party there.
        auto* worldMap = GetNumberedScreen<WorldMapScreen>(*app);
        ASSERT_NE(worldMap, nullptr);
        Key(VirtualKey::F6);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(worldMap); }, 120)) << "F6 opens the world map";
        Frames(3);
        {
            WorldMapView* view = worldMap->GetMapView();
            ASSERT_NE(view, nullptr);
            const WorldMapSnapshot snapshot = view->GetSnapshot();
            std::int32_t greywood = -1;
            for (std::size_t place = 0; place < snapshot.places.size(); ++place) {
                greywood = snapshot.places[place].areaName == ResourceName("AR0200") ? static_cast<std::int32_t>(place)
                                                                                       : greywood;
            }
            ASSERT_GE(greywood, 0) << "Greywood shows on the map";
            platform::Point mark{};
            ASSERT_TRUE(view->GetMarkScreenPoint(greywood, mark));
            ClickAt(mark.x, mark.y);
            Frames(2);
            EXPECT_EQ(view->GetChosen(), greywood);
            Picture("world-map");
            const std::uint32_t timeBefore = world.clock.GetTime();
            const std::uint32_t entriesBefore = world.log.CountEntries();
            Press(WorldMapScreen::TravelControlId);
            ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0200"); }, 900)) << Describe(TakeState());
            ASSERT_TRUE(FramesUntil([&] { return Global("FOREST") == 1; }, 120)) << "Greywood's first visit";
            Frames(5);
            EXPECT_GT(world.clock.GetTime(), timeBefore) << "the journey took time";
            EXPECT_EQ(world.log.CountEntries(), entriesBefore + 1) << "the journal tells of the forest";
        }
        Picture("greywood");

        // ---- The journal: the quest's entries, read on its screen.
        {
            OpenBarOption(JournalOption);
            ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<JournalViewScreen*>(app->activeScreen.Get()) != nullptr; }, 60));
            auto* journal = dynamic_cast<JournalViewScreen*>(app->activeScreen.Get());
            ASSERT_NE(journal, nullptr);
            Frames(3);
            std::string shown;
            for (int kind = 0; kind < 4; ++kind) {
                auto* entries = FindLayoutControl<TextAreaControl>(journal->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                                   JournalViewScreen::EntriesControlId);
                ASSERT_NE(entries, nullptr);
                for (std::int32_t entry = 0; entry < entries->GetEntryCount(); ++entry) {
                    std::string label;
                    std::string text;
                    (void)entries->GetEntry(entry, label, text);
                    shown += text + "\n";
                }
                Press(JournalViewScreen::NextKindControlId);
                Frames(2);
            }
            EXPECT_NE(shown.find(JournalForestWords), std::string::npos) << shown;
            // A note of the player's own, typed into the field and written.
            const std::uint32_t entriesBeforeNote = world.log.CountEntries();
            auto* note = FindLayoutControl<TextEntryControl>(journal->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                             JournalViewScreen::NoteControlId);
            ASSERT_NE(note, nullptr);
            Click(*note);
            Type("Greywood lies east of Millbrook");
            Press(JournalViewScreen::WriteNoteControlId);
            ASSERT_TRUE(FramesUntil([&] { return world.log.CountEntries() == entriesBeforeNote + 1; }, 60))
                << journal->GetStatusText();
            EXPECT_NE(journal->GetSectionLine().find("showing notes"), std::string::npos)
                << journal->GetSectionLine();
            Picture("journal");
            Press(0);
            ASSERT_TRUE(FramesUntil([&] { return OnGameScreen(); }, 60));
        }

        // ---- Save (F5), quit to the menu, load.
        ASSERT_TRUE(WaitUntilPartyIdle());
        const GameState saved = TakeState();
        auto* savedGames = GetNumberedScreen<SavedGamesScreen>(*app);
        ASSERT_NE(savedGames, nullptr);
        Checkpoint("saved");
        Key(VirtualKey::F5);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(savedGames); }, 60)) << "F5 opens the saved games";
        {
            // The name typed into its field.
            auto* name = FindLayoutControl<TextEntryControl>(savedGames->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                             SavedGamesScreen::NameControlId);
            ASSERT_NE(name, nullptr);
            Click(*name);
            Type("Greywood");
            EXPECT_EQ(savedGames->GetTypedName(), "Greywood");
        }
        Press(SavedGamesScreen::SaveControlId);
        ASSERT_TRUE(FramesUntil([&] { return savedGames->GetStatusText() == "Saved as \"Greywood\"."; }, 60))
            << savedGames->GetStatusText();
        Press(0);
        ASSERT_TRUE(FramesUntil([&] { return OnGameScreen(); }, 60));
        Key(VirtualKey::Escape);
        ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<OptionsScreen*>(app->activeScreen.Get()) != nullptr; }, 60))
            << "Escape opens the game's menu";
        Press(OptionsScreen::QuitToMenuControlId);
        Frames(2);
        Press(OptionsScreen::ConfirmQuitControlId);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(&menu); }, 120)) << "the game ended on the main menu";
        EXPECT_EQ(world.GetPartySize(), 0);
        Press(MainMenuScreen::LoadControlId);
        ASSERT_TRUE(FramesUntil([&] { return OnScreen(savedGames); }, 60));
        ASSERT_TRUE(FramesUntil([&] { return savedGames->GetListing().size() == 1u; }, 60)) << "the one save is listed";
        ClickListValue(*savedGames, SavedGamesScreen::ListControlId, 0);
        Press(SavedGamesScreen::LoadControlId);
        ASSERT_TRUE(FramesUntil([&] { return PartyIn("AR0200"); }, 900)) << "the loaded game runs";
        ASSERT_TRUE(WaitUntilPartyIdle());
        Checkpoint("loaded");
        {
            const GameState loaded = TakeState();
            SCOPED_TRACE("saved\n" + Describe(saved) + "\nloaded\n" + Describe(loaded));
            ASSERT_EQ(loaded.members.size(), saved.members.size());
            for (std::size_t index = 0; index < saved.members.size(); ++index) {
                EXPECT_EQ(loaded.members[index].name, saved.members[index].name);
                EXPECT_EQ(loaded.members[index].area, saved.members[index].area);
                EXPECT_EQ(loaded.members[index].cellX, saved.members[index].cellX);
                EXPECT_EQ(loaded.members[index].cellY, saved.members[index].cellY);
                EXPECT_EQ(loaded.members[index].hitPoints, saved.members[index].hitPoints);
                EXPECT_EQ(loaded.members[index].items, saved.members[index].items);
            }
            EXPECT_EQ(loaded.money, saved.money);
            EXPECT_EQ(loaded.variables, saved.variables);
            EXPECT_EQ(loaded.journalEntries, saved.journalEntries);
            EXPECT_NEAR(static_cast<double>(loaded.time), static_cast<double>(saved.time), 30.0)
                << "the clock stands where it was saved";
        }
    }

    static void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(stream.good()) << path;
    }
    static void CompareWithReference(const std::string& name, const std::vector<std::uint8_t>& png,
                                     const fs::path& reference) {
        std::ifstream stream(reference, std::ios::binary);
        if (!stream.good()) {
            ADD_FAILURE() << "no reference frame " << reference << " (make frames writes it)";
            return;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                              std::istreambuf_iterator<char>()};
        const std::optional<DecodedPng> expected = DecodePng(bytes);
        const std::optional<DecodedPng> actual = DecodePng(png);
        if (!expected.has_value() || !actual.has_value() || expected->width != actual->width ||
            expected->height != actual->height) {
            ADD_FAILURE() << "the frame " << name << " or its reference " << reference
                          << " does not read, or their sizes differ";
            return;
        }
        std::int64_t differing = 0;
        std::vector<Colour> difference(actual->pixels.size());
        for (std::size_t at = 0; at < actual->pixels.size(); ++at) {
            const Colour a = actual->pixels[at];
            const Colour e = expected->pixels[at];
            const std::int32_t most =
                std::max({std::abs(RedOf(a) - RedOf(e)), std::abs(GreenOf(a) - GreenOf(e)),
                          std::abs(BlueOf(a) - BlueOf(e))});
            const bool differs = most > ChannelTolerance;
            differing += differs ? 1 : 0;
            // The difference picture: the frame dimmed, what differs in red.
            difference[at] = differs ? MakeColour(255, 0, 0)
                                     : MakeColour(static_cast<std::uint8_t>(RedOf(a) / 4),
                                                  static_cast<std::uint8_t>(GreenOf(a) / 4),
                                                  static_cast<std::uint8_t>(BlueOf(a) / 4));
        }
        const double percent = 100.0 * static_cast<double>(differing) / static_cast<double>(actual->pixels.size());
        if (percent > MaxDifferingPercent) {
            const std::int32_t width = actual->width;
            WriteFile(FramesOutputFolder() / (name + ".difference.png"),
                      EncodePng(actual->width, actual->height, [&](std::int32_t x, std::int32_t y) {
                          return difference[static_cast<std::size_t>(y * width + x)];
                      }));
            ADD_FAILURE() << "the frame " << name << " differs from its reference in " << percent
                          << "% of its pixels; see " << (FramesOutputFolder() / (name + ".difference.png"));
        }
    }


    // The debug log of a run names no missing resource, unhandled action or
    // failed read (but what the list allows).
    static void CheckDebugLog(const fs::path& path) {
        FlushDebugLog();
        std::ifstream logStream(path, std::ios::binary);
        EXPECT_TRUE(logStream.good()) << "the run wrote its debug log";
        std::string line;
        while (std::getline(logStream, line)) {
            const bool allowed =
                std::any_of(std::begin(AllowedLogLines), std::end(AllowedLogLines),
                            [&](const AllowedLogLine& rule) { return line.find(rule.words) != std::string::npos; });
            if (allowed) {
                continue;
            }
            for (const char* words : RefusedLogWords) {
                EXPECT_EQ(line.find(words), std::string::npos) << "the debug log: " << line;
            }
        }
    }

    std::unique_ptr<Application> app;
    test::ReportCatcher reports_;
    bool debugBefore_ = false;
    fs::path logBefore_;
    // The recording's turns: the driver's input for the frame, the frame the
    // driver last had its turn in, and the hand-over.
    PlayRecorder* recorder_ = nullptr;
    std::deque<WindowEvent> pending_;
    std::uint64_t turnFrame_ = ~std::uint64_t{0};
    bool closeGiven_ = false;
    std::mutex turnLock_;
    std::condition_variable turnChanged_;
    bool driverTurn_ = false;
    bool driverDone_ = false;
    bool stopping_ = false;
};

TEST_F(SamplePlayThroughTest, TheQuestPlaysFromTheMenuToItsEndAndBackFromASave) {
    if (Renewing("WF_RENEW_REPLAY")) {
        // Kept only when the whole play went as it should.
        test::TempFolder folder;
        const fs::path recorded = folder.Path() / "sample-quest.replay";
        RecordThePlay(recorded);
        ASSERT_FALSE(HasFailure()) << "the recording went wrong; " << KeptReplayFile() << " stays as it was";
        fs::copy_file(recorded, KeptReplayFile(), fs::copy_options::overwrite_existing);
    }
    ReplayThePlay(KeptReplayFile());
}

}  // namespace
}  // namespace wf::maker
