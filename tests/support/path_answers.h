#pragma once
// Tests that step the world themselves let the path-search thread answer a
// tick's requests before the next tick, so that each walk starts at the
// same tick in every run.
#include <chrono>
#include <thread>

#include "area/path_request.h"
#include "core/world.h"
#include "platform/critical_section.h"

namespace wf::test {

// Waits until the World holds the answer to the request (at most about five
// seconds of the thread's work; nothing for a null request).
inline void AwaitPathAnswer(World& world, PathRequest* request) {
    for (int wait = 0; request != nullptr && wait < 5000; ++wait) {
        {
            platform::ScopedLock hold(world.lock, platform::WaitForever);
            if (world.answeredPathRequests.count(request) != 0) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace wf::test
