// The headless application run with its threads: the window on SDL's dummy
// driver, the tick, network and resource threads, ended by the tick count.
#include <gtest/gtest.h>

#include <thread>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_threads.h"
#include "engine/loopback_session_transport.h"
#include "engine/worker_thread.h"
#include "platform/thread_services.h"
#include "ui/startup_screen.h"

namespace wf {
namespace {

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
    EXPECT_EQ(app.activeScreen, app.startupScreen.get());
    // The settings were written back at the end (in memory for the test).
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Program", "tickRate", 0), 100);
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

}  // namespace
}  // namespace wf
