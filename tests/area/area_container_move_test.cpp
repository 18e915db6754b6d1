// The move of an area's ground piles into another area: into one pile at a
// point, each to its own place, or kept waiting for an area that is not
// loaded; the piles moved are emptied.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "area_runtime_test_support.h"
#include "core/application.h"

namespace wf::test {
namespace {

// Moves ground piles out of a source area and checks where their items end up. A pile is built,
// registered and added to an area, and the area's lists must be brought up to date before the move
// can find it. The move then either reaches a loaded destination through queued messages or leaves
// records waiting in the world. PilesOf runs those messages and lists what lies in an area, so it
// has to be called before the destination is judged.
class AreaContainerMoveTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        Area& source = BuildArea();
        source.name = ResourceName("SOURCE");
        GetWorld().scriptedMode = 1;
    }
    void TearDown() override {
        World& world = GetWorld();
        world.ClearPendingContainers();
        // The destination is destroyed with this flag raised, and before the base class takes down
        // the rest. Resetting the slot does nothing in tests that added no destination.
        world.deletingAreas = 1;
        world.areas[1].reset();
        world.deletingAreas = 0;
        AreaRuntimeTest::TearDown();
    }

    // The area is set up by hand instead of being read from data, so its world pointer and loaded
    // mark must be set here. The move finds it by the name DEST.
    Area& AddDestination() {
        World& world = GetWorld();
        world.areas[1] = std::make_unique<Area>(1);
        Area& destination = *world.areas[1];
        destination.world = &world;
        destination.name = ResourceName("DEST");
        destination.isLoaded.store(1);
        return destination;
    }
    // A pile of the kind around the point holding items of the names, in
    // the area's ground list.
    Container* AddPile(Area& area, platform::Point at, const std::vector<std::string>& items,
                       std::uint16_t kind = GroundPileKind) {
        // The box reaches 8 units to each side of the point: a pile at 50, 50 spans 42 to 58 both
        // ways.
        Container* pile = NewContainer({at.x - 8, at.y - 8, at.x + 8, at.y + 8});
        pile->kind = kind;
        // Kind and position are kept in the record as well as in the object, and PilesOf reads the
        // position from the record.
        pile->record.kind = kind;
        pile->record.x = static_cast<std::uint16_t>(at.x);
        pile->record.y = static_cast<std::uint16_t>(at.y);
        pile->centre = at;
        for (const std::string& name : items) {
            pile->itemSlots.push_back(ItemInstance::ConstructFromValues(ResourceName(name), 0, 1, 0, 0, 0));
        }
        // Registration comes first because the area's ground list holds object ids, which are
        // looked up again later.
        const std::int32_t id = Register(pile);
        EXPECT_NE(id, NoneObjectId);
        pile->AddToArea(&area, &at, 0, GroundListKind);
        return pile;
    }
    // The area's containers after the queued messages ran, with their
    // points and item names.
    struct PileView {
        platform::Point at;
        std::vector<std::string> items;
    };
    std::vector<PileView> PilesOf(Area& area) {
        // The order matters: the messages deliver the moved items, and the list update then takes
        // in piles they created. Reading the list earlier could miss them.
        app_.App().messageQueue.Pump();
        area.UpdateObjectLists();
        std::vector<PileView> piles;
        for (const std::int32_t id : area.objects[GroundListKind].ToVector()) {
            // An id may no longer lead to an object, and the cast below is valid for containers
            // alone.
            AreaObject* object = Peek(id);
            if (object == nullptr || object->GetObjectType() != ObjectTypeCode::Container) {
                continue;
            }
            auto* pile = static_cast<Container*>(object);
            PileView view{{pile->record.x, pile->record.y}, {}};
            for (const auto& item : pile->itemSlots) {
                // Emptied slots are passed over, so a pile that lost its items still appears in
                // the result, with an empty list of names.
                if (item != nullptr) {
                    view.items.push_back(item->resourceName.ToString());
                }
            }
            piles.push_back(view);
        }
        return piles;
    }
};

TEST_F(AreaContainerMoveTest, PilesMovedToAPointEndInOnePileThere) {
    Area& source = TheArea();
    Area& destination = AddDestination();
    std::vector<Container*> piles = {AddPile(source, {50, 50}, {"SWORD", "RING"}),
                                     AddPile(source, {100, 60}, {"BOOTS"}),
                                     AddPile(source, {150, 70}, {"CLOAK"})};
    ApplyLists();
    source.MoveContainersToArea("DEST", {200, 100});
    const std::vector<PileView> moved = PilesOf(destination);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].at, (platform::Point{200, 100}));
    std::vector<std::string> items = moved[0].items;
    // Sorted because the test does not fix the order in which the three piles arrive in the merged
    // one.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"BOOTS", "CLOAK", "RING", "SWORD"}));
    // The source piles still exist after the move; they have been emptied, not destroyed.
    for (Container* pile : piles) {
        EXPECT_EQ(pile->CountFilledSlots(), 0);
    }
    EXPECT_TRUE(GetWorld().pendingContainers.empty());
}

