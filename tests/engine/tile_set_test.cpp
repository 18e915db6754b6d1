/*
 * Checks the tile set format and the resources built on it, from raw bytes up to single tiles.
 * ParseTileSet is tried on valid and damaged files; the other tests write sets and reach them
 * through TileResource, which is bound to a set by name and to a tile by index. Several tiles can
 * share one TileSetResource and its demand count and hold. Pixels can be viewed only between a
 * successful Demand and its Release.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/tile_set_writer.h"
#include "engine/resource_types.h"
#include "engine/tile_resource.h"
#include "engine/tile_set_format.h"
#include "engine/tile_set_resource.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

using authoring::MakeTile;
using authoring::WriteTileSet;

// Takes the file by value, so the valid bytes stay intact for the next case. The type of the value
// sets how many bytes are overwritten: one for 'T', two for std::uint16_t{0}. The offset plus that
// size must lie inside the file, as memcpy checks nothing.
template <typename Value>
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t offset, Value value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
    return file;
}

TEST(TileSetFormatTest, ReadsTheHeaderAndRefusesDamagedFiles) {
    const std::vector<std::uint8_t> valid = WriteTileSet({MakeTile(1), MakeTile(2)});
    TileSetInfo info;
    std::string error;
    ASSERT_TRUE(ParseTileSet(valid, info, error)) << error;
    EXPECT_EQ(info.tileCount, 2);
    EXPECT_EQ(info.tilesOffset, sizeof(TileSetHeader));
    ASSERT_TRUE(ParseTileSet(WriteTileSet({}), info, error));
    EXPECT_EQ(info.tileCount, 0);

    struct Case {
        const char* label;
        std::vector<std::uint8_t> file;
    };
    // Each case breaks one thing in a file of two tiles with a 16-byte header. A count of 3 asks
    // for a tile that is not there, and an offset of 17 pushes the last tile one byte past the
    // end. The offset 0xFFFFFFFF must be refused too, although adding a tile's size to it in 32
    // bits would wrap to a small number.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 15)},
        {"last tile cut", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
        {"wrong tag", Patched(valid, offsetof(TileSetHeader, tag) + 3, 'T')},
        {"version 0", Patched(valid, offsetof(TileSetHeader, version), std::uint16_t{0})},
        {"tiles of 32", Patched(valid, offsetof(TileSetHeader, tileSize), std::uint16_t{32})},
        {"a count over the cap", Patched(valid, offsetof(TileSetHeader, tileCount), std::uint32_t{65536})},
        {"a count past the end", Patched(valid, offsetof(TileSetHeader, tileCount), std::uint32_t{3})},
        {"tiles offset past the end",
         Patched(valid, offsetof(TileSetHeader, tilesOffset), std::uint32_t{0xFFFFFFFF})},
        {"tiles offset one byte late",
         Patched(valid, offsetof(TileSetHeader, tilesOffset), std::uint32_t{17})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The sevens are there to be overwritten: a refused file must leave a count of 0, not the
        // caller's old value.
        TileSetInfo out{7, 7};
        EXPECT_FALSE(ParseTileSet(c.file, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.tileCount, 0);
    }
}

class TileTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        Write("BASE", ResourceType::TileSet, WriteTileSet({MakeTile(0), MakeTile(50), MakeTile(100)}));
        Write("NIGHT", ResourceType::TileSet, WriteTileSet({MakeTile(7)}));
        // Only four bytes, too short for a header. The set can still be found by name, and the
        // damage shows when its tiles are demanded or counted.
        Write("BROKEN", ResourceType::TileSet, std::vector<std::uint8_t>{'W', 'F', 'T', 'S'});
    }
};

TEST_F(TileTest, TilesByIndexWithTheirPalettes) {
    TileResource tile;
    tile.SetName(ResourceName("BASE"));
    tile.SetIndex(FirstTileIndex + 1);
    ASSERT_NE(tile.GetSet(), nullptr);
    TileView view;
    EXPECT_FALSE(tile.GetTileView(view));  // not demanded

    ASSERT_TRUE(tile.Demand());
    ASSERT_TRUE(tile.GetTileView(view));
    EXPECT_EQ(view.image.width, 64);
    EXPECT_EQ(view.image.height, 64);
    EXPECT_EQ(view.image.pitch, 64);
    // MakeTile's argument is added to x + y in every pixel checked here, so the tile made with 50
    // starts at 50 and has 63 + 2 + 50 = 115 at (63, 2).
    EXPECT_EQ(view.image.At(0, 0), 50);
    EXPECT_EQ(view.image.At(63, 2), static_cast<std::uint8_t>(63 + 2 + 50));
    EXPECT_EQ(view.palette->entries[3], MakeColour(3, 50, 252));
    tile.Release();
    EXPECT_FALSE(tile.GetTileView(view));
    EXPECT_EQ(tile.GetSet()->GetDemandCount(), 0);
    EXPECT_EQ(tile.GetSet()->GetTileCount(), 3);  // remembered after the release

    // Set indices that name no tile of the set.
    for (const std::int32_t index : {FirstTileIndex + 3, FirstTileIndex - 1, -1}) {
        SCOPED_TRACE(index);
        tile.SetIndex(index);
        EXPECT_FALSE(tile.Demand());
        EXPECT_FALSE(tile.GetTileView(view));
        // Release may follow a Demand that failed; the empty report list below shows that this is
        // not taken for an unmatched release.
        tile.Release();
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TileTest, FindingAndCountingSets) {
    EXPECT_EQ(FindTileSetIndex(ResourceName("BASE")), FirstTileIndex);
    EXPECT_EQ(FindTileSetIndex(ResourceName("ABSENT")), -1);
    EXPECT_EQ(FindTileSetIndex(ResourceName()), -1);
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex, ResourceName("BASE")), 3);
    // The count runs from the given index to the end of the set, so index 2 of three tiles leaves
    // 1. An index before the first tile gives 0, not a larger count.
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex + 2, ResourceName("BASE")), 1);
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex + 3, ResourceName("BASE")), 0);
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex - 1, ResourceName("BASE")), 0);
    EXPECT_EQ(CountTileSetEntries(-1, ResourceName("BASE")), 0);
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex, ResourceName("ABSENT")), 0);
    EXPECT_EQ(CountTileSetEntries(FirstTileIndex, ResourceName("BROKEN")), 0);
    // Finding and counting sets must not leave a set object behind in the manager.
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

// How an area's tile layer builds its tiles: it finds each set's index,
// takes a second index of 0 to mean that there is no second set, counts the
// tiles (of the second set when there is one) and binds tile i to the set
// index index + i of each set.
TEST_F(TileTest, ALayerOfTwoSetsBindsEveryTileOfBoth) {
    const std::int32_t index = FindTileSetIndex(ResourceName("BASE"));
    const std::int32_t index2 = FindTileSetIndex(ResourceName("NIGHT"));
    ASSERT_NE(index, -1);
    ASSERT_NE(index2, -1);
    ASSERT_NE(index2, 0) << "a found second set would be taken for none";
    // The second set has one tile and BASE has three, so the layer has one tile and the loop runs
    // once.
    const std::int32_t count = CountTileSetEntries(index2, ResourceName("NIGHT"));
    ASSERT_EQ(count, 1);
    for (std::int32_t i = 0; i < count; ++i) {
        TileResource own;
        TileResource second;
        own.SetName(ResourceName("BASE"));
        own.SetIndex(index + i);
        second.SetName(ResourceName("NIGHT"));
        second.SetIndex(index2 + i);
        ASSERT_TRUE(own.Demand());
        ASSERT_TRUE(second.Demand());
        TileView view;
        ASSERT_TRUE(own.GetTileView(view));
        EXPECT_EQ(view.image.At(0, 0), 0);  // BASE's first tile
        ASSERT_TRUE(second.GetTileView(view));
        EXPECT_EQ(view.image.At(0, 0), 7);  // NIGHT's first tile
        own.Release();
        second.Release();
    }
    // The tiles of one set from each of its indices on.
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < 4; ++i) {
        counts.push_back(CountTileSetEntries(index + i, ResourceName("BASE")));
    }
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 2, 1, 0}));
}

TEST_F(TileTest, TheSetIsHeldWhileAnyOfItsTilesHoldsIt) {
    TileResource first;
    TileResource second;
    first.SetName(ResourceName("BASE"));
    second.SetName(ResourceName("BASE"));
    second.SetIndex(2);
    TileSetResource* set = first.GetSet();
    ASSERT_EQ(set, second.GetSet());
    first.SetHoldMode(3);
    EXPECT_EQ(first.GetHoldMode(), 3);
    first.Hold();
    first.Hold();  // extra holds are harmless
    second.Hold();
    EXPECT_TRUE(set->IsHeld());
    // One Unhold undoes both holds of the first tile, since a tile's hold is a state and not a
    // count. The set stays held here only through the second tile, and is let go when that tile's
    // hold ends too.
    first.Unhold();
    EXPECT_TRUE(set->IsHeld());
    second.Unhold();
    EXPECT_FALSE(set->IsHeld());
    second.Unhold();
    EXPECT_FALSE(set->IsHeld());

    // A held tile carries its hold to the set it is bound to next.
    first.Hold();
    first.SetName(ResourceName("NIGHT"));
    EXPECT_FALSE(set->IsHeld());
    EXPECT_TRUE(first.GetSet()->IsHeld());
    first.Discard();
    EXPECT_EQ(first.GetSet(), nullptr);
    EXPECT_TRUE(first.GetName().IsEmpty());
}

TEST_F(TileTest, PreloadingAndMissingSets) {
    TileResource tile;
    EXPECT_FALSE(tile.CanPreload());
    EXPECT_FALSE(tile.Preload());
    EXPECT_FALSE(tile.Demand());
    tile.Release();

    tile.SetName(ResourceName("NOSUCH"));
    EXPECT_EQ(tile.GetSet(), nullptr);
    // A name that finds no set is not kept, so the tile is as unbound as a new one.
    EXPECT_TRUE(tile.GetName().IsEmpty());

    tile.SetName(ResourceName("NIGHT"));
    tile.SetIndex(FirstTileIndex);
    tile.SetFlags(1);
    EXPECT_EQ(tile.GetFlags(), 1u);
    ASSERT_TRUE(tile.CanPreload());
    EXPECT_TRUE(tile.Preload());
    // Preloading reads the set but leaves no demand on it, so no Release is owed.
    EXPECT_EQ(tile.GetSet()->GetDemandCount(), 0);
    EXPECT_GT(manager_.GetCacheBytes(), 0u);  // the bytes wait in the cache
    tile.SetIndex(FirstTileIndex + 1);
    EXPECT_FALSE(tile.Preload());
}

TEST_F(TileTest, ADamagedSetHasNoTilesAndOneLinePerRun) {
    TileResource tile;
    tile.SetName(ResourceName("BROKEN"));
    ASSERT_NE(tile.GetSet(), nullptr);
    // Counted after the set was found, so the difference below holds only what the two failed
    // demands and the view request log: one line in all.
    const int before = LogLineCount();
    EXPECT_FALSE(tile.Demand());
    EXPECT_FALSE(tile.Demand());
    TileView view;
    EXPECT_FALSE(tile.GetTileView(view));
    tile.Release();
    tile.Release();
    EXPECT_EQ(LogLineCount(), before + 1);
    EXPECT_EQ(tile.GetSet()->GetTileCount(), 0);
}

TEST_F(TileTest, DiscardingWhileDemandedIsReportedAndReleases) {
    TileResource tile;
    tile.SetName(ResourceName("BASE"));
    TileSetResource* set = tile.GetSet();
    // A second reference to the set keeps the object alive after the tile is discarded, so its
    // demand count can still be read. It is returned once that is done.
    ResourceFile* extra = manager_.Get("BASE", ResourceType::TileSet, 1);
    tile.Demand();
    tile.Discard();
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
    EXPECT_EQ(set->GetDemandCount(), 0);
    manager_.Return(extra);
}

}  // namespace
}  // namespace wf
