// The World's deferred deletion between threads: producers queue while the
// tick thread flushes, every object is destroyed once, on the flushing
// thread, in each producer's queue order; queuing null and flushing an
// empty list take no lock; no destructor runs under the lock, and one that
// queues during a busy flush.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/world.h"
#include "deferred_deletion_test_support.h"
#include "platform/critical_section.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

constexpr int ProducerCount = 3;
// A multiple of 50, so that the number of children computed below is exact.
constexpr int ObjectsPerProducer = 400;

using DeferredDeletionThreadsTest = DeferredDeletionFixture;

// The test's own thread plays the tick thread. The labels carry producer and index, which lets the
// order be checked for each producer although the producers interleave freely.
TEST_F(DeferredDeletionThreadsTest, ProducersQueueWhileTheTickThreadFlushes) {
    World& world = GetWorld();
    std::atomic<int> producersDone{0};
    std::vector<std::thread> producers;
    for (int producer = 0; producer < ProducerCount; ++producer) {
        // The producer number is captured by value because the loop variable changes while the
        // thread runs. The locals captured by reference stay valid, as all threads are joined
        // before the test ends.
        producers.emplace_back([&, producer] {
            for (int index = 0; index < ObjectsPerProducer; ++index) {
                const std::string label = std::to_string(producer) + ":" + std::to_string(index);
                if (index % 50 == 0) {
                    // A destructor that queues again while others queue too.
                    world.QueueDelete(std::make_unique<QueueingObject>(log, label, [&world, this, label] {
                        world.QueueDelete(std::make_unique<LoggedObject>(log, label + "child"));
                    }));
                } else {
                    world.QueueDelete(std::make_unique<LoggedObject>(log, label));
                }
                world.QueueDelete(std::unique_ptr<LoggedObject>());
            }
            producersDone.fetch_add(1);
        });
    }
    while (producersDone.load() < ProducerCount) {
        world.FlushDeletes();
        std::this_thread::yield();
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    world.FlushDeletes();
    // A second flush is needed: the first may destroy a parent whose destructor queues a child,
    // and that child waits for the next one.
    world.FlushDeletes();
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);

    const std::vector<std::string> labels = log.Labels();
    // Every fiftieth object queues one child: 1200 / 50 = 24, so 1224 labels are expected in all.
    const int children = ProducerCount * ObjectsPerProducer / 50;
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(ProducerCount * ObjectsPerProducer + children));
    for (const std::thread::id thread : log.Threads()) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // Each producer's objects in the order it queued them, none twice.
    std::vector<int> next(ProducerCount, 0);
    int childrenSeen = 0;
    for (const std::string& label : labels) {
        // Children are only counted, since the flush in which they go depends on timing.
        if (label.ends_with("child")) {
            ++childrenSeen;
            continue;
        }
        const int producer = std::stoi(label.substr(0, label.find(':')));
        const int index = std::stoi(label.substr(label.find(':') + 1));
        EXPECT_EQ(index, next[static_cast<std::size_t>(producer)]) << label;
        next[static_cast<std::size_t>(producer)] = index + 1;
    }
    EXPECT_EQ(childrenSeen, children);
}

// Another thread holds the deletion lock while the two calls are made. If either needed the lock,
// it would return only after the holder gave up.
TEST_F(DeferredDeletionThreadsTest, NullAndAnEmptyFlushTakeNoLock) {
    World& world = GetWorld();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool callsReturned = false;
    bool holderStopped = false;
    std::thread holder([&] {
        const platform::ScopedLock hold(world.deletionLock, platform::WaitForever);
        std::unique_lock<std::mutex> guard(mutex);
        held = true;
        changed.notify_all();
        // Bounded: a call that did take the lock returns once this ends.
        changed.wait_for(guard, std::chrono::seconds(5), [&] { return callsReturned; });
        holderStopped = true;
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        // Waits until the lock is really held; otherwise the calls could run before the holder got
        // it and prove nothing.
        changed.wait(guard, [&] { return held; });
    }
    world.QueueDelete(std::unique_ptr<LoggedObject>());
    world.FlushDeletes();
    bool returnedWhileHeld = false;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        // Read under the mutex: if the holder has not stopped by now, the lock was held throughout
        // both calls.
        returnedWhileHeld = !holderStopped;
        callsReturned = true;
    }
    changed.notify_all();
    holder.join();
    EXPECT_TRUE(returnedWhileHeld);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
}

// The destructor tries the lock from a second thread, because a lock that its owner may enter
// again would let the flushing thread in even while held. Joining that thread inside the
// destructor makes the result ready before the flush returns.
TEST_F(DeferredDeletionThreadsTest, NoDestructorRunsUnderTheLock) {
    World& world = GetWorld();
    bool lockFree = false;
    world.QueueDelete(std::make_unique<QueueingObject>(log, "probe", [&] {
        std::thread([&] {
            lockFree = world.deletionLock.TryEnter(0);
            if (lockFree) {
                world.deletionLock.Leave();
            }
        }).join();
    }));
    world.FlushDeletes();
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"probe"}));
    EXPECT_TRUE(lockFree);
}

}  // namespace
}  // namespace wf::test
