/*
 * Tests for WedFile against images built in memory, whole or deliberately damaged. Demand tests
 * the header and the extent of the main sections and yields a private writable copy, and the
 * accessors then return pointers into that copy. Offsets inside single overlays and doors are
 * tested later, when a record is asked for, so an image can pass Demand and still have records
 * answered with null. Demands are counted: the pointers stay good until the last matching Release,
 * after which the object answers as it did before the first one. The tests share one sample image
 * and a few helpers that find its fields, so that a case can patch a single value.
 */
#include "resources/wed_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/tile_map_writer.h"
#include "engine/resource_types.h"
#include "managed_resource_test.h"

namespace wf {
namespace {

using authoring::PatchU16;
using authoring::PatchU32;
using authoring::ReadU32;

// Two overlays (3 x 2 and 1 x 1 cells), two doors, two wall polygons.
authoring::WedImageSpec SampleSpec() {
    authoring::WedImageSpec spec;
    // Seven tile indices stand against six cells, so the index table is longer than the grid and
    // its last entry, 16, can be told apart from anything counted by cells.
    authoring::WedOverlaySpec base{3, 2, "BASETILE", {}, {10, 11, 12, 13, 14, 15, 16}};
    // The seed of a cell comes back as its firstTileIndex, and here it equals the row-major index.
    // The cell at x = 2, y = 1 in this grid of width 3 has seed 1 * 3 + 2 = 5, which lets the
    // lookup tests recognise a cell by one number.
    for (std::uint16_t seed = 0; seed < 6; ++seed) {
        base.cells.push_back(authoring::MakeTileCell(seed));
    }
    spec.overlays.push_back(base);
    // Seed 100 lies outside the range 0 to 5 of the first overlay, so an answer taken from the
    // wrong overlay shows up.
    spec.overlays.push_back({1, 1, "WATER", {authoring::MakeTileCell(100)}, {20}});
    // The missing second polygon set is written as the count WedLayout::NoPolygonSet, not as a
    // count of zero. DOOR02 below has both sets, so the two doors cover both forms.
    spec.doors.push_back({"DOOR01", 0, 2, std::vector{authoring::MakeWallPolygon(0, 2, 0x01)}, std::nullopt});
    spec.doors.push_back(
        {"DOOR02", 2, 1, std::vector{authoring::MakeWallPolygon(2, 2, 0x00)},
         std::vector{authoring::MakeWallPolygon(0, 4, 0x02), authoring::MakeWallPolygon(1, 3, 0x04)}});
    spec.doorTileIndices = {1, 4, 5};
    spec.screenCells = {{0, 1}, {1, 1}};
    spec.polygonIndices = {0, 1};
    spec.wallPolygons = {authoring::MakeWallPolygon(0, 4, 0x01), authoring::MakeWallPolygon(0, 3, 0x08)};
    spec.vertices = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    return spec;
}

// Returns a new image on each call, so one case's damage cannot reach the next.
std::vector<std::uint8_t> SampleImage() {
    return authoring::BuildWedImage(SampleSpec());
}

// The offset of a header field's target, read from the built image.
std::uint32_t HeaderField(const std::vector<std::uint8_t>& image, std::size_t field) {
    return ReadU32(image, field);
}

// Takes two steps: the main header gives the place of the secondary header, and the field is read
// relative to that place. The value found there is again an offset from the start of the image,
// not from the secondary header.
std::uint32_t SecondaryField(const std::vector<std::uint8_t>& image, std::size_t field) {
    return ReadU32(image, HeaderField(image, WedLayout::SecondaryHeaderOffset) + field);
}

// Offset of an overlay record within the image. The table offset is read afresh from the image
// passed in, and the index is not checked, so callers keep it below the overlay count of the
// sample, which is 2.
std::size_t OverlayEntry(const std::vector<std::uint8_t>& image, std::size_t overlay) {
    return HeaderField(image, WedLayout::OverlayTableOffset) + overlay * sizeof(WedOverlay);
}

// The same for doors. Adding offsetof(WedDoor, ...) to the result gives the place of a single
// field to patch.
std::size_t DoorEntry(const std::vector<std::uint8_t>& image, std::size_t door) {
    return HeaderField(image, WedLayout::DoorTableOffset) + door * sizeof(WedDoor);
}

// Expected positions are computed from the source image and compared with pointers into the copy.
// This proves both that the sections were found and that they lie in the copy that Demand
// returned.
TEST(WedFile, SectionPointersAndAccessorsAnswerTheRecordsOfTheImage) {
    const std::vector<std::uint8_t> image = SampleImage();
    WedFile wed(image);
    std::uint8_t* copy = wed.Demand();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(wed.header, copy);
    // The copy must match the file byte for byte at this point; nothing may be rewritten while it
    // is loaded.
    EXPECT_EQ(std::memcmp(copy, image.data(), image.size()), 0);

    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.overlays),
              copy + HeaderField(image, WedLayout::OverlayTableOffset));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.secondaryHeader),
              copy + HeaderField(image, WedLayout::SecondaryHeaderOffset));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.wallPolygons),
              copy + SecondaryField(image, WedLayout::WallPolygonTableOffset));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.vertices),
              copy + SecondaryField(image, WedLayout::VertexTableOffset));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.screenCells),
              copy + SecondaryField(image, WedLayout::ScreenCellTableOffset));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.GetPolygonIndexTable()),
              copy + SecondaryField(image, WedLayout::PolygonIndexTableOffset));
    EXPECT_EQ(wed.vertices[2].x, 100);
    EXPECT_EQ(wed.wallPolygons[1].flags, 0x08);
    EXPECT_EQ(wed.screenCells[1].firstPolygonIndex, 1);
    EXPECT_EQ(wed.GetPolygonIndexTable()[1].value, 1);

    ASSERT_NE(wed.GetOverlay(0), nullptr);
    EXPECT_EQ(wed.GetOverlay(0), wed.overlays);
    EXPECT_EQ(wed.GetOverlay(1)->width, 1);
    // The length is given because BASETILE has exactly eight characters, so a terminating zero
    // after it cannot be relied on.
    EXPECT_EQ(std::string(wed.GetOverlay(0)->tileSetName, 8), std::string("BASETILE"));
    // Index 2 equals the overlay count and is the first one refused.
    EXPECT_EQ(wed.GetOverlay(2), nullptr);
    // Overlay 0 is read up to its seventh index and overlay 1 at its first, which shows that each
    // overlay has its own table start.
    ASSERT_NE(wed.GetOverlayTileIndices(0), nullptr);
    EXPECT_EQ(wed.GetOverlayTileIndices(0)[6].value, 16);
    EXPECT_EQ(wed.GetOverlayTileIndices(1)[0].value, 20);
    EXPECT_EQ(wed.GetOverlayTileIndices(2), nullptr);

    EXPECT_EQ(wed.GetDoorCount(), 2u);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.GetDoors()),
              copy + HeaderField(image, WedLayout::DoorTableOffset));
    ASSERT_NE(wed.GetDoor(1), nullptr);
    EXPECT_EQ(wed.GetDoor(1), wed.GetDoors() + 1);
    EXPECT_EQ(std::string(wed.GetDoor(1)->name), "DOOR02");
    EXPECT_EQ(wed.GetDoor(0)->secondSetPolygonCount, WedLayout::NoPolygonSet);
    EXPECT_EQ(wed.GetDoor(2), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wed.GetDoorTileIndices()),
              copy + HeaderField(image, WedLayout::DoorTileTableOffset));
    EXPECT_EQ(wed.GetDoorTileIndices()[2].value, 5);
    wed.Release();
}

