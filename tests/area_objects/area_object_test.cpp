// The area-object base: its state after construction, the update schedule,
// joining and leaving an area through the area's queues, a long span of time,
// the clicks and the cursor by click mode, and ending an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "area/search_map.h"
#include "area_object_fixture.h"
#include "authoring/search_bitmap_writer.h"
#include "creatures/creature.h"
#include "engine/resource_types.h"
#include "messages/creature_order_messages.h"
#include "party/party_order_constants.h"
#include "resources/resource_factory.h"
#include "support/area_with_creatures.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// What a click did to the selection, as its first member shows it: the
// stops sent to the members, its move (opcode and point; -1 none), whether
// the move waits behind what it had queued, and its formation place.
struct Order {
    // The defaults describe a click that gave no orders, so tests compare with a plain Order{} to
    // say that nothing happened.
    std::size_t stops = 0;
    std::int16_t move = -1;
    platform::Point movePoint{-1, -1};
    bool queuedBehind = false;
    platform::Point formationTarget{-1, -1};
    // The comparison covers all five fields, so a test that expects a certain move also fails on
    // an extra stop or an unexpected formation place.
    friend bool operator==(const Order&, const Order&) = default;
};
// GoogleTest finds this operator when a comparison fails and prints the orders in words instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Order& order) {
    return out << "stops " << order.stops << ", move " << order.move << " to " << order.movePoint.x << ","
               << order.movePoint.y << (order.queuedBehind ? " queued" : "") << ", place "
               << order.formationTarget.x << "," << order.formationTarget.y;
}
// The two defaults describe the common case: the move replaces what was queued, and no formation
// place is set.
Order MoveOrder(std::size_t stops, std::int16_t move, platform::Point point, bool queuedBehind = false,
                platform::Point formationTarget = {-1, -1}) {
    return Order{stops, move, point, queuedBehind, formationTarget};
}
// A formation move of several members puts the first one half a cell right
// of and below the anchor (the clicked point, its cell being open).
platform::Point FirstPlace(platform::Point anchor) {
    return {anchor.x + SearchCellWidth / 2, anchor.y + SearchCellHeight / 2};
}
// An action the members hold before a click.
constexpr std::int16_t MarkerOpcode = 7;

// ---- The object's own state.

using AreaObjectStateTest = AreaObjectFixture;

TEST_F(AreaObjectStateTest, ANewObjectStandsNowhereAndForbidsSaving) {
    AreaObject* object = Make();
    EXPECT_EQ(object->GetObjectType(), ObjectTypeCode::Base);
    EXPECT_EQ(object->IsPlaced(), 0);
    EXPECT_TRUE(object->GetListPosition().IsNone());
    EXPECT_EQ(object->GetArea(), nullptr);
    EXPECT_EQ(*object->GetPosition(), (platform::Point{-1, -1}));
    EXPECT_NE(object->GetId(), NoneObjectId);
    EXPECT_EQ(object->GetIdentity()->objectId, object->GetId());
    EXPECT_EQ(object->GetHoverValue(), NoneObjectId);
    // With mask 1 only the lowest bit of id and time is compared, so a new object falls due at
    // every second time.
    EXPECT_EQ(object->updateMask, 1);
    // The text id starts at a value that CanSave must overwrite, so the check below cannot pass on
    // a leftover.
    std::int32_t textId = -1;
    EXPECT_EQ(object->CanSave(&textId, 0), 0);
    EXPECT_EQ(textId, CannotSaveHereTextId);
}

