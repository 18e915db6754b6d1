// The soak's errands: plays of several steps that random clicks would
// seldom finish (a walk interrupted by the next click never reaches its
// travel region): a journey through a travel region, a visit to a store
// keeper with a purchase and a sale, an item put on the ground row of the
// inventory and taken up again. Each is seen done by what the screens show
// afterwards, not by the clicks, so that the figures tell what happened.
#include <algorithm>
#include <limits>
#include <vector>

#include "area/area.h"
#include "area/listed_object_ids.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/soak_player.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "screens/inventory_screen.h"
#include "screens/item_slot_control.h"
#include "screens/panelled_screen.h"
#include "screens/party_member_screen.h"
#include "screens/store_item_list_control.h"
#include "screens/store_screen.h"
#include "ui/key_tables.h"
#include "ui/panel_layout.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// How long an errand may take before the play gives it up.
constexpr std::int64_t TravelErrandMs = 40000;
// At TalkClickAgainMs between clicks, this leaves room for at most six tries at the store keeper.
constexpr std::int64_t ShopErrandMs = 60000;
constexpr std::int64_t StashErrandMs = 40000;
// A click of an errand that showed nothing yet is given again after this.
constexpr std::int64_t TravelClickAgainMs = 8000;
constexpr std::int64_t TalkClickAgainMs = 10000;
constexpr std::int64_t OpenInventoryAgainMs = 4000;
// Doubles as a head start: a step that sets stashStepSince_ back by this much may click as soon as
// it is played.
constexpr std::int64_t SlotClickAgainMs = 2500;
// Counts clicks given: the fourth attempt is the one refused, in clickSlot. A change of step
// starts the count anew.
constexpr int StashClicksPerStep = 3;
constexpr std::int64_t StoreClickAgainMs = 4000;
// Counts clicks that stayed without effect for StoreClickAgainMs. With three of them a step that
// never shows a result holds the play for at least 12 seconds before the next step gets its turn.
constexpr int StoreClicksPerStep = 3;
// The screen bar's way to the inventory.
constexpr std::uint32_t InventoryBarControlId = 3;
// A look at an object under the frame's lock waits at most this long.
constexpr int BriefReadTimeoutMs = 2;
constexpr int BriefReadTries = 3;
// A creature is clicked a little above its feet, on its body.
constexpr std::int32_t BodyAboveFeet = 16;

std::int64_t SinceMs(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Both conditions are needed: a region that has the flag but also names a destination counts as
// leading straight to an area, and stays a candidate for the travel errand.
bool LeadsOverWorldMap(const PolygonRegion& region) {
    return (region.flags & RegionFlag::TravelOption) != 0 && region.destinationArea[0] == '\0';
}

// Whether the slot control of the screen shows an item.
bool ShowsItem(Screen& screen, std::uint32_t controlId) {
    const auto* slot =
        FindLayoutControl<ItemSlotControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
    // A control that is not in the layout reads the same as an empty slot. PutDown may therefore
    // choose a ground place that has no control; clickSlot then finds nothing to click and ends
    // the stash play.
    return slot != nullptr && !slot->GetShownIcon().IsEmpty();
}

// The frame point of a place of a store list (its rectangle is the panel's).
platform::Point StorePlacePoint(const StoreItemListControl& list, std::int32_t place) {
    const platform::Rect box = list.GetPlaceRect(place);
    const platform::Rect shown = list.GetScreenRect();
    // The place's box and list.x, list.y are both in the panel's coordinates, so subtracting them
    // gives an offset within the list, which is added to the list's frame position. With
    // shown.left 200, list.x 50 and a box from 60 to 80 the middle is 70, and the click goes to
    // 200 + 70 - 50 = 220.
    return {shown.left + (box.left + box.right) / 2 - list.x,
            shown.top + (box.top + box.bottom) / 2 - list.y};
}

}  // namespace

const char* SoakPlayer::ErrandName(Errand errand) {
    switch (errand) {
        case Errand::None:
            return "none";
        case Errand::Travel:
            return "travel";
        case Errand::Shop:
            return "shop";
        case Errand::Stash:
            return "stash";
    }
    return "?";
}

