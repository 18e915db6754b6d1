// The path-search thread and the World's side of its queues.
//
// Protocol: whoever queues a request takes `lock`, appends it to one of the
// two queues and releases `pathSemaphore` (count 0, maximum 1) once. The
// thread waits for the semaphore, takes `lock` and serves both queues until
// they are empty, the first before the later one; it leaves `lock` only for
// the search itself, so requests can be queued and cancelled meanwhile. At
// the end of a pass it takes back a wake-up given during the pass (the
// requests it announced were served in the pass), then reads the quit flag.
//
// The thread ends only when it finds `pathThreadQuit` set: a wake-up with
// both queues empty just starts an empty pass. The destructor sets the flag
// under `lock`, cuts a running search short (pathSearchGo = 0), wakes the
// thread and waits for it with a bound; a request the thread takes while
// the flag is set is marked aborted without a search. The semaphore belongs
// to the World and is released with it, never by the thread.
#include <system_error>
#include <thread>
#include <utility>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/worker_thread.h"
#include "platform/thread_services.h"

namespace wf {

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
    try {
        pathThread_ = std::thread(&World::RunPathThread, this);
    } catch (const std::system_error&) {
        // No thread: no semaphore, so that nothing waits for it.
        ReportWarning(__LINE__, __FILE__, "std::thread", "the path-search thread could not be started");
        pathSemaphore.reset();
        return;
    }
    // So that the caller knows which threads run (and are registered) once
    // this returns.
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (!pathThreadRunning_.load() && platform::GetTickMilliseconds() - start < PathThreadWaitLimitMs) {
        std::this_thread::yield();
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
        (later ? pathRequestsLater : pathRequests).push_back(request);
    }
    if (pathSemaphore != nullptr) {
        // Refused only when a wake-up is pending already.
        pathSemaphore->Release(1);
    }
}

void World::CancelPathRequest(PathRequest* request) {
    if (request == nullptr) {
        return;
    }
    platform::ScopedLock hold(lock, platform::WaitForever);
    if (request->state == PathRequestState::Queued || request->state == PathRequestState::InProgress) {
        request->state = PathRequestState::Cancelled;
        return;
    }
    delete request;
}

std::int32_t World::SearchPath(PathRequest& request) {
    if (pathSearchHook_) {
        return pathSearchHook_(request);
    }
    if (pathSearch == nullptr) {
        ReportWarning(__LINE__, __FILE__, "pathSearch != nullptr", "no path search: no path is found");
        return 0;
    }
    return pathSearch->Search(request);
}

void World::ServePathRequests() {
    for (;;) {
        std::deque<PathRequest*>& queue = !pathRequests.empty() ? pathRequests : pathRequestsLater;
        if (queue.empty()) {
            return;
        }
        PathRequest* request = queue.front();
        queue.pop_front();
        if (request->state == PathRequestState::Cancelled) {
            delete request;
            continue;
        }
        if (pathThreadQuit != 0) {
            request->state = PathRequestState::Aborted;
            continue;
        }
        if (pathRequests.empty() && request->mayRestartSearch != 0) {
            pathSearchGo = 1;
        }
        request->state = PathRequestState::InProgress;
        lock.Leave();
        const std::int32_t found = SearchPath(*request);
        lock.Enter();
        if (request->state == PathRequestState::Cancelled) {
            delete request;
            continue;
        }
        request->found = found;
        // A search the stop cut short has no answer.
        request->state = pathThreadQuit != 0 ? PathRequestState::Aborted : PathRequestState::Done;
    }
}

void World::RunPathThread() {
    if (theApp != nullptr) {
        RegisterWorkerThread();
    }
    pathThreadRunning_.store(true);
    for (;;) {
        if (!pathSemaphore->Wait(platform::WaitForever)) {
            break;
        }
        lock.Enter();
        ServePathRequests();
        pathSemaphore->Wait(0);
        const bool quit = pathThreadQuit != 0;
        lock.Leave();
        if (quit) {
            break;
        }
    }
    pathThreadEnded_.store(true);
}

void World::StopPathThread() {
    if (pathThread_.joinable()) {
        {
            platform::ScopedLock hold(lock, platform::WaitForever);
            pathThreadQuit = 1;
            pathSearchGo = 0;
        }
        pathSemaphore->Release(1);
        const std::uint32_t start = platform::GetTickMilliseconds();
        while (!pathThreadEnded_.load() && platform::GetTickMilliseconds() - start < PathThreadWaitLimitMs) {
            platform::SleepMilliseconds(1);
        }
        if (pathThreadEnded_.load()) {
            pathThread_.join();
        } else {
            ReportWarning(__LINE__, __FILE__, "pathThreadEnded_",
                          "the path-search thread did not stop in time: it is left behind");
            pathThread_.detach();
            // The last resort, so that leaving never hangs: the thread may
            // still wait on the semaphore and hold queued requests, so
            // neither is freed under it.
            (void)pathSemaphore.release();
            return;
        }
    }
    pathSemaphore.reset();
    platform::ScopedLock hold(lock, platform::WaitForever);
    for (PathRequest* request : pathRequests) {
        delete request;
    }
    for (PathRequest* request : pathRequestsLater) {
        delete request;
    }
    pathRequests.clear();
    pathRequestsLater.clear();
}

}  // namespace wf
