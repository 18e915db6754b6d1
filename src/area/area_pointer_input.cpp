// The pointer over the area: drag rectangles that select creatures, move
// orders and formation drags for the selection, the targets of pending
// orders, clicks on objects, travel through the area's edges and the
// edge-scrolling cursor. Runs on the tick thread (the game screen queues the
// events); the drag state the drawing shows is atomic.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/time_units.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf {

namespace {

// Within this many pixels on both axes a drag is still a click.
constexpr std::int32_t SmallDragPixels = 8;
// The World's cursor states the handlers set.
constexpr std::uint8_t NeutralCursorState = 4;
constexpr std::uint8_t FormationCursorState = 8;
constexpr std::uint8_t SelectingCursorState = 0;
// The cursor kinds the handlers test and set.
constexpr std::int32_t MoveCursorKind = 4;
// Compared with and set as the kind of the Cursor object, while the states above go into the
// World's cursorState; the equal 8 in both groups does not make them interchangeable.
constexpr std::int32_t FormationCursorKind = 8;
constexpr std::int32_t BlockedScrollCursorKind = 6;
// The formation a single creature moves in.
constexpr std::int16_t SingleCreatureFormation = 0;
// The pending-order cursor kinds that take a point target.
constexpr std::uint8_t PointOrderCursorKind = 20;
constexpr std::uint8_t ItemOrderCursorKind = 255;
// The script actions of edge travel.
constexpr std::int16_t LeaveAreaByEdgeOpcode = creature_actions::LeaveByEdge;
constexpr std::int16_t MoveToPointOpcode = 23;
// The edge codes of edge scrolling (9: the view cannot scroll that way).
constexpr std::int32_t BlockedScrollEdge = 9;

// The area's own world comes first and the application's is the fallback. The result may be null,
// so the handlers test it before they touch the world or the view.
World* OwnerWorld(const Area& area) {
    if (area.world != nullptr) {
        return area.world;
    }
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// Null without an application or a cursor; the caller takes the cursor's lock itself before it
// uses a member.
Cursor* GetCursor() {
    return theApp != nullptr ? theApp->cursor.get() : nullptr;
}

// The cursor is drawn on the main thread: its members are read and
// written under its lock.
std::int32_t CursorKind() {
    Cursor* cursor = GetCursor();
    if (cursor == nullptr) {
        // With no cursor the answer is -1, which equals neither MoveCursorKind nor
        // FormationCursorKind, so callers take the path without formation places.
        return -1;
    }
    platform::ScopedLock guard(cursor->lock, platform::WaitForever);
    return cursor->kind;
}

GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

bool IsMode(const World& world, std::int16_t mode) {
    return world.clickMode == static_cast<std::uint16_t>(mode);
}

// The axes are tested apart and the limit is inclusive: (8, -8) is small, (9, 0) is not. The sign
// does not matter, so corners may be given in either order.
bool IsSmall(std::int32_t dx, std::int32_t dy) {
    return std::abs(dx) <= SmallDragPixels && std::abs(dy) <= SmallDragPixels;
}

bool IsNear(const platform::Point& a, const platform::Point& b) {
    return IsSmall(a.x - b.x, a.y - b.y);
}

// The facing point of a formation: p mirrored through the drag's start.
platform::Point Mirror(const platform::Point& start, const platform::Point& p) {
    // With the start at (100, 100) and p at (130, 90) the result is (70, 110): the formation faces
    // away from the pointer, as if it were pulled back.
    return {2 * start.x - p.x, 2 * start.y - p.y};
}

// Half-open: the left and top edges belong to the viewport, the right and bottom ones do not. Code
// that clamps a point into it therefore uses right - 1 and bottom - 1.
bool InViewport(const AreaView& view, std::int32_t x, std::int32_t y) {
    return x >= view.viewport.left && x < view.viewport.right && y >= view.viewport.top &&
           y < view.viewport.bottom;
}

platform::Point WorldPointOf(const AreaView& view, std::int32_t x, std::int32_t y) {
    // Points off the viewport still map by its origin: drags run past it.
    const platform::Point at = view.GetViewPoint();
    // With the view at world x 500 and the viewport's left at 10, a screen x of 60 gives 500 + 60
    // - 10 = 550.
    return {at.x + x - view.viewport.left, at.y + y - view.viewport.top};
}

bool IsExplored(const Area& area, const platform::Point& world) {
    return area.visibilityMap.IsPointExplored(world);
}

bool IsImpassable(const Area& area, const platform::Point& world) {
    // Whole-number division turns world pixels into a search cell, so all pixels of one cell share
    // the answer. The terrain that CellCost reports is not used here.
    const CellPoint cell{world.x / SearchCellWidth, world.y / SearchCellHeight};
    std::int16_t terrain = 0;
    return area.searchMap.CellCost(cell, area.terrainCosts, &terrain, 0) == Impassable;
}

// Four times -1 stands for no drag, and one differing value is enough to count as a drag. A press
// sets the rectangle and its release clears it, so this also tells whether a select drag is
// running.
bool HasDragRectangle(const Area& area) {
    return !(area.dragRectangle[0] == -1 && area.dragRectangle[1] == -1 && area.dragRectangle[2] == -1 &&
             area.dragRectangle[3] == -1);
}

void ClearDragRectangle(Area& area) {
    for (auto& corner : area.dragRectangle) {
        corner = -1;
    }
}

// The rectangle with x0 <= x1 and y0 <= y1, stored back.
platform::Rect NormaliseDragRectangle(Area& area) {
    // All four corners are copied before any is written back. A press at (200, 150) released at
    // (120, 180) becomes (120, 150, 200, 180), after which the first corner is no longer the press
    // point; callers take that from formationDragStart.
    const std::int32_t x0 = area.dragRectangle[0];
    const std::int32_t y0 = area.dragRectangle[1];
    const std::int32_t x1 = area.dragRectangle[2];
    const std::int32_t y1 = area.dragRectangle[3];
    const platform::Rect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    area.dragRectangle[0] = rect.left;
    area.dragRectangle[1] = rect.top;
    area.dragRectangle[2] = rect.right;
    area.dragRectangle[3] = rect.bottom;
    return rect;
}

// The second corner follows the pointer, clamped into the visible view.
void FollowPointer(Area& area, std::int32_t viewX, std::int32_t viewY, std::int32_t x, std::int32_t y) {
    // The pointer is in screen pixels and the rectangle in world pixels, so the clamped offset
    // within the viewport is added to the view's position. With viewX 1000, left 0 and width 800,
    // x = 900 is held at 799 and stored as 1799. The inner max keeps the clamp's upper bound from
    // falling below 0 when the viewport is empty.
    const platform::Rect& viewport = area.GetView().viewport;
    const std::int32_t width = viewport.right - viewport.left;
    const std::int32_t height = viewport.bottom - viewport.top;
    area.dragRectangle[2] = viewX + std::clamp(x - viewport.left, 0, std::max(width - 1, 0));
    area.dragRectangle[3] = viewY + std::clamp(y - viewport.top, 0, std::max(height - 1, 0));
}

// Without a game screen no modifier counts as held, so orders replace the earlier ones and are not
// queued.
std::int32_t QueueModifier() {
    GameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetQueueModifier() : 0;
}

std::int32_t SelectModifier() {
    GameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetSelectModifier() : 0;
}

}  // namespace

// The length of a formation drag in the view's perspective: vertical
// distances count 4/3.
std::int32_t FormationDragLength(const platform::Rect& rect) {
    // The vertical part is scaled in whole numbers before it becomes a double. A rectangle 30 wide
    // and 30 high gives 30 and 40, so a length of 50 before the rounding constant is added and the
    // fraction cut off.
    const double dx = rect.right - rect.left;
    const double dy = (rect.bottom - rect.top) * 4 / 3;
    return static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy) + Area::DragLengthRounding);
}