TEST_F(AreaObjectStateTest, UpdatesFallDueByTheParityOfIdAndTime) {
    struct Case {
        std::int32_t id;
        std::uint8_t mask;
        std::uint8_t active;
        std::uint32_t time;
        std::uint8_t due;
    };
    // An active object is due when id and time agree in the bits of the mask. With mask 3, id
    // 0x10002 has low bits 2: time 2 matches, while time 4 has low bits 0 and does not. Mask 0
    // compares nothing, so 0x10003 is due at time 5. An inactive object is not due even where the
    // bits agree.
    const Case cases[] = {
        {0x10000, 1, 1, 0, 1}, {0x10000, 1, 1, 1, 0}, {0x10000, 1, 1, 6, 1}, {0x10001, 1, 1, 0, 0},
        {0x10001, 1, 1, 7, 1}, {0x10000, 1, 0, 0, 0}, {0x10001, 1, 0, 1, 0}, {0x10002, 3, 1, 2, 1},
        {0x10002, 3, 1, 4, 0}, {0x10003, 0, 1, 5, 1}, {0x10003, 0, 0, 5, 0},
    };
    AreaObject object;
    for (const Case& c : cases) {
        object.id = c.id;
        object.updateMask = c.mask;
        EXPECT_EQ(object.IsUpdateDue(c.active, c.time), c.due)
            << "id " << c.id << " mask " << int{c.mask} << " active " << int{c.active} << " time " << c.time;
    }
    // The object was never added to the table, so the made-up id is taken off again before the
    // destructor runs.
    object.id = NoneObjectId;
}

// ---- Joining and leaving the area.

using AreaObjectPlacingTest = AreaObjectFixture;

TEST_F(AreaObjectPlacingTest, ASecondAddKeepsTheFirstAreaPositionAndList) {
    // This area goes away at the end of the test, before the object does, so an object that had
    // linked itself to it would be left with a dead pointer.
    Area other(1);
    AreaObject* object = MakeInArea({100, 80}, ObjectListKind);
    const platform::Point elsewhere{5, 6};
    // One repeated add names another area and the next one the same area with another list. Both
    // are dropped without a report, height and position included.
    object->AddToArea(&other, &elsewhere, 9, TextListKind);
    object->AddToArea(area, &elsewhere, 9, VisualListKind);
    EXPECT_EQ(object->GetArea(), area);
    EXPECT_EQ(*object->GetPosition(), (platform::Point{100, 80}));
    EXPECT_EQ(object->height, 0);
    EXPECT_EQ(object->GetListKind(), ObjectListKind);
    EXPECT_EQ(object->IsPlaced(), 1);
    // Exactly one entry shows that the repeated add to the same area did not queue the object
    // twice.
    EXPECT_EQ(area->pendingAdditions[ObjectListKind].ToVector(), std::vector<std::int32_t>{object->GetId()});
    EXPECT_TRUE(area->pendingAdditions[VisualListKind].IsEmpty());
    EXPECT_TRUE(other.pendingAdditions[TextListKind].IsEmpty());
    // Once listed, the object is still linked.
    area->UpdateObjectLists();
    object->AddToArea(&other, &elsewhere, 0, ObjectListKind);
    EXPECT_EQ(object->GetArea(), area);
    EXPECT_TRUE(other.pendingAdditions[ObjectListKind].IsEmpty());
    EXPECT_EQ(AssertionCount(), 0u);
}

TEST_F(AreaObjectPlacingTest, AnAddToNoAreaIsReportedAndChangesNothing) {
    AreaObject* object = Make();
    const platform::Point point{3, 4};
    // The fixture's report hook collects the failed assertion, so the test runs on and can count
    // it.
    object->AddToArea(nullptr, &point, 2, ObjectListKind);
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(object->GetArea(), nullptr);
    EXPECT_EQ(*object->GetPosition(), (platform::Point{-1, -1}));
    EXPECT_EQ(object->IsPlaced(), 0);
}

TEST_F(AreaObjectPlacingTest, ARemovalBeforeTheUpkeepQueuesNoRemoval) {
    AreaObject* object = Make();
    const platform::Point point{40, 30};
    object->AddToArea(area, &point, 12, VisualListKind);
    object->RemoveFromArea();
    EXPECT_EQ(object->GetArea(), nullptr);
    EXPECT_EQ(*object->GetPosition(), (platform::Point{-1, -1}));
    EXPECT_EQ(object->height, 0);
    EXPECT_EQ(object->IsPlaced(), 0);
    // The object was only waiting to be listed and had no node yet, so there is nothing for a
    // removal to refer to.
    EXPECT_TRUE(area->pendingRemovals[VisualListKind].empty());
    // The upkeep does not list an object that has left the area.
    area->UpdateObjectLists();
    EXPECT_TRUE(area->objects[VisualListKind].IsEmpty());
    EXPECT_TRUE(object->GetListPosition().IsNone());
    // Leaving again is ignored.
    object->RemoveFromArea();
    EXPECT_TRUE(area->pendingRemovals[VisualListKind].empty());
}

