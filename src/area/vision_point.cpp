// The area's vision points: temporary points from which the party sees,
// repeated on the other peers, expiring by game time.
#include <algorithm>
#include <limits>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "messages/action_effect_messages.h"
#include "screens/area_map_screen.h"
#include "screens/game_screen.h"
#include "scripts/object_specifier.h"

namespace wf {

namespace {

// MarkSeenAroundVisionPoint narrows this to a signed 16-bit value, so the product must not exceed
// 32767.
constexpr std::uint16_t VisionPointRange = VisionPointRadiusCells * VisibilityCellPixels;

// The area's own world comes first, then the application's; the result is null when neither
// exists, and GameTimeOf then reads the time as 0.
World* WorldOf(const Area& area) {
    return area.world != nullptr ? area.world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
}

// The game time read as the signed time the expiries are compared with.
std::int32_t GameTimeOf(const Area& area) {
    const World* world = WorldOf(area);
    return world != nullptr ? static_cast<std::int32_t>(world->clock.GetTime()) : 0;
}

// The time plus the duration, held within the signed 32-bit range.
std::int32_t SaturatedExpiry(std::int32_t now, std::int32_t duration) {
    // Without the clamp a long duration would wrap to a negative expiry and the point would end at
    // the next update: 2147483000 + 1000 is held at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(now) + duration;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// True when the shared viewer holds a slot already or one is free.
bool ViewerSlotAvailable(const VisibilityMap& map) {
    if (map.IsViewer(VisionPointViewerId) != 0) {
        return true;
    }
    for (std::uint8_t slot = 0; slot < VisibilityMap::ViewerSlotCount; ++slot) {
        if (map.ViewerInSlot(slot) == VisibilityMap::NoViewer) {
            return true;
        }
    }
    return false;
}

void SendToPeers(const AreaObject& owner, std::int32_t x, std::int32_t y, std::int32_t duration) {
    // Only the peer that owns the object sends, so a peer adding a point for someone else's object
    // does not send it on again.
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
        theApp->localPlayerId.load() != owner.ownerPeerId) {
        return;
    }
    auto message = std::make_unique<AddViewerMessage>(owner.id, owner.id);
    message->x = x;
    message->y = y;
    message->duration = duration;
    static_cast<void>(theApp->messageQueue.Send(std::move(message), false));
}

}  // namespace

// Both limits are checked before anything is sent or stored, so a refused point leaves no trace
// here or on the peers. All vision points share one viewer id and therefore need only one slot
// between them.
void Area::AddVisionPoint(AreaObject& owner, std::int32_t x, std::int32_t y, std::int32_t duration) {
    const auto owned = std::count_if(visionPoints.begin(), visionPoints.end(),
                                     [&owner](const auto& point) { return point->ownerId == owner.id; });
    if (static_cast<std::size_t>(owned) >= MaxVisionPointsPerOwner) {
        ReportWarning(__LINE__, __FILE__, "vision points < 16",
                      "an owner's vision point beyond 16 is not added");
        return;
    }
    if (!ViewerSlotAvailable(visibilityMap)) {
        ReportWarning(__LINE__, __FILE__, "viewer slot free",
                      "no viewer slot is left for the vision points: the point is not added");
        return;
    }
    SendToPeers(owner, x, y, duration);
    auto visionPoint = std::make_unique<VisionPoint>();
    visionPoint->point = {x, y};
    visionPoint->expiry = SaturatedExpiry(GameTimeOf(*this), duration);
    const std::uint8_t* ownTemplate = owner.GetVisionTemplate();
    // The same table is passed again when the point is refreshed or removed, so it must stay valid
    // as long as the point exists.
    visionPoint->visionTemplate = ownTemplate != nullptr ? ownTemplate : terrainCosts;
    visionPoint->ownerId = owner.id;
    visionPoint->range = VisionPointRange;
    // The reference is to the VisionPoint itself, not to its vector entry, so it would survive a
    // regrowth of the vector.
    const VisionPoint& added = *visionPoints.emplace_back(std::move(visionPoint));
    static_cast<void>(visibilityMap.AddViewer(added.point, VisionPointViewerId, added.visionTemplate,
                                              VisionPointRadiusCells));
    MarkSeenAroundVisionPoint(added);
}

// Returns 1 when at least one point expired. Every surviving point also renews the countdown of
// the creatures it sees, whether or not anything expired.
std::uint8_t Area::UpdateVisionPoints() {
    if (visionPoints.empty()) {
        return 0;
    }
    const std::int32_t now = GameTimeOf(*this);
    std::uint8_t changed = 0;
    // An expired point is removed and the walk starts again from the head;
    // the others are marked again once a removal cleared the shared bits.
    std::size_t index = 0;
    while (index < visionPoints.size()) {
        VisionPoint& visionPoint = *visionPoints[index];
        if (visionPoint.expiry <= now) {
            // Read before the erase: 1 tells RemoveViewer that no other point still uses the
            // shared viewer id.
            const std::int32_t last = visionPoints.size() == 1 ? 1 : 0;
            visibilityMap.RemoveViewer(visionPoint.point, VisionPointViewerId, visionPoint.visionTemplate,
                                       VisionPointRadiusCells, last);
            visionPoints.erase(visionPoints.begin() + static_cast<std::ptrdiff_t>(index));
            changed = 1;
            // Points before the removed one were passed while changed was still 0, so they need a
            // second visit. With A, B and C where B expires, A is visited, B goes, then A and C
            // are both refreshed. Each restart follows a removal, so the loop ends.
            index = 0;
            continue;
        }
        if (changed != 0) {
            // Start and destination are the same point: the viewer does not move, its surroundings
            // are only marked again.
            visibilityMap.MoveViewer(visionPoint.point, visionPoint.point, VisionPointViewerId,
                                     visionPoint.visionTemplate, VisionPointRadiusCells, 1);
        }
        MarkSeenAroundVisionPoint(visionPoint);
        ++index;
    }
    return changed;
}

std::uint8_t Area::RemoveVisionPointsOf(const AreaObject& owner) {
    std::uint8_t removed = 0;
    for (auto it = visionPoints.begin(); it != visionPoints.end();) {
        if ((*it)->ownerId != owner.id) {
            ++it;
            continue;
        }
        // Worked out anew for each removal: if the owner holds the only three points, the flag is
        // 0, 0 and then 1.
        const std::int32_t last = visionPoints.size() == 1 ? 1 : 0;
        visibilityMap.RemoveViewer((*it)->point, VisionPointViewerId, (*it)->visionTemplate,
                                   VisionPointRadiusCells, last);
        // The erase destroys the point, so RemoveViewer has to read its position and template
        // first.
        it = visionPoints.erase(it);
        removed = 1;
    }
    return removed;
}

// Finds the objects in range that the point can see and restarts the countdown on the creatures
// among them. UpdateVisionPoints repeats this, so the count is renewed as long as the point lasts.
void Area::MarkSeenAroundVisionPoint(const VisionPoint& visionPoint) {
    std::vector<std::int32_t> seen;
    CollectMatchingInRange(visionPoint.point, ObjectSpecifier::Any,
                           static_cast<std::int16_t>(visionPoint.range), visionPoint.visionTemplate, seen, 1,
                           0);
    World* world = WorldOf(*this);
    if (world == nullptr) {
        return;
    }
    for (const std::int32_t id : seen) {
        ObjectWriteAccess access(&world->objectTable, id);
        // An id may no longer lead to an accessible object, so Ok is tested before the object is
        // touched.
        if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
            access.Object()->selectableCount = VisionPointSeenCountdown;
        }
    }
}

