// The tile cache's slots, the layers' references, renders and copies, and
// the view's binding, paging, flushing and preloading of tile references.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "area/area_view.h"
#include "area/tile_cache.h"
#include "area/tile_layer.h"
#include "area/tile_paging.h"
#include "core/world.h"
#include "support/row_forms.h"
#include "support/test_application.h"
#include "tile_view_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

// Checks how tiles get, share and lose the slots of a small cache, how they reach the frame with
// or without a slot, and how an area view turns a rectangle of cells into tile references. The
// first fixture has two slots for eight tiles, so running out is easy to provoke. The drawing
// tests build a reference picture by rendering and copying, or by two draws in turn, repaint the
// same ground and compare the direct draw with it over the whole frame. Later fixtures bind a 4 x
// 3 map with two overlays and follow paging, rebinding and preloading through reference counts and
// slots.
class TileCacheOfTwo : public TileViewFixture {
protected:
    TileCacheOfTwo() : TileViewFixture(2) {
        WriteSet("EIGHT", SolidTiles(8, 10));
        layer.tileCache = &cache;
        EXPECT_EQ(layer.Load(FirstTileIndex, ResourceName("EIGHT"), 0, ResourceName()), 1);
    }
    // -1 stands for no slot. The tile is dereferenced unchecked, so the index must lie within the
    // layer, 0 to 7 here.
    std::int32_t SlotOf(std::int32_t tile) const { return layer.GetTile(tile)->slot; }

    // The cache belongs to the base fixture and members of a derived class are destroyed first, so
    // the layer's pointer to the cache is still good when the layer goes away.
    TileLayer layer;
};

// An answer of 0 means that the cache is full, which differs from the -1 for a bad index. Tile 5
// takes slot 0 and tile 6 slot 1, so tile 7 is refused until tile 5 gives up slot 0, which tile 7
// then receives.
TEST_F(TileCacheOfTwo, TheFirstTwoTilesGetTheSlotsAndAFreedSlotIsTakenAgain) {
    EXPECT_EQ(layer.count, 8);
    EXPECT_EQ(layer.AddTileReference(5), 1);
    EXPECT_EQ(layer.AddTileReference(6), 1);
    EXPECT_EQ(layer.AddTileReference(7), 0) << "no slot is free";
    EXPECT_EQ(std::vector<std::int32_t>({SlotOf(5), SlotOf(6), SlotOf(7)}),
              std::vector<std::int32_t>({0, 1, -1}));
    EXPECT_EQ(layer.ReleaseTileReference(5), 0);
    EXPECT_EQ(SlotOf(5), -1);
    EXPECT_EQ(cache.entries[0].tileIndex, -1);
    EXPECT_EQ(layer.AddTileReference(7), 1);
    EXPECT_EQ(SlotOf(7), 0);
}

// Both calls answer with the count after the change: 1, 2, then 1 and 0. The slot stays with the
// tile as long as the count is above 0, and one release too many answers -1 and not a negative
// count.
TEST_F(TileCacheOfTwo, ReferencesAreCountedAndTheLastReleaseFreesTheSlot) {
    EXPECT_EQ(layer.AddTileReference(3), 1);
    EXPECT_EQ(layer.AddTileReference(3), 2);
    EXPECT_EQ(layer.ReleaseTileReference(3), 1);
    EXPECT_EQ(SlotOf(3), 0);
    EXPECT_EQ(layer.ReleaseTileReference(3), 0);
    EXPECT_EQ(SlotOf(3), -1);
    EXPECT_EQ(layer.ReleaseTileReference(3), -1) << "a tile without a slot";
}

// Index 8 is the first past the end of the eight tiles. The second layer is loaded properly and
// fails just for lack of a cache. On the cache's side, an allocation without an owner answers -1,
// and slot 2 is the first one outside a cache of two.
TEST_F(TileCacheOfTwo, BadIndicesAndALayerWithoutCacheAnswerMinusOne) {
    for (const std::int32_t tile : {-1, 8, 1000}) {
        EXPECT_EQ(layer.AddTileReference(tile), -1) << tile;
        EXPECT_EQ(layer.ReleaseTileReference(tile), -1) << tile;
    }
    TileLayer uncached;
    ASSERT_EQ(uncached.Load(FirstTileIndex, ResourceName("EIGHT"), 0, ResourceName()), 1);
    EXPECT_EQ(uncached.AddTileReference(0), -1);
    EXPECT_EQ(cache.Allocate(nullptr, 0), -1);
    EXPECT_EQ(cache.FreeSlot(2), 0);
    EXPECT_EQ(cache.FreeSlot(-1), 0);
}

// The link between a tile and its slot is kept at both ends, and Reset has to clear both: the
// tile's slot number and the entry's owner and count. An end left behind would let a tile draw
// from a slot that another tile takes later.
TEST_F(TileCacheOfTwo, ResetLeavesEveryTileWithoutASlot) {
    (void)layer.AddTileReference(1);
    (void)layer.AddTileReference(2);
    cache.Reset();
    EXPECT_EQ(SlotOf(1), -1);
    EXPECT_EQ(SlotOf(2), -1);
    EXPECT_EQ(cache.entries[0].owner, nullptr);
    EXPECT_EQ(cache.entries[1].references, 0);
    // A tile drawn without a slot is rendered through the scratch surface.
    const platform::Rect clip{0, 0, 320, 192};
    EXPECT_EQ(
        layer.DrawTile(video.GetFrameSurface(), 0, 1, -1, &clip, 64, 0, TileKey{}, 0, 0, TileModeDay, 0), 1);
    // The tile was drawn at x = 64, so frame pixel 70 is its column 6.
    EXPECT_EQ(video.GetFrameSurface()->GetPixel(70, 10), ToPixel(SolidColour(10, 1)));
}

