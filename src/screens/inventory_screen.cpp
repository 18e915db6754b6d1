/*
 * Shows a party member's items as clickable slots, with a row beneath for an opened chest and the
 * pile on the ground, and moves items between them. Clicks are queued as screen jobs, which hand
 * the carried item, carried_, to the World's move calls, report through ShowMoveOutcome and
 * refresh the content. GroundRowOfShownMember splits the lower row between chest and pile for
 * drawing and for clicks alike, so both agree on what a place means. OnMemberShown records the
 * containers, area and cell it drew, and OnWorldTick and OnContainerSlotChanged compare against
 * that record to decide whether a refresh is due.
 */
#include "screens/inventory_screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_path_cells.h"
#include "engine/diagnostics.h"
#include "items/item_instance.h"
#include "screens/item_name_text.h"
#include "scripts/script_action.h"
#include "ui/control_records.h"
#include "ui/label_control.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

// How near a member stands to a chest it has opened, in search cells (the
// reach from which it opens one).
constexpr std::int32_t OpenChestReachCells = 2;

// The chest the member has opened and still stands at: the container its
// own use last opened (the click on it, once the walk there and the lock let
// it), in its area, within its reach and in its sight, not locked since and
// not set to ignore the pointer. A trap that stays armed does not shut it:
// the trap went off at the opening and goes off at the next. NoObjectId
// when none.
std::int32_t OpenChestOf(World& world, std::int32_t memberId) {
    // These are filled inside the block and used after it. Both object accesses end with the
    // block, so the line of sight is tested without holding the member or the chest.
    std::int32_t chestId = NoObjectId;
    const Area* area = nullptr;
    platform::Point at{};
    bool withinReach = false;
    LineOfSightTable sightCosts{};
    platform::Point chestAt{};
    {
        const ObjectReadAccess member(&world.objectTable, memberId);
        auto* creature = member.Ok() ? dynamic_cast<Creature*>(member.Object()) : nullptr;
        if (creature == nullptr || creature->area == nullptr || creature->openedContainerId == NoObjectId) {
            return NoObjectId;
        }
        chestId = creature->openedContainerId;
        area = creature->area;
        at = creature->position;
        sightCosts = creature->GetLineOfSightTable();
        const ObjectReadAccess read(&world.objectTable, chestId);
        const auto* chest = read.Ok() ? dynamic_cast<const Container*>(read.Object()) : nullptr;
        // A chest in another area is ruled out first, since its position could not be compared
        // with the member's. Ground piles are left out because the row shows them separately, as
        // the pile under the member.
        if (chest == nullptr || chest->area != area || chest->IsGroundPile() || chest->IsLocked() ||
            (chest->flags & ContainerIgnoresPointerFlag) != 0) {
            return NoObjectId;
        }
        chestAt = chest->position;
        withinReach = creature->IsWithinCells(chestAt, OpenChestReachCells);
    }
    // The reach is tested first, so the line of sight is worked out only for a chest near enough
    // to matter.
    if (!withinReach || area->CheckLineOfSight(at, chestAt, sightCosts.data(), 0, 0) == 0) {
        return NoObjectId;
    }
    return chestId;
}

}  // namespace