// One lookup and its expected result. The optional keeps seed 0, a real cell, distinct from no
// cell at all.
struct CellCase {
    std::uint32_t overlay;
    std::int32_t x;
    std::int32_t y;
    std::optional<std::uint16_t> seed;  // of the cell answered; none: null
};

// Both coordinates have to be tested on their own, not only the index made from them. In overlay
// 0, x = 3, y = 0 gives index 3, which is the existing cell (0, 1), yet the answer must be null.
// The INT_MIN and INT_MAX rows cover coordinates whose product with the width would not fit a
// signed 32-bit value.
TEST(WedFile, GetTileCellAnswersCellsInsideTheGridOnly) {
    const std::vector<CellCase> cases{
        {0, 0, 0, 0},
        {0, 2, 1, 5},  // the last cell of the grid
        {0, 1, 1, 4},
        {0, 2, 0, 2},
        {0, 3, 0, std::nullopt},  // x = width
        {0, 0, 2, std::nullopt},  // y = height
        {0, -1, 0, std::nullopt},
        {0, 0, -1, std::nullopt},
        {0, INT_MIN, 0, std::nullopt},
        {0, INT_MAX, INT_MAX, std::nullopt},
        {1, 0, 0, 100},
        {1, 1, 0, std::nullopt},
        {2, 0, 0, std::nullopt},  // overlay = number of overlays
        {0xFFFFFFFF, 0, 0, std::nullopt},
    };
    WedFile wed(SampleImage());
    ASSERT_NE(wed.Demand(), nullptr);
    for (const CellCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overlay << " (" << c.x << ", " << c.y << ")");
        const WedTileCell* cell = wed.GetTileCell(c.overlay, c.x, c.y);
        // Stops the test when presence and expectation differ, so the seed is read below only
        // where it has a value.
        ASSERT_EQ(cell != nullptr, c.seed.has_value());
        if (cell) {
            EXPECT_EQ(cell->firstTileIndex, *c.seed);
        }
    }
    wed.Release();
}

