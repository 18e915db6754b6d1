// The object table between threads: the game thread against the drawing and
// path-search readers, timed lock entry, the announcements sent outside the
// lock, and a short stress run whose counts must balance.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "object_table_test_support.h"

namespace wf::test {
namespace {

using R = ObjectTableResult;
using Clock = std::chrono::steady_clock;

// Keeps the table's deliberate complaints off standard error and measures assertions as a
// difference. GetAssertionCount runs on from test to test, so a test can only compare it with the
// value SetUp stored.
class ObjectTableThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        assertionsBefore_ = GetAssertionCount();
    }
    void TearDown() override { SetReportsToStandardError(true); }
    int NewAssertions() const { return GetAssertionCount() - assertionsBefore_; }

    // Atomic because the objects that count here are destroyed on whichever thread removes them.
    // In the RemoveAll test that is the game thread, while the test thread reads the number.
    std::atomic<int> deletions_{0};

private:
    int assertionsBefore_ = 0;
};

// A gate one thread waits at until another opens it.
class Gate {
public:
    // The flag is set under the mutex, so a waiter cannot check it, find it false and then miss
    // the notification. Nothing sets it back: once open, the gate lets every later Wait through at
    // once.
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers both a spurious wake and a gate that was opened before the wait
        // began.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Stops inside SetIdentity, which the table calls while it holds its lock.
class StallingObject : public AreaObject {
public:
    StallingObject(Gate& entered, Gate& resume) : entered_(entered), resume_(resume) {}
    // The base class stores the identity first, then the object reports that it is inside and
    // blocks. Add cannot return, nor the table's lock come free, until the test opens the resume
    // gate.
    void SetIdentity(const ObjectSpecifier& newIdentity, std::int32_t flag) override {
        AreaObject::SetIdentity(newIdentity, flag);
        entered_.Open();
        resume_.Wait();
    }

private:
    // Held by reference, so both gates must outlive the Add call that stalls here.
    Gate& entered_;
    Gate& resume_;
};

TEST_F(ObjectTableThreadsTest, AFiniteTimeoutIsHonouredAndTheNoneIdNeedsNoLock) {
    ObjectTable table(100, 10);
    std::int32_t existing = NoObjectId;
    ASSERT_EQ(table.Add(&existing, new CountedObject(&deletions_), -1), R::Ok);
    AreaObject* object = nullptr;
    // This read is taken before the stall, so the ReleaseRead that times out further down has a
    // counted read to give back.
    ASSERT_EQ(table.GetForRead(existing, ThreadClass::Draw, &object, -1), R::Ok);

    Gate entered;
    Gate resume;
    std::int32_t stalledId = NoObjectId;
    R stalledResult = R::BadId;
    // From here to the join the checks are EXPECT, not ASSERT. A failed ASSERT would return while
    // the thread is still joinable, and destroying such a thread terminates the whole program.
    std::thread game([&] { stalledResult = table.Add(&stalledId, new StallingObject(entered, resume), -1); });
    entered.Wait();  // the game thread holds the table's lock now

    const auto start = Clock::now();
    // The lock stays held for the whole call, so only the 60 ms limit can end it. The check below
    // asks for 55 ms, which leaves 5 ms for timer rounding.
    EXPECT_EQ(table.GetForRead(existing, ThreadClass::PathSearch, &object, 60), R::LockTimeout);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(55));
    // The first read had filled this pointer, so null here shows that a timed-out call clears it
    // instead of leaving the old object behind.
    EXPECT_EQ(object, nullptr);
    // A timeout of 0 tries the lock once and gives up without waiting.
    EXPECT_EQ(table.ReleaseRead(existing, ThreadClass::Draw, 0), R::LockTimeout);
    // The none id is answered before any lock is taken, by every operation
    // that takes an id (the game-class ones are asked from this thread only
    // because they must not touch the table with it).
    CountedObject spare(nullptr);
    // Six of the calls below allow 60 ms each, so a single one that waited for the held lock would
    // already break the 50 ms bound.
    const auto noneStart = Clock::now();
    EXPECT_EQ(table.GetForRead(NoObjectId, ThreadClass::Draw, &object, 60), R::BadId);
    EXPECT_EQ(table.ReleaseRead(NoObjectId, ThreadClass::PathSearch, 60), R::BadId);
    EXPECT_EQ(table.GetForWrite(NoObjectId, ThreadClass::Game, &object, 60), R::BadId);
    EXPECT_EQ(table.ReleaseWrite(NoObjectId, ThreadClass::Game, 60), R::BadId);
    EXPECT_EQ(table.Remove(NoObjectId, ThreadClass::Game, &object, 60), R::BadId);
    EXPECT_EQ(table.ReplaceObject(NoObjectId, ThreadClass::Game, &spare, 60), R::BadId);
    // This call takes no timeout. The lock is freed only after this thread opens the gate further
    // down, so blocking here would hang the test.
    EXPECT_EQ(table.FindIdBySerial(-1), NoObjectId);
    EXPECT_LT(Clock::now() - noneStart, std::chrono::milliseconds(50));