namespace {

// The formation move of click mode 3: to the drag's start, facing the
// release mirrored through it.
void GiveFormationMove(Area& area, World& world, const platform::Rect& rect, const platform::Point& release) {
    // The start is atomic, so it is read once and both the destination and the mirrored facing use
    // the same point. The rectangle serves only for the length.
    const platform::Point start = area.formationDragStart.load();
    const platform::Point facing = Mirror(start, release);
    world.GetSelectionGroup().MoveToByAction(start.x, start.y, world.currentFormation, facing.x, facing.y,
                                             FormationDragLength(rect));
    // Ending the drag here stops later pointer moves from laying out formation places again for an
    // order that has already been given.
    area.formationDragActive = 0;
    world.CancelPendingOrder();
}

// A creature a selection rectangle catches: recently seen, in this area,
// within the rectangle and hoverable.
bool IsCaught(Area& area, World& world, std::int32_t id, const platform::Rect& rect) {
    // The read access lasts until the function returns, so the object stays held during all the
    // tests below.
    ObjectReadAccess access(&world.objectTable, id);
    if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
        return false;
    }
    // The cast relies on the type test above; keep that test first.
    auto& creature = *static_cast<Creature*>(access.Object());
    return creature.selectableCount > 0 && creature.area == &area && creature.IsInRect(rect) != 0 &&
           creature.IsHoverable(0) != 0;
}

