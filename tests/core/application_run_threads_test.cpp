// The headless application run with its threads: the window on SDL's dummy
// driver, the tick, network and resource threads, ended by the tick count.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_threads.h"
#include "core/play_replayer.h"
#include "engine/loopback_session_transport.h"
#include "engine/screen_base.h"
#include "engine/session_transport.h"
#include "engine/worker_thread.h"
#include "platform/termination_signals.h"
#include "platform/thread_services.h"
#include "platform/window_events.h"
#include "screens/main_menu_screen.h"
#include "screens/startup_screen.h"

namespace wf {
namespace {

// Asks the network thread to stop, wakes it and joins it; answers how many
// milliseconds that took.
std::uint32_t StopNetworkThread(Application& app, std::thread& network) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    app.networkThreadStop.store(1);
    app.networkWakeEvent.Set();
    network.join();
    return platform::GetTickMilliseconds() - start;
}

TEST(ApplicationRun, HeadlessRunTicksAndEndsCleanly) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions("[Program]\ntickRate=100"));
    ASSERT_TRUE(app.Init());
    RunArguments run;
    run.frameIntervalMs = 1;
    run.stopAfterTicks = 300;
    const std::uint32_t registrations = GetWorkerThreadRegistrations();
    EXPECT_EQ(app.Run(run), 0);
    EXPECT_GE(app.tickCounter.load(), 300u);
    EXPECT_EQ(GetWorkerThreadRegistrations(), registrations + 3);
    // The start-up screen handed over to the main menu before the first frame.
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.mainMenuScreen.get()));
    EXPECT_FALSE(app.mainMenuScreen->startingUp);
    // The settings were written back at the end (in memory for the test).
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Program", "tickRate", 0), 100);
}

// In a recorded play the run loop steps the world and the tick thread only
// waits: it spends each frame's wake-up and sleeps again, rather than
// spinning on a wake-up left set beside the run loop.
TEST(ApplicationRun, TheIdleTickThreadOfASteppedPlaySpendsEachWakeUp) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    ReplayFile file;
    file.header.seed = 5;
    ReplayEntry end;
    end.kind = ReplayEntryKind::End;
    end.tick = 4;
    end.frame = 4;
    end.line = 9;
    file.entries.push_back(end);
    PlayReplayer replayer(std::move(file));
    replayer.SetFaultOutput({});
    std::vector<bool> spent;
    replayer.SetFrameHook([&](std::uint64_t, const std::vector<std::string>&) {
        // The frame has just woken the tick thread. A bound for a loaded
        // machine, not a speed goal.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.tickWakeEvent.Wait(0) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        spent.push_back(!app.tickWakeEvent.Wait(0));
    });
    app.recordedPlay = &replayer;
    replayer.Begin(app);
    EXPECT_EQ(app.Run(RunArguments{}), 0);
    EXPECT_EQ(replayer.Finish(), 0) << replayer.GetFault();
    app.recordedPlay = nullptr;
    EXPECT_EQ(spent, std::vector<bool>(4, true)) << "the idle tick thread spent each frame's wake-up";
}

TEST(ApplicationRun, AQuitRequestedBeforeTheRunEndsItAtOnce) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    app.quitRequested.store(1);
    const std::uint32_t registrations = GetWorkerThreadRegistrations();
    EXPECT_EQ(app.Run(RunArguments{}), 0);
    EXPECT_EQ(GetWorkerThreadRegistrations(), registrations);
    EXPECT_EQ(app.GetWindow(), nullptr);
}

TEST(ApplicationRun, NetworkThreadPollsALoopbackSessionAndTheRunEnds) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions("[Program]\ntickRate=100"));
    ASSERT_TRUE(app.Init());
    auto network = LoopbackNetwork::Create("test");
    auto host = network->Join("host");
    auto* hostEnd = host.get();
    auto peer = network->Join("peer");
    app.OpenSession(std::move(host), true, hostEnd->GetHandle());
    // The peer's packet waits until the game takes it; a closed endpoint
    // answers negative and the thread stops polling it without spinning.
    ASSERT_TRUE(peer->Send("host", SendFlagCommon, 'P', 1, {}));
    hostEnd->Close();
    RunArguments run;
    run.frameIntervalMs = 1;
    run.stopAfterTicks = 50;
    EXPECT_EQ(app.Run(run), 0);
    EXPECT_EQ(app.PollSession(), -1);
    app.CloseSession();
    EXPECT_EQ(app.session, nullptr);
}

