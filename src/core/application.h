#pragma once
// The game's application: the engine application with the game's members,
// the one object that every subsystem reaches through `theApp`.
//
// Life: the constructor reads the start-up settings (in the user's
// configuration folder, or from a text in memory for tests), chooses the
// screen mode and publishes the object as theApp; Init creates the cursor,
// the screens and the world and opens the texts; ApplicationBase::Run runs
// the program; the destructor writes the last settings back and deletes
// what Init created. Its parts are spread over files by theme:
// application.cpp (construction, Init, destruction), application_settings.cpp,
// application_threads.cpp, application_hooks.cpp, application_services.cpp.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_modes.h"
#include "core/world.h"
#include "engine/application_base.h"
#include "engine/font.h"
#include "engine/string_table.h"
#include "messages/message_queue.h"
#include "platform/net_faults.h"
#include "screens/journal_screen.h"
#include "screens/loading_progress_screen.h"
#include "screens/progress_overlay.h"
#include "session/session_message_handler.h"

namespace wf {

class Cursor;
class InputMethod;
class VideoSurface;
class AuxiliaryScreen;
class FurtherScreen;
class GameScreen;
class LauncherScreen;
class MainMenuScreen;
class MoviePlayer;
class PartyArrangementScreen;
class Screen;
class SectionScreen;
class SteppedPlay;
class SoakPlayer;
class StartupScreen;
class WorldMapScreen;

// What the display offers, as the settings checks see it.
struct DisplayFacts {
    std::int32_t desktopWidth = 1920;
    std::int32_t desktopHeight = 1080;
    std::int32_t colourDepth = 32;
};

struct ApplicationOptions {
    // The dummy video and audio drivers and message boxes to the log.
    bool headless = false;
    // Read and write the settings file in the user's configuration folder;
    // when false the settings are `settingsText`, held in memory only.
    bool userSettings = true;
    std::string settingsText;
    // The display's facts; asked of the platform when not given.
    std::optional<DisplayFacts> display;
    // The program's data folder (resources, texts, music).
    std::filesystem::path dataFolder = "data";
    // The folder of the program itself (the external program is started from it).
    std::filesystem::path programFolder;
    // Faults on the session's received datagrams (a soak run's).
    platform::NetFaults netFaults;
};

// Globals of the settings.
extern std::uint32_t boundedValue;
extern std::atomic<std::uint8_t> debugLogEnabled;
extern std::atomic<std::uint8_t> debugLogOption;
extern std::int32_t resourceModeFlag;
extern std::uint8_t mainTextTableId;
extern std::uint8_t altTextTableId;
// The byte the interface controls read (SetUiModeByte).
extern std::atomic<std::uint8_t> uiModeByte;

class Application : public ApplicationBase {
public:
    static constexpr std::int32_t ObjectSlotCount = 23;
    static constexpr std::int32_t FirstScreenSlot = 2;
    static constexpr std::int32_t RegisteredScreenCount = 21;

    // Publishes itself as theApp; user settings and the real display.
    Application();
    explicit Application(const ApplicationOptions& options);
    // Stops being theApp when it still is.
    ~Application() override;

    // Creates the owned objects and opens the texts. False, with a report
    // and quitRequested set, when an object could not be made.
    bool Init();

    World* GetWorld() { return world.get(); }
    PartyArrangementScreen* GetPartyArrangementScreen() { return partyArrangementScreen.get(); }
    MainMenuScreen* GetMainMenuScreen() { return mainMenuScreen.get(); }
    // The screen in an object slot 2..22, or null.
    Screen* GetScreenSlot(std::int32_t slot) const;
    // The inventory screen and the character-record screen.
    Screen* GetScreenObject5() const { return GetScreenSlot(5); }
    Screen* GetScreenObject6() const { return GetScreenSlot(6); }
    Screen* GetScreenObject15() const { return GetScreenSlot(15); }