// The index is signed, so negative values must be refused as well as those from width * height on.
// For overlay 0 the limit is 3 * 2 = 6: index 5 is answered and 6 is not.
TEST(WedFile, GetTileCellByIndexAnswersIndicesBelowWidthTimesHeight) {
    const std::vector<std::tuple<std::uint32_t, std::int32_t, std::optional<std::uint16_t>>> cases{
        {0, 0, 0},
        {0, 5, 5},
        {0, 6, std::nullopt},
        {0, -1, std::nullopt},
        {0, INT_MIN, std::nullopt},
        {1, 0, 100},
        {1, 1, std::nullopt},
        {2, 0, std::nullopt},
    };
    WedFile wed(SampleImage());
    ASSERT_NE(wed.Demand(), nullptr);
    for (const auto& [overlay, index, seed] : cases) {
        SCOPED_TRACE(testing::Message() << overlay << " #" << index);
        const WedTileCell* cell = wed.GetTileCellByIndex(overlay, index);
        ASSERT_EQ(cell != nullptr, seed.has_value());
        if (cell) {
            EXPECT_EQ(cell->firstTileIndex, *seed);
            // Both lookups must give the same address, not just equal contents. Index 5 with width
            // 3 becomes x = 5 % 3 = 2 and y = 5 / 3 = 1. The check sits behind the null test
            // because GetOverlay is null for overlay 2 and its width could not be read.
            EXPECT_EQ(cell, wed.GetTileCell(overlay, index % wed.GetOverlay(overlay)->width,
                                            index / wed.GetOverlay(overlay)->width));
        }
    }
    wed.Release();
}

// An image without records is still a valid one. Demand succeeds and the door table has an
// address, but its count is 0, so callers must go by GetDoorCount and not by whether GetDoors is
// null.
TEST(WedFile, AFileWithoutDoorsOrOverlaysAnswersNoRecords) {
    WedFile wed(authoring::BuildWedImage({}));
    ASSERT_NE(wed.Demand(), nullptr);
    EXPECT_EQ(wed.GetDoorCount(), 0u);
    EXPECT_EQ(wed.GetDoor(0), nullptr);
    EXPECT_NE(wed.GetDoors(), nullptr);  // the (empty) table is there
    EXPECT_EQ(wed.GetOverlay(0), nullptr);
    EXPECT_EQ(wed.GetTileCell(0, 0, 0), nullptr);
    EXPECT_EQ(wed.GetOverlayTileIndices(0), nullptr);
    wed.Release();
}

// The state shared by three situations: before the first demand, after the last release and after
// a refused demand. The accessors must cope with having no copy at all, and the door count has to
// be 0 although there is no header to read it from.
void ExpectNoAnswers(const WedFile& wed) {
    EXPECT_EQ(wed.valid, 0u);
    EXPECT_EQ(wed.GetOverlay(0), nullptr);
    EXPECT_EQ(wed.GetTileCell(0, 0, 0), nullptr);
    EXPECT_EQ(wed.GetTileCellByIndex(0, 0), nullptr);
    EXPECT_EQ(wed.GetOverlayTileIndices(0), nullptr);
    EXPECT_EQ(wed.GetDoorCount(), 0u);
    EXPECT_EQ(wed.GetDoors(), nullptr);
    EXPECT_EQ(wed.GetDoor(0), nullptr);
    EXPECT_EQ(wed.GetDoorTileIndices(), nullptr);
    EXPECT_EQ(wed.GetPolygonIndexTable(), nullptr);
    EXPECT_EQ(wed.overlays, nullptr);
}

