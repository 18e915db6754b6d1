// The pointer over an area: clicks against drags, edge travel by the
// area's thirds, the edge-scrolling cursor, repeated moves and the targets
// of pending orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area_test_support.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/text_door_store_messages.h"
#include "party/party_order_constants.h"
#include "screens/game_screen.h"
#include "support/area_with_creatures.h"
#include "support/scriptable_builders.h"
#include "ui/cursor.h"

namespace wf::test {
using namespace authoring;
namespace {

class AreaPointerInputTest : public AreaFixture {
protected:
    AreaPointerInputTest() : area(LoadArea(0, FullArea().Build())) {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        area.UpdateObjectLists();
        world.SetCurrentArea(0);
        app.frameWidth = 640;
        app.frameHeight = 480;
        area.visibilityMap.ExploreAll();
        area.activationHold = 0;
        area.view.viewX = 0;
        area.view.viewY = 0;
        world.clickMode = 0;
        for (const platform::Point at : {platform::Point{40, 40}, platform::Point{80, 40}}) {
            members.push_back(PlaceShownCreature(area, at, ResourceName("SHOWN"), SortedListKind));
        }
        world.selection.SetMembers({members[0]});
        app.cursor->kind = 0;
    }

    Creature& Member(std::size_t index) {
        ObjectReadAccess access(members[index]);
        return *static_cast<Creature*>(access.Object());
    }
    // Forgets what earlier orders left on the members and sent.
    void ClearOrders() {
        recorder.Clear();
        for (std::size_t index = 0; index < members.size(); ++index) {
            Member(index).ClearQueue(0);
            Member(index).formationTargetSet = true;  // cleared by ClearMoveTargets
        }
    }
    // What the orders did to a member: its queued opcodes, front first.
    std::vector<std::int16_t> Queue(std::size_t index) {
        std::vector<std::int16_t> opcodes;
        for (const auto& action : Member(index).actionQueue) {
            opcodes.push_back(action->opcode);
        }
        return opcodes;
    }
    const ScriptAction& QueuedMove(std::size_t index) {
        for (const auto& action : Member(index).actionQueue) {
            if (action->opcode == MoveToPointAction || action->opcode == MoveToPointWithValueAction ||
                action->opcode == LeadMoveAction) {
                return *action;
            }
        }
        static const ScriptAction none;
        ADD_FAILURE() << "no move queued";
        return none;
    }
    std::size_t Stops() const { return recorder.CountKind(StopCreatureMessage::KindNumber); }
    bool TargetsCleared(std::size_t index) { return !Member(index).formationTargetSet; }

    // The screen point of a world point (the view at its current position).
    platform::Point ScreenOf(platform::Point w) const {
        return {w.x - area.view.viewX.load() + area.view.viewport.left,
                w.y - area.view.viewY.load() + area.view.viewport.top};
    }

    void Press(platform::Point w) {
        const platform::Point p = ScreenOf(w);
        area.OnSelectButtonDown(p.x, p.y);
    }
    // Moves there, then releases: the orders the release gave are left.
    void DragAndRelease(platform::Point w) {
        const platform::Point p = ScreenOf(w);
        area.OnMouseMove(p.x, p.y);
        ClearOrders();
        area.OnSelectButtonUp(p.x, p.y);
    }

