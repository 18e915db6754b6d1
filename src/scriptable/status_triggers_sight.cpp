// The sight conditions, which search the evaluating object's area: whether
// it sees an object (remembering what it saw), how many matching objects it
// sees, whether it sees a party member it has not remembered yet, and
// whether an object is on the screen.
#include <vector>

#include "area/area.h"
#include "area/vision_point.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

// RunSight picks the handler by these ids. Their values matter too: VisibleCountAnswer tests
// NonPartyVisibleCountEqual to NonPartyVisibleCountGreater as a range, so those three must stay
// consecutive and in this order.
constexpr std::int16_t Sees = 0x401C;
constexpr std::int16_t SeesIgnoringInvisibility = 0x4074;
constexpr std::int16_t VisibleCountEqual = 0x4028;
constexpr std::int16_t VisibleCountLess = 0x4029;
constexpr std::int16_t VisibleCountGreater = 0x402A;
constexpr std::int16_t NonPartyVisibleCountEqual = 0x4080;
constexpr std::int16_t NonPartyVisibleCountLess = 0x4081;
constexpr std::int16_t NonPartyVisibleCountGreater = 0x4082;
constexpr std::int16_t OnScreen = 0x409F;
constexpr std::int16_t SeesNewPartyMember = 0x40A8;

// The remembered slots the sight conditions write.
constexpr int SeenSlot = 8;
constexpr int SeenPartyMemberSlot = 9;
// A party member seen by a script counts as recently seen as long as one a
// vision point reveals.
constexpr std::int16_t SeenMark = VisionPointSeenCountdown;
// The record's state bits that keep a party member from being seen anew.
constexpr std::uint32_t RecordStateBit1 = 0x1;
constexpr std::uint32_t RecordDeadBit = 0x800;

// PartySlotOf gives -1 for an id outside the party. Without a world, nobody counts as a member.
bool IsPartyMember(std::int32_t id) {
    World* world = GetScriptWorld();
    return world != nullptr && world->PartySlotOf(id) != -1;
}

// Both positions are turned into cells before measuring, so two objects in one cell are at
// distance 0 however many pixels lie between them.
std::int32_t SquaredCellDistance(const AreaObject& a, const AreaObject& b) {
    platform::Point cellA{};
    platform::Point cellB{};
    PointToCell(cellA, a.position.x, a.position.y);
    PointToCell(cellB, b.position.x, b.position.y);
    return SquaredDistance(cellA.x, cellA.y, cellB.x, cellB.y);
}

// Within the radius (the squared cell distance against r squared, a coarse
// filter) and in the line of sight, which decides within r pixels.
bool InSightOf(ScriptableObject& seer, const AreaObject& seen) {
    // Held in 64 bits so that the square cannot overflow. The bound is inclusive: a squared cell
    // distance of 25 passes a radius of 5, and 26 does not. The two areas are not compared here,
    // so the callers do that themselves.
    const std::int64_t radius = seer.GetSearchRadius();
    return seer.area != nullptr && SquaredCellDistance(seen, seer) <= radius * radius &&
           seer.area->CheckLineOfSight(seen.position, seer.position, seer.GetLineOfSightTable().data(), 0,
                                       static_cast<std::int32_t>(radius)) != 0;
}

// Less is the fallback, so this is meant for the six count ids; another id would compare as Less
// without notice.
Comparison CountMember(std::int16_t id) {
    switch (id) {
        case VisibleCountEqual:
        case NonPartyVisibleCountEqual:
            return Comparison::Equal;
        case VisibleCountGreater:
        case NonPartyVisibleCountGreater:
            return Comparison::Greater;
        default:
            return Comparison::Less;
    }
}

}  // namespace

