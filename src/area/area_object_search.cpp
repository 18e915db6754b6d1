// The area's ranked object searches: the object a specifier designates for
// an actor, the nearest matches around a point, and the nearest creature of
// a name. The sorted list's y order bounds every walk: an outward sweep
// closes a direction as soon as the vertical distance alone is out of bound.
#include <algorithm>
#include <cstring>

#include "area/area.h"
#include "area/area_object_search_support.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "scripts/object_specifier.h"

namespace wf {

using area_search::CandidateRead;
using area_search::PerspectiveY;
using area_search::RankTable;
using area_search::Squared;
using area_search::SquaredDistance;

namespace {

// What an outward sweep does after a candidate.
enum class SweepStep : std::uint8_t { Continue, CloseDirection };

// Steps backward and forward from the node, one step in each open direction
// a pass (the node itself is not visited), until both are closed.
template <typename Visit>
void SweepOutward(const ObjectIdList& list, const AreaListPosition& start, Visit&& visit) {
    // The backward side goes first in each pass, so the visits run previous, next, second
    // previous, second next. This follows list order and not distance, so a visitor has to keep
    // its own ranking or best value.
    AreaListPosition backward = list.Previous(start);
    AreaListPosition forward = list.Next(start);
    while (!backward.IsNone() || !forward.IsNone()) {
        if (!backward.IsNone()) {
            const AreaListPosition here = backward;
            // The next node is fetched before the visit, so the step does not depend on what the
            // visit does. CloseDirection then overwrites it with an empty position, which ends
            // this direction alone; the other one goes on.
            backward = list.Previous(here);
            if (visit(list.IdAt(here)) == SweepStep::CloseDirection) {
                backward = {};
            }
        }
        if (!forward.IsNone()) {
            const AreaListPosition here = forward;
            forward = list.Next(here);
            if (visit(list.IdAt(here)) == SweepStep::CloseDirection) {
                forward = {};
            }
        }
    }
}

// Returns nothing, so callers take no other path for a null table. The searches here use the table
// only in CheckLineOfSight, but it is checked even when lineOfSight is 0.
void ReportMissingCostTable(const std::uint8_t* costTable) {
    if (costTable == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "costTable != nullptr", "an object search needs a cost table");
    }
}

// The creature tests of the designating search: false keeps the creature out.
bool PassesDesignationTests(Creature& creature, const ObjectSpecifier& actorIdentity, std::uint8_t includeAll,
                            std::uint8_t skipState1) {
    const std::uint32_t state = area_search::StateFlagsOf(creature);
    if (skipState1 != 0 && (state & 0x1) != 0) {
        return false;
    }
    // These tests hold whatever includeAll says. The target filters belong to the candidate and
    // are matched against the searching actor, so a creature can rule itself out for some actors
    // and stay open to others.
    if (!area_search::HasShownAnimation(creature) ||
        area_search::TargetFiltersMatch(creature, actorIdentity) || creature.GetActiveFlag3() == 0) {
        return false;
    }
    // A nonzero includeAll lifts just these two exclusions, state bit 0x10 and searchBlock.
    if (includeAll == 0 && ((state & 0x10) != 0 || creature.GetActiveStats().searchBlock != 0)) {
        return false;
    }
    return creature.IsFullyPresent();
}

// A dialogue looks for the next speaker by name: a creature answers to
// either of the two names its conversations go by.
bool CreatureHasName(Creature& creature, const ResourceName& name) {
    return creature.dialogueName == name || creature.secondDialogueName == name;
}

}  // namespace