namespace {

constexpr std::int32_t SlotStep = 38;
constexpr std::int32_t SlotsLeft = 132;
constexpr std::uint32_t GroundLabelControlId = 14;

// Where each member slot stands: the worn items in the first row; the
// weapons, ammunition, the special slot and the quick items in the second;
// the backpack in two rows of eight.
platform::Point MemberSlotPlace(std::int16_t slot) {
    // Slot 10 gives column 10 of the first row, at x 132 + 380 = 512 and y 64. Slot 36 gives
    // column 1 of the second row, at 170, 108, and slot 12 gives column 5 there, at 322, 108. The
    // tests run in order and each upper bound relies on the ones before it; 34 must be caught
    // before the pack's formula in the last branch.
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (slot <= 10) {
        column = slot;
    } else if (slot >= 35) {
        row = 1;
        column = slot - 35;
    } else if (slot <= 14) {
        row = 1;
        column = 4 + (slot - 11);
    } else if (slot == 34) {
        row = 1;
        column = 8;
    } else if (slot <= 17) {
        row = 1;
        column = 9 + (slot - 15);
    } else {
        // The ninth pack slot, FirstPackSlot + 8, starts the second pack row: row 3, column 0, at
        // x 132 and y 196.
        row = 2 + (slot - InventoryScreen::FirstPackSlot) / 8;
        column = (slot - InventoryScreen::FirstPackSlot) % 8;
    }
    return {SlotsLeft + column * SlotStep, 64 + row * 44};
}

constexpr std::int32_t GroundRowTop = 256;

// The search cell of a point, rounded toward minus infinity so that a
// point left of or above the origin lies in a cell of its own.
platform::Point CellOf(const platform::Point& point) {
    const auto down = [](std::int32_t value, std::int32_t size) {
        // Plain integer division rounds toward zero and would put -1 and 1 into the same cell.
        // With a size of 16, say, -1 and -16 give -1 here, and -17 gives -2.
        return value >= 0 ? value / size : -((-value + size - 1) / size);
    };
    return {down(point.x, SearchCellWidth), down(point.y, SearchCellHeight)};
}

World* RunningWorld() {
    // Null without an application or before it has a world, so callers test the result first.
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

std::unique_ptr<ItemSlotControl> MakeSlotControl(UiPanel& panel, std::uint32_t id, const platform::Point& at,
                                                 Colour plate) {
    // ItemSlotControl is built from the bytes of a control record, as the panel's data would
    // supply them, so a head is filled in and copied into a byte array. Fields not set here stay
    // zero.
    ControlHead head{};
    head.id = id;
    head.x = static_cast<std::uint16_t>(at.x);
    head.y = static_cast<std::uint16_t>(at.y);
    head.width = static_cast<std::uint16_t>(InventoryScreen::SlotSize);
    head.height = static_cast<std::uint16_t>(InventoryScreen::SlotSize);
    head.flags = static_cast<std::uint16_t>(ControlKind::Image);
    std::uint8_t record[sizeof(ControlHead)];
    std::memcpy(record, &head, sizeof(head));
    return std::make_unique<ItemSlotControl>(&panel, record, plate);
}

}  // namespace

InventoryScreen::InventoryScreen(ApplicationBase* application)
    : PartyMemberScreen(application, ObjectSlot, "GUIINV", "Inventory",
                        RectOf(132, 300, PanelWidth - 8, 392)) {
    AddOwnButton(GiveControlId, "Give to next");
    AddOwnControl({GroundLabelControlId, ControlKind::Label,
                   RectOf(SlotsLeft, GroundRowTop - 18, PanelWidth - 8, GroundRowTop - 2),
                   "On the ground:", false});
}

InventoryScreen::~InventoryScreen() = default;

void InventoryScreen::OnPanelsLoaded() {
    // Without the screen's own panel there is nothing to add the slots to. Later lookups of a slot
    // control test for null, so the screen copes without them.
    UiPanel* panel = GetPanelSet().FindPanel(OwnPanelId);
    if (panel == nullptr) {
        return;
    }
    // The slots are controls of the screen's own class: a panel of the data
    // gets them where it has none of those ids.
    for (std::int16_t slot = 0; slot < MemberSlotCount; ++slot) {
        const std::uint32_t id = FirstMemberSlotControl + static_cast<std::uint32_t>(slot);
        if (panel->FindControl(id) == nullptr) {
            const Colour plate = slot >= FirstPackSlot && slot <= LastPackSlot
                                     ? ItemSlotControl::PackPlateColour
                                     : ItemSlotControl::EquipmentPlateColour;
            panel->AddControl(MakeSlotControl(*panel, id, MemberSlotPlace(slot), plate));
        }
    }
    for (std::int32_t place = 0; place < GroundSlotCount; ++place) {
        const std::uint32_t id = FirstGroundSlotControl + static_cast<std::uint32_t>(place);
        if (panel->FindControl(id) == nullptr) {
            panel->AddControl(MakeSlotControl(*panel, id, {SlotsLeft + place * SlotStep, GroundRowTop},
                                              ItemSlotControl::GroundPlateColour));
        }
    }
}

void InventoryScreen::OnDeactivate() {
    PartyMemberScreen::OnDeactivate();
    if (theApp != nullptr) {
        // The carried item is handled by the queued jobs, so putting it back when the screen
        // closes is queued as well and keeps its turn behind clicks already made.
        theApp->QueueScreenJob([this] { ReturnCarried(); });
    }
}

void InventoryScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == GiveControlId) {
        if (theApp != nullptr) {
            theApp->QueueScreenJob([this] { GiveCarriedToNextMember(); });
        }
        return;
    }
    PartyMemberScreen::OnOwnButton(controlId);
}

