// A visual effect drawn by the drawing thread while the game thread updates
// it: the compound moves, turns and advances its children and ends them,
// the area draws them, each under its own access to the object table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "visual_effect_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

class VisualEffectThreadsTest : public VisualEffectFixture {
protected:
    VisualEffectThreadsTest() {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(video_.GetFrameSurface());
        area->view.SetViewPosition(0, 0, 1);
    }
    ~VisualEffectThreadsTest() override { area->view.SetScreenVideo(nullptr); }

    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

TEST_F(VisualEffectThreadsTest, EffectsAreDrawnWhileTheyAreUpdatedAndEnd) {
    WriteSprite("FLASH", 16, 4);
    AnimationEffectRecord record = MakeAnimationRecord("FLASH");
    record.facingCount = 16;
    record.frameRate = 20;
    WriteEffect("SPIN", record);
    WriteCompound("BURST", {MakeSubEffect(0, 3, SubEffectKind::Animation, "SPIN")});
    std::vector<std::int32_t> compounds;
    for (int index = 0; index < 4; ++index) {
        compounds.push_back(Create("BURST", {Centre.x + 10 * index, Centre.y}, NoneObjectId,
                                   {Centre.x + 10 * index + 50, Centre.y + 20}, 0, 2));
        ASSERT_NE(compounds.back(), NoneObjectId);
        Find<CompoundEffect>(compounds.back())->duration = 150;
    }
    std::atomic<bool> done{false};
    std::atomic<int> drawn{0};
    // The area's drawing of its object lists: under the object-list lock,
    // each object held for reading by the drawing class.
    std::thread drawing([&] {
        while (!done.load()) {
            // Frames come at a pace, as the drawing thread's do: a loop that
            // took the lock again at once would starve the tick thread.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const platform::ScopedLock hold(area->objectListLock, platform::WaitForever);
            const ObjectIdList& list = area->objects[VisualListKind];
            for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
                const std::int32_t id = list.IdAt(node);
                AreaObject* object = nullptr;
                if (world.objectTable.GetForRead(id, ThreadClass::Draw, &object, platform::WaitForever) !=
                    ObjectTableResult::Ok) {
                    continue;
                }
                object->Draw(area, video_.GetFrameSurface(), AreaView::NormalSpriteBuffer);
                drawn.fetch_add(1);
                (void)world.objectTable.ReleaseRead(id, ThreadClass::Draw, platform::WaitForever);
            }
        }
    });
    for (int tick = 0; tick < 200; ++tick) {
        while (tick == 1 && drawn.load() == 0) {
            std::this_thread::yield();  // the children are listed: let a frame draw them
        }
        for (const std::int32_t id : compounds) {
            Tick(id);
        }
    }
    done.store(true);
    drawing.join();
    for (const std::int32_t id : compounds) {
        EXPECT_EQ(Find<CompoundEffect>(id), nullptr) << "ended by its lifetime";
    }
    EXPECT_GT(drawn.load(), 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0u);
}

}  // namespace
}  // namespace wf::test
