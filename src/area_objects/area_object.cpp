#include "area_objects/area_object.h"

#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/time_units.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf {
namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

Cursor* CurrentCursor() {
    return theApp != nullptr ? theApp->cursor.get() : nullptr;
}

// The game screen's answer whether new move orders queue behind the current
// ones (0: they replace them).
std::int32_t GetMoveQueueFlag() {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    return screen != nullptr ? screen->GetQueueModifier() : 0;
}

void ForgetLastMove(World& world) {
    world.lastTargetPoint = {-1, -1};
    world.lastTargetId = NoneObjectId;
}

// Ends the order that waits for its target: the click state goes back to
// moving and the action bar leaves its targeting layout.
void CancelPendingOrder(World& world) {
    world.SetClickMode(ClickMode::Move, 0);
    world.actionBar.highlightType = ActionBarNoCommand;
    world.actionBar.Refresh();
}

void ReportClickMode(const char* operation) {
    ReportAssertion(__LINE__, __FILE__, "clickMode in the handled modes", operation);
}

}  // namespace

std::uint32_t GetLongTimeThreshold() {
    return std::uint32_t{TicksPerSecond} * SecondsPerMinute;
}

AreaObject::AreaObject() {
    identity.objectId = NoneObjectId;
    identity = ObjectSpecifier::Any;
}

AreaObject::~AreaObject() {
    // The link is dropped without reaching the area: every deletion that
    // matters has taken the object out of its area first (EndAreaObject,
    // the area's own unloading), and an object deleted with the world may
    // outlive an area that was torn down or never finished loading.
    AreaObject::Discard();
}

void AreaObject::AddToArea(Area* newArea, const platform::Point* newPosition, std::int32_t newHeight,
                           std::uint8_t newListKind) {
    if (newArea == nullptr || newPosition == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && position != nullptr",
                        "an object added to no area or at no position");
        return;
    }
    if (area != nullptr || !listPosition.IsNone()) {
        return;  // linked already: it leaves that area first
    }
    position = *newPosition;
    height = newHeight;
    area = newArea;
    listKind = newListKind;
    newArea->QueueObjectAdd(id, newListKind);
}

void AreaObject::RemoveFromArea() {
    if (area == nullptr) {
        return;
    }
    // The area queues the node's removal; for an object whose addition is
    // still queued there is no node, and in a session the area drops the
    // queued addition instead.
    area->QueueObjectRemove(listPosition, listKind, id);
    listPosition = {};
    area = nullptr;
    position = {-1, -1};
    height = 0;
}

void AreaObject::Discard() {
    listPosition = {};
    area = nullptr;
    position = {-1, -1};
    height = 0;
}

std::uint8_t AreaObject::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = CannotSaveHereTextId;
    }
    return 0;
}

std::uint8_t AreaObject::AdvanceTime(std::uint32_t ticks) {
    WF_ASSERT_MSG(ticks > GetLongTimeThreshold(), "a long span of time shorter than a game minute");
    RemoveFromArea();
    return 0;
}

std::uint8_t AreaObject::IsUpdateDue(std::uint8_t active, std::uint32_t time) {
    if (active == 0) {
        return 0;
    }
    return (time & updateMask) == (static_cast<std::uint32_t>(id) & updateMask) ? 1 : 0;
}

void AreaObject::SetIdentity(const ObjectSpecifier& newIdentity, std::int32_t /*flag*/) {
    identity = newIdentity;
    id = newIdentity.objectId;
}

// ---- Clicks and the cursor.

void AreaObject::ActByClickMode(const platform::Point* point) {
    World* world = CurrentWorld();
    if (world == nullptr || point == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world != nullptr && point != nullptr",
                        "a click without a world");
        return;
    }
    switch (static_cast<std::int16_t>(world->clickMode)) {
        case ClickMode::Move:
            MoveSelectionTo(*point);
            return;
        case ClickMode::OrderAwaitsTarget:
            ForgetLastMove(*world);
            return;
        case ClickMode::FormationPlacement: {
            ForgetLastMove(*world);
            const platform::Point pressPoint =
                area != nullptr ? area->formationDragStart.load() : platform::Point{-1, -1};
            world->selection.MoveToByAction(pressPoint.x, pressPoint.y, world->currentFormation, -1, -1, 0);
            if (area != nullptr) {
                area->formationDragActive = 0;
            }
            CancelPendingOrder(*world);
            return;
        }
        default:
            ReportClickMode("ActByClickMode");
            return;
    }
}