// The sweep starts beside the actor's node, so the actor is not a candidate for itself. Rank 0
// asks for the nearest match and rank 1 for the second nearest; with fewer matches than that, the
// last one ranked is returned. NoneObjectId stands for an unreadable actor, one without a list
// position, or no match.
std::int32_t Area::FindObjectForSpecifier(std::int32_t actorId, const ObjectSpecifier& filter,
                                          std::int16_t radius, const std::uint8_t* costTable,
                                          std::uint8_t lineOfSight, std::uint8_t includeAll,
                                          std::uint8_t skipState1, std::uint8_t rank) {
    ReportMissingCostTable(costTable);
    ObjectTable* table = area_search::TableOf(*this);
    ObjectSpecifier actorIdentity;
    platform::Point centre;
    AreaListPosition actorNode;
    bool inSortedList = false;
    {
        // The read of the actor ends with this block, before any candidate is read. What the
        // search needs later is therefore copied out, the identity included, and no pointer into
        // the actor is kept.
        CandidateRead actor(table, actorId);
        if (actor.Get() == nullptr) {
            return NoneObjectId;
        }
        actorIdentity = *actor.Get()->GetIdentity();
        centre = actor.Get()->position;
        inSortedList = actor.Get()->GetListKind() == SortedListKind;
        actorNode = actor.Get()->GetListPosition();
    }
    if (!inSortedList) {
        // An actor outside the sorted list is searched around its position.
        NearestObjectsQuery query;
        query.centre = centre;
        query.filter = &filter;
        query.radius = radius;
        query.costTable = costTable;
        query.lineOfSight = lineOfSight;
        query.includeAll = includeAll;
        query.rank = rank;
        // The point search has its own, shorter set of creature tests: it gets neither skipState1
        // nor the actor's identity.
        return FindNearestObjects(query);
    }
    if (actorNode.IsNone()) {
        return NoneObjectId;
    }
    const std::int64_t centreY = PerspectiveY(centre.y);
    // The table starts filled with the first squared distance that is out of range. With radius 10
    // that is 101, so a match at 100 gets a slot and one at 101 does not.
    RankTable ranks(rank, Squared(radius) + 1);
    SweepOutward(objects[SortedListKind], actorNode, [&](std::int32_t id) {
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr || object->GetListPosition().IsNone()) {
            return SweepStep::Continue;
        }
        // This comes before the creature and filter tests, so an object that could not match still
        // closes the direction. The list is in y order, and everything beyond it is at least as
        // far away vertically.
        if (Squared(PerspectiveY(object->position.y) - centreY) >= ranks.Bound()) {
            return SweepStep::CloseDirection;
        }
        if (area_search::IsCreature(*object) &&
            !PassesDesignationTests(static_cast<Creature&>(*object), actorIdentity, includeAll, skipState1)) {
            return SweepStep::Continue;
        }
        if (!object->GetIdentity()->Match(filter, false, false, false)) {
            return SweepStep::Continue;
        }
        if (lineOfSight != 0 && CheckLineOfSight(centre, object->position, costTable, 0, 0) == 0) {
            return SweepStep::Continue;
        }
        // Among equal distances the one visited first keeps the better rank, unlike in
        // FindNearestObjects, where a later one goes in front.
        ranks.InsertAfterEqual(id, SquaredDistance(centre, centreY, object->position));
        return SweepStep::Continue;
    });
    return ranks.Answer();
}