void Area::ShowAreaMapForObject(AreaObject& object, std::int32_t timeLeft, std::uint8_t flag) {
    AreaMapScreen* mapScreen = AreaMapScreen::Find();
    AreaMapControl* control = mapScreen != nullptr ? mapScreen->GetMapControl() : nullptr;
    if (control == nullptr || theApp == nullptr) {
        return;
    }
    // The control gets the object's area even when the method returns below without switching
    // screens.
    control->SetArea(object.area);
    ScreenBase* active = theApp->activeScreen.Get();
    const bool gameScreenActive =
        active != nullptr && active == static_cast<ScreenBase*>(theApp->gameScreen.get());
    // With the map shown, the tracked object is replaced. With it hidden, an active game screen is
    // left alone, while any other screen gives way to the map without a change to the tracked
    // object.
    if (control->mapShown != 0) {
        mapScreen->trackedObjectId = object.id;
        mapScreen->trackedTimeLeft = timeLeft;
        mapScreen->trackedFlag = flag;
    } else if (gameScreenActive) {
        return;
    }
    // SwitchTo is called on the screen being left, so with no active screen the map screen is set
    // directly.
    if (active != nullptr) {
        active->SwitchTo(*mapScreen);
    } else {
        theApp->activeScreen = mapScreen;
    }
}

}  // namespace wf
