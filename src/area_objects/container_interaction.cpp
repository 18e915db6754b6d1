// The container over time and under the pointer: its update, a long span
// of time (a bag's store emptied onto its pile), its hit test, clicks,
// cursor, drawing (a pile's pictures, the outlines) and debug dump.
#include <algorithm>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area_objects/container.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door_container_support.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/draw_flags.h"
#include "engine/math_helpers.h"
#include "engine/sprite.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

// Items of this type are bags with a store of their own.
constexpr std::uint16_t BagItemType = 36;

// Each colour byte halved: a pile the party does not see now.
Colour DimmedTint(Colour tint) {
    // The shift lets the lowest bit of each colour byte fall into the top of the byte below, and
    // the mask clears it: 0x010000 becomes 0x008000, then 0. White 0xFFFFFF becomes 0x7F7F7F.
    return (tint >> 1) & 0x7F7F7F;
}

// Each colour byte half way to full: the pile under the pointer.
Colour HighlightedTint(Colour tint) {
    Colour lit = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (tint >> shift) & 0xFF;
        // Half of what is missing to 255 is added, so a channel cannot overflow into its
        // neighbour: 0 becomes 127, 127 becomes 191 and 255 stays. Bits above the 24 colour bits
        // are dropped.
        lit |= (channel + (0xFF - channel) / 2) << shift;
    }
    return lit;
}

}  // namespace

void Container::Update() {
    if (removePending != 0) {
        // A pile marked by AdvanceTime ends here, one update later, before its timer or its AI
        // runs again.
        DestroySelf();  // the container leaves its area and is deleted after the tick
        return;
    }
    // From the first update on, a pile without items no longer answers the pointer in
    // ContainsPoint.
    pileFresh = 0;
    if (highlightTimer > 0) {
        --highlightTimer;
    }
    UpdateAi();
}

