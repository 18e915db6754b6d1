// The area's object lists: queueing, the upkeep with its three orders,
// stale ids, removals in and outside a session, and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "area/object_id_list.h"
#include "area_objects/container.h"
#include "area_test_support.h"

namespace wf::test {
namespace {

// The kinds of objects the lists order differently.
enum class Kind { Other, Container, LivingCreature, DeadCreature };

class AreaListsTest : public AreaFixture {
protected:
    AreaListsTest() {
        world.areas[0] = std::make_unique<Area>(0);
        area = world.areas[0].get();
    }

    // A registered object of the kind at y, not yet in an area.
    std::int32_t Make(Kind kind, std::int32_t y = 0) {
        AreaObject* object = nullptr;
        if (kind == Kind::Container) {
            object = new Container();
        } else if (kind == Kind::Other) {
            object = new AreaObject();
        } else {
            auto* creature = new Creature();
            creature->baseStateFlags = kind == Kind::DeadCreature ? 0x800 : 0;
            object = creature;
        }
        object->position = {0, y};
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        return id;
    }
    std::int32_t Add(Kind kind, std::uint8_t listKind, std::int32_t y = 0) {
        const std::int32_t id = Make(kind, y);
        ObjectWriteAccess access(&world.objectTable, id);
        const platform::Point point{0, y};
        access.Object()->AddToArea(area, &point, 0, listKind);
        return id;
    }
    void RemoveFromArea(std::int32_t id) {
        ObjectWriteAccess access(&world.objectTable, id);
        access.Object()->RemoveFromArea();
    }
    AreaListPosition PositionOf(std::int32_t id) {
        ObjectReadAccess access(&world.objectTable, id);
        return access.Ok() ? access.Object()->GetListPosition() : AreaListPosition{};
    }
    std::vector<std::int32_t> Ids(std::uint8_t listKind) const { return area->objects[listKind].ToVector(); }

