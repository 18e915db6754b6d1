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
#include "party/party_group.h"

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

TEST_F(LockableDrawThreadsTest, OutlinesAreDrawnWhileTheTickChangesTheSelection) {
    Door* door = BuildDoor(MakeDoorRecord("Door1", 0));
    Container* container =
        BuildContainer(MakeContainerRecord("Chest1", 300, 300, {290, 290, 310, 310}), {}, {});
    ASSERT_NE(door, nullptr);
    ASSERT_NE(container, nullptr);
    world.clickMode = ClickMode::Move;

    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int round = 0; round < 300; ++round) {
            // A growing selection moves the list's storage under the reader.
            for (std::int32_t member = 1; member <= round % 7 + 1; ++member) {
                world.selection.AddMember(0x10000 + member);
            }
            TheArea().hoverObjectId = round % 2 == 0 ? door->id : container->id;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            world.ClearSelection();
        }
        world.selection.AddMember(0x10001);
        done.store(true);
    });
    VideoSurface* frame = video.GetFrameSurface();
    while (!done.load()) {
        door->Draw(&TheArea(), frame, 0);
        container->Draw(&TheArea(), frame, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    tick.join();
    EXPECT_EQ(world.selection.GetMemberCount(), 1U);
}

TEST(PartyGroupMembersTest, TheCountFollowsEveryChangeOfTheMembers) {
    PartyGroup group;
    EXPECT_EQ(group.GetMemberCount(), 0U);
    group.AddMember(7);
    group.AddMember(9);
    group.AddMember(7);  // again: moved to its place, the end for a creature outside the party
    EXPECT_EQ(group.GetMemberCount(), 2U);
    EXPECT_EQ(group.GetMembers(), (std::vector<std::int32_t>{9, 7}));
    PartyGroup copy = group;
    EXPECT_EQ(copy.GetMemberCount(), 2U);
    group.SetMembers({1, 2, 3});
    EXPECT_EQ(group.GetMemberCount(), 3U);
    copy = group;
    EXPECT_EQ(copy.GetMemberCount(), 3U);
    group.ClearMembers();
    EXPECT_EQ(group.GetMemberCount(), 0U);
    EXPECT_TRUE(group.HasNoMembers());
}

}  // namespace
}  // namespace wf::test
