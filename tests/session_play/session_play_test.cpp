// Three players of the sample as three `wayfarer` processes on 127.0.0.1,
// each replaying its own recorded play (host.replay, client-a.replay,
// client-b.replay and client-b-again.replay beside this file) and meeting
// the others at the plays' barriers: the host hosts through the
// host-or-join screen and the clients join there (the second after the
// first), the host takes every peer to the party arrangement, hands each
// client a party slot and starts a new game with three characters; every
// peer plays the host's game (the same party, doors and globals) and each
// walks the party. The first client puts its staff on the ground through
// its inventory and the second takes it up there; the host walks into the
// inn and the whole party arrives there on every peer, each member on the
// same cell; the second client quits, joins the running game again in a
// new process and gets its slot and character back; the first client's
// chat line reaches the others; the host saves the game through its
// saved-games screen. Every peer sees the same players, phase and slots
// throughout.
//
// The plays are made by this program from the steps below, with the places
// of the screens' controls taken from the sample as built now; the first
// test checks that the committed files are the ones made now. After a change
// of the sample or of a screen's layout, renew them:
//   WF_WRITE_SESSION_PLAYS=1 build/default/tests/session_play/wf_session_play_tests
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "built_sample.h"
#include "core/application.h"
#include "core/play_replayer.h"
#include "core/replay_file.h"
#include "core/stepped_play.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/version.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"
#include "screens/host_join_screen.h"
#include "screens/inventory_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/saved_games_screen.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"
#include "ui/key_tables.h"
#include "ui/panel_layout.h"
#include "ui/text_area_control.h"

extern char** environ;