// Two demands need two releases. After the first release a door is still answered, and only the
// second one clears the section pointers.
TEST(WedFile, EveryAccessorAnswersNothingBeforeTheFirstDemandAndAfterTheLastRelease) {
    WedFile wed(SampleImage());
    ExpectNoAnswers(wed);
    ASSERT_NE(wed.Demand(), nullptr);
    ASSERT_NE(wed.Demand(), nullptr);
    wed.Release();
    EXPECT_NE(wed.GetDoor(0), nullptr);
    wed.Release();
    ExpectNoAnswers(wed);
    EXPECT_EQ(wed.header, nullptr);
    EXPECT_EQ(wed.secondaryHeader, nullptr);
    EXPECT_EQ(wed.screenCells, nullptr);
    EXPECT_EQ(wed.wallPolygons, nullptr);
    EXPECT_EQ(wed.vertices, nullptr);
}

// A change made to a fresh sample image before WedFile receives it, and whether Demand should then
// accept the image.
struct DamageCase {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool accepted;
};

// Many cases come in pairs around a limit, so that a test that is too strict fails as well as one
// that is too lax. For the count 0x0AAAAAAB, a record size of 24 bytes gives 2^32 + 8, which 32
// bits would keep as 8; the table size therefore has to be computed in a wider type.
TEST(WedFile, TheHeaderTestRefusesImagesWhoseHeaderOrSectionsLieOutside) {
    using Image = std::vector<std::uint8_t>;
    // Builds a patch that sets a field of the secondary header to a distance from the end of the
    // image: 0 means exactly at the end, 1 means one byte beyond it. The inner lambda captures by
    // value because it runs long after this call has returned.
    const auto patchSecondary = [](std::size_t field, std::int64_t fromEnd) {
        return [field, fromEnd](Image& image) {
            PatchU32(image, HeaderField(image, WedLayout::SecondaryHeaderOffset) + field,
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(image.size()) + fromEnd));
        };
    };
    const std::vector<DamageCase> cases{
        {"untouched", [](Image&) {}, true},
        {"wrong tag", [](Image& image) { image[3] = '2'; }, false},
        {"wrong version", [](Image& image) { image[7] = '4'; }, false},
        {"cut inside the header", [](Image& image) { image.resize(WedLayout::HeaderSize - 1); }, false},
        {"only the header", [](Image& image) { image.resize(WedLayout::HeaderSize); }, false},
        {"cut inside the overlay table",
         [](Image& image) { image.resize(HeaderField(image, WedLayout::OverlayTableOffset) + 30); }, false},
        {"one overlay more than the table holds",
         [](Image& image) {
             // Two records starting here would end at size + 1, a single byte too far.
             PatchU32(image, WedLayout::OverlayTableOffset,
                      static_cast<std::uint32_t>(image.size() - 2 * sizeof(WedOverlay) + 1));
         },
         false},
        {"overlay table at the very end, two overlays",
         [](Image& image) {
             // The offset alone is within bounds, but the two overlays counted in the header leave
             // no room for their records.
             PatchU32(image, WedLayout::OverlayTableOffset, static_cast<std::uint32_t>(image.size()));
         },
         false},
        {"overlay count whose table size wraps in 32 bits",
         [](Image& image) { PatchU32(image, WedLayout::OverlayCountOffset, 0x0AAAAAABu); }, false},
        {"overlay table offset 0xFFFFFFFF",
         [](Image& image) { PatchU32(image, WedLayout::OverlayTableOffset, 0xFFFFFFFFu); }, false},
        {"secondary header cut by the end",
         [](Image& image) {
             // The start is inside the image and the last byte of the secondary header is not, so
             // testing the start alone would let this pass.
             PatchU32(image, WedLayout::SecondaryHeaderOffset,
                      static_cast<std::uint32_t>(image.size() - WedLayout::SecondaryHeaderSize + 1));
         },
         false},
        {"secondary header ending at the end",
         [](Image& image) {
             const std::uint32_t at = static_cast<std::uint32_t>(image.size());
             const std::uint32_t old = HeaderField(image, WedLayout::SecondaryHeaderOffset);
             image.insert(image.end(), image.begin() + old,
                          image.begin() + old + WedLayout::SecondaryHeaderSize);
             PatchU32(image, WedLayout::SecondaryHeaderOffset, at);
         },
         true},
        {"door table cut by the end",
         [](Image& image) {
             // As with the overlays, the second door record ends one byte beyond the image.
             PatchU32(image, WedLayout::DoorTableOffset,
                      static_cast<std::uint32_t>(image.size() - 2 * sizeof(WedDoor) + 1));
         },
         false},
        {"door count in the millions",
         [](Image& image) { PatchU32(image, WedLayout::DoorCountOffset, 5000000); }, false},
        {"door tile table past the end",
         [](Image& image) {
             PatchU32(image, WedLayout::DoorTileTableOffset, static_cast<std::uint32_t>(image.size() + 1));
         },
         false},
        {"door tile table at the very end",
         [](Image& image) {
             // Accepted although the sample has three door tile indices. The header test checks
             // only where this table starts; the range that a door uses in it is tested by
             // GetDoor.
             PatchU32(image, WedLayout::DoorTileTableOffset, static_cast<std::uint32_t>(image.size()));
         },
         true},
        {"wall polygons past the end", patchSecondary(WedLayout::WallPolygonTableOffset, 1), false},
        {"vertices past the end", patchSecondary(WedLayout::VertexTableOffset, 1), false},
        {"screen cells past the end", patchSecondary(WedLayout::ScreenCellTableOffset, 1), false},
        {"polygon index table past the end", patchSecondary(WedLayout::PolygonIndexTableOffset, 1), false},
        {"vertices at the very end", patchSecondary(WedLayout::VertexTableOffset, 0), true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::uint8_t> image = SampleImage();
        c.damage(image);
        WedFile wed(image);
        EXPECT_EQ(wed.Demand() != nullptr, c.accepted);
        EXPECT_EQ(wed.valid, c.accepted ? 1u : 0u);
        if (!c.accepted) {
            // A refused image must leave no half-filled pointers behind.
            ExpectNoAnswers(wed);
        }
        // The release is made for refused images too, and the count it returns is back at 0 in
        // both cases.
        EXPECT_EQ(wed.Release(), 0);
    }
}