    // Settings (application_settings.cpp).
    void ReadRuntimeSettings() override;
    void WriteSettings();
    // Adds each start-up key that the settings file lacks, with the value in
    // effect (the writer calls it last).
    void WriteMissingStartupKeys();
    std::uint8_t ToggleFullScreen(bool save);
    void SetDisplayOption(std::int32_t index, std::uint8_t value, std::uint8_t changed);
    void WriteColourDepth(std::int32_t bits);
    std::int32_t ReadSettingA();
    std::int32_t ReadSettingPair();
    std::int32_t ReadSettingB();
    // The start-up messages shown while the settings were read (11, 12).
    const std::vector<std::int32_t>& GetStartupMessages() const { return startupMessages_; }
    const ScreenMode& GetScreenMode() const { return screenMode_; }

    // Threads (application_threads.cpp).
    void TickThreadMain() override;
    void NetworkThreadMain() override;
    void ResourceThreadMain() override;
    // One pass of the tick thread's loop; false when the
    // thread is to end at once.
    bool RunTickPass();
    // ---- Work a screen hands to the tick thread: a click runs under the
    // frame's lock, so what waits for a disk or a peer (loading, saving,
    // hosting, joining) runs there instead, in the order queued. Any thread.
    void QueueScreenJob(std::function<void()> job);
    // Tick thread, each pass (also while no game runs): runs the queued
    // jobs; answers how many ran.
    std::int32_t RunScreenJobs();
    // Any thread: how many jobs wait.
    [[nodiscard]] std::size_t CountScreenJobs() const;

    // Tick, loading and session hooks (application_hooks.cpp).
    void RunWorldTick(const WorldTickValues& values) override;
    // ---- Tick thread, after the pump and before the areas update: the
    // clock resumes the drawing asked for and the queued pointer events.
    void RunAreaRequests();
    // ---- Tick thread, right after RunAreaRequests: the update step of
    // every loaded area, in slot order.
    void UpdateAreas();
    // ---- End of the area updates.
    void DrawLoadingProgress(const std::array<std::int32_t, 11>& values);
    void SendLoadProgress();
    // The progress overlay's seven values, passed on to ProgressOverlay::Update.
    void UpdateProgressOverlay(const std::array<std::int32_t, 7>& values);
    void OnPeerConnected(std::int32_t playerHandle, const std::string& peerName);
    void OnPlayerSlotReset(std::int32_t playerHandle);
    void OnPlayerJoined(std::int32_t playerHandle, std::int32_t value);
    void OnSessionStarted();
    void RequestTransportFlag();
    void OnSessionEnded(std::string& text1, std::string& text2, std::string& text3);
    void GetSessionTexts(std::string& text1, std::string& text2, std::string& text3);
    std::int32_t DescribeForTransport(std::uint8_t kind, std::unique_ptr<std::uint8_t[]>& buffer,
                                      std::size_t& length);
    std::int32_t ClassifyPacket(const std::uint8_t* packet, std::size_t length) const;
    // The music, movie, font, launch and command hooks.
    void SetUpMusic() override;
    std::unique_ptr<std::vector<std::string>> ListSeenMovies();
    void MarkMovieSeen(std::string_view movieName);
    void SetUpFont() override;
    // ---- Interface (application_services.cpp).
    // The frame's cursor step, before the cursor is drawn.
    void BeforeCursorDrawn(VideoSurface& surface) override;
    // The game screen's drawing lock: the run loop holds it around each
    // frame and its input, a screen switch on another thread takes it.
    platform::CriticalSection* GetFrameLock() override;
    // Hands over from the start-up screen to the screen that follows it.
    void OnRunStarted() override;
    // The number of draws an invalidated panel or control repaints on.
    void SetDisplayPageCount(std::uint8_t count);
    // The input method: offered (the double-byte settings ask for it), and its object.
    std::uint8_t inputMethodOffered = 0;
    InputMethod* GetInputMethodObject() const;
    void OnNotify(std::int32_t first, std::int32_t second) override;
    // ---- Recorded play (core/stepped_play.h): while one is set (before
    // Run, by its owner, who keeps it until Run returns) the run loop takes
    // its input through it and it steps the world after each frame; the
    // tick thread then waits idle.
    SteppedPlay* recordedPlay = nullptr;
    // ---- A soak run's own play (core/soak_player.h): set like
    // recordedPlay, in the normal real-time run; it adds its input to the
    // window's and is told how long each frame and each world tick took.
    SoakPlayer* soakPlay = nullptr;
    // The faults a session's network endpoints put on what they receive
    // (none unless the command line asks).
    platform::NetFaults netFaults;
    bool TakeWindowEvent(platform::WindowEvent& event) override;
    void OnFrameFinished() override;
    void OnBaseCommand(std::int32_t code, std::int32_t firstValue, std::int32_t secondValue) override;
    std::string& GetBuiltText(std::string& out) const;
    void ForwardOne(std::int32_t value) override;
    void ForwardNone() override;
    // Resource types: the game's twenty, the engine's for every other.
    std::unique_ptr<ResourceFile> CreateResource(std::uint16_t type) override;
    std::string& GetExtension(std::uint16_t type, std::string& out) override;
    std::uint16_t GetTypeCode(std::string_view extension) override;

