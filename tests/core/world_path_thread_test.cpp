// The World's path-search thread: both queues served (the first before the
// later one), cancelled requests deleted, and a stop that never hangs, also
// in the middle of a search. Searches are replaced by a hook that can hold
// one in progress.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/worker_thread.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "support/test_application.h"

namespace wf {
namespace {

constexpr std::uint32_t WaitLimitMs = 5000;

// A search that records the requests it sees and, while closed, holds the
// first search in progress until the test opens it.
class SearchGate {
public:
    std::int32_t Search(PathRequest& request) {
        std::unique_lock<std::mutex> hold(mutex_);
        searched_.push_back(&request);
        entered_.notify_all();
        opened_.wait(hold, [this] { return open_; });
        return 1;
    }
    void WaitUntilSearching(std::size_t count) {
        std::unique_lock<std::mutex> hold(mutex_);
        ASSERT_TRUE(entered_.wait_for(hold, std::chrono::milliseconds(WaitLimitMs),
                                      [&] { return searched_.size() >= count; }));
    }
    void Open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    std::vector<PathRequest*> Searched() {
        std::lock_guard<std::mutex> hold(mutex_);
        return searched_;
    }

private:
    std::mutex mutex_;
    std::condition_variable entered_;
    std::condition_variable opened_;
    bool open_ = false;
    std::vector<PathRequest*> searched_;
};

PathRequestState StateOf(World& world, PathRequest* request) {
    platform::ScopedLock hold(world.lock, platform::WaitForever);
    return request->state;
}

bool WaitForRunningPathThreads(std::uint32_t count) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (World::CountRunningPathThreads() != count) {
        if (platform::GetTickMilliseconds() - start > WaitLimitMs) {
            return false;
        }
        platform::SleepMilliseconds(1);
    }
    return true;
}

bool WaitForState(World& world, PathRequest* request, PathRequestState state) {
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (StateOf(world, request) != state) {
        if (platform::GetTickMilliseconds() - start > WaitLimitMs) {
            return false;
        }
        platform::SleepMilliseconds(1);
    }
    return true;
}

class WorldPathThreadTest : public ::testing::Test {
protected:
    test::TestApplication application;
    std::unique_ptr<World> world = std::make_unique<World>();
    SearchGate gate;

