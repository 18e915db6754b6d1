// The area's collecting searches (every match around a node or a point,
// inside a polygon), the container under a point, and what the searches
// share.
#include <algorithm>

#include "area/area.h"
#include "area/area_object_search_support.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "scripts/object_specifier.h"

namespace wf {

namespace area_search {

// A null table, NoneObjectId and a failed read all leave object_ null, so callers need just one
// test of Get().
CandidateRead::CandidateRead(ObjectTable* table, std::int32_t id) : table_(table), id_(id) {
    if (table_ == nullptr || id_ == NoneObjectId) {
        return;
    }
    AreaObject* object = nullptr;
    if (table_->GetForRead(id_, ThreadClass::Game, &object, 0) == ObjectTableResult::Ok) {
        object_ = object;
    }
}

// Releases only a read that was obtained, with the same id and thread class. The object pointer
// must not outlive this guard, which is why the searches store and return ids.
CandidateRead::~CandidateRead() {
    if (object_ != nullptr) {
        table_->ReleaseRead(id_, ThreadClass::Game, -1);
    }
}

// The area's own world comes first and the application's is the fallback. The result is null when
// there is neither; CandidateRead accepts that and finds nothing.
ObjectTable* TableOf(const Area& area) {
    World* world = area.world != nullptr ? area.world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
    return world != nullptr ? &world->objectTable : nullptr;
}

bool IsCreature(AreaObject& object) {
    return object.GetObjectType() == ObjectTypeCode::Creature;
}

// A creature without an animation object is reported and then treated as not shown, so the search
// goes on to the next candidate.
bool HasShownAnimation(Creature& creature) {
    const CreatureAnimation* animation = creature.GetAnimation();
    if (animation == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "animation != nullptr",
                        "a creature without an animation object is passed over by a search");
        return false;
    }
    return animation->IsShown();
}

bool IsPresentOrNotCreature(AreaObject& object) {
    if (!IsCreature(object)) {
        return true;
    }
    // The cast relies on the type test above. Presence is tested first, so a creature that is not
    // fully present is dropped without its animation being asked for, and no missing animation is
    // reported for it.
    auto& creature = static_cast<Creature&>(object);
    return creature.IsFullyPresent() && HasShownAnimation(creature);
}

std::uint32_t StateFlagsOf(Creature& creature) {
    return creature.GetActiveStats().stateFlags;
}

bool TargetFiltersMatch(Creature& creature, const ObjectSpecifier& identity) {
    return creature.GetActiveStats().targetFilters.AnyMatches(identity);
}

// A rank of 2 uses three slots, 0 to 2; slots past last_ are neither filled nor read. The searches
// pass the squared radius plus one, which makes the fill value the first distance out of range and
// lets an unused slot lose to any real match.
RankTable::RankTable(std::uint8_t rank, std::int64_t radiusSquared) : last_(rank) {
    std::fill_n(distances_, last_ + 1, radiusSquared);
    std::fill_n(ids_, last_ + 1, NoneObjectId);
}

// The position must lie between 0 and last_. Entries from there on move one slot back and the last
// one drops out: inserting 20 at slot 1 of 10, 30, 40 leaves 10, 20, 30. The loop runs from the
// end so that no entry is overwritten before it is moved.
void RankTable::InsertAt(int position, std::int32_t id, std::int64_t distance) {
    const auto at = static_cast<std::size_t>(position);
    for (std::size_t i = last_; i > at; --i) {
        distances_[i] = distances_[i - 1];
        ids_[i] = ids_[i - 1];
    }
    distances_[at] = distance;
    ids_[at] = id;
}

// Takes the slot of the first strictly greater distance, so entries of equal distance stay ahead
// of the new one. A distance no smaller than all the entries is dropped without notice, and so is
// one equal to the fill value.
void RankTable::InsertAfterEqual(std::int32_t id, std::int64_t distance) {
    for (std::size_t i = 0; i <= last_; ++i) {
        if (distances_[i] > distance) {
            InsertAt(static_cast<int>(i), id, distance);
            return;
        }
    }
}

// Finds the first entry that is not smaller, so a newcomer goes ahead of its equals and can push
// one of them out of the last slot. With 10, 20, 30 held, 20 gives slot 1 and 31 gives -1. An
// unused slot counts as an entry at the fill distance.
int RankTable::PositionBeforeEqual(std::int64_t distance) const {
    for (std::size_t i = 0; i <= last_; ++i) {
        if (distances_[i] >= distance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Looks from the requested rank back towards the nearest, so a rank beyond the number of matches
// gives the furthest one held. With rank 3 and two matches, slots 3 and 2 are empty and slot 1
// answers.
std::int32_t RankTable::Answer() const {
    for (std::size_t i = last_ + 1; i > 0; --i) {
        if (ids_[i - 1] != NoneObjectId) {
            return ids_[i - 1];
        }
    }
    return NoneObjectId;
}

}  // namespace area_search

using area_search::CandidateRead;
using area_search::PerspectiveY;
using area_search::Squared;
using area_search::SquaredDistance;

namespace {

void ReportMissingCostTable(const std::uint8_t* costTable) {
    if (costTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "costTable != nullptr", "an object search needs a cost table");
    }
}

// Exactly one of the two flags handed to Match is set, depending on whether match is zero. The
// ranked searches pass false for both, so their filter test is not the same as this one.
bool FilterMatches(AreaObject& object, const ObjectSpecifier& filter, std::uint8_t match) {
    return object.GetIdentity()->Match(filter, match != 0, match == 0, false);
}

}  // namespace

// Sweeps outward from the start node, which is not itself collected. Ids are appended to out,
// which is not cleared first, and they alternate between the two sides instead of being sorted by
// distance.
void Area::CollectObjectsInRange(const AreaListPosition& start, const platform::Point& centre,
                                 const ObjectSpecifier& filter, std::int16_t radius,
                                 const std::uint8_t* costTable, std::vector<std::int32_t>& out,
                                 std::uint8_t lineOfSight, std::uint8_t match) {
    ReportMissingCostTable(costTable);
    ObjectTable* table = area_search::TableOf(*this);
    const std::int64_t centreY = PerspectiveY(centre.y);
    // An exclusive bound: with radius 10 it is 101, so the >= tests below keep a squared distance
    // of 100 and reject 101.
    const std::int64_t bound = Squared(radius) + 1;
    const ObjectIdList& list = objects[SortedListKind];
    // Returns false when the direction closes.
    const auto visit = [&](const AreaListPosition& node) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr || object->GetListPosition().IsNone()) {
            return true;
        }
        // Only the vertical distance may close a direction. An object too far away sideways is
        // merely passed over, because the next one in y order can still be near.
        if (Squared(PerspectiveY(object->position.y) - centreY) >= bound) {
            return false;
        }
        if (SquaredDistance(centre, centreY, object->position) >= bound ||
            !FilterMatches(*object, filter, match)) {
            return true;
        }
        if (lineOfSight != 0 && CheckLineOfSight(centre, object->position, costTable, 0, radius) == 0) {
            return true;
        }
        if (area_search::IsPresentOrNotCreature(*object)) {
            out.push_back(id);
        }
        return true;
    };
    AreaListPosition backward = list.Previous(start);
    AreaListPosition forward = list.Next(start);
    while (!backward.IsNone() || !forward.IsNone()) {
        if (!backward.IsNone()) {
            const AreaListPosition here = backward;
            // The step is taken after the visit, when the candidate's read has been released. An
            // empty position marks the side as closed, just as the end of the list does.
            backward = visit(here) ? list.Previous(here) : AreaListPosition{};
        }
        if (!forward.IsNone()) {
            const AreaListPosition here = forward;
            forward = visit(here) ? list.Next(here) : AreaListPosition{};
        }
    }
}