    // Queries and services for the base class (application_services.cpp).
    std::string GetTitle() const override;
    std::uint32_t GetExitPromptStyle() const override { return exitPromptStyle; }
    std::string GetExitPromptText() const override;
    std::string GetSettingsFileName() const;
    std::string GetFixedName(std::int32_t which) const;
    std::string GetTextA() const;
    std::string GetTextB() const;
    const std::string* GetTextAddress() const;
    // The ten constant queries, by number 0..9: 6, 7, 5, 1, 2, 9, 10, 11, 12 and 21.
    static std::int32_t GetConstant(std::int32_t which);
    SessionMessageHandler* GetSessionMessageHandler() { return &sessionMessageHandler; }
    std::int32_t GetBaseQueryValue() const { return baseQueryValue; }
    std::int32_t ClassifyCode(std::int32_t code) const;
    std::int32_t GetWorldOption() const;
    // The world's rule-table details of a named entry; 0 without a world.
    std::uint8_t QueryRuleEntry(std::string_view name, std::uint32_t& a, float& b, float& c, float& d,
                                float& e) const;
    std::int32_t GetVolumeAttenuation() const;
    void ApplyVolumes();
    void InvalidateActiveScreen();
    void SetUiModeByte(std::uint8_t value);
    std::int32_t IsTimersPausedState() const;
    void SetLoadingRepaintRequest(std::int32_t value) { loadingProgressScreen.repaintRequest.store(value); }
    void SetOverlayRepaintRequest(std::int32_t value) { progressOverlay.repaintRequest.store(value); }
    void ReleaseFontResources();
    // The text of a string id (empty when the table has none).
    std::string GetText(std::int32_t stringId) const;

    // The object slots: 0 the cursor, 1 the world, 2 to 22 the screens.
    std::unique_ptr<Cursor> cursor;
    std::unique_ptr<World> world;
    std::unique_ptr<StartupScreen> startupScreen;                    // slot 2
    std::unique_ptr<MoviePlayer> moviePlayer;                        // slot 3
    std::unique_ptr<PartyArrangementScreen> partyArrangementScreen;  // slot 18
    std::unique_ptr<MainMenuScreen> mainMenuScreen;                  // slot 4
    std::unique_ptr<LauncherScreen> launcherScreen;                  // slot 11
    std::unique_ptr<GameScreen> gameScreen;                          // slot 16
    std::unique_ptr<WorldMapScreen> worldMapScreen;                  // slot 20
    std::unique_ptr<SectionScreen> sectionScreen;                    // slot 21
    // The further screens by slot: those with a role of their own (the
    // numbered screens, screens/numbered_screens.h) and the rest.
    std::array<std::unique_ptr<FurtherScreen>, ObjectSlotCount> furtherScreens;
    // The further screen that script opcode 309 switches to (slot 22).
    AuxiliaryScreen* auxiliaryScreen = nullptr;

