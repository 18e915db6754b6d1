// Tile switches: the cells of the record's state are blocked when the switch
// is built, each toggle frees the old state's cells and blocks the new
// one's, the tiles are wanted in the state's picture, and the save keeps
// the state and the cells.
#include "area_objects/tile_switch_object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "region_test_support.h"

namespace wf::test {
namespace {

using OccupancyBits::Blocker0;
using OccupancyBits::Blocker8;

// Builds switches over a small shared cell table and reads the blocking marks straight from the
// area's search map.
class TileSwitchTest : public RegionTest {
protected:
    // Cells: two off-state cells, then one on-state cell, in the table.
    TileSwitchObject* Build(std::uint32_t flags, std::uint16_t offCount = 2, std::uint16_t onCount = 1) {
        AreaTileSwitchRecord record{};
        // Copied without a terminating null. The zeroed record supplies the zeros after the name.
        std::memcpy(record.name, "Switch1", 7);
        std::memcpy(record.doorName, "DOOR9", 5);
        record.flags = flags;
        // A run is a first index and a count into the table: 0 and 2 pick entries 0 and 1 for the
        // off state, 2 and 1 pick entry 2 for the on state.
        record.offCellsFirst = 0;
        record.offCellsCount = offCount;
        record.onCellsFirst = 2;
        record.onCellsCount = onCount;
        // A marker in bytes the other tests do not look at. The save test expects to find it
        // again.
        record.bytes38[0] = 0x5A;
        TileSwitchObject* object = TileSwitchObject::Construct(&TheArea(), &record, table_.data(),
                                                               static_cast<std::uint32_t>(table_.size()));
        ApplyLists();
        return object;
    }
    std::uint8_t Marks(const AreaPoint& cell) const {
        return GetWorldConst().areas[0]->searchMap.GetOccupancy(cell.x, cell.y);
    }
    // GetWorld is not const, so the cast lets the const helpers use it. They only read through the
    // result.
    const World& GetWorldConst() const { return const_cast<TileSwitchTest*>(this)->GetWorld(); }
    // Whether the off cells and the on cell carry the mark.
    void ExpectBlocked(bool offBlocked, bool onBlocked, std::uint8_t mark) const {
        // Both sides are masked to one mark, so other bits in the cell cannot disturb the
        // comparison.
        EXPECT_EQ(Marks(table_[0]) & mark, offBlocked ? mark : 0);
        EXPECT_EQ(Marks(table_[1]) & mark, offBlocked ? mark : 0);
        EXPECT_EQ(Marks(table_[2]) & mark, onBlocked ? mark : 0);
    }

    // The last point lies outside the map and serves the test of runs that reach past the usable
    // cells.
    std::vector<AreaPoint> table_{{3, 4}, {5, 6}, {7, 8}, {400, 400}};
};

// Walks through on, off, on, off for each kind of blocking. Both kinds follow the same cells and
// differ only in the mark they set.
TEST_F(TileSwitchTest, EachToggleSwapsTheBlockedCellsAndTheWantedTiles) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint8_t mark;
    };
    const Case cases[] = {{"hard", 0, Blocker0}, {"soft", TileSwitchFlag::SoftBlocking, Blocker8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileSwitchObject* object = Build(c.flags | TileSwitchFlag::SwitchOn);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsOn());
        ExpectBlocked(false, true, c.mark);
        EXPECT_EQ(object->tiles.wantedState.load(), DoorTiles::AlternateTileMask);
        object->Toggle();
        ExpectBlocked(true, false, c.mark);
        EXPECT_EQ(object->tiles.wantedState.load(), DoorTiles::OwnTileState);
        object->Toggle();
        ExpectBlocked(false, true, c.mark);
        // The other mark is never touched.
        const std::uint8_t other = c.mark == Blocker0 ? Blocker8 : Blocker0;
        EXPECT_EQ(Marks(table_[2]) & other, 0);
        object->Toggle();  // leaves the next case a clear map
        object->RemoveFromArea();
        // Removing the switch does not free its cells: the off cells stay blocked.
        ExpectBlocked(true, false, c.mark);
        // The next case uses the same area, so the remaining marks are cleared by hand. The last
        // argument carries the SoftBlocking bit, or 0 for the hard case, to match the mark that
        // was set.
        TheArea().searchMap.ClearBlockers(object->offCells.data(),
                                          static_cast<std::uint16_t>(object->offCells.size()),
                                          static_cast<std::int32_t>(c.flags & TileSwitchFlag::SoftBlocking));
    }
}