// Gives the id of the match, or NoObjectId when the seer has no area. A seer of the sorted list
// kind is searched for by its id, others through a query centred on their position. Both routes
// pass on the same radius, sight table and search flag.
std::int32_t NearestInSight(ScriptableObject& seer, const ObjectSpecifier& filter, std::uint8_t searchFlag) {
    Area* area = seer.area;
    if (area == nullptr) {
        return NoObjectId;
    }
    const std::uint8_t* table = seer.GetLineOfSightTable().data();
    if (seer.GetListKind() == SortedListKind) {
        return area->FindObjectForSpecifier(seer.id, filter, seer.GetSearchRadius(), table, 1, searchFlag, 0,
                                            0);
    }
    Area::NearestObjectsQuery query;
    query.centre = seer.position;
    // The query holds a pointer, so the filter has to live until the call below is done.
    query.filter = &filter;
    query.radius = seer.GetSearchRadius();
    query.costTable = table;
    query.lineOfSight = 1;
    query.includeAll = searchFlag;
    query.rank = 0;
    return area->FindNearestObjects(query);
}

// SightPass calls this on each hit of a description search, but for a specific object only when
// the remembered slot is about to change.
void StatusTriggerEvaluation::NoteSeenPartyMember(std::int32_t id) {
    if (IsPartyMember(id)) {
        self.selectableCount = SeenMark;
    }
}

// Runs one search and updates answer. The specifier comes by value because Resolve works on it in
// place, which leaves copy.object as it was for SeesAnswer's second pass. Resolving decides the
// route: with an object id that one object is checked, without one the area is searched.
void StatusTriggerEvaluation::SightPass(ObjectSpecifier seeking, bool ignoringInvisibility,
                                        std::int32_t& answer) {
    seeking.Resolve(&self);
    if (seeking.objectId == NoObjectId) {
        // A description: the nearest match in sight; nothing found keeps the
        // answer.
        const std::uint8_t searchFlag = ignoringInvisibility ? 1 : self.GetSearchFlag();
        const std::int32_t seen = NearestInSight(self, seeking, searchFlag);
        if (seen != NoObjectId) {
            NoteSeenPartyMember(seen);
            answer = 1;
            // The slot is rewritten only when the id changes. The new specifier takes its other
            // fields from ObjectSpecifier::Any, whereas the route for a specific object stores
            // that object's identity.
            if (self.remembered[SeenSlot].objectId != seen) {
                ObjectSpecifier remembered = ObjectSpecifier::Any;
                remembered.objectId = seen;
                self.remembered[SeenSlot] = remembered;
            }
        }
        return;
    }
    // An object still held from an earlier search is let go before the pointer is overwritten.
    ReleaseFound(designated);
    designated = seeking.FindObject(&self, false);
    // A missing object leaves answer alone. A found one assigns it outright, replacing whatever an
    // earlier pass left.
    if (designated == nullptr) {
        return;
    }
    AreaObject& seen = *designated;
    if (!ignoringInvisibility) {
        answer = seen.area == self.area && InSightOf(self, seen) ? 1 : 0;
        if (seen.GetObjectType() == CreatureTypeCode) {
            auto& creature = static_cast<Creature&>(seen);
            // State bit 0x10 hides a creature unless the seer's search flag is nonzero.
            const bool visible =
                (creature.GetActiveStats().stateFlags & 0x10) == 0 || self.GetSearchFlag() != 0;
            if (!creature.IsFullyPresent() || !visible) {
                answer = 0;
            }
        }
    } else {
        answer = InSightOf(self, seen) && seen.area == self.area ? 1 : 0;
        if (seen.GetObjectType() == CreatureTypeCode) {
            auto& creature = static_cast<Creature&>(seen);
            // answer is 0 or 1 here, so it stays 1 only if bit 0 is set in all three flags. State
            // bit 0x10 is not consulted on this route.
            answer &= creature.GetActiveFlag1() & creature.GetActiveFlag2() & creature.GetActiveFlag3();
        }
    }
    if (answer != 0 && !self.remembered[SeenSlot].Equals(*seen.GetIdentity(), true)) {
        NoteSeenPartyMember(seen.id);
        self.remembered[SeenSlot] = *seen.GetIdentity();
    }
    // Cleared together with the release, so that the next ReleaseFound is not handed an object
    // already let go.
    ReleaseFound(designated);
    designated = nullptr;
}