    // The members in the order they are built (and destroyed in reverse).
    StringTable stringTable;
    LoadingProgressScreen loadingProgressScreen;
    ProgressOverlay progressOverlay;
    SessionMessageHandler sessionMessageHandler;
    MessageQueue messageQueue;
    std::int32_t baseQueryValue = 0;
    std::uint32_t exitPromptStyle = 0;
    std::uint32_t exitPromptTextId = 0;
    std::uint8_t baseFlag = 1;
    std::array<BorderStrip, 4> borderStrips{};
    std::int32_t worldImageFlag = 1;
    std::int32_t driverConfirmed = 1;
    std::int32_t doubleSizeUi = 0;
    std::int32_t doubleSizeActionBar = 0;
    std::int32_t moviesDisabled = 0;
    std::atomic<std::int32_t> launchRequested{0};
    Font uiFont;
    std::atomic<std::int32_t> tickNowRequested{0};
    std::int32_t optionA = 1;
    std::int32_t optionB = 1;
    std::int32_t pathNodePoolSize = 0;

    // ---- What the area view reads of the application.
    // The video option: nonzero takes the accelerated drawing paths (drawn
    // by the same software calls here).
    std::int32_t acceleratedVideo = 0;
    // Raised once per area update; objects stagger their work by it.
    std::atomic<std::uint32_t> frameCounter{0};
    // ---- End of the area view's block.
    // ---- What the strikes read of the application.
    // A display option: nonzero draws strikes translucent (drawing thread reads it).
    std::atomic<std::int32_t> translucentStrikes{0};
    // ---- End of the strikes' block.
    // ---- What the log reads of the journal screen.
    // The journal screen's state that the log reads.
    JournalScreen journalScreen;
    // ---- End of the journal's block.
    // ---- The full-screen wait displays (the loading display and the
    // progress overlay) and what they read of the application.
    // Main thread, in place of the active screen's frame while a display
    // shows: true when a display owns the frame.
    bool DrawFullScreenDisplay(VideoSurface& surface) override;
    // While the loading display shows, the progress tracker's state is
    // reported to it as a progress frame (the loading code fills the
    // tracker; nobody else reports for it). Main thread.
    void ReportTrackedProgress();
    // Set while the display cannot take a frame (the displays wait for it,
    // bounded) and while nothing may be drawn.
    std::atomic<std::uint8_t> displayBusy{0};
    std::atomic<std::uint8_t> drawingSuspended{0};
    // While 0 the overlay takes no draw requests.
    std::atomic<std::uint8_t> overlayDrawEnabled{1};
    // Their setters (any thread). The display is busy while the
    // presentation is closed; drawing is suspended while the window is
    // minimised; a playing movie owns the display and takes the overlay's
    // draw requests away.
    void SetDisplayBusy(bool busy) { displayBusy.store(busy ? 1 : 0); }
    void SetDrawingSuspended(bool suspended) { drawingSuspended.store(suspended ? 1 : 0); }
    void SetOverlayDrawEnabled(bool enabled) { overlayDrawEnabled.store(enabled ? 1 : 0); }
    void OnPresentationChanged(bool open) override { SetDisplayBusy(!open); }
    void OnWindowMinimised(bool minimised) override { SetDrawingSuspended(minimised); }
    // ---- End of the wait displays' block.

private:
    mutable std::mutex screenJobsLock_;
    std::vector<std::function<void()>> screenJobs_;

    void ReadStartupSettings(const DisplayFacts& display);
    void ShowStartupMessage(std::int32_t messageId);
    bool CreateOwnedObjects();
    void OpenTexts();
    void ResetScreenSlot(std::int32_t slot);
    void LaunchExternalProgram();

    ApplicationOptions options_;
    DisplayFacts display_;
    ScreenMode screenMode_;
    std::vector<std::int32_t> startupMessages_;

public:
    // The text ids and values the loading screen draws, in its order: the
    // title's text id first, the display flag fourth, the second text's id
    // fifth.
    using ProgressScreenValues = std::array<std::int32_t, 9>;
    // Shows (show 1) or takes down (show 0) the loading progress screen; the
    // last value is 255 at every call. Everything goes to DrawLoadingProgress.
    virtual void ShowProgressScreen(std::uint8_t show, const ProgressScreenValues& values, std::uint8_t last);
    // Told once a game has been set up in the World (while its options are
    // read and before its objects are made), and once a game has been torn
    // down (before the object table is emptied). The engine keeps no game
    // state of its own, so neither does anything here.
    virtual void OnGameSetUp();
    virtual void OnGameCleared();
};

// The application; set by its constructor.
extern Application* theApp;

}  // namespace wf