    void StartWithGate() {
        world->SetPathSearchHook([this](PathRequest& request) { return gate.Search(request); });
        world->StartPathThread();
    }
};

TEST_F(WorldPathThreadTest, StartsAndStopsRepeatedlyAndRegistersItself) {
    for (int round = 0; round < 3; ++round) {
        const std::uint32_t before = GetWorkerThreadRegistrations();
        auto built = std::make_unique<World>();
        built->StartPathThread();
        // Without a search map to search, a request is answered Dropped.
        auto* request = new PathRequest();
        built->QueuePathRequest(request, false);
        ASSERT_TRUE(WaitForState(*built, request, PathRequestState::Dropped));
        EXPECT_EQ(GetWorkerThreadRegistrations(), before + 1);
        built->CancelPathRequest(request);  // answered: deleted at once
        built.reset();
    }
}

TEST_F(WorldPathThreadTest, ServesTheFirstQueueBeforeTheLaterOne) {
    StartWithGate();
    auto* held = new PathRequest();
    world->QueuePathRequest(held, false);
    gate.WaitUntilSearching(1);
    // Queued during the search: served in the same pass, first queue first.
    auto* later = new PathRequest();
    auto* first = new PathRequest();
    world->QueuePathRequest(later, true);
    world->QueuePathRequest(first, false);
    gate.Open();

    ASSERT_TRUE(WaitForState(*world, later, PathRequestState::Done));
    EXPECT_EQ(StateOf(*world, first), PathRequestState::Done);
    EXPECT_EQ(StateOf(*world, held), PathRequestState::Done);
    EXPECT_EQ(gate.Searched(), (std::vector<PathRequest*>{held, first, later}));
    EXPECT_EQ(later->result, 1);
    // The wake-ups given during the search were taken back at the end of
    // the pass that served their requests.
    EXPECT_FALSE(world->pathSemaphore->Wait(0));
    for (PathRequest* request : {held, first, later}) {
        world->CancelPathRequest(request);  // answered: deleted at once
    }
}

TEST_F(WorldPathThreadTest, CancelledRequestsAreDeletedByTheThreadAndNeverSearched) {
    StartWithGate();
    auto* held = new PathRequest();
    world->QueuePathRequest(held, false);
    gate.WaitUntilSearching(1);
    auto* waiting = new PathRequest();
    world->QueuePathRequest(waiting, true);
    world->CancelPathRequest(waiting);
    world->CancelPathRequest(held);  // during its search
    gate.Open();

    auto* next = new PathRequest();
    world->QueuePathRequest(next, false);
    ASSERT_TRUE(WaitForState(*world, next, PathRequestState::Done));
    EXPECT_EQ(gate.Searched(), (std::vector<PathRequest*>{held, next}));
    world->CancelPathRequest(next);
}

TEST_F(WorldPathThreadTest, AWakeWithEmptyQueuesDoesNotEndTheThread) {
    world->StartPathThread();
    for (int wake = 0; wake < 3; ++wake) {
        world->pathSemaphore->Release(1);
        platform::SleepMilliseconds(5);
    }
    auto* request = new PathRequest();
    world->QueuePathRequest(request, true);
    ASSERT_TRUE(WaitForState(*world, request, PathRequestState::Dropped));
    world->CancelPathRequest(request);
}

TEST_F(WorldPathThreadTest, AStopInTheMiddleOfASearchCutsItShortAndDropsTheRest) {
    std::atomic<bool> searching{false};
    World& w = *world;
    w.SetPathSearchHook([&](PathRequest&) {
        searching.store(true);
        // A search goes on only while the go flag stays set.
        const std::uint32_t start = platform::GetTickMilliseconds();
        while (w.extendedSearchAllowed.load() != 0 && platform::GetTickMilliseconds() - start < WaitLimitMs) {
            platform::SleepMilliseconds(1);
        }
        return 0;
    });
    w.StartPathThread();
    auto* searched = new PathRequest();
    auto* queued = new PathRequest();
    w.QueuePathRequest(searched, false);
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (!searching.load() && platform::GetTickMilliseconds() - start < WaitLimitMs) {
        platform::SleepMilliseconds(1);
    }
    ASSERT_TRUE(searching.load());
    w.QueuePathRequest(queued, true);

    const std::uint32_t stopStart = platform::GetTickMilliseconds();
    world.reset();
    EXPECT_LT(platform::GetTickMilliseconds() - stopStart, WaitLimitMs);
    // Both were answered as dropped during the stop and freed with the
    // World: their requesters forget them (the leak checker sees the rest).
}

TEST_F(WorldPathThreadTest, APassBegunWithTheQuitFlagSetDropsEveryRequestAndEndsTheThread) {
    gate.Open();
    StartWithGate();
    const std::uint32_t before = World::CountRunningPathThreads();
    std::vector<PathRequest*> requests;
    {
        // Queued together, so that one pass finds them all.
        platform::ScopedLock hold(world->lock, platform::WaitForever);
        world->pathThreadQuit = 1;
        for (const bool later : {false, true, false}) {
            requests.push_back(new PathRequest());
            (later ? world->normalPathRequests : world->priorityPathRequests).push_back(requests.back());
        }
    }
    world->pathSemaphore->Release(1);
    ASSERT_TRUE(WaitForRunningPathThreads(before - 1));
    for (PathRequest* request : requests) {
        EXPECT_EQ(request->state, PathRequestState::Dropped);
    }
    EXPECT_TRUE(gate.Searched().empty());
    const std::uint32_t start = platform::GetTickMilliseconds();
    world.reset();
    EXPECT_LT(platform::GetTickMilliseconds() - start, 1000u);
    // The answers nobody took back went with the World.
}

TEST_F(WorldPathThreadTest, AnAnswerIsTakenBackOnceAndOneNeverTakenGoesWithTheWorld) {
    StartWithGate();
    auto* taken = new PathRequest();
    world->QueuePathRequest(taken, false);
    gate.WaitUntilSearching(1);
    EXPECT_EQ(world->TakePathAnswer(taken), nullptr) << "still searched: the World's";
    gate.Open();
    ASSERT_TRUE(WaitForState(*world, taken, PathRequestState::Done));
    std::unique_ptr<PathRequest> answer = world->TakePathAnswer(taken);
    EXPECT_EQ(answer.get(), taken);
    EXPECT_EQ(world->TakePathAnswer(taken), nullptr) << "taken back once";
    // An answer its requester never takes back (one that goes after the
    // stop cannot tell whether the World still has it): the World frees it
    // when it goes, which the leak checker sees.
    auto* forgotten = new PathRequest();
    world->QueuePathRequest(forgotten, true);
    ASSERT_TRUE(WaitForState(*world, forgotten, PathRequestState::Done));
    world.reset();
}

TEST_F(WorldPathThreadTest, AThreadThatDoesNotStopInTimeIsLeftBehindAndEndsWithoutTheWorld) {
    std::vector<std::string> warnings;
    const ReportHook previous = SetReportHook([&](const Report& report) {
        if (report.kind == ReportKind::Warning) {
            warnings.emplace_back(report.message);
        }
    });
    const std::uint32_t before = World::CountRunningPathThreads();
    // A search that ignores the stop until the gate opens.
    StartWithGate();
    world->pathThreadStopLimitMs = 50;
    world->QueuePathRequest(new PathRequest(), false);
    world->QueuePathRequest(new PathRequest(), true);
    gate.WaitUntilSearching(1);

    const std::uint32_t start = platform::GetTickMilliseconds();
    world.reset();
    EXPECT_LT(platform::GetTickMilliseconds() - start, WaitLimitMs);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("left behind"), std::string::npos);
    EXPECT_EQ(World::CountRunningPathThreads(), before + 1);