void InventoryScreen::OnContainerSlotChanged(std::int32_t containerId, std::int32_t slot) {
    PartyMemberScreen::OnContainerSlotChanged(containerId, slot);
    // With no pile shown, the change may be a pile just made where the
    // member stands; the refresh looks (one at a time, however many come).
    const std::int32_t shownPile = shownPileId_.load();
    // The pile's id is loaded once beforehand, so both comparisons with it see the same value even
    // if it changes in between. A change in a container that is neither shown nor possibly a new
    // pile causes no refresh.
    if (containerId != NoObjectId &&
        (containerId == shownPile || shownPile == NoObjectId || containerId == shownChestId_.load())) {
        RequestRefresh();
    }
}

void InventoryScreen::OnItemSlotClicked(std::uint32_t controlId, bool useClick) {
    if (theApp == nullptr) {
        return;
    }
    // The ids form two runs, one for the member's slots and one for the ground row. The lower
    // bound is tested before the subtraction, because the ids are unsigned and would wrap. An id
    // outside both runs is ignored.
    if (controlId >= FirstMemberSlotControl && controlId < FirstMemberSlotControl + MemberSlotCount) {
        const auto slot = static_cast<std::int16_t>(controlId - FirstMemberSlotControl);
        theApp->QueueScreenJob([this, slot, useClick] {
            if (useClick) {
                UseMemberSlot(slot);
            } else {
                ClickMemberSlot(slot);
            }
        });
    } else if (controlId >= FirstGroundSlotControl && controlId < FirstGroundSlotControl + GroundSlotCount) {
        const auto place = static_cast<std::int32_t>(controlId - FirstGroundSlotControl);
        if (useClick) {
            // A use click on the lower row needs nothing from the world, so it is refused at once
            // without a job.
            ShowRefusal("Pick the item up before you use it.");
            return;
        }
        theApp->QueueScreenJob([this, place] { ClickGroundSlot(place); });
    }
}

// ---- The tick thread's side --------------------------------------------------

void InventoryScreen::ClickMemberSlot(std::int16_t slot) {
    World* world = RunningWorld();
    if (world == nullptr || slot < 0 || slot >= MemberSlotCount) {
        return;
    }
    // The member is read when the job runs, not when the click was made.
    const auto index = static_cast<std::int16_t>(GetShownMember());
    if (MemberIdAt(*world, index) == NoObjectId) {
        ShowRefusal("There is nobody in the party.");
        return;
    }
    World::SlotItemInfo info;
    world->GetMemberSlotItemInfo(index, slot, info);
    // With nothing carried and nothing in the slot there is nothing to move. Past this point a
    // click picks up, puts down or exchanges, all through the same World call, which updates
    // carried_.
    if (carried_ == nullptr && info.item == nullptr) {
        ShowStatus(SlotName(slot) + " is empty.");
        return;
    }
    // Both names are taken before the move, because afterwards carried_ may hold the other item or
    // nothing.
    const std::string carriedBefore = CarriedItemName();
    const std::string slotItemName = info.item != nullptr ? ItemNameText(*info.item) : std::string();
    // A carried stack merges whole; a stack picked up comes whole.
    const std::int32_t units =
        carried_ != nullptr ? carried_->GetUnitCount() : std::max<std::int32_t>(1, info.stackCount);
    // The World's calls take a 16-bit count, so the value is clamped before it is narrowed: 40000
    // becomes 32767 instead of a negative number, and 0 becomes 1.
    const auto count = static_cast<std::int16_t>(std::clamp<std::int32_t>(units, 1, 0x7FFF));
    std::int32_t outText = -1;
    // Pack slots go through MoveItemToBackpack and the others through MoveItemToSlot. The two take
    // the slot and the carried item in a different order.
    const std::int32_t answer = slot >= FirstPackSlot && slot <= LastPackSlot
                                    ? world->MoveItemToBackpack(index, carried_, slot, outText, count, 0, 0)
                                    : world->MoveItemToSlot(index, slot, carried_, outText, count, 0);
    std::string done;
    if (carriedBefore.empty()) {
        done = "Picked up " + slotItemName + " from " + SlotName(slot) + ".";
    } else if (slot < FirstPackSlot && slot != 10) {
        done = "Equipped " + carriedBefore + " in " + SlotName(slot) + ".";
    } else {
        done = "Put " + carriedBefore + " into " + SlotName(slot) + ".";
    }
    // An answer of 0 means that the move was refused, and then the prepared sentence is not shown.
    // The refresh follows in either case.
    ShowMoveOutcome(answer, outText, done);
    RefreshContent();
}