// Here Demand succeeds in every case, and the damage sits in a single overlay or door. The
// accessor must refuse that record alone, which is why several cases ask for a neighbour that has
// to stay available.
TEST(WedFile, RecordsThatPointOutsideTheImageAreNotHandedOut) {
    using Image = std::vector<std::uint8_t>;
    // Unlike DamageCase, this also holds the question put to the loaded file, since the same
    // damage can block one accessor and leave another working.
    struct RecordCase {
        const char* label;
        std::function<void(Image&)> damage;
        std::function<bool(const WedFile&)> answered;
        bool expected;
    };
    // Moves the cells of one overlay to a place counted from the end of the image. With -5 * 10 -
    // 9 and cells of 10 bytes, the grid starts at size - 59. Cell 4 then ends at size - 9 and is
    // answered, while cell 5 ends at size + 1 and is not.
    const auto cellOffset = [](std::size_t overlay, std::int64_t fromEnd) {
        return [overlay, fromEnd](Image& image) {
            PatchU32(image, OverlayEntry(image, overlay) + offsetof(WedOverlay, tileCellOffset),
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(image.size()) + fromEnd));
        };
    };
    // Changes the tile range of door 1 only, so door 0 can serve as the undamaged neighbour.
    const auto doorTiles = [](std::uint16_t first, std::uint16_t count) {
        return [first, count](Image& image) {
            PatchU16(image, DoorEntry(image, 1) + offsetof(WedDoor, firstDoorTile), first);
            PatchU16(image, DoorEntry(image, 1) + offsetof(WedDoor, doorTileCount), count);
        };
    };
    // The door tile table holds 3 entries and its end is `slack` entries before the image's.
    const auto doorTileSlack = [](const Image& image) {
        // Number of two-byte entries between the start of the table and the end of the image. A
        // range of that length starting at entry 0 just fits, and starting at entry 1 it runs one
        // entry over.
        return static_cast<std::uint16_t>(
            (image.size() - HeaderField(image, WedLayout::DoorTileTableOffset)) / 2);
    };
    const std::vector<RecordCase> cases{
        {"cells of overlay 1 past the end", cellOffset(1, 1),
         [](const WedFile& wed) { return wed.GetTileCell(1, 0, 0) || wed.GetTileCellByIndex(1, 0); }, false},
        {"the overlay itself is still answered", cellOffset(1, 1),
         [](const WedFile& wed) { return wed.GetOverlay(1) != nullptr; }, true},
        {"the last cell of overlay 0 cut by the end", cellOffset(0, -5 * 10 - 9),
         [](const WedFile& wed) { return wed.GetTileCellByIndex(0, 5) != nullptr; }, false},
        {"the cells before it are answered", cellOffset(0, -5 * 10 - 9),
         [](const WedFile& wed) { return wed.GetTileCellByIndex(0, 4) && wed.GetTileCell(0, 1, 1); }, true},
        {"a grid of 65535 x 65535 cells",
         [](Image& image) {
             // The largest grid the 16-bit fields allow has 4294836225 cells. Both lookups are
             // inside it, so the grid limits do not stop them and the bounds of the image must.
             // The index of the last cell, 4294836224, exceeds a signed 32-bit value, and its byte
             // offset exceeds 32 bits altogether.
             PatchU16(image, OverlayEntry(image, 0) + offsetof(WedOverlay, width), 0xFFFF);
             PatchU16(image, OverlayEntry(image, 0) + offsetof(WedOverlay, height), 0xFFFF);
         },
         [](const WedFile& wed) {
             return wed.GetTileCell(0, 0xFFFE, 0xFFFE) || wed.GetTileCellByIndex(0, 0x7FFFFFFF);
         },
         false},
        {"tile index table past the end",
         [](Image& image) {
             PatchU32(image, OverlayEntry(image, 1) + offsetof(WedOverlay, tileIndexOffset),
                      static_cast<std::uint32_t>(image.size() + 1));
         },
         [](const WedFile& wed) { return wed.GetOverlayTileIndices(1) != nullptr; }, false},
        {"door tiles far past the end", doorTiles(0xFFFF, 0xFFFF),
         [](const WedFile& wed) { return wed.GetDoor(1) != nullptr; }, false},
        {"door tiles ending at the end", [&](Image& image) { doorTiles(0, doorTileSlack(image))(image); },
         [](const WedFile& wed) { return wed.GetDoor(1) != nullptr; }, true},
        {"door tiles one past the end", [&](Image& image) { doorTiles(1, doorTileSlack(image))(image); },
         [](const WedFile& wed) { return wed.GetDoor(1) != nullptr; }, false},
        {"the other door is still answered", doorTiles(0xFFFF, 0xFFFF),
         [](const WedFile& wed) { return wed.GetDoor(0) != nullptr; }, true},
        {"second polygon set past the end",
         [](Image& image) {
             // DOOR02 has two polygons in its second set. From here the first fits exactly and the
             // second lies wholly outside, so the count has to enter the test along with the
             // offset.
             PatchU32(image, DoorEntry(image, 1) + offsetof(WedDoor, secondSetOffset),
                      static_cast<std::uint32_t>(image.size() - sizeof(WedWallPolygon)));
         },
         [](const WedFile& wed) { return wed.GetDoor(1) != nullptr; }, false},
        {"first polygon set with a count in the thousands",
         [](Image& image) {
             // The offset stays valid and only the count grows, which makes the set run past the
             // end of this small image.
             PatchU16(image, DoorEntry(image, 0) + offsetof(WedDoor, firstSetPolygonCount), 4000);
         },
         [](const WedFile& wed) { return wed.GetDoor(0) != nullptr; }, false},
        {"no second set, whatever its offset",
         [](Image& image) {
             // DOOR01 has no second set, so its offset means nothing and must not be tested.
             // Otherwise sound doors with arbitrary bytes in that field would be refused.
             PatchU32(image, DoorEntry(image, 0) + offsetof(WedDoor, secondSetOffset), 0xFFFFFFFF);
         },
         [](const WedFile& wed) { return wed.GetDoor(0) != nullptr; }, true},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.label);
        Image image = SampleImage();
        c.damage(image);
        WedFile wed(image);
        // Guards the meaning of the case: were the image refused as a whole, a null answer would
        // say nothing about the test of the single record.
        ASSERT_NE(wed.Demand(), nullptr);
        EXPECT_EQ(c.answered(wed), c.expected);
        wed.Release();
    }
}

