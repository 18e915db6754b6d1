// The path-search thread and the World's side of its queues.
//
// Protocol: whoever queues a request takes `lock`, appends it to the
// priority or the normal list and releases `pathSemaphore` (count 0, maximum
// 1) once. The thread waits for the semaphore, takes `lock` and serves both
// lists until they are empty, the priority list first; it leaves `lock`
// only to serve a request (the object reads, the snapshot and the search),
// so requests can be queued and cancelled meanwhile. At
// the end of a pass it takes back a wake-up given during the pass (the
// requests it announced were served in the pass), then reads the quit flag.
//
// An answered request stays in `answeredPathRequests` until its requester
// takes it back (TakePathAnswer) or gives it up (CancelPathRequest); the
// stop frees the rest, so that a requester that goes after the stop, and
// cannot tell whether its request is still there, leaks nothing.
//
// The thread ends only when it finds `pathThreadQuit` set: a wake-up with
// both queues empty just starts an empty pass. The destructor sets the flag
// under `lock`, cuts a running search short (the link's stop flag, which
// the search reads with its request's state), wakes the thread and waits for
// it with a bound; a request the thread takes while the flag is set is
// Dropped without a search. The semaphore belongs to the World and is
// released by it, never by the thread.
//
// Serving claims the request's search map under `lock` (the map may have
// gone with its area since the request was queued: the request is then
// Dropped); the claim keeps the map's teardown waiting until the search is
// over, and is given back before the thread takes `lock` again.
//
// A thread that passes the bound (a search that ignores the stop) is left
// behind so that leaving never hangs. It touches the World only while it
// holds its link's mutex, and it leaves that mutex only to wait for a
// wake-up and to search; the World marks the link abandoned under the same
// mutex and hands it the semaphore and the search, so the thread, once its
// search returns, deletes the request it holds and ends without touching
// the World again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "area/area.h"
#include "area/path_serving.h"
#include "core/application.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "core/world_option_keys.h"
#include "engine/diagnostics.h"
#include "engine/worker_thread.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

std::atomic<std::uint32_t> runningPathThreads{0};

}  // namespace

// What the World and its path-search thread share. Lock order: the link's
// mutex, then `lock`.
struct World::PathThreadLink {
    std::mutex mutex;
    bool abandoned = false;
    // The search, fixed when the thread starts.
    std::function<std::int32_t(PathRequest&)> hook;
    PathSearch* search = nullptr;
    platform::Semaphore* wake = nullptr;
    ObjectTable* objects = nullptr;
    // The thread's own copy of a search map's occupancy.
    std::unique_ptr<std::uint8_t[]> snapshot;
    // Cuts a running search short.
    std::atomic<bool> stopSearch{false};
    // Held by the thread over each pass, and by a stepped play over each
    // world tick (World::HoldPathSearch). Taken before the link's mutex.
    std::mutex passGate;
    // What the thread still uses once the World has left it behind.
    std::unique_ptr<platform::Semaphore> semaphore;
    std::unique_ptr<PathSearch> searchObject;
};

static_assert(GameOptions::HighestPathSearchLevel == MaxPathSearchLevel);

std::uint8_t World::GetPathSearchLevel() const {
    if (theApp != nullptr && theApp->gameScreen != nullptr) {
        return theApp->gameScreen->GetSettings().pathSearchLevel;
    }
    return ReadPathSearchLevel();
}

std::uint8_t World::ReadPathSearchLevel() {
    if (theApp == nullptr) {
        return MaxPathSearchLevel;
    }
    const std::int32_t level = theApp->GetSettingsFile().ReadInt(
        game_settings::Section, game_settings::key::PathSearchLevel, MaxPathSearchLevel);
    const std::int32_t used = std::clamp<std::int32_t>(level, 0, MaxPathSearchLevel);
    if (used != level) {
        ReportAdjustedSetting(game_settings::key::PathSearchLevel, level, used);
    }
    return static_cast<std::uint8_t>(used);
}

std::uint32_t World::CountRunningPathThreads() {
    return runningPathThreads.load();
}

void World::SetPathSearchHook(std::function<std::int32_t(PathRequest&)> hook) {
    if (pathThread_.joinable()) {
        ReportAssertion(__LINE__, __FILE__, "!pathThread_.joinable()",
                        "the path search is replaced while its thread runs");
        return;
    }
    pathSearchHook_ = std::move(hook);
}