// The party in its order, then the companions, then the allies: the
// creatures the rectangle catches become the selection (or join it while a
// modifier is held).
void SelectCreaturesInRectangle(Area& area, World& world, const platform::Rect& rect) {
    // No more than six ids are taken from the party order, whatever partySize says. The order of
    // the list matters, because the first creature caught is selected differently from the rest.
    std::vector<std::int32_t> candidates(
        world.partyOrder.begin(), world.partyOrder.begin() + std::min<std::size_t>(world.partySize, 6));
    candidates.insert(candidates.end(), world.companions.begin(), world.companions.end());
    candidates.insert(candidates.end(), world.allies.begin(), world.allies.end());
    bool anyCaught = false;
    for (const std::int32_t id : candidates) {
        if (!IsCaught(area, world, id, rect)) {
            continue;
        }
        // The old selection is cleared only at the first catch, so a rectangle that catches nobody
        // leaves it as it was. Either modifier keeps the old selection and adds to it.
        if (!anyCaught) {
            if (SelectModifier() == 0 && QueueModifier() == 0) {
                world.ClearSelection();
            }
            world.SelectCreature(id, 1);
            anyCaught = true;
        } else {
            world.SelectCreature(id, 0);
        }
    }
    // The action bar is refreshed once, after the last creature has joined, and not at all when
    // the selection did not change.
    if (anyCaught) {
        world.UpdateActionBarForSelection();
    }
}

}  // namespace

void Area::ResetHover() {
    hoverTicks = 0;
    hoverObjectId = NoneObjectId;
    if (World* owner = OwnerWorld(*this)) {
        owner->cursorState = 0;
    }
}

// Starts a drag by recording the press: a rectangle of no size, the object under the pointer and
// the drag's start. OnMouseMove stretches the rectangle and OnSelectButtonUp decides what the drag
// meant. A press outside the viewport records nothing.
void Area::OnSelectButtonDown(std::int32_t x, std::int32_t y) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr || !InViewport(view, x, y)) {
        return;
    }
    const platform::Point w = WorldPointOf(view, x, y);
    // Unexplored impassable ground with nothing on it starts no formation.
    if (IsMode(*owner, ClickMode::FormationPlacement) && hoverObjectId == NoneObjectId &&
        !IsExplored(*this, w) && IsImpassable(*this, w)) {
        return;
    }
    // Both corners start at the press point, so a release without movement measures 0 by 0 and
    // counts as a click.
    dragRectangle[0] = dragRectangle[2] = w.x;
    dragRectangle[1] = dragRectangle[3] = w.y;
    // The release acts on this object, not on whatever the pointer is over by then.
    heldObjectId = hoverObjectId;
    heldObjectTicks = TicksPerSecond;
    formationDragStart = w;
    PartyGroup& selection = owner->GetSelectionGroup();
    // The move cursor shows where the members would stand; -1, -1 is passed because a plain press
    // gives no facing point yet.
    if (CursorKind() == MoveCursorKind) {
        selection.AssignFormationTargets(w.x, w.y, owner->currentFormation, -1, -1);
    }
    // With this flag set OnMouseMove follows the drag as a formation and not as a selection
    // rectangle. An empty selection has nothing to place, so the flag stays as it was.
    if (IsMode(*owner, ClickMode::FormationPlacement) && selection.GetMemberCount() != 0) {
        formationDragActive = 1;
    }
    ActionBar& bar = owner->actionBar;
    if (IsMode(*owner, ClickMode::Move) && bar.mode != bar.savedMode) {
        bar.highlightType = ActionBar::NoCommand;
        bar.RestoreSavedMode();
    }
}