// Walks the sorted list from its head, since a bare point has no node to sweep out from. A null
// filter finds nothing. A null object table makes each candidate read come back empty, so the
// answer is NoneObjectId.
std::int32_t Area::FindNearestObjects(NearestObjectsQuery query) {
    if (query.filter == nullptr) {
        return NoneObjectId;
    }
    ObjectTable* table = area_search::TableOf(*this);
    const std::int64_t centreY = PerspectiveY(query.centre.y);
    const std::int64_t radiusSquared = Squared(query.radius);
    RankTable ranks(query.rank, radiusSquared + 1);
    const ObjectIdList& list = objects[SortedListKind];
    for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
        const std::int32_t id = list.IdAt(node);
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        if (object == nullptr) {
            continue;
        }
        const std::int64_t candidateY = PerspectiveY(object->position.y);
        // The list runs in rising y, so objects too far on the low side are skipped until the band
        // around the centre is reached. The first one too far on the high side ends the walk. With
        // the centre at 100 and a radius of 30, 69 is skipped, 70 to 130 are looked at and 131
        // stops the loop.
        if (centreY - candidateY > query.radius) {
            continue;
        }
        if (candidateY - centreY > query.radius) {
            break;
        }
        if (area_search::IsCreature(*object)) {
            auto& creature = static_cast<Creature&>(*object);
            if (!creature.IsFullyPresent() || !area_search::HasShownAnimation(creature)) {
                continue;
            }
            if (query.includeAll == 0 && (area_search::StateFlagsOf(creature) & 0x10) != 0) {
                continue;
            }
        }
        if (!object->GetIdentity()->Match(*query.filter, false, false, false)) {
            continue;
        }
        // The radius admits squared distances up to its square.
        const std::int64_t distance = SquaredDistance(query.centre, centreY, object->position);
        // The explicit radius test is needed because PositionBeforeEqual accepts equality: a
        // distance of radiusSquared + 1 would otherwise match an unused slot and be taken as in
        // range.
        const int position = distance <= radiusSquared ? ranks.PositionBeforeEqual(distance) : -1;
        if (position < 0) {
            continue;
        }
        // The line of sight is tested only for a candidate that has already won a slot. Nothing
        // changes the table in between, so the position is still right for InsertAt.
        if (query.lineOfSight != 0 &&
            CheckLineOfSight(query.centre, object->position, query.costTable, 0, 0) == 0) {
            continue;
        }
        ranks.InsertAt(position, id, distance);
    }
    return ranks.Answer();
}

std::int32_t Area::FindNearestInActorList(ActorNameQuery query) {
    ObjectTable* table = area_search::TableOf(*this);
    // One more than the squared radius, so the strict comparisons below still admit a creature
    // exactly on the radius.
    std::int64_t best = Squared(query.radius) + 1;
    std::int32_t answer = NoneObjectId;
    platform::Point centre;
    AreaListPosition actorNode;
    {
        CandidateRead actor(table, query.actorId);
        if (actor.Get() == nullptr) {
            return NoneObjectId;
        }
        if (actor.Get()->GetListKind() != SortedListKind) {
            ReportAssertion(__LINE__, __FILE__, "GetListKind() == 0",
                            "a creature of a name is looked for around an actor outside the sorted list");
        }
        centre = actor.Get()->position;
        actorNode = actor.Get()->GetListPosition();
    }
    if (actorNode.IsNone()) {
        return NoneObjectId;
    }
    const std::int64_t centreY = PerspectiveY(centre.y);
    SweepOutward(objects[SortedListKind], actorNode, [&](std::int32_t id) {
        CandidateRead candidate(table, id);
        AreaObject* object = candidate.Get();
        // Objects that are no creatures, and creatures not fully present, are passed over before
        // the distance test, so they never close a direction here.
        if (object == nullptr || !area_search::IsCreature(*object) || object->GetListPosition().IsNone()) {
            return SweepStep::Continue;
        }
        auto& creature = static_cast<Creature&>(*object);
        if (!creature.IsFullyPresent()) {
            return SweepStep::Continue;
        }
        // As best shrinks with each nearer match, the sweep narrows: after a match at squared
        // distance 25, a creature 5 or more away vertically closes its side.
        if (Squared(PerspectiveY(object->position.y) - centreY) >= best) {
            return SweepStep::CloseDirection;
        }
        const std::int64_t distance = SquaredDistance(centre, centreY, object->position);
        // The strict comparison keeps the first of two equally near namesakes, and the backward
        // side is visited first.
        if (CreatureHasName(creature, query.name) && distance < best) {
            best = distance;
            answer = id;
        }
        return SweepStep::Continue;
    });
    return answer;
}

}  // namespace wf
