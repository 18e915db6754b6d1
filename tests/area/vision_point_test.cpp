// The area's vision points: what they reveal and mark as seen, their expiry
// and removal with the shared viewer slot, the limit per owner, a refused
// viewer slot, and the message to the peers.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "area_runtime_test_support.h"
#include "authoring/bmp_file_writer.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"

namespace wf::test {
using namespace authoring;
namespace {

// Keeps the kind-110 messages handed to the queue.
class ViewerMessages : public MessageSendObserver {
public:
    // Other message types fail the cast and are ignored. The values are copied out as x, y and
    // duration, so nothing here depends on how long the message lives.
    void OnSend(const GameMessage& message, bool) override {
        if (const auto* viewer = dynamic_cast<const AddViewerMessage*>(&message)) {
            sent.push_back({viewer->x, viewer->y, viewer->duration});
        }
    }
    std::vector<std::array<std::int32_t, 3>> sent;
};

// Gives each test a fresh area with one owner creature, and short ways to set the clock and ask
// what is seen. Points are added for an owner at a pixel, timed by the world clock and shown
// through the area's visibility map, so the tests check both the list of points and the map.
class VisionPointTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        // 60 x 20 cells: 960 x 240 pixels, wider than one point's sight.
        BuildArea(std::vector<std::string>(20, std::string(60, '.')));
        owner_ = Place(NewCreature(), {10, 10});
        ApplyLists();
    }
    // Looks the creature up by id on every call instead of keeping a pointer to it.
    AreaObject& Owner() { return *Peek(owner_); }
    // Time moves only when a test sets it; expiry is then checked by calling UpdateVisionPoints by
    // hand.
    void SetTime(std::uint32_t time) { GetWorld().clock.time = time; }
    bool Seen(platform::Point point) { return TheArea().visibilityMap.IsPointVisible(point); }
    // The vision points share this one viewer id, whoever owns them, and so share one slot and one
    // bit per cell. Removing a point therefore has to consider the others.
    bool HoldsSlot() { return TheArea().visibilityMap.IsViewer(VisionPointViewerId) != 0; }

    std::int32_t owner_ = NoneObjectId;
};

TEST_F(VisionPointTest, APointRevealsItsSurroundingsAndMarksTheCreaturesThereSeen) {
    Creature* near = NewCreature();
    near->identity.general = 4;
    const std::int32_t nearId = Place(near, {110, 100});
    // This object stands nearer to the point than the creature does, 5 pixels against 10 along x,
    // so distance cannot be the reason it is left out.
    const std::int32_t thing = Place(NewCounting(), {105, 100});
    ApplyLists();
    SetTime(50);
    TheArea().AddVisionPoint(Owner(), 100, 100, 30);
    ASSERT_EQ(TheArea().visionPoints.size(), 1u);
    const VisionPoint& point = *TheArea().visionPoints.front();
    // The duration counts from the clock at the time of adding: 50 + 30 = 80.
    EXPECT_EQ(point.expiry, 80);
    EXPECT_EQ(point.ownerId, owner_);
    // The range is kept in pixels, converted from a radius in visibility cells.
    EXPECT_EQ(point.range, VisionPointRadiusCells * VisibilityCellPixels);
    EXPECT_TRUE(HoldsSlot());
    EXPECT_TRUE(Seen({100, 100}));
    // 800 pixels away along x, beyond one point's sight.
    EXPECT_FALSE(Seen({900, 200}));
    EXPECT_EQ(Peek(nearId)->selectableCount, VisionPointSeenCountdown);
    EXPECT_EQ(Peek(thing)->selectableCount, 0) << "only creatures count as seen";
}