void World::StartPathThread() {
    if (pathThread_.joinable()) {
        ReportAssertion(__LINE__, __FILE__, "!pathThread_.joinable()", "the path-search thread runs already");
        return;
    }
    if (pathSemaphore == nullptr) {
        ReportWarning(__LINE__, __FILE__, "pathSemaphore != nullptr", "no path-search thread can be started");
        return;
    }
    pathThreadRunning_.store(false);
    pathThreadEnded_.store(false);
    auto link = std::make_shared<PathThreadLink>();
    link->hook = pathSearchHook_;
    link->search = pathSearch.get();
    link->wake = pathSemaphore.get();
    link->objects = &objectTable;
    link->snapshot.reset(new (std::nothrow) std::uint8_t[PathGridCells]);
    try {
        runningPathThreads.fetch_add(1);
        pathThread_ = std::thread(&World::RunPathThread, this, link);
    } catch (const std::system_error&) {
        runningPathThreads.fetch_sub(1);
        // No thread: no semaphore, so that nothing waits for it.
        ReportWarning(__LINE__, __FILE__, "std::thread", "the path-search thread could not be started");
        pathSemaphore.reset();
        return;
    }
    pathThreadLink_ = std::move(link);
    // So that the caller knows which threads run (and are registered) once
    // this returns.
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (!pathThreadRunning_.load() && platform::GetTickMilliseconds() - start < PathThreadWaitLimitMs) {
        std::this_thread::yield();
    }
}

bool World::HoldPathSearch() {
    if (pathThreadLink_ == nullptr) {
        return false;
    }
    pathThreadLink_->passGate.lock();
    return true;
}

void World::ReleasePathSearch() {
    if (pathThreadLink_ != nullptr) {
        pathThreadLink_->passGate.unlock();
    }
}

bool World::SettlePathSearch(std::uint32_t limitMs) {
    if (pathThreadLink_ == nullptr) {
        return true;
    }
    // Real time, whatever clock the caller's thread reads: this waits for
    // another thread's work.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        {
            // A request the thread took is answered before it lets the gate
            // go, so empty lists under the gate mean every request answered.
            platform::ScopedLock hold(lock, platform::WaitForever);
            if (priorityPathRequests.empty() && normalPathRequests.empty()) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs)) {
            return false;
        }
        pathThreadLink_->passGate.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        pathThreadLink_->passGate.lock();
    }
}

void World::QueuePathRequest(PathRequest* request, bool later) {
    if (request == nullptr) {
        ReportWarning(__LINE__, __FILE__, "request != nullptr", "a null path request is not queued");
        return;
    }
    {
        platform::ScopedLock hold(lock, platform::WaitForever);
        request->state = PathRequestState::Queued;
        (later ? normalPathRequests : priorityPathRequests).push_back(request);
    }
    if (pathSemaphore != nullptr) {
        // Refused only when a wake-up is pending already.
        pathSemaphore->Release(1);
    }
}

std::unique_ptr<PathRequest> World::TakePathAnswer(PathRequest* request) {
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (request == nullptr || answeredPathRequests.erase(request) == 0) {
        return nullptr;
    }
    return std::unique_ptr<PathRequest>(request);
}

void World::CancelPathRequest(PathRequest* request) {
    if (request == nullptr) {
        return;
    }
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (answeredPathRequests.erase(request) == 0 &&
        (request->state == PathRequestState::Queued || request->state == PathRequestState::Serving)) {
        request->state = PathRequestState::Cancelled;
        return;
    }
    delete request;
}

bool World::ServePathRequests(PathThreadLink& link, std::unique_lock<std::mutex>& linkHold) {
    for (;;) {
        std::deque<PathRequest*>& list =
            !priorityPathRequests.empty() ? priorityPathRequests : normalPathRequests;
        if (list.empty()) {
            return true;
        }
        PathRequest* request = list.front();
        list.pop_front();
        if (request->state == PathRequestState::Cancelled) {
            delete request;
            continue;
        }
        WF_ASSERT_MSG(request->state == PathRequestState::Queued, "a path request on a list was not queued");
        if (pathThreadQuit != 0) {
            request->state = PathRequestState::Dropped;
            answeredPathRequests.insert(request);
            continue;
        }
        if (request->secondary == 0 && priorityPathRequests.empty()) {
            extendedSearchAllowed = 1;
        }
        request->state = PathRequestState::Serving;
        // Set again only by a stop given while this request is served.
        link.stopSearch = false;
        SearchMap* map = request->searchMap;
        Area* claimed = nullptr;
        if (!link.hook) {
            claimed = SearchMap::ClaimForPathSearch(map);
            if (claimed == nullptr) {
                // Its map went with its area, or was never loaded.
                request->state = PathRequestState::Dropped;
                answeredPathRequests.insert(request);
                continue;
            }
        }
        lock.Leave();
        linkHold.unlock();
        PathRequestState finalState = ServeOnePathRequest(link, *request, map);
        if (claimed != nullptr && map->GetSearchStop().load()) {
            // The map went while it was searched: the path leads nowhere.
            finalState = PathRequestState::Dropped;
        }
        if (claimed != nullptr) {
            SearchMap::ReleaseFromPathSearch(map);
        }
        linkHold.lock();
        if (link.abandoned) {
            // The World is gone; the request was still its own.
            delete request;
            linkHold.unlock();
            return false;
        }
        lock.Enter();
        if (request->state == PathRequestState::Cancelled) {
            if (link.search != nullptr) {
                link.search->FreePath();
            }
            delete request;
            continue;
        }
        if (finalState == PathRequestState::Done && !link.hook && link.search != nullptr) {
            request->resultPath = link.search->TakePath(&request->resultCount);
        }
        // A search the stop cut short has no answer.
        request->state = pathThreadQuit != 0 ? PathRequestState::Dropped : finalState;
        answeredPathRequests.insert(request);
    }
}

