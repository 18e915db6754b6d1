// The path-search thread serving real requests: queued and cancelled from
// several threads, before and during their searches, over two areas, and a
// World that goes with requests still queued. Nothing is lost: every request
// that is not cancelled comes back answered, and the cancelled ones are
// deleted by the thread (the leak checker sees the rest).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area/path_request.h"
#include "area/path_search.h"
#include "area_objects/door.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "platform/thread_services.h"
#include "search_map_test_support.h"

namespace wf {
namespace {

constexpr std::uint32_t WaitLimitMs = 20000;

platform::Point CentreOf(CellPoint cell) {
    return platform::Point{cell.x * SearchCellWidth + SearchCellWidth / 2,
                           cell.y * SearchCellHeight + SearchCellHeight / 2};
}

bool IsAnswered(PathRequestState state) {
    return state == PathRequestState::NoPath || state == PathRequestState::Done ||
           state == PathRequestState::Dropped;
}

class PathThreadTest : public test::SearchMapTest {
protected:
    void SetUp() override {
        SearchMapTest::SetUp();
        world_ = std::make_unique<World>();
        // A walled map: long searches to cancel in the middle of.
        authoring::SearchArt art = authoring::FilledSearchArt(200, 200, '.');
        for (std::int32_t y = 10; y < 200; y += 20) {
            for (std::int32_t x = 0; x < 190; ++x) {
                art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(y % 40 == 10 ? x + 10 : x)] =
                    '#';
            }
        }
        LoadArt(areaA_->searchMap, art, "THREADA", areaA_.get());
        LoadArt(areaB_->searchMap, authoring::FilledSearchArt(40, 40, '.'), "THREADB", areaB_.get());
        walkerA_ = Place(areaA_.get(), {1, 1});
        walkerB_ = Place(areaB_.get(), {1, 1});
        door_ = new Door();
        ASSERT_EQ(world_->objectTable.Add(&doorId_, door_, -1), ObjectTableResult::Ok);
        door_->area = areaB_.get();
        door_->position = CentreOf({20, 20});
        door_->usePoints[0] = CentreOf({19, 20});
        door_->usePoints[1] = CentreOf({21, 20});
        world_->StartPathThread();
    }
    void TearDown() override {
        world_.reset();
        areaA_.reset();
        areaB_.reset();
        SearchMapTest::TearDown();
    }