    // The gate has to open before the join, since the game thread cannot finish its Add until
    // then.
    resume.Open();
    game.join();
    EXPECT_EQ(stalledResult, R::Ok);
    // The timed-out release left the read counted.
    EXPECT_EQ(table.ReleaseRead(existing, ThreadClass::Draw, 0), R::Ok);
    // Only one read was taken and the line above returned it, so a second release has nothing to
    // match and is refused.
    EXPECT_EQ(table.ReleaseRead(existing, ThreadClass::Draw, 0), R::BadId);
    EXPECT_EQ(NewAssertions(), 1);
}

TEST_F(ObjectTableThreadsTest, AnnouncementsAreSentAfterTheLockIsReleased) {
    // The map, the sender and the context are declared before the table, so they are destroyed
    // after it. The table is given the context's address and must not outlive it.
    RemoteReferenceMap references;
    RecordingSender sender;
    TestContext context;
    context.references = &references;
    context.handler = &sender;
    ObjectTable table(100, 10);
    table.SetRegistrationContext(&context);

    std::int32_t probe = NoObjectId;
    ASSERT_EQ(table.Add(&probe, new CountedObject(&deletions_), -1), R::Ok);
    std::vector<R> probeResults;
    // Set only after the probe object is in the table, because the callback needs a valid probe id
    // to ask for.
    sender.onSend = [&](bool, std::int32_t) {
        // Another thread tries the lock once: it fails only if the sending
        // thread still holds it.
        R result = R::BadId;
        // The try has to come from another thread. The sending thread may enter the table again
        // from inside its own call, as the self-removing object does during RemoveAll, so its own
        // success would prove nothing.
        std::thread drawing([&] {
            AreaObject* object = nullptr;
            // With an unlimited wait a lock that was still held would deadlock: this thread would
            // wait for the sender while the sender waits in join. A timeout of 0 turns that case
            // into a result that can be checked.
            result = table.GetForRead(probe, ThreadClass::Draw, &object, 0);
            if (result == R::Ok) {
                // A read left counted here would make the later RemoveAll wait for a reader that
                // never comes back.
                table.ReleaseRead(probe, ThreadClass::Draw, 0);
            }
        });
        drawing.join();
        probeResults.push_back(result);
    };

    std::int32_t container = NoObjectId;
    auto* containerObject = new CountedContainer(&deletions_);
    ASSERT_EQ(table.Add(&container, containerObject, -1), R::Ok);
    ASSERT_EQ(table.Remove(container, ThreadClass::Game, nullptr, -1), R::Ok);
    // Remove hands the object back to the caller, and no output pointer was passed, so the pointer
    // kept from before the Add is the one to delete.
    delete containerObject;
    ObjectTableResult selfRemoved = R::BadId;
    std::int32_t selfRemoving = NoObjectId;
    ASSERT_EQ(table.Add(&selfRemoving, new SelfRemovingObject(table, &selfRemoved), -1), R::Ok);
    table.RemoveAll();  // its removal, from inside RemoveAll, is sent after it
    EXPECT_EQ(selfRemoved, R::Ok);

    // Two announcements went out while the probe was still in the table and one at the end of
    // RemoveAll, hence two Ok answers and one BadId. A held lock would have shown as LockTimeout
    // instead.
    ASSERT_EQ(sender.sent.size(), 3u);
    // The last probe ran after the clear: the probe id was gone, but the
    // lock was free.
    EXPECT_EQ(probeResults, (std::vector<R>{R::Ok, R::Ok, R::BadId}));
}