    // The search returns to a World that is gone: the thread deletes the
    // request it held and ends.
    gate.Open();
    ASSERT_TRUE(WaitForRunningPathThreads(before));
    EXPECT_EQ(gate.Searched().size(), 1u);
    SetReportHook(previous);
}

TEST_F(WorldPathThreadTest, WorldsAreBuiltAndDestroyedRepeatedlyWithAndWithoutAGameOrThread) {
    const std::uint32_t before = World::CountRunningPathThreads();
    for (int round = 0; round < 2; ++round) {
        for (const bool withGame : {false, true}) {
            for (const bool withThread : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << round << (withGame ? " game" : "") << (withThread ? " thread" : ""));
                auto built = std::make_unique<World>();
                PathRequest* request = nullptr;
                if (withThread) {
                    built->StartPathThread();
                    EXPECT_EQ(World::CountRunningPathThreads(), before + 1);
                }
                if (withGame) {
                    built->SetUpGame(0, 0);
                    built->areas[1] = std::make_unique<Area>(1);
                }
                request = new PathRequest();
                built->QueuePathRequest(request, round != 0);
                if (withThread) {
                    ASSERT_TRUE(WaitForState(*built, request, PathRequestState::Dropped));
                    built->CancelPathRequest(request);
                }
                const std::uint32_t start = platform::GetTickMilliseconds();
                built.reset();
                EXPECT_LT(platform::GetTickMilliseconds() - start, 1000u);
                EXPECT_EQ(World::CountRunningPathThreads(), before);
            }
        }
    }
}

TEST_F(WorldPathThreadTest, AWorldWhoseThreadNeverStartedIsDestroyedAtOnceWithItsQueuedRequests) {
    world->QueuePathRequest(new PathRequest(), false);
    world->QueuePathRequest(new PathRequest(), true);
    const std::uint32_t start = platform::GetTickMilliseconds();
    world.reset();
    EXPECT_LT(platform::GetTickMilliseconds() - start, 1000u);
}

TEST_F(WorldPathThreadTest, ClearGameDeletesTheAreasOnlyUnderTheDrawingLock) {
    auto& app = application.App();
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    World& w = application.GetWorld();
    w.SetUpGame(0, 0);
    w.areas[3] = std::make_unique<Area>(3);

    bool presentWhileDrawing = false;
    std::thread clearing;
    {
        platform::ScopedLock drawing(app.gameScreen->drawingLock, platform::WaitForever);
        clearing = std::thread([&w] { w.ClearGame(0, 0); });
        platform::SleepMilliseconds(50);
        presentWhileDrawing = w.areas[3] != nullptr;
    }
    clearing.join();
    EXPECT_TRUE(presentWhileDrawing);
    EXPECT_EQ(w.areas[3], nullptr);
    app.gameScreen.reset();
}

}  // namespace
}  // namespace wf
