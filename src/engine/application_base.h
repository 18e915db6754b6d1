#pragma once
// The engine's application: owns the window, the run loop, the engine
// services (resources, display, sound and music, texts' files, the session
// transport) and the worker threads, and calls the game through virtual hooks.
//
// Life: the game's application builds the base, reads its settings into the
// members below, registers its screens and calls Run, which opens the
// window, calls the set-up hooks, starts the three worker threads (tick,
// network service, resource service), runs the loop of events and frames
// until quitRequested is set, then stops the threads, writes the settings
// back (OnBaseCommand(-1, 0, 0)) and closes the window.
//
// Threads: the run loop (main thread) reads input and draws; the tick
// thread runs the world; the network thread polls the session transport;
// the resource thread serves the resource manager. Flags written by one
// thread and read by another are atomics. The session transport and the
// session bytes are guarded by the session lock (OpenSession, CloseSession,
// PollSession), which no one holds across a wait; the run loop never waits
// for a worker while holding it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/display_device.h"
#include "engine/file_locator.h"
#include "engine/music_player.h"
#include "engine/progress_tracker.h"
#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/session_service.h"
#include "engine/session_transport.h"
#include "engine/sound_system.h"
#include "platform/event.h"
#include "platform/rect.h"
#include "platform/settings_file.h"
#include "platform/window_events.h"

namespace wf {

namespace platform {
class Window;
}
namespace platform {
class CriticalSection;
}

class ScreenBase;
class ScreenVideo;

// The screen being shown, which two threads reach: the game thread's end of
// frame hands it over while the run loop reads it to draw and to pass input
// on. Reads and writes of the pointer are atomic; it reads like a pointer.
class SharedScreenPointer {
public:
    SharedScreenPointer() = default;
    SharedScreenPointer(const SharedScreenPointer&) = delete;
    SharedScreenPointer& operator=(const SharedScreenPointer&) = delete;
    SharedScreenPointer& operator=(ScreenBase* screen) {
        value_.store(screen);
        return *this;
    }
    ScreenBase* Get() const { return value_.load(); }
    operator ScreenBase*() const { return value_.load(); }
    ScreenBase* operator->() const { return value_.load(); }

private:
    std::atomic<ScreenBase*> value_{nullptr};
};

// What the run loop is started with: the program's arguments and how it
// shows its window.
struct RunArguments {
    std::vector<std::string> arguments;
    // Drawing and event handling once per this many ms (the display rate).
    std::uint32_t frameIntervalMs = 16;
    // When not 0 the run ends once the world has ticked this often (tests).
    std::uint32_t stopAfterTicks = 0;
};

class ApplicationBase {
public:
    // The window's base size; the screen modes are multiples and extensions of it.
    static constexpr std::int32_t BaseWidth = 640;
    static constexpr std::int32_t BaseHeight = 480;

    ApplicationBase();
    virtual ~ApplicationBase();
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    // Runs the program until it is to end; answers the exit code.
    int Run(const RunArguments& arguments);

    // Screens in slot order; the first registered is not special (see startScreen).
    void RegisterScreen(ScreenBase* screen);
    const std::vector<ScreenBase*>& GetRegisteredScreens() const { return screens_; }
    // Called by the game once its main resource folder is added: the
    // resource manager and the sound system become the active ones.
    void BeginInit();

    // The session: shares the transport and sets the session bytes under
    // the session lock; CloseSession lets the session's share go. The one who
    // made the transport may keep a share of its own (a joining screen asks
    // it whether the host took the join), so the transport lives on until
    // both have let it go. PollSession polls
    // it (the network thread) on a share taken under the lock, not under it,
    // answering -1 without a usable session: none, not multiplayer, or no
    // local player yet.
    void OpenSession(std::shared_ptr<SessionTransport> transport, bool host, std::int32_t localPlayer);
    void CloseSession();
    int PollSession();
    bool IsSessionUsable();
    // A share of the session's transport (null without one), taken under the
    // session lock: for a reader on another thread than the session's own.
    std::shared_ptr<SessionTransport> GetSessionShare();

    // Asks the drawing side for a frame and waits until it has drawn one,
    // at most timeoutMs (a negative or longer timeout waits MaxDrawWaitMs);
    // ends early once quitRequested is set. On the
    // drawing thread itself, or while no run loop draws, it answers false
    // at once. The overlay form waits for the overlay's frame.
    static constexpr int MaxDrawWaitMs = 10000;
    bool WaitForFrameDrawn(int timeoutMs);
    bool WaitForOverlayDrawn(int timeoutMs);
    // Waits, each at most timeoutMs, until the drawing side has answered the
    // overlay's and the frame's requests that are pending (it asks for
    // nothing new).
    void WaitForDrawingSide(int timeoutMs);
    // True while a run loop draws frames (and so answers the requests).
    bool IsDrawingFrames() const { return drawing_.load(); }