TEST_F(TileSwitchTest, ASwitchBuiltOffBlocksItsOffCellsAndJoinsTheDoorTiles) {
    TileSwitchObject* object = Build(0);
    ExpectBlocked(true, false, Blocker0);
    EXPECT_EQ(object->tiles.wantedState.load(), DoorTiles::OwnTileState);
    ASSERT_EQ(TheArea().tileObjects.size(), 1u);
    // The list points at a member inside the switch, so the entry must go before the switch does.
    // RemoveFromArea takes it out.
    EXPECT_EQ(TheArea().tileObjects[0], &object->tiles);
    EXPECT_EQ(object->GetObjectType(), TileSwitchTypeCode);
    EXPECT_EQ(object->GetListKind(), VisualListKind);
    const VariableEntry* named = TheArea().GetObjectNames().Find("Switch1");
    ASSERT_NE(named, nullptr);
    // The switch's name is entered among the area's object names with its id as the value.
    EXPECT_EQ(named->value, object->id);
    object->RemoveFromArea();
    EXPECT_TRUE(TheArea().tileObjects.empty());
}

TEST_F(TileSwitchTest, ASwitchWithoutCellsOnlyChangesTiles) {
    // Counts of 0 give empty runs even though the table is passed and the on run still starts at
    // index 2.
    TileSwitchObject* object = Build(0, 0, 0);
    EXPECT_TRUE(object->offCells.empty());
    EXPECT_TRUE(object->onCells.empty());
    object->Toggle();
    EXPECT_TRUE(object->IsOn());
    EXPECT_EQ(object->tiles.wantedState.load(), DoorTiles::AlternateTileMask);
    ExpectBlocked(false, false, Blocker0);
}

TEST_F(TileSwitchTest, CellRunsBeyondTheTableAreCutAndCellsOffTheMapIgnored) {
    AreaTileSwitchRecord record{};
    record.onCellsFirst = 2;
    // From index 2 a table of four leaves two entries, so the 40 is cut to 2.
    record.onCellsCount = 40;  // runs past the four entries
    record.flags = TileSwitchFlag::SwitchOn;
    TileSwitchObject* object = TileSwitchObject::Construct(&TheArea(), &record, table_.data(),
                                                           static_cast<std::uint32_t>(table_.size()));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->onCells.size(), 2u);  // (7, 8) and (400, 400), which lies off the map
    // ApplyLists has not run here, so the mark shows that construction itself blocks the cells.
    EXPECT_EQ(Marks(table_[2]) & Blocker0, Blocker0);
    // The start lies far past the table, and start plus count wraps in 32 bits to 0xFFEF. The
    // result must be an empty run, with nothing read from the table.
    record.offCellsFirst = 0xFFFFFFF0u;
    record.offCellsCount = 0xFFFF;
    EXPECT_TRUE(TileSwitchObject::Construct(&TheArea(), &record, table_.data(), 4)->offCells.empty());
}

TEST_F(TileSwitchTest, TheSaveKeepsAToggledStateTheCellsAndTheUnreadBytes) {
    TileSwitchObject* object = Build(TileSwitchFlag::SoftBlocking);
    // The switch was built off, so the saved SwitchOn flag must come from the current state and
    // not from the record it was built with.
    object->Toggle();
    AreaSavedRecord saved;
    object->SaveToRecord(saved);
    ASSERT_EQ(saved.bytes.size(), sizeof(AreaTileSwitchRecord));
    AreaTileSwitchRecord back{};
    std::memcpy(&back, saved.bytes.data(), sizeof back);
    EXPECT_EQ(back.flags, TileSwitchFlag::SoftBlocking | TileSwitchFlag::SwitchOn);
    EXPECT_EQ(back.bytes38[0], 0x5A);
    EXPECT_EQ(std::string(back.doorName, 5), "DOOR9");
    // The cells are saved as two separate lists, the off cells first and the on cells second,
    // rather than as indices into the old table.
    ASSERT_EQ(saved.pointLists.size(), 2u);
    EXPECT_EQ(saved.pointLists[0].size(), 2u);
    ASSERT_EQ(saved.pointLists[1].size(), 1u);
    EXPECT_EQ(saved.pointLists[1][0].x, 7);
}

}  // namespace
}  // namespace wf::test