// Sorts a finished drag by its size and the click mode. A small one acts at the press point, in
// this order: held object, formation, edge travel, plain move. A larger one gives a formation move
// or selects creatures. The drag is cleared at the end whichever branch ran, even when no order
// was given.
void Area::OnSelectButtonUp(std::int32_t x, std::int32_t y) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr || !HasDragRectangle(*this)) {
        return;
    }
    // This must come before the size test and the selection, which expect left <= right and top <=
    // bottom.
    const platform::Rect rect = NormaliseDragRectangle(*this);
    const platform::Point w = WorldPointOf(view, x, y);
    const platform::Point start = formationDragStart.load();
    const bool click = IsSmall(rect.right - rect.left, rect.bottom - rect.top) && w.x != -1;
    const bool formationMode = IsMode(*owner, ClickMode::FormationPlacement);
    if (IsMode(*owner, ClickMode::Move) || formationMode) {
        if (click) {
            if (!IsExplored(*this, start)) {
                // nothing: the press was on unexplored ground
            } else if (heldObjectId != NoneObjectId) {
                ClickHeldObject(start);
            } else if (formationMode) {
                GiveFormationMove(*this, *owner, rect, w);
            } else if (pointerOnBlockedTravel != 0) {
                // A held object has priority over travel, so an object close to the area's border
                // can still be clicked.
                TravelThroughEdge(start);
            } else {
                MoveSelectionToPoint(start);
            }
        } else if (formationMode) {
            GiveFormationMove(*this, *owner, rect, w);
        } else {
            SelectCreaturesInRectangle(*this, *owner, rect);
        }
        // The places shown during the drag are removed even when the click gave no order, for
        // instance on unexplored ground.
        owner->GetSelectionGroup().ClearMoveTargets();
    } else if (click && IsExplored(*this, start)) {
        if (IsMode(*owner, ClickMode::OrderAwaitsTarget)) {
            if (heldObjectId != NoneObjectId) {
                ClickHeldObject(start);
            }
        } else {
            MoveSelectionToPoint(start);
        }
    }
    ClearDragRectangle(*this);
    owner->cursorState = NeutralCursorState;
}

void Area::MoveSelectionToPoint(const platform::Point& w) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr) {
        return;
    }
    PartyGroup& selection = owner->GetSelectionGroup();
    if (IsMode(*owner, ClickMode::Move)) {
        // A repeated click on the same point by an unchanged selection returns before Stop is
        // called, so creatures already on their way are not halted and started again.
        if (!selection.changed && w == owner->lastTargetPoint) {
            return;
        }
        selection.changed = false;
        owner->lastTargetPoint = w;
        owner->lastTargetId = NoObjectId;
        // The point has already been recorded at this stage, even though nobody is there to move.
        if (selection.GetMemberCount() == 0) {
            return;
        }
        const std::int32_t queueFlag = QueueModifier();
        // Without the queue modifier the new order replaces the running ones, so the members stop
        // first; with it their present actions continue.
        if (queueFlag == 0) {
            selection.Stop();
        }
        const std::int16_t formation = owner->currentFormation;
        // A single creature needs no places around it: the chosen formation and any drag facing
        // are ignored, and it goes to w itself.
        if (selection.GetMemberCount() == 1) {
            selection.MoveTo(w.x, w.y, queueFlag, SingleCreatureFormation, -1, -1);
        } else if (formationDragActive != 0) {
            // In a drag, w is the release point and gives only the facing; the destination is
            // where the button went down.
            const platform::Point start = formationDragStart.load();
            const platform::Point facing = Mirror(start, w);
            selection.AssignFormationTargets(start.x, start.y, formation, facing.x, facing.y);
            selection.MoveTo(start.x, start.y, queueFlag, formation, facing.x, facing.y);
        } else {
            selection.MoveTo(w.x, w.y, queueFlag, formation, -1, -1);
        }
        return;
    }
    if (IsMode(*owner, ClickMode::OrderAwaitsPoint)) {
        // Forgetting the last point keeps a later move order to that place from being taken for a
        // repeat and dropped.
        owner->lastTargetPoint = {-1, -1};
        owner->lastTargetId = NoObjectId;
        // An impassable point leaves the order pending, so another point can still be chosen.
        if (IsImpassable(*this, w)) {
            return;
        }
        std::int32_t given = 0;
        if (owner->pendingOrderKind == PointOrderCursorKind ||
            owner->pendingOrderKind == ItemOrderCursorKind) {
            given = owner->ApplyPendingOrderAtPoint(w.x, w.y);
        } else {
            // An order whose cursor kind takes no point is not given: it
            // stays pending rather than being dropped as if it had been.
            ReportAssertion(__LINE__, __FILE__, "pendingOrderKind == 20 || pendingOrderKind == 255",
                            "a point target for a pending order of another kind");
        }
        // The pending order ends only once ApplyPendingOrderAtPoint reports a result other than 0;
        // otherwise it waits for another point.
        if (given != 0) {
            owner->CancelPendingOrder();
        }
        return;
    }
    ReportAssertion(__LINE__, __FILE__, "clickMode == 0 || clickMode == 1",
                    "a move order in another click mode");
}

