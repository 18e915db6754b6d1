// Door tiles: binding a named door of the tile map and switching its cells
// and polygon lists at the area's drawing.
#include "area/door_tiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "authoring/tile_map_writer.h"
#include "door_tiles_fixture.h"
#include "engine/diagnostics.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

using Replacement = AreaView::TileReplacement;

// Exercises how a door's tiles are bound and switched: Init finds the door by name and sets its
// polygon lists at once, a change of wantedState or a Toggle only records a wish, and Apply
// carries it out on the map and lists the tile swaps in the view. The fixture gives each test its
// own map, because Init and Apply write into the image itself. Tests compare swaps, cell states
// and polygon flags or, where nothing may change, the image byte for byte. Names are zero-filled:
// "DOOR0" becomes five letters and three zero bytes.
DoorTiles::Name MakeName(const std::string& text) {
    DoorTiles::Name name{};
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
    return name;
}

class DoorTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests provoke reports on purpose and read them from GetAssertionCount. The
        // setting outlasts the test, so TearDown turns it back on.
        SetReportsToStandardError(false);
        // The helpers and tests read through wed_.header, so a failed Demand must keep the test
        // body from running.
        ASSERT_NE(wed_.Demand(), nullptr);
    }
    void TearDown() override {
        wed_.Release();
        SetReportsToStandardError(true);
    }

    // Reads the flags straight from the image, at the list's offset from the header. The door must
    // be one the map answers, as the entry is used without a null check; a count of 0 gives an
    // empty vector.
    std::vector<std::uint8_t> PolygonFlags(std::uint16_t door, bool second) const {
        const WedDoor* entry = wed_.GetDoor(door);
        const std::uint32_t offset = second ? entry->secondSetOffset : entry->firstSetOffset;
        const std::uint16_t count = second ? entry->secondSetPolygonCount : entry->firstSetPolygonCount;
        std::vector<std::uint8_t> flags;
        for (std::uint16_t i = 0; i < count; ++i) {
            flags.push_back(reinterpret_cast<const WedWallPolygon*>(wed_.header + offset)[i].flags);
        }
        return flags;
    }
    // The cell must lie inside overlay 0, here 0 to 3, because the result is dereferenced
    // directly.
    std::uint16_t CellState(std::int32_t cell) const { return wed_.GetTileCellByIndex(0, cell)->stateBits; }

    WedFile wed_{authoring::BuildWedImage(test::DoorSpec())};
    AreaView view_{128, 128};
    // Holds plain pointers and owns none of them; it exists to give Init an iterator to remember.
    std::list<DoorTiles*> members_;
};

TEST_F(DoorTilesTest, InitBindsTheDoorOfTheWholeNameAndSetsItsPolygonLists) {
    DoorTiles tiles;
    members_.push_back(&tiles);
    // DOOR0 stands first in the map and is a prefix of this name, so a comparison that stopped at
    // its end would bind index 0 instead of 1.
    tiles.Init(&wed_, MakeName("DOOR01"), members_.begin(), 1);
    EXPECT_EQ(tiles.doorIndex, 1u);
    EXPECT_EQ(tiles.wantedState, 1);
    EXPECT_EQ(tiles.appliedState, 1);
    EXPECT_EQ(tiles.listPosition, members_.begin());
    // The spec gives the first list flags 0x02 and 0x03 and the second 0x01. State 1 clears bit
    // 0x02 in the first list and sets it in the second, while bit 0x01 is kept.
    EXPECT_EQ(PolygonFlags(1, false), (std::vector<std::uint8_t>{0x00, 0x01})) << "first list active";
    EXPECT_EQ(PolygonFlags(1, true), (std::vector<std::uint8_t>{0x03})) << "second list skipped";

    DoorTiles prefix;
    prefix.Init(&wed_, MakeName("DOOR0"), {}, 1);
    EXPECT_EQ(prefix.doorIndex, 0u) << "all 8 bytes are compared";
}