PathRequestState World::ServeOnePathRequest(PathThreadLink& link, PathRequest& request, SearchMap* map) {
    if (link.hook) {
        request.result = static_cast<std::int16_t>(link.hook(request));
        return PathRequestState::Done;
    }
    PathServingContext context;
    context.search = link.search;
    context.snapshotBuffer = link.snapshot.get();
    context.objects = link.objects;
    context.stop = &link.stopSearch;
    return ServePathRequest(request, *map, context);
}

void World::RunPathThread(std::shared_ptr<PathThreadLink> link) {
    if (theApp != nullptr) {
        RegisterWorkerThread();
    }
    std::unique_lock<std::mutex> linkHold(link->mutex);
    pathThreadRunning_.store(true);
    bool ended = false;
    while (!ended) {
        linkHold.unlock();
        const bool woken = link->wake->Wait(platform::WaitForever);
        const std::lock_guard<std::mutex> pass(link->passGate);
        linkHold.lock();
        if (link->abandoned) {
            break;
        }
        if (!woken) {
            pathThreadEnded_.store(true);
            break;
        }
        lock.Enter();
        if (!ServePathRequests(*link, linkHold)) {
            break;
        }
        link->wake->Wait(0);
        ended = pathThreadQuit != 0;
        lock.Leave();
        if (ended) {
            pathThreadEnded_.store(true);
        }
    }
    if (linkHold.owns_lock()) {
        linkHold.unlock();
    }
    link.reset();
    runningPathThreads.fetch_sub(1);
}

void World::StopPathThread() {
    if (pathThread_.joinable()) {
        {
            platform::ScopedLock hold(lock, platform::WaitForever);
            pathThreadQuit = 1;
            extendedSearchAllowed = 0;
            if (pathThreadLink_ != nullptr) {
                pathThreadLink_->stopSearch = true;
            }
        }
        pathSemaphore->Release(1);
        const std::uint32_t start = platform::GetTickMilliseconds();
        while (!pathThreadEnded_.load() && platform::GetTickMilliseconds() - start < pathThreadStopLimitMs) {
            platform::SleepMilliseconds(1);
        }
        bool leftBehind = false;
        if (!pathThreadEnded_.load()) {
            // Taken only while the thread waits or searches (or has ended):
            // it holds the mutex just for its short work on the queues.
            std::lock_guard<std::mutex> linkHold(pathThreadLink_->mutex);
            if (!pathThreadEnded_.load()) {
                pathThreadLink_->abandoned = true;
                pathThreadLink_->semaphore = std::move(pathSemaphore);
                pathThreadLink_->searchObject = std::move(pathSearch);
                leftBehind = true;
            }
        }
        if (leftBehind) {
            ReportWarning(__LINE__, __FILE__, "pathThreadEnded_",
                          "the path-search thread did not stop in time: it is left behind");
            // The thread wakes (or returns from its search) to an abandoned
            // link and ends by itself.
            pathThreadLink_->wake->Release(1);
            pathThread_.detach();
        } else {
            pathThread_.join();
        }
        pathThreadLink_.reset();
    }
    pathSemaphore.reset();
    platform::ScopedLock hold(lock, platform::WaitForever);
    for (PathRequest* request : priorityPathRequests) {
        delete request;
    }
    for (PathRequest* request : normalPathRequests) {
        delete request;
    }
    // Requesters that learn of the stop forget their requests: the answers
    // they have not taken back go here.
    for (PathRequest* request : answeredPathRequests) {
        delete request;
    }
    priorityPathRequests.clear();
    normalPathRequests.clear();
    answeredPathRequests.clear();
}

}  // namespace wf
