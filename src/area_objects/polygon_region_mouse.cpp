// The pointer over a polygon region: its hit test, its cursor, its clicks
// by click mode, and the drawing of its outline.
#include <memory>
#include <string>

#include "area/area.h"
#include "area/area_view.h"
#include "area_objects/polygon_region.h"
#include "area_objects/transient_visual.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "screens/game_screen.h"
#include "ui/cursor.h"

namespace wf {

namespace {

// The abilities that wait for a target in click mode 2; 36 disarms traps.
constexpr std::uint8_t DisarmAbility = 36;
// For these ids the region has no behaviour of its own: ChooseCursor and ClickWithAbility both
// hand over to AreaObject. An id that is neither listed here nor DisarmAbility is reported as
// unknown by both, so a new ability needs an entry here or a branch in each method.
bool IsPlainAbility(std::uint8_t ability) {
    return ability == 12 || ability == 18 || ability == 20 || ability == 40 || ability == 0xFF;
}
// The cursor over a trap that can be disarmed.
constexpr std::int32_t DisarmCursor = 38;
// The actions a click gives the selection.
constexpr std::int16_t TravelActionOpcode = 135;
constexpr std::int16_t MoveToPointActionOpcode = 8;
constexpr std::int16_t DisarmActionOpcode = 40;
// The message-window lines of travel regions and info points.
constexpr const char* TravelLabel = "Travel";
constexpr const char* InfoLabel = "Info";
constexpr std::uint32_t TravelLabelColour = 0xBED7D7;
constexpr std::uint32_t RegionTextColour = 0xFFB4B4;
constexpr std::uint32_t StandardMessageColourValue = 0xFFFFFF;
// The outline colours (red in the lowest byte).
constexpr Colour DisarmOutline = 0x00FF00;
// With red in the lowest byte, this value is pure red and DebugOutline below is pure blue.
constexpr Colour HighlightOutline = 0x0000FF;
constexpr Colour DebugOutline = 0xFF0000;

// Null while there is no application. ClickInMoveMode, ShowInfoText and ClickWithAbility
// dereference the result without a test and rely on ActByClickMode having made it.
World* RegionWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Puts both halves of the remembered target back to "none". ActByClickMode calls this before it
// acts, except in a click mode it doesn't handle, where the old target stays.
void ResetPendingTarget(World& world) {
    world.lastTargetPoint = {-1, -1};
    world.lastTargetId = NoObjectId;
}

// The selection shows the action bar's empty-selection layout exactly when
// nothing is selected.
bool ShowsEmptySelection(const World& world) {
    return world.selection.HasNoMembers();
}

// The emptiness test comes first, so GetFirstMember is asked only of a selection that has a
// member. A slot of -1 means the creature is not in the party.
bool FirstMemberInParty(const World& world) {
    return !world.selection.HasNoMembers() && world.PartySlotOf(world.selection.GetFirstMember()) != -1;
}

std::string TextOf(std::int32_t textRef) {
    StringTableEntry entry;
    // A negative reference such as -1 is turned away before the cast to StringId. No application
    // and a failed lookup end the same way, in an empty text.
    if (theApp == nullptr || textRef < 0 ||
        !theApp->stringTable.GetText(static_cast<StringId>(textRef), entry)) {
        return std::string();
    }
    return entry.text;
}

void PrintLine(const char* label, const std::string& text, std::uint32_t labelColour) {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen != nullptr) {
        screen->AddMessageLineColoured(label, text, labelColour, RegionTextColour, StandardMessageColourValue,
                                       0);
    }
}

}  // namespace

std::int32_t PolygonRegion::ContainsPoint(const platform::Point* point) {
    World* world = RegionWorld();
    if (point == nullptr || world == nullptr || !IsEnabled()) {
        return 0;
    }
    // A Proximity region can be hit only while a disarm order waits for its target and the region
    // is armed and detected. At other times the pointer passes through it.
    if (type == RegionType::Proximity &&
        !(IsArmedAndDetected() &&
          world->clickMode == static_cast<std::uint16_t>(ClickMode::OrderAwaitsTarget) &&
          world->pendingOrderKind == DisarmAbility)) {
        return 0;
    }
    // The box includes its left and top edges but not its right and bottom ones: with left 10 and
    // right 20, x from 10 to 19 passes. This cheap test spares most points the polygon test below.
    // With no selection, or with a first member outside the party, no region is hit.
    if (point->x < box.left || point->x >= box.right || point->y < box.top || point->y >= box.bottom ||
        !FirstMemberInParty(*world)) {
        return 0;
    }
    return IsInside(*point) ? 1 : 0;
}

