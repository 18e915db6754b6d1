// The session's blocking waits on a client while another thread plays the
// host over the loopback network: what that thread queues ends the wait as
// soon as it is queued, also a departure and a quit; in test time the wait
// still ends at its time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/loopback_session_transport.h"
#include "engine/resource_manager.h"
#include "session/session_message_handler.h"
#include "session/session_packet_layouts.h"
#include "support/test_application.h"
#include "support/test_time.h"

namespace wf::test {
namespace {

// Only what the other thread does may end a wait within the test's time.
constexpr std::uint32_t LongestWaitSeconds = 9999;

// The handler's wait, open to the test, counting its steps: every step of a
// wait for a reply serves the pending requests once.
class CountingHandler : public SessionMessageHandler {
public:
    using SessionMessageHandler::WaitForReply;
    bool ServePendingRequests() override {
        served.fetch_add(1);
        return SessionMessageHandler::ServePendingRequests();
    }
    std::atomic<int> served{0};
};

class BlockingWaitTest : public ::testing::Test {
protected:
    BlockingWaitTest() : network_(LoopbackNetwork::Create("waits")) {
        host = network_->Join("host");
        app = std::make_unique<Application>(HeadlessOptions());
        app->world = std::make_unique<World>();
        theApp = app.get();
        SetActiveResourceManager(&app->resourceManager);
        std::unique_ptr<LoopbackSessionTransport> client = network_->Join("anna");
        const std::int32_t handle = client->GetHandle();
        app->OpenSession(std::move(client), false, handle);
        handler.syncTimeoutSeconds = LongestWaitSeconds;
        app->sessionMessageHandler.syncTimeoutSeconds = LongestWaitSeconds;
    }
    ~BlockingWaitTest() override {
        app->CloseSession();
        app.reset();
        theApp = nullptr;
        SetActiveResourceManager(nullptr);
    }

    // Runs `act` on a thread of its own once the wait has taken its first
    // step (or at once when `afterFirstStep` is false), then the wait here.
    template <typename Wait>
    auto WaitWhile(const std::function<void()>& act, Wait wait, bool afterFirstStep = true) {
        std::thread other([&] {
            while (afterFirstStep && handler.served.load() == 0) {
                std::this_thread::yield();
            }
            act();
        });
        const auto answer = wait();
        other.join();
        return answer;
    }
    bool SendFromHost(char major, char minor, const std::vector<std::uint8_t>& payload) {
        return host->Send("anna", SendFlagCommon, static_cast<std::uint8_t>(major),
                          static_cast<std::uint8_t>(minor), payload);
    }

    std::shared_ptr<LoopbackNetwork> network_;
    std::unique_ptr<LoopbackSessionTransport> host;
    std::unique_ptr<Application> app;
    CountingHandler handler;
};

TEST_F(BlockingWaitTest, AReplyADepartureOrAQuitFromAnotherThreadEndsTheWaitAtItsFirstStep) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool answered;
    };
    // The departure comes last: the host stays gone.
    const Case cases[] = {
        {"the reply is queued", [this] { ASSERT_TRUE(SendFromHost('M', 'S', {7})); }, true},
        {"the application quits",
         [this] {
             app->quitRequested.store(1);
             app->session->WakeTrafficWaiters();
         },
         false},
        {"the asked peer leaves", [this] { host->Close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceivedPacket reply;
        handler.served.store(0);
        app->quitRequested.store(0);
        const bool answered = WaitWhile(c.act, [&] { return handler.WaitForReply("host", 'M', 'S', reply); });
        EXPECT_EQ(answered, c.answered);
        // One step, then the block that what the other thread did ended.
        EXPECT_EQ(handler.served.load(), 1);
        if (c.answered) {
            EXPECT_EQ(reply.sender, host->GetHandle());
        }
    }
    app->quitRequested.store(0);
}

TEST_F(BlockingWaitTest, TheHostsSyncSignalFromAnotherThreadEndsAClientsSyncWait) {
    const std::uint8_t waited = WaitWhile(
        [&] {
            ASSERT_TRUE(SendFromHost('S', 'S', {SyncSignalKind::Host, SyncValue::TravelGo}));
        },
        [&] {
            return app->sessionMessageHandler.WaitForSyncSignals(SyncSignalKind::Host, SyncValue::TravelGo);
        },
        false);
    EXPECT_EQ(waited, 1);
}

TEST_F(BlockingWaitTest, TheControllersUpdateFromAnotherThreadEndsTheCollectingWait) {
    // Slot 0 holds a character that the host (its controller by default)
    // speaks for.
    app->world->characterSlots[0] = 0x00010001;
    SessionMessageHandler& collecting = app->sessionMessageHandler;
    std::atomic<bool> asked{false};
    std::thread other([&] {
        // The host answers the "PU" it is asked with an update without a
        // character (which changes nothing).
        while (!host->IsPacketPending("anna", 'P', 'U')) {
            (void)host->WaitForTraffic(LongestWaitSeconds * 1000);
        }
        asked.store(true);
        ASSERT_TRUE(SendFromHost('P', 'u', {0, 0, 0}));
    });
    EXPECT_TRUE(collecting.CollectCharacterUpdates(0, 0, 0));
    other.join();
    EXPECT_TRUE(asked.load());
    EXPECT_FALSE(app->session->IsPacketPending("host", 'P', 'u'));  // taken by the wait
    app->world->characterSlots[0] = NoObjectId;
}

TEST_F(BlockingWaitTest, InTestTimeAWaitNobodyAnswersEndsAtTheSyncTimeout) {
    handler.syncTimeoutSeconds = 31;
    TestTimeRun run;
    const std::uint32_t start = run.Now();
    Application* waiting = app.get();
    run.SetResumeHook([waiting](int) { theApp = waiting; });
    bool answered = true;
    run.Run({[&] {
        ReceivedPacket reply;
        answered = handler.WaitForReply("host", 'M', 'S', reply);
    }});
    EXPECT_FALSE(answered);
    EXPECT_EQ(run.EndedAt(0) - start, 31000u);
}

}  // namespace
}  // namespace wf::test