void Area::ClickHeldObject(const platform::Point& w) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr) {
        return;
    }
    // The click changes the object: it is held for writing.
    ObjectWriteAccess access(&owner->objectTable, heldObjectId);
    // The object may have gone or changed area between the press and the release, so both are
    // checked again and the click is dropped if either fails. The write access covers the whole
    // call.
    if (access.Ok() && access.Object()->area == this) {
        access.Object()->ActByClickMode(&w);
    }
}

namespace {

// The edge a travel order at the point leaves through, and its direction
// code; false when the point is near no edge.
bool ChooseTravelEdge(const AreaView& view, const platform::Point& w, std::size_t& link,
                      std::int32_t& direction) {
    // The values are indices into header.edgeLinks, so they must keep the order of that array.
    enum : std::size_t { Top = 0, Right = 1, Bottom = 2, Left = 3 };
    const std::int32_t cx = w.x / SearchCellWidth;
    const std::int32_t cy = w.y / SearchCellHeight;
    const std::int32_t widthCells = view.worldWidth / SearchCellWidth;
    const std::int32_t heightCells = view.worldHeight / SearchCellHeight;
    const std::int32_t width = view.worldWidth;
    const std::int32_t height = view.worldHeight;
    const std::int32_t margin = Area::EdgeTravelMargin;
    struct Choice {
        bool test;
        std::int32_t direction;
        std::size_t link;
    };
    // The first true row wins, so the order decides overlaps: a point in both the left and the top
    // strip leaves by the left edge with direction 4. The corner thirds come after the strips. In
    // a 3000 by 2400 world, (900, 700) outside the strips lies below 1000 and 800 and leaves by
    // the top, while (1500, 1200) matches no row.
    const Choice choices[] = {
        {cx < margin, 4, Left},
        {cx >= widthCells - margin, 12, Right},
        {cy < margin, 8, Top},
        {cy >= heightCells - margin, 0, Bottom},
        {w.x < width / 3 && w.y < height / 3, 8, Top},
        {w.x < width / 3 && w.y > 2 * height / 3, 4, Left},
        {w.x > 2 * width / 3 && w.y > 2 * height / 3, 0, Bottom},
        {w.x > 2 * width / 3 && w.y < height / 3, 12, Right},
    };
    for (const Choice& choice : choices) {
        if (choice.test) {
            link = choice.link;
            direction = choice.direction;
            return true;
        }
    }
    return false;
}

}  // namespace

void Area::TravelThroughEdge(const platform::Point& w) {
    World* owner = OwnerWorld(*this);
    std::size_t link = 0;
    std::int32_t direction = 0;
    if (owner == nullptr || !ChooseTravelEdge(view, w, link, direction)) {
        return;
    }
    const AreaEdgeLink& edge = header.edgeLinks[link];
    // The name may fill its array without a closing zero, so its length is bounded by the array's
    // size.
    const std::string linkName(edge.areaName, strnlen(edge.areaName, sizeof edge.areaName));
    PartyGroup& selection = owner->GetSelectionGroup();
    // The number packs two values: the lowest flag bit goes to bit 16 and the direction stays
    // below it. Flag 1 with direction 12 gives 65536 + 12 = 65548.
    ScriptAction leave = ScriptAction::ConstructWithPoint(
        LeaveAreaByEdgeOpcode, w, static_cast<std::int32_t>(edge.flags & 1) * 65536 + direction, 0);
    leave.SetFirstString(linkName);
    // The leave action must be given before the move to the point; the two calls also differ in
    // their second argument, 1 and then 0.
    selection.GiveAction(leave, 1, nullptr);
    owner->lastTargetPoint = {-1, -1};
    owner->lastTargetId = NoObjectId;
    selection.GiveAction(ScriptAction::ConstructWithPoint(MoveToPointOpcode, w, 0, -1), 0, nullptr);
}

