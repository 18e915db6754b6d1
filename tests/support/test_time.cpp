/*
 * Runs each task on its own thread but lets only the one named by `running_` proceed; the others
 * wait on `turnChanged_`. A task gives up its turn when it sleeps or ends: it picks the next task,
 * moves the clock on to that task's wake-up time and wakes the waiting threads. The clock, the
 * turn and the per-task lists are guarded by `mutex_`. The resume hook is read without the lock,
 * so it must be set before Run.
 */
#include "support/test_time.h"

#include <thread>

#include "platform/thread_services.h"

namespace wf::test {

// The time source of one task's thread.
class TestTimeRun::TaskClock : public platform::TimeSource {
public:
    TaskClock(TestTimeRun& run, int task) : run_(run), task_(task) {}
    std::uint32_t NowMilliseconds() override { return run_.Now(); }
    void Sleep(int ms) override { run_.Sleep(task_, ms); }

private:
    TestTimeRun& run_;
    int task_;
};

TestTimeRun::TestTimeRun(std::uint32_t start) : now_(start) {}

TestTimeRun::~TestTimeRun() = default;

std::uint32_t TestTimeRun::Now() {
    const std::lock_guard<std::mutex> hold(mutex_);
    // Only the answer wraps at 32 bits; `now_` has 64, so wake-up times still compare correctly
    // across the wrap.
    return static_cast<std::uint32_t>(now_);
}

std::uint64_t TestTimeRun::SleptMs(int task) {
    const std::lock_guard<std::mutex> hold(mutex_);
    return task >= 0 && task < static_cast<int>(slept_.size()) ? slept_[static_cast<std::size_t>(task)] : 0;
}

std::uint32_t TestTimeRun::EndedAt(int task) {
    const std::lock_guard<std::mutex> hold(mutex_);
    return task >= 0 && task < static_cast<int>(endedAt_.size()) ? endedAt_[static_cast<std::size_t>(task)]
                                                                 : 0;
}

int TestTimeRun::ChooseNext(int after) const {
    const int count = static_cast<int>(ended_.size());
    int best = -1;
    for (int step = 1; step <= count; ++step) {
        // Starts at the task after `after` and reaches `after` itself last; the strict comparison
        // below keeps the first of equal times. With three tasks, `after` 0 and wake-up times
        // 1500, 1200 and 1200, task 1 is chosen.
        const int task = (after + step + count) % count;
        if (ended_[static_cast<std::size_t>(task)]) {
            continue;
        }
        if (best < 0 || wakeAt_[static_cast<std::size_t>(task)] < wakeAt_[static_cast<std::size_t>(best)]) {
            best = task;
        }
    }
    return best;
}

void TestTimeRun::WaitForTurn(int task, std::unique_lock<std::mutex>& hold) {
    turnChanged_.wait(hold, [this, task] { return running_ == task; });
}

void TestTimeRun::Sleep(int task, int ms) {
    std::unique_lock<std::mutex> hold(mutex_);
    const std::uint64_t length = ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
    wakeAt_[static_cast<std::size_t>(task)] = now_ + length;
    slept_[static_cast<std::size_t>(task)] += length;
    // Never -1 here, because the sleeper itself has not ended; if it wakes first, it simply goes
    // on.
    const int next = ChooseNext(task);
    if (wakeAt_[static_cast<std::size_t>(next)] > now_) {
        now_ = wakeAt_[static_cast<std::size_t>(next)];
    }
    running_ = next;
    turnChanged_.notify_all();
    WaitForTurn(task, hold);
    // The hook runs unlocked, since it may call Now(), which takes the same non-recursive mutex.
    hold.unlock();
    if (resumeHook_) {
        resumeHook_(task);
    }
}

void TestTimeRun::Run(std::vector<std::function<void()>> tasks) {
    const std::size_t count = tasks.size();
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        wakeAt_.assign(count, now_);
        ended_.assign(count, false);
        slept_.assign(count, 0);
        endedAt_.assign(count, 0);
        running_ = count > 0 ? 0 : -1;
    }
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        threads.emplace_back([this, index, &tasks] {
            const int task = static_cast<int>(index);
            TaskClock clock(*this, task);
            platform::SetThreadTimeSource(&clock);
            {
                std::unique_lock<std::mutex> hold(mutex_);
                WaitForTurn(task, hold);
            }
            if (resumeHook_) {
                resumeHook_(task);
            }
            tasks[index]();
            // The clock lives on this thread's stack, so it is detached before it is destroyed.
            platform::SetThreadTimeSource(nullptr);
            const std::lock_guard<std::mutex> hold(mutex_);
            ended_[index] = true;
            endedAt_[index] = static_cast<std::uint32_t>(now_);
            // An ending task must pass the turn on too, or the others would wait forever; after
            // the last one the turn is -1.
            const int next = ChooseNext(task);
            if (next >= 0 && wakeAt_[static_cast<std::size_t>(next)] > now_) {
                now_ = wakeAt_[static_cast<std::size_t>(next)];
            }
            running_ = next;
            turnChanged_.notify_all();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace wf::test