// The key a tile was last rendered with is kept with it, and a draw with an equal key copies the
// slot's surface as it stands. The test tells a copy from a new render by changing one pixel
// behind the layer's back.
TEST_F(TileCacheOfTwo, ACachedTileIsRenderedOnceForOneKeyAndAgainWhenAKeyByteChanges) {
    ASSERT_EQ(layer.AddTileReference(4), 1);
    const platform::Rect clip{0, 0, 320, 192};
    VideoSurface* frame = video.GetFrameSurface();
    const TileKey clear{0, 0, 0, 0};
    ASSERT_EQ(layer.DrawTile(frame, 0, 4, -1, &clip, 0, 0, clear, 0, 0, TileModeDay, 0), 1);
    EXPECT_EQ(frame->GetPixel(1, 1), ToPixel(SolidColour(10, 4)));
    EXPECT_TRUE(layer.GetTile(4)->IsDrawn());
    // A mark in the slot's surface survives a draw with the same key.
    VideoSurface* slotSurface = cache.tileSurfaces[SlotOf(4)];
    // No tile in the set has this colour, so finding it on the frame means the slot's surface was
    // copied without a new render.
    slotSurface->GetPixels()[0] = 0x00123456u;
    ASSERT_EQ(layer.DrawTile(frame, 0, 4, -1, &clip, 0, 0, clear, 0, 0, TileModeDay, 0), 1);
    EXPECT_EQ(frame->GetPixel(0, 0), 0x00123456u);
    TileKey changed = clear;
    // One changed byte out of four is enough. The new render overwrites the mark, and the layer
    // then reports the changed key as the stored one.
    changed[3] = 0x10;
    ASSERT_EQ(layer.DrawTile(frame, 0, 4, -1, &clip, 0, 0, changed, 0, 0, TileModeDay, 0), 1);
    EXPECT_EQ(frame->GetPixel(0, 0), ToPixel(SolidColour(10, 4))) << "rendered again";
    TileKey stored{};
    ASSERT_EQ(layer.GetTileKey(4, stored), 1);
    EXPECT_EQ(stored, changed);
    // With its drawn flag gone a tile no longer counts as rendered, whatever its stored key says.
    cache.ClearDrawnFlags();
    EXPECT_FALSE(layer.GetTile(4)->IsDrawn());
}

// The untouched pixel lies directly beside the edge under test, where a copy one pixel too wide
// would show first. An empty covered list stands for a copy of which nothing lands.
struct ClipCase {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    // The frame pixels (x, y) expected to hold the tile afterwards, and one expected untouched.
    std::vector<std::pair<std::int32_t, std::int32_t>> covered;
    std::pair<std::int32_t, std::int32_t> untouched;
};

// The clip's right and bottom are exclusive and a tile is 64 pixels wide. At x = 68 the tile ends
// before 132, so columns 100 to 131 are covered. At y = 18 it ends before 82, which leaves rows 50
// to 81. At x = 36 it ends before 100 and misses the clip by nothing more than the exclusive edge.
TEST_F(TileCacheOfTwo, CopiesAreCutToTheClip) {
    const platform::Rect clip{100, 50, 300, 150};
    const std::vector<ClipCase> cases = {
        {"at the clip's right edge: nothing", 300, 60, {}, {299, 60}},
        {"beyond the right edge", 320, 60, {}, {299, 60}},
        {"half left of the clip: the right half at clip.left", 68, 60, {{100, 60}, {131, 60}}, {99, 60}},
        {"half above the clip", 150, 18, {{150, 50}, {150, 81}}, {150, 49}},
        {"wholly inside", 150, 60, {{150, 60}, {213, 123}}, {214, 60}},
        {"just left of the clip", 36, 60, {}, {99, 60}},
    };
    VideoSurface* frame = video.GetFrameSurface();
    VideoSurface* tileSurface = device.CreateSurface(64, 64).release();
    std::unique_ptr<VideoSurface> owned(tileSurface);
    tileSurface->Fill(nullptr, MakeColour(1, 2, 3));
    for (const ClipCase& c : cases) {
        // The frame is emptied for each case, since the untouched pixel is expected to be 0 and an
        // earlier case may have covered it.
        frame->Fill(nullptr, 0);
        // A copy cut away completely still answers 1. The answer 0 is kept for calls that cannot
        // work, such as a null surface or a target that does not exist.
        EXPECT_EQ(layer.BlitTile(tileSurface, 0, &clip, c.x, c.y, 0, 0), 1) << c.name;
        for (const auto& [px, py] : c.covered) {
            EXPECT_EQ(frame->GetPixel(px, py), ToPixel(MakeColour(1, 2, 3)))
                << c.name << " at " << px << "," << py;
        }
        EXPECT_EQ(frame->GetPixel(c.untouched.first, c.untouched.second), 0u) << c.name;
    }
    EXPECT_EQ(layer.BlitTile(nullptr, 0, &clip, 0, 0, 0, 0), 0);
    EXPECT_EQ(layer.BlitTile(tileSurface, 3, &clip, 0, 0, 0, 0), 0) << "no target 3";
}

// A tile without a slot is drawn with exactly the pixels that rendering it
// into a tile surface and copying that would give: cut at every edge of the
// clip, in each mode and shade, with fog, and with the colour key.
TEST_F(TileCacheOfTwo, ATileWithoutASlotLandsAsItsRenderCopied) {
    // Sets, layer and surfaces are made inside the callable, so one call of it does not inherit a
    // rendered tile or a tint from the call before.
    test::ForEachRowForm([&] {
        WriteSet("PATTERN", {MakeTile(3), MakeTile(40)});
        TileLayer patterned;
        patterned.tileCache = &cache;
        ASSERT_EQ(patterned.Load(FirstTileIndex, ResourceName("PATTERN"), 0, ResourceName()), 1);
        // The three channels differ (0x80, 0xC0, 0xFF), so the two paths cannot agree by accident
        // if one of them mixes up the channels.
        patterned.tint = 0x80C0FF;
        const platform::Rect clip{100, 50, 300, 150};
        const TileKey clear{0, 0, 0, 0};
        TileKey fogged = clear;
        // One quarter has fog and three are clear, so fog laid on the wrong quarter makes the
        // pictures differ.
        fogged[1] = 0x33;
        struct Case {
            const char* name;
            std::int32_t x;
            std::int32_t y;
            TileKey key;
            std::uint8_t mode;
            std::uint32_t flags;
        };
        // The numbers place the 64-pixel tile across the clip's edges. At (270, 120) the part
        // inside is 300 - 270 = 30 columns by 150 - 120 = 30 rows, and at (90, 40) the first 10
        // columns and 10 rows are cut off.
        const std::vector<Case> cases = {
            {"wholly inside", 150, 60, clear, TileModeDay, 0},
            {"cut at the left", 68, 60, clear, TileModeDay, 0},
            {"cut at the top", 150, 18, clear, TileModeDay, 0},
            {"cut at the right and bottom", 270, 120, clear, TileModeDay, 0},
            {"outside", 320, 60, clear, TileModeDay, 0},
            {"tinted", 150, 60, clear, TileModeTinted, 0},
            {"grey", 150, 60, clear, TileModeDay, DrawFlagGrey},
            {"fogged", 90, 40, fogged, TileModeDay, 0},
            {"colour-keyed", 150, 60, clear, TileModeDay, TileDrawColourKeyed},
        };
        VideoSurface* frame = video.GetFrameSurface();
        std::unique_ptr<VideoSurface> rendered = device.CreateSurface(64, 64);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The comparison has a point only for a tile without a slot. One holding a slot would
            // be drawn from its cached surface, which is the path the reference already takes.
            ASSERT_EQ(patterned.GetTile(1)->slot, Tile::NoSlot);
            frame->Fill(nullptr, MakeColour(5, 6, 7));
            ASSERT_EQ(patterned.RenderTile(rendered.get(), 1, -1, c.key, c.mode, 0, c.flags), 1);
            ASSERT_EQ(patterned.BlitTile(rendered.get(), 0, &clip, c.x, c.y, c.flags, 0), 1);
            // The whole frame is saved and not just the tile's square, so a pixel written outside
            // the clip fails the comparison as well.
            std::vector<Pixel> expected(
                frame->GetPixels(), frame->GetPixels() + static_cast<std::size_t>(frame->GetWidth()) *
                                                             static_cast<std::size_t>(frame->GetHeight()));
            // The same ground is laid again, or pixels that the direct draw leaves out would still
            // hold the reference picture and pass.
            frame->Fill(nullptr, MakeColour(5, 6, 7));
            EXPECT_EQ(patterned.DrawTile(frame, 0, 1, -1, &clip, c.x, c.y, c.key, c.flags, 0, c.mode, 0), 1);
            const std::vector<Pixel> drawn(frame->GetPixels(), frame->GetPixels() + expected.size());
            EXPECT_EQ(drawn, expected);
        }
    });
}