void PolygonRegion::ChooseCursor(std::int32_t hoverValue) {
    World* world = RegionWorld();
    Cursor* pointer = theApp != nullptr ? theApp->cursor.get() : nullptr;
    if (world == nullptr || pointer == nullptr) {
        return;
    }
    if (!ShowsEmptySelection(*world) && IsEnabled()) {
        // Read as signed, so a stored value with its top bit set turns negative and is caught by
        // the `mode < 0` test instead of passing as a mode.
        const auto mode = static_cast<std::int16_t>(world->clickMode);
        if (mode > ClickMode::FormationPlacement || mode < 0) {
            ReportAssertion(__LINE__, __FILE__, "clickMode <= 3",
                            "a region's cursor in an unknown click mode");
            return;
        }
        if (mode == ClickMode::Move) {
            if (world->selection.HasNoMembers()) {
                pointer->SetKind(AreaCursorKind::Pointer, 0, -1);
                return;
            }
            // Other region types show their own cursor. A Proximity region falls through to the
            // base class's choice, so hovering in this mode does not mark it.
            if (type != RegionType::Proximity) {
                pointer->SetKind(cursor, 0, -1);
                return;
            }
        } else if (mode == ClickMode::OrderAwaitsTarget) {
            const std::uint8_t ability = world->pendingOrderKind;
            if (ability == DisarmAbility) {
                if (type == RegionType::Proximity && IsArmedAndDetected()) {
                    pointer->SetKind(DisarmCursor, 0, -1);
                    return;
                }
            } else if (!IsPlainAbility(ability)) {
                ReportAssertion(__LINE__, __FILE__, "known ability",
                                "a region's cursor for an unknown ability");
                return;
            }
        }
    }
    // Reached by each case that set no cursor above: an empty selection, a disabled region, a
    // plain ability, a disarm order over anything but an armed and detected trap, and the modes
    // without a branch of their own.
    AreaObject::ChooseCursor(hoverValue);
}

void PolygonRegion::ActByClickMode(const platform::Point* point) {
    World* world = RegionWorld();
    if (world == nullptr || point == nullptr) {
        AreaObject::ActByClickMode(point);
        return;
    }
    if (ShowsEmptySelection(*world)) {
        ResetPendingTarget(*world);
        AreaObject::ActByClickMode(point);
        return;
    }
    // Sent before the switch, so the region's scripts hear of the click whatever the mode, even
    // one that ends in the assertion. Only the first member is named as the clicker, however many
    // are selected.
    if (!world->selection.HasNoMembers() && theApp != nullptr) {
        ObjectSpecifier clicker;
        clicker.objectId = world->selection.GetFirstMember();
        (void)theApp->messageQueue.Send(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(ClickedTriggerId, clicker, 0), id, id));
    }
    switch (static_cast<std::int16_t>(world->clickMode)) {
        case ClickMode::Move:
            ResetPendingTarget(*world);
            if (type == RegionType::Travel || type == RegionType::InfoPoint) {
                ClickInMoveMode();
            } else {
                AreaObject::ActByClickMode(point);
            }
            return;
        case ClickMode::OrderAwaitsTarget:
            ResetPendingTarget(*world);
            ClickWithAbility(point);
            return;
        case ClickMode::FormationPlacement:
            ResetPendingTarget(*world);
            AreaObject::ActByClickMode(point);
            return;
        default:
            ReportAssertion(__LINE__, __FILE__, "clickMode != 1",
                            "a region clicked while an order awaits a point");
            return;
    }
}

