// The update step's repair of a misfiled node while the drawing thread reads
// the object: the object's note of its own node is changed only once the
// drawing's read has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "area_runtime_test_support.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf::test {
namespace {

// Sets up the same screen and cursor as the update tests, but on a plain map, so that a second
// thread can hold a read of an object while the update step repairs its node.
class AreaUpdateThreadsTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        Application& app = app_.App();
        app.cursor = std::make_unique<Cursor>();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.activeScreen = app.gameScreen.get();
        BuildArea();
    }
    void TearDown() override {
        app_.App().activeScreen = nullptr;
        AreaRuntimeTest::TearDown();
    }
};

TEST_F(AreaUpdateThreadsTest, TheRefiledNodeIsNotedOnlyAfterTheDrawingsReadEnds) {
    Area& area = TheArea();
    const std::int32_t misfiled = Place(NewCounting(), {50, 100});
    area.UpdateObjectLists();
    const AreaListPosition groundNode = area.objects[GroundListKind].PushBack(misfiled);
    Write(misfiled,
          [](AreaObject& object) { static_cast<CountingObject&>(object).listKind = GroundListKind; });

    ObjectTable& table = GetWorld().objectTable;
    std::atomic<bool> reading{false};
    std::atomic<bool> released{false};
    std::thread drawing([&] {
        AreaObject* object = nullptr;
        ASSERT_EQ(table.GetForRead(misfiled, ThreadClass::Draw, &object, -1), ObjectTableResult::Ok);
        reading.store(true);
        // Keeps the read held long enough for the update to reach the object and have to wait for
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the release. The other way round, the update could finish between the two
        // calls and the test would find the flag still false.
        released.store(true);
        table.ReleaseRead(misfiled, ThreadClass::Draw, -1);
    });
    // The update may start only once the read is held, or it could refile the node with nothing to
    // wait for.
    while (!reading.load()) {
        std::this_thread::yield();
    }
    area.Update();
    EXPECT_TRUE(released.load()) << "the update waited for the drawing's read";
    drawing.join();
    EXPECT_EQ(Peek(misfiled)->GetListPosition(), groundNode);
    EXPECT_EQ(area.objects[SortedListKind].ToVector(), std::vector<std::int32_t>{});
}

}  // namespace
}  // namespace wf::test