// A fogged tile without a slot is drawn onto the frame with its fog laid
// over it there: the same pixels as its render with the key copied, for
// every fog piece (mirrored ones among them) and the filled quarter, with
// the tile cut at each edge of the clip, in the area's tinted mode and in
// the others.
TEST_F(TileCacheOfTwo, AFoggedTileWithoutASlotLandsAsItsRenderCopied) {
    test::ForEachRowForm([&] {
        WriteSet("PATTERN", {MakeTile(3), MakeTile(40)});
        TileLayer patterned;
        patterned.tileCache = &cache;
        ASSERT_EQ(patterned.Load(FirstTileIndex, ResourceName("PATTERN"), 0, ResourceName()), 1);
        const platform::Rect clip{100, 50, 300, 150};
        // A key byte per quarter: the not-visible pattern high, the
        // not-explored one low.
        const std::vector<TileKey> keys = {
            {0x96, 0x3C, 0xB7, 0xED},
            {0xD0, 0x7E, 0xFB, 0x0F},
            {0x69, 0xC3, 0x33, 0xF9},
        };
        struct Place {
            const char* name;
            std::int32_t x;
            std::int32_t y;
        };
        // A quarter is 32 pixels wide, and several places leave just a sliver of one. At x = 69
        // the clip takes 31 columns, so a single column of the left quarters remains. At (259,
        // 117) there are 41 columns and 33 rows left, which is one row of the lower quarters. At x
        // = 283 the cut falls inside the left quarters after 17 columns.
        const std::vector<Place> places = {
            {"inside", 150, 60},
            {"cut at the left and top", 81, 37},
            {"cut at the left", 69, 70},
            {"cut at the top", 170, 19},
            {"cut at the right and bottom", 259, 117},
            {"cut within a quarter", 283, 60},
        };
        struct Look {
            const char* name;
            std::uint8_t mode;
            std::uint32_t flags;
        };
        const std::vector<Look> looks = {
            {"tinted white", TileModeTinted, 0},
            {"day", TileModeDay, 0},
            {"grey", TileModeDay, DrawFlagGrey},
        };
        VideoSurface* frame = video.GetFrameSurface();
        std::unique_ptr<VideoSurface> rendered = device.CreateSurface(64, 64);
        for (const TileKey& key : keys) {
            for (const Place& place : places) {
                for (const Look& look : looks) {
                    // The first byte is enough to tell the keys apart in a failure message: 150,
                    // 208 and 105.
                    SCOPED_TRACE(std::string(place.name) + ", " + look.name + ", key " +
                                 std::to_string(key[0]));
                    ASSERT_EQ(patterned.GetTile(1)->slot, Tile::NoSlot);
                    frame->Fill(nullptr, MakeColour(5, 6, 7));
                    ASSERT_EQ(patterned.RenderTile(rendered.get(), 1, -1, key, look.mode, 0, look.flags), 1);
                    ASSERT_EQ(patterned.BlitTile(rendered.get(), 0, &clip, place.x, place.y, look.flags, 0),
                              1);
                    const std::size_t size = static_cast<std::size_t>(frame->GetWidth()) *
                                             static_cast<std::size_t>(frame->GetHeight());
                    const std::vector<Pixel> expected(frame->GetPixels(), frame->GetPixels() + size);
                    frame->Fill(nullptr, MakeColour(5, 6, 7));
                    // The same flags, mode and key go into the render, its copy and the direct
                    // draw. A value changed for one of them alone would compare two different
                    // pictures.
                    EXPECT_EQ(patterned.DrawTile(frame, 0, 1, -1, &clip, place.x, place.y, key, look.flags, 0,
                                                 look.mode, 0),
                              1);
                    const std::vector<Pixel> drawn(frame->GetPixels(), frame->GetPixels() + size);
                    EXPECT_TRUE(drawn == expected) << "the render with its fog, copied";
                }
            }
        }
    });
}