TEST_F(DoorTilesTest, ApplySwitchesEveryCellAndSwapsTheListsBothWays) {
    DoorTiles tiles;
    tiles.Init(&wed_, MakeName("DOOR01"), {}, 1);
    // Init has left appliedState at 1, equal to the wanted state, so this draw has nothing to do.
    tiles.Apply(view_);
    EXPECT_TRUE(view_.replacedTiles.empty()) << "wanted and applied agree";

    tiles.wantedState = DoorTiles::AlternateTileMask;
    tiles.Apply(view_);
    EXPECT_EQ(tiles.appliedState, 2);
    // Each pair is the tile shown before and the tile shown after: cell 1 goes from 10 + 1 to 20 +
    // 1, cell 3 from 10 + 3 to 20 + 3.
    EXPECT_EQ(view_.replacedTiles, (std::vector<Replacement>{{11, 21}, {13, 23}}));
    EXPECT_EQ(CellState(1), 2);
    EXPECT_EQ(CellState(3), 2);
    EXPECT_EQ(CellState(0), 0) << "cells of no door stay";
    EXPECT_EQ(PolygonFlags(1, false), (std::vector<std::uint8_t>{0x02, 0x03}));
    EXPECT_EQ(PolygonFlags(1, true), (std::vector<std::uint8_t>{0x01}));

    // Emptied so that the next comparison sees only the swaps of the way back.
    view_.replacedTiles.clear();
    tiles.Toggle();
    tiles.Apply(view_);
    EXPECT_EQ(view_.replacedTiles, (std::vector<Replacement>{{21, 11}, {23, 13}}));
    // Going back writes state 1 into the cell; it does not restore the 0 that untouched cells
    // hold.
    EXPECT_EQ(CellState(1), 1);
    EXPECT_EQ(PolygonFlags(1, false), (std::vector<std::uint8_t>{0x00, 0x01}));
    EXPECT_EQ(PolygonFlags(1, true), (std::vector<std::uint8_t>{0x03}));
}

TEST_F(DoorTilesTest, ANameTheMapLacksIsReportedAndNeverChangesAnything) {
    // Taken before Init, since with an unknown name even the binding must not write.
    const std::vector<std::uint8_t> before(wed_.header, wed_.header + wed_.GetImageSize());
    DoorTiles tiles;
    const int reported = GetAssertionCount();
    tiles.Init(&wed_, MakeName("NOSUCH"), {}, 2);
    EXPECT_EQ(GetAssertionCount(), reported + 1);
    EXPECT_EQ(tiles.doorIndex, DoorTiles::NoDoor);
    tiles.Apply(view_);
    tiles.Toggle();
    tiles.Apply(view_);
    EXPECT_TRUE(view_.replacedTiles.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(wed_.header, wed_.header + wed_.GetImageSize()), before);
}

TEST_F(DoorTilesTest, AStateChangedAndChangedBackBeforeADrawChangesNothing) {
    DoorTiles tiles;
    tiles.Init(&wed_, MakeName("DOOR01"), {}, 1);
    // Taken after Init, which has already rewritten the polygon flags for state 1.
    const std::vector<std::uint8_t> before(wed_.header, wed_.header + wed_.GetImageSize());
    tiles.wantedState = 2;
    tiles.wantedState = 1;
    tiles.Apply(view_);
    EXPECT_TRUE(view_.replacedTiles.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(wed_.header, wed_.header + wed_.GetImageSize()), before);
}

TEST_F(DoorTilesTest, ADoorWithoutPolygonListsSwitchesOnlyTiles) {
    DoorTiles other;
    // Binding DOOR01 first brings its lists into state 1, so a stray list write by the door
    // without lists would show up in them.
    other.Init(&wed_, MakeName("DOOR01"), {}, 1);
    const std::vector<std::uint8_t> first = PolygonFlags(1, false);
    const std::vector<std::uint8_t> second = PolygonFlags(1, true);
    DoorTiles tiles;
    // Init stores 2 as wanted but leaves 1 as applied, so the first Apply does the switch.
    tiles.Init(&wed_, MakeName("NOLISTS"), {}, 2);
    tiles.Apply(view_);
    EXPECT_EQ(view_.replacedTiles, (std::vector<Replacement>{{12, 22}}));
    EXPECT_EQ(CellState(2), 2);
    EXPECT_EQ(PolygonFlags(1, false), first);
    EXPECT_EQ(PolygonFlags(1, true), second);
}

