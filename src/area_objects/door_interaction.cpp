// The door under the pointer: its hit test, clicks, cursor, outline drawing
// and debug dump.
#include <cstring>
#include <string>

#include "area/area.h"
#include "area/area_view.h"
#include "area/search_map.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door_container_support.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

// The box test comes first as a cheap rejection, so outline points lying outside `bounds` can
// never be hit.
bool HitsOutline(const platform::Point& point, const platform::Rect& bounds,
                 const std::vector<platform::Point>& outline) {
    if (!bounds.Contains(point)) {
        return false;
    }
    // Fewer than three points enclose nothing: such a door is hit in its box.
    return outline.size() < 3 ||
           PointInPolygon(point, outline.data(), static_cast<std::int32_t>(outline.size())) != 0;
}

// The reach of a use point: four search-map cells.
constexpr std::int64_t UseReach = 4 * SearchCellWidth;

}  // namespace

// Answers 1 for a hit and 0 for a miss. The door's state and the click mode are checked before any
// geometry, so a door that the current order cannot use lets the pointer through.
std::int32_t Door::ContainsPoint(const platform::Point* point) {
    World* world = GetCurrentWorld();
    if (point == nullptr || world == nullptr) {
        return 0;
    }
    // A secret door that has not been found must not react, or the pointer would give it away.
    if ((flags & DoorFlag::Secret) != 0 && (flags & DoorFlag::Found) == 0) {
        return 0;
    }
    const auto mode = static_cast<std::int16_t>(world->clickMode);
    // An open door has its own box and outline and can be hit only in move mode; a pending order
    // passes through it.
    if (IsOpen()) {
        return mode == ClickMode::Move && world->selection.FirstMemberPartySlot() &&
                       HitsOutline(*point, openBounds, openOutline)
                   ? 1
                   : 0;
    }
    if (mode == ClickMode::OrderAwaitsPoint || mode == ClickMode::FormationPlacement) {
        return 0;
    }
    if (mode == ClickMode::OrderAwaitsTarget) {
        const std::uint8_t pending = world->pendingOrderKind;
        switch (pending) {
            case PendingCursorKind::Kind18:
            case PendingCursorKind::Kind40:
            case PendingCursorKind::None:
                return 0;
            case PendingCursorKind::Disarm:
                // Disarm accepts a detected trap or a lock, the same two cases that
                // ActOnLockableByPendingOrder handles. An undetected trap on an unlocked door
                // gives a miss and so stays unrevealed.
                if (!(trapped != 0 && trapDetected != 0) && !IsLocked()) {
                    return 0;
                }
                break;
            case PendingCursorKind::PickLock:
            case PendingCursorKind::PointTarget:
                if (!IsLocked()) {
                    return 0;
                }
                break;
            default:
                ReportAssertion(__LINE__, __FILE__, "pending cursor kind",
                                "a door under an unknown pending order");
                // After the report an unknown kind still goes on to the hit test below.
                break;
        }
    }
    return world->selection.FirstMemberPartySlot() && HitsOutline(*point, closedBounds, closedOutline) ? 1
                                                                                                       : 0;
}

// A move click gives the selection the door action and, unless someone is already close enough, a
// move to a use point. Under a pending order the door's state decides, and the base handles what
// the order cannot use.
void Door::ActByClickMode(const platform::Point* point) {
    std::int16_t mode = 0;
    World* world = BeginLockableClick(*this, point, false, "a door clicked in another mode", mode);
    if (world == nullptr) {
        return;
    }
    if (mode == ClickMode::Move) {
        if (world->selection.GetMemberCount() == 0) {
            return;
        }
        ScriptAction click;
        click.opcode = DoorClickOpcode;
        click.firstInt = id;
        GiveSelectionAction(*world, click, true);
        // This use point serves as the destination if no selected member can be read.
        platform::Point nearest = usePoints[1];
        // The loop runs over a copy of the member list, so a change to the selection meanwhile
        // cannot invalidate the iteration.
        for (const std::int32_t memberId : std::vector<std::int32_t>(world->selection.GetMembers())) {
            ObjectReadAccess member(memberId);
            if (!member.Ok()) {
                ReportAssertion(__LINE__, __FILE__, "member read", "a selected creature cannot be read");
                continue;
            }
            const platform::Point at = member.Object()->position;
            nearest = GetNearestUsePoint(at);
            const std::int64_t dx = at.x - nearest.x;
            const std::int64_t dy = at.y - nearest.y;
            // The factor 16 / 9 is (4 / 3) squared and undoes the view's vertical foreshortening:
            // dy = 9 gives 81 * 16 / 9 = 144, the square of 12. Squares are compared in 64 bits,
            // which avoids both a root and overflow.
            if (dx * dx + dy * dy * 16 / 9 <= UseReach * UseReach) {
                // One member within reach is enough to skip the move for the whole selection.
                return;  // a member stands at the door
            }
        }
        // Passing false keeps the door action given above; clearing here would discard it.
        // `nearest` now belongs to the last member that was read.
        GiveSelectionAction(*world, MakeMoveAction(nearest), false);
        return;
    }
    // The values are positional and must follow the field order of LockableState: pickable,
    // locked, trap shown. A lock can be picked only while the door is closed.
    const LockableState state{!IsOpen() && IsLocked(), IsLocked(), trapped != 0 && trapDetected != 0};
    if (!ActOnLockableByPendingOrder(*world, id, identity, state, "door")) {
        AreaObject::ActByClickMode(point);
    }
}

