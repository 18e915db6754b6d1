// The party's portraits as the player clicks them, the view centred on the
// selection or a party member, and the members this peer controls; over the
// party fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "party/party_order_constants.h"
#include "screens/game_screen.h"
#include "support/party_fixture.h"

namespace wf::test {
namespace {

// A map of 200 x 100 cells (3200 x 1200 pixels), wide enough for the view
// to be centred anywhere but near its edges; two party members and a third
// creature, listed in the area.
class WorldPortraitsTest : public PartyFixture {
protected:
    WorldPortraitsTest() {
        LoadMap(std::vector<std::string>(100, std::string(200, '.')));
        first = &SeatMember({800, 600});
        second = &SeatMember({1600, 480});
        stranger = &Seat({400, 300});
        TheArea().UpdateObjectLists();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    }
    void PlayInSession(std::int32_t localPlayer) {
        app.isMultiplayer.store(1);
        app.localPlayerId.store(localPlayer);
    }
    // The view's position once centred on the point (inside the map).
    platform::Point CentredOn(platform::Point at) {
        const platform::Rect viewport = TheArea().view.viewport;
        return {at.x - (viewport.right - viewport.left) / 2, at.y - (viewport.bottom - viewport.top) / 2};
    }
    Creature* first = nullptr;
    Creature* second = nullptr;
    Creature* stranger = nullptr;
};

TEST_F(WorldPortraitsTest, APortraitSelectsItsMemberAloneUnlessAModifierIsHeld) {
    struct Case {
        const char* name;
        bool addHeld;
        bool toggleHeld;
        std::vector<bool> selectedAfter;  // first, second
    };
    const std::vector<Case> cases{
        {"no modifier: the member alone", false, false, {false, true}},
        {"add modifier: joins the selection", true, false, {true, true}},
        {"toggle modifier: joins the selection", false, true, {true, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SelectOnly({first});
        second->Deselect();
        second->reactionCount = 0;
        app.gameScreen->runningEvent.queueModifier = test.addHeld;
        app.gameScreen->runningEvent.selectModifier = test.toggleHeld;
        world.OnPortraitClick(1);
        EXPECT_EQ(first->selected, test.selectedAfter[0]);
        EXPECT_EQ(second->selected, test.selectedAfter[1]);
        EXPECT_EQ(second->lastReaction.code, SelectionSound) << "the selected member answers";
        EXPECT_EQ(second->reactionCount, 1);
    }
}

TEST_F(WorldPortraitsTest, APortraitBeyondThePartyOrOfAnUnlistedMemberDoesNothing) {
    SelectOnly({first});
    world.OnPortraitClick(2);
    world.OnPortraitClick(-1);
    EXPECT_EQ(world.selection.GetMembers(), std::vector<std::int32_t>{first->id});
    second->RemoveFromArea();
    TheArea().UpdateObjectLists();
    world.OnPortraitClick(1);
    EXPECT_EQ(world.selection.GetMembers(), std::vector<std::int32_t>{first->id});
    EXPECT_FALSE(second->selected);
}

TEST_F(WorldPortraitsTest, AnotherPlayersMemberOnlyBringsItsAreaIntoView) {
    // The second member stands in area 3 and belongs to player 2.
    world.areas[3] = std::make_unique<Area>(3);
    Area& other = *world.areas[3];
    other.world = &world;
    second->RemoveFromArea();
    TheArea().UpdateObjectLists();
    const platform::Point at{50, 50};
    second->AddToArea(&other, &at, 0, SortedListKind);
    other.UpdateObjectLists();
    PlayInSession(1);
    second->ownerPeerId = 2;
    SelectOnly({first});
    world.OnPortraitClick(1);
    EXPECT_TRUE(world.selection.HasNoMembers());
    EXPECT_FALSE(second->selected);
    EXPECT_EQ(world.currentAreaSlot.load(), 3);
    // Its own character is selected as in a single-player game.
    first->ownerPeerId = 1;
    world.SetCurrentArea(0);
    world.OnPortraitClick(0);
    EXPECT_TRUE(first->selected);
}

TEST_F(WorldPortraitsTest, TheObjectUnderThePointerTakesThePortraitsClick) {
    SelectOnly({first});
    TheArea().hoverObjectId = stranger->id;
    // Move mode: the stranger is clicked, and the selection walks to it.
    world.OnPortraitClick(1);
    EXPECT_FALSE(second->selected) << "the index plays no part";
    EXPECT_EQ(world.lastTargetPoint, stranger->position);
    ASSERT_FALSE(first->actionQueue.empty());
    EXPECT_EQ(first->actionQueue.front()->opcode, LeadMoveAction);
    EXPECT_EQ(first->actionQueue.front()->point, stranger->position);
    // Point-target mode: the pending order goes to the stranger's place.
    first->ClearQueue(0);
    first->pendingOrderKind = 9;
    first->pendingOrderName = ResourceName("SPWI101");
    world.clickMode = ClickMode::OrderAwaitsPoint;
    world.pendingOrderKind = 20;
    world.pendingTargetsWanted = 1;
    world.OnPortraitClick(1);
    EXPECT_EQ(first->pendingTargetPoints, std::vector<platform::Point>{stranger->position});
    // A stale id under the pointer ends the click.
    first->pendingTargetPoints.clear();
    world.pendingTargetsWanted = 1;
    TheArea().hoverObjectId = 0x7FFF0001;
    world.OnPortraitClick(0);
    EXPECT_TRUE(first->pendingTargetPoints.empty());
}

TEST_F(WorldPortraitsTest, TheViewIsCentredOnTheSelectionOrAPartyMember) {
    world.CentreViewOnSelection();
    EXPECT_EQ(TheArea().view.GetViewPoint(), (platform::Point{0, 0})) << "nothing selected";
    SelectOnly({second, first});
    world.CentreViewOnSelection();
    EXPECT_EQ(TheArea().view.GetViewPoint(), CentredOn(first->position)) << "the first member by the order";
    world.CentreViewOnPartyMember(1);
    EXPECT_EQ(TheArea().view.GetViewPoint(), CentredOn(second->position));
    // Beyond the party, or a member in no area: the view stays.
    world.CentreViewOnPartyMember(2);
    first->RemoveFromArea();
    TheArea().UpdateObjectLists();
    world.CentreViewOnPartyMember(0);
    EXPECT_EQ(TheArea().view.GetViewPoint(), CentredOn(second->position));
}

TEST_F(WorldPortraitsTest, TheControlledMaskHasABitForEachMemberOfThisPeer) {
    Creature& third = SeatMember({900, 600});
    EXPECT_EQ(world.GetControlledMembersMask(), 0b111) << "a single-player game controls all";
    PlayInSession(4);
    first->ownerPeerId = 4;
    second->ownerPeerId = 5;
    third.ownerPeerId = 4;
    EXPECT_EQ(world.GetControlledMembersMask(), 0b101);
    world.partyOrder[2] = 0x7FFF0001;
    EXPECT_EQ(world.GetControlledMembersMask(), 0b001) << "a member that cannot be read has no bit";
    world.partySize = 0;
    EXPECT_EQ(world.GetControlledMembersMask(), 0);
}

}  // namespace
}  // namespace wf::test
