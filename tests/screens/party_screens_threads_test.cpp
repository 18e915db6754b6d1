// The party screens with the path-search thread answering the walks: the
// inventory's ground row follows its member to another cell.
#include <chrono>
#include <memory>
#include <thread>

#include "party_screens_fixture.h"

namespace wf::test {
namespace {

// Ann walks to another cell while her inventory is open: the ground row
// shows the pile that lies there, then follows that pile's changes.
TEST_F(PartyScreensTest, TheGroundRowFollowsTheMemberToAnotherCell) {
    World& world = *app.world;
    world.clock.running = 1;
    area->activationHold = 0;
    world.StartPathThread();
    const platform::Point goal{ann->position.x + 5 * SearchCellWidth, ann->position.y};
    // A helm lies where she goes.
    const std::int32_t pile = world.GetOrCreateGroundPileAt(*area, goal);
    ASSERT_NE(pile, NoObjectId);
    std::unique_ptr<ItemInstance> helm = Item("HELM");
    std::int32_t outText = -1;
    ASSERT_NE(world.ExchangeContainerSlotItem(pile, 0, helm, outText, 1, 0), 0);
    StepWorld();
    auto& inventory = OpenFromBar<InventoryScreen>(InventoryOption);
    ASSERT_TRUE(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon().IsEmpty())
        << "nothing lies where she stands";

    const auto cellOf = [](platform::Point point) {
        return platform::Point{point.x / SearchCellWidth, point.y / SearchCellHeight};
    };
    ann->AddActionBack(ScriptAction::ConstructWithPoint(creature_actions::MoveToPoint, goal, 0, -1));
    bool arrived = false;
    for (int tick = 0; tick < 400 && !arrived; ++tick) {
        StepWorld();
        // The path-search thread answers a walk between two ticks.
        if (PathRequest* request = ann->pendingPathRequest; request != nullptr) {
            for (int wait = 0; wait < 5000; ++wait) {
                {
                    platform::ScopedLock hold(world.lock, platform::WaitForever);
                    if (world.answeredPathRequests.count(request) != 0) {
                        break;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        arrived = cellOf(ann->position) == cellOf(goal);
    }
    ASSERT_TRUE(arrived) << "Ann walked to the goal";
    StepWorld();
    EXPECT_EQ(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon(),
              ResourceName("IHELM"))
        << "the pile where she stands now";

    // That pile's changes reach the row: the helm picked up empties it.
    Click(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0));
    RunTickThreadPass();
    EXPECT_EQ(inventory.GetCarriedName(), "HELM");
    StepWorld();
    EXPECT_TRUE(SlotControl(inventory, InventoryScreen::FirstGroundSlotControl + 0).GetShownIcon().IsEmpty());
}

}  // namespace
}  // namespace wf::test