// The limits tested by Demand must be kept outside the copy, because callers may write to the
// copy. If the accessors read the counts from it again, the million written here would let overlay
// 2 and door 2 through.
TEST(WedFile, WritesIntoTheCopyCannotWidenTheTestedCounts) {
    WedFile wed(SampleImage());
    std::uint8_t* copy = wed.Demand();
    ASSERT_NE(copy, nullptr);
    // A damaged file could place a written record over its own header.
    const std::uint32_t many = 1000000;
    std::memcpy(copy + WedLayout::OverlayCountOffset, &many, sizeof many);
    std::memcpy(copy + WedLayout::DoorCountOffset, &many, sizeof many);
    // Clears the tag as well. If the second Demand below tested the header again, it would refuse
    // the image; instead it has to return the same copy.
    std::memset(copy, 0, TaggedLayout::HeaderSize);
    EXPECT_EQ(wed.GetOverlay(2), nullptr);
    EXPECT_EQ(wed.GetDoorCount(), 2u);
    EXPECT_EQ(wed.GetDoor(2), nullptr);
    // Nor is the header tested again while the demand is outstanding.
    EXPECT_EQ(wed.Demand(), copy);
    wed.Release();
    wed.Release();
}

class WedCopyTest : public test::ManagedResourceTest {};