void PolygonRegion::ClickInMoveMode() {
    World& world = *RegionWorld();
    if (world.selection.HasNoMembers()) {
        return;
    }
    // ActByClickMode lets only Travel and InfoPoint regions in here, so whatever passes this test
    // is handled as Travel.
    if (type == RegionType::InfoPoint) {
        ShowInfoText();
        return;
    }
    // The selection gets two actions in this order: the travel action, which names the region by
    // id, then a walk to the region's position.
    ScriptAction travel;
    travel.opcode = TravelActionOpcode;
    travel.SetFirstInt(id);
    world.selection.GiveAction(travel, 1, nullptr);
    ScriptAction walk;
    walk.opcode = MoveToPointActionOpcode;
    walk.SetPoint(position.x, position.y);
    walk.SetSecondInt(-1);
    world.selection.GiveAction(walk, 0, nullptr);
    world.selection.SetMemberObjectId(id);
    // For a travel region both -1 and 0 mean "no text". ShowInfoText stops only at -1 and looks
    // reference 0 up.
    if (infoText != -1 && infoText != 0) {
        PrintLine(TravelLabel, TextOf(infoText), TravelLabelColour);
    }
}

void PolygonRegion::ShowInfoText() {
    if (infoText == -1) {
        return;
    }
    World& world = *RegionWorld();
    const std::string text = TextOf(infoText);
    // The option governs only the line in the message window; the text over the region is shown
    // either way.
    if (world.infoTextOption != 0) {
        PrintLine(InfoLabel, text, 0);
    }
    ShowTextOverObject(*this, infoVisualId, height, text);
}

void PolygonRegion::ClickWithAbility(const platform::Point* point) {
    World& world = *RegionWorld();
    const std::uint8_t ability = world.pendingOrderKind;
    if (IsPlainAbility(ability)) {
        AreaObject::ActByClickMode(point);
        return;
    }
    if (ability != DisarmAbility) {
        ReportAssertion(__LINE__, __FILE__, "known ability", "a region clicked with an unknown ability");
        return;
    }
    // A disarm order aimed at something that is no armed and detected trap is left pending here
    // and passed to the base class.
    if (type != RegionType::Proximity || !IsArmedAndDetected()) {
        AreaObject::ActByClickMode(point);
        return;
    }
    ScriptAction disarm;
    disarm.opcode = DisarmActionOpcode;
    disarm.SetFirstObject(identity);
    world.selection.GiveAction(disarm, 1, nullptr);
    // The order has been given, so the pending ability and the click mode are both cleared.
    // ContainsPoint, ChooseCursor and Draw test this pair, and would go on treating the trap as a
    // disarm target if it stayed. The highlight is removed before Refresh so that the refresh sees
    // the new state.
    world.pendingOrderKind = 0;
    world.SetClickMode(ClickMode::Move, 0);
    world.actionBar.highlightType = ActionBarNoCommand;
    world.actionBar.Refresh();
}

void PolygonRegion::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t /*value*/) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a region drawn to no surface");
        return;
    }
    World* world = RegionWorld();
    if (world == nullptr || area == nullptr) {
        return;
    }
    // Read once, so one call decides on a single value even if the option changes meanwhile.
    const bool showAll = world->showRegions.load() != 0;
    Colour colour = 0;
    bool draw = false;
    if (type == RegionType::Proximity) {
        // The same conditions as in ContainsPoint, plus the pointer being over this very region.
        // This colour wins over the highlight, and the highlight wins over the debug outline.
        const bool aimedAt = IsArmedAndDetected() && area->hoverObjectId == id &&
                             world->clickMode == static_cast<std::uint16_t>(ClickMode::OrderAwaitsTarget) &&
                             world->pendingOrderKind == DisarmAbility;
        if (aimedAt) {
            colour = DisarmOutline;
            draw = true;
        } else if (highlight > 0) {
            colour = HighlightOutline;
            draw = true;
        } else if (showAll) {
            colour = DebugOutline;
            draw = true;
        }
    } else if (showAll) {
        // The other region types ignore `highlight` and are outlined only while all regions are
        // shown.
        colour = DebugOutline;
        draw = true;
    }
    if (draw) {
        (void)area->GetView().DrawPolygonOutline(vertices.data(), static_cast<std::int16_t>(vertices.size()),
                                                 &box, colour);
    }
}

}  // namespace wf