TEST_F(DoorTilesTest, ARebindWithStateTwoSwitchesTheFreshMapAtTheNextDraw) {
    DoorTiles tiles;
    tiles.Init(&wed_, MakeName("DOOR01"), {}, 2);
    tiles.Apply(view_);
    ASSERT_EQ(tiles.appliedState, 2);

    // The area binds its map again: a fresh copy shows state 1.
    WedFile fresh(authoring::BuildWedImage(test::DoorSpec()));
    ASSERT_NE(fresh.Demand(), nullptr);
    view_.replacedTiles.clear();
    // Rebind must set appliedState back to 1 and keep the wanted 2. If both stayed 2, Apply would
    // see no difference and the fresh map would go on showing state 1.
    tiles.Rebind(&fresh);
    EXPECT_EQ(tiles.appliedState, 1);
    EXPECT_EQ(tiles.wantedState, 2);
    EXPECT_EQ(tiles.wed, &fresh);
    tiles.Apply(view_);
    EXPECT_EQ(view_.replacedTiles, (std::vector<Replacement>{{11, 21}, {13, 23}}));
    EXPECT_EQ(fresh.GetTileCellByIndex(0, 1)->stateBits, 2);
    EXPECT_EQ(fresh.GetTileCellByIndex(0, 3)->stateBits, 2);
    const WedDoor* door = fresh.GetDoor(1);
    // PolygonFlags reads wed_, so the lists of the fresh map are read here directly.
    const auto* firstList = reinterpret_cast<const WedWallPolygon*>(fresh.header + door->firstSetOffset);
    const auto* secondList = reinterpret_cast<const WedWallPolygon*>(fresh.header + door->secondSetOffset);
    EXPECT_EQ(firstList[0].flags & DoorTiles::SkippedPolygonFlag, DoorTiles::SkippedPolygonFlag);
    EXPECT_EQ(firstList[1].flags & DoorTiles::SkippedPolygonFlag, DoorTiles::SkippedPolygonFlag);
    EXPECT_EQ(secondList[0].flags & DoorTiles::SkippedPolygonFlag, 0);
    fresh.Release();
}

TEST_F(DoorTilesTest, CellsOutsideTheOverlayAreSkipped) {
    DoorTiles tiles;
    tiles.Init(&wed_, MakeName("BADCELL"), {}, 2);
    // Cell 9 is passed over without stopping the door: cell 1 of the same door still switches.
    tiles.Apply(view_);
    EXPECT_EQ(view_.replacedTiles, (std::vector<Replacement>{{11, 21}}));
    EXPECT_EQ(CellState(1), 2);
}

TEST_F(DoorTilesTest, ToggleFlipsOneAndTwoAndReportsOtherStates) {
    DoorTiles tiles;
    tiles.Init(&wed_, MakeName("DOOR01"), {}, 1);
    tiles.Toggle();
    EXPECT_EQ(tiles.wantedState, 2);
    tiles.Toggle();
    EXPECT_EQ(tiles.wantedState, 1);
    tiles.wantedState = 5;
    const int reported = GetAssertionCount();
    tiles.Toggle();
    EXPECT_EQ(tiles.wantedState, 5);
    // Applying a state other than 1 or 2 is reported and writes nothing.
    const std::vector<std::uint8_t> before(wed_.header, wed_.header + wed_.GetImageSize());
    tiles.Apply(view_);
    // One report comes from Toggle and one from Apply.
    EXPECT_EQ(GetAssertionCount(), reported + 2);
    EXPECT_TRUE(view_.replacedTiles.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(wed_.header, wed_.header + wed_.GetImageSize()), before);
}

TEST_F(DoorTilesTest, ApplyWithoutAMapIsReported) {
    DoorTiles tiles;
    // Init is never called, so Apply has a wanted state but no map to write it to.
    tiles.wantedState = 2;
    const int reported = GetAssertionCount();
    tiles.Apply(view_);
    EXPECT_EQ(GetAssertionCount(), reported + 1);
}

// A door record whose tile range or polygon list leaves the image is not
// answered by the map, so its name is not found.
TEST_F(DoorTilesTest, DoorsWhoseRecordsLeaveTheImageAreNotBound) {
    authoring::WedImageSpec spec = test::DoorSpec();
    // The door's range starts at entry 1 of a table of 6, so 60000 entries run far past the end of
    // the image.
    spec.doors[1].doorTileCount = 60000;
    std::vector<std::uint8_t> image = authoring::BuildWedImage(spec);
    WedFile damaged(image);
    // The map as a whole is still accepted; only the one door is refused.
    ASSERT_NE(damaged.Demand(), nullptr);
    DoorTiles tiles;
    tiles.Init(&damaged, MakeName("DOOR01"), {}, 2);
    EXPECT_EQ(tiles.doorIndex, DoorTiles::NoDoor);
    tiles.Init(&damaged, MakeName("NOLISTS"), {}, 2);
    EXPECT_EQ(tiles.doorIndex, 2u) << "the doors after it are still found";
    damaged.Release();
}

}  // namespace
}  // namespace wf