    // The settings file every setting is read from and written to.
    platform::SettingsFile& GetSettingsFile() { return *settingsFile_; }
    void SetSettingsFile(std::unique_ptr<platform::SettingsFile> file);

    ResourceIndex& GetResourceIndex() { return resourceManager.GetIndex(); }
    platform::Window* GetWindow() const { return window_.get(); }
    ScreenVideo* GetScreenVideo() const { return screenVideo_.get(); }

    // Hooks the game supplies (the base's own answers in brackets).
    // The thread bodies [register and wait for the stop flag].
    virtual void TickThreadMain();
    virtual void NetworkThreadMain();
    virtual void ResourceThreadMain();
    // Values a world tick passes through to the base tick unread; the tick
    // thread passes zeros.
    using WorldTickValues = std::array<std::int32_t, 5>;
    // One world tick [counts the tick].
    virtual void RunWorldTick(const WorldTickValues& values);
    // The resource types [the engine's own].
    virtual std::unique_ptr<ResourceFile> CreateResource(std::uint16_t type);
    virtual std::string& GetExtension(std::uint16_t type, std::string& out);
    virtual std::uint16_t GetTypeCode(std::string_view extension);
    // Set-up before the first frame [nothing].
    // Called by each frame after the screen drew and before the cursor is
    // drawn (the game's cursor steps its animation here).
    virtual void BeforeCursorDrawn(VideoSurface& /*surface*/) {}
    // Called by each frame before anything is drawn: true when the game drew
    // (or kept) the frame itself, a full-screen display in place of the
    // active screen, so the frame is neither cleared nor drawn over.
    virtual bool DrawFullScreenDisplay(VideoSurface& /*surface*/) { return false; }
    // The lock the run loop holds around each frame and the input it
    // handles; a screen switch made on another thread takes it too, so a
    // frame never sees half a switch. Null: none.
    virtual platform::CriticalSection* GetFrameLock() { return nullptr; }
    // Called once the start screen is active, before the first frame.
    virtual void OnRunStarted() {}
    // Where each frame takes its input: the next event for the frame, false
    // when there is none [the window system's next event]. A recorded play
    // writes what it hands on; a replay hands on its recorded events.
    virtual bool TakeWindowEvent(platform::WindowEvent& event);
    // Called by the run loop after each frame [nothing]: a recorded play
    // steps the world here.
    virtual void OnFrameFinished() {}
    // The presentation (the window and the frame's surfaces) was opened
    // (true) or is about to close (false) [nothing].
    virtual void OnPresentationChanged(bool /*open*/) {}
    // The window was minimised (true) or shown again (false): nothing drawn
    // meanwhile is seen [nothing].
    virtual void OnWindowMinimised(bool /*minimised*/) {}
    virtual void SetUpFont() {}
    virtual void SetUpMusic() {}
    virtual void ReadRuntimeSettings() {}
    // Notifications and commands [nothing].
    virtual void OnNotify(std::int32_t /*first*/, std::int32_t /*second*/) {}
    // A command to the base; code -1 is the close of the program. The two
    // values travel with the code.
    virtual void OnBaseCommand(std::int32_t /*code*/, std::int32_t /*firstValue*/,
                               std::int32_t /*secondValue*/) {}
    virtual void ForwardOne(std::int32_t /*value*/) {}
    virtual void ForwardNone() {}
    // The window's caption and the exit prompt [fixed texts].
    virtual std::string GetTitle() const { return "Application"; }
    virtual std::uint32_t GetExitPromptStyle() const { return ExitPromptYesNoDefaultNo; }
    virtual std::string GetExitPromptText() const { return "Quit?"; }

    // The exit prompt's style bits: yes and no buttons, the second the default.
    static constexpr std::uint32_t ExitPromptYesNo = 0x4;
    static constexpr std::uint32_t ExitPromptSecondDefault = 0x100;
    static constexpr std::uint32_t ExitPromptYesNoDefaultNo = 0x124;
    // Asks the exit prompt; true when the program is to end.
    virtual bool ConfirmExit();

    // Engine services.
    ResourceManager resourceManager;
    DisplayDevice displayDevice;
    SoundSystem soundSystem;
    MusicPlayer musicPlayer;
    FileLocator fileLocator;
    ProgressTracker progressTracker;
    SessionService firstSessionService;
    SessionService secondSessionService;

