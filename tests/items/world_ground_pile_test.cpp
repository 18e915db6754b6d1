// The ground pile at an object's cell: one pile a cell, found again while
// empty, any container's area taken as it stands, nothing for an object that
// cannot be read.
#include <gtest/gtest.h>

#include "area_objects/container.h"
#include "core/object_access.h"
#include "support/party_fixture.h"

namespace wf::test {
namespace {

class GroundPileTest : public PartyFixture {
protected:
    Container& PileOf(std::int32_t id) {
        ObjectReadAccess access(&world.objectTable, id);
        auto* container = access.Ok() ? dynamic_cast<Container*>(access.Object()) : nullptr;
        EXPECT_NE(container, nullptr) << "no container of id " << id;
        return *container;
    }
    std::size_t GroundObjectCount() {
        TheArea().UpdateObjectLists();
        return TheArea().objects[GroundListKind].ToVector().size();
    }
};

TEST_F(GroundPileTest, TwoObjectsInOneCellShareOnePileOverTheCell) {
    const Creature& first = Seat({37, 29});
    const Creature& second = Seat({46, 35});  // the same cell (32..47, 24..35)
    const std::int32_t pileId = world.GetOrCreateGroundPile(first.id);
    ASSERT_NE(pileId, NoObjectId);
    const Container& pile = PileOf(pileId);
    EXPECT_TRUE(pile.IsGroundPile());
    // The cell's centre (40, 30), half a cell each way and one pixel more.
    EXPECT_EQ(pile.bounds, (platform::Rect{32, 24, 49, 37}));
    EXPECT_EQ(world.GetOrCreateGroundPile(second.id), pileId);
    EXPECT_EQ(GroundObjectCount(), 1u);
}

TEST_F(GroundPileTest, AnEmptiedPileIsStillTheCellsPile) {
    const Creature& creature = Seat({100, 100});
    const std::int32_t pileId = world.GetOrCreateGroundPile(creature.id);
    ASSERT_NE(pileId, NoObjectId);
    {
        ObjectWriteAccess access(&world.objectTable, pileId);
        ASSERT_TRUE(access.Ok());
        access.Object()->Update();  // no longer fresh, and empty
    }
    EXPECT_EQ(world.GetOrCreateGroundPile(creature.id), pileId);
    EXPECT_EQ(GroundObjectCount(), 1u);
}

TEST_F(GroundPileTest, AnyContainerUnderTheObjectIsTheAnswer) {
    const Container* chest = Container::ConstructGroundPile(&TheArea(), {0, 0, 120, 100});
    ASSERT_NE(chest, nullptr);
    const std::int32_t chestId = chest->id;
    PileOf(chestId).kind = 1;  // a chest, not a pile
    const Creature& creature = Seat({70, 50});
    EXPECT_EQ(world.GetOrCreateGroundPile(creature.id), chestId);
    // Beyond the chest a pile of its own.
    const Creature& outside = Seat({200, 150});
    const std::int32_t pileId = world.GetOrCreateGroundPile(outside.id);
    EXPECT_NE(pileId, chestId);
    EXPECT_EQ(GroundObjectCount(), 2u);
}

TEST_F(GroundPileTest, AnObjectThatCannotBeReadMakesNothing) {
    EXPECT_EQ(world.GetOrCreateGroundPile(NoObjectId), NoObjectId);
    EXPECT_EQ(world.GetOrCreateGroundPile(0x7FFF0001), NoObjectId);
    const Creature& nowhere = SeatNowhere();
    EXPECT_EQ(world.GetOrCreateGroundPile(nowhere.id), NoObjectId);
    EXPECT_EQ(GroundObjectCount(), 0u);
}

TEST_F(GroundPileTest, FindAreaKnowsOnlyLoadedAreas) {
    EXPECT_EQ(world.FindArea("NOTLOADED"), nullptr);
}

}  // namespace
}  // namespace wf::test