// Does the same for a bare point, walking from the head of the list, so an object standing exactly
// at the centre is collected too. Ids are appended in list order.
void Area::CollectMatchingInRange(const platform::Point& centre, const ObjectSpecifier& filter,
                                  std::int16_t radius, const std::uint8_t* costTable,
                                  std::vector<std::int32_t>& out, std::uint8_t lineOfSight,
                                  std::uint8_t match) {
    ReportMissingCostTable(costTable);
    ObjectTable* table = area_search::TableOf(*this);
    const std::int64_t centreY = PerspectiveY(centre.y);
    const std::int64_t radiusSquared = Squared(radius);
    const ObjectIdList& list = objects[SortedListKind];
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr) {
            continue;
        }
        const std::int64_t candidateY = PerspectiveY(object->position.y);
        // Too far on the low side means not there yet, and too far on the high side means
        // finished. That holds only because this list is in y order.
        if (centreY - candidateY > radius) {
            continue;
        }
        if (candidateY - centreY > radius) {
            break;
        }
        if (SquaredDistance(centre, centreY, object->position) > radiusSquared ||
            !FilterMatches(*object, filter, match)) {
            continue;
        }
        if (lineOfSight != 0 && CheckLineOfSight(centre, object->position, costTable, 0, radius) == 0) {
            continue;
        }
        if (area_search::IsPresentOrNotCreature(*object)) {
            out.push_back(id);
        }
    }
}

