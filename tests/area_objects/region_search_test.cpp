// The area's region searches (the nearest region leading to an area, the
// nearest travel region) and the clicks on info points and travel regions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "messages/action_effect_messages.h"
#include "region_test_support.h"
#include "screens/game_screen.h"

namespace wf::test {
namespace {

class RegionSearchTest : public RegionTest {
protected:
    // A region of the type around the centre (a 20-pixel box), leading to the area.
    // A point no region of these tests holds: where a step came from.
    static constexpr platform::Point Away{5, 5};
    PolygonRegion* RegionAt(std::uint16_t type, platform::Point centre, const char* destination,
                            std::uint32_t flags = 0) {
        AreaRegionRecord record =
            Record(type, {centre.x - 10, centre.y - 10, centre.x + 10, centre.y + 10}, flags);
        std::memcpy(record.destinationArea, destination, std::strlen(destination));
        return Build(record);
    }
};

TEST_F(RegionSearchTest, TheNearestRegionToAnAreaSkipsPartyOnlyRegionsForOthers) {
    const std::int32_t member = PartyMember({100, 100});
    const std::int32_t stranger = Place(NewCreature(), {100, 102});
    ApplyLists();
    // Far below, out of the window: passed over, and the walk goes on.
    RegionAt(RegionType::InfoPoint, {100, 340}, "AR0200");
    PolygonRegion* far = RegionAt(RegionType::Travel, {200, 100}, "AR0200");
    PolygonRegion* partyOnly = RegionAt(RegionType::Travel, {140, 100}, "AR0200", RegionFlag::PartyOnly);
    RegionAt(RegionType::Travel, {110, 100}, "AR0300");  // leads elsewhere
    Area& area = TheArea();
    EXPECT_EQ(area.FindNearestRegionByName(member, ResourceName("AR0200"), 300), partyOnly->id);
    EXPECT_EQ(area.FindNearestRegionByName(stranger, ResourceName("AR0200"), 300), far->id);
    EXPECT_EQ(area.FindNearestRegionByName(member, ResourceName("AR0200"), 30), NoObjectId);
    EXPECT_EQ(area.FindNearestRegionByName(member, ResourceName("AR0999"), 300), NoObjectId);
    EXPECT_EQ(area.FindNearestRegionByName(0x7FFF0001, ResourceName("AR0200"), 300), NoObjectId);
}

TEST_F(RegionSearchTest, TheNearestTravelRegionIsOneTheActorMaySeeAndUse) {
    const std::int32_t member = PartyMember({100, 100});
    const std::int32_t stranger = Place(NewCreature(), {100, 102});
    ApplyLists();
    RegionAt(RegionType::InfoPoint, {105, 100}, "");
    PolygonRegion* travel = RegionAt(RegionType::Travel, {180, 100}, "AR0200");
    PolygonRegion* partyOnly = RegionAt(RegionType::Travel, {130, 100}, "AR0200", RegionFlag::PartyOnly);
    Area& area = TheArea();
    EXPECT_EQ(area.FindNearestKind2Region(member, 300, RuntimeSightCosts, 0), partyOnly->id);
    EXPECT_EQ(area.FindNearestKind2Region(stranger, 300, RuntimeSightCosts, 0), travel->id);
    EXPECT_EQ(area.FindNearestKind2Region(stranger, 50, RuntimeSightCosts, 0), NoObjectId);
    // With sight: an actor outside the party needs its cell explored (the
    // whole map is), a party member needs it seen (nothing is yet).
    EXPECT_EQ(area.FindNearestKind2Region(stranger, 300, RuntimeSightCosts, 1), travel->id);
    EXPECT_EQ(area.FindNearestKind2Region(member, 300, RuntimeSightCosts, 1), NoObjectId);
}

// The travel region at a point: the one whose outline holds it, not the one
// whose box alone does; a switched-off region and one for the party alone
// (asked for someone else) hold nothing; a region that left the area is no
// longer asked, and only travel regions are.
TEST_F(RegionSearchTest, TheTravelRegionAtAPointIsTheOneWhoseOutlineHoldsIt) {
    AreaRegionRecord triangleRecord = Record(RegionType::Travel, TriangleBox());
    PolygonRegion* triangle = Build(triangleRecord, Triangle());
    PolygonRegion* partyOnly = RegionAt(RegionType::Travel, {300, 100}, "AR0200", RegionFlag::PartyOnly);
    PolygonRegion* info = RegionAt(RegionType::InfoPoint, {300, 200}, "");
    ASSERT_NE(triangle, nullptr);
    ASSERT_NE(partyOnly, nullptr);
    ASSERT_NE(info, nullptr);
    Area& area = TheArea();
    EXPECT_EQ(area.FindTravelRegionAt(InsidePoint, Away, false), triangle->id);
    EXPECT_EQ(area.FindTravelRegionAt(OutsidePoint, Away, false), NoObjectId)
        << "in the box, outside the outline";
    EXPECT_EQ(area.FindTravelRegionAt({300, 100}, Away, true), partyOnly->id);
    EXPECT_EQ(area.FindTravelRegionAt({300, 100}, Away, false), NoObjectId);
    EXPECT_EQ(area.FindTravelRegionAt({300, 200}, Away, true), NoObjectId)
        << "an info point is no travel region";
    triangle->flags |= RegionFlag::Deactivated;
    EXPECT_EQ(area.FindTravelRegionAt(InsidePoint, Away, false), NoObjectId);
    triangle->flags &= ~RegionFlag::Deactivated;
    triangle->RemoveFromArea();
    ApplyLists();
    EXPECT_EQ(area.FindTravelRegionAt(InsidePoint, Away, false), NoObjectId) << "it left the area";
    EXPECT_EQ(area.travelRegionIds, (std::vector<std::int32_t>{partyOnly->id}));
    // The area unloads: its regions go with it, and so does the list.
    area.Unload();
    EXPECT_TRUE(area.travelRegionIds.empty());
}

// Overlapping travel regions: a step is into the region that holds where it
// ends and not where it began, so a step from a large region into a small
// one lying inside it finds the small one, and a step within the large one
// finds none.
TEST_F(RegionSearchTest, AStepFindsTheTravelRegionItEnteredNotOneItWasAlreadyIn) {
    PolygonRegion* large = Build(Record(RegionType::Travel, {400, 400, 600, 600}));
    PolygonRegion* small = RegionAt(RegionType::Travel, {500, 500}, "AR0300");
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    Area& area = TheArea();
    struct StepCase {
        const char* what;
        platform::Point from;
        platform::Point to;
        std::int32_t found;
    };
    const StepCase cases[] = {
        {"from outside into the large one", {380, 420}, {420, 420}, large->id},
        {"from the large one into the small one", {420, 500}, {500, 500}, small->id},
        {"within the large one", {420, 420}, {440, 440}, NoObjectId},
        {"within the small one", {498, 500}, {502, 500}, NoObjectId},
        {"from the small one back into the large one", {500, 500}, {540, 500}, NoObjectId},
    };
    for (const StepCase& step : cases) {
        EXPECT_EQ(area.FindTravelRegionAt(step.to, step.from, false), step.found) << step.what;
    }
}

TEST_F(RegionSearchTest, ClickingATravelRegionSendsTheSelectionAndPrintsItsText) {
    app_.App().gameScreen = std::make_unique<GameScreen>(&app_.App(), 16);
    const std::int32_t member = PartyMember({10, 10});
    GetWorld().selection.SetMembers({member});
    AreaRegionRecord record = Record(RegionType::Travel, TriangleBox());
    record.infoText = 5;
    PolygonRegion* region = Build(record);
    Creature& walker = CreatureOf(member);
    walker.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    region->ActByClickMode(&InsidePoint);
    EXPECT_EQ(recorder_->CountTriggers(PolygonRegion::ClickedTriggerId, region->id), 1u);
    EXPECT_EQ(recorder_->Count(AddActionMessage::KindNumber), 2u);
    EXPECT_TRUE(walker.actionQueue.empty()) << "the travel clears the queue first";
    app_.App().messageQueue.Pump();
    ASSERT_EQ(walker.actionQueue.size(), 2u);
    EXPECT_EQ(walker.actionQueue[0]->firstInt, region->id);
    EXPECT_EQ(walker.actionQueue[1]->point, *region->GetPosition());
    EXPECT_EQ(walker.orderObject, region->id);
    const auto lines = app_.App().gameScreen->GetMessageLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].textColour, 0xFFB4B4u);
}