TEST_F(AreaObjectPlacingTest, AListedObjectQueuesTheRemovalOfItsNode) {
    AreaObject* object = MakeInArea({40, 30}, ObjectListKind);
    area->UpdateObjectLists();
    // The node is copied now because RemoveFromArea clears the object's own list position. The
    // queued removal has to carry the old one, or the upkeep could not find the entry.
    const AreaListPosition node = object->GetListPosition();
    ASSERT_FALSE(node.IsNone());
    EXPECT_EQ(area->objects[ObjectListKind].IdAt(node), object->GetId());
    object->RemoveFromArea();
    EXPECT_TRUE(object->GetListPosition().IsNone());
    ASSERT_EQ(area->pendingRemovals[ObjectListKind].size(), 1u);
    EXPECT_EQ(area->pendingRemovals[ObjectListKind].front(), node);
    area->UpdateObjectLists();
    EXPECT_TRUE(area->objects[ObjectListKind].IsEmpty());
}

TEST_F(AreaObjectPlacingTest, AnObjectDeletedAfterItsAreaDoesNotReachIt) {
    AreaObject* object = MakeInArea({10, 10}, ObjectListKind);
    area->UpdateObjectLists();
    // The list is emptied by hand and the area destroyed while the object still counts as placed,
    // since nothing has called RemoveFromArea on it.
    area->objects[ObjectListKind].Clear();
    world.areas[0].reset();
    AreaObject* removed = nullptr;
    // Once removed from the table, the object belongs to the caller, who must delete it.
    ASSERT_EQ(world.objectTable.Remove(object->GetId(), ThreadClass::Game, &removed, -1),
              ObjectTableResult::Ok);
    delete removed;  // the sanitizers catch a touch of the gone area
}

TEST_F(AreaObjectPlacingTest, ALongSpanOfTimeTakesTheObjectOutOfItsArea) {
    struct Case {
        std::uint32_t ticks;
        std::size_t assertions;
    };
    // The threshold itself does not count as a long span. One tick above it passes without a
    // report; exactly at it, or at 0, the object still leaves its area, but an assertion is
    // reported.
    const Case cases[] = {{GetLongTimeThreshold() + 1, 0}, {GetLongTimeThreshold(), 1}, {0, 1}};
    for (const Case& c : cases) {
        // Clearing first keeps the counts of the cases apart.
        reports.clear();
        AreaObject* object = MakeInArea({10, 10});
        EXPECT_EQ(object->AdvanceTime(c.ticks), 0);
        EXPECT_EQ(object->GetArea(), nullptr) << c.ticks;
        EXPECT_EQ(AssertionCount(), c.assertions) << c.ticks;
    }
}

// ---- Clicks and the cursor.

