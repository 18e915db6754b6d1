// The area's object searches: rank and radius of the designating search and
// of the nearest-objects walk, their tie orders, the creature tests, line of
// sight, the collecting searches, the container under a point, and the
// specifier lookups that use them.
#include <gtest/gtest.h>

#include <vector>

#include "area_runtime_test_support.h"
#include "scripts/object_specifier.h"

namespace wf::test {
namespace {

// Places creatures around an actor in a freshly built area and checks which ids the area's
// searches answer. Designate searches from the actor and Nearest from a bare point, both with the
// same filter, so one placement can be put to both and their answers compared. ApplyLists has to
// follow the placements, since the searches walk the lists; the container search also looks at the
// queue. Vertical distances count 4/3 in perspective, so 30 in y is 40 for a radius. A search
// without a match answers NoneObjectId.
constexpr std::uint8_t ActorGeneral = 1;
constexpr std::uint8_t TargetGeneral = 5;
constexpr std::uint8_t OtherGeneral = 6;

// Only the general byte is narrowed, so the other fields admit anything. The actor has general 1
// and therefore cannot turn up as its own target.
ObjectSpecifier TargetFilter() {
    ObjectSpecifier filter = ObjectSpecifier::Any;
    filter.general = TargetGeneral;
    return filter;
}

class ObjectSearchTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea();
    }
    std::int32_t PlaceCreature(platform::Point point, std::uint8_t general = TargetGeneral,
                               std::uint8_t listKind = SortedListKind) {
        Creature* creature = NewCreature();
        creature->identity.general = general;
        return Place(creature, point, listKind);
    }
    // Remembers the id in actor_, which Designate searches from, so a test calls this before
    // Designate.
    std::int32_t PlaceActor(platform::Point point, std::uint8_t listKind = SortedListKind) {
        actor_ = PlaceCreature(point, ActorGeneral, listKind);
        return actor_;
    }
    std::int32_t Designate(std::int16_t radius, std::uint8_t rank, std::uint8_t lineOfSight = 0,
                           std::uint8_t includeAll = 0, std::uint8_t skipState1 = 0) {
        // The rank is the last argument of the search although it comes second in this helper, and
        // the flags between them are plain bytes that the compiler would let be swapped.
        return TheArea().FindObjectForSpecifier(actor_, TargetFilter(), radius, RuntimeSightCosts,
                                                lineOfSight, includeAll, skipState1, rank);
    }
    std::int32_t Nearest(platform::Point centre, std::int16_t radius, std::uint8_t rank) {
        const ObjectSpecifier filter = TargetFilter();
        Area::NearestObjectsQuery query;
        query.centre = centre;
        // The query only points at the filter, so the local must outlive the call below.
        query.filter = &filter;
        query.radius = radius;
        query.costTable = RuntimeSightCosts;
        query.rank = rank;
        return TheArea().FindNearestObjects(query);
    }
    // The cast is unchecked: pass only ids that were placed as creatures.
    Creature& CreatureOf(std::int32_t id) { return static_cast<Creature&>(*Peek(id)); }

    std::int32_t actor_ = NoneObjectId;
};

TEST_F(ObjectSearchTest, RanksCountFromTheNearestAndTheLastFoundAnswersWhenFewerMatch) {
    PlaceActor({100, 100});
    const std::int32_t near = PlaceCreature({110, 100});
    const std::int32_t far = PlaceCreature({100, 130});  // 40 away in perspective
    PlaceCreature({105, 100}, OtherGeneral);
    ApplyLists();
    struct Case {
        std::uint8_t rank;
        std::int32_t expected;
    };
    // The distances are 10 and 40. The creature of the other general, only 5 away, takes no rank,
    // so rank 2 has just two matches to count and falls back to the farther one.
    for (const Case& c : {Case{0, near}, Case{1, far}, Case{2, far}}) {
        EXPECT_EQ(Designate(100, c.rank), c.expected) << "rank " << int{c.rank};
        EXPECT_EQ(Nearest({100, 100}, 100, c.rank), c.expected) << "rank " << int{c.rank};
    }
}

TEST_F(ObjectSearchTest, TheRadiusAdmitsItsOwnSquareAndNothingBeyond) {
    PlaceActor({100, 99});
    // y 99 and 129 are 132 and 172 in perspective: 40 apart.
    const std::int32_t onTheRadius = PlaceCreature({100, 129});
    ApplyLists();
    EXPECT_EQ(Designate(40, 0), onTheRadius);
    EXPECT_EQ(Designate(39, 0), NoneObjectId);
    EXPECT_EQ(Nearest({100, 99}, 40, 0), onTheRadius);
    EXPECT_EQ(Nearest({100, 99}, 39, 0), NoneObjectId);
}

