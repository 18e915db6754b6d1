// Ending an object while the path-search thread reads it: the end waits for
// the read (bounded) and the object is still deleted once it is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "area_object_fixture.h"
#include "scriptable/scriptable_object.h"

namespace wf::test {
namespace {

class AreaObjectEndingThreadsTest : public AreaObjectFixture {
protected:
    // Holds a path-search read of the object on another thread until
    // `letGo` is set, watching its position meanwhile.
    void HoldRead(std::int32_t id) {
        reader = std::thread([this, id] {
            AreaObject* read = nullptr;
            while (world.objectTable.GetForRead(id, ThreadClass::PathSearch, &read, -1) !=
                   ObjectTableResult::Ok) {
                std::this_thread::yield();
            }
            const platform::Point seen = read->position;
            holding.store(true);
            while (!letGo.load()) {
                if (!(read->position == seen)) {
                    changedWhileRead.store(true);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            (void)world.objectTable.ReleaseRead(id, ThreadClass::PathSearch, -1);
        });
        while (!holding.load()) {
            std::this_thread::yield();
        }
    }
    ~AreaObjectEndingThreadsTest() override {
        letGo.store(true);
        if (reader.joinable()) {
            reader.join();
        }
    }

    std::thread reader;
    std::atomic<bool> holding{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> changedWhileRead{false};
};

TEST_F(AreaObjectEndingThreadsTest, AnObjectReadElsewhereIsDeletedOnceTheReadEnds) {
    AreaObject* object = MakeInArea({10, 10}, ObjectListKind);
    const std::int32_t id = object->GetId();
    HoldRead(id);
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        letGo.store(true);
    });
    EXPECT_EQ(EndAreaObject(*object), ObjectTableResult::Ok);
    release.join();
    EXPECT_FALSE(changedWhileRead.load()) << "the object left its area only once the read had ended";
    EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
    AreaObject* found = nullptr;
    EXPECT_NE(world.objectTable.GetForRead(id, ThreadClass::Draw, &found, 0), ObjectTableResult::Ok);
    world.FlushDeletes();
    EXPECT_EQ(AssertionCount(), 0u);
}

TEST_F(AreaObjectEndingThreadsTest, AReadThatOutlastsTheRetriesKeepsTheObjectRegistered) {
    AreaObject* object = MakeInArea({10, 10}, ObjectListKind);
    const std::int32_t id = object->GetId();
    HoldRead(id);
    EXPECT_EQ(EndAreaObject(*object), ObjectTableResult::ReadersBusy);
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
    // Untouched under the reader: in its area, still registered (the table
    // deletes it at the end).
    EXPECT_EQ(object->GetArea(), area);
    EXPECT_EQ(object->position, (platform::Point{10, 10}));
    letGo.store(true);
    reader.join();
    EXPECT_FALSE(changedWhileRead.load());
    AreaObject* found = nullptr;
    EXPECT_EQ(world.objectTable.GetForRead(id, ThreadClass::Draw, &found, 0), ObjectTableResult::Ok);
    EXPECT_EQ(found, object);
    (void)world.objectTable.ReleaseRead(id, ThreadClass::Draw, 0);
}

TEST_F(AreaObjectEndingThreadsTest, DestroySelfWaitsForAReadElsewhereOnlySoLong) {
    auto* object = new ScriptableObject();
    std::int32_t id = NoneObjectId;
    ASSERT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
    const platform::Point place{20, 30};
    object->AddToArea(area, &place, 0, ObjectListKind);
    HoldRead(id);
    object->DestroySelf();  // returns: the wait is bounded
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
    EXPECT_EQ(object->GetArea(), area);
    letGo.store(true);
    reader.join();
    EXPECT_FALSE(changedWhileRead.load());
    // Once the read has ended it ends at its next try.
    object->DestroySelf();
    EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
    AreaObject* found = nullptr;
    EXPECT_NE(world.objectTable.GetForRead(id, ThreadClass::Draw, &found, 0), ObjectTableResult::Ok);
    world.FlushDeletes();
    EXPECT_EQ(AssertionCount(), 1u);
}

}  // namespace
}  // namespace wf::test