// A colour-keyed tile without a slot (a base tile over its cell's overlay)
// is drawn with exactly the pixels of its render with the key copied keyed:
// its pixels of the key colour leave the frame's, its fog covers the rest,
// for every fog piece and the filled quarter, cut at each edge of the clip.
// A copy held for the same square before it lands first, as it does when
// the tile's render is held too.
TEST_F(TileCacheOfTwo, AColourKeyedTileWithoutASlotLandsAsItsRenderCopiedKeyed) {
    test::ForEachRowForm([&] {
        WriteSet("PATTERN", {MakeTile(3), MakeTile(40)});
        TileLayer patterned;
        patterned.tileCache = &cache;
        ASSERT_EQ(patterned.Load(FirstTileIndex, ResourceName("PATTERN"), 0, ResourceName()), 1);
        const platform::Rect clip{100, 50, 300, 150};
        const std::vector<TileKey> keys = {
            {0, 0, 0, 0},
            {0x96, 0x3C, 0xB7, 0xED},
            {0xD0, 0x7E, 0xFB, 0x0F},
        };
        struct Place {
            const char* name;
            std::int32_t x;
            std::int32_t y;
        };
        const std::vector<Place> places = {
            {"inside", 150, 60},
            {"cut at the left and top", 81, 37},
            {"cut at the right and bottom", 259, 117},
            {"cut within a quarter", 283, 60},
        };
        struct Look {
            const char* name;
            std::uint8_t mode;
            std::uint32_t flags;
        };
        const std::vector<Look> looks = {
            {"tinted white", TileModeTinted, 0},
            {"day", TileModeDay, 0},
            {"grey", TileModeDay, DrawFlagGrey},
        };
        VideoSurface* frame = video.GetFrameSurface();
        const std::size_t size =
            static_cast<std::size_t>(frame->GetWidth()) * static_cast<std::size_t>(frame->GetHeight());
        // What the frame holds before the tile: a pixel of its own everywhere.
        const auto paintFrame = [&] {
            for (std::size_t i = 0; i < size; ++i) {
                frame->GetPixels()[i] = static_cast<Pixel>(i * 2654435761u) & 0xFFFFFFu;
            }
        };
        std::unique_ptr<VideoSurface> rendered = device.CreateSurface(64, 64);
        std::unique_ptr<VideoSurface> held = device.CreateSurface(64, 64);
        held->Fill(nullptr, MakeColour(200, 10, 90));
        // The held copy covers 20 of the square's 64 columns, so the tile's keyed pixels uncover
        // the held colour in one part and the painted frame in the other.
        const platform::Rect heldPart{0, 0, 20, 64};
        // The key is a colour the tile shows.
        ASSERT_EQ(patterned.RenderTile(rendered.get(), 1, -1, keys[0], TileModeDay, 0, 0), 1);
        // Reading the key from a plain day render makes sure that at least one pixel of that
        // picture has the key colour. A key picked freely might match nothing, and the test would
        // pass without leaving out a single pixel.
        const Pixel colourKey = rendered->GetPixel(10, 10);
        for (const bool withHeldCopy : {false, true}) {
            for (const TileKey& key : keys) {
                for (const Place& place : places) {
                    for (const Look& look : looks) {
                        SCOPED_TRACE(std::string(place.name) + ", " + look.name + ", key " +
                                     std::to_string(key[0]) + (withHeldCopy ? ", after a held copy" : ""));
                        ASSERT_EQ(patterned.GetTile(1)->slot, Tile::NoSlot);
                        const std::uint32_t flags = look.flags | TileDrawColourKeyed;
                        BlitBatch batch;
                        // The layer keeps a bare pointer to a batch that lives for one round of
                        // the loop, so the pointer has to be cleared before the round ends.
                        patterned.copyBatch = &batch;
                        // A failed ASSERT inside this lambda leaves the lambda and not the test,
                        // so the round goes on after the failure has been recorded.
                        const auto holdCopy = [&] {
                            if (withHeldCopy) {
                                ASSERT_EQ(batch.Hold(device, frame, place.x, place.y, held.get(), heldPart,
                                                     BlitWait),
                                          DrawOk);
                            }
                        };
                        paintFrame();
                        // The copy is held before the tile is drawn, in both halves of the
                        // comparison. Holding it after the tile would put it on top and hide the
                        // order that is being tested.
                        holdCopy();
                        ASSERT_EQ(patterned.RenderTile(rendered.get(), 1, -1, key, look.mode, 0, flags), 1);
                        ASSERT_EQ(
                            patterned.BlitTile(rendered.get(), 0, &clip, place.x, place.y, flags, colourKey),
                            1);
                        (void)batch.Flush();
                        // The frame is read after the flush, since a copy that is still held has
                        // not reached it yet.
                        const std::vector<Pixel> expected(frame->GetPixels(), frame->GetPixels() + size);
                        paintFrame();
                        holdCopy();
                        EXPECT_EQ(patterned.DrawTile(frame, 0, 1, -1, &clip, place.x, place.y, key, flags,
                                                     colourKey, look.mode, 0),
                                  1);
                        (void)batch.Flush();
                        // The pointer is dropped while the batch still exists, as the layer lives
                        // on into the next round.
                        patterned.copyBatch = nullptr;
                        const std::vector<Pixel> drawn(frame->GetPixels(), frame->GetPixels() + size);
                        EXPECT_TRUE(drawn == expected) << "the render with its fog, copied keyed";
                    }
                }
            }
        }
    });
}

// A base tile keyed over an overlay tile, neither with a slot, goes down in
// one pass with exactly the pixels of the overlay tile drawn and then the
// base tile drawn keyed over it: for a clear key, fog pieces and a filled
// quarter, cut at each edge of the clip, in each look, the overlay in a mode
// of its own too (the rain's), after a copy held for the same square.
TEST_F(TileCacheOfTwo, ABaseTileKeyedOverAnOverlayInOnePassLandsAsTheTwoDrawsInTurn) {
    test::ForEachRowForm([&] {
        WriteSet("PATTERN", {MakeTile(3), MakeTile(40)});
        WriteSet("UNDER", {MakeTile(7), MakeTile(90)});
        TileLayer patterned;
        TileLayer under;
        patterned.tileCache = &cache;
        under.tileCache = &cache;
        // The overlay's tint is set explicitly because its layer is drawn in the tinted mode in
        // one of the looks, where the tint enters into the pixels.
        under.tint = MakeColour(255, 255, 255);
        ASSERT_EQ(patterned.Load(FirstTileIndex, ResourceName("PATTERN"), 0, ResourceName()), 1);
        ASSERT_EQ(under.Load(FirstTileIndex, ResourceName("UNDER"), 0, ResourceName()), 1);
        const platform::Rect clip{100, 50, 300, 150};
        const std::vector<TileKey> keys = {
            {0, 0, 0, 0},
            {0x96, 0x3C, 0xB7, 0xED},
            {0xD0, 0x7E, 0xFB, 0x0F},
        };
        struct Place {
            const char* name;
            std::int32_t x;
            std::int32_t y;
        };
        // The last place lies left of the clip, 20 + 64 = 84 against 100. Nothing of the tile
        // shows there, yet the one pass still has to answer true, as it has dealt with the tile.
        const std::vector<Place> places = {
            {"inside", 150, 60},
            {"cut at the left and top", 81, 37},
            {"cut at the right and bottom", 259, 117},
            {"wholly outside", 20, 60},
        };
        // The overlay has a mode of its own, while position, fog key, clip and flags are shared by
        // both tiles.
        struct Look {
            const char* name;
            std::uint8_t mode;
            std::uint8_t underMode;
            std::uint32_t flags;
        };
        const std::vector<Look> looks = {
            {"tinted white", TileModeTinted, TileModeTinted, 0},
            {"day, the overlay in the rain's mode", TileModeDay, TileModeAlternate, 0},
            {"night, a set without its second", TileModeNight, TileModeNight, 0},
        };
        VideoSurface* frame = video.GetFrameSurface();
        const std::size_t size =
            static_cast<std::size_t>(frame->GetWidth()) * static_cast<std::size_t>(frame->GetHeight());
        const auto paintFrame = [&] {
            for (std::size_t i = 0; i < size; ++i) {
                frame->GetPixels()[i] = static_cast<Pixel>(i * 2654435761u) & 0xFFFFFFu;
            }
        };
        std::unique_ptr<VideoSurface> rendered = device.CreateSurface(64, 64);
        std::unique_ptr<VideoSurface> held = device.CreateSurface(64, 64);
        held->Fill(nullptr, MakeColour(200, 10, 90));
        // The key is a colour the base tile shows.
        ASSERT_EQ(patterned.RenderTile(rendered.get(), 1, -1, keys[0], TileModeDay, 0, 0), 1);
        // The key comes from pixel (10, 10) of the base tile's plain day render, so the overlay
        // has at least one place to show through in that picture.
        const Pixel colourKey = rendered->GetPixel(10, 10);
        for (const TileKey& key : keys) {
            for (const Place& place : places) {
                for (const Look& look : looks) {
                    SCOPED_TRACE(std::string(place.name) + ", " + look.name + ", key " + std::to_string(key[0]));
                    BlitBatch batch;
                    patterned.copyBatch = &batch;
                    const auto holdCopy = [&] {
                        ASSERT_EQ(batch.Hold(device, frame, place.x, place.y, held.get(),
                                             platform::Rect{0, 0, 20, 64}, BlitWait),
                                  DrawOk);
                    };
                    paintFrame();
                    // In the reference the held copy is flushed before the overlay is drawn. The
                    // overlay's layer is not given this batch, so a copy still waiting there could
                    // land on top of the overlay later.
                    holdCopy();
                    (void)batch.Flush();
                    ASSERT_EQ(under.DrawTile(frame, 0, 1, -1, &clip, place.x, place.y, key, look.flags, 0,
                                             look.underMode, 0),
                              1);
                    ASSERT_EQ(patterned.DrawTile(frame, 0, 1, -1, &clip, place.x, place.y, key,
                                                 look.flags | TileDrawColourKeyed, colourKey, look.mode, 0),
                              1);
                    const std::vector<Pixel> expected(frame->GetPixels(), frame->GetPixels() + size);
                    paintFrame();
                    // Here nothing is flushed before the draw. The base layer knows the batch, and
                    // the one pass itself has to see to it that the held copy ends up underneath
                    // both tiles.
                    holdCopy();
                    // The base tile's layer makes the call and the overlay comes in as an
                    // argument. The colour-key flag is not passed as it is in the two draws,
                    // because the keyed copy is what this call does by nature.
                    EXPECT_TRUE(patterned.DrawKeyedOverTile(frame, 0, 1, under, 1, look.underMode, &clip,
                                                            place.x, place.y, key, look.flags, colourKey,
                                                            look.mode));
                    (void)batch.Flush();
                    patterned.copyBatch = nullptr;
                    const std::vector<Pixel> drawn(frame->GetPixels(), frame->GetPixels() + size);
                    EXPECT_TRUE(drawn == expected) << "the overlay, then the base tile keyed over it";
                }
            }
        }
    });
}