TEST_F(ObjectTableThreadsTest, RemoveAllWaitsUntilTheReadersAreDone) {
    ObjectTable table(100, 10);
    std::int32_t id = NoObjectId;
    ASSERT_EQ(table.Add(&id, new CountedObject(&deletions_), -1), R::Ok);
    AreaObject* object = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Draw, &object, -1), R::Ok);

    std::atomic<bool> cleared{false};
    std::thread game([&] {
        table.RemoveAll();
        cleared = true;
    });
    // The pause gives a RemoveAll that does not wait the time to finish and be caught. A game
    // thread that starts late cannot fail the checks, because the object is still there then too.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_FALSE(cleared.load());
    EXPECT_EQ(deletions_.load(), 0);
    EXPECT_EQ(object->id, id);  // still alive while it is read
    // The release lets RemoveAll go on, so it must come before the join. From here on the object
    // may be gone and its pointer is not used again.
    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
    game.join();
    EXPECT_TRUE(cleared.load());
    EXPECT_EQ(deletions_.load(), 1);
    EXPECT_EQ(NewAssertions(), 0);
}

TEST_F(ObjectTableThreadsTest, AWriterRetriesUntilTheReaderReleases) {
    ObjectTable table(100, 10);
    std::int32_t id = NoObjectId;
    ASSERT_EQ(table.Add(&id, new CountedObject(&deletions_), -1), R::Ok);
    AreaObject* read = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::PathSearch, &read, -1), R::Ok);

    std::atomic<int> refusals{0};
    std::thread game([&] {
        AreaObject* object = nullptr;
        R result;
        // The -1 waits without limit for the lock, but not for readers. With a reader inside, the
        // call returns ReadersBusy, so the writer has to ask again itself.
        while ((result = table.GetForWrite(id, ThreadClass::Game, &object, -1)) == R::ReadersBusy) {
            refusals.fetch_add(1);
        }
        EXPECT_EQ(result, R::Ok);
        static_cast<CountedObject*>(object)->a = 1;
        EXPECT_EQ(table.ReleaseWrite(id, ThreadClass::Game, -1), R::Ok);
    });
    // The read is kept until the writer has been refused three times, which proves that the two
    // really overlapped.
    while (refusals.load() < 3) {
        std::this_thread::yield();
    }
    // The writer cannot have got in yet, so the field still holds 0 and reading it here does not
    // race with the write.
    EXPECT_EQ(static_cast<CountedObject*>(read)->a, 0);
    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::PathSearch, -1), R::Ok);
    game.join();
    AreaObject* object = nullptr;
    ASSERT_EQ(table.GetForRead(id, ThreadClass::Draw, &object, -1), R::Ok);
    EXPECT_EQ(static_cast<CountedObject*>(object)->a, 1);
    EXPECT_EQ(table.ReleaseRead(id, ThreadClass::Draw, -1), R::Ok);
}