// Looks for everything the errand needs before it changes any member, so a false return leaves the
// play as it was. A stash errand needs no target and keeps -1; whether there is anything to move
// shows only once the inventory is open.
bool SoakPlayer::StartErrand(Errand errand, World& world, Area& area, Clock::time_point now) {
    const std::int32_t ownMember = FindOwnMember(world);
    if (ownMember < 0) {
        return false;
    }
    std::int32_t target = -1;
    if (errand == Errand::Travel) {
        // The host alone decides that the party leaves: it refuses the
        // journey of a player without the world-map permission, which a
        // session gives none but the host (the refusal shows in the
        // messages). The host's character leads the party.
        if (application_.isHost.load() != 1) {
            return false;
        }
        // A region that leads to an area of its own: one over the world map
        // opens the map, which the play leaves again.
        std::vector<std::int32_t> regionIds;
        {
            // The ids are copied so that the list lock is released before the objects are looked
            // at. Each look can wait for a busy object, and the list should not be held through
            // that.
            const platform::ScopedLock lists(area.objectListLock, platform::WaitForever);
            regionIds = area.travelRegionIds;
        }
        std::vector<std::int32_t> toAreas;
        for (const std::int32_t id : regionIds) {
            (void)LookAt(id, [&](const AreaObject& object) {
                // A region that is busy for all of LookAt's tries is simply left out, as is a
                // disabled one. If that empties the list no errand starts, and the caller can try
                // again later.
                const auto* region = dynamic_cast<const PolygonRegion*>(&object);
                if (region != nullptr && region->type == RegionType::Travel && region->IsEnabled() &&
                    !LeadsOverWorldMap(*region)) {
                    toAreas.push_back(id);
                }
            });
        }
        // Must come before the draw, which needs at least one entry to index.
        if (toAreas.empty()) {
            return false;
        }
        target = toAreas[Draw(static_cast<std::uint32_t>(toAreas.size()))];
    } else if (errand == Errand::Shop) {
        target = FindTalker(world, area);
        if (target < 0) {
            return false;
        }
    }
    errand_ = errand;
    errandSince_ = now;
    // Due at once, so the first PlayErrand step clicks without waiting for one of the "click
    // again" intervals.
    nextErrandClick_ = now;
    // The name is kept as text, and PlayErrand compares it with the current area's name at each
    // step to see that the party has left.
    errandAreaName_ = area.name.ToString();
    errandTargetId_ = target;
    storeShown_ = false;
    stashStep_ = StashStep::PickUp;
    stashClicks_ = 0;
    // Set back by a whole interval so that the first slot click in the inventory is not held up.
    stashStepSince_ = now - std::chrono::milliseconds(SlotClickAgainMs);
    ownMember_ = ownMember;
    ++counts_.errands;
    WriteDebugLogLine("soak: errand %s in %s (target %d)", ErrandName(errand), errandAreaName_.c_str(),
                      target);
    return true;
}

void SoakPlayer::EndErrand() {
    // Logged before errand_ is cleared, since the line names it. The counts are totals of the
    // whole run, so what this errand achieved is the difference from the line before.
    WriteDebugLogLine(
        "soak: errand %s ends (buys %llu, sells %llu, puts %llu, takes %llu, area changes %llu)",
        ErrandName(errand_), static_cast<unsigned long long>(counts_.buys),
        static_cast<unsigned long long>(counts_.sells),
        static_cast<unsigned long long>(counts_.containerPuts),
        static_cast<unsigned long long>(counts_.containerTakes),
        static_cast<unsigned long long>(counts_.areaChanges));
    errand_ = Errand::None;
    errandTargetId_ = -1;
}