// What this click does depends on the mode: it centres the view in move mode, and in the two order
// modes it closes an order that still wants targets. An order with pendingTargetsWanted at 0 or
// below is left pending.
void Area::OnAuxiliaryClick(std::int32_t x, std::int32_t y) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr || !InViewport(view, x, y)) {
        return;
    }
    if (IsMode(*owner, ClickMode::Move)) {
        const platform::Point w = WorldPointOf(view, x, y);
        const std::int32_t width = view.viewport.right - view.viewport.left;
        const std::int32_t height = view.viewport.bottom - view.viewport.top;
        // Half the viewport is taken off so that the clicked point lands in the middle: a click at
        // (1000, 800) with an 800 by 600 viewport asks for the position (600, 500).
        view.SetViewPosition(w.x - width / 2, w.y - height / 2, 1);
    } else if (IsMode(*owner, ClickMode::OrderAwaitsPoint)) {
        if (owner->pendingTargetsWanted > 0) {
            (void)owner->ApplyPendingOrderAtPoint(-1, -1);
            // The order is cancelled whatever the call with the (-1, -1) point returned.
            owner->CancelPendingOrder();
        }
    } else if (IsMode(*owner, ClickMode::OrderAwaitsTarget)) {
        if (owner->pendingTargetsWanted > 0) {
            (void)owner->ApplyPendingOrderToObject(NoObjectId);
            owner->CancelPendingOrder();
        }
    } else {
        ReportAssertion(__LINE__, __FILE__, "clickMode < 3", "an auxiliary click in another click mode");
    }
}

void Area::OnOrderButtonDown(std::int32_t x, std::int32_t y) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr || !IsMode(*owner, ClickMode::Move) || !InViewport(view, x, y)) {
        return;
    }
    const platform::Point w = WorldPointOf(view, x, y);
    // A running select drag or unexplored ground blocks a formation drag. The start at -9 lies 9
    // pixels from world coordinate 0, just over the 8 of a small drag, so the release over a point
    // of the world is not taken for a click on the hovered object.
    if (HasDragRectangle(*this) || !IsExplored(*this, w)) {
        formationDragStart = platform::Point{-9, -9};
        return;
    }
    formationDragStart = w;
    PartyGroup& selection = owner->GetSelectionGroup();
    if (selection.GetMemberCount() != 0) {
        if (CursorKind() == MoveCursorKind) {
            selection.AssignFormationTargets(w.x, w.y, owner->currentFormation, -1, -1);
        }
        formationDragActive = 1;
    }
}

// In move mode a release close to the press acts on the object hovered now; otherwise a running
// formation drag becomes a move order. In the other modes this button cancels the pending order.
void Area::OnOrderButtonUp(std::int32_t x, std::int32_t y) {
    World* owner = OwnerWorld(*this);
    if (owner == nullptr) {
        return;
    }
    const platform::Point w = WorldPointOf(view, x, y);
    if (IsMode(*owner, ClickMode::Move)) {
        if (IsNear(w, formationDragStart.load()) && w.x != -1 && hoverObjectId != NoneObjectId) {
            ObjectWriteAccess hovered(&owner->objectTable, hoverObjectId);
            if (hovered.Ok()) {
                hovered.Object()->OnRelease(&w);
            }
        } else if (formationDragActive != 0) {
            // MoveSelectionToPoint reads formationDragActive to choose the drag's destination and
            // facing, so the flag is cleared only after this call.
            MoveSelectionToPoint(w);
        }
        if (formationDragActive != 0) {
            formationDragActive = 0;
            owner->GetSelectionGroup().ClearMoveTargets();
            owner->cursorState = NeutralCursorState;
        }
        return;
    }
    // While the select button is still dragging out a formation, releasing this button must not
    // cancel the placement.
    if (IsMode(*owner, ClickMode::FormationPlacement) && HasDragRectangle(*this)) {
        return;
    }
    owner->CancelPendingOrder();
    owner->cursorState = NeutralCursorState;
}