// A transport whose poll waits on the network until the test lets it end.
class WaitingPollTransport : public test::IdleTransport {
public:
    WaitingPollTransport() : IdleTransport(true) {}
    int Poll() override {
        std::unique_lock<std::mutex> hold(mutex_);
        polling_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return released_; });
        return -1;
    }
    bool WaitUntilPolling() {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, std::chrono::seconds(5), [this] { return polling_; });
    }
    void Release() {
        const std::lock_guard<std::mutex> hold(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool polling_ = false;
    bool released_ = false;
};

// The network thread polls again as soon as a poll ends: a session lock held
// across the poll's wait on the network would keep the run loop and the tick
// thread from the session as long as the session lasts.
TEST(ApplicationRun, APollWaitingOnTheNetworkKeepsNoOtherThreadFromTheSession) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    auto transport = std::make_shared<WaitingPollTransport>();
    app.OpenSession(transport, true, 1);
    std::thread network([&] { (void)app.PollSession(); });
    ASSERT_TRUE(transport->WaitUntilPolling());
    auto share = std::async(std::launch::async, [&] { return app.GetSessionShare(); });
    auto usable = std::async(std::launch::async, [&] { return app.IsSessionUsable(); });
    const bool shared = share.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const bool asked = usable.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    transport->Release();
    network.join();
    EXPECT_TRUE(shared) << "the share waited for the poll";
    EXPECT_TRUE(asked) << "the question waited for the poll";
    EXPECT_EQ(share.get().get(), transport.get());
    EXPECT_TRUE(usable.get());
    app.CloseSession();
}

TEST(ApplicationRun, TheMakerOfATransportKeepsItsShareAfterTheSessionCloses) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    auto network = LoopbackNetwork::Create("test");
    std::shared_ptr<LoopbackSessionTransport> host = network->Join("host");
    auto peer = network->Join("peer");
    app.OpenSession(host, true, host->GetHandle());
    EXPECT_EQ(app.session.get(), host.get());
    EXPECT_EQ(host.use_count(), 2);
    app.CloseSession();
    EXPECT_EQ(app.session, nullptr);
    ASSERT_EQ(host.use_count(), 1) << "the session let its share go";
    EXPECT_TRUE(peer->Send("host", SendFlagCommon, 'P', 1, {})) << "the maker's transport still works";
    EXPECT_TRUE(host->HasPacket());
}

TEST(ApplicationRun, WaitsForTheDrawingSideAreBounded) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    // No run loop draws: the wait answers at once.
    EXPECT_FALSE(app.WaitForFrameDrawn(1000));
    ASSERT_TRUE(app.Init());
    std::atomic<int> drawn{0};
    std::atomic<int> answered{0};
    std::thread waiter([&] {
        // Wait until the loop draws, then for one drawn frame.
        while (app.tickCounter.load() < 2) {
            platform::SleepMilliseconds(1);
        }
        drawn.store(app.WaitForFrameDrawn(2000) ? 1 : 0);
        answered.store(1);
        app.quitRequested.store(1);
    });
    RunArguments run;
    run.frameIntervalMs = 1;
    app.Run(run);
    waiter.join();
    EXPECT_EQ(answered.load(), 1);
    EXPECT_EQ(drawn.load(), 1);
}

// An application whose exit prompt is answered No and counted.
class RefusingApplication : public Application {
public:
    using Application::Application;
    bool ConfirmExit() override {
        prompts.fetch_add(1);
        return false;
    }
    std::atomic<int> prompts{0};
};

// Waits up to two seconds for the condition.
template <typename Condition>
bool WaitUntil(Condition condition) {
    for (int waited = 0; waited < 2000 && !condition(); ++waited) {
        platform::SleepMilliseconds(1);
    }
    return condition();
}

TEST(ApplicationRun, EachCloseOfTheWindowAsksOnceAndARefusalKeepsTheProgramRunning) {
    test::QuietReports quiet;
    platform::ClearTerminationRequest();
    RefusingApplication app(test::HeadlessOptions("[Program]\ntickRate=100"));
    ASSERT_TRUE(app.Init());
    std::atomic<bool> stillRunning{false};
    std::thread user([&] {
        WaitUntil([&] { return app.tickCounter.load() >= 2; });
        platform::PostLastWindowClose();
        WaitUntil([&] { return app.prompts.load() >= 1; });
        const std::uint32_t ticks = app.tickCounter.load();
        WaitUntil([&] { return app.tickCounter.load() >= ticks + 5; });
        stillRunning.store(app.quitRequested.load() == 0);
        platform::PostLastWindowClose();
        WaitUntil([&] { return app.prompts.load() >= 2; });
        // The operator's signal ends the run without a prompt.
        platform::RequestTermination();
    });
    RunArguments run;
    run.frameIntervalMs = 1;
    EXPECT_EQ(app.Run(run), 0);
    user.join();
    platform::ClearTerminationRequest();
    EXPECT_TRUE(stillRunning.load());
    EXPECT_EQ(app.prompts.load(), 2);
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Program", "tickRate", 0), 100) << "the settings were written";
}

// A transport that answers every poll with a fixed value and counts the polls.
class FixedPollTransport : public test::IdleTransport {
public:
    explicit FixedPollTransport(int answer, std::atomic<int>& polls)
        : IdleTransport(true), answer_(answer), polls_(polls) {}
    int Poll() override {
        polls_.fetch_add(1);
        return answer_;
    }

private:
    int answer_;
    std::atomic<int>& polls_;
};