// Runs one step and returns. It plays only the part of an errand that happens in the game screen:
// for Shop and Stash it brings up the other screen, PlayStore or PlayInventory does the work
// there, and storeShown_ or stashStep_ tells this method the result when the game screen is back.
bool SoakPlayer::PlayErrand(GameScreen& game, World& world, Area& area, const platform::Rect& view,
                            Clock::time_point now) {
    const std::int64_t spent = SinceMs(errandSince_, now);
    const bool leftArea = area.name.ToString() != errandAreaName_;
    switch (errand_) {
        case Errand::None:
            return false;
        case Errand::Travel:
            // Done once the party is elsewhere (the area change is counted as
            // the game screen shows it).
            if (leftArea || spent >= TravelErrandMs) {
                EndErrand();
                return false;
            }
            // With 8 seconds between clicks and 40 seconds in all, the walk is ordered at most
            // five times. Steps in between only keep the random play from giving input.
            if (now >= nextErrandClick_) {
                // An order waiting for its target would take the click: a right
                // click gives it up first.
                if (world.clickMode.load() != static_cast<std::uint16_t>(ClickMode::Move)) {
                    Click((view.left + view.right) / 2, (view.top + view.bottom) / 2, 3);
                    ++counts_.cancels;
                    After(now, 300, 300);
                    return true;
                }
                // The order matters: the portrait click is queued ahead of the click on the
                // region, so the walk is given to the player's own character alone and not to
                // whoever was selected before.
                if (!SelectOwnMember(game) || !WalkToTravelRegion(area, errandTargetId_, view)) {
                    EndErrand();
                    return false;
                }
                nextErrandClick_ = now + std::chrono::milliseconds(TravelClickAgainMs);
            }
            // The walk goes on: no other click takes the character away.
            After(now, 500, 500);
            return true;
        case Errand::Shop: {
            // Done once the store screen was played and left.
            if (storeShown_ || leftArea || spent >= ShopErrandMs) {
                EndErrand();
                return false;
            }
            if (now >= nextErrandClick_) {
                platform::Point feet{-1, -1};
                bool seen = true;
                const bool looked = LookAt(errandTargetId_, [&](const AreaObject& object) {
                    const auto* talker = dynamic_cast<const Creature*>(&object);
                    // The talker may have died, moved to another area or been replaced since the
                    // errand began, so its area and position are read anew for each click. The
                    // position is copied out because the object may be used only inside the look.
                    seen = talker != nullptr && talker->area == &area;
                    feet = seen ? talker->position : feet;
                });
                // nextErrandClick_ stays due, so the look is repeated after 200 ms. An id that can
                // no longer be read at all also comes this way, and ShopErrandMs then ends the
                // errand.
                if (!looked) {
                    // Busy on the tick thread now: asked again at the next step.
                    After(now, 200, 200);
                    return true;
                }
                if (!seen || !SelectOwnMember(game)) {
                    EndErrand();
                    return false;
                }
                ClickOrScrollToward(area, {feet.x, feet.y - BodyAboveFeet}, view);
                nextErrandClick_ = now + std::chrono::milliseconds(TalkClickAgainMs);
            }
            After(now, 500, 500);
            return true;
        }
        case Errand::Stash: {
            // PlayInventory leaves the step at Leave when it has finished or given up. Without
            // this check the errand would open the inventory again as soon as it had closed.
            if (stashStep_ == StashStep::Leave || spent >= StashErrandMs) {
                EndErrand();
                return false;
            }
            if (now >= nextErrandClick_) {
                UiPanel* bar = game.GetPanelSet().FindPanel(GameScreen::ScreenBarPanelId);
                UiControl* button =
                    bar != nullptr && bar->visible != 0 ? bar->FindControl(InventoryBarControlId) : nullptr;
                if (button == nullptr || !SelectOwnMember(game)) {
                    EndErrand();
                    return false;
                }
                ClickRect(button->GetScreenRect());
                // Gives the screen time to come up. If the game screen is still shown after this,
                // the bar's button is pressed again.
                nextErrandClick_ = now + std::chrono::milliseconds(OpenInventoryAgainMs);
            }
            After(now, 500, 500);
            return true;
        }
    }
    return false;
}