void AreaObject::MoveSelectionTo(const platform::Point& point) {
    World& world = *CurrentWorld();
    PartyGroup& selection = world.selection;
    if (!selection.changed && point == world.lastTargetPoint) {
        return;  // the same point again, and the selection has not changed
    }
    selection.changed = false;
    world.lastTargetPoint = point;
    world.lastTargetId = NoneObjectId;
    if (selection.HasNoMembers()) {
        return;
    }
    const std::int32_t queueFlag = GetMoveQueueFlag();
    if (queueFlag == 0) {
        selection.Stop();
    }
    const std::int16_t formation = world.currentFormation;
    if (selection.GetMemberCount() == 1) {
        selection.MoveTo(point.x, point.y, queueFlag, SingleMemberFormation, -1, -1);
    } else if (area != nullptr && area->formationDragActive != 0) {
        // A drag from the press point: the formation faces away from the
        // pointer, toward the point mirrored through the press point.
        const platform::Point press = area->formationDragStart;
        const platform::Point facing{2 * press.x - point.x, 2 * press.y - point.y};
        selection.AssignFormationTargets(press.x, press.y, formation, facing.x, facing.y);
        selection.MoveTo(press.x, press.y, queueFlag, formation, facing.x, facing.y);
    } else {
        selection.MoveTo(point.x, point.y, queueFlag, formation, -1, -1);
    }
}

void AreaObject::OnRelease(const platform::Point* point) {
    World* world = CurrentWorld();
    if (world == nullptr || point == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world != nullptr && point != nullptr",
                        "a release without a world");
        return;
    }
    switch (static_cast<std::int16_t>(world->clickMode)) {
        case ClickMode::Move:
            if (area != nullptr && area->formationDragActive != 0) {
                area->MoveSelectionToPoint(*point);
            }
            return;
        case ClickMode::OrderAwaitsPoint:
        case ClickMode::OrderAwaitsTarget:
            CancelPendingOrder(*world);
            return;
        default:
            ReportClickMode("OnRelease");
            return;
    }
}

void AreaObject::ChooseCursor(std::int32_t /*hoverValue*/) {
    World* world = CurrentWorld();
    Cursor* cursor = CurrentCursor();
    if (world == nullptr || cursor == nullptr) {
        return;
    }
    const std::int32_t pendingKind = world->pendingOrderKind;
    const std::int32_t pendingFrame = world->pendingTargetsWanted;
    switch (static_cast<std::int16_t>(world->clickMode)) {
        case ClickMode::Move:
            cursor->SetKind(world->selection.HasNoMembers() ? AreaCursorKind::Pointer : AreaCursorKind::Move,
                            0, -1);
            return;
        case ClickMode::OrderAwaitsPoint:
            cursor->SetKind(
                pendingKind == AreaCursorKind::NoPendingKind ? AreaCursorKind::PointTarget : pendingKind, 0,
                pendingFrame);
            return;
        case ClickMode::OrderAwaitsTarget:
            if (pendingKind == AreaCursorKind::NoPendingKind) {
                cursor->SetKind(AreaCursorKind::CarriedItem, 0, -1);
                (void)cursor->SetCarriedItem(world->pendingOrderResource, 0, pendingFrame);
            } else {
                cursor->SetKind(pendingKind, 0, pendingFrame);
                cursor->SetDimmed(1);
            }
            return;
        case ClickMode::FormationPlacement:
            cursor->SetKind(AreaCursorKind::FormationPlacement, 0, -1);
            return;
        default:
            ReportClickMode("ChooseCursor");
            return;
    }
}

// ---- Ending an object.

ObjectTableResult EndAreaObject(AreaObject& object) {
    World* world = CurrentWorld();
    if (world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world != nullptr", "an object ends without a world");
        return ObjectTableResult::BadId;
    }
    ObjectTable& table = world->objectTable;
    const std::int32_t id = object.id;
    // The object leaves its area only while this thread holds it for
    // writing, so the drawing and path-search threads never read it half
    // changed. Another thread that reads it lets go soon; each busy answer
    // has paused a millisecond already.
    AreaObject* held = nullptr;
    ObjectTableResult result = ObjectTableResult::ReadersBusy;
    for (int attempt = 0; attempt < EndObjectRetryLimit; ++attempt) {
        result = table.GetForWrite(id, ThreadClass::Game, &held, platform::WaitForever);
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            break;
        }
    }
    if (result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy) {
        ReportAssertion(__LINE__, __FILE__, "GetForWrite == Ok",
                        "an ending object is still read elsewhere: it stays registered, where it is");
        return result;
    }
    if (result != ObjectTableResult::Ok || held != &object) {
        if (result == ObjectTableResult::Ok) {
            (void)table.ReleaseWrite(id, ThreadClass::Game, platform::WaitForever);
        }
        // No other thread reaches the object through its id: it can leave
        // its area at once. Never delete what the id did not name.
        object.RemoveFromArea();
        ReportAssertion(__LINE__, __FILE__, "Remove == Ok",
                        "an ending object could not leave the object table");
        return result == ObjectTableResult::Ok ? ObjectTableResult::BadId : result;
    }
    object.RemoveFromArea();
    // No other thread class reads it while it is held: the removal is not
    // refused as busy.
    AreaObject* removed = nullptr;
    result = table.Remove(id, ThreadClass::Game, &removed, platform::WaitForever);
    (void)table.ReleaseWrite(id, ThreadClass::Game, platform::WaitForever);
    if (result != ObjectTableResult::Ok) {
        ReportAssertion(__LINE__, __FILE__, "Remove == Ok",
                        "an ending object could not leave the object table");
        return result;
    }
    world->QueueDelete(std::unique_ptr<AreaObject>(removed));
    return ObjectTableResult::Ok;
}

}  // namespace wf
