#pragma once
// What the area's object searches share: the perspective distances, the
// read of a candidate (at once, no retry: a candidate that cannot be read now
// is skipped) and the tests of a present creature.
#include <cstdint>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/object_table.h"
#include "platform/rect.h"

namespace wf {

class Creature;

namespace area_search {

// The y of a point as the searches compare it: vertical distances weigh 4/3.
constexpr std::int64_t PerspectiveY(std::int32_t y) {
    return static_cast<std::int64_t>(y) * 4 / 3;
}
constexpr std::int64_t Squared(std::int64_t value) {
    return value * value;
}
inline std::int64_t SquaredDistance(const platform::Point& centre, std::int64_t centreY,
                                    const platform::Point& other) {
    return Squared(static_cast<std::int64_t>(other.x) - centre.x) + Squared(PerspectiveY(other.y) - centreY);
}

// A candidate read with thread class Game, released when it goes.
class CandidateRead {
public:
    CandidateRead(ObjectTable* table, std::int32_t id);
    ~CandidateRead();
    CandidateRead(const CandidateRead&) = delete;
    CandidateRead& operator=(const CandidateRead&) = delete;
    AreaObject* Get() const { return object_; }

private:
    ObjectTable* table_;
    std::int32_t id_;
    AreaObject* object_ = nullptr;
};

// The object table of the area's world (the application's before the area
// is loaded); null without either.
ObjectTable* TableOf(const Area& area);

bool IsCreature(AreaObject& object);
// A creature with an animation object that is shown; a creature without
// one is reported and fails.
bool HasShownAnimation(Creature& creature);
// Non-creatures pass; creatures must be fully present and shown.
bool IsPresentOrNotCreature(AreaObject& object);
// The active statistics' state bits of a creature.
std::uint32_t StateFlagsOf(Creature& creature);
// 1 when one of the creature's target filters matches the identity.
bool TargetFiltersMatch(Creature& creature, const ObjectSpecifier& identity);

// The ranked answers of a search: n + 1 squared distances in ascending order
// and their ids. Rank n is 8-bit, so the arrays are fixed (no allocation).
class RankTable {
public:
    RankTable(std::uint8_t rank, std::int64_t radiusSquared);
    // The distance at position n: a candidate must come below it.
    std::int64_t Bound() const { return distances_[last_]; }
    // Inserts before the first entry farther than the distance (an equal
    // distance goes after the earlier candidate); nothing when none is.
    void InsertAfterEqual(std::int32_t id, std::int64_t distance);
    // The first position whose distance is at least the candidate's (an
    // equal distance goes before), or -1.
    int PositionBeforeEqual(std::int64_t distance) const;
    void InsertAt(int position, std::int32_t id, std::int64_t distance);
    // The id at the highest position that holds one, or none.
    std::int32_t Answer() const;

private:
    std::size_t last_;
    std::int64_t distances_[256];
    std::int32_t ids_[256];
};

}  // namespace area_search
}  // namespace wf