// Covers the path on which the game changes tiles and polygons: writes go to the copy, the
// manager's cached bytes stay as loaded, and the changes last as long as at least one demand is
// outstanding.
TEST_F(WedCopyTest, DoorTilesWriteIntoAPrivateCopyThatLivesUntilTheLastRelease) {
    const std::vector<std::uint8_t> original = SampleImage();
    auto* wed = Put<WedFile>("AR0100", ResourceType::Wed, original);
    ASSERT_NE(wed, nullptr);

    std::uint8_t* copy = wed->Demand();
    ASSERT_NE(copy, nullptr);
    // Entry 1 of the door tile table is 4, so this is cell 4 of overlay 0, the one read back by
    // number further down.
    WedTileCell* cell = wed->GetTileCellByIndex(0, wed->GetDoorTileIndices()[1].value);
    ASSERT_NE(cell, nullptr);
    cell->stateBits = 0x1234;
    const WedDoor* door = wed->GetDoor(1);
    ASSERT_NE(door, nullptr);
    // Offsets in a door record count from the start of the file, so they are added to the start of
    // the copy and not to the address of the door.
    auto* polygon = reinterpret_cast<WedWallPolygon*>(copy + door->firstSetOffset);
    polygon->flags |= 0x02;

    // The manager's cached bytes, demanded through the base, do not change.
    const std::uint8_t* cached = wed->DemandBase();
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(cached, copy);
    // Comparing against the original image shows that neither the state bits nor the polygon flag
    // reached the cached bytes.
    EXPECT_EQ(std::memcmp(cached, original.data(), original.size()), 0);
    wed->ReleaseBase();

    // A second demand while the first is outstanding sees the writes.
    EXPECT_EQ(wed->Demand(), copy);
    EXPECT_EQ(wed->GetTileCellByIndex(0, 4)->stateBits, 0x1234);
    wed->Release();
    wed->Release();
    // The copy is given up with the last release, so the cell, door and polygon pointers taken
    // above must not be used from here on.
    EXPECT_EQ(wed->header, nullptr);

    // The next run of demands starts from the file again.
    std::uint8_t* fresh = wed->Demand();
    ASSERT_NE(fresh, nullptr);
    // The earlier write of 0x1234 is gone. Changes that must outlast the last release have to be
    // kept elsewhere and applied again after the next demand.
    EXPECT_EQ(wed->GetTileCellByIndex(0, 4)->stateBits, 0);
    EXPECT_EQ(std::memcmp(fresh, original.data(), original.size()), 0);
    wed->Release();
}

}  // namespace
}  // namespace wf
