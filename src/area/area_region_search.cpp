// The area's searches for polygon regions around an actor: the nearest one
// by the area it leads to, the nearest travel region, and the travel region
// a point lies in. Regions other than proximity regions stand in the ground
// list, which is not ordered by y: the nearest-region searches walk it
// whole; the point's travel region is looked for among the area's travel
// regions alone.
#include "area/area.h"
#include "area/area_object_search_support.h"
#include "area_objects/polygon_region.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

using area_search::CandidateRead;
using area_search::PerspectiveY;
using area_search::Squared;
using area_search::SquaredDistance;

struct ActorView {
    bool found = false;
    bool inParty = false;
    platform::Point position{-1, -1};
    std::uint8_t listKind = 0;
};

ActorView ReadActor(ObjectTable* table, const World* world, std::int32_t actorId) {
    ActorView view;
    CandidateRead actor(table, actorId);
    if (actor.Get() == nullptr) {
        return view;
    }
    view.found = true;
    view.position = actor.Get()->position;
    view.listKind = actor.Get()->GetListKind();
    view.inParty = world != nullptr && world->PartySlotOf(actorId) != -1;
    return view;
}

// Walks the ground list from its head; the visit answers the region's
// squared distance when it qualifies, or -1.
template <typename Qualifies>
std::int32_t NearestRegion(const Area& area, ObjectTable* table, std::int64_t best, Qualifies&& qualifies) {
    std::int32_t answer = NoneObjectId;
    const ObjectIdList& list = area.objects[GroundListKind];
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr || object->GetObjectType() != ObjectTypeCode::PolygonRegion ||
            object->GetListPosition().IsNone()) {
            continue;
        }
        const std::int64_t distance = qualifies(static_cast<PolygonRegion&>(*object));
        if (distance >= 0 && distance < best) {
            best = distance;
            answer = id;
        }
    }
    return answer;
}

}  // namespace

std::int32_t Area::FindNearestRegionByName(std::int32_t actorId, ResourceName areaName, std::int32_t radius) {
    ObjectTable* table = area_search::TableOf(*this);
    const ActorView actor = ReadActor(table, world, actorId);
    if (!actor.found) {
        return NoneObjectId;
    }
    if (actor.listKind != SortedListKind) {
        ReportAssertion(__LINE__, __FILE__, "GetListKind() == 0",
                        "a region is looked for around an actor outside the sorted list");
    }
    const std::int64_t centreY = PerspectiveY(actor.position.y);
    const std::int64_t bound = Squared(radius) + 1;
    return NearestRegion(*this, table, bound, [&](PolygonRegion& region) -> std::int64_t {
        // The ground list is not in y order: a region beyond the window is
        // passed over, and the walk goes on.
        if (Squared(PerspectiveY(region.position.y) - centreY) >= bound) {
            return -1;
        }
        if (!(ResourceName(region.GetDestinationArea()) == areaName)) {
            return -1;
        }
        if (!actor.inParty && (region.flags & RegionFlag::PartyOnly) != 0) {
            return -1;
        }
        return SquaredDistance(actor.position, centreY, region.position);
    });
}

std::int32_t Area::FindTravelRegionAt(const platform::Point& point, const platform::Point& previous,
                                      bool forParty) {
    ObjectTable* table = area_search::TableOf(*this);
    for (const std::int32_t regionId : travelRegionIds) {
        CandidateRead candidate(table, regionId);
        AreaObject* object = candidate.Get();
        if (object == nullptr || object->GetObjectType() != ObjectTypeCode::PolygonRegion) {
            continue;
        }
        const auto& region = static_cast<const PolygonRegion&>(*object);
        if (region.type != RegionType::Travel || region.area != this || !region.IsEnabled() ||
            (!forParty && (region.flags & RegionFlag::PartyOnly) != 0)) {
            continue;
        }
        // IsInside tests the box before the outline.
        if (region.IsInside(point) && !region.IsInside(previous)) {
            return regionId;
        }
    }
    return NoneObjectId;
}

std::int32_t Area::FindNearestKind2Region(std::int32_t actorId, std::int32_t radius,
                                          const std::uint8_t* costTable, std::uint8_t lineOfSight) {
    ObjectTable* table = area_search::TableOf(*this);
    const ActorView actor = ReadActor(table, world, actorId);
    if (!actor.found) {
        return NoneObjectId;
    }
    if (lineOfSight != 0) {
        const bool known = actor.inParty ? visibilityMap.IsPointVisible(actor.position)
                                         : visibilityMap.IsPointExplored(actor.position);
        if (!known) {
            return NoneObjectId;
        }
    }
    const std::int64_t centreY = PerspectiveY(actor.position.y);
    return NearestRegion(*this, table, Squared(radius) + 1, [&](PolygonRegion& region) -> std::int64_t {
        if (region.type != RegionType::Travel) {
            return -1;
        }
        if (!actor.inParty && (region.flags & RegionFlag::PartyOnly) != 0) {
            return -1;
        }
        if (lineOfSight != 0 && CheckLineOfSight(actor.position, region.position, costTable, 0, 0) == 0) {
            return -1;
        }
        return SquaredDistance(actor.position, centreY, region.position);
    });
}

}  // namespace wf
