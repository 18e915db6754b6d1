// Doors, containers and regions drawn on the drawing thread while the tick
// thread moves the pointer's object and the pending order they read for
// their outlines, and a ground pile's pictures drawn while the tick changes
// its items.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "authoring/image_set_writer.h"
#include "authoring/item_spell_writer.h"
#include "core/object_access.h"
#include "door_container_fixture.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "party/party_group.h"

namespace wf::test {
using namespace authoring;
namespace {

// The main thread does the drawing in these tests and a second thread plays the tick. The checks
// after join confirm the final state; the overlap before it is what exercises the shared data.
class LockableDrawThreadsTest : public DoorContainerFixture {
protected:
    DisplayDevice device;
    // Built on the device, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    ScreenVideo video{device, 640, 480, 0};
};

TEST_F(LockableDrawThreadsTest, OutlinesAreDrawnWhileTheTickMovesTheHoverAndTheOrder) {
    Door* door = BuildDoor(MakeDoorRecord("Door1", DoorFlag::Locked));
    Container* container =
        BuildContainer(MakeContainerRecord("Chest1", 300, 300, {290, 290, 310, 310}), {}, {});
    AreaRegionRecord regionRecord{};
    // Copies the five letters without a terminator; the record was zeroed just above, so the bytes
    // that follow are already zero.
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
    // Puts the world in the state where a pending order waits for a target, so that the order kind
    // changed below matters to the outlines.
    world.clickMode = ClickMode::OrderAwaitsTarget;

    std::atomic<bool> done{false};
    std::thread tick([&] {
        const std::int32_t ids[3] = {door->id, container->id, region->id};
        const std::uint8_t orders[3] = {PendingCursorKind::PickLock, PendingCursorKind::Disarm,
                                        PendingCursorKind::PointTarget};
        for (int round = 0; round < 300; ++round) {
            TheArea().hoverObjectId = ids[round % 3];
            // The object changes each round and the order every third round, so nine rounds go
            // through all pairs of object and order.
            world.pendingOrderKind = orders[(round / 3) % 3];
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        // Set as the last step, so the drawing loop runs for as long as the tick thread makes
        // changes.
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
    // The last round is 299: 299 % 3 = 2 selects the region, and 299 / 3 = 99 with 99 % 3 = 0
    // selects PickLock. Reading both is free of races because the thread has been joined.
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
            // Cleared after the pause, so the drawing thread can meet the list while it grows,
            // while it is full and when it is empty. The size runs from 1 to 7 members.
            world.ClearSelection();
        }
        // Added after the last clear, which leaves the single member checked at the end.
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

TEST_F(LockableDrawThreadsTest, APilesPicturesAreDrawnWhileTheTickChangesItsItems) {
    for (const char* name : {"GEMA", "GEMB"}) {
        ImageSetSpec spec;
        spec.palette = {0, 0x0000FF};
        // All 36 pixels use palette entry 1, the colour 0x0000FF, so any pixel of the picture will
        // do for the check at the end.
        spec.frames = {ImageSetFrameSpec{6, 6, 3, 5, std::vector<std::uint8_t>(36, 1)}};
        spec.sequences = {{0}};
        WriteResource(std::string("P") + name, ResourceType::ImageSet, WriteImageSet(spec));
        ItemValues item;
        item.groundPictureName = std::string("P") + name;
        WriteResource(name, ResourceType::Itm, BuildItem(item));
    }
    Container* pile = Container::ConstructGroundPile(&TheArea(), {100, 100, 117, 113});
    ASSERT_NE(pile, nullptr);
    const std::int32_t pileId = pile->id;
    const std::uint8_t sight[16] = {};
    // Places a viewer at the pile's centre, so that the spot counts as visible; the assertion
    // below makes sure of it before any drawing starts.
    static_cast<void>(TheArea().visibilityMap.AddViewer(pile->centre, 1, sight, 2));
    ASSERT_TRUE(TheArea().visibilityMap.IsPointVisible(pile->centre));
    TheArea().view.SetScreenVideo(&video);
    VideoSurface* frame = video.GetFrameSurface();
    TheArea().view.SetSurface(frame);

    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int round = 0; round < 300; ++round) {
            // Taken anew in each round and released at its end, which gives the drawing thread its
            // turn between two changes.
            ObjectWriteAccess access(&world.objectTable, pileId);
            if (!access.Ok()) {
                ADD_FAILURE() << "no write access to the pile";
                // Leaves the loop but still reaches the store to done, without which the drawing
                // loop would never end.
                break;
            }
            auto* held = static_cast<Container*>(access.Object());
            static_cast<void>(held->SetItemAt(
                round % 4, ItemInstance::ConstructFromValues(ResourceName(round % 2 == 0 ? "GEMA" : "GEMB"),
                                                             0, 1, 0, 0, 1)));
            // Empties slot 0 now and then, so that pictures also disappear while the pile is being
            // drawn.
            if (round % 5 == 0) {
                static_cast<void>(held->SetItemAt(0, nullptr));
            }
        }
        done.store(true);
    });
    while (!done.load()) {
        {
            // Held only while drawing, as a frame does: the tick's write
            // access waits for the drawing thread's reads to end.
            ObjectReadAccess access(&world.objectTable, pileId, ThreadClass::Draw);
            if (access.Ok()) {
                access.Object()->Draw(&TheArea(), frame, 0);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    tick.join();
    // Slot 0 was last emptied in round 295 and filled again in round 296, and rounds 297 to 299
    // filled slots 1 to 3. Four items lie on the pile, yet it keeps three pictures.
    EXPECT_EQ(pile->pileSpriteCount, 3);
    TheArea().view.SetViewPosition(0, 0, 1);
    TheArea().view.TakeDrawOrigin();
    // Wipes what the loop has drawn, so the pixel read below can only come from the single draw
    // that follows.
    frame->Fill(nullptr, 0);
    pile->Draw(&TheArea(), frame, 0);
    const platform::Rect& viewport = TheArea().view.viewport;
    // With the view at (0, 0), a point of the area lands at its own coordinates plus the
    // viewport's corner. Two rows above the centre is well inside the 6 by 6 picture, whose own
    // centre is at (3, 5).
    EXPECT_EQ(ToColour(frame->GetPixel(pile->centre.x + viewport.left, pile->centre.y - 2 + viewport.top)),
              0x0000FFu);
    // Detaches the view from the video, which belongs to this fixture and is destroyed with it,
    // while the area would otherwise keep the pointer.
    TheArea().view.SetScreenVideo(nullptr);
}

// Follows the count through adding, adding again, copying, replacing and clearing, and checks it
// against the members wherever their order matters.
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
    // Replaces the whole list and does not append: the count becomes 3, not 5.
    group.SetMembers({1, 2, 3});
    EXPECT_EQ(group.GetMemberCount(), 3U);
    // Assignment to a group that already has two members, unlike the copy construction above; the
    // old count must be overwritten as well.
    copy = group;
    EXPECT_EQ(copy.GetMemberCount(), 3U);
    group.ClearMembers();
    EXPECT_EQ(group.GetMemberCount(), 0U);
    EXPECT_TRUE(group.HasNoMembers());
}

}  // namespace
}  // namespace wf::test
