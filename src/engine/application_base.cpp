#include "engine/application_base.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/screen_base.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "engine/worker_thread.h"
#include "platform/critical_section.h"
#include "platform/termination_signals.h"
#include "platform/thread_services.h"
#include "platform/window.h"
#include "platform/window_events.h"

namespace wf {

ApplicationBase::ApplicationBase() : settingsFile_(std::make_unique<platform::SettingsFile>()) {}

ApplicationBase::~ApplicationBase() {
    // Run stops its threads before it returns; a base that never ran has none.
    StopWorkerThreads();
    ClosePresentation();
    CloseSession();
    if (GetActiveSoundSystem() == &soundSystem) {
        SetActiveSoundSystem(nullptr);
    }
    if (GetActiveResourceManager() == &resourceManager) {
        SetActiveResourceManager(nullptr);
    }
}

void ApplicationBase::SetSettingsFile(std::unique_ptr<platform::SettingsFile> file) {
    settingsFile_ = file != nullptr ? std::move(file) : std::make_unique<platform::SettingsFile>();
}

void ApplicationBase::RegisterScreen(ScreenBase* screen) {
    WF_ASSERT(screen != nullptr);
    if (screen != nullptr) {
        screens_.push_back(screen);
    }
}

void ApplicationBase::BeginInit() {
    SetActiveResourceManager(&resourceManager);
    SetActiveSoundSystem(&soundSystem);
}

// Session ----------------------------------------------------------------

void ApplicationBase::OpenSession(std::shared_ptr<SessionTransport> transport, bool host,
                                  std::int32_t localPlayer) {
    {
        const std::lock_guard<std::mutex> hold(sessionMutex_);
        session = std::move(transport);
        isMultiplayer = session != nullptr ? 1 : 0;
        isHost = session != nullptr && host ? 1 : 0;
        localPlayerId = session != nullptr ? localPlayer : 0;
        hostSlot = session != nullptr ? 0 : -1;
    }
    networkWakeEvent.Set();
}

void ApplicationBase::CloseSession() {
    // Let go outside the lock: the last share's destructor may wait for
    // the transport's own thread of work.
    std::shared_ptr<SessionTransport> closing;
    {
        const std::lock_guard<std::mutex> hold(sessionMutex_);
        closing = std::move(session);
        isMultiplayer = 0;
        isHost = 0;
        localPlayerId = 0;
        hostSlot = -1;
    }
    networkWakeEvent.Set();
}

std::shared_ptr<SessionTransport> ApplicationBase::GetSessionShare() {
    const std::lock_guard<std::mutex> hold(sessionMutex_);
    return session;
}

bool ApplicationBase::IsSessionUsable() {
    const std::lock_guard<std::mutex> hold(sessionMutex_);
    return session != nullptr && isMultiplayer != 0 && localPlayerId != 0;
}

int ApplicationBase::PollSession() {
    std::shared_ptr<SessionTransport> polled;
    {
        const std::lock_guard<std::mutex> hold(sessionMutex_);
        if (session == nullptr || isMultiplayer == 0 || localPlayerId == 0) {
            return -1;
        }
        polled = session;
    }
    // Polled on a share, outside the lock: a poll waits on the network, and
    // the network thread polls again at once, so a lock held across it would
    // keep every other thread from the session for as long as it polls.
    return polled->Poll();
}

// Hooks --------------------------------------------------------------------

void ApplicationBase::TickThreadMain() {
    RegisterWorkerThread();
    while (tickThreadStop.load() == 0) {
        // The wake-up is reset by hand: spent here, or every later wait
        // would return at once and the idle thread would spin.
        if (tickWakeEvent.Wait(100)) {
            tickWakeEvent.Reset();
        }
    }
    tickThreadEnded.Set();
}

void ApplicationBase::NetworkThreadMain() {
    RegisterWorkerThread();
    while (networkThreadStop.load() == 0) {
        networkWakeEvent.Wait(1000);
    }
}

void ApplicationBase::ResourceThreadMain() {
    RegisterWorkerThread();
    while (resourceThreadStop.load() == 0) {
        resourceWakeEvent.Wait(100);
    }
}

void ApplicationBase::RunWorldTick(const WorldTickValues&) {
    tickCounter.fetch_add(1);
}

std::unique_ptr<ResourceFile> ApplicationBase::CreateResource(std::uint16_t type) {
    return ResourceManager::CreateDefaultResource(ResourceName(), type);
}

std::string& ApplicationBase::GetExtension(std::uint16_t type, std::string& out) {
    out = wf::GetExtension(type);
    return out;
}

std::uint16_t ApplicationBase::GetTypeCode(std::string_view extension) {
    return wf::GetTypeCode(extension);
}

bool ApplicationBase::TakeWindowEvent(platform::WindowEvent& event) {
    return platform::PollWindowEvent(event);
}

bool ApplicationBase::ConfirmExit() {
    // Nobody can answer a prompt in a headless run: the request (a signal
    // of the operator's) is the answer.
    if (headless) {
        return true;
    }
    const std::uint32_t style = GetExitPromptStyle();
    const bool yesNo = (style & 0xF) == ExitPromptYesNo;
    if (!yesNo) {
        platform::ShowMessageBox(GetTitle(), GetExitPromptText(), platform::MessageBoxButtons::Ok, false);
        return true;
    }
    const bool defaultNo = (style & ExitPromptSecondDefault) != 0;
    return platform::ShowMessageBox(GetTitle(), GetExitPromptText(), platform::MessageBoxButtons::YesNo,
                                    defaultNo) == platform::MessageBoxAnswer::Yes;
}

// Waits for the drawing side -------------------------------------------------

bool ApplicationBase::WaitForCleared(std::atomic<std::int32_t>& request, int timeoutMs) {
    request.store(1);
    // The drawing thread cannot wait for itself, and nothing clears the
    // request while no run loop draws.
    if (!drawing_.load() || drawingThread_.load() == std::this_thread::get_id()) {
        return false;
    }
    // A wait for ever (negative) or longer than the cap would hang a caller
    // whose frame never comes (a window that stopped drawing).
    const auto limit =
        static_cast<std::uint32_t>(timeoutMs < 0 || timeoutMs > MaxDrawWaitMs ? MaxDrawWaitMs : timeoutMs);
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (request.load() != 0) {
        if (quitRequested.load() != 0) {
            return false;
        }
        if (platform::GetTickMilliseconds() - start >= limit) {
            // A frame that does not come for this long stalls its waiter: the
            // log tells when, for the soak and for whoever looks into a hang.
            WriteDebugLogLine("the drawing side did not answer within %u ms", limit);
            return false;
        }
        platform::SleepMilliseconds(1);
    }
    return true;
}

bool ApplicationBase::WaitForFrameDrawn(int timeoutMs) {
    return WaitForCleared(frameReady, timeoutMs);
}

bool ApplicationBase::WaitForOverlayDrawn(int timeoutMs) {
    return WaitForCleared(overlayDrawRequest, timeoutMs);
}

void ApplicationBase::WaitForDrawingSide(int timeoutMs) {
    if (overlayDrawRequest.load() != 0) {
        WaitForOverlayDrawn(timeoutMs);
    }
    if (frameReady.load() != 0) {
        WaitForFrameDrawn(timeoutMs);
    }
}

// The run loop --------------------------------------------------------------

bool ApplicationBase::OpenPresentation() {
    platform::WindowOptions options;
    options.headless = headless;
    options.fullScreen = fullScreen != 0 && !headless;
    options.resizable = true;
    window_ = platform::Window::Open(GetTitle(), frameWidth, frameHeight, options);
    if (window_ == nullptr) {
        // The one line a user needs, whatever the debug settings.
        const std::string reason = platform::GetLastWindowError();
        std::fprintf(stderr, "cannot open a window: %s; set DISPLAY or run with --headless\n",
                     reason.c_str());
        WriteDebugLogLine("cannot open a window: %s", reason.c_str());
        return false;
    }
    screenVideo_ = std::make_unique<ScreenVideo>(displayDevice, frameWidth, frameHeight, frameTileSurfaces);
    if (!screenVideo_->IsValid()) {
        ReportWarning(__LINE__, __FILE__, "screenVideo->IsValid()", "the frame's surfaces could not be made");
        screenVideo_.reset();
        window_.reset();
        return false;
    }
    screenVideo_->GetFrameSurface()->AttachWindow(window_.get());
    SetActiveVideoSurface(screenVideo_->GetFrameSurface());
    OnPresentationChanged(true);
    return true;
}

void ApplicationBase::ClosePresentation() {
    if (screenVideo_ != nullptr) {
        OnPresentationChanged(false);
        ForgetActiveVideoSurface(screenVideo_->GetFrameSurface());
        screenVideo_->GetFrameSurface()->AttachWindow(nullptr);
    }
    screenVideo_.reset();
    window_.reset();
}

void ApplicationBase::StartWorkerThreads() {
    tickThreadStop.store(0);
    networkThreadStop.store(0);
    resourceThreadStop.store(0);
    tickThreadEnded.Reset();
    tickThread_ = std::thread([this] { TickThreadMain(); });
    networkThread_ = std::thread([this] { NetworkThreadMain(); });
    resourceThread_ = std::thread([this] { ResourceThreadMain(); });
}

void ApplicationBase::StopWorkerThreads() {
    tickThreadStop.store(1);
    networkThreadStop.store(1);
    resourceThreadStop.store(1);
    tickWakeEvent.Set();
    networkWakeEvent.Set();
    resourceWakeEvent.Set();
    {
        // A blocking wait of the session on the tick thread looks at the
        // quit request at once.
        const std::lock_guard<std::mutex> hold(sessionMutex_);
        if (session != nullptr) {
            session->WakeTrafficWaiters();
        }
    }
    // The tick thread may end without setting its end event, so the join
    // is the wait.
    if (tickThread_.joinable()) {
        tickThread_.join();
    }
    if (networkThread_.joinable()) {
        networkThread_.join();
    }
    if (resourceThread_.joinable()) {
        resourceThread_.join();
    }
}

void ApplicationBase::HandleEvents() {
    platform::WindowEvent event;
    while (TakeWindowEvent(event)) {
        ScreenBase* screen = activeScreen;
        switch (event.kind) {
            case platform::WindowEventKind::CloseRequested:
                // An operator's signal already decided; nobody is asked twice.
                if (platform::IsTerminationRequested() || ConfirmExit()) {
                    quitRequested.store(1);
                }
                break;
            case platform::WindowEventKind::MouseMove:
                lastMouseX.store(event.x);
                lastMouseY.store(event.y);
                if (screen != nullptr) {
                    screen->OnMouseMove(event.x, event.y);
                }
                break;
            case platform::WindowEventKind::MouseButtonDown:
            case platform::WindowEventKind::MouseButtonUp:
                lastMouseX.store(event.x);
                lastMouseY.store(event.y);
                if (screen != nullptr) {
                    screen->OnMouseButton(event.button,
                                          event.kind == platform::WindowEventKind::MouseButtonDown, event.x,
                                          event.y, event.clicks);
                }
                break;
            case platform::WindowEventKind::KeyDown:
            case platform::WindowEventKind::KeyUp:
                if (screen != nullptr) {
                    screen->OnKey(event.key, event.kind == platform::WindowEventKind::KeyDown);
                }
                break;
            case platform::WindowEventKind::TextInput:
                if (screen != nullptr) {
                    screen->OnTextInput(event.text);
                }
                break;
            case platform::WindowEventKind::TextComposition:
                if (screen != nullptr) {
                    screen->OnTextComposition(event.text);
                }
                break;
            case platform::WindowEventKind::Minimised:
            case platform::WindowEventKind::Restored:
                OnWindowMinimised(event.kind == platform::WindowEventKind::Minimised);
                break;
            case platform::WindowEventKind::None:
                break;
        }
    }
}

void ApplicationBase::DrawFrame() {
    if (screenVideo_ == nullptr) {
        return;
    }
    VideoSurface* surface = screenVideo_->GetFrameSurface();
    if (DrawFullScreenDisplay(*surface)) {
        return;
    }
    surface->BeginFrame(0, 0);
    if (ScreenBase* screen = activeScreen; screen != nullptr) {
        screen->Draw(*surface);
    }
    BeforeCursorDrawn(*surface);
    surface->DrawCursor(lastMouseX.load(), lastMouseY.load(), nullptr);
    surface->Present(0);
}

void ApplicationBase::MeasureRates(std::uint32_t now) {
    ++framesInWindow_;
    if (now - rateWindowStart_ >= 1000) {
        const std::uint32_t ticks = tickCounter.load();
        throttleRateA.store(static_cast<std::int32_t>(framesInWindow_));
        throttleRateB.store(static_cast<std::int32_t>(ticks - ticksAtWindowStart_));
        framesInWindow_ = 0;
        ticksAtWindowStart_ = ticks;
        rateWindowStart_ = now;
    }
}

void ApplicationBase::RunFrame() {
    {
        platform::CriticalSection* frameLock = GetFrameLock();
        std::optional<platform::ScopedLock> frame;
        if (frameLock != nullptr) {
            frame.emplace(*frameLock, platform::WaitForever);
        }
        HandleEvents();
        if (ScreenBase* screen = activeScreen; screen != nullptr) {
            screen->Tick();
        }
        DrawFrame();
    }
    // A frame is drawn: the requests made before it are answered.
    frameReady.store(0);
    overlayDrawRequest.store(0);
    MeasureRates(platform::GetTickMilliseconds());
    tickWakeEvent.Set();
}

int ApplicationBase::Run(const RunArguments& arguments) {
    if (quitRequested.load() != 0) {
        return 0;
    }
    if (platform::IsTerminationRequested()) {
        // Ended before it ran: what the user set is still kept.
        OnBaseCommand(-1, 0, 0);
        return 0;
    }
    if (headless) {
        platform::SetMessageBoxesToLog(true);
    }
    if (!OpenPresentation()) {
        return 1;
    }
    // A headless run mixes without an output device.
    if (!headless) {
        soundSystem.OpenOutput();
    }
    SetUpFont();
    SetUpMusic();
    ReadRuntimeSettings();
    if (startScreen != nullptr) {
        activeScreen = startScreen;
        startScreen->OnActivate();
    }
    OnRunStarted();
    drawingThread_.store(std::this_thread::get_id());
    drawing_.store(true);
    rateWindowStart_ = platform::GetTickMilliseconds();
    ticksAtWindowStart_ = tickCounter.load();
    StartWorkerThreads();

    const std::uint32_t interval = std::max<std::uint32_t>(1, arguments.frameIntervalMs);
    while (quitRequested.load() == 0) {
        if (platform::IsTerminationRequested()) {
            // A signal ends the program as a confirmed close does, unasked.
            quitRequested.store(1);
            break;
        }
        const std::uint32_t frameStart = platform::GetTickMilliseconds();
        RunFrame();
        OnFrameFinished();
        if (arguments.stopAfterTicks != 0 && tickCounter.load() >= arguments.stopAfterTicks) {
            quitRequested.store(1);
            break;
        }
        const std::uint32_t spent = platform::GetTickMilliseconds() - frameStart;
        if (spent < interval) {
            platform::SleepMilliseconds(static_cast<int>(interval - spent));
        }
    }

    drawing_.store(false);
    StopWorkerThreads();
    OnBaseCommand(-1, 0, 0);
    if (ScreenBase* screen = activeScreen; screen != nullptr) {
        screen->OnDeactivate();
    }
    soundSystem.CloseOutput();
    ClosePresentation();
    return 0;
}

}  // namespace wf