void SoakPlayer::PlayInventory(InventoryScreen& inventory, Clock::time_point now) {
    // Checked here as well as in PlayErrand, which does not run while the inventory is open. The
    // play then goes straight to closing the screen, even with an item in hand.
    if (SinceMs(errandSince_, now) >= StashErrandMs) {
        stashStep_ = StashStep::Leave;
    }
    // Turns one member further at each step until the shown one matches, with half a second for
    // the screen to follow. No item is touched before that, and the errand's time limit bounds the
    // search.
    if (stashStep_ != StashStep::Leave && ownMember_ >= 0 && inventory.GetShownMember() != ownMember_) {
        // Its own character's items are the ones this player may move.
        (void)PressOwnButton(inventory, PartyMemberScreen::NextMemberControlId);
        After(now, 500, 500);
        return;
    }
    // The steps below advance on this, not on the clicks: an item in hand means that a pick-up
    // worked, an empty hand that a put-down did. A click that was refused or is still on its way
    // leaves the step where it is.
    const bool carrying = !inventory.GetCarriedName().empty();
    const bool mayClick = SinceMs(stashStepSince_, now) >= SlotClickAgainMs;
    const StashStep stepBefore = stashStep_;
    // Its destructor runs on every way out below, so a change of step made anywhere, clickSlot
    // included, resets the click count and is logged. It holds references to the members in order
    // to see the new step, and must be declared after stepBefore is taken.
    struct StepNote {
        InventoryScreen& screen;
        const StashStep& step;
        int& clicks;
        StashStep before;
        ~StepNote() {
            if (step != before) {
                clicks = 0;
                WriteDebugLogLine("soak: stash step %d -> %d (status \"%s\")", static_cast<int>(before),
                                  static_cast<int>(step), screen.GetStatusText().c_str());
            }
        }
    } note{inventory, stashStep_, stashClicks_, stepBefore};
    // Sends one click and starts the wait until the next. It may change stashStep_ instead of
    // clicking, so callers must not rely on the step after it and break at once.
    const auto clickSlot = [&](std::uint32_t controlId) {
        UiControl* slot =
            inventory.GetPanelSet().FindPanel(PanelledScreen::OwnPanelId) != nullptr
                ? inventory.GetPanelSet().FindPanel(PanelledScreen::OwnPanelId)->FindControl(controlId)
                : nullptr;
        if (slot == nullptr) {
            stashStep_ = StashStep::Leave;
            return;
        }
        // A click the screen keeps refusing (no ground to put things on, a
        // move another peer holds up) is given up after a few tries.
        if (++stashClicks_ > StashClicksPerStep) {
            // Only PutDown is sure to have an item in hand that still needs a place, so it goes on
            // to PutAway. The other steps have nothing better to try and close the screen.
            stashStep_ = stashStep_ == StashStep::PutDown ? StashStep::PutAway : StashStep::Leave;
            return;
        }
        ClickRect(slot->GetScreenRect());
        stashStepSince_ = now;
    };
    const auto memberSlot = [](std::uint32_t slot) { return InventoryScreen::FirstMemberSlotControl + slot; };
    const auto groundSlot = [](std::int32_t place) {
        return InventoryScreen::FirstGroundSlotControl + static_cast<std::uint32_t>(place);
    };
    switch (stashStep_) {
        case StashStep::PickUp: {
            // Asked before mayClick, here and in the steps below, so that a success is taken up at
            // the next step and does not wait out the repeat interval.
            if (carrying) {
                stashStep_ = StashStep::PutDown;
                stashStepSince_ = now - std::chrono::milliseconds(SlotClickAgainMs);
                break;
            }
            if (!mayClick) {
                break;
            }
            // An item of the pack, else any the character has.
            std::vector<std::uint32_t> pack;
            std::vector<std::uint32_t> worn;
            for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(InventoryScreen::MemberSlotCount);
                 ++slot) {
                if (ShowsItem(inventory, memberSlot(slot))) {
                    // Both ends of the pack's range belong to it. Slots outside the range are used
                    // only when the pack shows nothing.
                    const bool inPack = slot >= static_cast<std::uint32_t>(InventoryScreen::FirstPackSlot) &&
                                        slot <= static_cast<std::uint32_t>(InventoryScreen::LastPackSlot);
                    (inPack ? pack : worn).push_back(slot);
                }
            }
            const std::vector<std::uint32_t>& from = pack.empty() ? worn : pack;
            // With nothing to put down, the play still tries to take up something that already
            // lies on the ground.
            if (from.empty()) {
                stashStep_ = StashStep::TakeUp;
                break;
            }
            // Remembered for PutAway, which tries this slot first.
            stashSlot_ = from[Draw(static_cast<std::uint32_t>(from.size()))];
            clickSlot(memberSlot(stashSlot_));
            break;
        }
        case StashStep::PutDown: {
            if (!carrying) {
                // The click on the ground row took it.
                ++counts_.containerPuts;
                stashStep_ = StashStep::TakeUp;
                stashStepSince_ = now - std::chrono::milliseconds(SlotClickAgainMs);
                break;
            }
            if (!mayClick) {
                break;
            }
            std::int32_t empty = -1;
            // Stops at the first free place. With places 0 and 1 filled and 2 free, empty goes -1,
            // -1, 2 and the loop ends; with a full row it is still -1 afterwards.
            for (std::int32_t place = 0; place < InventoryScreen::GroundSlotCount && empty < 0; ++place) {
                empty = ShowsItem(inventory, groundSlot(place)) ? -1 : place;
            }
            if (empty < 0) {
                // A full row: the item goes back where it came from.
                stashStep_ = StashStep::PutAway;
                break;
            }
            clickSlot(groundSlot(empty));
            break;
        }
        case StashStep::TakeUp: {
            if (carrying) {
                ++counts_.containerTakes;
                stashStep_ = StashStep::PutAway;
                stashStepSince_ = now - std::chrono::milliseconds(SlotClickAgainMs);
                break;
            }
            if (!mayClick) {
                break;
            }
            std::vector<std::int32_t> lying;
            for (std::int32_t place = 0; place < InventoryScreen::GroundSlotCount; ++place) {
                if (ShowsItem(inventory, groundSlot(place))) {
                    lying.push_back(place);
                }
            }
            if (lying.empty()) {
                stashStep_ = StashStep::Leave;
                break;
            }
            // Drawn anew for each try and from everything on the row, so the item taken up need
            // not be the one put down before, and a repeated click may go to another item.
            clickSlot(groundSlot(lying[Draw(static_cast<std::uint32_t>(lying.size()))]));
            break;
        }
        case StashStep::PutAway: {
            if (!carrying) {
                stashStep_ = StashStep::Leave;
                break;
            }
            if (!mayClick) {
                break;
            }
            // Back where the item came from, else into a free slot of the pack.
            std::uint32_t to = stashSlot_;
            // The slot can be filled by now, for one because the item taken up is not the one that
            // left it. If the pack has no free slot either, the click still goes to the old slot,
            // and after three clicks the step moves on to Leave.
            if (ShowsItem(inventory, memberSlot(to))) {
                for (std::uint32_t slot = static_cast<std::uint32_t>(InventoryScreen::FirstPackSlot);
                     slot <= static_cast<std::uint32_t>(InventoryScreen::LastPackSlot); ++slot) {
                    if (!ShowsItem(inventory, memberSlot(slot))) {
                        to = slot;
                        break;
                    }
                }
            }
            clickSlot(memberSlot(to));
            break;
        }
        case StashStep::Leave:
            // The screen puts a carried item back itself as it closes.
            (void)PressOwnButton(inventory, PanelledScreen::BackControlId);
            After(now, 1000, 1000);
            return;
    }
    After(now, 400, 700);
}