void InventoryScreen::ClickGroundSlot(std::int32_t place) {
    World* world = RunningWorld();
    if (world == nullptr || place < 0 || place >= GroundSlotCount) {
        return;
    }
    // The row is worked out afresh when the job runs, since the member may have moved after the
    // click. With a chest of 3 places, place 2 is the chest's place 2, place 3 is the pile's place
    // 0 and place 5 is the pile's place 2.
    const GroundRowPlaces row = GroundRowOfShownMember();
    const bool inChest = place < row.chestPlaces;
    std::int32_t container = inChest ? row.chestId : row.pileId;
    std::int32_t placeThere = inChest ? place : place - row.chestPlaces;
    if (container == NoObjectId && carried_ != nullptr) {
        // A pile is made where something is put down.
        container = GroundPileOfShownMember();
        if (container == NoObjectId) {
            ShowRefusal("This member stands nowhere: there is no ground to put things on.");
            return;
        }
    }
    // Counted after a pile may have been made just above, so a new pile's own count is used.
    // Without a container the count is 0.
    const std::int32_t slots = container != NoObjectId ? world->GetContainerSlotCount(container) : 0;
    World::SlotItemInfo info;
    if (container != NoObjectId) {
        world->GetContainerSlotItemInfo(container, static_cast<std::int16_t>(placeThere), info);
    }
    // An empty hand on an empty place ends here, and no pile has been made for it, because that
    // needs a carried item.
    if (carried_ == nullptr && (container == NoObjectId || placeThere >= slots || info.item == nullptr)) {
        ShowStatus("There is nothing there.");
        return;
    }
    // The names have to be kept from before the exchange, as in ClickMemberSlot.
    const std::string carriedBefore = CarriedItemName();
    const std::string slotItemName = info.item != nullptr ? ItemNameText(*info.item) : std::string();
    // A pile has no gaps: an item put past its end goes to its end.
    placeThere = std::min(placeThere, slots);
    const std::int32_t units =
        carried_ != nullptr ? carried_->GetUnitCount() : std::max<std::int32_t>(1, info.stackCount);
    const auto count = static_cast<std::int16_t>(std::clamp<std::int32_t>(units, 1, 0x7FFF));
    std::int32_t outText = -1;
    const std::int32_t answer = world->ExchangeContainerSlotItem(
        container, static_cast<std::int16_t>(placeThere), carried_, outText, count, 0);
    const char* where = inChest ? "the chest" : "the ground";
    ShowMoveOutcome(answer, outText,
                    carriedBefore.empty() ? "Picked up " + slotItemName + " from " + where + "."
                                          : "Put " + carriedBefore + (inChest ? " into " : " on ") + where + ".");
    RefreshContent();
}

void InventoryScreen::UseMemberSlot(std::int16_t slot) {
    World* world = RunningWorld();
    if (world == nullptr || slot < 0 || slot >= MemberSlotCount) {
        return;
    }
    const auto index = static_cast<std::int16_t>(GetShownMember());
    const std::int32_t id = MemberIdAt(*world, index);
    if (id == NoObjectId) {
        ShowRefusal("There is nobody in the party.");
        return;
    }
    // Using an item is kept apart from moving one: the carried item must be put down first, so the
    // click cannot mean both.
    if (carried_ != nullptr) {
        ShowRefusal("Put the carried item down first.");
        return;
    }
    if (!IsControlledHere(*world, index)) {
        ShowRefusal("Another player controls this character: only they can use its items.");
        return;
    }
    // Write access is held to the end of the method, because the item pointer comes from the
    // creature and the action is added to it. Every return below releases it.
    ObjectWriteAccess access(&world->objectTable, id);
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (creature == nullptr) {
        ShowRefusal("This member cannot be reached now; try again.");
        return;
    }
    ItemInstance* item = creature->GetItem(slot);
    if (item == nullptr) {
        ShowRefusal(SlotName(slot) + " holds nothing to use.");
        return;
    }
    std::int32_t outText = -1;
    // When the item may not be used, outText can name a text with the reason. The sentence given
    // here stands in where there is none.
    if (world->CanCreatureUseItem(*creature, item, outText, 1) == 0) {
        ShowRefusal(RefusalText(outText, "This character cannot use that item."));
        return;
    }
    // A stackable item passes without charges, since using it can take a unit off the stack, and
    // an item with charges passes without being stackable.
    if (item->GetMaxCharges(0) == 0 && !item->IsStackable()) {
        // Neither charges nor a stack: nothing to use up, the item is worn.
        ShowRefusal(ItemNameText(*item) + " is not used up: put it into an equipment slot to wear it.");
        return;
    }
    // The use is queued as an action that names the slot, at the creature's own position. The
    // status therefore tells that the use has been ordered, not that it is finished.
    creature->AddActionBack(
        ScriptAction::ConstructWithPoint(creature_actions::UseSlotAtPoint, creature->position, slot, 0));
    ShowStatus(creature->GetName() + " uses " + ItemNameText(*item) + ".");
}