TEST_F(RegionSearchTest, ClickingAnInfoPointShowsItsTextOverTheRegionOnce) {
    const std::int32_t member = PartyMember({10, 10});
    GetWorld().selection.SetMembers({member});
    AreaRegionRecord record = Record(RegionType::InfoPoint, TriangleBox());
    record.infoText = 7;
    PolygonRegion* region = Build(record);
    region->ActByClickMode(&InsidePoint);
    const std::int32_t shown = region->infoVisualId;
    ASSERT_NE(shown, NoObjectId);
    region->ActByClickMode(&InsidePoint);
    EXPECT_EQ(region->infoVisualId, shown) << "the same visual is restarted";
    GetWorld().selection.ClearMembers();
    region->infoVisualId = NoObjectId;
    region->ActByClickMode(&InsidePoint);  // nothing selected: the base click only
    EXPECT_EQ(region->infoVisualId, NoObjectId);
}

TEST_F(RegionSearchTest, TheDisarmAbilityOnAFoundTrapOrdersTheDisarmAndEndsTargeting) {
    const std::int32_t member = PartyMember({10, 10});
    World& world = GetWorld();
    world.selection.SetMembers({member});
    AreaRegionRecord record = Record(RegionType::Proximity, TriangleBox());
    record.trapped = 1;
    record.trapDetected = 1;
    PolygonRegion* region = Build(record);
    world.clickMode = ClickMode::OrderAwaitsTarget;
    world.pendingOrderKind = 36;
    world.actionBar.highlightType = 7;
    Creature& disarmer = CreatureOf(member);
    disarmer.AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    region->ActByClickMode(&InsidePoint);
    EXPECT_TRUE(disarmer.actionQueue.empty()) << "the disarm clears the queue first";
    app_.App().messageQueue.Pump();
    ASSERT_EQ(disarmer.actionQueue.size(), 1u);
    EXPECT_EQ(disarmer.actionQueue[0]->firstObject.objectId, region->id);
    EXPECT_EQ(world.clickMode, ClickMode::Move);
    EXPECT_EQ(world.pendingOrderKind, 0);
    EXPECT_EQ(world.actionBar.highlightType, ActionBarNoCommand);
}

}  // namespace
}  // namespace wf::test