TEST_F(VisionPointTest, AnExpiredPointLeavesTheOthersMarkedAndTheLastGivesUpTheSlot) {
    Area& area = TheArea();
    area.AddVisionPoint(Owner(), 40, 40, 10);
    area.AddVisionPoint(Owner(), 900, 200, 100);
    SetTime(9);
    // UpdateVisionPoints answers 1 when it removed a point and 0 when it did not. At time 9 the
    // nearer expiry, 10, has not been reached.
    EXPECT_EQ(area.UpdateVisionPoints(), 0);
    EXPECT_EQ(area.visionPoints.size(), 2u);
    SetTime(10);  // the expiry itself ends the point
    EXPECT_EQ(area.UpdateVisionPoints(), 1);
    ASSERT_EQ(area.visionPoints.size(), 1u);
    EXPECT_FALSE(Seen({40, 40}));
    // Clearing the expired point works on the bit both points share, so the remaining ones have to
    // be marked again afterwards or their surroundings could go dark.
    EXPECT_TRUE(Seen({900, 200})) << "marked again after the shared bits were cleared";
    EXPECT_TRUE(HoldsSlot()) << "an earlier point's removal keeps the slot";
    SetTime(100);
    // The last point takes the slot with it, leaving it free for another viewer.
    EXPECT_EQ(area.UpdateVisionPoints(), 1);
    EXPECT_TRUE(area.visionPoints.empty());
    EXPECT_FALSE(HoldsSlot());
    EXPECT_FALSE(Seen({900, 200}));
    EXPECT_EQ(area.UpdateVisionPoints(), 0) << "no points";
}

TEST_F(VisionPointTest, AnOwnerKeepsAtMostSixteenPoints) {
    Area& area = TheArea();
    for (int i = 0; i < 16; ++i) {
        area.AddVisionPoint(Owner(), 20 * i, 20, 100);
    }
    // Emptied just before the refused call, so the single report expected below belongs to that
    // call.
    reports_.clear();
    area.AddVisionPoint(Owner(), 500, 20, 100);
    EXPECT_EQ(area.visionPoints.size(), 16u);
    EXPECT_EQ(reports_.size(), 1u);
    const std::int32_t other = Place(NewCreature(), {20, 20});
    ApplyLists();
    // The limit counts points per owner, not in the area: this one brings the list to 17.
    area.AddVisionPoint(*Peek(other), 500, 20, 100);
    EXPECT_EQ(area.visionPoints.size(), 17u) << "another owner's point is added";
}