class AreaObjectClickTest : public AreaObjectFixture {
protected:
    AreaObjectClickTest() {
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        // The search map has to be written and indexed before LoadExploredArea asks for it by
        // name.
        folder.Write("CLICKSR", ResourceType::SearchMap, BuildSearchBitmap(FilledSearchArt(40, 32, '.')));
        app.resourceManager.GetIndex().Refresh();
        // From here on the fixture's area pointer means the loaded area, so the object and the
        // creatures must be placed after this line.
        area = &LoadExploredArea(world, "CLICKSR", 40, 32);
        world.currentFormation = 5;
        world.selection.changed = false;
        object = MakeInArea({200, 150});
        for (const std::int32_t x : {40, 80, 120}) {
            members.push_back(PlaceShownCreature(*area, {x, 40}, ResourceName("SHOWN"), SortedListKind));
        }
        // Called for its reset: the recorder is emptied and the creatures get the marker action
        // and no formation place, the state from which the first click is measured.
        TakeOrders();
    }
    void Select(std::size_t count) {
        // The count may be at most 3, the number of creatures placed; 0 empties the selection. The
        // first creature is in every other selection, which is why TakeOrders can look at it
        // alone.
        world.selection.SetMembers(std::vector<std::int32_t>(members.begin(), members.begin() + count));
    }
    Creature& Member(std::size_t index) {
        ObjectReadAccess access(members[index]);
        return *static_cast<Creature*>(access.Object());
    }
    // What the orders since the last call did; the members are reset.
    Order TakeOrders() {
        Order seen;
        // Stops go out as messages and are counted by the recorder, whereas the move is read from
        // the creature's own action queue.
        seen.stops = recorder.CountKind(StopCreatureMessage::KindNumber);
        Creature& first = Member(0);
        // The marker has none of the three move opcodes, so the search passes over it and takes
        // the first move it meets.
        for (const auto& action : first.actionQueue) {
            if (action->opcode == MoveToPointAction || action->opcode == MoveToPointWithValueAction ||
                action->opcode == LeadMoveAction) {
                seen.move = action->opcode;
                seen.movePoint = action->point;
                break;
            }
        }
        // A marker still in front means that the move was added behind it. If the click replaced
        // the queue, the marker is gone and the move does not count as queued.
        seen.queuedBehind = seen.move != -1 && !first.actionQueue.empty() &&
                            first.actionQueue.front()->opcode == MarkerOpcode;
        seen.formationTarget = first.formationTarget;
        recorder.Clear();
        for (std::size_t index = 0; index < members.size(); ++index) {
            Creature& member = Member(index);
            // The queue is cleared before the marker goes in; in the other order the marker would
            // be lost as well.
            member.ClearQueue(0);
            member.AddActionBack(ScriptAction::ConstructWithPoint(MarkerOpcode, {0, 0}, 0, 0));
            // Without this reset, the place from an earlier formation move would be reported again
            // for the next click.
            member.formationTarget = {-1, -1};
        }
        return seen;
    }
    void Click(platform::Point point) { object->ActByClickMode(&point); }
    void Release(platform::Point point) { object->OnRelease(&point); }
    // An order that waits for its target, with what it gathered so far.
    void AwaitOrder(std::int16_t mode) {
        // The values set here differ from those that ExpectOrderCancelled looks for, so a cancel
        // that forgets one of them is noticed.
        world.clickMode = static_cast<std::uint16_t>(mode);
        world.pendingOrderSource = 7;
        world.pendingTargetIds = {0x30000, 0x30001};
        world.pendingTargetPoints.push_back(std::make_unique<platform::Point>(platform::Point{1, 2}));
        world.actionBar.highlightType = 3;
        // A refresh rebuilds the bar's buttons from its layout.
        world.actionBar.types.fill(-7);
    }
    void ExpectOrderCancelled() {
        EXPECT_EQ(world.clickMode, 0);
        EXPECT_EQ(world.pendingOrderSource, 0);
        EXPECT_TRUE(world.pendingTargetIds.empty());
        EXPECT_TRUE(world.pendingTargetPoints.empty());
        EXPECT_EQ(world.actionBar.highlightType, ActionBarNoCommand);
        EXPECT_EQ(world.actionBar.types[0], ActionBar::NoCommand) << "the bar was not refreshed";
    }

    AreaObject* object = nullptr;
    ResourceFolderBuilder folder;
    // The base fixture is complete before these members are built, so the recorder can already
    // attach to the application's queue.
    MessageRecorder recorder{app.messageQueue};
    std::vector<std::int32_t> members;
};

TEST_F(AreaObjectClickTest, ARepeatedClickInModeZeroGivesNoNewOrders) {
    Select(2);
    Click({300, 220});
    EXPECT_EQ(TakeOrders(), MoveOrder(2, MoveToPointAction, FirstPlace({300, 220})));
    EXPECT_EQ(world.lastTargetPoint, (platform::Point{300, 220}));
    EXPECT_EQ(world.lastTargetId, NoneObjectId);
    // The same point with an unchanged selection gives not even a stop, so members already on
    // their way are not interrupted.
    Click({300, 220});
    EXPECT_EQ(TakeOrders(), Order{});
    // Once the membership changed, the same point is ordered again.
    world.selection.changed = true;
    Click({300, 220});
    EXPECT_EQ(TakeOrders(), MoveOrder(2, MoveToPointAction, FirstPlace({300, 220})));
    // The click uses up the change mark. If it stayed set, clicking this point once more would
    // give the orders again.
    EXPECT_FALSE(world.selection.changed);
    // Another point is always ordered.
    Click({301, 220});
    EXPECT_EQ(TakeOrders(), MoveOrder(2, MoveToPointAction, FirstPlace({301, 220})));
}