    Area& area;
    MessageRecorder recorder{app.messageQueue};
    std::vector<std::int32_t> members;
};

TEST_F(AreaPointerInputTest, EightPixelsIsStillAClickNinePixelsSelects) {
    struct Case {
        std::int32_t dx;
        std::int32_t dy;
        bool click;
    };
    const std::vector<Case> cases = {
        {0, 0, true},  {8, 8, true},  {-8, -8, true}, {8, -8, true},
        {9, 0, false}, {0, 9, false}, {-9, 3, false}, {20, 20, false},
    };
    const platform::Point press{200, 150};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        world.selection.changed = true;
        world.cursorState = 9;
        Press(press);
        DragAndRelease({press.x + c.dx, press.y + c.dy});
        EXPECT_TRUE(TargetsCleared(0));
        if (c.click) {
            // The move goes to the press point, not the release point (one
            // member walks alone: formation 0's lead move).
            EXPECT_EQ(Stops(), 1u);
            ASSERT_EQ(Queue(0), std::vector<std::int16_t>{LeadMoveAction});
            EXPECT_EQ(QueuedMove(0).point, press);
        } else {
            // A rectangle that catches nobody leaves the selection alone.
            EXPECT_TRUE(Queue(0).empty());
            EXPECT_EQ(world.selection.GetMembers(), std::vector<std::int32_t>{members[0]});
        }
        EXPECT_EQ(area.dragRectangle[0], -1);
        EXPECT_EQ(world.cursorState, 4);
    }
}

TEST_F(AreaPointerInputTest, TheSelectionRectangleIsDrawnFromNinePixels) {
    // A frame as large as the screen, so that the whole viewport is on it.
    auto surface = VideoSurface::Create(640, 480);
    constexpr Pixel Green = ToPixel(0x00FF00);
    const auto at = [&](platform::Point w) {
        const platform::Point p = ScreenOf(w);
        return surface->GetPixel(p.x, p.y);
    };
    for (const auto& [dx, drawn] : std::vector<std::pair<std::int32_t, bool>>{{8, false}, {9, true}}) {
        SCOPED_TRACE(dx);
        surface->Fill(nullptr, 0);
        Press({100, 100});
        const platform::Point p = ScreenOf({100 + dx, 100});
        area.OnMouseMove(p.x, p.y);
        area.Draw(*surface, 0);
        // The rectangle of a drag along x alone is its top edge.
        EXPECT_EQ(at({104, 100}) == Green, drawn);
        EXPECT_EQ(at({100 + dx, 100}) == Green, drawn);
        area.OnSelectButtonUp(p.x, p.y);
    }
    // The pointer beyond the view's right edge: the corner stays on the view.
    surface->Fill(nullptr, 0);
    Press({100, 100});
    area.OnMouseMove(area.view.viewport.right + 40, area.view.viewport.top + 50);
    area.Draw(*surface, 0);
    const std::int32_t viewWidth = area.view.viewport.right - area.view.viewport.left;
    // World corners (100, 100) and (viewWidth - 1, 50), in the drag colour.
    for (const platform::Point w :
         {platform::Point{100, 100}, platform::Point{viewWidth - 1, 50}, platform::Point{100, 50},
          platform::Point{viewWidth - 1, 100}, platform::Point{300, 50}, platform::Point{300, 100},
          platform::Point{100, 75}, platform::Point{viewWidth - 1, 75}}) {
        EXPECT_EQ(at(w), Green) << w.x << ", " << w.y;
    }
    EXPECT_NE(at({300, 75}), Green) << "an outline, not a fill";
    EXPECT_NE(at({viewWidth, 75}), Green) << "nothing beyond the view";
    EXPECT_NE(at({300, 49}), Green);
}

TEST_F(AreaPointerInputTest, PressOutsideTheViewportStartsNothing) {
    area.OnSelectButtonDown(area.view.viewport.left - 1, area.view.viewport.top + 5);
    EXPECT_EQ(area.dragRectangle[0], -1);
    ClearOrders();
    area.OnSelectButtonUp(area.view.viewport.left + 5, area.view.viewport.top + 5);
    EXPECT_TRUE(Queue(0).empty());
    EXPECT_EQ(Stops(), 0u);
    EXPECT_FALSE(TargetsCleared(0));
}

TEST_F(AreaPointerInputTest, AReleaseOverAHeldObjectClicksIt) {
    const std::vector<std::int32_t> listed = area.objects[SortedListKind].ToVector();
    ASSERT_FALSE(listed.empty());
    const std::int32_t held = listed.front();
    area.hoverObjectId = held;
    Press({300, 300});
    DragAndRelease({305, 296});
    // The release clears the drag's targets, then the held object takes the
    // click (by the click mode, a move of the selection to it).
    EXPECT_TRUE(TargetsCleared(0));
}

TEST_F(AreaPointerInputTest, ARepeatedMoveToOnePointWaitsForTheOrderFlag) {
    const platform::Point target{250, 200};
    world.selection.changed = true;
    ClearOrders();
    area.MoveSelectionToPoint(target);
    area.MoveSelectionToPoint(target);
    EXPECT_EQ(Stops(), 1u);
    EXPECT_EQ(Queue(0), std::vector<std::int16_t>{LeadMoveAction});
    world.selection.changed = true;
    area.MoveSelectionToPoint(target);
    EXPECT_EQ(Stops(), 2u);
    // After edge travel the next move is never filtered.
    area.TravelThroughEdge({10, 300});
    ClearOrders();
    area.MoveSelectionToPoint(target);
    EXPECT_EQ(Stops(), 1u);
    EXPECT_EQ(Queue(0), std::vector<std::int16_t>{LeadMoveAction});
}

TEST_F(AreaPointerInputTest, TheQueueModifierQueuesWithoutStopping) {
    GameScreen& screen = *app.gameScreen;
    ClearOrders();
    Member(0).currentAction.opcode = 7;  // interrupted for the queued move
    Member(0).AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
    screen.QueuePointerEvent({GameScreen::PointerEventKind::SelectDown, 200, 150, true, false});
    screen.QueuePointerEvent({GameScreen::PointerEventKind::SelectUp, 200, 150, true, false});
    EXPECT_EQ(screen.RunQueuedPointerEvents(world), 2u);
    EXPECT_EQ(Stops(), 0u);
    EXPECT_EQ(Queue(0), (std::vector<std::int16_t>{7, LeadMoveAction})) << "behind what was queued";
    EXPECT_EQ(Member(0).interruptPending, 1);
    EXPECT_TRUE(TargetsCleared(0));
    EXPECT_EQ(screen.GetQueueModifier(), 0) << "outside a run no modifier is held";
}

TEST_F(AreaPointerInputTest, EdgeTravelGoesByTheMarginThenByThirds) {
    // 640 x 512 pixels: 40 x 42 search cells, a margin of 4 cells.
    const char* names[4] = {"TOPAREA", "RIGHTAR", "BOTTOMAR", "LEFTAR"};
    for (std::size_t i = 0; i < 4; ++i) {
        std::memset(area.header.edgeLinks[i].areaName, 0, 8);
        std::memcpy(area.header.edgeLinks[i].areaName, names[i], std::strlen(names[i]));
        area.header.edgeLinks[i].flags = i == 0 ? 0x3 : 0x2;
    }
    struct Case {
        platform::Point w;
        const char* link;  // null: no travel
        std::int32_t firstInt;
    };
    const std::vector<Case> cases = {
        {{10, 10}, "LEFTAR", 4},             // the left margin is tested first
        {{600, 300}, "RIGHTAR", 12},         // right margin
        {{320, 20}, "TOPAREA", 65536 + 8},   // top margin, bit 0 of the link's flags
        {{320, 500}, "BOTTOMAR", 0},         // bottom margin
        {{100, 100}, "TOPAREA", 65536 + 8},  // top-left third
        {{100, 400}, "LEFTAR", 4},           // bottom-left third
        {{500, 400}, "BOTTOMAR", 0},         // bottom-right third
        {{500, 100}, "RIGHTAR", 12},         // top-right third
        {{320, 256}, nullptr, 0},            // the middle
        {{100, 256}, nullptr, 0},            // left third, middle height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w.x << ", " << c.w.y);
        ClearOrders();
        Member(0).AddActionBack(ScriptAction::ConstructWithPoint(7, {0, 0}, 0, 0));
        world.lastTargetPoint = {5, 5};
        area.TravelThroughEdge(c.w);
        if (c.link == nullptr) {
            EXPECT_EQ(recorder.CountKind(AddActionMessage::KindNumber), 0u);
            EXPECT_EQ(Queue(0), std::vector<std::int16_t>{7});
            EXPECT_EQ(world.lastTargetPoint, (platform::Point{5, 5}));
            continue;
        }
        EXPECT_TRUE(Queue(0).empty()) << "queued actions are dropped first";
        app.messageQueue.Pump();
        ASSERT_EQ(Member(0).actionQueue.size(), 2u);
        const ScriptAction& leave = *Member(0).actionQueue[0];
        EXPECT_EQ(leave.firstString, c.link);
        EXPECT_EQ(leave.firstInt, c.firstInt);
        EXPECT_EQ(leave.secondInt, 0);
        EXPECT_EQ(leave.point, c.w);
        const ScriptAction& walk = *Member(0).actionQueue[1];
        EXPECT_EQ(walk.opcode, MoveToPointAction) << "queued behind";
        EXPECT_EQ(walk.point, c.w);
        EXPECT_EQ(walk.secondInt, -1);
        EXPECT_EQ(world.lastTargetPoint, (platform::Point{-1, -1}));
    }
}

TEST_F(AreaPointerInputTest, EdgeScrollingByTheEdgeTable) {
    // The frame is 640 x 480: corners up to y 40 and from y 439 on the
    // columns, up to x 40 and from x 599 on the rows.
    struct Case {
        platform::Point view;
        platform::Point pointer;
        std::int32_t scrollEdge;
        std::int32_t cursorKind;  // -1: left alone
        std::int32_t arrow;
    };
    const platform::Point middle{60, 60};
    const platform::Point limit{127, 127};  // 640 - 512 - 1, 512 - 384 - 1
    const std::vector<Case> cases = {
        {middle, {0, 0}, 8, 100, 7},  // the corner takes the x = 0 row
        {middle, {0, 40}, 8, 100, 7},    {middle, {0, 41}, 7, 100, 6},    {middle, {0, 439}, 6, 100, 5},
        {middle, {639, 0}, 2, 100, 1},   {middle, {639, 240}, 3, 100, 2}, {middle, {639, 479}, 4, 100, 3},
        {middle, {40, 0}, 8, 100, 7},    {middle, {41, 0}, 1, 100, 0},    {middle, {599, 0}, 2, 100, 1},
        {middle, {300, 479}, 5, 100, 4}, {middle, {20, 479}, 6, 100, 5},  {middle, {320, 240}, 0, -1, 0},
        {{0, 0}, {0, 0}, 9, 6, 7},  // the view at (0, 0): blocked
        {{0, 0}, {0, 240}, 9, 6, 6},     {{0, 0}, {300, 0}, 9, 6, 0},     {{0, 0}, {639, 240}, 3, 100, 2},
        {{0, 60}, {0, 0}, 8, 100, 7},  // a corner blocks only on both axes
        {limit, {639, 479}, 9, 6, 3},    {limit, {0, 0}, 8, 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << ", " << c.pointer.y << " view " << c.view.x);
        area.view.viewX = c.view.x;
        area.view.viewY = c.view.y;
        app.cursor->kind = -1;
        app.cursor->direction = 0;
        area.scrollEdge = 77;
        area.OnMouseMove(c.pointer.x, c.pointer.y);
        EXPECT_EQ(area.scrollEdge.load(), c.scrollEdge);
        EXPECT_EQ(app.cursor->kind, c.cursorKind);
        EXPECT_EQ(app.cursor->direction, c.arrow);
    }
    // While the activation hold runs nothing scrolls.
    area.activationHold = 3;
    area.view.scrollMode = 5;
    area.OnMouseMove(0, 0);
    EXPECT_EQ(area.scrollEdge.load(), 0);
    EXPECT_EQ(area.view.scrollMode, AreaView::IdleScrollMode);
}

TEST_F(AreaPointerInputTest, APointOrderOfAnotherCursorKindStaysPending) {
    world.clickMode = 1;
    struct Case {
        std::uint8_t kind;
        bool tried;
        bool reported;
    };
    for (const Case& c : {Case{20, true, false}, Case{255, true, false}, Case{12, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        world.pendingOrderKind = c.kind;
        world.pendingTargetsWanted = 2;
        world.pendingTargetPoints.clear();
        reports.clear();
        area.MoveSelectionToPoint({100, 100});
        EXPECT_EQ(world.pendingTargetPoints.size(), c.tried ? 1u : 0u);
        EXPECT_EQ(Reported("pendingOrderKind"), c.reported);
        // Not given: the order waits on.
        EXPECT_EQ(world.clickMode, 1);
    }
}

TEST_F(AreaPointerInputTest, CancellingThePendingOrderClearsItsState) {
    world.clickMode = 2;
    world.pendingOrderSource = 5;
    world.pendingTargetIds = {1, 2};
    world.pendingTargetPoints.push_back(std::make_unique<platform::Point>(platform::Point{3, 4}));
    world.actionBar.highlightType = 7;
    area.OnOrderButtonUp(area.view.viewport.left + 5, area.view.viewport.top + 5);
    EXPECT_EQ(world.clickMode, 0);
    EXPECT_EQ(world.pendingOrderSource, 0);
    EXPECT_TRUE(world.pendingTargetIds.empty());
    EXPECT_TRUE(world.pendingTargetPoints.empty());
    EXPECT_EQ(world.actionBar.highlightType, ActionBar::NoCommand);
    EXPECT_EQ(world.cursorState, 4);
}

TEST_F(AreaPointerInputTest, AnOrderDragMovesTheSelectionInFormation) {
    world.selection.SetMembers(members);
    world.currentFormation = 3;
    const platform::Point start{200, 200};
    const platform::Point p = ScreenOf(start);
    area.OnOrderButtonDown(p.x, p.y);
    EXPECT_EQ(area.formationDragActive, 1);
    const platform::Point end = ScreenOf({240, 200});
    area.OnMouseMove(end.x, end.y);
    EXPECT_EQ(world.cursorState, 8);
    ClearOrders();
    area.OnOrderButtonUp(end.x, end.y);
    EXPECT_EQ(Stops(), 2u);
    // The facing point (160, 200) turns the formation to face right.
    for (std::size_t index = 0; index < 2; ++index) {
        ASSERT_EQ(Queue(index), (std::vector<std::int16_t>{MoveToPointAction, FaceDirectionAction})) << index;
        EXPECT_EQ(Member(index).actionQueue[1]->firstInt, 12) << index;
        EXPECT_TRUE(TargetsCleared(index));
    }
    EXPECT_EQ(area.formationDragActive, 0);
    EXPECT_EQ(world.cursorState, 4);
}

TEST_F(AreaPointerInputTest, AMoveWithTheLeftPointerKeepsTheDrag) {
    Press({100, 100});
    area.OnMouseMove(-1, -1);
    EXPECT_EQ(area.dragRectangle[2], 100);
    EXPECT_EQ(area.dragRectangle[3], 100);
    EXPECT_EQ(area.pointerScreen, (platform::Point{-1, -1}));
}

TEST_F(AreaPointerInputTest, AFormationDragOfClickModeThreeGivesTheMoveByAction) {
    world.clickMode = 3;
    world.currentFormation = 2;
    world.selection.SetMembers(members);
    Press({100, 100});
    EXPECT_EQ(area.formationDragActive, 1);
    DragAndRelease({130, 140});
    EXPECT_EQ(Stops(), 0u);
    ASSERT_EQ(Queue(0), (std::vector<std::int16_t>{MoveToPointWithValueAction, FaceDirectionAction}));
    EXPECT_EQ(QueuedMove(0).firstInt, 61) << "dx 30, dy 40 x 4 / 3 = 53: 60.9 rounded";
    // Facing (70, 60): the formation faces from there to the press point,
    // 53 degrees below +x, 143 from up the screen: six facings on from 8.
    EXPECT_EQ(Member(0).actionQueue[1]->firstInt, 14);
    EXPECT_TRUE(TargetsCleared(0));
    EXPECT_EQ(area.formationDragActive, 0);
    EXPECT_EQ(world.clickMode, 0) << "the pending order is cancelled";
}

TEST_F(AreaPointerInputTest, UnexploredBlockedGroundStartsNoFormationDrag) {
    // A map whose top row of search cells is a wall; of its explored bits
    // only the first cell (0..31, 0..31) is set.
    SearchArt art = FilledSearchArt(40, 32, '.');
    art.rows[0] = std::string(40, '#');
    WriteResource("MAP02", ResourceType::Wed, BuildWedImage(SingleOverlayWed(10, 8)));
    WriteResource("MAP02SR", ResourceType::SearchMap, BuildSearchBitmap(art));
    AreaFileWriter builder = FullArea();
    SetAreaName(builder.header.mapName, 8, "MAP02");
    Area& walled = LoadArea(1, builder.Build(), "AR0200");
    ASSERT_EQ(walled.isLoaded.load(), 1);
    world.clickMode = 3;
    struct Case {
        platform::Point w;
        std::int32_t hover;
        bool started;
    };
    const std::vector<Case> cases = {
        {{40, 2}, NoneObjectId, false},  // unexplored wall, nothing under the pointer
        {{40, 2}, 0x10001, true},        // something under the pointer
        {{2, 2}, NoneObjectId, true},    // an explored wall
        {{100, 100}, NoneObjectId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w.x << ", " << c.w.y << " hover " << c.hover);
        walled.hoverObjectId = c.hover;
        const platform::Point p{c.w.x - walled.view.viewX.load() + walled.view.viewport.left,
                                c.w.y - walled.view.viewY.load() + walled.view.viewport.top};
        walled.OnSelectButtonDown(p.x, p.y);
        EXPECT_EQ(walled.dragRectangle[0] != -1, c.started);
        walled.dragRectangle[0] = walled.dragRectangle[1] = walled.dragRectangle[2] =
            walled.dragRectangle[3] = -1;
    }
}

TEST_F(AreaPointerInputTest, TheGameScreenQueuesForTheTickThread) {
    GameScreen& screen = *app.gameScreen;
    screen.SetViewport(area.view.viewport);
    const std::int32_t inX = area.view.viewport.left + 10;
    const std::int32_t inY = area.view.viewport.top + 10;
    // Moves in a row keep only the last; a press in the view sends its
    // release to the area wherever it happens.
    screen.OnMouseMove(inX, inY);
    screen.OnMouseMove(inX + 1, inY);
    screen.OnMouseButton(1, true, inX, inY, 1);
    screen.OnMouseButton(1, false, 2, 2, 1);
    screen.OnMouseButton(3, true, 2, 2, 1);  // outside the view: the panels' own
    EXPECT_EQ(screen.QueuedPointerEventCount(), 3u);
    const std::uint32_t checks = area.pointerChecks;
    EXPECT_EQ(screen.RunQueuedPointerEvents(world), 3u);
    EXPECT_EQ(area.pointerChecks - checks, 1u);
    EXPECT_EQ(area.pointerScreen, (platform::Point{inX + 1, inY}));
    EXPECT_EQ(screen.QueuedPointerEventCount(), 0u);
    // A full queue lets go of its oldest move first, then of new events;
    // a button release is never let go of.
    screen.QueuePointerEvent({GameScreen::PointerEventKind::Move, 1, 1, false, false});
    for (std::size_t i = 1; i < GameScreen::MaxQueuedPointerEvents; ++i) {
        screen.QueuePointerEvent({GameScreen::PointerEventKind::AuxiliaryClick, 1, 1, false, false});
    }
    EXPECT_TRUE(screen.QueuePointerEvent({GameScreen::PointerEventKind::AuxiliaryClick, 1, 1, false, false}));
    EXPECT_FALSE(
        screen.QueuePointerEvent({GameScreen::PointerEventKind::AuxiliaryClick, 1, 1, false, false}));
    EXPECT_EQ(screen.QueuedPointerEventCount(), GameScreen::MaxQueuedPointerEvents);
    EXPECT_EQ(screen.droppedPointerEvents.load(), 2u);
    EXPECT_TRUE(screen.QueuePointerEvent({GameScreen::PointerEventKind::SelectUp, 1, 1, false, false}));
    EXPECT_TRUE(screen.QueuePointerEvent({GameScreen::PointerEventKind::OrderUp, 1, 1, false, false}));
    EXPECT_EQ(screen.QueuedPointerEventCount(), GameScreen::MaxQueuedPointerEvents + 2);
    // A press that the full queue drops sends no release to the area.
    screen.OnMouseButton(1, true, inX, inY, 1);
    screen.OnMouseButton(1, false, inX, inY, 1);
    EXPECT_EQ(screen.QueuedPointerEventCount(), GameScreen::MaxQueuedPointerEvents + 2);
    EXPECT_EQ(screen.droppedPointerEvents.load(), 3u);
    // A press that was queued keeps its release however full the queue is.
    world.currentAreaSlot = 5;
    (void)screen.RunQueuedPointerEvents(world);
    screen.OnMouseButton(1, true, inX, inY, 1);
    for (std::size_t i = 1; i < GameScreen::MaxQueuedPointerEvents; ++i) {
        screen.QueuePointerEvent({GameScreen::PointerEventKind::AuxiliaryClick, 1, 1, false, false});
    }
    screen.OnMouseButton(1, false, inX, inY, 1);
    EXPECT_EQ(screen.QueuedPointerEventCount(), GameScreen::MaxQueuedPointerEvents + 1);
    // Without a current area the events are dropped.
    world.currentAreaSlot = 5;
    EXPECT_EQ(screen.RunQueuedPointerEvents(world), 0u);
    EXPECT_EQ(screen.QueuedPointerEventCount(), 0u);
}

// The game screen over the area as the player uses it: a click moves the
// party member, a text message's line appears, Space pauses the clock and a
// second press restarts it.
TEST_F(AreaPointerInputTest, TheGameScreenMovesShowsLinesAndPauses) {
    GameScreen& screen = *app.gameScreen;
    app.activeScreen = &screen;
    screen.SetViewport(area.view.viewport);
    ClearOrders();
    screen.OnMouseButton(1, true, 200, 150, 1);
    screen.OnMouseButton(1, false, 200, 150, 1);
    screen.OnWorldTick(world);
    EXPECT_EQ(Queue(0), std::vector<std::int16_t>{LeadMoveAction});

    DisplayStringMessage line("Guard", "Halt!", 1, 2, 0, 0, 0, 0, NoObjectId, NoObjectId);
    line.Execute();
    ASSERT_FALSE(screen.GetMessageLines().empty());
    EXPECT_EQ(screen.GetMessageLines().back().text, "Halt!");

    world.clock.running = 1;
    screen.OnKey(0x20, true);
    screen.OnWorldTick(world);
    EXPECT_EQ(world.clock.running, 0u);
    screen.OnKey(0x20, true);
    screen.OnWorldTick(world);
    EXPECT_EQ(world.clock.running, 1u);
}

}  // namespace
}  // namespace wf::test
