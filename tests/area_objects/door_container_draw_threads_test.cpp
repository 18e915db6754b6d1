// Doors, containers and regions drawn on the drawing thread while the tick
// thread moves the pointer's object and the pending order they read for
// their outlines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "door_container_fixture.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"

namespace wf::test {
namespace {

class LockableDrawThreadsTest : public DoorContainerFixture {
protected:
    DisplayDevice device;
    ScreenVideo video{device, 640, 480, 0};
};

TEST_F(LockableDrawThreadsTest, OutlinesAreDrawnWhileTheTickMovesTheHoverAndTheOrder) {
    Door* door = BuildDoor(MakeDoorRecord("Door1", DoorFlag::Locked));
    Container* container =
        BuildContainer(MakeContainerRecord("Chest1", 300, 300, {290, 290, 310, 310}), {}, {});
    AreaRegionRecord regionRecord{};
    std::memcpy(regionRecord.name, "Trap1", 5);
    regionRecord.type = RegionType::Proximity;
    regionRecord.right = 40;
    regionRecord.bottom = 40;
    regionRecord.infoText = -1;
    regionRecord.trapped = 1;
    regionRecord.trapDetected = 1;
    PolygonRegion* region = PolygonRegion::Construct(&TheArea(), &regionRecord, nullptr, 0);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(container, nullptr);
    ASSERT_NE(region, nullptr);
    world.clickMode = ClickMode::OrderAwaitsTarget;

    std::atomic<bool> done{false};
    std::thread tick([&] {
        const std::int32_t ids[3] = {door->id, container->id, region->id};
        const std::uint8_t orders[3] = {PendingCursorKind::PickLock, PendingCursorKind::Disarm,
                                        PendingCursorKind::PointTarget};
        for (int round = 0; round < 300; ++round) {
            TheArea().hoverObjectId = ids[round % 3];
            world.pendingOrderKind = orders[(round / 3) % 3];
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        done.store(true);
    });
    VideoSurface* frame = video.GetFrameSurface();
    while (!done.load()) {
        door->Draw(&TheArea(), frame, 0);
        container->Draw(&TheArea(), frame, 0);
        region->Draw(&TheArea(), frame, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    tick.join();
    EXPECT_EQ(TheArea().hoverObjectId, region->id);
    EXPECT_EQ(world.pendingOrderKind, PendingCursorKind::PickLock);
}

}  // namespace
}  // namespace wf::test