void Area::CollectMatchingInRangeKind1(const platform::Point& centre, const ObjectSpecifier& filter,
                                       std::int16_t radius, const std::uint8_t* costTable,
                                       std::vector<std::int32_t>& out, std::uint8_t lineOfSight,
                                       std::uint8_t includeDead, std::uint8_t match) {
    ReportMissingCostTable(costTable);
    ObjectTable* table = area_search::TableOf(*this);
    const std::int64_t centreY = PerspectiveY(centre.y);
    const std::int64_t radiusSquared = Squared(radius);
    const ObjectIdList& list = objects[GroundListKind];
    // The ground list is not ordered by y: it is walked whole.
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr) {
            continue;
        }
        const std::int64_t candidateY = PerspectiveY(object->position.y);
        // Both sides are skipped here and neither ends the walk, since a later object in this list
        // may lie at any y.
        if (centreY - candidateY > radius || candidateY - centreY > radius) {
            continue;
        }
        if (SquaredDistance(centre, centreY, object->position) > radiusSquared ||
            !FilterMatches(*object, filter, match)) {
            continue;
        }
        if (lineOfSight != 0 && CheckLineOfSight(centre, object->position, costTable, 0, radius) == 0) {
            continue;
        }
        if (!area_search::IsPresentOrNotCreature(*object)) {
            continue;
        }
        // Dead creatures are left out unless includeDead is set. The type test has to stay in
        // front, because it makes the cast to Creature valid; other objects are never dropped
        // here.
        if (area_search::IsCreature(*object) && includeDead == 0 &&
            (area_search::StateFlagsOf(static_cast<Creature&>(*object)) & CreatureStateDead) != 0) {
            continue;
        }
        out.push_back(id);
    }
}

// An object must pass both the rectangle and the polygon test. The cost table is checked for null
// but not otherwise used, as no line of sight is tested.
void Area::CollectObjectsInPolygon(const platform::Rect& bounds, const platform::Point* points,
                                   std::int16_t count, const std::uint8_t* costTable,
                                   std::vector<std::int32_t>& out) {
    ReportMissingCostTable(costTable);
    if (points == nullptr || count <= 0) {
        return;
    }
    ObjectTable* table = area_search::TableOf(*this);
    const ObjectIdList& list = objects[SortedListKind];
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr) {
            continue;
        }
        const platform::Point at = object->position;
        // The left and top edges belong to the rectangle, the right and bottom ones do not: with
        // left 10 and right 20, x from 10 to 19 passes. Positions are compared as they are,
        // without PerspectiveY, and the cheap test spares most far objects the polygon test.
        const bool inBounds =
            at.x >= bounds.left && at.x < bounds.right && at.y >= bounds.top && at.y < bounds.bottom;
        if (inBounds && PointInPolygon(at, points, count) != 0 &&
            area_search::IsPresentOrNotCreature(*object)) {
            out.push_back(id);
        }
    }
}

std::int32_t Area::FindContainerAt(const platform::Point& point) {
    ObjectTable* table = area_search::TableOf(*this);
    // Containers still queued for the ground list count too: an area just
    // loaded has applied no upkeep yet. The test is the container's area
    // alone: the pointer's rules (the selection, an emptied pile) would let
    // a second pile grow in a cell that has one.
    for (const ObjectIdList* list : {&objects[GroundListKind], &pendingAdditions[GroundListKind]}) {
        // Each list is walked from its tail, so where containers overlap the one later in the list
        // wins. The ground list is searched to the end first, and a queued container answers only
        // when no container there covers the point.
        for (AreaListPosition node = list->Tail(); !node.IsNone(); node = list->Previous(node)) {
            const std::int32_t id = list->IdAt(node);
            CandidateRead candidate(table, id);
            AreaObject* object = candidate.Get();
            if (object != nullptr && object->GetObjectType() == ObjectTypeCode::Container &&
                static_cast<const Container*>(object)->HitsArea(point)) {
                return id;
            }
        }
    }
    return NoneObjectId;
}

}  // namespace wf