std::int32_t StatusTriggerEvaluation::SeesAnswer(bool ignoringInvisibility) {
    if (self.area == nullptr) {
        return 0;
    }
    std::int32_t answer = 0;
    // A description of the party's side looks for its companions too.
    const bool secondPass = copy.object.allegiance == DualSearchAllegiance;
    // Both passes share answer. If the first description search finds something and the second
    // nothing, the 1 stays. If both find objects, the remembered slot ends up with the second one.
    SightPass(copy.object, ignoringInvisibility, answer);
    if (secondPass) {
        ObjectSpecifier companions = copy.object;
        companions.allegiance = DualSearchSecondAllegiance;
        SightPass(companions, ignoringInvisibility, answer);
    }
    return answer;
}

std::int32_t StatusTriggerEvaluation::VisibleCountAnswer() {
    Area* area = self.area;
    if (area == nullptr) {
        return 0;
    }
    std::vector<std::int32_t> seen;
    area->CollectMatchingInRange(self.position, copy.object, self.GetSearchRadius(),
                                 self.GetLineOfSightTable().data(), seen, 1, 0);
    auto count = static_cast<std::int32_t>(seen.size());
    if (copy.id >= NonPartyVisibleCountEqual && copy.id <= NonPartyVisibleCountGreater) {
        World* world = GetScriptWorld();
        // The whole party size comes off, whichever objects were collected: 8 seen with a party of
        // 6 gives 2, and 4 seen gives -2, which is why the count is signed.
        count -= world != nullptr ? world->GetPartySize() : 0;
    }
    return Compare(CountMember(copy.id), count, copy.param);
}

std::int32_t StatusTriggerEvaluation::SeesNewPartyMemberAnswer() {
    AreaObject* member = TakeTriggerObject();
    if (member == nullptr || self.area == nullptr || member->GetObjectType() != CreatureTypeCode) {
        return 0;
    }
    const std::uint32_t recordState = static_cast<Creature*>(member)->GetRecord().baseStateFlags;
    // The dead bit is tested first, so a dead member costs no line-of-sight check. The area
    // comparison is needed because InSightOf goes by positions.
    return (recordState & RecordDeadBit) == 0 && InSightOf(self, *member) && member->area == self.area &&
                   (recordState & RecordStateBit1) == 0 && IsPartyMember(member->id) &&
                   self.remembered[SeenPartyMemberSlot].objectId != member->id
               ? 1
               : 0;
}

std::int32_t StatusTriggerEvaluation::OnScreenAnswer() {
    World* world = GetScriptWorld();
    Area* current = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (current == nullptr) {
        return 0;
    }
    // The part of the map the viewport shows: from the view position, the
    // viewport's size (its screen offset plays no part in map points).
    const AreaView& view = current->GetView();
    const platform::Point at = view.GetViewPoint();
    // The right and bottom edges are exclusive, as the tests below show: a view at x 100 with a
    // width of 640 covers 100 to 739.
    const platform::Rect shown{at.x, at.y, at.x + view.GetViewportWidth(), at.y + view.GetViewportHeight()};
    // Resolved in place, unlike in SightPass. The object found stays in designated on return, and
    // the next ReleaseFound lets it go.
    copy.object.Resolve(&self);
    ReleaseFound(designated);
    designated = copy.object.FindObject(&self, false);
    if (designated == nullptr) {
        return 0;
    }
    const platform::Point& position = designated->position;
    return designated->area == current && position.x >= shown.left && position.x < shown.right &&
                   position.y >= shown.top && position.y < shown.bottom
               ? 1
               : 0;
}

// Returns whether the id belongs to this group. answer is set to 0 even when it does not, so only
// the return value tells the two cases apart.
bool StatusTriggerEvaluation::RunSight(std::int32_t& answer) {
    answer = 0;
    switch (copy.id) {
        case Sees:
        case SeesIgnoringInvisibility:
            answer = SeesAnswer(copy.id == SeesIgnoringInvisibility);
            return true;
        case VisibleCountEqual:
        case VisibleCountLess:
        case VisibleCountGreater:
        case NonPartyVisibleCountEqual:
        case NonPartyVisibleCountLess:
        case NonPartyVisibleCountGreater:
            answer = VisibleCountAnswer();
            return true;
        case SeesNewPartyMember:
            answer = SeesNewPartyMemberAnswer();
            return true;
        case OnScreen:
            answer = OnScreenAnswer();
            return true;
        default:
            return false;
    }
}

}  // namespace wf