void InventoryScreen::GiveCarriedToNextMember() {
    World* world = RunningWorld();
    if (world == nullptr) {
        return;
    }
    if (carried_ == nullptr) {
        ShowRefusal("Pick an item up first, then give it.");
        return;
    }
    const std::int32_t size = world->GetPartySize();
    // In a party of one, the next member would work out as (0 + 1) % 1 = 0, the giver itself.
    if (size < 2) {
        ShowRefusal("There is nobody to give it to.");
        return;
    }
    // The next member wraps round: in a party of four, member 3 gives to member 0.
    const auto other = static_cast<std::int16_t>((GetShownMember() + 1) % size);
    std::string otherName = "the next member";
    if (const std::int32_t otherId = MemberIdAt(*world, other); otherId != NoObjectId) {
        // This access serves the message alone and ends with the block, so the receiver is not
        // held while MoveItemToBackpack works on it. If it cannot be read now, the general words
        // stay and the gift still goes ahead.
        ObjectReadAccess access(&world->objectTable, otherId);
        if (const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr) {
            otherName = creature->GetName();
        }
    }
    const std::string given = CarriedItemName();
    const auto count =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(carried_->GetUnitCount(), 1, 0x7FFF));
    std::int32_t outText = -1;
    const std::int32_t answer = world->MoveItemToBackpack(other, carried_, AnyPackSlot, outText, count, 0, 1);
    ShowMoveOutcome(answer, outText, "Gave " + given + " to " + otherName + ".");
    RefreshContent();
}

// Tries the shown member's pack first, then the ground under that member, and otherwise leaves the
// item in carried_. It shows no message of its own, as the screen is closing.
void InventoryScreen::ReturnCarried() {
    World* world = RunningWorld();
    if (world == nullptr || carried_ == nullptr) {
        return;
    }
    const auto index = static_cast<std::int16_t>(GetShownMember());
    const auto count =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(carried_->GetUnitCount(), 1, 0x7FFF));
    std::int32_t outText = -1;
    if (MemberIdAt(*world, index) != NoObjectId) {
        (void)world->MoveItemToBackpack(index, carried_, AnyPackSlot, outText, count, 0, 1);
    }
    // carried_ is tested again instead of the answer: whatever the pack did not take is what still
    // needs a place.
    if (carried_ != nullptr) {
        if (const std::int32_t pile = GroundPileOfShownMember(); pile != NoObjectId) {
            // The slot count is the index just past the last item, so in a pile of 3 the item goes
            // to place 3 and displaces nothing.
            const auto end = static_cast<std::int16_t>(world->GetContainerSlotCount(pile));
            (void)world->ExchangeContainerSlotItem(pile, end, carried_, outText, count, 0);
        }
    }
    // With neither room nor ground the item stays carried, shown the next
    // time the screen opens: it is never dropped.
    RefreshContent();
}

// ---- What it shows -----------------------------------------------------------

void InventoryScreen::DescribeMember(Creature& /*creature*/, std::int16_t /*index*/,
                                     std::vector<std::string>& lines) {
    // Reads carried_ directly through CarriedItemName, so the line matches the item held at this
    // moment.
    const std::string carried = CarriedItemName();
    lines.push_back(carried.empty() ? "Nothing carried: click a slot to pick its item up."
                                    : "Carried: " + carried + ". Click a slot to put it there.");
    lines.push_back("Right click: use the item. The top row is worn; the bottom rows are the pack.");
}