// Where either tile would not go straight onto the frame, the one pass
// declines with the frame as it was, and the two draws in turn take over.
TEST_F(TileCacheOfTwo, TheOnePassDeclinesWhereEitherTileWouldNotGoStraightOntoTheFrame) {
    WriteSet("UNDER", {MakeTile(7), MakeTile(90)});
    TileLayer under;
    under.tileCache = &cache;
    ASSERT_EQ(under.Load(FirstTileIndex, ResourceName("UNDER"), 0, ResourceName()), 1);
    const platform::Rect clip{0, 0, 320, 192};
    const TileKey fogged{0x96, 0x3C, 0xB7, 0xED};
    VideoSurface* frame = video.GetFrameSurface();
    // The last field has a default, so only the row that draws both tiles from one layer has to
    // name it.
    struct Case {
        const char* name;
        std::int32_t baseTile;
        std::int32_t underTile;
        std::uint8_t mode;
        std::uint32_t flags;
        bool underHoldsSlot;
        bool baseHoldsSlot;
        bool busyFrame;
        bool sameLayer = false;
    };
    // Each row spoils one condition and keeps the others good, so a refusal can be traced to its
    // cause. The overlay's set has tiles 0 and 1, which makes 5 an index outside it, and the base
    // layer ends at 7, which makes 9 one.
    const std::vector<Case> cases = {
        {"the overlay tile holds a slot", 1, 1, TileModeDay, 0, true, false, false},
        {"the base tile holds a slot", 1, 1, TileModeDay, 0, false, true, false},
        {"a frame that is busy", 1, 1, TileModeDay, 0, false, false, true},
        {"a blended mode", 1, 1, 7, 0, false, false, false},
        {"half transparent", 1, 1, TileModeDay, TileDrawHalfTransparent, false, false, false},
        {"a warm shade, which the sets' pixels do not show", 1, 1, TileModeDay, DrawFlagWarm, false, false,
         false},
        {"an overlay tile outside its set", 1, 5, TileModeDay, 0, false, false, false},
        {"a base tile outside its set", 9, 1, TileModeDay, 0, false, false, false},
        {"both tiles of one layer", 1, 0, TileModeDay, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking a reference is what gives a tile its slot. Both layers share the cache of two, so
        // the reference is given back at the end of the case; a slot kept would make later rows
        // decline for the wrong reason.
        if (c.underHoldsSlot) {
            ASSERT_EQ(under.AddTileReference(c.underTile), 1);
        }
        if (c.baseHoldsSlot) {
            ASSERT_EQ(layer.AddTileReference(c.baseTile), 1);
        }
        frame->Fill(nullptr, MakeColour(1, 2, 3));
        if (c.busyFrame) {
            frame->SimulateStillDrawing(1000);
        }
        // False has to mean that nothing was drawn, because the caller then draws the two tiles in
        // turn. A half-finished pass would leave its pixels underneath theirs.
        EXPECT_FALSE(layer.DrawKeyedOverTile(frame, 0, c.baseTile, c.sameLayer ? layer : under, c.underTile,
                                             c.mode, &clip, 64, 64, fogged, c.flags, 0, c.mode));
        // The frame is made idle again before its pixels are read and before the next case fills
        // it.
        frame->SimulateStillDrawing(0);
        // The tile stands at (64, 64), so these are its first pixel, one in the middle and its
        // last, 64 + 63 = 127.
        for (const auto& [x, y] : {std::pair{64, 64}, std::pair{100, 90}, std::pair{127, 127}}) {
            EXPECT_EQ(frame->GetPixel(x, y), ToPixel(MakeColour(1, 2, 3))) << x << "," << y;
        }
        if (c.underHoldsSlot) {
            (void)under.ReleaseTileReference(c.underTile);
        }
        if (c.baseHoldsSlot) {
            (void)layer.ReleaseTileReference(c.baseTile);
        }
    }
}

// A fogged tile without a slot on a frame that stays busy leaves the frame
// as it was, as a copy that cannot be made does: the bare picture of ground
// not yet explored never shows without its fog.
TEST_F(TileCacheOfTwo, AFoggedTileOnAFrameThatStaysBusyLeavesTheFrameAsItWas) {
    WriteSet("PATTERN", {MakeTile(3), MakeTile(40)});
    TileLayer patterned;
    patterned.tileCache = &cache;
    ASSERT_EQ(patterned.Load(FirstTileIndex, ResourceName("PATTERN"), 0, ResourceName()), 1);
    const platform::Rect clip{0, 0, 320, 192};
    const TileKey fogged{0x0F, 0x0F, 0x0F, 0x0F};
    VideoSurface* frame = video.GetFrameSurface();
    frame->Fill(nullptr, 0);
    frame->SimulateStillDrawing(1000);
    EXPECT_EQ(patterned.DrawTile(frame, 0, 1, -1, &clip, 0, 0, fogged, 0, 0, TileModeTinted, 0), 1);
    frame->SimulateStillDrawing(0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 10}, std::pair{63, 63}}) {
        EXPECT_EQ(frame->GetPixel(x, y), 0u) << x << "," << y;
    }
}