void SoakPlayer::PlayStore(StoreScreen& store, Clock::time_point now) {
    // Set before the check for an open store, so a store screen that is already closing also ends
    // the errand. A store shown outside a shop errand is played just the same but leaves the flag
    // alone.
    if (errand_ == Errand::Shop) {
        storeShown_ = true;
    }
    if (!store.IsOpen()) {
        LeaveOtherScreen(now);
        return;
    }
    // While a click waits for its effect no other is given, since a second trade would blur the
    // comparison with storeUnitsBefore_.
    if (storeClickPending_) {
        // A purchase takes a unit from the stock, a sale adds one.
        const std::uint64_t units = StockUnits(store, storeItem_);
        // With 5 units before the click, a purchase is seen done at 4 and a sale at 6. An item
        // that the store did not stock counts as 0, so its first unit sold there shows as well.
        const bool done =
            storeStep_ == StoreStep::Buy ? units < storeUnitsBefore_ : units > storeUnitsBefore_;
        if (done) {
            if (storeStep_ == StoreStep::Buy) {
                ++counts_.buys;
                storeStep_ = StoreStep::Sell;
            } else {
                ++counts_.sells;
                storeStep_ = StoreStep::Leave;
            }
            storeClickPending_ = false;
            storeTries_ = 0;
        } else if (SinceMs(storeStepSince_, now) >= StoreClickAgainMs) {
            storeClickPending_ = false;
            if (++storeTries_ >= StoreClicksPerStep) {
                storeTries_ = 0;
                storeStep_ = storeStep_ == StoreStep::Buy ? StoreStep::Sell : StoreStep::Leave;
            }
        }
        After(now, 300, 300);
        return;
    }
    // Chooses a line among those visible in the list, clicks it and notes what PlayStore needs to
    // see the effect. It returns false, without a click, when the list is missing or no line
    // qualifies. The flag cheapest adds the purchase's conditions: the line is within the purse
    // and in stock.
    const auto clickLine = [&](std::uint32_t listId, const std::vector<StoreScreen::ShownLine>& lines,
                               bool cheapest, const ResourceName& preferred) {
        auto* list =
            FindLayoutControl<StoreItemListControl>(store.GetPanelSet(), PanelledScreen::OwnPanelId, listId);
        if (list == nullptr) {
            return false;
        }
        const std::uint32_t purse = store.GetShownPurse();
        std::int32_t bestPlace = -1;
        std::uint32_t bestPrice = std::numeric_limits<std::uint32_t>::max();
        for (std::int32_t place = 0; place < list->GetPlaceCount(); ++place) {
            const std::int32_t row = list->RowAtPlace(place);
            // Places and lines need not match: a place may have no row, or a row beyond the lines
            // that were passed in.
            if (row < 0 || static_cast<std::size_t>(row) >= lines.size()) {
                continue;
            }
            const StoreScreen::ShownLine& line = lines[static_cast<std::size_t>(row)];
            if (cheapest && (line.price > purse || (line.count == 0 && !line.unlimited))) {
                continue;
            }
            // The item just bought is sold again; else the cheapest line.
            const std::uint32_t price = line.itemName == preferred ? 0 : line.price + 1;
            // The added 1 keeps 0 for the preferred item alone, so it wins even against a line
            // that costs nothing. When buying with a purse of 40 among prices 30, 12 and 50, the
            // first gives 31, the second 13 and is taken, and the third is passed over as too
            // dear. Of equal prices the first place wins.
            if (price < bestPrice) {
                bestPrice = price;
                bestPlace = place;
                storeItem_ = line.itemName;
            }
        }
        if (bestPlace < 0) {
            return false;
        }
        const platform::Point at = StorePlacePoint(*list, bestPlace);
        // Must be read after the loop has settled storeItem_ and before the click can change the
        // stock.
        storeUnitsBefore_ = StockUnits(store, storeItem_);
        Click(at.x, at.y);
        storeClickPending_ = true;
        storeStepSince_ = now;
        return true;
    };
    switch (storeStep_) {
        case StoreStep::Buy:
            if (!clickLine(StoreScreen::FirstStockListId, store.GetStockLines(StoreScreen::StoreSide::First),
                           true, ResourceName())) {
                storeStep_ = StoreStep::Sell;
            }
            break;
        case StoreStep::Sell: {
            // A copy is needed: clickLine takes the preferred name by reference and overwrites
            // storeItem_ as it searches, so passing the member itself would change what is
            // preferred halfway through the list.
            const ResourceName bought = storeItem_;
            if (!clickLine(StoreScreen::FirstOfferListId, store.GetOfferLines(StoreScreen::StoreSide::First),
                           false, bought)) {
                storeStep_ = StoreStep::Leave;
            }
            break;
        }
        case StoreStep::Leave:
            // Escape is the way out when the back button cannot be pressed. Both ways count as one
            // escape.
            if (!PressOwnButton(store, PanelledScreen::BackControlId)) {
                Key(VirtualKey::Escape);
            }
            ++counts_.escapes;
            After(now, 1000, 1000);
            return;
    }
    After(now, 500, 900);
}

