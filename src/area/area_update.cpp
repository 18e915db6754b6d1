// The area's per-tick step on the game thread: list upkeep, the pointer and
// cursor of the current area, each object's step, the vision points, the
// area script, the area music and the containers' item slots.
//
// Only the list upkeep changes the lists (under objectListLock); the walks
// here run without the lock, so the drawing and the update do not exclude
// each other. The one exception is the removal of a misfiled node.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "messages/item_container_messages.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_object.h"
#include "ui/cursor.h"

namespace wf {

namespace {

// The World's state bit under which the area follows the pointer.
constexpr std::int32_t PointerStateBit = 0x4000;
// The World's cursor states the update step reads and sets.
constexpr std::uint8_t NeutralCursorState = 4;
constexpr std::uint8_t DragRectangleCursorState = 0;
constexpr std::uint8_t FormationCursorState = 8;
constexpr std::uint8_t TooltipCursorState = 101;
// The pending order carries an item.
constexpr std::uint8_t ItemOrderKind = 0xFF;
// Cursor kinds.
constexpr std::int32_t PlainCursor = 0;
constexpr std::int32_t WalkCursor = 4;
constexpr std::int32_t BlockedCursor = 6;
constexpr std::int32_t FormationCursor = 16;
constexpr std::int32_t ItemPointCursor = 20;
constexpr std::int32_t TravelBlockedCursor = 34;
// The scroll-arrow directions of the edges.
constexpr std::int32_t ArrowUp = 0;
constexpr std::int32_t ArrowRight = 2;
constexpr std::int32_t ArrowDown = 4;
constexpr std::int32_t ArrowLeft = 6;
// Lies just past the last direction: Update passes it to the view as no scroll, while being
// nonzero it keeps UpdatePointer from replacing the blocked cursor.
constexpr std::int32_t BlockedScrollEdge = 9;
// The edges 1 (up) to 8 (up-left), clockwise, as the view numbers its scroll directions.
constexpr std::int32_t LastScrollEdge = 8;
// The terrain index of a travel region's blocked cells.
constexpr std::int16_t TravelTerrain = 14;
// How far the pointer moves before a formation drag counts.
constexpr std::int32_t FormationDragSlack = 8;
// Updates of the day or night song's delay after the time of day changes.
constexpr std::uint32_t DayNightSongDelay = 600;
// UpdateSongState lets the countdown run on below zero while the clock runs, and stops it at this
// value.
constexpr std::int32_t CombatCountdownRest = -45;
constexpr std::int16_t NoSongType = -1;
constexpr std::int16_t DaySongType = 0;
constexpr std::int16_t NightSongType = 1;
constexpr std::int16_t BattleSongType = 3;
constexpr std::int16_t BattleEndSongType = 256;
// Each area takes its turn on one tick in 15, picked by its script object's id: id 32 leaves 2, so
// it runs on ticks 2, 17, 32 and so on.
constexpr std::uint32_t VisionPointInterval = 15;
constexpr std::int32_t MovieScreenSlot = 3;
constexpr std::int32_t SectionScreenSlot = 21;

// The area's own World comes first and the application's is the fallback. The result can be null:
// the entry steps test it, and the helpers they call rely on that test.
World* WorldOf(const Area& area) {
    return area.world != nullptr ? area.world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
}

// Without a World no area is current.
bool IsCurrent(const Area& area) {
    World* world = WorldOf(area);
    return world != nullptr && world->GetCurrentArea() == &area;
}

// The section screen (between the story's sections, when saving is refused
// too) holds the area's music back while it is shown.
bool MusicHeldByScreen() {
    if (theApp == nullptr) {
        return false;
    }
    const ScreenBase* active = theApp->activeScreen.Get();
    // The null test keeps a missing active screen from matching an empty slot.
    return active != nullptr && active == theApp->GetScreenSlot(SectionScreenSlot);
}

// The active screen's music check: a screen that shows no area (the movie
// screen, the section screen) lets the area's song go.
bool ActiveScreenKeepsSong() {
    if (theApp == nullptr) {
        // With no application there is no screen that could drop the song, so it is kept.
        return true;
    }
    const ScreenBase* active = theApp->activeScreen.Get();
    return active == nullptr || (active != theApp->GetScreenSlot(MovieScreenSlot) &&
                                 active != theApp->GetScreenSlot(SectionScreenSlot));
}

bool GameScreenIsActive() {
    return theApp != nullptr && theApp->gameScreen != nullptr &&
           theApp->activeScreen.Get() == static_cast<ScreenBase*>(theApp->gameScreen.get());
}

void SetCursor(std::int32_t kind, std::int32_t frame = -1) {
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->SetKind(kind, 0, frame);
    }
}

void SetCursorArrow(std::int32_t direction) {
    if (theApp != nullptr && theApp->cursor != nullptr) {
        // The direction is written under the cursor's own lock, unlike the kind, which goes
        // through SetKind.
        platform::ScopedLock lock(theApp->cursor->lock, platform::WaitForever);
        theApp->cursor->direction = direction;
    }
}

void SetCarriedItemCursor(const ResourceName& picture, std::int32_t frame) {
    // The kind is switched first, then the picture and frame are handed over; a failure to set the
    // picture is ignored.
    SetCursor(Cursor::CarriedKind);
    if (theApp != nullptr && theApp->cursor != nullptr) {
        static_cast<void>(theApp->cursor->SetCarriedItem(picture, 0, frame));
    }
}

// Maps a frame point to area pixels: with the view at x 1000 and the viewport starting at 20,
// pointer x 120 gives 1100. Points outside the viewport are converted too, so callers that care
// test the viewport themselves.
platform::Point ScreenToWorld(const AreaView& view, const platform::Point& screen) {
    const platform::Point at = view.GetViewPoint();
    return {at.x + screen.x - view.viewport.left, at.y + screen.y - view.viewport.top};
}

// A read of the game thread class, retried while the object is written.
class GameRead {
public:
    // Loops without a pause while a writer holds the object. Any other failure, such as an id the
    // table cannot serve, ends the loop and leaves Get() null, so each user has to test it.
    GameRead(ObjectTable& table, std::int32_t id) : table_(table), id_(id) {
        ObjectTableResult result = ObjectTableResult::WriterBusy;
        while (result == ObjectTableResult::WriterBusy) {
            result = table_.GetForRead(id_, ThreadClass::Game, &object_, -1);
        }
        if (result != ObjectTableResult::Ok) {
            object_ = nullptr;
        }
    }
    ~GameRead() { Release(); }
    // Can be called early, before a write access to the same object. Clearing the pointer makes
    // the destructor's later call do nothing, so the read is given back exactly once.
    void Release() {
        if (object_ != nullptr) {
            table_.ReleaseRead(id_, ThreadClass::Game, -1);
            object_ = nullptr;
        }
    }
    // A copy would give the same read back twice.
    GameRead(const GameRead&) = delete;
    GameRead& operator=(const GameRead&) = delete;
    AreaObject* Get() const { return object_; }

private:
    ObjectTable& table_;
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

// A write retried while other thread classes read the object.
template <typename Step>
void WithWriteAccess(ObjectTable& table, std::int32_t id, Step&& step) {
    // The step runs only if access is granted; on a failure other than busy readers it is skipped
    // silently. The reference given to the step is valid only until the step returns.
    AreaObject* object = nullptr;
    ObjectTableResult result = ObjectTableResult::ReadersBusy;
    while (result == ObjectTableResult::ReadersBusy) {
        result = table.GetForWrite(id, ThreadClass::Game, &object, -1);
    }
    if (result == ObjectTableResult::Ok) {
        step(*object);
        static_cast<void>(table.ReleaseWrite(id, ThreadClass::Game, -1));
    }
}

}  // namespace

// One tick of the area. The lists are brought up to date first, the pointer is handled before the
// objects step, and the view moves after them, so the objects' step and hover search use the view
// position sampled at the start of the tick.
void Area::Update() {
    if (isLoaded.load() == 0) {
        return;
    }
    UpdateObjectLists();
    // While the hold stands at 1 in the current area, only the list upkeep runs: no object,
    // script, view or music steps.
    if (HoldForActivation()) {
        return;
    }
    // A count of 2 keeps the held id through two updates; the third finds 0 and clears it.
    if (heldObjectTicks > 0) {
        --heldObjectTicks;
    } else {
        heldObjectId = NoneObjectId;
    }
    // Both points are taken before view.Update() can scroll, so the pointer and the view position
    // belong to the same moment.
    const platform::Point viewPosition = view.GetViewPoint();
    const platform::Point pointerWorld = ScreenToWorld(view, pointerScreen);
    UpdatePointer(viewPosition, pointerWorld);
    ++hoverTicks;
    World* owner = WorldOf(*this);
    // Without a World the clock counts as stopped, which also stops the trail sprites below.
    const bool clockRunning = owner != nullptr && owner->clock.running != 0;
    const std::uint32_t tickCounter = theApp != nullptr ? theApp->tickCounter.load() : 0;
    // The busy mark stands for the last two ticks: every object that runs a
    // queued action or waits at a barrier marks it again as it steps (the
    // area script steps every second tick).
    if (tickCounter % 2 == 0) {
        busyFlag.store(0);
    }
    StepObjects(pointerWorld, view.viewport.Contains(pointerScreen), clockRunning, tickCounter);
    // The trail sprites visual effects left step with the objects.
    if (clockRunning) {
        trailSprites.Update();
    }
    if (IsCurrent(*this)) {
        // Nothing lies under the pointer: a tooltip is closed, and the hover time and ids start
        // afresh. A tooltip is closed here only while the pointer is in the viewport.
        if (hoverFound == 0) {
            if (owner != nullptr && view.viewport.Contains(pointerScreen) &&
                owner->cursorState == TooltipCursorState) {
                owner->cursorState = NeutralCursorState;
            }
            hoverTicks = 0;
            hoverObjectId = NoneObjectId;
            hoverCreatureValue = NoneObjectId;
        }
        // The edge the pointer rests at scrolls the view (a blocked edge,
        // beyond the directions, does not).
        const std::int32_t edge = scrollEdge.load();
        view.SetEdgeScroll(edge > 0 && edge <= LastScrollEdge ? static_cast<std::uint8_t>(edge)
                                                              : AreaView::NoScroll);
        // Called before the view's own step, so that followedViewPoint below records where the
        // view ends up after both.
        FollowLeader();
        view.Update();
        followedViewPoint = view.GetViewPoint();
    } else {
        // Forgets the leader, so that the party's return is an arrival.
        FollowLeader();
    }
    if (tickCounter % VisionPointInterval ==
        static_cast<std::uint32_t>(areaScriptObjectId) % VisionPointInterval) {
        // The unsigned cast in the test keeps the remainder between 0 and 14 even for a negative
        // id.
        static_cast<void>(UpdateVisionPoints());
    }
    if (tickCounter % 2 == 0) {
        StepAreaScript(tickCounter);
    }
    // Runs for areas that are not current too: the combat cooldown still counts down there, while
    // the choice of song is left to the current area.
    UpdateMusic();
    SendPendingItemSlots();
}

// Tells whether the rest of the update has to wait. A hold of 3 drops to 2 and then 1 on
// successive updates, which still run in full. At 1 the current area waits until the hold is
// cleared elsewhere, and an area that is not current clears it itself.
bool Area::HoldForActivation() {
    std::uint8_t hold = activationHold.load();
    if (hold > 1) {
        // The drawing may end the hold meanwhile; its 0 stands.
        activationHold.compare_exchange_strong(hold, static_cast<std::uint8_t>(hold - 1));
    } else if (hold == 1) {
        // The current area waits for its first frame to be drawn.
        if (IsCurrent(*this)) {
            return true;
        }
        activationHold.store(0);
    }
    return false;
}

// ---- Pointer and cursor.

void Area::UpdatePointer(const platform::Point& viewPosition, const platform::Point& pointerWorld) {
    // The helpers called from here use the World without a test of their own, so this check has to
    // stay ahead of them.
    World* owner = WorldOf(*this);
    if (owner == nullptr) {
        return;
    }
    // With the bit clear, edge scrolling is dropped and the World's cursor state is shown as it
    // is. This comes before the test for the current area, so it holds for any area that updates.
    if ((owner->worldState.code & PointerStateBit) == 0) {
        scrollEdge.store(0);
        scrollState.store(0);
        // Cursor states double as cursor kinds, except the neutral one: its value 4 is also the
        // walk cursor's kind, so it has to be turned into the plain cursor.
        SetCursor(owner->cursorState == NeutralCursorState ? PlainCursor : owner->cursorState);
        return;
    }
    if (!IsCurrent(*this) || !GameScreenIsActive()) {
        return;
    }
    const bool pointerInViewport = view.viewport.Contains(pointerScreen);
    // Cleared on each pass; ChooseTerrainCursor sets it again only if the pointer is still over a
    // blocked travel cell.
    pointerOnBlockedTravel = 0;
    // The scroll limits and the drags need attention only when the view has moved since the last
    // pass.
    if (viewPosition != lastViewPosition) {
        ShowScrollLimitCursor(viewPosition);
        FollowViewWithDrags(viewPosition, pointerWorld, pointerInViewport);
        // Stored after FollowViewWithDrags, which works out the view's movement from the old
        // value.
        lastViewPosition = viewPosition;
    }
    // Read again because ShowScrollLimitCursor may just have changed it: a blocked edge keeps its
    // arrow, a cleared edge gets a normal cursor.
    if (scrollEdge.load() == 0) {
        ChoosePointerCursor(pointerWorld, pointerInViewport);
    }
}

void Area::ShowScrollLimitCursor(const platform::Point& viewPosition) {
    // While the area is being activated, a pointer resting at the frame's edge must not scroll it
    // or show a blocked arrow.
    if (activationHold.load() > 0) {
        scrollEdge.store(0);
        view.scrollMode = AreaView::IdleScrollMode;
        return;
    }
    // A world 2000 wide with a viewport 640 wide gives 1359, one less than the furthest position
    // SetViewPosition allows, so the last pixel before the end already counts as the limit.
    const std::int32_t rightLimit = view.worldWidth - (view.viewport.right - view.viewport.left) - 1;
    const std::int32_t bottomLimit = view.worldHeight - (view.viewport.bottom - view.viewport.top) - 1;
    const std::int32_t screenRight = theApp != nullptr ? theApp->frameWidth - 1 : 0;
    const std::int32_t screenBottom = theApp != nullptr ? theApp->frameHeight - 1 : 0;
    const std::int32_t edge = scrollEdge.load();
    const bool atLeft = viewPosition.x <= 0;
    const bool atTop = viewPosition.y <= 0;
    const bool atRight = viewPosition.x >= rightLimit;
    const bool atBottom = viewPosition.y >= bottomLimit;
    std::int32_t arrow = -1;
    // A diagonal edge is blocked only if both of its directions are: up-left at the left border
    // can still slide up, so it needs atTop as well. The sides are tested before top and bottom,
    // so in the top-left corner edge 8 shows the left arrow.
    if (pointerScreen.x == 0 && atLeft && (edge == 7 || (edge == 8 && atTop) || (edge == 6 && atBottom))) {
        arrow = ArrowLeft;
    } else if (pointerScreen.x == screenRight && atRight &&
               (edge == 3 || (edge == 2 && atTop) || (edge == 4 && atBottom))) {
        arrow = ArrowRight;
    } else if (pointerScreen.y == 0 && atTop &&
               (edge == 1 || (edge == 8 && atLeft) || (edge == 2 && atRight))) {
        arrow = ArrowUp;
    } else if (pointerScreen.y == screenBottom && atBottom &&
               (edge == 5 || (edge == 6 && atLeft) || (edge == 4 && atRight))) {
        arrow = ArrowDown;
    }
    if (arrow >= 0) {
        SetCursor(BlockedCursor);
        SetCursorArrow(arrow);
        // Update turns this value into no scroll, and UpdatePointer then skips the usual choice of
        // cursor.
        scrollEdge.store(BlockedScrollEdge);
    }
}

void Area::FollowViewWithDrags(const platform::Point& viewPosition, const platform::Point& pointerWorld,
                               bool pointerInViewport) {
    World* owner = WorldOf(*this);
    // How far the view moved since the last pass, in area pixels.
    const platform::Point viewMove{viewPosition.x - lastViewPosition.x, viewPosition.y - lastViewPosition.y};
    const auto moveDragCorner = [this, &viewMove]() {
        // Only the second corner moves with the view. The first stays where the drag began, so
        // scrolling stretches the rectangle.
        dragRectangle[2] += viewMove.x;
        dragRectangle[3] += viewMove.y;
    };
    if (formationDragActive != 0) {
        // Read once, so that the distance test and the facing below use the same start point.
        const platform::Point dragStart = formationDragStart.load();
        const bool dragged = std::abs(pointerWorld.x - dragStart.x) > FormationDragSlack ||
                             std::abs(pointerWorld.y - dragStart.y) > FormationDragSlack;
        // Both axes must stay within the slack: 8 pixels is still a click, 9 on either axis is a
        // drag. Falling back inside withdraws the targets that an earlier pass assigned.
        if (!dragged) {
            owner->selection.ClearMoveTargets();
            if (owner->clickMode == 0) {
                owner->cursorState = NeutralCursorState;
            }
            return;
        }
        platform::Point pointer = pointerWorld;
        if (!pointerInViewport) {
            // The facing follows the pointer held within the viewport.
            const platform::Point clamped{
                std::clamp(pointerScreen.x, view.viewport.left, view.viewport.right - 1),
                std::clamp(pointerScreen.y, view.viewport.top, view.viewport.bottom - 1)};
            pointer = ScreenToWorld(view, clamped);
        }
        // The facing point is the pointer mirrored through the start: a drag from (100, 100) to
        // (130, 100) gives (70, 100).
        const platform::Point facing{2 * dragStart.x - pointer.x, 2 * dragStart.y - pointer.y};
        owner->selection.AssignFormationTargets(dragStart.x, dragStart.y, owner->currentFormation, facing.x,
                                                facing.y);
        if (owner->clickMode == 0) {
            owner->cursorState = FormationCursorState;
        }
        // A first coordinate of -1 means that no rectangle is being dragged, so there is no corner
        // to move.
        if (owner->clickMode == 3 && dragRectangle[0] != -1) {
            moveDragCorner();
        }
    } else if (dragRectangle[0] != -1) {
        moveDragCorner();
        if (owner->clickMode == 0) {
            owner->cursorState = DragRectangleCursorState;
        }
    }
}

void Area::ChoosePointerCursor(const platform::Point& pointerWorld, bool pointerInViewport) {
    World* owner = WorldOf(*this);
    // A state set by something else, such as a drag or a tooltip, wins over what lies under the
    // pointer.
    if (owner->cursorState != NeutralCursorState) {
        SetCursor(owner->cursorState);
        return;
    }
    if (!pointerInViewport) {
        ChooseHoverCursor();
        return;
    }
    const bool explored = visibilityMap.IsPointExplored(pointerWorld);
    // A hovered object decides the cursor only on explored ground; otherwise the cursor would give
    // away what the player has not seen.
    if (hoverObjectId != NoneObjectId && explored) {
        ChooseHoverCursor();
    } else if (owner->selection.HasNoMembers()) {
        // With nobody selected there is no one to send, so neither walkable nor blocked ground is
        // shown.
        SetCursor(PlainCursor);
    } else if (!explored) {
        SetCursor(BlockedCursor);
    } else {
        ChooseTerrainCursor(pointerWorld);
    }
}

void Area::ChooseHoverCursor() {
    World* owner = WorldOf(*this);
    AreaObject* object = nullptr;
    // A single try without a retry: if the object is gone or being written, the plain cursor
    // stands for this tick.
    if (hoverObjectId == NoneObjectId ||
        owner->objectTable.GetForRead(hoverObjectId, ThreadClass::Game, &object, -1) !=
            ObjectTableResult::Ok) {
        SetCursor(PlainCursor);
        return;
    }
    // The object picks the cursor itself, with the hover time at hand. The read stays open during
    // the call and is given back right after it.
    object->ChooseCursor(hoverTicks);
    owner->objectTable.ReleaseRead(hoverObjectId, ThreadClass::Game, -1);
}

void Area::ChooseTerrainCursor(const platform::Point& pointerWorld) {
    World* owner = WorldOf(*this);
    const CellPoint cell{pointerWorld.x / SearchCellWidth, pointerWorld.y / SearchCellHeight};
    std::int16_t terrain = 0;
    // CellCost also fills in the terrain index, which tells a blocked travel cell from other
    // blocked ground.
    const bool blocked = searchMap.CellCost(cell, terrainCosts, &terrain, 0) == Impassable;
    const bool carriesItem = owner->pendingOrderKind == ItemOrderKind;
    const std::int32_t frame = owner->pendingTargetsWanted;
    const ResourceName& picture = owner->pendingOrderResource;
    switch (owner->clickMode) {
        case 0:
            if (!blocked) {
                SetCursor(WalkCursor);
            } else if (terrain == TravelTerrain && owner->interactionMode != World::PlainInteractionMode) {
                // Only a blocked cell with the travel terrain, outside the plain interaction mode,
                // gets this cursor; other blocked ground gets the ordinary one.
                SetCursor(TravelBlockedCursor);
                pointerOnBlockedTravel = 1;
            } else {
                SetCursor(BlockedCursor);
            }
            break;
        case 1:
        case 2:
            // For an item, mode 2 or blocked ground shows its picture, and open ground in mode 1
            // shows the item point cursor. Without an item, blocked ground shows the blocked
            // cursor, and open ground uses the order's kind as the cursor kind.
            if (carriesItem && (blocked || owner->clickMode == 2)) {
                SetCarriedItemCursor(picture, frame);
            } else if (blocked) {
                SetCursor(BlockedCursor);
            } else if (carriesItem) {
                SetCursor(ItemPointCursor, frame);
            } else {
                SetCursor(owner->pendingOrderKind, frame);
                // Mode 2 dims the order's cursor; it gets this far only on open ground and without
                // an item.
                if (owner->clickMode == 2 && theApp != nullptr && theApp->cursor != nullptr) {
                    theApp->cursor->SetDimmed(1);
                }
            }
            break;
        case 3:
            SetCursor(blocked ? BlockedCursor : FormationCursor);
            break;
        default:
            ReportAssertion(__LINE__, __FILE__, "clickMode <= 3",
                            "the cursor is chosen for an unknown click mode");
            break;
    }
}

// ---- The objects' step.

void Area::StepObjects(const platform::Point& pointerWorld, bool pointerInViewport, bool clockRunning,
                       std::uint32_t tickCounter) {
    World* owner = WorldOf(*this);
    if (owner == nullptr) {
        return;
    }
    ObjectTable& table = owner->objectTable;
    // Objects of an area that is not shown, or a pointer outside the viewport, can never be
    // hovered.
    const bool trackHover = pointerInViewport && IsCurrent(*this);
    // The order matters for hovering: the first hit is kept, so an object in the sorted list wins
    // over one in the ground list, and within a list the one nearer the tail wins.
    for (const std::uint8_t kind : {OverlayListKind, SortedListKind, GroundListKind}) {
        ObjectIdList& list = objects[kind];
        // The next node is taken first: a misfiled node leaves the list.
        AreaListPosition next;
        for (AreaListPosition node = list.Tail(); !node.IsNone(); node = next) {
            next = list.Previous(node);
            const std::int32_t id = list.IdAt(node);
            GameRead read(table, id);
            AreaObject* object = read.Get();
            // An object that cannot be read is skipped for this tick, but its node stays in the
            // list.
            if (object == nullptr) {
                continue;
            }
            AreaListPosition ownPosition;
            if (RefileMisfiledObject(*object, kind, node, ownPosition)) {
                // The object's own note of its node changes under a write
                // access only: the drawing may be reading it.
                const bool positionStale = object->GetListPosition() != ownPosition;
                read.Release();
                if (positionStale) {
                    // The access may fail after the release; the object then keeps its old note of
                    // the node.
                    WithWriteAccess(table, id, [&ownPosition](AreaObject& written) {
                        written.SetListPosition(ownPosition);
                    });
                }
                continue;
            }
            // Objects in the overlay list are stepped but never hovered.
            if (kind != OverlayListKind && trackHover && hoverFound == 0) {
                TrackHover(*object, id, pointerWorld);
            }
            // The object decides whether it is due, from the clock and the tick; objects can
            // therefore choose to step while the clock stands still.
            if (object->IsUpdateDue(clockRunning ? 1 : 0, tickCounter) != 0) {
                WithWriteAccess(table, id, [](AreaObject& written) { written.Update(); });
            }
        }
    }
}

bool Area::RefileMisfiledObject(AreaObject& object, std::uint8_t walkedKind, const AreaListPosition& node,
                                AreaListPosition& ownPosition) {
    const std::uint8_t ownKind = object.GetListKind();
    // In the overlay list an object without an area is accepted, while one of another area or
    // another list kind is misfiled. In the other lists only the list kind is compared.
    const bool misfiled = walkedKind == OverlayListKind
                              ? object.area != nullptr && (ownKind != OverlayListKind || object.area != this)
                              : ownKind != walkedKind;
    if (!misfiled) {
        return false;
    }
    ReportWarning(__LINE__, __FILE__, "GetListKind() == list kind",
                  "an object stands in another list than its own");
    // A kind out of range cannot index the lists, so the node is left alone and the object is
    // stepped from where it stands.
    if (ownKind >= AreaListKindCount) {
        return false;
    }
    AreaListPosition found;
    if (object.area != nullptr) {
        const ObjectIdList& ownList = object.area->objects[ownKind];
        // Looks for the object in the list it claims, in its own area. That is a different list
        // from the walked one in every misfiled case, so removing the walked node cannot spoil the
        // position found.
        for (AreaListPosition at = ownList.Tail(); !at.IsNone(); at = ownList.Previous(at)) {
            if (ownList.IdAt(at) == object.id) {
                found = at;
                break;
            }
        }
    }
    // Removing the node now would leave the object in no list at all, so it stays where it is and
    // is still stepped.
    if (found.IsNone()) {
        ReportAssertion(__LINE__, __FILE__, "own list holds the object",
                        "a misfiled object is missing from its own list");
        return false;
    }
    {
        // The only change to a list made during the walk. The caller has already taken the next
        // node, so its walk can go on.
        platform::ScopedLock listLock(objectListLock, platform::WaitForever);
        static_cast<void>(objects[walkedKind].Remove(node));
    }
    ownPosition = found;
    return true;
}

void Area::TrackHover(AreaObject& object, std::int32_t id, const platform::Point& pointerWorld) {
    // The object must cover the point and the point itself must be explored, so a large object
    // reaching into the dark is not found by its hidden part.
    if (object.ContainsPoint(&pointerWorld) == 0 || !visibilityMap.IsPointExplored(pointerWorld)) {
        return;
    }
    World* owner = WorldOf(*this);
    // Moving on to another object closes the tooltip and restarts the hover time; staying on the
    // same one lets the time grow.
    if (id != hoverObjectId) {
        if (owner->cursorState == TooltipCursorState) {
            owner->cursorState = NeutralCursorState;
        }
        hoverTicks = 0;
    }
    hoverObjectId = id;
    if (object.GetObjectType() == ObjectTypeCode::Creature && static_cast<Creature&>(object).IsHoverable(0)) {
        hoverCreatureValue = object.GetHoverValue();
    }
    // Ends the search: both callers stop looking for a hover once this is set.
    hoverFound = 1;
}

void Area::FindHoverAtPointer() {
    World* owner = WorldOf(*this);
    // Does nothing if an object has already been found or the area is not the current one.
    if (hoverFound != 0 || owner == nullptr || !IsCurrent(*this)) {
        return;
    }
    // What the last step found lay under the pointer where it was before.
    hoverObjectId = NoneObjectId;
    hoverCreatureValue = NoneObjectId;
    if (!view.viewport.Contains(pointerScreen)) {
        return;
    }
    const platform::Point pointerWorld = ScreenToWorld(view, pointerScreen);
    // The same lists, in the same order, as the step's search.
    for (const std::uint8_t kind : {SortedListKind, GroundListKind}) {
        ObjectIdList& list = objects[kind];
        for (AreaListPosition node = list.Tail(); !node.IsNone() && hoverFound == 0;
             node = list.Previous(node)) {
            const std::int32_t id = list.IdAt(node);
            GameRead read(owner->objectTable, id);
            // A node whose object claims another list is passed over; moving it is left to
            // StepObjects.
            if (AreaObject* object = read.Get(); object != nullptr && object->GetListKind() == kind) {
                // The hover id was cleared above, so a hit here always counts as a new object and
                // restarts the hover time.
                TrackHover(*object, id, pointerWorld);
            }
        }
    }
}

// ---- The area script, the music and the item slots.

void Area::StepAreaScript(std::uint32_t) {
    // The music player is told on every script step, even if the area has no World or no script
    // object.
    if (theApp != nullptr) {
        theApp->musicPlayer.OnAreaChanged();
    }
    World* owner = WorldOf(*this);
    if (owner == nullptr || areaScriptObjectId == NoneObjectId) {
        return;
    }
    WithWriteAccess(owner->objectTable, areaScriptObjectId, [](AreaObject& object) {
        // Only an object with a scriptable type may be cast to ScriptableObject; any other type
        // behind this id is ignored.
        if (IsScriptableType(object.GetObjectType())) {
            static_cast<ScriptableObject&>(object).UpdateAi();
        }
    });
}

void Area::UpdateMusic() {
    World* owner = WorldOf(*this);
    if (owner == nullptr) {
        return;
    }
    bool musicAllowed = true;
    {
        // The first character slot decides. A slot that cannot be read, or holds something other
        // than a creature, leaves the music allowed. The block gives the read back before the
        // music player is called.
        GameRead leader(owner->objectTable, owner->characterSlots[0]);
        if (leader.Get() != nullptr && leader.Get()->GetObjectType() == ObjectTypeCode::Creature &&
            (static_cast<Creature*>(leader.Get())->GetActiveStats().stateFlags & CreatureStateDead) != 0) {
            musicAllowed = false;
        }
    }
    if (!musicAllowed && theApp != nullptr) {
        // Requested again on each update for as long as the leader is dead.
        theApp->musicPlayer.PlaySong(-1, 5, 0);
    }
    // Counts down even when the music is held back or the area is not current.
    if (combatCooldown > 0) {
        --combatCooldown;
    }
    if (musicAllowed && IsCurrent(*this) && !MusicHeldByScreen()) {
        UpdateSongState();
    }
}

void Area::UpdateSongState() {
    World* owner = WorldOf(*this);
    // A delay of 1 reaches 0 here and the song starts in the same update. UpdateMusic has already
    // made sure of the World used below.
    if (songDelay > 0) {
        --songDelay;
    }
    if (songDelay != 0) {
        return;
    }
    if (songStarted == 0) {
        songStarted = 1;
        if (songType != NoSongType) {
            // SetSongType may change the combat countdown, so the value is kept and put back. It
            // then drops by one unless already negative: 5 becomes 4, 0 becomes -1, and -3 stays.
            const std::int32_t countdown = combatCountdown;
            SetSongType(songType, 3, 0);
            combatCountdown = countdown < 0 ? countdown : countdown - 1;
        } else if (theApp != nullptr) {
            theApp->musicPlayer.PlaySong(-1, 3, 0);
        }
        return;
    }
    // Stands still while the game is paused, so a pause does not shorten the battle music.
    if (combatCountdown > CombatCountdownRest && owner->clock.running != 0) {
        --combatCountdown;
    }
    // The battle song starts as soon as the countdown is positive and ends once it reaches 0. The
    // countdown is restored after the switch, as above, so that the song lasts as long as was set.
    if (combatCountdown > 0 && songType != BattleSongType) {
        const std::int32_t countdown = combatCountdown;
        SetSongType(BattleSongType, 3, 0);
        combatCountdown = countdown;
    } else if (combatCountdown <= 0 && songType == BattleSongType) {
        SetSongType(BattleEndSongType, 4, 1);
    }
    if (!ActiveScreenKeepsSong()) {
        // Comes after the battle checks and before the day and night ones, which then match
        // neither song and leave the music alone.
        songType = NoSongType;
    }
    const bool dayNow = owner->clock.IsDay();
    const bool nightNow = owner->clock.IsNight();
    // When day breaks over the night song, that song is let go and the day song is noted but not
    // started. Clearing songStarted sends a later update through the start branch above, once the
    // delay has run out.
    if ((dayNow && songType == NightSongType) || (nightNow && songType == DaySongType)) {
        SetSongType(NoSongType, 6, 1);
        // Set after SetSongType, so that it names the song to start next rather than none.
        songType = dayNow ? DaySongType : NightSongType;
        songStarted = 0;
        songDelay = DayNightSongDelay;
    }
}

void Area::SendPendingItemSlots() {
    World* owner = WorldOf(*this);
    if (owner == nullptr) {
        return;
    }
    std::int32_t id = NoneObjectId;
    // Empties the queue in one update. An id that cannot be read or is no container is dropped,
    // not kept for later.
    while (pendingItemSlotBroadcasts.PopFront(id)) {
        GameRead read(owner->objectTable, id);
        if (read.Get() == nullptr || read.Get()->GetObjectType() != ObjectTypeCode::Container) {
            continue;
        }
        // The snapshot of the container's slots, which the peers take over.
        if (theApp != nullptr) {
            // The read is still open while the message is built from the container, so no writer
            // can change the slots meanwhile.
            auto* container = static_cast<Container*>(read.Get());
            static_cast<void>(
                theApp->messageQueue.Send(std::make_unique<ItemSlotsMessage>(container, id, id), false));
        }
    }
}

}  // namespace wf