TEST_F(ObjectSearchTest, EqualDistancesRankTheFirstMetAheadInTheSweepAndTheLastMetInTheWalk) {
    PlaceActor({100, 100});
    // 12 above and 12 below the actor in perspective (121, 133, 145): the
    // sweep meets the one above first, the walk from the head too.
    const std::int32_t above = PlaceCreature({100, 91});
    const std::int32_t below = PlaceCreature({100, 109});
    ApplyLists();
    EXPECT_EQ(Designate(50, 0), above);
    EXPECT_EQ(Designate(50, 1), below);
    // In the walk a later object at an equal distance goes ahead of the earlier one, so the two
    // ranks come out the other way round than in the sweep.
    EXPECT_EQ(Nearest({100, 100}, 50, 0), below);
    EXPECT_EQ(Nearest({100, 100}, 50, 1), above);
}

TEST_F(ObjectSearchTest, AnActorOutsideTheSortedListIsSearchedAroundItsPosition) {
    // In the ground list the actor has no node in the sorted list for a sweep to start from, so
    // its position must serve as the centre.
    PlaceActor({100, 100}, GroundListKind);
    const std::int32_t target = PlaceCreature({120, 100});
    ApplyLists();
    EXPECT_EQ(Designate(50, 0), target);
}

TEST_F(ObjectSearchTest, TheCreatureTestsKeepCreaturesOut) {
    PlaceActor({100, 100});
    const std::int32_t target = PlaceCreature({110, 100});
    ApplyLists();
    struct Case {
        const char* name;
        // Receives the actor's identity because the hidden row has to put exactly that actor into
        // the target's filters.
        void (*change)(Creature&, const ObjectSpecifier& actorIdentity);
        std::uint8_t includeAll;
        std::uint8_t skipState1;
        bool found;
    };
    // Including all lifts the state 0x10 test but not the target filter: the hidden row asks for
    // it and still finds nothing. State 0x1 hides the creature only when the skip flag is passed.
    const Case cases[] = {
        {"plain", [](Creature&, const ObjectSpecifier&) {}, 0, 0, true},
        {"hidden from the actor",
         [](Creature& c, const ObjectSpecifier& actor) { c.GetActiveStats().targetFilters.AddTail(actor); },
         1, 0, false},
        {"state 0x10", [](Creature& c, const ObjectSpecifier&) { c.GetActiveStats().stateFlags = 0x10; }, 0,
         0, false},
        {"state 0x10, all included",
         [](Creature& c, const ObjectSpecifier&) { c.GetActiveStats().stateFlags = 0x10; }, 1, 0, true},
        {"search block", [](Creature& c, const ObjectSpecifier&) { c.GetActiveStats().searchBlock = 1; }, 0,
         0, false},
        {"state 0x1 skipped",
         [](Creature& c, const ObjectSpecifier&) { c.GetActiveStats().stateFlags = 0x1; }, 0, 1, false},
        {"state 0x1 kept", [](Creature& c, const ObjectSpecifier&) { c.GetActiveStats().stateFlags = 0x1; },
         0, 0, true},
        {"third presence flag clear", [](Creature& c, const ObjectSpecifier&) { c.activeFlag3 = 0; }, 0, 0,
         false},
        {"not fully present", [](Creature& c, const ObjectSpecifier&) { c.activeFlag1 = 0; }, 0, 0, false},
    };
    for (const Case& c : cases) {
        Creature& creature = CreatureOf(target);
        // All rows share one creature, so stats and presence flags are reset first; otherwise a
        // state set by one row would decide the next.
        creature.GetActiveStats() = CreatureDerivedStats{};
        creature.activeFlag1 = creature.activeFlag3 = 1;
        c.change(creature, *Peek(actor_)->GetIdentity());
        EXPECT_EQ(Designate(50, 0, 0, c.includeAll, c.skipState1) == target, c.found) << c.name;
    }
}