TEST(NetworkThread, APollsPauseNeverHoldsTheStopAndANegativeAnswerDoesNotSpin) {
    const struct {
        const char* name;
        int answer;
    } cases[] = {
        {"a pause of a day", 86400000},
        {"no more polls", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::QuietReports quiet;
        Application app(test::HeadlessOptions());
        std::atomic<int> polls{0};
        app.OpenSession(std::make_unique<FixedPollTransport>(c.answer, polls), true, 7);
        std::thread network([&] { app.NetworkThreadMain(); });
        while (polls.load() == 0) {
            platform::SleepMilliseconds(1);
        }
        platform::SleepMilliseconds(50);
        // Once and then waiting: no poll after the pause or the refusal.
        EXPECT_EQ(polls.load(), 1);
        EXPECT_LT(StopNetworkThread(app, network), 500u);
        app.CloseSession();
    }
}

TEST(NetworkThread, IdlesWithoutALocalPlayerEvenInAMultiplayerSession) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    std::atomic<int> polls{0};
    app.OpenSession(std::make_unique<FixedPollTransport>(0, polls), true, 0);
    ASSERT_EQ(app.isMultiplayer.load(), 1);
    std::thread network([&] { app.NetworkThreadMain(); });
    platform::SleepMilliseconds(50);
    EXPECT_EQ(polls.load(), 0);
    // The idle wait of a second ends at once on the stop.
    EXPECT_LT(StopNetworkThread(app, network), 500u);
    app.CloseSession();
}

TEST(ApplicationRun, TheActiveScreenIsHandedOverWhileTheLoopDraws) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    // Screens with the base's do-nothing input, tick and drawing.
    ScreenBase first(nullptr);
    ScreenBase second(nullptr);
    app.startScreen = &first;
    std::thread handOver([&] {
        while (app.tickCounter.load() < 1) {
            platform::SleepMilliseconds(1);
        }
        // As the game thread's end of frame does, while the run loop reads it.
        for (int i = 0; i < 200; ++i) {
            app.activeScreen = (i % 2 == 0) ? &second : &first;
            platform::SleepMilliseconds(0);
        }
        app.quitRequested.store(1);
    });
    RunArguments run;
    run.frameIntervalMs = 1;
    EXPECT_EQ(app.Run(run), 0);
    handOver.join();
    EXPECT_EQ(app.activeScreen.Get(), &first);
    app.activeScreen = nullptr;
    app.startScreen = nullptr;
}

// A screen that waits for a frame while the drawing thread runs it.
class WaitingScreen : public ScreenBase {
public:
    explicit WaitingScreen(ApplicationBase& app) : ScreenBase(&app), app_(app) {}
    void Tick() override {
        ScreenBase::Tick();
        if (waited.load() == 0) {
            const std::uint32_t start = platform::GetTickMilliseconds();
            answer.store(app_.WaitForFrameDrawn(5000) ? 1 : 0);
            took.store(platform::GetTickMilliseconds() - start);
            waited.store(1);
            app_.quitRequested.store(1);
        }
    }
    std::atomic<int> waited{0};
    std::atomic<int> answer{-1};
    std::atomic<std::uint32_t> took{0};

private:
    ApplicationBase& app_;
};

TEST(ApplicationRun, TheDrawingThreadNeverWaitsForItself) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    WaitingScreen screen(app);
    app.startScreen = &screen;
    RunArguments run;
    run.frameIntervalMs = 1;
    EXPECT_EQ(app.Run(run), 0);
    EXPECT_EQ(screen.waited.load(), 1);
    EXPECT_EQ(screen.answer.load(), 0);
    EXPECT_LT(screen.took.load(), 100u);
    app.activeScreen = nullptr;
}

TEST(ApplicationRun, AWaitForTheDrawingSideEndsOnTheQuitRequest) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    // A screen whose frame never ends keeps the request set.
    class StuckScreen : public ScreenBase {
    public:
        StuckScreen() : ScreenBase(nullptr) {}
        void Draw(VideoSurface&) override {
            while (release.load() == 0) {
                platform::SleepMilliseconds(1);
            }
        }
        std::atomic<int> release{0};
    } stuck;
    app.startScreen = &stuck;
    std::atomic<int> answer{-1};
    std::thread waiter([&] {
        while (app.tickCounter.load() < 1) {
            platform::SleepMilliseconds(1);
        }
        std::thread quitter([&] {
            platform::SleepMilliseconds(30);
            app.quitRequested.store(1);
        });
        // Far longer than the test may take: only the quit request ends it.
        answer.store(app.WaitForFrameDrawn(-1) ? 1 : 0);
        quitter.join();
        stuck.release.store(1);
    });
    RunArguments run;
    run.frameIntervalMs = 1;
    EXPECT_EQ(app.Run(run), 0);
    waiter.join();
    EXPECT_EQ(answer.load(), 0);
    app.activeScreen = nullptr;
}

}  // namespace
}  // namespace wf