TEST_F(AreaObjectClickTest, ModeZeroMovesBySelectionQueueAndPress) {
    struct Case {
        const char* name;
        std::size_t members;
        std::int32_t queueFlag;
        bool pressed;
        Order orders;
    };
    const platform::Point click{300, 220};
    const platform::Point press{280, 200};
    // A queued move sends no stops and leaves the marker in front. Without queueing, each selected
    // member is stopped once, so three members give 3. For a single member the press makes no
    // difference: it walks to the clicked point.
    const Case cases[] = {
        {"empty selection", 0, 0, false, {}},
        // One member walks alone: formation 0's lead move.
        {"one member", 1, 0, false, MoveOrder(1, LeadMoveAction, click)},
        {"one member, pressed", 1, 0, true, MoveOrder(1, LeadMoveAction, click)},
        {"queued", 3, 1, false, MoveOrder(0, MoveToPointAction, FirstPlace(click), true)},
        // The places shown for the drag stay, the move is to the press point.
        {"pressed", 3, 0, true, MoveOrder(3, MoveToPointAction, FirstPlace(press), false, press)},
    };
    for (const Case& c : cases) {
        Select(c.members);
        // The cases that follow click the same point, so the selection is marked as changed;
        // otherwise they would be taken for repeats and give no orders.
        world.selection.changed = true;
        app.gameScreen->runningEvent.queueModifier = c.queueFlag != 0;
        // The press point is set in every case, so those without an active drag also show that it
        // is ignored then.
        area->formationDragStart = press;
        area->formationDragActive = c.pressed ? 1 : 0;
        TakeOrders();
        Click(click);
        EXPECT_EQ(TakeOrders(), c.orders) << c.name;
        // The point is remembered even when the selection was empty and nobody moved.
        EXPECT_EQ(world.lastTargetPoint, click) << c.name;
    }
}

TEST_F(AreaObjectClickTest, ModeThreeShowsItsCursorAndMovesToThePressPoint) {
    Select(3);
    AwaitOrder(ClickMode::FormationPlacement);
    // A remembered point and id are put in so that the checks below can see them being forgotten.
    world.lastTargetPoint = {5, 5};
    world.lastTargetId = 0x20000;
    area->formationDragStart = {280, 200};
    area->formationDragActive = 1;
    // The cursor is checked before the click, because the click ends the placement and returns to
    // mode 0.
    object->ChooseCursor(0);
    EXPECT_EQ(app.cursor->kind, AreaCursorKind::FormationPlacement);
    // The clicked point differs from the press point to show which of them is used: the move must
    // go to (280, 200).
    Click({300, 220});
    // A move by action: to the anchor, no half cell.
    EXPECT_EQ(TakeOrders(), MoveOrder(0, MoveToPointWithValueAction, {280, 200}));
    EXPECT_EQ(area->formationDragActive, 0);
    EXPECT_EQ(world.lastTargetPoint, (platform::Point{-1, -1}));
    EXPECT_EQ(world.lastTargetId, NoneObjectId);
    ExpectOrderCancelled();
    // Click mode 0 from then on.
    object->ChooseCursor(0);
    EXPECT_EQ(app.cursor->kind, AreaCursorKind::Move);
}

TEST_F(AreaObjectClickTest, ModeTwoForgetsTheLastMoveAndModeOneIsReported) {
    Select(2);
    AwaitOrder(ClickMode::OrderAwaitsTarget);
    world.lastTargetPoint = {5, 5};
    // In this mode the click leaves the waiting order and its gathered targets alone. It only
    // clears the last move's point, so a later click there in mode 0 is not mistaken for a repeat.
    Click({300, 220});
    EXPECT_EQ(world.lastTargetPoint, (platform::Point{-1, -1}));
    EXPECT_EQ(TakeOrders(), Order{});
    EXPECT_EQ(world.clickMode, ClickMode::OrderAwaitsTarget);
    EXPECT_EQ(world.pendingTargetIds.size(), 2u);
    EXPECT_EQ(AssertionCount(), 0u);
    // A click in this mode is reported once and gives no orders.
    world.clickMode = ClickMode::OrderAwaitsPoint;
    Click({300, 220});
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(TakeOrders(), Order{});
}