    Area* area = nullptr;
};

TEST_F(AreaListsTest, TheGroundListKeepsItsLayersAndItsTail) {
    const std::int32_t tail = Add(Kind::Other, GroundListKind);
    area->UpdateObjectLists();
    const std::int32_t living = Add(Kind::LivingCreature, GroundListKind);
    const std::int32_t container = Add(Kind::Container, GroundListKind);
    const std::int32_t dead = Add(Kind::DeadCreature, GroundListKind);
    const std::int32_t other = Add(Kind::Other, GroundListKind);
    const std::int32_t secondContainer = Add(Kind::Container, GroundListKind);
    const std::int32_t secondDead = Add(Kind::DeadCreature, GroundListKind);
    const std::int32_t secondLiving = Add(Kind::LivingCreature, GroundListKind);
    area->UpdateObjectLists();
    // From the head: other objects, dead creatures, containers, living
    // creatures, the tail.
    EXPECT_EQ(Ids(GroundListKind), (std::vector<std::int32_t>{other, dead, secondDead, container,
                                                              secondContainer, living, secondLiving, tail}));
    // Every object remembers the node that holds it.
    for (const std::int32_t id : Ids(GroundListKind)) {
        EXPECT_EQ(area->objects[GroundListKind].IdAt(PositionOf(id)), id);
    }
}

TEST_F(AreaListsTest, TheSortedListOrdersByYAndPutsAnEqualAdditionFirst) {
    struct Step {
        std::vector<std::int32_t> ys;       // added in this update
        std::vector<std::size_t> expected;  // indices into all objects added so far
    };
    const std::vector<Step> steps = {
        {{30, 10, 10, 20}, {2, 1, 3, 0}},  // ties: the later addition first
        {{20}, {2, 1, 4, 3, 0}},           // an addition before an equal member
        {{}, {2, 1, 4, 3, 0}},             // no additions: unchanged
    };
    std::vector<std::int32_t> all;
    for (const Step& step : steps) {
        for (const std::int32_t y : step.ys) {
            all.push_back(Add(Kind::LivingCreature, SortedListKind, y));
        }
        area->UpdateObjectLists();
        std::vector<std::int32_t> expected;
        for (const std::size_t index : step.expected) {
            expected.push_back(all[index]);
        }
        EXPECT_EQ(Ids(SortedListKind), expected);
    }
    // A member that moved is re-sorted by the current area every fifth tick.
    {
        ObjectWriteAccess access(&world.objectTable, all[0]);
        access.Object()->position.y = 0;
    }
    world.SetCurrentArea(0);
    world.clock.time = 10;
    area->UpdateObjectLists();
    EXPECT_EQ(Ids(SortedListKind).front(), all[0]);
}

// The order rule over lists long enough that no quick pass puts them
// right: members keep their order among an equal y, additions go before
// the members and the earlier additions of their y. The ys repeat, so that
// ties are many.
TEST_F(AreaListsTest, TheSortedListKeepsItsOrderRuleFromAReversedOrShuffledStart) {
    constexpr std::int32_t Count = 300;
    constexpr std::int32_t DistinctYs = 40;
    enum class Start { Reversed, Shuffled };
    for (const Start start : {Start::Reversed, Start::Shuffled}) {
        SCOPED_TRACE(start == Start::Reversed ? "reversed" : "shuffled");
        std::mt19937 random(7);
        // The ys in the start order: falling (with runs of equal ys), or shuffled.
        auto startYs = [&] {
            std::vector<std::int32_t> ys;
            for (std::int32_t i = 0; i < Count; ++i) {
                ys.push_back((Count - 1 - i) * DistinctYs / Count);
            }
            if (start == Start::Shuffled) {
                std::shuffle(ys.begin(), ys.end(), random);
            }
            return ys;
        };
        // Additions in one update: ascending y, the later addition first
        // among an equal y.
        std::vector<std::int32_t> ids;
        std::vector<std::pair<std::int32_t, std::int32_t>> expectedAdded;  // (y, id)
        for (const std::int32_t y : startYs()) {
            ids.push_back(Add(Kind::Other, SortedListKind, y));
            const auto at = std::find_if(expectedAdded.begin(), expectedAdded.end(),
                                         [y](const auto& e) { return e.first >= y; });
            expectedAdded.insert(at, {y, ids.back()});
        }
        area->UpdateObjectLists();
        std::vector<std::int32_t> expected;
        for (const auto& [y, id] : expectedAdded) {
            expected.push_back(id);
        }
        ASSERT_EQ(Ids(SortedListKind), expected);

        // The members get new ys in the start order of the list as it
        // stands, and are re-sorted: by y, an equal y in the order they had.
        std::vector<std::int32_t> members = Ids(SortedListKind);
        const std::vector<std::int32_t> newYs = startYs();
        std::vector<std::pair<std::int32_t, std::int32_t>> expectedSorted;
        for (std::size_t i = 0; i < members.size(); ++i) {
            ObjectWriteAccess access(&world.objectTable, members[i]);
            access.Object()->position.y = newYs[i];
            expectedSorted.emplace_back(newYs[i], members[i]);
        }
        std::stable_sort(expectedSorted.begin(), expectedSorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        world.SetCurrentArea(0);
        world.clock.time = 5;
        area->UpdateObjectLists();
        expected.clear();
        for (const auto& [y, id] : expectedSorted) {
            expected.push_back(id);
        }
        EXPECT_EQ(Ids(SortedListKind), expected);
        for (const std::int32_t id : Ids(SortedListKind)) {
            EXPECT_EQ(area->objects[SortedListKind].IdAt(PositionOf(id)), id);
        }
        area->objects[SortedListKind].Clear();
    }
}

TEST_F(AreaListsTest, TheOverlayListInsertsBeforeItsTail) {
    const std::int32_t first = Add(Kind::Other, OverlayListKind);
    area->UpdateObjectLists();
    const std::int32_t second = Add(Kind::Other, OverlayListKind);
    const std::int32_t third = Add(Kind::Other, OverlayListKind);
    area->UpdateObjectLists();
    EXPECT_EQ(Ids(OverlayListKind), (std::vector<std::int32_t>{second, third, first}));
}

TEST_F(AreaListsTest, AnObjectAddedAndRemovedInOneUpdateOfASessionLeavesNoTrace) {
    app.isMultiplayer.store(1);
    const std::int32_t kept = Add(Kind::LivingCreature, SortedListKind, 5);
    const std::int32_t gone = Add(Kind::LivingCreature, SortedListKind, 6);
    RemoveFromArea(gone);
    EXPECT_TRUE(area->pendingRemovals[SortedListKind].empty());
    area->UpdateObjectLists();
    EXPECT_EQ(Ids(SortedListKind), (std::vector<std::int32_t>{kept}));
    app.isMultiplayer.store(0);
}

TEST_F(AreaListsTest, AStaleIdIsDroppedWithoutAReport) {
    const std::int32_t stale = Add(Kind::Container, GroundListKind);
    AreaObject* removed = nullptr;
    ASSERT_EQ(world.objectTable.Remove(stale, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    const int assertions = GetAssertionCount();
    area->UpdateObjectLists();
    EXPECT_TRUE(area->objects[GroundListKind].IsEmpty());
    EXPECT_EQ(GetAssertionCount(), assertions);
}

TEST_F(AreaListsTest, ARemovalQueuedTwiceOrLateNeverCorruptsAList) {
    for (const std::uint8_t listKind : {SortedListKind, GroundListKind, OverlayListKind}) {
        SCOPED_TRACE(static_cast<int>(listKind));
        const std::int32_t first = Add(Kind::Other, listKind);
        const std::int32_t second = Add(Kind::Other, listKind);
        const std::int32_t third = Add(Kind::Other, listKind);
        area->UpdateObjectLists();
        const AreaListPosition position = PositionOf(second);
        RemoveFromArea(second);
        area->QueueObjectRemove(position, listKind, second);  // the same node again
        area->UpdateObjectLists();
        area->QueueObjectRemove(position, listKind, second);  // a node that left already
        // A node reused for another id is not taken for the old one.
        const std::int32_t fourth = Add(Kind::Other, listKind);
        area->UpdateObjectLists();
        area->UpdateObjectLists();
        std::vector<std::int32_t> ids = Ids(listKind);
        std::sort(ids.begin(), ids.end());
        std::vector<std::int32_t> expected{first, third, fourth};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        area->objects[listKind].Clear();
    }
}

TEST_F(AreaListsTest, AnObjectThatLeavesBeforeTheUpkeepGetsNoNodeAndOneQueuedTwiceGetsOne) {
    for (const std::uint8_t listKind : {SortedListKind, GroundListKind, OverlayListKind}) {
        SCOPED_TRACE(static_cast<int>(listKind));
        const std::uint8_t otherKind = listKind == SortedListKind ? GroundListKind : SortedListKind;
        const std::int32_t kept = Add(Kind::Other, listKind);
        // Added and gone again before any upkeep.
        const std::int32_t gone = Add(Kind::Other, listKind);
        RemoveFromArea(gone);
        // Added, gone and added again: queued twice.
        const std::int32_t back = Add(Kind::Other, listKind);
        RemoveFromArea(back);
        {
            ObjectWriteAccess access(&world.objectTable, back);
            const platform::Point point{0, 0};
            access.Object()->AddToArea(area, &point, 0, listKind);
        }
        // Added, gone and added to another list.
        const std::int32_t moved = Add(Kind::Other, listKind);
        RemoveFromArea(moved);
        {
            ObjectWriteAccess access(&world.objectTable, moved);
            const platform::Point point{0, 0};
            access.Object()->AddToArea(area, &point, 0, otherKind);
        }
        area->UpdateObjectLists();
        std::vector<std::int32_t> ids = Ids(listKind);
        std::sort(ids.begin(), ids.end());
        std::vector<std::int32_t> expected{kept, back};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(Ids(otherKind), std::vector<std::int32_t>{moved});
        EXPECT_TRUE(PositionOf(gone).IsNone());
        // The one node of the object queued twice is the one it holds.
        RemoveFromArea(back);
        area->UpdateObjectLists();
        EXPECT_EQ(Ids(listKind), std::vector<std::int32_t>{kept});
        for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
            area->objects[kind].Clear();
        }
    }
}

TEST_F(AreaListsTest, ABadListKindIsReportedAndNothingQueued) {
    const int assertions = GetAssertionCount();
    area->QueueObjectAdd(5, 3);
    area->QueueObjectRemove(AreaListPosition{1, 0, 1}, 7, 5);
    EXPECT_EQ(GetAssertionCount(), assertions + 2);
    for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
        EXPECT_TRUE(area->pendingAdditions[kind].IsEmpty());
        EXPECT_TRUE(area->pendingRemovals[kind].empty());
    }
}

TEST_F(AreaListsTest, UnloadingTakesEveryObjectOutOfTheGame) {
    Area& loaded = LoadArea(1, FullArea().Build());
    ASSERT_EQ(loaded.isLoaded.load(), 1);
    loaded.UpdateObjectLists();
    const std::vector<std::int32_t> ground = loaded.objects[GroundListKind].ToVector();
    loaded.Unload();
    EXPECT_EQ(loaded.isLoaded.load(), 0);
    EXPECT_EQ(loaded.wed, nullptr);
    EXPECT_EQ(loaded.partyDrawLimit.load(), 0);
    for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
        EXPECT_TRUE(loaded.objects[kind].IsEmpty());
    }
    for (const std::int32_t id : ground) {
        ObjectReadAccess access(&world.objectTable, id);
        EXPECT_FALSE(access.Ok());
    }
}

TEST_F(AreaListsTest, ADyingCurrentAreaHandsOverToThePartyElsewhere) {
    world.areas[1] = std::make_unique<Area>(1);
    Area* other = world.areas[1].get();
    const std::int32_t member = Make(Kind::LivingCreature);
    {
        ObjectWriteAccess access(&world.objectTable, member);
        const platform::Point point{1, 1};
        access.Object()->AddToArea(other, &point, 0, SortedListKind);
    }
    world.partyOrder[0] = member;
    world.SetCurrentArea(0);
    area->Activate();
    world.areas[0].reset();
    EXPECT_EQ(world.currentAreaSlot, 1);
    EXPECT_EQ(other->active, 1);

    // With nobody elsewhere the dying area is not activated again and the
    // world keeps no current area.
    world.partyOrder[0] = NoObjectId;
    world.SetCurrentArea(1);
    world.areas[1].reset();
    EXPECT_EQ(world.GetCurrentArea(), nullptr);
}

}  // namespace
}  // namespace wf::test