TEST_F(ObjectTableThreadsTest, ThreeThreadClassesAtOnceLeaveEveryCountBalanced) {
    constexpr int Places = 48;
    // The game goes on past its steps, yielding, until each reader class has
    // read this often while it ran, so that a busy machine cannot leave the
    // readers without a turn.
    constexpr int GameSteps = 2000;
    // If Draw has only 60 good reads at step 2000, the game carries on until it reaches 100 or
    // step 20000 is hit. In that last case the checks at the end fail, but the test does not hang.
    constexpr int ReadsWhileTheGameRuns = 100;
    constexpr int StepLimit = 20000;  // serials to spare for the adds
    ObjectTable table(8, 4);          // small, so that it grows while the readers run
    std::array<std::atomic<std::int32_t>, Places> published;
    for (auto& id : published) {
        id = NoObjectId;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> created{0};
    std::atomic<int> tornReads{0};
    std::atomic<int> wrongObjects{0};
    std::atomic<int> badAnswers{0};
    std::array<std::atomic<int>, 3> goodReads{};

    auto reader = [&](ThreadClass threadClass, unsigned seed) {
        std::minstd_rand random(seed);
        while (!stop.load()) {
            // The id may be removed between this load and the read below, so StaleId is an
            // expected answer for a reader and BadId is not.
            const std::int32_t id = published[random() % Places].load();
            if (id == NoObjectId) {
                continue;
            }
            AreaObject* object = nullptr;
            R result;
            while ((result = table.GetForRead(id, threadClass, &object, -1)) == R::WriterBusy) {
                std::this_thread::yield();
            }
            if (result == R::Ok) {
                auto* counted = static_cast<CountedObject*>(object);
                // The game changes both fields inside one write access, so unequal values mean a
                // reader was let in halfway through a change.
                if (counted->a != counted->b) {
                    tornReads.fetch_add(1);
                }
                // Slots are used again after a removal. This check catches an old id that leads to
                // the object now living in its former slot.
                if (counted->id != id) {
                    wrongObjects.fetch_add(1);
                }
                if (table.ReleaseRead(id, threadClass, -1) != R::Ok) {
                    badAnswers.fetch_add(1);
                }
                goodReads[static_cast<int>(threadClass)].fetch_add(1);
            } else if (result != R::StaleId) {
                badAnswers.fetch_add(1);  // ids are published only once handed out
            }
        }
    };
    // Fixed seeds make each thread's random sequence repeat from run to run; how the threads
    // interleave still varies.
    std::thread drawing(reader, ThreadClass::Draw, 1u);
    std::thread pathSearch(reader, ThreadClass::PathSearch, 2u);

    std::thread game([&] {
        std::minstd_rand random(3);
        const auto readersLag = [&] {
            return goodReads[1].load() < ReadsWhileTheGameRuns || goodReads[2].load() < ReadsWhileTheGameRuns;
        };
        for (int step = 0; step < StepLimit && (step < GameSteps || readersLag()); ++step) {
            if (step >= GameSteps) {
                std::this_thread::yield();
            }
            auto& place = published[random() % Places];
            const std::int32_t id = place.load();
            AreaObject* object = nullptr;
            if (id == NoObjectId) {
                std::int32_t newId = NoObjectId;
                auto* fresh = new CountedObject(&deletions_);
                // A successful Add passes the object to the table. After a failed one it still
                // belongs to the caller, who deletes it.
                if (table.Add(&newId, fresh, -1) != R::Ok) {
                    badAnswers.fetch_add(1);
                    delete fresh;
                    continue;
                }
                created.fetch_add(1);
                // Stored only after Add has returned, so readers never see an id that the table
                // has not handed out.
                place = newId;
            } else if (random() % 4 == 0) {
                // The id is withdrawn before the removal, so no new reader picks it up. One that
                // loaded it earlier gets either a normal read, which holds the removal off, or
                // StaleId.
                place = NoObjectId;
                R result;
                while ((result = table.Remove(id, ThreadClass::Game, &object, -1)) == R::ReadersBusy) {
                }
                if (result != R::Ok) {
                    badAnswers.fetch_add(1);
                }
                // Remove is refused while anyone reads, so by now no reader holds the object and
                // the game may delete it.
                delete object;
            } else {
                R result;
                while ((result = table.GetForWrite(id, ThreadClass::Game, &object, -1)) == R::ReadersBusy) {
                }
                if (result != R::Ok) {
                    badAnswers.fetch_add(1);
                    continue;
                }
                // A nested read and write of its own, then the change.
                AreaObject* again = nullptr;
                if (table.GetForRead(id, ThreadClass::Game, &again, -1) != R::Ok || again != object ||
                    table.GetForWrite(id, ThreadClass::Game, &again, -1) != R::Ok) {
                    badAnswers.fetch_add(1);
                }
                auto* counted = static_cast<CountedObject*>(object);
                ++counted->a;
                ++counted->b;
                table.ReleaseWrite(id, ThreadClass::Game, -1);
                // The second release pairs with the nested GetForWrite, the one before it with the
                // outer; writers count per call.
                if (table.ReleaseWrite(id, ThreadClass::Game, -1) != R::Ok) {
                    badAnswers.fetch_add(1);
                }
            }
        }
    });
    game.join();
    // Sampled before the stop flag is set. Numbers taken after the readers' joins would include
    // reads of a table that no longer changes.
    const int drawReadsWhileTheGameRan = goodReads[1].load();
    const int pathSearchReadsWhileTheGameRan = goodReads[2].load();
    stop = true;
    drawing.join();
    pathSearch.join();

    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(wrongObjects.load(), 0);
    EXPECT_EQ(badAnswers.load(), 0);
    EXPECT_GE(drawReadsWhileTheGameRan, ReadsWhileTheGameRuns);
    EXPECT_GE(pathSearchReadsWhileTheGameRan, ReadsWhileTheGameRuns);
    // Up to 48 objects can live at once in a table that starts at 8 places, so the run has to make
    // it grow.
    EXPECT_GT(table.GetCapacity(), 8);
    for (std::int16_t slot = 0; slot <= table.GetHighestUsedSlot(); ++slot) {
        ObjectSlotCounts counts;
        ASSERT_TRUE(table.GetSlotCounts(slot, counts));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(counts.readCounts[k], 0) << "slot " << slot;
            EXPECT_EQ(counts.writeCounts[k], 0) << "slot " << slot;
        }
    }
    // Deletes what the random run left in the table. Every created object must now have been
    // deleted, either by the game's removals or here.
    table.RemoveAll();
    EXPECT_EQ(deletions_.load(), created.load());
    EXPECT_EQ(NewAssertions(), 0);
}

}  // namespace
}  // namespace wf::test