std::int32_t SoakPlayer::FindOwnMember(World& world) const {
    const std::int32_t here = application_.localPlayerId.load();
    const std::int32_t partySize = std::min<std::int32_t>(world.GetPartySize(), 6);
    for (std::int32_t order = 0; order < partySize; ++order) {
        // Stays false when the member cannot be read in time, so a busy character is passed over
        // like another player's. A result of -1 can therefore be passing, and StartErrand just
        // declines.
        bool own = false;
        (void)LookAt(world.partyOrder[static_cast<std::size_t>(order)].load(),
                     [&](const AreaObject& object) { own = object.ownerPeerId == here; });
        if (own) {
            return order;
        }
    }
    return -1;
}

bool SoakPlayer::SelectOwnMember(GameScreen& game) {
    const std::int32_t order = ownMember_;
    UiPanel* portraits = game.GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    // The portraits' control ids are the party order itself, so ownMember_ is used directly. The
    // order is the one found when the errand started.
    UiControl* portrait = order >= 0 && portraits != nullptr
                              ? portraits->FindControl(static_cast<std::uint32_t>(order))
                              : nullptr;
    if (portrait == nullptr) {
        return false;
    }
    ClickRect(portrait->GetScreenRect());
    ++counts_.selections;
    return true;
}

std::int32_t SoakPlayer::FindTalker(World& world, Area& area) {
    // The ids are collected first and each object is then looked at by itself. The first one that
    // fits is returned, so the same talker tends to be chosen while the area's list stays the
    // same.
    for (const std::int32_t id : CollectListedObjectIds(area)) {
        bool talks = false;
        (void)LookAt(id, [&](const AreaObject& object) {
            const auto* creature = dynamic_cast<const Creature*>(&object);
            talks = creature != nullptr && creature->area == &area && creature->IsAlive() &&
                    !creature->dialogueName.IsEmpty() && world.PartySlotOf(id) == -1;
        });
        if (talks) {
            return id;
        }
    }
    return -1;
}