namespace {

// The formation places follow a running formation drag.
void FollowFormationDrag(Area& area, World& world, std::int32_t x, std::int32_t y, platform::Point w) {
    const AreaView& view = area.GetView();
    const platform::Point start = area.formationDragStart.load();
    PartyGroup& selection = world.GetSelectionGroup();
    const bool normalMode = IsMode(world, ClickMode::Move);
    // Past the small-drag limit the pointer gives the facing. Outside the viewport it is clamped
    // to the nearest visible pixel and mapped again, so the facing stays tied to the visible view.
    if (!IsNear(w, start)) {
        if (!InViewport(view, x, y)) {
            const std::int32_t clampedX = std::clamp(x, view.viewport.left, view.viewport.right - 1);
            const std::int32_t clampedY = std::clamp(y, view.viewport.top, view.viewport.bottom - 1);
            w = WorldPointOf(view, clampedX, clampedY);
        }
        const platform::Point facing = Mirror(start, w);
        selection.AssignFormationTargets(start.x, start.y, world.currentFormation, facing.x, facing.y);
        if (normalMode) {
            world.cursorState = FormationCursorState;
        }
        return;
    }
    // Back near the start the drag counts as a click again: the places are shown without a facing,
    // or removed when the cursor kind shows that no move would follow.
    const std::int32_t kind = CursorKind();
    if (kind != MoveCursorKind && kind != FormationCursorKind) {
        selection.ClearMoveTargets();
    } else {
        selection.AssignFormationTargets(start.x, start.y, world.currentFormation, -1, -1);
    }
    if (normalMode) {
        world.cursorState = NeutralCursorState;
    }
}

// A selection rectangle follows the pointer: a small one still shows the
// click's formation places, a larger one selects.
void FollowSelectionDrag(Area& area, World& world) {
    PartyGroup& selection = world.GetSelectionGroup();
    const bool normalMode = IsMode(world, ClickMode::Move);
    // The corners are still unsorted during the drag; IsSmall takes absolute differences, so
    // dragging up or left works the same.
    if (IsSmall(area.dragRectangle[2] - area.dragRectangle[0],
                area.dragRectangle[3] - area.dragRectangle[1])) {
        if (CursorKind() != MoveCursorKind) {
            selection.ClearMoveTargets();
        } else {
            const platform::Point start = area.formationDragStart.load();
            selection.AssignFormationTargets(start.x, start.y, world.currentFormation, -1, -1);
        }
        if (normalMode) {
            world.cursorState = NeutralCursorState;
        }
        return;
    }
    if (normalMode) {
        world.cursorState = SelectingCursorState;
    }
    // Once the drag is a selection, the click's formation places no longer apply and are removed.
    selection.ClearMoveTargets();
}

// Edge codes run clockwise from 1 at the top through 3 right, 5 bottom and 7 left, with corners on
// the even numbers up to 8 at the top left. In each choice below the arrow is the edge code less
// one.
struct EdgeChoice {
    std::int32_t edge = 0;  // 0: on no edge
    std::int32_t arrow = 0;
};

// The edge under the pointer, tested in a fixed order: the left column,
// the right column, the top row, the bottom row; the corners are the first
// twelfth (columns) or sixteenth (rows) of each.
EdgeChoice ChooseScrollEdge(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // For a height of 600 the upper corner covers y <= 50 and the lower one y >= 549; the middle
    // lies between.
    const auto alongColumn = [y, height](EdgeChoice upper, EdgeChoice lower, EdgeChoice middle) {
        if (y <= height / 12) {
            return upper;
        }
        return y >= 11 * height / 12 - 1 ? lower : middle;
    };
    // For a width of 800 the left corner covers x <= 50 and the right one x >= 749.
    const auto alongRow = [x, width](EdgeChoice left, EdgeChoice right, EdgeChoice middle) {
        if (x <= width / 16) {
            return left;
        }
        return x >= 15 * width / 16 - 1 ? right : middle;
    };
    // Only the outermost pixel of the frame counts as an edge. The corner pixel (0, 0) meets the
    // column test first and gives the top left corner, as the row test would.
    if (x == 0) {
        return alongColumn({8, 7}, {6, 5}, {7, 6});
    }
    if (x == width - 1) {
        return alongColumn({2, 1}, {4, 3}, {3, 2});
    }
    if (y == 0) {
        return alongRow({8, 7}, {2, 1}, {1, 0});
    }
    if (y == height - 1) {
        return alongRow({6, 5}, {4, 3}, {5, 4});
    }
    return {};
}

// Whether the view cannot scroll toward the edge; a corner is blocked only
// when both of its directions are.
bool IsScrollBlocked(const AreaView& view, std::int32_t edge, std::int32_t viewX, std::int32_t viewY) {
    // The last position counted as scrollable: a 2000 pixel world in an 800 pixel viewport gives
    // 1199. When the world is smaller than the viewport the limit is negative, so at position 0
    // both opposite directions are blocked.
    const std::int32_t maxX = view.worldWidth - (view.viewport.right - view.viewport.left) - 1;
    const std::int32_t maxY = view.worldHeight - (view.viewport.bottom - view.viewport.top) - 1;
    const bool up = viewY <= 0;
    const bool down = viewY >= maxY;
    const bool left = viewX <= 0;
    const bool right = viewX >= maxX;
    // At the top of the world with room to the right, edge 2 is not blocked, so the view can still
    // slide sideways from the corner. An unknown code counts as free.
    switch (edge) {
        case 1:
            return up;
        case 2:
            return up && right;
        case 3:
            return right;
        case 4:
            return down && right;
        case 5:
            return down;
        case 6:
            return down && left;
        case 7:
            return left;
        case 8:
            return up && left;
        default:
            return false;
    }
}

void ScrollAtEdge(Area& area, std::int32_t x, std::int32_t y, std::int32_t viewX, std::int32_t viewY) {
    // The edges are those of the whole frame, not of the area's viewport, so x and y here are
    // frame coordinates.
    const std::int32_t width = theApp != nullptr ? theApp->frameWidth : ApplicationBase::BaseWidth;
    const std::int32_t height = theApp != nullptr ? theApp->frameHeight : ApplicationBase::BaseHeight;
    const EdgeChoice choice = ChooseScrollEdge(x, y, width, height);
    // Leaving the edge ends the scrolling request, but the cursor's kind is not changed here.
    if (choice.edge == 0) {
        area.scrollEdge = 0;
        return;
    }
    const bool blocked = IsScrollBlocked(area.GetView(), choice.edge, viewX, viewY);
    Cursor* cursor = GetCursor();
    if (cursor != nullptr) {
        // The arrow's direction first: setting the kind draws the arrow.
        platform::ScopedLock guard(cursor->lock, platform::WaitForever);
        cursor->direction = choice.arrow;
        cursor->SetKind(blocked ? BlockedScrollCursorKind : Cursor::PointerKind, 0, -1);
    }
    // The blocked value 9 lies outside the eight edge codes, so a reader of scrollEdge can tell it
    // from a direction and from 0 for no edge.
    area.scrollEdge = blocked ? BlockedScrollEdge : choice.edge;
}

}  // namespace