TEST_F(AreaObjectClickTest, AReleaseMovesWhilePressedOrCancelsTheOrder) {
    Select(2);
    TakeOrders();
    // Without an active drag, a release in mode 0 does nothing.
    Release({300, 220});
    EXPECT_EQ(TakeOrders(), Order{});
    area->formationDragActive = 1;
    Release({300, 220});
    // Pressed: the selection moves (to the press point, facing the release).
    EXPECT_NE(TakeOrders().move, -1);
    for (const std::int16_t mode : {ClickMode::OrderAwaitsPoint, ClickMode::OrderAwaitsTarget}) {
        AwaitOrder(mode);
        Release({300, 220});
        ExpectOrderCancelled();
    }
    EXPECT_EQ(AssertionCount(), 0u);
    // Releasing in this mode is not expected and is reported. The count was 0 just before, so the
    // single assertion comes from this call.
    world.clickMode = ClickMode::FormationPlacement;
    Release({300, 220});
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_EQ(TakeOrders(), Order{});
}

TEST_F(AreaObjectClickTest, TheCursorFollowsTheClickMode) {
    struct Case {
        const char* name;
        std::int16_t mode;
        std::size_t members;
        std::uint8_t pendingKind;
        std::int32_t kind;
    };
    // A pending kind of 0xFF means none is set, and the two waiting modes then fall back to their
    // own cursors. Another value, such as 12 or 36, is shown as it stands. Mode 0 tells apart only
    // whether something is selected.
    const Case cases[] = {
        {"move with a selection", ClickMode::Move, 2, 0xFF, AreaCursorKind::Move},
        {"move without one", ClickMode::Move, 0, 0xFF, AreaCursorKind::Pointer},
        {"point, no kind", ClickMode::OrderAwaitsPoint, 1, 0xFF, AreaCursorKind::PointTarget},
        {"point, its kind", ClickMode::OrderAwaitsPoint, 1, 12, 12},
        {"target, carried item", ClickMode::OrderAwaitsTarget, 1, 0xFF, AreaCursorKind::CarriedItem},
        {"target, its kind", ClickMode::OrderAwaitsTarget, 1, 36, 36},
        {"formation", ClickMode::FormationPlacement, 1, 0xFF, AreaCursorKind::FormationPlacement},
    };
    for (const Case& c : cases) {
        Select(c.members);
        world.clickMode = static_cast<std::uint16_t>(c.mode);
        world.pendingOrderKind = c.pendingKind;
        world.pendingTargetsWanted = 2;
        // The kind starts at a value no case expects, so a ChooseCursor that sets nothing fails
        // the check.
        app.cursor->kind = -1;
        object->ChooseCursor(0);
        EXPECT_EQ(app.cursor->kind, c.kind) << c.name;
    }
    EXPECT_EQ(AssertionCount(), 0u);
    app.cursor->kind = 38;
    // Mode 7 is not among the handled ones: the cursor keeps the kind it had, and one assertion is
    // reported.
    world.clickMode = 7;
    object->ChooseCursor(0);
    EXPECT_EQ(app.cursor->kind, 38);
    EXPECT_EQ(AssertionCount(), 1u);
}

// ---- Ending an object.

using AreaObjectEndingTest = AreaObjectFixture;

TEST_F(AreaObjectEndingTest, AnEndingObjectLeavesItsAreaAndTheTableAndIsDeletedLater) {
    AreaObject* object = MakeInArea({10, 10}, ObjectListKind);
    area->UpdateObjectLists();
    // The id is copied while the object exists; after the end it serves to show that the table no
    // longer finds it.
    const std::int32_t id = object->GetId();
    // The end only queues the rest of the work: one node removal for the area's next upkeep and
    // one delete for FlushDeletes.
    EXPECT_EQ(EndAreaObject(*object), ObjectTableResult::Ok);
    EXPECT_EQ(area->pendingRemovals[ObjectListKind].size(), 1u);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
    AreaObject* found = nullptr;
    EXPECT_NE(world.objectTable.GetForRead(id, ThreadClass::Draw, &found, 0), ObjectTableResult::Ok);
    world.FlushDeletes();
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
    EXPECT_EQ(AssertionCount(), 0u);
}