// The reference handed to look is valid only during the call, as the read is released right after
// it. A true result says that the read was granted.
bool SoakPlayer::LookAt(std::int32_t id, const std::function<void(const AreaObject&)>& look) {
    ObjectTable* table = GetWorldObjectTable();
    if (table == nullptr || id == NoObjectId) {
        return false;
    }
    AreaObject* object = nullptr;
    for (int attempt = 0; attempt < BriefReadTries; ++attempt) {
        const ObjectTableResult result =
            table->GetForRead(id, ThreadClass::Draw, &object, BriefReadTimeoutMs);
        // Three tries of up to 2 ms, each failure followed by a 1 ms sleep, keep the frame waiting
        // for about 9 ms at worst.
        if (result == ObjectTableResult::Ok) {
            if (object != nullptr) {
                look(*object);
            }
            (void)table->ReleaseRead(id, ThreadClass::Draw, -1);
            return true;
        }
        // Only results that can pass by themselves are worth another try. Any other ends the look
        // at once.
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy &&
            result != ObjectTableResult::LockTimeout) {
            return false;
        }
        platform::SleepMilliseconds(1);
    }
    return false;
}

std::uint64_t SoakPlayer::StockUnits(const StoreScreen& store, const ResourceName& item) {
    std::uint64_t units = 0;
    for (const StoreScreen::ShownLine& line : store.GetStockLines(StoreScreen::StoreSide::First)) {
        if (line.itemName == item) {
            // Summed in 64 bits, so several lines of the same item, unlimited ones among them, add
            // up without wrapping round.
            units += line.unlimited ? std::numeric_limits<std::uint32_t>::max() : line.count;
        }
    }
    return units;
}

}  // namespace wf