// Walks the slots by index and reads the size anew on each pass, because emptying a bag may append
// items while the walk runs. An erased slot leaves the index where it is, since the next item has
// moved into it.
bool Container::ClearPileForLongSpan() {
    bool anyStayed = false;
    for (std::size_t slot = 0; slot < itemSlots.size();) {
        ItemInstance* item = itemSlots[slot].get();
        if (item == nullptr) {
            ReportWarning(__LINE__, __FILE__, "slot filled", "a ground pile kept an empty slot");
            itemSlots.erase(itemSlots.begin() + static_cast<std::ptrdiff_t>(slot));
            continue;
        }
        // The bag is emptied before its own flag is tested, so its staying items are saved even
        // when the bag itself is deleted below. They count as something that stayed, which keeps
        // AdvanceTime from marking the pile for removal.
        if (item->GetItemType() == BagItemType && EmptyBag(*item)) {
            anyStayed = true;
        }
        if ((item->GetItemFlags() & ItemStaysOnPileFlag) != 0) {
            anyStayed = true;
            ++slot;
            continue;
        }
        // Deleted after the tick: a snapshot of the slots may point at it.
        if (World* world = GetCurrentWorld(); world != nullptr) {
            // The move leaves a null pointer in the slot, so the erase below deletes nothing.
            // Without a world the slot still owns the item, and the erase deletes it at once.
            world->QueueDelete(std::move(itemSlots[slot]));
        }
        itemSlots.erase(itemSlots.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    return anyStayed;
}

bool Container::EmptyBag(const ItemInstance& bag) {
    World* world = GetCurrentWorld();
    // The owner moves the items, and its messages tell the other peers.
    if (world == nullptr || !OwnsHere()) {
        return false;
    }
    std::vector<std::unique_ptr<ItemInstance>> staying = world->TakeStayingBagItems(bag.resourceName);
    for (std::unique_ptr<ItemInstance>& item : staying) {
        static_cast<void>(AddItem(std::move(item), 0, ContainerAppendSlot));
    }
    // Moving the items out leaves null pointers but not a shorter vector, so this still tells
    // whether the store gave anything.
    return !staying.empty();
}

std::uint8_t Container::AdvanceTime(std::uint32_t ticks) {
    pileFresh = 0;
    // The subtraction is done in 64 bits because ticks is unsigned: a timer of 10 less 25 ticks
    // gives -15, which is raised to 0, where unsigned 32-bit arithmetic would wrap to a huge
    // value.
    highlightTimer =
        static_cast<std::int16_t>(std::max<std::int64_t>(0, std::int64_t{highlightTimer} - ticks));
    // Starts true so that a short span, or a container that is no ground pile, never leads to
    // removal.
    bool anyStayed = true;
    if (ticks > GetLongTimeThreshold() && IsGroundPile()) {
        anyStayed = ClearPileForLongSpan();
    }
    RefreshPilePicture();
    if (IsGroundPile() && !anyStayed) {
        // Only marks the pile: the next Update destroys it, and the 0 answered here tells the
        // caller that it did not last.
        removePending = 1;
        return 0;
    }
    return 1;
}

bool Container::HitsArea(const platform::Point& point) const {
    if (!bounds.Contains(point)) {
        return false;
    }
    // Fewer than three points enclose nothing: such a container is hit in its box.
    return points.size() < 3 ||
           PointInPolygon(point, points.data(), static_cast<std::int32_t>(points.size())) != 0;
}

std::int32_t Container::ContainsPoint(const platform::Point* point) {
    if (point == nullptr || (flags & ContainerIgnoresPointerFlag) != 0 || !bounds.Contains(*point)) {
        return 0;
    }
    // Filled slots are counted, not the slots themselves, so a pile left with nothing but empty
    // slots is passed over like one with no slots.
    if (IsGroundPile() && CountFilledSlots() == 0 && pileFresh == 0) {
        return 0;
    }
    const World* world = GetCurrentWorld();
    if (world == nullptr || !world->selection.FirstMemberPartySlot()) {
        return 0;
    }
    return HitsArea(*point) ? 1 : 0;
}

void Container::ActByClickMode(const platform::Point* point) {
    std::int16_t mode = 0;
    // Fills in the click mode as well as answering the world; a null answer means that there is
    // nothing more to do for this click.
    World* world = BeginLockableClick(*this, point, (IsGroundPile() && itemSlots.empty()),
                                      "a container clicked in another mode", mode);
    if (world == nullptr) {
        return;
    }
    if (mode == ClickMode::Move) {
        if (world->selection.GetMemberCount() == 0) {
            return;
        }
        ScriptAction click;
        click.opcode = ContainerClickOpcode;
        // The click action names its target by object id, not by pointer. It is given first and
        // the walk to the container's centre second.
        click.firstInt = id;
        GiveSelectionAction(*world, click, true);
        GiveSelectionAction(*world, MakeMoveAction(centre), false);
        return;
    }
    // A trap is reported only when it is both present and detected, so an undetected one is not
    // given away by the click. ChooseCursor builds the same state, which keeps the cursor in step
    // with what a click does; change both together.
    const LockableState state{IsLocked(), IsLocked(), trapped != 0 && trapDetected != 0};
    if (!ActOnLockableByPendingOrder(*world, id, identity, state, "container")) {
        AreaObject::ActByClickMode(point);
    }
}

void Container::ChooseCursor(std::int32_t hoverValue) {
    World* world = GetCurrentWorld();
    if (world == nullptr) {
        return;
    }
    const LockableState state{IsLocked(), IsLocked(), trapped != 0 && trapDetected != 0};
    // When the shared rules choose no cursor, the base class decides.
    if (!ChooseLockableCursor(*world, state, ContainerCursorKind, "container")) {
        AreaObject::ChooseCursor(hoverValue);
    }
}

void Container::Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a container is drawn on no surface");
        return;
    }
    World* world = GetCurrentWorld();
    if (drawArea == nullptr || world == nullptr) {
        return;
    }
    // The pile is drawn first so that an outline lies over its pictures. A container without
    // points ends after this, having nothing to outline.
    if (IsGroundPile()) {
        DrawPile(*drawArea, value);
    }
    if (points.empty()) {
        return;
    }
    AreaView& view = drawArea->GetView();
    const auto outline = [&](std::uint32_t colour) {
        static_cast<void>(view.DrawPolygonOutline(points.data(), static_cast<std::int16_t>(points.size()),
                                                  &bounds, colour));
    };
    // Ground piles get no hover outline; DrawPile brightens their pictures instead.
    if (!IsGroundPile() && drawArea->hoverObjectId == id) {
        const auto mode = static_cast<std::int16_t>(world->clickMode);
        const std::uint8_t pending = world->pendingOrderKind;
        if (mode == ClickMode::Move && world->selection.GetMemberCount() != 0) {
            outline(HoverOutlineColour);
        } else if (mode == ClickMode::OrderAwaitsTarget &&
                   ((pending == PendingCursorKind::Disarm &&
                     ((trapped != 0 && trapDetected != 0) || IsLocked())) ||
                    ((pending == PendingCursorKind::PickLock || pending == PendingCursorKind::PointTarget) &&
                     IsLocked()))) {
            outline(TargetOutlineColour);
        }
    }
    // Independent of the pointer and drawn last, so it covers a hover outline on the same points.
    // Update and AdvanceTime count the timer down to 0, which ends it.
    if (highlightTimer >= 1) {
        outline(TrappedOutlineColour);
    }
}