// Updates the drag first and the edge scrolling last. The check is counted even while the area is
// not loaded, but nothing else happens then.
void Area::OnMouseMove(std::int32_t x, std::int32_t y) {
    ++pointerChecks;
    World* owner = OwnerWorld(*this);
    if (isLoaded.load() == 0 || owner == nullptr) {
        return;
    }
    std::int32_t viewX = 0;
    std::int32_t viewY = 0;
    view.GetViewPosition(viewX, viewY);
    // A pointer x of -1 becomes the world point (-2, -2), which fails the w.x > -2 tests below, so
    // a running drag keeps its last shape.
    const platform::Point w = x == -1 ? platform::Point{-2, -2} : WorldPointOf(view, x, y);
    pointerScreen = {x, y};
    hoverTicks = 0;
    // A formation drag takes precedence over a selection rectangle. In formation placement the
    // rectangle must follow the pointer as well, since the release measures the drag's length from
    // it.
    if (formationDragActive != 0 && w.x > -2) {
        FollowFormationDrag(*this, *owner, x, y, w);
        if (IsMode(*owner, ClickMode::FormationPlacement) && HasDragRectangle(*this)) {
            FollowPointer(*this, viewX, viewY, x, y);
        }
    } else if (HasDragRectangle(*this) && w.x > -2) {
        FollowPointer(*this, viewX, viewY, x, y);
        FollowSelectionDrag(*this, *owner);
    }
    // While activation is held, the drag above still follows the pointer, but the edge request is
    // dropped and the view set idle so that it does not go on scrolling.
    if (activationHold.load() > 0) {
        scrollEdge = 0;
        view.scrollMode = AreaView::IdleScrollMode;
        return;
    }
    ScrollAtEdge(*this, x, y, viewX, viewY);
}

}  // namespace wf