namespace wf {
namespace {

using namespace std::chrono_literals;
using platform::Point;
using platform::WindowEvent;
using platform::WindowEventKind;

// No other test listens here; the test's resource lock keeps two runs apart.
constexpr std::uint16_t SessionPort = 47671;
constexpr std::uint32_t PlaySeed = 616161;
const std::vector<std::string> Everyone = {"host", "client-a", "client-b"};
// A guard against a run that hangs: far beyond a run on a loaded machine.
constexpr auto RunBound = 140s;
// The screen bar's option that opens the inventory.
constexpr std::uint32_t InventoryBarIndex = 3;

std::filesystem::path PlayFolder() {
    return std::filesystem::path(WF_SESSION_PLAY_FOLDER);
}

// ---- The places of the controls a player clicks, in frame pixels.
struct Layout {
    Point hostOrJoin;
    Point nameField;
    Point portField;
    Point hostButton;
    Point joinButton;
    Point arrangeButton;
    Point slotPlayer[PartyArrangementScreen::SlotCount];
    Point startButton;
    Point characterRow[3];
    Point addButton;
    Point finishButton;
    // The middle of the frame, where the game screen shows the area.
    Point middle;
    // The game screen's portraits and its screen bar's way to the inventory.
    Point portrait[PartyArrangementScreen::SlotCount];
    Point inventoryButton;
    // The inventory: the member's slots, the ground row, the way back.
    Point memberSlot[InventoryScreen::MemberSlotCount];
    Point groundSlot[InventoryScreen::GroundSlotCount];
    Point inventoryBack;
    // The saved games: the name, its save button, the way back.
    Point saveNameField;
    Point saveButton;
    Point savedGamesBack;
};

Point Middle(const platform::Rect& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

template <typename Control>
Point ControlPoint(Screen& screen, std::uint32_t controlId,
                   std::uint32_t panelId = PanelledScreen::OwnPanelId) {
    auto* control = FindLayoutControl<Control>(screen.GetPanelSet(), panelId, controlId);
    EXPECT_NE(control, nullptr) << "control " << controlId << " of panel " << panelId;
    return control != nullptr ? Middle(control->GetScreenRect()) : Point{-1, -1};
}

void Show(Application& app, Screen& screen) {
    app.activeScreen = &screen;
    screen.OnActivate();
    for (int pass = 0; pass < 3; ++pass) {
        app.tickNowRequested.store(1);
        (void)app.RunTickPass();
    }
}

// ---- A play's text, written as the recorder writes it: each input at its
// frame; the tick a frame stands at is its number.
class PlayText {
public:
    explicit PlayText(const ReplayHeader& header) : text_(FormatReplayHeader(header)) {}

    void Wait(std::uint64_t frames) { frame_ += frames; }
    void Input(const WindowEvent& event) { text_ += *FormatReplayInput(frame_, frame_, event); }
    void Click(Point at) {
        WindowEvent event;
        event.kind = WindowEventKind::MouseMove;
        event.x = at.x;
        event.y = at.y;
        Input(event);
        event.kind = WindowEventKind::MouseButtonDown;
        event.button = 1;
        event.clicks = 1;
        Input(event);
        event.kind = WindowEventKind::MouseButtonUp;
        Input(event);
        Wait(3);
    }
    void Key(std::int32_t key) {
        WindowEvent event;
        event.kind = WindowEventKind::KeyDown;
        event.key = key;
        Input(event);
        event.kind = WindowEventKind::KeyUp;
        Input(event);
        Wait(1);
    }
    // Capital letters, digits and blanks, typed as their keys.
    void Type(const std::string& keys) {
        for (const char key : keys) {
            Key(key == ' ' ? VirtualKey::Space : key);
        }
    }
    // Clicks the text field, empties it and types the keys.
    void Fill(Point field, const std::string& keys) {
        Click(field);
        for (int erase = 0; erase < 12; ++erase) {
            Key(VirtualKey::End);
            Key(VirtualKey::Backspace);
        }
        Type(keys);
    }
    void Barrier(const std::string& name, const std::vector<std::string>& players = Everyone) {
        text_ += *FormatReplayBarrier(frame_, frame_, name, players);
        Wait(2);
    }
    std::string Finish() {
        Wait(5);
        return text_ + FormatReplayEnd(frame_, frame_);
    }

private:
    std::string text_;
    std::uint64_t frame_ = 0;
};

// ---- The plays: the host's, each client's, and the second client's again
// after it quit.
struct Plays {
    std::map<std::string, std::string> texts;
    std::string error;
};

// Where the characters go in Millbrook Square, in frame pixels. Each peer's
// view shows the square from where the game put it at the start, over its
// own character (the view stays there: nobody scrolls): the host's from
// 160, 216, the first client's 64 pixels further west, the second's 64
// further east.
struct SquareSpots {
    Point hostWalk;
    Point firstWalk;
    Point secondWalk;
    // The first client's character stands where its walk took it; it puts
    // the item down there and steps aside; the second client's character
    // goes to that place.
    Point firstAside;
    Point secondToDrop;
    // The inn's door, whose region takes the party inside (its tile is the
    // fifth of the inn's row).
    Point innDoor;
};

SquareSpots SpotsOf(const Layout& at) {
    SquareSpots spots;
    spots.hostWalk = {at.middle.x - 64, at.middle.y - 20};
    spots.firstWalk = {at.middle.x + 64, at.middle.y + 30};
    spots.secondWalk = {at.middle.x, at.middle.y + 30};
    spots.firstAside = {at.middle.x + 64, at.middle.y + 90};
    spots.secondToDrop = {at.middle.x - 64, at.middle.y + 30};
    spots.innDoor = {at.middle.x - 128, at.middle.y - 216};
    return spots;
}

// The first client's character (Odo, second in the party's order) holds its
// staff in this slot (a weapon slot); the second's (Bran, third) takes it
// into the first place of its pack.
constexpr std::int16_t ItemSlot = 35;
constexpr std::int16_t PackSlot = InventoryScreen::FirstPackSlot;
constexpr std::int32_t FirstClientsPortrait = 1;
constexpr std::int32_t SecondClientsPortrait = 2;
// The frames a walk clicked takes to begin on every peer: a barrier met
// before that would find the party standing where it stood.
constexpr std::uint64_t WalkStart = 10;
// The name the host saves the game under.
constexpr const char* SaveName = "SESSION";

const std::vector<std::string> HostAndFirst = {"host", "client-a"};

// The host, through the screens: hosts, hands a slot to each client,
// starts the game with three characters and walks the party; once the item
// has changed hands it walks into the inn, and the party with it; when the
// second client has quit and joined again it hands its slot back and plays
// on; once the first client has chatted it saves the game.
std::string HostPlay(const ReplayHeader& header, const Layout& at) {
    const SquareSpots spots = SpotsOf(at);
    PlayText play(header);
    // The main menu shows once the start-up has run.
    play.Wait(60);
    play.Click(at.hostOrJoin);
    play.Wait(10);
    play.Fill(at.nameField, "ANN");
    play.Fill(at.portField, std::to_string(SessionPort));
    play.Click(at.hostButton);
    play.Wait(10);
    play.Barrier("hosting", {"host"});
    play.Barrier("first-joined", HostAndFirst);
    play.Barrier("joined");
    play.Click(at.arrangeButton);
    play.Wait(10);
    play.Barrier("arranging");
    // Slot 2 goes to the first client, slot 3 on past it to the second.
    play.Click(at.slotPlayer[1]);
    play.Wait(5);
    play.Click(at.slotPlayer[2]);
    play.Wait(5);
    play.Click(at.slotPlayer[2]);
    play.Wait(5);
    play.Barrier("handed");
    play.Click(at.startButton);
    play.Wait(20);
    for (const Point row : at.characterRow) {
        play.Click(row);
        play.Wait(5);
        play.Click(at.addButton);
        play.Wait(20);
    }
    play.Click(at.finishButton);
    play.Barrier("in-game");
    play.Click(spots.hostWalk);
    play.Wait(WalkStart);
    play.Barrier("walked");
    play.Barrier("dropped");
    play.Barrier("stepped-aside");
    play.Barrier("at-the-pile");
    play.Barrier("taken");
    // Its character alone walks into the inn's door: the party follows.
    play.Click(at.portrait[0]);
    play.Wait(5);
    play.Click(spots.innDoor);
    play.Wait(WalkStart);
    play.Barrier("travelled");
    // The second client quits and joins again: the host goes back to the
    // arrangement for it and hands it its slot again (the host's since it
    // quit; on past the first client), then plays on.
    play.Barrier("rejoining");
    play.Click(at.slotPlayer[2]);
    play.Wait(5);
    play.Click(at.slotPlayer[2]);
    play.Wait(5);
    play.Barrier("handed-again");
    play.Click(at.startButton);
    play.Wait(10);
    play.Barrier("rejoined");
    play.Barrier("chatted");
    // The save key opens the saved games; the game is saved under a name.
    play.Key(VirtualKey::F5);
    play.Wait(10);
    play.Fill(at.saveNameField, SaveName);
    play.Click(at.saveButton);
    play.Wait(20);
    play.Click(at.savedGamesBack);
    play.Wait(10);
    play.Barrier("saved");
    return play.Finish();
}

// A client: joins (the second after the first), follows the host to the
// arrangement and into the game, walks the party. The first puts its staff
// on the ground and steps aside; the second walks there and takes it up.
// The party travels into the inn, where the second quits (its play ends,
// and the program with it). The first follows the host through the
// arrangement while the second joins again, and chats once all are back.
std::string ClientPlay(const ReplayHeader& header, const Layout& at, const std::string& name, bool first) {
    const SquareSpots spots = SpotsOf(at);
    PlayText play(header);
    play.Wait(60);
    play.Click(at.hostOrJoin);
    play.Wait(10);
    play.Fill(at.nameField, name);
    play.Fill(at.portField, std::to_string(SessionPort));
    play.Barrier("hosting", {"host"});
    if (!first) {
        play.Barrier("first-joined", HostAndFirst);
    }
    play.Click(at.joinButton);
    play.Wait(10);
    if (first) {
        play.Barrier("first-joined", HostAndFirst);
    }
    play.Barrier("joined");
    play.Barrier("arranging");
    play.Barrier("handed");
    play.Barrier("in-game");
    play.Click(first ? spots.firstWalk : spots.secondWalk);
    play.Wait(WalkStart);
    play.Barrier("walked");
    const std::int32_t ownPortrait = first ? FirstClientsPortrait : SecondClientsPortrait;
    if (first) {
        // The staff from its slot onto the ground where it stands.
        play.Click(at.portrait[ownPortrait]);
        play.Wait(5);
        play.Click(at.inventoryButton);
        play.Wait(10);
        play.Click(at.memberSlot[ItemSlot]);
        play.Wait(5);
        play.Click(at.groundSlot[0]);
        play.Wait(10);
        play.Click(at.inventoryBack);
        play.Wait(10);
    }
    play.Barrier("dropped");
    if (first) {
        play.Click(spots.firstAside);
        play.Wait(WalkStart);
    }
    play.Barrier("stepped-aside");
    if (!first) {
        play.Click(spots.secondToDrop);
        play.Wait(WalkStart);
    }
    play.Barrier("at-the-pile");
    if (!first) {
        // The staff from the ground row into the pack.
        play.Click(at.portrait[ownPortrait]);
        play.Wait(5);
        play.Click(at.inventoryButton);
        play.Wait(10);
        play.Click(at.groundSlot[0]);
        play.Wait(5);
        play.Click(at.memberSlot[PackSlot]);
        play.Wait(10);
        play.Click(at.inventoryBack);
        play.Wait(10);
    }
    play.Barrier("taken");
    play.Barrier("travelled");
    if (!first) {
        return play.Finish();
    }
    play.Barrier("rejoining");
    play.Barrier("handed-again");
    play.Barrier("rejoined");
    // A line said to all, the player who came back among them (a player
    // who joins hears only what is said from then on).
    play.Key(VirtualKey::Enter);
    play.Type("HELLO FROM BEA");
    play.Key(VirtualKey::Enter);
    play.Wait(5);
    play.Barrier("chatted");
    play.Barrier("saved");
    return play.Finish();
}

// The second client again, in a new process after it quit: joins the
// running game through the host-or-join screen, follows the host through
// the arrangement back into the game with its character, hears the first
// client's line and waits while the host saves.
std::string RejoinPlay(const ReplayHeader& header, const Layout& at) {
    PlayText play(header);
    play.Wait(60);
    play.Click(at.hostOrJoin);
    play.Wait(10);
    play.Fill(at.nameField, "CAL");
    play.Fill(at.portField, std::to_string(SessionPort));
    play.Click(at.joinButton);
    play.Wait(10);
    play.Barrier("rejoining");
    play.Barrier("handed-again");
    play.Barrier("rejoined");
    play.Barrier("chatted");
    play.Barrier("saved");
    return play.Finish();
}

// The header and the control places from the sample as built now, on a
// headless program of the same settings as the plays'.
Plays MakePlays() {
    Plays plays;
    const maker::BuiltSample& sample = maker::SharedSample();
    if (!sample.built) {
        plays.error = "the sample was not built: " + sample.errors;
        return plays;
    }
    ApplicationOptions options = test::HeadlessOptions();
    options.dataFolder = sample.data;
    Application app(options);
    if (!app.Init()) {
        plays.error = "the program on the sample did not start";
        return plays;
    }
    ReplayHeader header;
    header.programVersion = GameStateReport::Word(GetVersionText());
    const FolderDigest data = ComputeDataDigest(app, sample.data);
    header.dataDigest = data.digest;
    header.dataFiles = data.files;
    // Each process plays in a new, empty user folder, as this program does.
    header.userFolderDigest = ComputeUserDataDigest(*app.world).digest;
    header.seed = PlaySeed;
    header.frameWidth = app.frameWidth;
    header.frameHeight = app.frameHeight;
    if (const char* log = std::getenv("WF_SESSION_PLAY_DEBUG_LOG"); log != nullptr) {
        header.settingsLines = {"[Diagnostics]", "debugLog=1"};
    }

    Layout at;
    MainMenuScreen& menu = *app.mainMenuScreen;
    menu.startingUp = false;
    Show(app, menu);
    at.hostOrJoin = ControlPoint<ButtonControl>(menu, MainMenuScreen::HostOrJoinControlId);
    HostJoinScreen& hostJoin = *GetNumberedScreen<HostJoinScreen>(app);
    Show(app, hostJoin);
    at.nameField = ControlPoint<UiControl>(hostJoin, HostJoinScreen::NameControlId);
    at.portField = ControlPoint<UiControl>(hostJoin, HostJoinScreen::PortControlId);
    at.hostButton = ControlPoint<ButtonControl>(hostJoin, HostJoinScreen::HostControlId);
    at.joinButton = ControlPoint<ButtonControl>(hostJoin, HostJoinScreen::JoinControlId);
    at.arrangeButton = ControlPoint<ButtonControl>(hostJoin, HostJoinScreen::ArrangeControlId);
    PartyArrangementScreen& arrangement = *app.GetPartyArrangementScreen();
    Show(app, arrangement);
    for (std::int32_t slot = 0; slot < PartyArrangementScreen::SlotCount; ++slot) {
        at.slotPlayer[slot] = ControlPoint<ButtonControl>(
            arrangement, PartyArrangementScreen::FirstPlayerControlId + static_cast<std::uint32_t>(slot));
    }
    at.startButton = ControlPoint<ButtonControl>(arrangement, PartyArrangementScreen::StartControlId);
    CharacterCreationScreen& creation = *GetNumberedScreen<CharacterCreationScreen>(app);
    Show(app, creation);
    at.addButton = ControlPoint<ButtonControl>(creation, CharacterCreationScreen::AddControlId);
    at.finishButton = ControlPoint<ButtonControl>(creation, CharacterCreationScreen::FinishControlId);
    auto* list = FindLayoutControl<TextAreaControl>(creation.GetPanelSet(), PanelledScreen::OwnPanelId,
                                                    CharacterCreationScreen::CharactersControlId);
    if (list == nullptr) {
        plays.error = "the character list is not there";
        return plays;
    }
    // The first three lines that are characters.
    const platform::Rect rect = list->GetScreenRect();
    int found = 0;
    for (std::int32_t row = 0; row < list->GetLineCount() && found < 3; ++row) {
        const TextAreaLine* line = list->GetEntryOfLine(row);
        if (line != nullptr && line->value >= 0) {
            at.characterRow[found++] = {rect.left + 8,
                                        rect.top + row * list->lineHeight + list->lineHeight / 2};
        }
    }
    if (found < 3) {
        plays.error = "the character list shows fewer than three characters";
        return plays;
    }
    at.middle = {app.frameWidth / 2, app.frameHeight / 2};
    GameScreen& game = *app.gameScreen;
    game.LoadPanels();
    for (std::int32_t slot = 0; slot < PartyArrangementScreen::SlotCount; ++slot) {
        at.portrait[slot] =
            ControlPoint<UiControl>(game, static_cast<std::uint32_t>(slot), GameScreen::PartySlotPanelId);
    }
    at.inventoryButton = ControlPoint<UiControl>(game, InventoryBarIndex, GameScreen::ScreenBarPanelId);
    InventoryScreen& inventory = *GetNumberedScreen<InventoryScreen>(app);
    Show(app, inventory);
    for (std::int32_t slot = 0; slot < InventoryScreen::MemberSlotCount; ++slot) {
        at.memberSlot[slot] = ControlPoint<UiControl>(
            inventory, InventoryScreen::FirstMemberSlotControl + static_cast<std::uint32_t>(slot));
    }
    for (std::int32_t place = 0; place < InventoryScreen::GroundSlotCount; ++place) {
        at.groundSlot[place] = ControlPoint<UiControl>(
            inventory, InventoryScreen::FirstGroundSlotControl + static_cast<std::uint32_t>(place));
    }
    at.inventoryBack = ControlPoint<ButtonControl>(inventory, PanelledScreen::BackControlId);
    SavedGamesScreen& savedGames = *GetNumberedScreen<SavedGamesScreen>(app);
    Show(app, savedGames);
    at.saveNameField = ControlPoint<UiControl>(savedGames, SavedGamesScreen::NameControlId);
    at.saveButton = ControlPoint<ButtonControl>(savedGames, SavedGamesScreen::SaveControlId);
    at.savedGamesBack = ControlPoint<ButtonControl>(savedGames, PanelledScreen::BackControlId);
    app.activeScreen = nullptr;

    plays.texts["host"] = HostPlay(header, at);
    plays.texts["client-a"] = ClientPlay(header, at, "BEA", true);
    plays.texts["client-b"] = ClientPlay(header, at, "CAL", false);
    plays.texts["client-b-again"] = RejoinPlay(header, at);
    return plays;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionPlayTest : public ::testing::Test {
protected:
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }
};

TEST_F(SessionPlayTest, TheCommittedPlaysAreTheOnesMadeNow) {
    const Plays plays = MakePlays();
    ASSERT_TRUE(plays.error.empty()) << plays.error;
    const char* write = std::getenv("WF_WRITE_SESSION_PLAYS");
    for (const auto& [player, text] : plays.texts) {
        SCOPED_TRACE(player);
        const std::filesystem::path file = PlayFolder() / (player + ".replay");
        if (write != nullptr && std::string(write) == "1") {
            ASSERT_TRUE(test::WriteFile(file, text));
        }
        EXPECT_EQ(ReadAll(file), text)
            << "the play differs from the one the sample makes now; renew it with WF_WRITE_SESSION_PLAYS=1";
        // Each reads as a replay.
        const ReplayParseResult parsed = ParseReplayText(ReadAll(file));
        EXPECT_TRUE(parsed.file) << parsed.error;
    }
}

// ---- One player's process: its own folders, output in files of the test.
class PlayerProcess {
public:
    // The process plays the play of that name, in folders of that name, and
    // meets the others at the barriers as the player.
    PlayerProcess(const std::filesystem::path& home, const std::string& play, const std::string& player,
                  const std::filesystem::path& syncFolder, const std::filesystem::path& dataFolder)
        : outPath_(home / (play + ".out")), errPath_(home / (play + ".err")) {
        const std::filesystem::path own = home / play;
        for (const char* kind : {"config", "user", "state", "runtime"}) {
            std::filesystem::create_directories(own / kind);
        }
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable = *entry;
            if (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("SDL_", 0) == 0 ||
                variable.rfind("XDG_", 0) == 0 || variable.rfind("HOME=", 0) == 0) {
                continue;
            }
            environment.push_back(variable);
        }
        environment.push_back("HOME=" + own.string());
        environment.push_back("XDG_STATE_HOME=" + (own / "state").string());
        environment.push_back("XDG_RUNTIME_DIR=" + (own / "runtime").string());
        environment.push_back("SDL_VIDEODRIVER=dummy");
        environment.push_back("SDL_AUDIODRIVER=dummy");
        std::vector<std::string> arguments = {WAYFARER_PROGRAM, "--headless",
                                              "--data",         dataFolder.string(),
                                              "--config-dir",   (own / "config").string(),
                                              "--user-dir",     (own / "user").string(),
                                              "--replay",       (PlayFolder() / (play + ".replay")).string(),
                                              "--sync-dir",     syncFolder.string(),
                                              "--sync-name",    player};
        userFolder_ = own / "user";
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, WAYFARER_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PlayerProcess() { Kill(); }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit status once it ended (-1: by a signal); nothing while it runs.
    std::optional<int> Poll() {
        if (!status_ && pid_ > 0) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
        }
        return status_;
    }
    void Kill() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
        }
    }
    std::string Errors() const { return ReadAll(errPath_); }
    const std::filesystem::path& UserFolder() const { return userFolder_; }

private:
    std::filesystem::path outPath_;
    std::filesystem::path errPath_;
    std::filesystem::path userFolder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(SessionPlayTest, ThreePlayersPlayTheirSessionAsThreeProcesses) {
    const maker::BuiltSample& sample = maker::SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    test::TempFolder temporary;
    // WF_SESSION_PLAY_KEEP names a folder that keeps the run's files (its
    // views, each process's output) for a look after it.
    const char* keep = std::getenv("WF_SESSION_PLAY_KEEP");
    const std::filesystem::path home = keep != nullptr ? std::filesystem::path(keep) : temporary.Path();
    const std::filesystem::path sync = home / "sync";
    std::filesystem::remove_all(sync);
    std::filesystem::create_directories(sync);
    // The second client's play ends when it quits; once its process has
    // ended, the same player plays on in a new one (its folders new too).
    struct Player {
        std::string play;
        std::string name;
        std::unique_ptr<PlayerProcess> process;
    };
    std::vector<Player> players;
    for (const std::string& name : Everyone) {
        players.push_back({name, name, std::make_unique<PlayerProcess>(home, name, name, sync, sample.data)});
        ASSERT_TRUE(players.back().process->Started()) << name;
    }
    bool rejoinStarted = false;
    const auto deadline = std::chrono::steady_clock::now() + RunBound;
    bool allEnded = false;
    while (!allEnded && std::chrono::steady_clock::now() < deadline) {
        if (!rejoinStarted && players[2].process->Poll() == std::optional<int>(0)) {
            players.push_back(
                {"client-b-again", "client-b",
                 std::make_unique<PlayerProcess>(home, "client-b-again", "client-b", sync, sample.data)});
            ASSERT_TRUE(players.back().process->Started()) << "client-b-again";
            rejoinStarted = true;
        }
        allEnded = true;
        for (Player& player : players) {
            allEnded = allEnded && player.process->Poll().has_value();
        }
        std::this_thread::sleep_for(50ms);
    }
    for (Player& player : players) {
        SCOPED_TRACE(player.play);
        const std::optional<int> status = player.process->Poll();
        player.process->Kill();
        ASSERT_TRUE(status.has_value()) << "it did not end within the bound\n" << player.process->Errors();
        EXPECT_EQ(*status, 0) << player.process->Errors();
    }
    ASSERT_TRUE(rejoinStarted) << "the second client did not quit";
    // What the host saw at the barriers, which every peer named there saw
    // alike.
    const struct {
        const char* barrier;
        std::vector<std::string> facts;
        std::vector<std::string> absent;
    } seen[] = {
        // The staff left the first client's character for a pile where it
        // stands, on every peer...
        {"dropped@host",
         {"area.AR0100.containers 1", "area.AR0100.container.pile@416,480.slot.0 STAFF 1"},
         {"party.1.slot.35 STAFF 1"}},
        // ...and the second's took it up: the pile is empty.
        {"taken@host", {"party.2.slot.18 STAFF 1"}, {"party.1.slot.35 STAFF 1"}},
        {"travelled@host",
         {"areas.of.party AR0101", "party.0.area AR0101", "party.1.area AR0101", "party.2.area AR0101"},
         {}},
        // The second client quit and joined again: its slot was the host's
        // until the host handed it back.
        {"rejoining@host", {"session.players ann bea cal", "session.phase 1", "session.slot.2 ann"}, {}},
        {"rejoined@host",
         {"session.players ann bea cal", "session.phase 0", "session.slot.2 cal", "party.2.area AR0101",
          "party.2.slot.18 STAFF 1"},
         {}},
        {"chatted@host",
         {"party.size 3", "session.players ann bea cal", "session.phase 0", "session.slot.1 bea",
          "session.slot.2 cal", "chat.last [bea]_ hello_from_bea"},
         {}},
    };
    for (const auto& barrier : seen) {
        SCOPED_TRACE(barrier.barrier);
        const std::vector<std::string> view = Lines(ReadAll(sync / barrier.barrier));
        for (const std::string& fact : barrier.facts) {
            EXPECT_TRUE(Holds(view, fact)) << fact << " in\n" << ReadAll(sync / barrier.barrier);
        }
        for (const std::string& fact : barrier.absent) {
            EXPECT_FALSE(Holds(view, fact)) << fact << " in\n" << ReadAll(sync / barrier.barrier);
        }
    }
    // Nothing of the staff is left on the ground.
    for (const std::string& line : Lines(ReadAll(sync / "taken@host"))) {
        EXPECT_FALSE(line.rfind("area.", 0) == 0 && line.find(" STAFF ") != std::string::npos) << line;
    }
    // The host's save is in its user folder, its game image with it (the
    // name as typed: the keys give small letters).
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    bool saved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "host" / "user")) {
        saved =
            saved || (entry.is_regular_file() && lower(entry.path().filename().string()) == "gamedata.sav" &&
                      lower(entry.path().parent_path().filename().string()) == lower(SaveName));
    }
    EXPECT_TRUE(saved) << "no save " << SaveName << " under " << (home / "host" / "user").string();
}

}  // namespace
}  // namespace wf