void Container::DrawPile(Area& drawArea, std::int32_t value) {
    if (pileSpriteCount == 0 || !drawArea.visibilityMap.IsPointExplored(centre)) {
        return;
    }
    // One picture of the frames united around the centre, each placed by
    // its hot spot there.
    platform::Rect united{0, 0, 0, 0};
    // Marks whether united holds a real frame yet. Uniting with the initial zero rectangle would
    // wrongly pull the point (0, 0) into the result.
    bool anyFrame = false;
    for (std::size_t index = 0; index < pileSpriteCount; ++index) {
        platform::Point hotSpot{0, 0};
        SpriteSize size;
        pileSprites[index].GetFrameHotSpot(hotSpot, 0);
        pileSprites[index].GetFrameDimensions(size, 0);
        if (size.width <= 0 || size.height <= 0) {
            continue;
        }
        // The frame relative to its hot spot. A 32x32 frame with hot spot (16, 16) gives (-16,
        // -16, 16, 16); a 20x40 one with (10, 30) gives (-10, -30, 10, 10); united they are (-16,
        // -30, 16, 16).
        const platform::Rect frame{-hotSpot.x, -hotSpot.y, size.width - hotSpot.x, size.height - hotSpot.y};
        united = anyFrame ? platform::Rect{std::min(united.left, frame.left), std::min(united.top, frame.top),
                                           std::max(united.right, frame.right),
                                           std::max(united.bottom, frame.bottom)}
                          : frame;
        anyFrame = true;
    }
    if (!anyFrame) {
        return;
    }
    // Shifts the union to start at 0: in the example above the hot spot is (16, 30) and own is 32
    // by 46. With at = (100, 200), placed becomes (84, 170, 116, 216).
    const platform::Point hotSpot{-united.left, -united.top};
    const platform::Rect own{0, 0, united.right - united.left, united.bottom - united.top};
    // Only the drawing position is shifted vertically; the visibility tests and the wall occlusion
    // keep using the unshifted centre.
    const platform::Point at{centre.x, centre.y + drawArea.LightLevelAt(centre, listKind)};
    const platform::Rect placed{at.x + united.left, at.y + united.top, at.x + united.right,
                                at.y + united.bottom};
    Colour tint = drawArea.TintAt(at, listKind);
    bool fogged = false;
    // An explored but unseen pile is darkened in one of two ways: through the tint with
    // accelerated video, otherwise by handing the rectangle and its position to UnlockSprite.
    if (!drawArea.visibilityMap.IsPointVisible(centre)) {
        if (theApp != nullptr && theApp->acceleratedVideo != 0) {
            tint = DimmedTint(tint);
        } else {
            fogged = true;
        }
    }
    const World* world = GetCurrentWorld();
    if (world != nullptr && drawArea.hoverObjectId == id &&
        static_cast<std::int16_t>(world->clickMode) == ClickMode::Move &&
        world->selection.GetMemberCount() != 0) {
        // Applied after any dimming, so a dimmed pile under the pointer brightens from its darker
        // tint: a channel of 255 goes to 127, then to 191.
        tint = HighlightedTint(tint);
    }
    AreaView& view = drawArea.GetView();
    // This local hides the container's own flags member for the rest of the method.
    const std::uint32_t flags = view_flags::Placed | DrawFlagColourKey;
    // The order matters from here: begin, lock, draw the pictures, apply the walls while still
    // locked, unlock, then blit. LockSprite is not tried when BeginSprite fails.
    if (view.BeginSprite(own, flags, value, &at, &hotSpot) == 0 || view.LockSprite(own, flags) == 0) {
        return;
    }
    for (std::size_t index = 0; index < pileSpriteCount; ++index) {
        Sprite& sprite = pileSprites[index];
        sprite.SetTint(tint);
        // Every picture is drawn at the shared hot spot, so their own hot spots coincide on the
        // pile's centre.
        static_cast<void>(view.DrawSpriteImage(sprite, hotSpot.x, hotSpot.y, flags, 0));
        sprite.SetTint(NoTint);
    }
    static_cast<void>(view.ApplyWallOcclusion(centre.x, centre.y, 0, hotSpot, placed, 0, flags));
    if (fogged) {
        static_cast<void>(view.UnlockSprite(flags, &own, {centre.x + hotSpot.x, centre.y + hotSpot.y}));
    } else {
        static_cast<void>(view.UnlockSprite(flags, nullptr, {0, 0}));
    }
    static_cast<void>(view.BlitSprite(value, own, at.x, at.y, hotSpot.x, hotSpot.y, flags));
}