    Creature* Place(Area* area, CellPoint cell) {
        auto* creature = new Creature();
        std::int32_t id = NoObjectId;
        EXPECT_EQ(world_->objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        creature->area = area;
        creature->position = CentreOf(cell);
        CreatureAnimationFigures figures;
        figures.footprintSize = 1;
        creature->animation = std::make_unique<CreatureAnimation>(0, figures, nullptr, 0);
        creature->identity.allegiance = 100;
        area->searchMap.AddOccupant(cell, 1, 0);
        return creature;
    }

    // A request of one of several kinds, chosen by n.
    PathRequest* MakeRequest(int n) {
        auto* request = new PathRequest();
        request->costTable = test::WalkingCosts();
        const bool inA = n % 2 == 0;
        request->searchMap = inA ? &areaA_->searchMap : &areaB_->searchMap;
        request->requesterId = inA ? walkerA_->id : walkerB_->id;
        switch (n % 5) {
            case 0: {  // far across the walls: a long search
                const platform::Point far = CentreOf({198, 198});
                request->SetGoalPoints(&far, 1);
                break;
            }
            case 1:  // the door of area B; in area A another area's object
                request->SetTargetIds(&doorId_, 1);
                break;
            case 2: {  // three points, only the first usable searched for
                const platform::Point points[] = {CentreOf({1, 1}), CentreOf({30, 5}), CentreOf({3, 3})};
                request->SetGoalPoints(points, 3);
                request->firstPointOnly = 1;
                break;
            }
            case 3:  // a requester in the other area: dropped
                request->requesterId = inA ? walkerB_->id : walkerA_->id;
                break;
            default: {
                const platform::Point near = CentreOf({5, 4});
                request->SetGoalPoints(&near, 1);
                request->smoothing = 1;
                break;
            }
        }
        return request;
    }

    PathRequestState StateOf(PathRequest* request) {
        platform::ScopedLock hold(world_->lock, platform::WaitForever);
        return request->state;
    }

    bool WaitUntil(PathRequest* request, bool (*reached)(PathRequestState)) {
        const std::uint32_t start = platform::GetTickMilliseconds();
        while (!reached(StateOf(request))) {
            if (platform::GetTickMilliseconds() - start > WaitLimitMs) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    std::unique_ptr<World> world_;
    std::unique_ptr<Area> areaA_ = std::make_unique<Area>(1);
    std::unique_ptr<Area> areaB_ = std::make_unique<Area>(2);
    Creature* walkerA_ = nullptr;
    Creature* walkerB_ = nullptr;
    Door* door_ = nullptr;
    std::int32_t doorId_ = NoObjectId;
};

TEST_F(PathThreadTest, RequestsQueuedAndCancelledFromSeveralThreadsAreAllAnsweredOrDeleted) {
    constexpr int Threads = 4;
    constexpr int PerThread = 40;
    std::atomic<int> answered{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> lost{0};
    std::atomic<int> foundDoor{0};
    std::vector<std::thread> requesters;
    for (int t = 0; t < Threads; ++t) {
        requesters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                const int n = t * PerThread + i;
                PathRequest* request = MakeRequest(n);
                world_->QueuePathRequest(request, (n / 5) % 2 == 0);
                if (n % 7 == 0) {
                    world_->CancelPathRequest(request);  // most likely still queued
                    ++cancelled;
                    continue;
                }
                if (n % 5 == 0 && n % 3 == 0) {
                    // Cancelled once it is being served (or already answered).
                    WaitUntil(request, [](PathRequestState s) { return s != PathRequestState::Queued; });
                    world_->CancelPathRequest(request);
                    ++cancelled;
                    continue;
                }
                if (!WaitUntil(request, IsAnswered)) {
                    ++lost;
                    continue;
                }
                ++answered;
                const bool doorInB = n % 5 == 1 && n % 2 == 1;
                if (doorInB && request->resultCount > 0 &&
                    CellOfPathIndex(request->resultPath[request->resultCount - 1]) == (CellPoint{19, 20})) {
                    ++foundDoor;
                }
                world_->CancelPathRequest(request);  // answered: deleted at once
            }
        });
    }
    for (std::thread& requester : requesters) {
        requester.join();
    }
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(answered.load() + cancelled.load(), Threads * PerThread);
    EXPECT_GT(foundDoor.load(), 0);
    // Nothing is left queued once every answered request has come back.
    auto* last = MakeRequest(4);
    world_->QueuePathRequest(last, false);
    ASSERT_TRUE(WaitUntil(last, IsAnswered));
    {
        platform::ScopedLock hold(world_->lock, platform::WaitForever);
        EXPECT_TRUE(world_->priorityPathRequests.empty());
        EXPECT_TRUE(world_->normalPathRequests.empty());
    }
    EXPECT_EQ(last->state, PathRequestState::Done);
    EXPECT_EQ(last->result, 1);
    world_->CancelPathRequest(last);
}

TEST_F(PathThreadTest, ARequestCancelledDuringItsSearchEndsItAtTheNextNode) {
    auto* longOne = MakeRequest(0);
    longOne->budget1 = PathNodeLimit;
    longOne->budget2 = PathNodeLimit;
    world_->QueuePathRequest(longOne, false);
    ASSERT_TRUE(WaitUntil(longOne, [](PathRequestState s) { return s != PathRequestState::Queued; }));
    world_->CancelPathRequest(longOne);
    auto* next = MakeRequest(4);
    world_->QueuePathRequest(next, false);
    ASSERT_TRUE(WaitUntil(next, IsAnswered));
    EXPECT_EQ(next->state, PathRequestState::Done);
    world_->CancelPathRequest(next);
}

TEST_F(PathThreadTest, AnAreaThatGoesCutsItsSearchShortAndDropsItsQueuedRequests) {
    std::vector<PathRequest*> requests;
    for (int n = 0; n < 6; ++n) {
        requests.push_back(MakeRequest(n % 2 == 0 ? 0 : 4));
        requests.back()->budget1 = PathNodeLimit;
        requests.back()->budget2 = PathNodeLimit;
        world_->QueuePathRequest(requests.back(), true);
    }
    ASSERT_TRUE(WaitUntil(requests[0], [](PathRequestState s) { return s != PathRequestState::Queued; }));
    // With the queue held, the thread can take no further request, so what is
    // still queued once the map closes can never be searched; a fast search
    // may have finished before, and keeps its answer.
    std::vector<bool> queuedWhenTheMapClosed(requests.size(), false);
    {
        platform::ScopedLock hold(world_->lock, platform::WaitForever);
        for (std::size_t n = 0; n < requests.size(); ++n) {
            queuedWhenTheMapClosed[n] = requests[n]->state == PathRequestState::Queued;
        }
        // Waits until the thread has left the map.
        areaA_->searchMap.Unload();
    }
    areaA_.reset();
    for (std::size_t n = 0; n < requests.size(); ++n) {
        ASSERT_TRUE(WaitUntil(requests[n], IsAnswered));
        if (queuedWhenTheMapClosed[n]) {
            EXPECT_NE(requests[n]->state, PathRequestState::Done);
        }
        world_->CancelPathRequest(requests[n]);
    }
}

TEST_F(PathThreadTest, AWorldThatGoesWithRequestsQueuedDropsThem) {
    std::vector<PathRequest*> requests;
    for (int n = 0; n < 20; ++n) {
        requests.push_back(MakeRequest(n));
        world_->QueuePathRequest(requests.back(), n % 2 == 0);
    }
    // Dropped by the thread and freed with the World (the leak checker
    // sees any left behind).
    world_.reset();
}

}  // namespace
}  // namespace wf
