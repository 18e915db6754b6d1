#pragma once
// Test time for code that sleeps and reads the platform's millisecond clock.
//
// TestTimeRun runs tasks (one per peer of a session harness, say) each on a
// thread of its own, one at a time: a task runs until it sleeps, then the
// task whose wake-up time comes first runs (ties: the next one in order
// after the sleeper), and the test clock moves to that time. So a
// transition that waits seconds for its peers ends in moments, and every
// peer still runs on the real code with theApp made its own as it resumes.
// The clock starts at `start` (near the 32-bit wrap, if a test wishes).
//
// Only the run's threads see test time; every other thread keeps the real
// clock. A task must hold no lock across a sleep (the other tasks could not
// run); the travels hold none.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace wf::test {

class TestTimeRun {
public:
    explicit TestTimeRun(std::uint32_t start = 1000);
    ~TestTimeRun();
    TestTimeRun(const TestTimeRun&) = delete;
    TestTimeRun& operator=(const TestTimeRun&) = delete;

    // Called on a task's thread each time the task (index) starts or resumes.
    void SetResumeHook(std::function<void(int)> hook) { resumeHook_ = std::move(hook); }
    // Runs the tasks to their ends; returns when all have ended.
    void Run(std::vector<std::function<void()>> tasks);
    // The test clock (any thread; the last value once the run has ended).
    std::uint32_t Now();
    // The test milliseconds each task slept, and when it ended.
    std::uint64_t SleptMs(int task);
    std::uint32_t EndedAt(int task);

private:
    class TaskClock;
    void Sleep(int task, int ms);
    void WaitForTurn(int task, std::unique_lock<std::mutex>& hold);
    // Chooses the next task after `after` ran; -1 when every task ended.
    int ChooseNext(int after) const;

    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::uint64_t now_;
    int running_ = -1;
    std::vector<std::uint64_t> wakeAt_;
    std::vector<bool> ended_;
    std::vector<std::uint64_t> slept_;
    std::vector<std::uint32_t> endedAt_;
    std::function<void(int)> resumeHook_;
};

}  // namespace wf::test