// The two counts enclose the number of tries. After two busy answers a later try still succeeds,
// while a frame busy for 1000 is given up, so a copy cannot hold up the drawing for long. Giving
// up still answers 1.
TEST_F(TileCacheOfTwo, ACopyThatStaysBusyIsSkippedAfterAFewTries) {
    const platform::Rect clip{0, 0, 320, 192};
    VideoSurface* frame = video.GetFrameSurface();
    std::unique_ptr<VideoSurface> tileSurface = device.CreateSurface(64, 64);
    tileSurface->Fill(nullptr, MakeColour(9, 9, 9));
    frame->Fill(nullptr, 0);
    frame->SimulateStillDrawing(1000);
    EXPECT_EQ(layer.BlitTile(tileSurface.get(), 0, &clip, 0, 0, 0, 0), 1);
    EXPECT_EQ(frame->GetPixel(0, 0), 0u) << "skipped";
    frame->SimulateStillDrawing(0);
    frame->SimulateStillDrawing(2);
    EXPECT_EQ(layer.BlitTile(tileSurface.get(), 0, &clip, 0, 0, 0, 0), 1);
    EXPECT_EQ(frame->GetPixel(0, 0), ToPixel(MakeColour(9, 9, 9))) << "copied on a later try";
}

// The second set's count wins even when it is smaller: 8 tiles with a second set of 3 make a layer
// of 3. Tiles are paired by index, so tile 2 gets index FirstTileIndex + 2 of the second set. An
// empty or unknown second set makes the load fail and leaves no tiles of the first set usable.
TEST_F(TileCacheOfTwo, LayersOfTwoSetsTakeTheSecondSetsCount) {
    WriteSet("RAIN", SolidTiles(3, 90));
    WriteSet("NONE", {});
    TileLayer twoSets;
    EXPECT_EQ(twoSets.Load(FirstTileIndex, ResourceName("EIGHT"), FirstTileIndex, ResourceName("RAIN")), 1);
    EXPECT_EQ(twoSets.count, 3);
    ASSERT_NE(twoSets.GetTile(2)->second, nullptr);
    EXPECT_EQ(twoSets.GetTile(2)->second->GetIndex(), FirstTileIndex + 2);
    EXPECT_EQ(twoSets.GetTile(0)->GetFlags() & 0x3u, 1u);
    TileLayer emptySecond;
    EXPECT_EQ(emptySecond.Load(FirstTileIndex, ResourceName("EIGHT"), FirstTileIndex, ResourceName("NONE")),
              0);
    EXPECT_EQ(emptySecond.count, 0);
    EXPECT_EQ(emptySecond.Load(FirstTileIndex, ResourceName("EIGHT"), -1, ResourceName("MISSING")), 0);
    TileLayer missing;
    EXPECT_EQ(missing.Load(-1, ResourceName("MISSING"), 0, ResourceName()), 0);
}

// The hold mode given is read back from the tile, and index 9 is refused because the layer ends at
// 7.
TEST_F(TileCacheOfTwo, HoldingATileHoldsItsSetAndFreeingReleasesTheSlots) {
    EXPECT_EQ(layer.HoldTile(0, Tile::OwnResourceBit, 3), 1);
    EXPECT_TRUE(layer.GetTile(0)->IsHeld());
    EXPECT_EQ(layer.GetTile(0)->GetHoldMode(), 3);
    EXPECT_EQ(layer.ReleaseTile(0, Tile::OwnResourceBit), 1);
    EXPECT_FALSE(layer.GetTile(0)->IsHeld());
    EXPECT_EQ(layer.HoldTile(9, 1, 0), 0);
    (void)layer.AddTileReference(1);
    // Tile 1 is the first to ask for a slot in this test and so sits in slot 0, the entry checked
    // below. Freeing a layer must empty such entries, or the cache would go on naming tiles that
    // no longer exist.
    layer.Free();
    EXPECT_EQ(layer.count, 0);
    EXPECT_EQ(cache.entries[0].tileIndex, -1);
}

// The video here is made with 0 as its last argument and offers no tile surfaces, so the cache
// refuses it just as it refuses a null pointer and stays without a size. The fixture's own cache
// shows the opposite course, from a count of 2 down to 0 when freed.
TEST_F(TileCacheOfTwo, TheCacheIsNotSizedWithoutTileSurfaces) {
    ScreenVideo bare(device, 64, 64, 0);
    TileCache other;
    EXPECT_EQ(other.Init(&bare), 0);
    EXPECT_EQ(other.Init(nullptr), 0);
    EXPECT_FALSE(other.IsSized());
    EXPECT_EQ(cache.count, 2);
    EXPECT_EQ(cache.Free(), 1);
    EXPECT_EQ(cache.count, 0);
}

// ---- Binding and paging.

class TilePaging : public TileViewFixture {
protected:
    TilePaging() {
        WriteSet("BASE", SolidTiles(16, 10));
        WriteSet("OVER", SolidTiles(4, 60));
        WriteSet("OVERTWO", SolidTiles(4, 120));
    }
    // A 4 x 3 map; overlay 1 and 2 are 2 x 1 grids showing tiles (0, 1) and (2, 3).
    WedImageSpec Spec() const {
        WedImageSpec spec = TileMapSpec(4, 3, "BASE", {"OVER", "OVERTWO"});
        for (std::size_t overlay = 1; overlay < 3; ++overlay) {
            WedOverlaySpec& grid = spec.overlays[overlay];
            grid.width = 2;
            grid.cells.assign(2, grid.cells[0]);
            grid.cells[1].firstTileIndex = 1;
            grid.tileIndices = {static_cast<std::uint16_t>(2 * overlay - 2),
                                static_cast<std::uint16_t>(2 * overlay - 1)};
        }
        return spec;
    }
};