    // The transport of the running session; null when none exists.
    std::shared_ptr<SessionTransport> session;
    // The session bytes: written under the session lock, read by the game
    // and the network thread without it, so each is an atomic.
    // 1 while a multiplayer session runs.
    std::atomic<std::uint8_t> isMultiplayer{0};
    // 1 on the session's host.
    std::atomic<std::uint8_t> isHost{0};
    // This peer's player handle.
    std::atomic<std::int32_t> localPlayerId{0};
    // The host's player slot, -1 none.
    std::atomic<std::int32_t> hostSlot{-1};
    // The screen being shown (see SharedScreenPointer).
    SharedScreenPointer activeScreen;
    // While set, the world tick runs without the message pump and the end of
    // frame.
    std::atomic<std::uint8_t> frameHooksSuspended{0};
    // Set to ask the run loop for a frame (the tick thread sets it after each
    // world tick; long operations set it and wait); the drawing side clears
    // it after it has drawn a frame.
    std::atomic<std::int32_t> frameReady{0};
    // Counts the world ticks.
    std::atomic<std::uint32_t> tickCounter{0};
    // Set when the application must end.
    std::atomic<std::int32_t> quitRequested{0};

    // The same request for the progress overlay's frame.
    std::atomic<std::int32_t> overlayDrawRequest{0};
    // The screen the run loop shows first.
    ScreenBase* startScreen = nullptr;
    // Tests and a headless peer: the dummy video and audio drivers, message
    // boxes to the log.
    bool headless = false;

    // Window and display state (read from the settings by the game).
    std::string displayDriver;
    std::uint8_t doubleByteInput = 0;
    std::int32_t alternateDrawing = 0;
    std::int32_t alternateFullScreen = 0;
    std::uint8_t fullScreen = 0;
    std::uint8_t fullScreenForced = 0;
    std::uint8_t fullScreenAtStart = 0;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    std::int32_t optionC = 1;
    std::int32_t runtimeOption1 = 0;
    std::int32_t runtimeOption2 = 0;
    std::int32_t runtimeOption3 = 0;
    std::int32_t runtimeOption4 = 0;
    std::uint8_t runtimeOption5 = 1;
    std::uint8_t runtimeOption6 = 0;
    std::int32_t runtimeOption7 = 768;
    // The display settings of the active screen's drawing: two levels.
    std::uint8_t displayLevelA = 0;
    std::uint8_t displayLevelB = 0;
    // The frame's size in pixels (set by the game from its screen mode).
    std::int32_t frameWidth = BaseWidth;
    std::int32_t frameHeight = BaseHeight;
    std::int32_t frameTileSurfaces = 0;
    // The last mouse point, in frame pixels.
    std::atomic<std::int32_t> lastMouseX{0};
    std::atomic<std::int32_t> lastMouseY{0};

    // Thread members.
    std::atomic<std::int32_t> tickThreadStop{0};
    platform::Event tickThreadEnded{platform::EventReset::Manual, false};
    platform::Event tickWakeEvent{platform::EventReset::Manual, false};
    // Frames and world ticks of the last whole second, measured by the run loop.
    std::atomic<std::int32_t> throttleRateA{0};
    std::atomic<std::int32_t> throttleRateB{0};
    std::atomic<std::int32_t> extraSleep{0};
    std::atomic<std::int32_t> worldTickEnabled{1};
    std::atomic<std::int32_t> inWorldTick{0};
    std::atomic<std::uint16_t> priorityChosen{0};
    // The platform family code; 2 selects the tick-priority setting.
    std::int32_t platformCode = 2;
    std::atomic<std::int32_t> networkThreadStop{0};
    // Set to wake the network thread out of its idle waits.
    platform::Event networkWakeEvent{platform::EventReset::Manual, false};
    std::atomic<std::int32_t> resourceThreadStop{0};
    platform::Event resourceStepDone{platform::EventReset::Manual, false};
    // Set to wake the resource thread between its service steps.
    platform::Event resourceWakeEvent{platform::EventReset::Manual, false};

protected:
    // The frame: opens the window (unless headless without one) and the
    // screen's surfaces. False when the window cannot be made.
    virtual bool OpenPresentation();
    void ClosePresentation();
    void StartWorkerThreads();
    void StopWorkerThreads();
    // One turn of the run loop: events, the active screen's tick and its frame.
    void RunFrame();
    void DrawFrame();
    void HandleEvents();

private:
    void MeasureRates(std::uint32_t now);
    bool WaitForCleared(std::atomic<std::int32_t>& request, int timeoutMs);

    std::unique_ptr<platform::SettingsFile> settingsFile_;
    std::vector<ScreenBase*> screens_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<ScreenVideo> screenVideo_;
    std::thread tickThread_;
    std::thread networkThread_;
    std::thread resourceThread_;
    std::mutex sessionMutex_;
    std::atomic<std::thread::id> drawingThread_{};
    std::atomic<bool> drawing_{false};
    std::uint32_t rateWindowStart_ = 0;
    std::uint32_t framesInWindow_ = 0;
    std::uint32_t ticksAtWindowStart_ = 0;
};

}  // namespace wf