void Container::DebugDump(const std::string& label, std::int32_t /*flag*/) {
    // A container fresh from the default constructor has kind 0 and fails this check.
    WF_ASSERT_MSG(kind >= 1 && kind <= 12, "a container of an unknown kind");
    const std::string areaName = area != nullptr ? area->name.ToString() : std::string();
    // The precision in %.32s stops the read at the array's end, since a name of 32 characters
    // leaves no room for a terminator. The item count printed last includes empty slots, which the
    // loop below skips.
    WriteDebugLogLine(
        "%s container %.32s area %s at (%d, %d) kind %u locked %d lock %u key %s trapped %u detected %u "
        "stays %d detect %u remove %u script %s launch (%d, %d) items %zu",
        label.c_str(), name, areaName.c_str(), position.x, position.y, kind, IsLocked() ? 1 : 0,
        lockDifficulty, keyItemName.ToString().c_str(), trapped, trapDetected,
        (flags & ContainerTrapStaysArmedFlag) != 0 ? 1 : 0, trapDetectDifficulty, trapRemoveDifficulty,
        containerScriptName.ToString().c_str(), trapLaunchPoint.x, trapLaunchPoint.y, itemSlots.size());
    for (const std::unique_ptr<ItemInstance>& item : itemSlots) {
        if (item != nullptr) {
            WriteDebugLogLine("%s   item %s identified %d", label.c_str(),
                              item->resourceName.ToString().c_str(), (item->flags & 1u) != 0 ? 1 : 0);
        }
    }
}

}  // namespace wf
