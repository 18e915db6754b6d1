// The area drawn on one thread while the tick thread updates the same
// objects: it writes them, re-sorts the lists and starts fades while it
// holds an object for writing. The frame never waits for ever on such an
// object, and the World deletes an area only under the drawing lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "area_test_support.h"
#include "engine/video_surface.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"

namespace wf::test {
namespace {

// An object whose drawing reads what the tick thread writes.
class CountingObject : public AreaObject {
public:
    // step and position.y are plain fields that the tick thread changes while it holds the object
    // for writing, so this read relies on the object table keeping writers out during a draw.
    // drawCount is atomic.
    void Draw(Area* /*drawArea*/, VideoSurface* /*surface*/, std::int32_t /*value*/) override {
        seenTotal += step + position.y;
        drawCount.fetch_add(1, std::memory_order_relaxed);
    }
    std::int64_t step = 0;
    std::int64_t seenTotal = 0;
    std::atomic<std::int32_t> drawCount{0};
};

class AreaDrawThreadsTest : public AreaFixture {
protected:
    AreaDrawThreadsTest() { app.gameScreen = std::make_unique<GameScreen>(&app, 16); }
};

constexpr int ObjectCount = 300;
constexpr int TickCount = 60;

TEST_F(AreaDrawThreadsTest, DrawingWhileTheTickThreadWritesNeverDeadlocks) {
    Area& area = LoadArea(0, FullArea().Build());
    world.SetCurrentArea(0);
    area.activationHold = 8;
    std::vector<std::int32_t> ids;
    std::vector<CountingObject*> objects;
    for (int i = 0; i < ObjectCount; ++i) {
        // The object table is given the object and the test never deletes it; the raw pointers are
        // kept to read the draw counts at the end.
        auto* object = new CountingObject;
        std::int32_t id = NoObjectId;
        ASSERT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        const platform::Point position{(i * 37) % 600, (i * 53) % 500};
        object->AddToArea(&area, &position, 0, SortedListKind);
        ids.push_back(id);
        objects.push_back(object);
    }
    area.UpdateObjectLists();
    // The area brings objects of its own, so the count is at least 300. It is kept as the baseline
    // that the many re-sorts must not change.
    const std::size_t listed = area.objects[SortedListKind].Count();
    ASSERT_GE(listed, static_cast<std::size_t>(ObjectCount));

    std::atomic<bool> tickDone{false};
    std::atomic<int> fadesStarted{0};
    std::atomic<int> frames{0};
    std::thread tick([&] {
        // The updates begin once the drawing runs.
        while (frames.load() == 0) {
            std::this_thread::yield();
        }
        for (int round = 0; round < TickCount; ++round) {
            (void)area.ServiceClockResumeRequest();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                AreaObject* object = nullptr;
                // Starting from a busy result makes the loop ask at least once. Either busy result
                // means another access is in the way, so the thread asks again until it gets the
                // object.
                ObjectTableResult result = ObjectTableResult::ReadersBusy;
                while (result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy) {
                    result = world.objectTable.GetForWrite(ids[i], ThreadClass::Game, &object, -1);
                }
                // A failed ASSERT leaves this lambda alone. tickDone then stays false, the drawing
                // loop runs to its deadline, and the check after the join fails the test.
                ASSERT_EQ(result, ObjectTableResult::Ok);
                auto* counting = static_cast<CountingObject*>(object);
                ++counting->step;
                // Moving y changes the sort order that UpdateObjectLists has to restore each
                // round. The value wraps below 500: 495 becomes 2.
                counting->position.y = (counting->position.y + 7) % 500;
                // A fade started while an object is held for writing: the
                // frame in progress skips that object rather than wait.
                if (i % 100 == 0) {
                    // With 300 objects this runs for indices 0, 100 and 200, three times a round,
                    // or 180 times over the 60 rounds.
                    area.StartScreenFade(3, 2, 0x000000);
                    fadesStarted.fetch_add(1);
                }
                (void)world.objectTable.ReleaseWrite(ids[i], ThreadClass::Game, -1);
            }
            ++world.clock.time;
            area.UpdateObjectLists();
        }
        tickDone.store(true);
    });

    GameScreen& screen = *app.gameScreen;
    auto surface = VideoSurface::Create(64, 64);
    std::uint64_t skipped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!tickDone.load() && std::chrono::steady_clock::now() < deadline) {
        // Taken anew for each frame and released at the end of the loop body, so the lock is free
        // between frames.
        platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
        area.Draw(*surface, 0);
        // How many objects a frame skips depends on the timing of the threads, so the sum is
        // recorded as a property and not checked.
        skipped += area.skippedDrawObjects.load();
        frames.fetch_add(1);
    }
    tick.join();
    ASSERT_TRUE(tickDone.load()) << "the tick thread did not finish";
    EXPECT_GT(frames.load(), 1);
    RecordProperty("skippedObjects", static_cast<int>(skipped));
    RecordProperty("frames", frames.load());
    EXPECT_EQ(fadesStarted.load(), TickCount * 3);
    EXPECT_EQ(area.activationHold.load(), 0);
    std::int64_t drawn = 0;
    for (const CountingObject* object : objects) {
        drawn += object->drawCount.load();
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(area.objects[SortedListKind].Count(), listed);
}

TEST_F(AreaDrawThreadsTest, AnAreaIsDeletedOnlyUnderTheDrawingLock) {
    LoadArea(1, FullArea().Build(), "AR0200");
    GameScreen& screen = *app.gameScreen;
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::thread drawing([&] {
        platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
        // Set once the lock is held. The main thread waits for it, so the deletion cannot get in
        // before the drawing thread has the lock.
        holding.store(true);
        platform::SleepMilliseconds(50);
        // Set before the lock's destructor runs at the end of the lambda. A deletion that waited
        // for the lock must therefore see true, while one that did not wait would most likely come
        // within the 50 ms and see false.
        released.store(true);
    });
    while (!holding.load()) {
        std::this_thread::yield();
    }
    world.deletingAreas = 1;
    world.SetAreaSlot(1, nullptr);
    world.deletingAreas = 0;
    EXPECT_TRUE(released.load()) << "the area went while a frame was drawn";
    EXPECT_EQ(world.areas[1], nullptr);
    drawing.join();
}

}  // namespace
}  // namespace wf::test
