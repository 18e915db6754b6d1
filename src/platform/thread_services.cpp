#include "platform/thread_services.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace wf::platform {
namespace {

// The nice value of each priority. Time-critical stays in the normal
// time-sharing policy on purpose: a real-time policy would let a busy tick
// thread starve the rest of the desktop.
int NiceValue(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Normal:
            return 0;
        case ThreadPriority::AboveNormal:
            return -2;
        case ThreadPriority::Highest:
            return -5;
        case ThreadPriority::TimeCritical:
            return -10;
    }
    return 0;
}

thread_local TimeSource* threadTimeSource = nullptr;

}  // namespace

void SetThreadTimeSource(TimeSource* source) {
    threadTimeSource = source;
}

TimeSource* GetThreadTimeSource() {
    return threadTimeSource;
}

void SleepMilliseconds(int ms) {
    if (threadTimeSource != nullptr) {
        threadTimeSource->Sleep(ms);
        return;
    }
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint32_t GetTickMilliseconds() {
    if (threadTimeSource != nullptr) {
        return threadTimeSource->NowMilliseconds();
    }
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

bool SetCurrentThreadPriority(ThreadPriority priority) {
    // On Linux the nice value belongs to each thread; PRIO_PROCESS with a
    // thread id changes only that thread.
    const auto threadId = static_cast<id_t>(gettid());
    return setpriority(PRIO_PROCESS, threadId, NiceValue(priority)) == 0;
}

}  // namespace wf::platform