void Door::ChooseCursor(std::int32_t hoverValue) {
    World* world = GetCurrentWorld();
    if (world == nullptr) {
        return;
    }
    const bool hidden = (flags & DoorFlag::Secret) != 0 && (flags & DoorFlag::Found) == 0;
    const LockableState state{!IsOpen() && IsLocked(), IsLocked(), trapped != 0 && trapDetected != 0};
    // For a hidden door the short circuit skips ChooseLockableCursor altogether, so no lock or
    // trap cursor is set that would betray it.
    if (hidden || !ChooseLockableCursor(*world, state, static_cast<std::int32_t>(cursorKind), "door")) {
        AreaObject::ChooseCursor(hoverValue);
    }
}

// Draws at most one outline. A hover outline that suits the click mode wins and returns; otherwise
// the highlight timer decides. The shape follows whether the door is open or closed.
void Door::Draw(Area* drawArea, VideoSurface* surface, std::int32_t /*value*/) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a door is drawn on no surface");
        return;
    }
    World* world = GetCurrentWorld();
    if (drawArea == nullptr || world == nullptr) {
        return;
    }
    AreaView& view = drawArea->GetView();
    const std::vector<platform::Point>& outline = IsOpen() ? openOutline : closedOutline;
    const platform::Rect& bounds = IsOpen() ? openBounds : closedBounds;
    const auto drawOutline = [&view](const std::vector<platform::Point>& shape, const platform::Rect& box,
                                     std::uint32_t colour) {
        if (!shape.empty()) {
            static_cast<void>(
                view.DrawPolygonOutline(shape.data(), static_cast<std::int16_t>(shape.size()), &box, colour));
        }
    };
    const auto mode = static_cast<std::int16_t>(world->clickMode);
    if (drawArea->hoverObjectId == id && (flags & DoorFlag::Secret) == 0) {
        const std::uint8_t pending = world->pendingOrderKind;
        if (mode == ClickMode::Move && world->selection.GetMemberCount() != 0) {
            drawOutline(outline, bounds, HoverOutlineColour);
            return;
        }
        // The condition matches the one for Disarm in ContainsPoint, so an undetected trap draws
        // no target outline.
        if (mode == ClickMode::OrderAwaitsTarget && pending == PendingCursorKind::Disarm &&
            ((trapped != 0 && trapDetected != 0) || IsLocked())) {
            drawOutline(outline, bounds, TargetOutlineColour);
            return;
        }
        if (mode == ClickMode::OrderAwaitsTarget &&
            (pending == PendingCursorKind::PickLock || pending == PendingCursorKind::PointTarget) &&
            !IsOpen() && IsLocked()) {
            drawOutline(closedOutline, closedBounds, TargetOutlineColour);
            return;
        }
    }
    // Reached also by a hovered door whose mode matched none of the cases above. The timer is only
    // read here, not counted down.
    if (highlightTimer >= 1) {
        drawOutline(outline, bounds, trapped != 0 ? TrappedOutlineColour : DoorHighlightColour);
    }
}

void Door::DebugDump(const std::string& label, std::int32_t /*flag*/) {
    const std::string areaName = area != nullptr ? area->name.ToString() : std::string();
    // `%.32s` limits the name to 32 characters, so it needs no terminator when full. The strings
    // made by ToString in the arguments live until the call ends, which keeps their c_str pointers
    // valid.
    WriteDebugLogLine(
        "%s door %.32s area %s at (%d, %d) locked %d lock %u key %s trapped %u detected %u stays %d "
        "detect %u remove %u script %s launch (%u, %u)",
        label.c_str(), name, areaName.c_str(), position.x, position.y, IsLocked() ? 1 : 0, lockDifficulty,
        keyItemName.ToString().c_str(), trapped, trapDetected,
        (flags & DoorFlag::TrapStaysArmed) != 0 ? 1 : 0, trapDetectDifficulty, trapRemoveDifficulty,
        doorScriptName.ToString().c_str(), trapLaunchPoint[0], trapLaunchPoint[1]);
}

}  // namespace wf
