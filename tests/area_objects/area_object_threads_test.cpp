// Ending an object while the path-search thread reads it: the end waits for
// the read (bounded) and the object is still deleted once it is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "area_object_fixture.h"

namespace wf::test {
namespace {

class AreaObjectEndingThreadsTest : public AreaObjectFixture {
protected:
    // Holds a path-search read of the object on another thread until
    // `letGo` is set.
    void HoldRead(std::int32_t id) {
        reader = std::thread([this, id] {
            AreaObject* read = nullptr;
            while (world.objectTable.GetForRead(id, ThreadClass::PathSearch, &read, -1) !=
                   ObjectTableResult::Ok) {
                std::this_thread::yield();
            }
            holding.store(true);
            while (!letGo.load()) {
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
    // Out of its area, still registered: the table deletes it at the end.
    EXPECT_EQ(object->GetArea(), nullptr);
    letGo.store(true);
    reader.join();
    AreaObject* found = nullptr;
    EXPECT_EQ(world.objectTable.GetForRead(id, ThreadClass::Draw, &found, 0), ObjectTableResult::Ok);
    EXPECT_EQ(found, object);
    (void)world.objectTable.ReleaseRead(id, ThreadClass::Draw, 0);
}

}  // namespace
}  // namespace wf::test