// The rectangle's edges are inclusive. (-5, -2, 100, 1) is cut to columns 0 to 3 and rows 0 to 1,
// which references eight tiles once. A second call with the same rectangle must leave the counts
// at 1; if it added without releasing they would become 2 and the tiles would keep their slots for
// good.
TEST_F(TilePaging, PagingClampsToTheMapAndTwiceTheSameRectangleChangesNothing) {
    ASSERT_EQ(Bind(Spec()), 1);
    EXPECT_EQ(view->columns, 4);
    EXPECT_EQ(view->worldWidth, 256);
    EXPECT_EQ(view->PageTiles(-5, -2, 100, 1), 1);
    EXPECT_EQ(view->pagedRect.left, 0);
    EXPECT_EQ(view->pagedRect.right, 3);
    EXPECT_EQ(view->pagedRect.bottom, 1);
    const std::vector<std::int32_t> once = ReferencesOf(0, 12);
    EXPECT_EQ(once, (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(view->PageTiles(-5, -2, 100, 1), 1);
    EXPECT_EQ(ReferencesOf(0, 12), once);
    // Moving down a row gives up row 0 and takes row 2.
    EXPECT_EQ(view->PageTiles(0, 1, 3, 2), 1);
    EXPECT_EQ(ReferencesOf(0, 12), (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The first release finds a paged rectangle and answers 1. The second has nothing to give back
    // and answers 0, so the counts cannot fall below zero.
    EXPECT_EQ(view->ReleasePagedTiles(), 1);
    EXPECT_EQ(ReferencesOf(0, 12), std::vector<std::int32_t>(12, 0));
    EXPECT_EQ(view->ReleasePagedTiles(), 0);
}

// The mask's bits choose an overlay, and the lower one wins when two are set: 0x06 holds the bits
// 0x02 and 0x04 and gives overlay 1. Cells 0 and 2 both name overlay 2, so its tiles 2 and 3 are
// referenced twice. Cell 2 also has bit 0x01, which leaves out its own base tile. Releasing has to
// follow the same rules, or some of these counts would not return to 0.
TEST_F(TilePaging, OverlayMasksNameTheirOverlaysWholeGrid) {
    WedImageSpec spec = Spec();
    spec.overlays[0].cells[0].flags = 0x04;  // overlay 2
    spec.overlays[0].cells[1].flags = 0x06;  // overlay 1
    spec.overlays[0].cells[2].flags = 0x05;  // overlay 2, the base tile not shown
    ASSERT_EQ(Bind(spec), 1);
    (void)view->PageTiles(0, 0, 2, 0);
    EXPECT_EQ(ReferencesOf(2, 4), (std::vector<std::int32_t>{0, 0, 2, 2}))
        << "overlay 2's grid, once per cell";
    EXPECT_EQ(ReferencesOf(1, 4), (std::vector<std::int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(ReferencesOf(0, 3), (std::vector<std::int32_t>{1, 1, 0}));
    EXPECT_EQ(AreaView::OverlayOfMask(0x10), 4);
    EXPECT_EQ(AreaView::OverlayOfMask(0x08), 3);
    EXPECT_EQ(AreaView::OverlayOfMask(0x01), 0);
    (void)view->ReleasePagedTiles();
    EXPECT_EQ(ReferencesOf(2, 4), std::vector<std::int32_t>(4, 0));
}

// The state bit alone is not enough. Cell 0 has an alternate tile and references 5 in place of its
// own tile 0. Cell 1 has the bit too but -1 for the alternate, so it falls back to its frames,
// tiles 1 and 2.
TEST_F(TilePaging, ACellShowingItsAlternateTileReferencesThatTileOnly) {
    WedImageSpec spec = Spec();
    spec.overlays[0].cells[0].alternateTile = 5;
    spec.overlays[0].cells[0].stateBits = AreaView::AlternateTileMask;
    spec.overlays[0].cells[1].alternateTile = -1;
    spec.overlays[0].cells[1].stateBits = AreaView::AlternateTileMask;
    spec.overlays[0].cells[1].tileIndexCount = 2;  // frames: tiles 1 and 2
    ASSERT_EQ(Bind(spec), 1);
    (void)view->PageTiles(0, 0, 1, 0);
    EXPECT_EQ(ReferencesOf(0, 6), (std::vector<std::int32_t>{0, 1, 1, 0, 0, 1}));
}

// The frames would run from entry 11 to entry 410 (11 + 400 - 1). Paging that one cell has to end
// without reading past the table, and none of the set's 16 tiles may gain a reference.
TEST_F(TilePaging, FramesOutsideTheTileIndexTableAreSkipped) {
    WedImageSpec spec = Spec();
    spec.overlays[0].cells[0].firstTileIndex = 11;
    spec.overlays[0].cells[0].tileIndexCount = 400;  // far past the table
    ASSERT_EQ(Bind(spec), 1);
    (void)view->PageTiles(0, 0, 0, 0);
    EXPECT_EQ(ReferencesOf(0, 16), std::vector<std::int32_t>(16, 0));
}

// The order of the visits is part of the comparison. For {10, 20, 15, 24} the inner block leaves
// out one cell at the left and top and two at the right and bottom, giving columns 11 to 13 and
// rows 21 to 22. Row 19 above the rectangle follows, then column 15 from row 20 to 23. The corner
// (15, 19) belongs to the row, so no cell comes twice.
TEST(TileScrollStrips, TheStripsOfAScrollUpRightFollowTheInnerBlock) {
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    const auto record = [&](std::int32_t column, std::int32_t row) { cells.emplace_back(column, row); };
    EXPECT_TRUE(VisitScrollStripCells({10, 20, 15, 24}, 2, 60, 50, record));
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int32_t row = 21; row <= 22; ++row) {
        for (std::int32_t column = 11; column <= 13; ++column) {
            expected.emplace_back(column, row);
        }
    }
    for (std::int32_t column = 10; column <= 15; ++column) {
        expected.emplace_back(column, 19);
    }
    for (std::int32_t row = 20; row <= 23; ++row) {
        expected.emplace_back(15, row);
    }
    EXPECT_EQ(cells, expected);

    cells.clear();
    // Without a direction the whole rectangle is visited row by row with both ends included, 5
    // rows of 6 cells.
    VisitPendingCells({10, 20, 15, 24}, 60, 50, record);
    expected.clear();
    for (std::int32_t row = 20; row <= 24; ++row) {
        for (std::int32_t column = 10; column <= 15; ++column) {
            expected.emplace_back(column, row);
        }
    }
    EXPECT_EQ(cells, expected);
}

// For {0, 0, 3, 3} the inner block is the cell (1, 1), and direction 8 adds strips at row -1 and
// column -1, which lie outside the map. An unknown direction answers false but has visited the
// inner block by then, so a caller must not take false to mean that nothing was handed on.
TEST(TileScrollStrips, StripsAreCutToTheMapAndAnUnknownDirectionVisitsTheInnerBlockOnly) {
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    const auto record = [&](std::int32_t column, std::int32_t row) { cells.emplace_back(column, row); };
    EXPECT_TRUE(VisitScrollStripCells({0, 0, 3, 3}, 8, 10, 10, record));
    // The inner block is columns and rows 1 to 1; the strips above and left of the map are cut away.
    EXPECT_EQ(cells, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
    cells.clear();
    EXPECT_FALSE(VisitScrollStripCells({2, 2, 5, 5}, 9, 10, 10, record));
    EXPECT_EQ(cells, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 3}}));
}

// An empty rectangle, with -1 on the left, makes the flush answer 0. The second rectangle reaches
// past the 4 x 3 map and is still accepted and emptied. Direction 12 is none of the known ones:
// the cells count as flushed, and a report naming scrollDirection is left behind.
TEST_F(TilePaging, FlushingHandsThePendingCellsOnAndEmptiesTheRectangle) {
    ASSERT_EQ(Bind(Spec()), 1);
    EXPECT_EQ(view->FlushPendingCells(1), 0);
    view->pendingRect = {0, 0, 9, 9};
    view->scrollDirection = 3;
    EXPECT_EQ(view->FlushPendingCells(1), 1);
    EXPECT_EQ(view->pendingRect.left, -1);
    view->pendingRect = {0, 0, 1, 1};
    view->scrollDirection = 12;
    EXPECT_EQ(view->FlushPendingCells(1), 1);
    EXPECT_TRUE(Reported("scrollDirection"));
}

// ---- Binding refusals.

TEST_F(TilePaging, BindingRefusesWhatIsNoUsableMap) {
    AreaView unbound;
    EXPECT_EQ(unbound.LoadTileLayers(nullptr, 0, TileModeDay), 0);
    EXPECT_EQ(unbound.loaded, 0);
    EXPECT_EQ(unbound.Unload(), 0) << "nothing bound";

    WedImageSpec none;
    ASSERT_EQ(Bind(none), 0) << "no overlays";
    EXPECT_EQ(view->loaded, 1);
    EXPECT_EQ(wed->GetDemandCount(), 1);
    EXPECT_EQ(view->Unload(), 1);
    EXPECT_EQ(wed->GetDemandCount(), 0) << "the granted demand is given back";

    WedImageSpec badTag = Spec();
    badTag.version = "V9.9";
    ASSERT_EQ(Bind(badTag), 0);
    EXPECT_EQ(wed->GetDemandCount(), 0) << "a refused demand is given back at once";
    EXPECT_EQ(view->Unload(), 1);
    EXPECT_EQ(wed->GetDemandCount(), 0);
}

// The name "../BASE" is turned down although a set called BASE exists. Neither the refused name
// nor an unknown one stops the binding: those layers stay empty, the third is loaded with its 4
// tiles, and paging works with what is there.
TEST_F(TilePaging, TileSetNamesAreCheckedAndAMissingBaseSetIsReported) {
    WedImageSpec spec = Spec();
    spec.overlays[0].tileSetName = "../BASE";
    spec.overlays[1].tileSetName = "NOSUCH";
    ASSERT_EQ(Bind(spec), 1);
    EXPECT_EQ(view->GetLayer(0)->count, 0);
    EXPECT_EQ(view->GetLayer(1)->count, 0);
    EXPECT_EQ(view->GetLayer(2)->count, 4);
    EXPECT_TRUE(Reported("base tile set"));
    EXPECT_EQ(view->PageTiles(0, 0, 3, 2), 1) << "paging an empty layer references nothing";
}

// The variant's name is the overlay's with an R added. OVERTWO has seven characters, so OVERTWOR
// fills the eight exactly. The counts 2 and 3 are those of the variants, as a layer of two sets
// takes the second one's count.
TEST_F(TilePaging, WeatherAreasGiveOverlaysTheirRainVariantCutToEightCharacters) {
    WriteSet("OVERR", SolidTiles(2, 30));
    WriteSet("OVERTWOR", SolidTiles(3, 30));
    ASSERT_EQ(Bind(Spec(), AreaView::WeatherTilesFlag), 1);
    EXPECT_EQ(view->GetLayer(0)->count, 16) << "the base map has no rain variant";
    ASSERT_EQ(view->GetLayer(1)->count, 2);
    EXPECT_EQ(view->GetLayer(1)->GetTile(0)->second->GetName(), ResourceName("OVERR"));
    ASSERT_EQ(view->GetLayer(2)->count, 3);
    EXPECT_EQ(view->GetLayer(2)->GetTile(0)->second->GetName(), ResourceName("OVERTWOR"));
}

// The view is loaded again while it still has twelve tiles paged and a demand on the map. A demand
// count of 1 and not 2 shows that the old binding was undone first, and the empty cache entries
// show that its tile references went with it.
TEST_F(TilePaging, RebindingUnbindsFirstAndUnloadGivesEverythingBack) {
    ASSERT_EQ(Bind(Spec()), 1);
    (void)view->PageTiles(0, 0, 3, 2);
    EXPECT_EQ(ReferencesOf(0, 1)[0], 1);
    ASSERT_EQ(view->LoadTileLayers(wed.get(), 0, TileModeDay), 1);
    EXPECT_EQ(wed->GetDemandCount(), 1) << "the first binding's demand was given back";
    EXPECT_EQ(view->pagedRect.left, -1);
    for (std::int32_t slot = 0; slot < cache.count; ++slot) {
        EXPECT_EQ(cache.entries[static_cast<std::size_t>(slot)].tileIndex, -1);
    }
    // Afterwards the view answers like one that was not bound: no layer, no columns and no demand
    // on the map.
    EXPECT_EQ(view->Unload(), 1);
    EXPECT_EQ(view->GetLayer(0), nullptr);
    EXPECT_EQ(view->columns, 0);
    EXPECT_EQ(wed->GetDemandCount(), 0);
}

// ---- Preloading.

class TilePreload : public TilePaging {
protected:
    // The application sets its own resource manager; the tile sets are in ours.
    TilePreload() { SetActiveResourceManager(&manager); }

    // The member is built after the base fixture but before the body of the constructor above, so
    // the resource manager set in that body is the one that stays active.
    TestApplication app;
};

// The share is counted in whole tenths of the percentage and applied to the last digit of a tile's
// index. With 44 the digits 0 to 3 are taken: of the 16 base tiles these are 0 to 3 and 10 to 13,
// which makes 8, and both overlays have just the indices 0 to 3, which adds 4 each.
TEST_F(TilePreload, ThePreloadOptionChoosesTheShareOfTilesByTenths) {
    ASSERT_EQ(Bind(Spec()), 1);  // 16 + 4 + 4 tiles
    app.GetWorld().tilePreloadPercent = 100;
    EXPECT_EQ(view->PreloadTiles(), 24);
    app.GetWorld().tilePreloadPercent = 44;  // indices 0 to 3 of every ten
    EXPECT_EQ(view->PreloadTiles(), 8 + 4 + 4);
    app.GetWorld().tilePreloadPercent = 0;
    EXPECT_EQ(view->PreloadTiles(), 0);
    app.App().isMultiplayer.store(1);
    // The option is raised to 100 again, so the 0 below comes from the session and not from the 0
    // percent set before.
    app.GetWorld().tilePreloadPercent = 100;
    EXPECT_EQ(view->PreloadTiles(), 0) << "no preload in a session";
    app.App().isMultiplayer.store(0);
}

}  // namespace
}  // namespace wf::test