void InventoryScreen::OnMemberShown(std::int16_t index) {
    World* world = RunningWorld();
    if (world == nullptr) {
        return;
    }
    const bool member = MemberIdAt(*world, index) != NoObjectId;
    for (std::int16_t slot = 0; slot < MemberSlotCount; ++slot) {
        // Declared inside the loop so that each slot starts out blank. Without a member it stays
        // blank, which clears what the previous one left in the control.
        World::SlotItemInfo info;
        if (member) {
            world->GetMemberSlotItemInfo(index, slot, info);
        }
        auto* control = FindLayoutControl<ItemSlotControl>(
            GetPanelSet(), OwnPanelId, FirstMemberSlotControl + static_cast<std::uint32_t>(slot));
        if (control != nullptr) {
            control->SetShown(info.iconName, info.stackCount,
                              info.item != nullptr ? ItemNameText(*info.item) : "");
        }
    }
    // The row shows the items of a chest the member opened and stands at,
    // then the pile where it stands; showing it makes none (a pile is made
    // where something is put down).
    Area* standArea = nullptr;
    platform::Point standPoint{};
    const std::int32_t memberId = member ? MemberIdAt(*world, index) : NoObjectId;
    if (memberId != NoObjectId) {
        // The access ends with this block, before GroundRowOfShownMember takes one of its own on
        // the same member.
        const ObjectReadAccess access(&world->objectTable, memberId);
        if (access.Ok()) {
            standArea = access.Object()->area;
            standPoint = access.Object()->position;
        }
    }
    const GroundRowPlaces row = GroundRowOfShownMember();
    shownChestId_.store(row.chestId);
    shownPileId_.store(row.pileId);
    // If the member was busy, a null area is recorded. The next OnWorldTick that can read the
    // member finds a different area and asks for another refresh, so the row catches up by itself.
    shownArea_ = standArea;
    shownCell_ = CellOf(standPoint);
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, GroundLabelControlId)) {
        // The label follows the row's order, chest places first and the pile after them.
        label->SetText(row.chestId != NoObjectId ? "In the chest, then on the ground:" : "On the ground:");
    }
    for (std::int32_t place = 0; place < GroundSlotCount; ++place) {
        World::SlotItemInfo info;
        // The same split as in ClickGroundSlot. The two must change together, or a click would
        // reach another item than the one drawn.
        const bool inChest = place < row.chestPlaces;
        const std::int32_t container = inChest ? row.chestId : row.pileId;
        if (container != NoObjectId) {
            world->GetContainerSlotItemInfo(container,
                                            static_cast<std::int16_t>(inChest ? place : place - row.chestPlaces),
                                            info);
        }
        auto* control = FindLayoutControl<ItemSlotControl>(
            GetPanelSet(), OwnPanelId, FirstGroundSlotControl + static_cast<std::uint32_t>(place));
        if (control != nullptr) {
            control->SetShown(info.iconName, info.stackCount,
                              info.item != nullptr ? ItemNameText(*info.item) : "");
        }
    }
}

void InventoryScreen::OnWorldTick(World& world) {
    const std::int32_t id = MemberIdAt(world, GetShownMember());
    if (id == NoObjectId) {
        return;
    }
    const Area* area = nullptr;
    platform::Point cell{};
    {
        const ObjectReadAccess access(&world.objectTable, id);
        if (!access.Ok()) {
            // Busy: the next tick looks again.
            return;
        }
        area = access.Object()->area;
        // Cells are compared instead of exact points, so a step within one search cell causes no
        // refresh while a step into the next one does.
        cell = CellOf(access.Object()->position);
    }
    // The chest is looked at again as well: unlocked after the click that
    // opened it (the key's unlock comes a pump later), locked or set aside
    // since, or left behind.
    if (area != shownArea_ || (area != nullptr && cell != shownCell_) ||
        OpenChestOf(world, id) != shownChestId_.load()) {
        RequestRefresh();
    }
}

std::int32_t InventoryScreen::GroundPileOfShownMember() {
    // Makes a pile if there is none, so it is called only where a carried item is about to be put
    // down. Drawing goes through GroundRowOfShownMember, which merely looks for one.
    World* world = RunningWorld();
    if (world == nullptr) {
        return NoObjectId;
    }
    const std::int32_t id = MemberIdAt(*world, GetShownMember());
    if (id == NoObjectId) {
        return NoObjectId;
    }
    return world->GetOrCreateGroundPile(id);
}