TEST_F(VisionPointTest, TheExpirySaturatesInsteadOfTurningNegative) {
    SetTime(100);
    // 100 plus the largest 32-bit value does not fit. A wrapped, negative expiry would already lie
    // in the past and the next update would drop the point; held at the maximum, it survives the
    // update at time 200.
    TheArea().AddVisionPoint(Owner(), 40, 40, std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(TheArea().visionPoints.size(), 1u);
    EXPECT_EQ(TheArea().visionPoints.front()->expiry, std::numeric_limits<std::int32_t>::max());
    SetTime(200);
    EXPECT_EQ(TheArea().UpdateVisionPoints(), 0);
    EXPECT_EQ(TheArea().visionPoints.size(), 1u);
}

TEST_F(VisionPointTest, WithoutAViewerSlotNothingIsAdded) {
    Area& area = TheArea();
    for (std::int32_t viewer = 1; viewer <= VisibilityMap::ViewerSlotCount; ++viewer) {
        // Takes up the viewer slots with ids from 1, each with radius 0 at a far corner, so none
        // of them makes (40, 40) visible and spoils the check below.
        static_cast<void>(area.visibilityMap.AddViewer({900, 200}, viewer, RuntimeSightCosts, 0));
    }
    reports_.clear();
    area.AddVisionPoint(Owner(), 40, 40, 10);
    // A refused slot has to leave no point in the list: such a point would reveal nothing and
    // would still count towards its owner's limit.
    EXPECT_TRUE(area.visionPoints.empty());
    EXPECT_FALSE(Seen({40, 40}));
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(VisionPointTest, RemovingAnOwnersPointsLeavesTheOthers) {
    Area& area = TheArea();
    // Nothing to remove answers 0 and is no error.
    EXPECT_EQ(area.RemoveVisionPointsOf(Owner()), 0) << "no points";
    const std::int32_t other = Place(NewCreature(), {20, 20});
    ApplyLists();
    area.AddVisionPoint(Owner(), 40, 40, 1000);
    area.AddVisionPoint(*Peek(other), 900, 200, 1000);
    // Added after the other owner's point, so the owner's two points are not neighbours in the
    // list and the removal has to go past one it keeps.
    area.AddVisionPoint(Owner(), 60, 40, 1000);
    // The result is a flag, not a count: two points go and the answer is still 1.
    EXPECT_EQ(area.RemoveVisionPointsOf(Owner()), 1);
    ASSERT_EQ(area.visionPoints.size(), 1u);
    EXPECT_EQ(area.visionPoints.front()->ownerId, other);
    // The slot stays while any owner still has a point, and goes with the last one.
    EXPECT_TRUE(HoldsSlot());
    EXPECT_EQ(area.RemoveVisionPointsOf(*Peek(other)), 1);
    EXPECT_FALSE(HoldsSlot());
}

TEST_F(VisionPointTest, OnlyTheOwnersPeerTellsThePeers) {
    ViewerMessages messages;
    // The previous observer is kept so it can be put back: the queue outlives this local object
    // and would otherwise be left pointing at it.
    MessageSendObserver* previous = app_.App().messageQueue.SetSendObserver(&messages);
    Area& area = TheArea();
    area.AddVisionPoint(Owner(), 40, 40, 10);
    EXPECT_TRUE(messages.sent.empty()) << "a single-player game sends nothing";
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(7);
    // The message goes out only when the creature's peer is the local player. With 8 against 7
    // this side stays silent; with 7 it sends exactly one.
    Owner().ownerPeerId = 8;
    area.AddVisionPoint(Owner(), 50, 40, 10);
    EXPECT_TRUE(messages.sent.empty()) << "another peer's creature";
    Owner().ownerPeerId = 7;
    area.AddVisionPoint(Owner(), 60, 40, 20);
    ASSERT_EQ(messages.sent.size(), 1u);
    // Only the third point is in the list, with its position and its duration of 20, not an expiry
    // time.
    EXPECT_EQ(messages.sent.front(), (std::array<std::int32_t, 3>{60, 40, 20}));
    app_.App().isMultiplayer.store(0);
    app_.App().messageQueue.SetSendObserver(previous);
}

TEST_F(VisionPointTest, TheAreaMapFollowsTheObjectWhenItCanShowItsArea) {
    Application& app = app_.App();
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    auto otherScreen = std::make_unique<FurtherScreen>(&app, 5);
    // The map screen is never passed to the call under test, which has to reach it through the
    // application.
    auto mapScreen =
        std::make_unique<AreaMapScreen>(&app, AreaMapScreen::ObjectSlot, AreaMapScreen::MapSize{100, 100});
    // An area without a map picture cannot be shown: the game screen stays.
    TheArea().name = ResourceName("RUNAREA");
    std::memcpy(TheArea().header.mapName, "RUN", 3);
    app.activeScreen = app.gameScreen.get();
    // Called from the game screen with an area that cannot be shown, this must leave both the
    // active screen and the tracked object alone.
    Area::ShowAreaMapForObject(Owner(), 45, 1);
    EXPECT_EQ(app.activeScreen.Get(), app.gameScreen.get());
    EXPECT_EQ(mapScreen->trackedObjectId, NoneObjectId);
    // From another screen the map opens all the same, following nothing.
    app.activeScreen = otherScreen.get();
    Area::ShowAreaMapForObject(Owner(), 45, 1);
    EXPECT_EQ(app.activeScreen.Get(), mapScreen.get());
    EXPECT_EQ(mapScreen->trackedObjectId, NoneObjectId);
    // With its map picture the area is shown and the object followed.
    folder_.Write("RUNMP", ResourceType::Picture, WriteFlatBmp(30, 20, 0x405060u));
    // The picture was written after the application was set up, so the resource index has to be
    // refreshed before the file can be found.
    app.resourceManager.GetIndex().Refresh();
    app.activeScreen = app.gameScreen.get();
    Area::ShowAreaMapForObject(Owner(), 45, 1);
    EXPECT_EQ(app.activeScreen.Get(), mapScreen.get());
    EXPECT_EQ(mapScreen->GetMapControl()->areaName, ResourceName("RUNAREA"));
    EXPECT_EQ(mapScreen->trackedObjectId, owner_);
    // The two numbers of the call arrive unchanged: 45 as the time left and 1 as the flag.
    EXPECT_EQ(mapScreen->trackedTimeLeft, 45);
    EXPECT_EQ(mapScreen->trackedFlag, 1);
    // The two local screens are destroyed when the test returns, so the application must not be
    // left pointing at one of them.
    app.activeScreen = nullptr;
}

}  // namespace
}  // namespace wf::test