TEST_F(AreaContainerMoveTest, PilesMovedInPlaceMergeIntoThePilesLyingThere) {
    Area& source = TheArea();
    Area& destination = AddDestination();
    AddPile(destination, {50, 50}, {"STONE"});
    AddPile(destination, {100, 60}, {"BONE"});
    // The destination's own piles must be in its ground list before the move, or there would be
    // nothing to merge into.
    destination.UpdateObjectLists();
    AddPile(source, {50, 50}, {"SWORD", "RING"});
    AddPile(source, {100, 60}, {"BOOTS"});
    AddPile(source, {150, 70}, {"CLOAK"});
    ApplyLists();
    // The point 0, 0 means that every pile keeps its own place. Two of the three meet a pile at
    // the same point and merge, and the third gets a new one at 150, 70.
    source.MoveContainersToArea("DEST", {0, 0});
    std::vector<PileView> moved = PilesOf(destination);
    ASSERT_EQ(moved.size(), 3u);
    std::sort(moved.begin(), moved.end(),
              [](const PileView& a, const PileView& b) { return a.at.x < b.at.x; });
    EXPECT_EQ(moved[0].at, (platform::Point{50, 50}));
    // The pile already lying there keeps its items in front, and the moved ones follow in their
    // order.
    EXPECT_EQ(moved[0].items, (std::vector<std::string>{"STONE", "SWORD", "RING"}));
    EXPECT_EQ(moved[1].items, (std::vector<std::string>{"BONE", "BOOTS"}));
    EXPECT_EQ(moved[2].at, (platform::Point{150, 70}));
    EXPECT_EQ(moved[2].items, std::vector<std::string>{"CLOAK"});
    for (const PileView& left : PilesOf(source)) {
        EXPECT_TRUE(left.items.empty());
    }
}

TEST_F(AreaContainerMoveTest, PilesForAnAreaNotLoadedWaitInTheWorld) {
    Area& source = TheArea();
    Container* first = AddPile(source, {50, 50}, {"SWORD"});
    // Never moved: an empty pile and a container of another kind.
    AddPile(source, {80, 80}, {});
    // This one lies in the same ground list and holds an item, so its kind of 0 is all that keeps
    // it from being moved.
    Container* chest = AddPile(source, {120, 80}, {"GOLD"}, 0);
    ApplyLists();
    World& world = GetWorld();
    // No area of this name is loaded, so the name and the target point are stored in the world
    // beside the piles.
    source.MoveContainersToArea("ELSEWH", {7, 8});
    EXPECT_EQ(world.pendingContainerArea, "ELSEWH");
    EXPECT_EQ(world.pendingContainerX, 7u);
    EXPECT_EQ(world.pendingContainerY, 8u);
    ASSERT_EQ(world.pendingContainers.size(), 1u);
    EXPECT_EQ(world.pendingContainers[0]->GetUsableItemCount(), 1u);
    EXPECT_EQ(first->CountFilledSlots(), 0);
    EXPECT_EQ(chest->CountFilledSlots(), 1);

    // A second move drops what the first left waiting.
    AddPile(source, {60, 90}, {"BOOTS", "CLOAK"});
    ApplyLists();
    source.MoveContainersToArea("FARAWAY", {0, 0});
    EXPECT_EQ(world.pendingContainerArea, "FARAWAY");
    // The first pile was emptied by the earlier move, so it does not go again; the one waiting is
    // the new pile with two items.
    ASSERT_EQ(world.pendingContainers.size(), 1u);
    EXPECT_EQ(world.pendingContainers[0]->GetUsableItemCount(), 2u);
    // With the point 0, 0 the waiting record keeps the pile's own position.
    EXPECT_EQ(world.pendingContainers[0]->GetRecordU16(ContainerRecordField::X), 60);
}

TEST_F(AreaContainerMoveTest, AWaitingPileMovesWithItsBoxAndTrapPoint) {
    PendingContainer pending;
    pending.SetRecordU16(ContainerRecordField::X, 50);
    pending.SetRecordU16(ContainerRecordField::Y, 60);
    pending.SetRecordU16(ContainerRecordField::BoxLeft, 40);
    pending.SetRecordU16(ContainerRecordField::TrapLaunchX, 55);
    pending.SetRecordU16(ContainerRecordField::TrapLaunchY, 66);
    // The move shifts the other points by the same distance as the position: 150 - 50 = 100 across
    // and 80 - 60 = 20 down. The box's left edge goes from 40 to 140 and the trap point from 55,
    // 66 to 155, 86.
    pending.MoveTo(150, 80);
    EXPECT_EQ(pending.GetRecordU16(ContainerRecordField::X), 150);
    EXPECT_EQ(pending.GetRecordU16(ContainerRecordField::BoxLeft), 140);
    EXPECT_EQ(pending.GetRecordU16(ContainerRecordField::TrapLaunchX), 155);
    EXPECT_EQ(pending.GetRecordU16(ContainerRecordField::TrapLaunchY), 86);
}

}  // namespace
}  // namespace wf::test