// Records how the table stands towards the object while it leaves its area.
class WatchedObject : public AreaObject {
public:
    explicit WatchedObject(ObjectTable& table) : table_(table) {}
    void RemoveFromArea() override {
        // Only a call that finds the object in an area is recorded. A later call, with the area
        // already cleared, would overwrite the answers.
        if (area != nullptr) {
            ObjectSlotCounts counts;
            // The slot number sits in bits 16 to 30 of the id: 0x10002 gives slot 1.
            if (table_.GetSlotCounts(static_cast<std::int16_t>((id >> 16) & 0x7FFF), counts)) {
                gameWrites = counts.writeCounts[static_cast<std::size_t>(ThreadClass::Game)];
            }
            AreaObject* seen = nullptr;
            drawAnswer = table_.GetForRead(id, ThreadClass::Draw, &seen, 0);
            // If the read is granted after all, it is released at once, so the probe leaves no
            // hold behind.
            if (drawAnswer == ObjectTableResult::Ok) {
                (void)table_.ReleaseRead(id, ThreadClass::Draw, 0);
            }
        }
        // The base version runs last, because it clears the area that the check above depends on.
        AreaObject::RemoveFromArea();
    }
    // Both defaults are values the test does not expect, so it also fails if RemoveFromArea was
    // never called.
    int gameWrites = -1;
    ObjectTableResult drawAnswer = ObjectTableResult::Ok;

private:
    ObjectTable& table_;
};

TEST_F(AreaObjectEndingTest, AnEndingObjectLeavesItsAreaOnlyWhileHeldForWriting) {
    auto* object = new WatchedObject(world.objectTable);
    std::int32_t id = NoneObjectId;
    ASSERT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
    const platform::Point place{10, 10};
    object->AddToArea(area, &place, 0, ObjectListKind);
    {
        // A caller that holds the object for writing itself may end it too.
        ObjectWriteAccess caller(&world.objectTable, id);
        ASSERT_TRUE(caller.Ok());
        ASSERT_EQ(EndAreaObject(*object), ObjectTableResult::Ok);
        // The hold is released by hand on the next line, so the access object must not release it
        // a second time when the block ends.
        caller.Detach();  // the object left the table: its release is answered Ok
        EXPECT_EQ(world.objectTable.ReleaseWrite(id, ThreadClass::Game, 0), ObjectTableResult::Ok);
    }
    // The object is only queued for deletion, so its fields can still be read until FlushDeletes
    // runs.
    EXPECT_EQ(object->gameWrites, 2) << "the caller's hold and the end's own";
    EXPECT_EQ(object->drawAnswer, ObjectTableResult::WriterBusy) << "the drawing cannot read it meanwhile";
    EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
    world.FlushDeletes();

    // The second round has no caller's hold, so the count of 1 is the hold that EndAreaObject
    // takes itself.
    auto* plain = new WatchedObject(world.objectTable);
    ASSERT_EQ(world.objectTable.Add(&id, plain, -1), ObjectTableResult::Ok);
    plain->AddToArea(area, &place, 0, ObjectListKind);
    ASSERT_EQ(EndAreaObject(*plain), ObjectTableResult::Ok);
    EXPECT_EQ(plain->gameWrites, 1);
    EXPECT_EQ(plain->drawAnswer, ObjectTableResult::WriterBusy);
    world.FlushDeletes();
    EXPECT_EQ(AssertionCount(), 0u);
}

TEST_F(AreaObjectEndingTest, AnObjectTheTableNoLongerHoldsIsReportedAndKept) {
    // The test keeps ownership, because a failed end must leave the object out of the delete
    // queue; a queued delete would free it a second time.
    auto object = std::make_unique<AreaObject>();
    object->id = 0x7F0001;
    EXPECT_NE(EndAreaObject(*object), ObjectTableResult::Ok);
    EXPECT_GE(AssertionCount(), 1u);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
    // The id is cleared before the destructor runs, as the table never held this object.
    object->id = NoneObjectId;
}

}  // namespace
}  // namespace wf::test