InventoryScreen::GroundRowPlaces InventoryScreen::GroundRowOfShownMember() {
    // The untouched row is the answer when there is no world, no member or no access to it now.
    // Callers then find NoObjectId for the containers and treat the row as empty.
    GroundRowPlaces row;
    World* world = RunningWorld();
    const std::int32_t id = world != nullptr ? MemberIdAt(*world, GetShownMember()) : NoObjectId;
    if (id == NoObjectId) {
        return row;
    }
    Area* area = nullptr;
    platform::Point at{};
    {
        const ObjectReadAccess access(&world->objectTable, id);
        if (!access.Ok()) {
            return row;
        }
        area = access.Object()->area;
        at = access.Object()->position;
    }
    row.chestId = OpenChestOf(*world, id);
    if (row.chestId != NoObjectId) {
        // At least one place is left for the ground, so something can still be put down beside a
        // large chest. In a row of 10, say, a chest of 20 would show 9 places.
        row.chestPlaces = std::min(world->GetContainerSlotCount(row.chestId), GroundSlotCount - 1);
    }
    // Only a ground pile is the ground: a chest whose outline the member
    // stands in shows only once opened.
    const std::int32_t underfoot = area != nullptr ? area->FindContainerAt(at) : NoObjectId;
    const ObjectReadAccess pile(&world->objectTable, underfoot);
    const auto* container = pile.Ok() ? dynamic_cast<const Container*>(pile.Object()) : nullptr;
    if (container != nullptr && container->IsGroundPile()) {
        row.pileId = underfoot;
    }
    return row;
}

void InventoryScreen::ShowMoveOutcome(std::int32_t answer, std::int32_t outText,
                                      const std::string& doneText) {
    {
        // carried_ belongs to the queued jobs, so its name is copied under a lock for
        // GetCarriedName. This happens before the answer is looked at, so the copy is right after
        // a refused move as well.
        const std::lock_guard<std::mutex> hold(carriedNameLock_);
        carriedName_ = carried_ != nullptr ? ItemNameText(*carried_) : std::string();
    }
    if (answer == 0) {
        ShowRefusal(RefusalText(outText, "That item cannot go there."));
        return;
    }
    // A move that went through may still bring a notice (an item that
    // revealed what it is).
    const std::string notice = outText >= 0 && theApp != nullptr ? theApp->GetText(outText) : std::string();
    // outText starts at -1 in the callers, meaning no text, and 0 already counts as a text. A
    // notice is added after the usual sentence, not shown in place of it.
    ShowStatus(notice.empty() ? doneText : doneText + " " + notice);
}

std::string InventoryScreen::CarriedItemName() const {
    // For the code that works with carried_ itself; an empty text means that nothing is carried.
    // Other callers use GetCarriedName, which reads the guarded copy.
    return carried_ != nullptr ? ItemNameText(*carried_) : std::string();
}

std::string InventoryScreen::GetCarriedName() const {
    const std::lock_guard<std::mutex> hold(carriedNameLock_);
    return carriedName_;
}

std::string InventoryScreen::SlotName(std::int16_t slot) {
    // Slots with a name of their own come before the ranges: slot 1 lies within 0 to 8 and would
    // otherwise be "Worn 2". The numbers shown count from 1, so slot 0 is "Worn 1", slot 12 is
    // "Ammunition 2" and slot 35 is "Weapon 1".
    if (slot == 1) {
        return "Armour";
    }
    if (slot == 9) {
        return "Off hand";
    }
    if (slot == 10) {
        return "Bare hands";
    }
    if (slot >= 0 && slot <= 8) {
        return "Worn " + std::to_string(slot + 1);
    }
    if (slot >= 11 && slot <= 14) {
        return "Ammunition " + std::to_string(slot - 10);
    }
    if (slot >= 15 && slot <= 17) {
        return "Quick item " + std::to_string(slot - 14);
    }
    if (slot >= FirstPackSlot && slot <= LastPackSlot) {
        return "Pack " + std::to_string(slot - FirstPackSlot + 1);
    }
    if (slot == 34) {
        return "Special";
    }
    if (slot >= 35 && slot <= 38) {
        return "Weapon " + std::to_string(slot - 34);
    }
    // A slot outside all the ranges still gets a text, with its raw number.
    return "Slot " + std::to_string(slot);
}

}  // namespace wf
