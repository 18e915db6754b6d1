/*
 * Drives the lock, event, semaphore, signal and thread services from several real threads. Helpers
 * park threads on a lock or an event, the test thread then acts, and results come back through
 * atomics or after a join. Waits meant to succeed have a generous limit or none, and end as soon
 * as they can; timed waits meant to fail are measured against a floor. To show that nobody else
 * was released, tests pause and count again. One signal test replaces real time with a counted
 * clock.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <thread>
#include <vector>

#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/semaphore.h"
#include "platform/thread_services.h"
#include "platform/traffic_signal.h"

namespace wf::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Also the pause after which a thread that should have stayed blocked would have shown itself.
constexpr int ShortTimeoutMs = 50;
// The least a timed-out wait of ShortTimeoutMs must have waited (a little
// slack for clocks read at different points).
constexpr auto ShortTimeoutFloor = milliseconds(ShortTimeoutMs - 5);

// Cuts to whole milliseconds, so 49.9 ms counts as 49, still above the floor of 45.
milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Polls until the condition holds or a generous deadline passes; answers the
// condition. For waiting on other threads' progress without fixed sleeps.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The condition is looked at before the clock, so one that already holds returns without a
    // sleep.
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// Tries the lock from a thread of its own (leaving it again when it got it).
bool TryFromOtherThread(CriticalSection& section, int timeoutMs) {
    // A separate thread is needed because the lock is recursive: its holder would get in again.
    // The plain bool is enough, as join() orders the write before the read.
    bool got = false;
    std::thread other([&] {
        got = section.TryEnter(timeoutMs);
        if (got) {
            section.Leave();
        }
    });
    other.join();
    return got;
}

// A thread that holds the lock until told to let go.
class LockHolder {
public:
    explicit LockHolder(CriticalSection& section) {
        auto held = held_.get_future();
        thread_ = std::thread([this, &section, release = release_.get_future()] {
            section.Enter();
            held_.set_value();
            release.wait();
            section.Leave();
        });
        // The constructor returns only once the thread has the lock, so a test can expect refusals
        // straight away.
        held.wait();
    }
    ~LockHolder() {
        // The thread waits for this signal before it ends; joining without it would block forever.
        LetGo();
        thread_.join();
    }
    void LetGo() {
        // A promise can be fulfilled once, and a second set_value throws. The flag lets a test
        // call this early and the destructor call it again. It is a plain bool, so calls must come
        // from one thread at a time.
        if (!letGo_) {
            letGo_ = true;
            release_.set_value();
        }
    }

private:
    std::promise<void> held_;
    std::promise<void> release_;
    bool letGo_ = false;
    std::thread thread_;
};

TEST(CriticalSectionTest, ScopedLockTimesOutWhileAnotherThreadHoldsTheLockAndSucceedsOnceReleased) {
    CriticalSection section;
    // Declared after the section, so it is destroyed first and its thread has left the lock before
    // the section goes.
    LockHolder holder(section);
    {
        const auto start = Clock::now();
        ScopedLock lock(section, ShortTimeoutMs);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_GE(Since(start), ShortTimeoutFloor);
    }
    {
        ScopedLock tryOnce(section, 0);
        EXPECT_FALSE(tryOnce.IsLocked());
    }
    EXPECT_FALSE(section.TryEnter(ShortTimeoutMs));

    holder.LetGo();
    {
        // LetGo only signals; the holder may not have reached Leave yet. The ten seconds are a
        // limit, and the wait ends once the lock is free.
        ScopedLock lock(section, 10'000);
        EXPECT_TRUE(lock.IsLocked());
    }
    ScopedLock forever(section, WaitForever);
    EXPECT_TRUE(forever.IsLocked());
}

TEST(CriticalSectionTest, ScopedLockReleasesAtTheEndOfItsScope) {
    CriticalSection section;
    {
        ScopedLock lock(section, WaitForever);
        ASSERT_TRUE(lock.IsLocked());
        EXPECT_FALSE(TryFromOtherThread(section, 0));
    }
    EXPECT_TRUE(TryFromOtherThread(section, 0));
}

// Entries are counted: Enter and TryEnter make 2, the scoped lock makes 3 and falls back to 2, and
// the first Leave brings it to 1. Other threads stay shut out until the last Leave makes it 0.
TEST(CriticalSectionTest, IsRecursiveOnOneThreadAndHeldUntilEveryEntryIsLeft) {
    CriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter(0));
    {
        ScopedLock nested(section, 0);
        EXPECT_TRUE(nested.IsLocked());
    }
    section.Leave();
    EXPECT_FALSE(TryFromOtherThread(section, 0));
    section.Leave();
    EXPECT_TRUE(TryFromOtherThread(section, 0));
}

TEST(CriticalSectionTest, LeaveByAThreadThatDoesNotHoldTheLockChangesNothing) {
    CriticalSection section;
    section.Leave();  // not held at all
    section.Enter();
    // The lock belongs to the test thread here, so this call from another thread must not take
    // away its entry.
    std::thread([&] { section.Leave(); }).join();
    EXPECT_FALSE(TryFromOtherThread(section, 0));
    section.Leave();
    EXPECT_TRUE(TryFromOtherThread(section, 0));
}

TEST(CriticalSectionTest, KeepsThreadsOutOfEachOthersWay) {
    CriticalSection section;
    int counter = 0;  // guarded by section only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                ScopedLock lock(section, WaitForever);
                // A fatal assertion in a lambda returns from that lambda only. The other threads
                // carry on, and the total below then falls short of 4000.
                ASSERT_TRUE(lock.IsLocked());
                // Reading, adding and writing back are separate steps; without the lock two
                // threads could read the same value and lose an increment.
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4000);
}

TEST(EventTest, ManualResetEventStaysSetAndReleasesEveryWaiter) {
    Event event(EventReset::Manual, false);
    EXPECT_FALSE(event.Wait(0));

    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(WaitForever)) {
                ++woken;
            }
        });
    }
    // It does not matter whether the threads are blocked yet: a manual event stays set, so
    // latecomers pass as well.
    event.Set();
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 3);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(ShortTimeoutMs));

    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoResetEventReleasesExactlyOneWaiterPerSet) {
    Event event(EventReset::Automatic, false);
    std::atomic<int> woken{0};
    std::thread first([&] { woken += event.Wait(WaitForever) ? 1 : 0; });
    std::thread second([&] { woken += event.Wait(WaitForever) ? 1 : 0; });

    // If neither thread has reached Wait yet, the event stays set until the first one does, so
    // exactly one passes either way.
    event.Set();
    EXPECT_TRUE(Eventually([&] { return woken == 1; }));
    // The other waiter stays blocked: the set was used up.
    std::this_thread::sleep_for(milliseconds(ShortTimeoutMs));
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(event.Wait(0));

    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(woken, 2);
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoResetEventSetWithoutWaiterPassesTheNextWaitOnly) {
    Event event(EventReset::Automatic, false);
    event.Set();
    event.Set();  // sets do not add up
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, InitialStateCounts) {
    Event manual(EventReset::Manual, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));

    Event automatic(EventReset::Automatic, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
}

TEST(EventTest, WaitOnAnUnsetEventTimesOut) {
    for (const auto reset : {EventReset::Manual, EventReset::Automatic}) {
        Event event(reset, false);
        const auto start = Clock::now();
        EXPECT_FALSE(event.Wait(ShortTimeoutMs));
        EXPECT_GE(Since(start), ShortTimeoutFloor);
    }
}

TEST(EventTest, SetFromAnotherThreadEndsATimedWait) {
    Event event(EventReset::Automatic, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(milliseconds(10));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(10'000));
    setter.join();
}

// Threads blocked in Wait(WaitForever) on one event, counting how many of
// them the event let through.
class BlockedWaiters {
public:
    // The threads keep a pointer to this object and a reference to the event, so both must stay in
    // place until Finish has joined them.
    BlockedWaiters(Event& event, int count) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, &event] {
                ++started_;
                if (event.Wait(WaitForever)) {
                    ++released_;
                }
            });
        }
        // Once each thread is on its way into Wait, a short pause lets it block.
        Eventually([&] { return started_ == count; });
        std::this_thread::sleep_for(milliseconds(ShortTimeoutMs));
    }
    // Lets any thread still blocked go (counting it too) and joins them all.
    void Finish(Event& event) {
        // One Set of an automatic event frees one waiter, hence the loop. A freed thread may not
        // have counted itself before the next round, so an extra Set can leave the event set
        // afterwards.
        while (released_ < static_cast<int>(threads_.size())) {
            event.Set();
            std::this_thread::sleep_for(milliseconds(1));
        }
        // Must happen before this object is destroyed, because destroying a std::thread that is
        // still joinable ends the program.
        for (auto& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }
    int Released() const { return released_; }

private:
    std::atomic<int> started_{0};
    std::atomic<int> released_{0};
    std::vector<std::thread> threads_;
};

TEST(EventTest, SetReleasesTheWaitersOfThatMomentEvenWhenResetAtOnce) {
    struct Case {
        EventReset reset;
        int waiters;
        int released;
    };
    // One Set frees all 3 waiters of a manual event, but 1 of the 2 on an automatic one.
    const Case cases[] = {{EventReset::Manual, 3, 3}, {EventReset::Automatic, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset == EventReset::Manual ? "manual" : "automatic");
        Event event(c.reset, false);
        BlockedWaiters waiters(event, c.waiters);
        event.Set();
        // The waiters may not have run since Set. If they only looked at the event's state again
        // on waking, this Reset would send them back to sleep and the count would stay at 0.
        event.Reset();
        EXPECT_TRUE(Eventually([&] { return waiters.Released() == c.released; }));
        // Reaching the expected count does not rule out one release too many, so leave time for it
        // to appear.
        std::this_thread::sleep_for(milliseconds(ShortTimeoutMs));
        EXPECT_EQ(waiters.Released(), c.released);
        EXPECT_FALSE(event.Wait(0));
        waiters.Finish(event);
    }
}

// Two sets in a row free two of the three waiters, even if the first has not woken by the second
// set. The third stays blocked until Finish sets the event again.
TEST(EventTest, EachSetOfAnAutoResetEventReleasesOneMoreWaiter) {
    Event event(EventReset::Automatic, false);
    BlockedWaiters waiters(event, 3);
    event.Set();
    event.Set();    // a waiter is still there, so this set is not lost
    event.Reset();  // and neither set is taken back
    EXPECT_TRUE(Eventually([&] { return waiters.Released() == 2; }));
    std::this_thread::sleep_for(milliseconds(ShortTimeoutMs));
    EXPECT_EQ(waiters.Released(), 2);
    EXPECT_FALSE(event.Wait(0));
    waiters.Finish(event);
    EXPECT_EQ(waiters.Released(), 3);
}

TEST(EventTest, AutoResetSetGoesToTheWaiterNotToALaterWait) {
    Event event(EventReset::Automatic, false);
    BlockedWaiters waiters(event, 1);
    event.Set();
    // The released thread may not have run yet, but the set is already its own. Neither an
    // immediate look nor a short timed wait may take it.
    EXPECT_FALSE(event.Wait(0));
    EXPECT_FALSE(event.Wait(1));
    EXPECT_TRUE(Eventually([&] { return waiters.Released() == 1; }));
    waiters.Finish(event);
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, TimedOutWaiterIsNotReleasedLater) {
    // A waiter that gave up must not use up a later Set meant for the next wait.
    Event event(EventReset::Automatic, false);
    EXPECT_FALSE(event.Wait(ShortTimeoutMs));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
}

TEST(SemaphoreTest, CountsUnitsAndRefusesToPassTheMaximum) {
    Semaphore semaphore(1, 3);
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));

    // The count was 1 and the wait took it to 0, so adding 3 lands exactly on the maximum and is
    // allowed.
    EXPECT_TRUE(semaphore.Release(3));
    EXPECT_FALSE(semaphore.Release(1));  // would be 4
    EXPECT_FALSE(semaphore.Release(0));
    EXPECT_FALSE(semaphore.Release(-1));
    EXPECT_FALSE(semaphore.Release(INT_MAX));  // must not overflow into a pass
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(semaphore.Wait(0)) << i;
    }
    EXPECT_FALSE(semaphore.Wait(0));

    EXPECT_TRUE(semaphore.Release(2));
    EXPECT_FALSE(semaphore.Release(2));  // 2 + 2 > 3: refused whole, nothing added
    // Shows that the refused call added nothing: the count is still 2, so one more fits. Had it
    // been topped up to 3, this would be refused.
    EXPECT_TRUE(semaphore.Release(1));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(SemaphoreTest, InitialCountIsClampedToTheMaximum) {
    // A start of 5 is cut to 2, so two waits pass and the third fails. The negative start below
    // gives no unit at all.
    Semaphore semaphore(5, 2);
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(0));
    EXPECT_FALSE(Semaphore(-3, 2).Wait(0));
}

TEST(SemaphoreTest, WaitTimesOutWithoutAUnit) {
    Semaphore semaphore(0, 1);
    const auto start = Clock::now();
    EXPECT_FALSE(semaphore.Wait(ShortTimeoutMs));
    EXPECT_GE(Since(start), ShortTimeoutFloor);
}

TEST(SemaphoreTest, ReleaseWakesAsManyWaitersAsUnitsGiven) {
    Semaphore semaphore(0, 10);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] { passed += semaphore.Wait(WaitForever) ? 1 : 0; });
    }
    // Units are kept in the count, so two threads pass whether they were already blocked or arrive
    // later.
    EXPECT_TRUE(semaphore.Release(2));
    EXPECT_TRUE(Eventually([&] { return passed == 2; }));
    std::this_thread::sleep_for(milliseconds(ShortTimeoutMs));
    EXPECT_EQ(passed, 2);
    EXPECT_TRUE(semaphore.Release(1));
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(passed, 3);
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(TrafficSignalTest, ARaiseWithNobodyWaitingPassesTheNextWaitOnly) {
    TrafficSignal signal;
    EXPECT_FALSE(signal.Wait(0));
    signal.Raise();
    // Raises do not add up: two before a wait still let only one wait through.
    signal.Raise();
    EXPECT_TRUE(signal.Wait(0));
    EXPECT_FALSE(signal.Wait(0));  // spent by the wait before
}

TEST(TrafficSignalTest, ARaiseFromAnotherThreadEndsABlockedWait) {
    TrafficSignal signal;
    std::atomic<bool> waiting{false};
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        // Set before the wait begins, so the raise may come first. It is then kept and ends the
        // wait at once, and the test holds in either order.
        waiting.store(true);
        // Only the raise ends this wait within the test's time.
        woken.store(signal.Wait(INT_MAX));
    });
    ASSERT_TRUE(Eventually([&] { return waiting.load(); }));
    signal.Raise();
    waiter.join();
    EXPECT_TRUE(woken.load());
}

// Test time that counts what the waiting thread sleeps, and raises the
// signal at a chosen sleep.
class CountingTime : public TimeSource {
public:
    CountingTime(TrafficSignal& signal, int raiseAtSleep) : signal_(signal), raiseAtSleep_(raiseAtSleep) {}
    std::uint32_t NowMilliseconds() override { return now_; }
    void Sleep(int ms) override {
        now_ += static_cast<std::uint32_t>(ms);
        ++sleeps_;
        // Sleeps are counted from 1, so a raiseAtSleep of 0 never matches. The raise comes from
        // inside the signal's own Wait, on the same thread, so Wait must not be holding anything
        // that Raise needs while it sleeps.
        if (sleeps_ == raiseAtSleep_) {
            signal_.Raise();
        }
    }
    // An arbitrary start; the test subtracts the same 5000 to get the time slept.
    std::uint32_t now_ = 5000;
    int sleeps_ = 0;

private:
    TrafficSignal& signal_;
    int raiseAtSleep_;
};

TEST(TrafficSignalTest, InTestTimeAWaitStepsThroughTheSourceAndLooksBetweenSteps) {
    struct Case {
        const char* name;
        int timeoutMs;
        int raiseAtSleep;  // 0: never
        bool woken;
        std::uint32_t sleptMs;
    };
    constexpr int Step = TrafficSignal::ThreadTimeStepMs;
    // The first case sleeps three full steps and then 7 ms. In the second the raise falls within
    // sleep 2, which still runs to its end, so 2 * Step is counted out of the 10 allowed.
    const Case cases[] = {
        {"no raise: the whole time-out, the last step cut short", 3 * Step + 7, 0, false, 3 * Step + 7},
        {"a raise during the second step ends the wait after it", 10 * Step, 2, true, 2 * Step},
        {"a time-out of 0 only looks", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficSignal signal;
        CountingTime time(signal, c.raiseAtSleep);
        SetThreadTimeSource(&time);
        const bool woken = signal.Wait(c.timeoutMs);
        // Taken out before the checks, so that no pointer to this round's clock is left when it
        // goes out of scope.
        SetThreadTimeSource(nullptr);
        EXPECT_EQ(woken, c.woken);
        EXPECT_EQ(time.now_ - 5000, c.sleptMs);
    }
}

TEST(ThreadServicesTest, TickClockAdvancesAtLeastBySleptTime) {
    const std::uint32_t before = GetTickMilliseconds();
    SleepMilliseconds(20);
    const std::uint32_t after = GetTickMilliseconds();
    // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 14 is still
    // 20.
    EXPECT_GE(static_cast<std::uint32_t>(after - before), 20u);
    // Loose enough for a busy machine, yet it catches a wrong unit: 20 ms counted in microseconds
    // would give 20000.
    EXPECT_LT(static_cast<std::uint32_t>(after - before), 10'000u);
}

TEST(ThreadServicesTest, SleepOfZeroOrLessReturnsAtOnce) {
    const auto start = Clock::now();
    SleepMilliseconds(0);
    SleepMilliseconds(-1);
    // If -1 were taken as an unsigned 32-bit count, the sleep would last about 49 days.
    EXPECT_LT(Since(start), milliseconds(1000));
}

TEST(ThreadServicesTest, PriorityChangesOnlyTheCallingThreadAndNeverFails) {
    // On Linux the nice value belongs to each thread, and getpriority accepts a thread id. Lower
    // values mean higher priority.
    const auto mainThreadNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    std::thread worker([] {
        const auto self = static_cast<id_t>(gettid());
        const int startNice = getpriority(PRIO_PROCESS, self);
        for (const auto priority :
             {ThreadPriority::AboveNormal, ThreadPriority::Highest, ThreadPriority::TimeCritical}) {
            // Raising may be refused without privilege; when granted it shows.
            if (SetCurrentThreadPriority(priority)) {
                EXPECT_LT(getpriority(PRIO_PROCESS, self), 0);
            }
        }
        // Back to normal is always allowed from the usual starting level.
        if (startNice <= 0) {
            EXPECT_TRUE(SetCurrentThreadPriority(ThreadPriority::Normal));
            EXPECT_EQ(getpriority(PRIO_PROCESS, self), 0);
        }
    });
    worker.join();
    // The worker changed its own level several times; the test thread must still have the one it
    // began with.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), mainThreadNice);
}

}  // namespace
}  // namespace wf::platform