TEST_F(ObjectSearchTest, ACreatureWithoutAnAnimationIsSkippedAfterAReport) {
    PlaceActor({100, 100});
    Creature* unseen = NewCreature(0, false);
    unseen->identity.general = TargetGeneral;
    // Stands 5 from the actor against 30 for the other creature, so it would win rank 0 if it were
    // not passed over.
    Place(unseen, {105, 100});
    const std::int32_t seen = PlaceCreature({130, 100});
    ApplyLists();
    // Drops whatever was reported during the setup, so that the count below belongs to the one
    // search.
    reports_.clear();
    EXPECT_EQ(Designate(50, 0), seen);
    EXPECT_EQ(reports_.size(), 1u);
    reports_.clear();
    EXPECT_EQ(Nearest({100, 100}, 50, 0), seen);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(ObjectSearchTest, AWallBetweenHidesTheCandidateFromASightedSearch) {
    std::vector<std::string> rows(20, std::string(20, '.'));
    // The wall fills the column from the top row to the bottom one, leaving no gap above or below
    // the line of sight.
    for (auto& row : rows) {
        row[8] = '#';
    }
    // Replaces the area built in SetUp, so it has to come before the creatures are placed.
    BuildArea(rows);
    PlaceActor({100, 100});
    const std::int32_t behind = PlaceCreature({160, 100});
    ApplyLists();
    // The distance is 60, well inside the radius, so the wall alone makes the difference between
    // the two calls.
    EXPECT_EQ(Designate(100, 0, 0), behind);
    EXPECT_EQ(Designate(100, 0, 1), NoneObjectId);
}

TEST_F(ObjectSearchTest, TheNearestCreatureOfANameIsFoundAroundTheActor) {
    PlaceActor({100, 100});
    const std::int32_t nearOther = PlaceCreature({105, 100});
    const std::int32_t named = PlaceCreature({130, 100});
    const std::int32_t namedFar = PlaceCreature({180, 100});
    ApplyLists();
    CreatureOf(named).dialogueName = ResourceName("GUARD");
    CreatureOf(namedFar).secondDialogueName = ResourceName("GUARD");
    // The unnamed creature is nearest at 5, yet the answer is the one at 30 that bears the name.
    // The radius of 20 in the next call shuts that one out too.
    EXPECT_EQ(TheArea().FindNearestInActorList({actor_, ResourceName("GUARD"), 200}), named);
    EXPECT_EQ(TheArea().FindNearestInActorList({actor_, ResourceName("GUARD"), 20}), NoneObjectId);
    static_cast<void>(nearOther);
}

TEST_F(ObjectSearchTest, CollectingSearchesGatherEveryMatchInRange) {
    PlaceActor({100, 100});
    const std::int32_t a = PlaceCreature({110, 100});
    // Its 20 in y count as 27 (133 to 160), still inside the radius of 40.
    const std::int32_t b = PlaceCreature({100, 120});
    PlaceCreature({200, 100});                                           // out of range
    const std::int32_t other = PlaceCreature({105, 100}, OtherGeneral);  // no match
    Creature* dead = NewCreature();
    dead->identity.general = TargetGeneral;
    dead->GetActiveStats().stateFlags = CreatureStateDead;
    const std::int32_t onGround = Place(dead, {110, 110}, GroundListKind);
    ApplyLists();
    const auto sorted = [](std::vector<std::int32_t> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::vector<std::int32_t> out;
    TheArea().CollectMatchingInRange({100, 100}, TargetFilter(), 40, RuntimeSightCosts, out, 1, 0);
    EXPECT_EQ(sorted(out), sorted({a, b}));
    // Emptied between the searches, so each comparison sees the ids of one call alone.
    out.clear();
    // Takes the actor's list position as well as the centre, so the actor must already hold a
    // node, which ApplyLists gave it.
    TheArea().CollectObjectsInRange(Peek(actor_)->GetListPosition(), {100, 100}, TargetFilter(), 40,
                                    RuntimeSightCosts, out, 0, 0);
    EXPECT_EQ(sorted(out), sorted({a, b}));
    out.clear();
    TheArea().CollectMatchingInRangeKind1({100, 100}, TargetFilter(), 40, RuntimeSightCosts, out, 0, 0, 0);
    EXPECT_TRUE(out.empty()) << "dead creatures only with the flag";
    TheArea().CollectMatchingInRangeKind1({100, 100}, TargetFilter(), 40, RuntimeSightCosts, out, 0, 1, 0);
    EXPECT_EQ(out, std::vector<std::int32_t>{onGround});
    out.clear();
    // The long side runs where x + y is 220. The creature b at (100, 120) lies exactly on it and
    // is still taken; the one at (200, 100) lies far outside. The bounds passed below end at 131,
    // one past the largest coordinate.
    const platform::Point triangle[] = {{90, 90}, {130, 90}, {90, 130}};
    TheArea().CollectObjectsInPolygon({90, 90, 131, 131}, triangle, 3, RuntimeSightCosts, out);
    EXPECT_EQ(sorted(out), sorted({actor_, a, b, other})) << "the polygon takes every kind";
}

TEST_F(ObjectSearchTest, TheContainerUnderAPointIsFoundInTheGroundListAndItsQueue) {
    const std::int32_t listed = Place(NewContainer({10, 10, 30, 30}), {20, 20}, GroundListKind);
    ApplyLists();
    // Placed after ApplyLists on purpose: it must still be waiting in the queue when the search
    // runs.
    const std::int32_t queued = Place(NewContainer({50, 50, 70, 70}), {60, 60}, GroundListKind);
    EXPECT_EQ(TheArea().FindContainerAt({15, 15}), listed);
    // The y of 70 is the container's own edge, which counts as inside.
    EXPECT_EQ(TheArea().FindContainerAt({60, 70}), queued);
    EXPECT_EQ(TheArea().FindContainerAt({40, 40}), NoneObjectId);
}

TEST_F(ObjectSearchTest, ASpecifierWithoutAnIdDesignatesTheNearestMatchOfTheActorsArea) {
    PlaceActor({100, 100});
    PlaceCreature({150, 100});
    const std::int32_t nearest = PlaceCreature({120, 100});
    ApplyLists();
    AreaObject* actor = Peek(actor_);
    AreaObject* found = TargetFilter().FindObject(actor, false);
    // Stops the test on a null result, which the lines below would otherwise follow.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, nearest);
    // The lookup returns with read access to the object held, so it has to be given back here,
    // after the last use of the pointer.
    GetWorld().objectTable.ReleaseRead(found->id, ThreadClass::Game, -1);
}

}  // namespace
}  // namespace wf::test
