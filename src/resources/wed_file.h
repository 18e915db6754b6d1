#pragma once
// The tile-map layout of an area (type 1001, "WED " "V1.3"): its overlays
// (tile layers) with their grids of tile cells, its doors with their door
// tiles, and the wall polygons that hide sprites, indexed by 640 x 480
// screen cells. All offsets count in bytes from the first byte of the image.
//
// The image is written to while an area is loaded: the door tiles set the
// state bits of their tile cells and bit 0x02 of their door polygons, and
// the area view reads those changes. So the demand that parses the header
// copies the image into a buffer this object owns, and every answer (Demand,
// the section pointers, the accessors) points into that copy until the last
// Release frees it. The resource manager's cached bytes never change, and
// the first demand after the last release starts again from the file.
//
// The header test checks, besides the tag and version: the header, the
// overlay table, the secondary header and the door table lie within the
// image, and the offsets of the door tile index table and of the tables the
// secondary header names do not point past its end. Their entry counts are
// not in the header: the accessors check what they hand out (a tile cell
// lies within the image; a door's range of door tile indices and its polygon
// sets lie within it). Code that reads the section pointers directly (the
// area view: screen cells, wall polygons, vertices, tile index tables)
// bounds its reads by GetImageSize(). The counts and offsets of the header
// are kept as they were tested, so a write into the copy cannot widen them.
// A record's checks hold for the record as it was answered: a caller that
// writes into the copy while it walks a record (a door's tiles and polygons)
// reads the record once first, since in a damaged file the writes may land
// on it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource_types.h"
#include "resources/tagged_resource_file.h"

namespace wf {

namespace WedLayout {
inline constexpr std::uint32_t Tag = FourCharacterCode("WED ");
inline constexpr std::uint32_t Version = FourCharacterCode("V1.3");

// Header fields (u32 each).
inline constexpr std::size_t OverlayCountOffset = 0x08;
inline constexpr std::size_t DoorCountOffset = 0x0C;
inline constexpr std::size_t OverlayTableOffset = 0x10;
inline constexpr std::size_t SecondaryHeaderOffset = 0x14;
inline constexpr std::size_t DoorTableOffset = 0x18;
inline constexpr std::size_t DoorTileTableOffset = 0x1C;
inline constexpr std::size_t HeaderSize = 0x20;

// Fields of the secondary header (u32 each).
inline constexpr std::size_t WallPolygonTableOffset = 0x04;
inline constexpr std::size_t VertexTableOffset = 0x08;
inline constexpr std::size_t ScreenCellTableOffset = 0x0C;
inline constexpr std::size_t PolygonIndexTableOffset = 0x10;
inline constexpr std::size_t SecondaryHeaderSize = 0x14;

// A door without a first or second polygon set holds this count.
inline constexpr std::uint16_t NoPolygonSet = 0xFFFF;
}  // namespace WedLayout

#pragma pack(push, 1)

struct WedSecondaryHeader {
    std::uint32_t notRead;
    std::uint32_t wallPolygonTableOffset;
    std::uint32_t vertexTableOffset;
    std::uint32_t screenCellTableOffset;
    std::uint32_t polygonIndexTableOffset;
};

// One tile layer; the first overlay sets the size of the map (a tile is 64 x 64 pixels).
struct WedOverlay {
    std::uint16_t width;  // in tiles
    std::uint16_t height;
    char tileSetName[8];  // the overlay's tile image resource (type 1003)
    std::uint8_t notRead0C[4];
    std::uint32_t tileCellOffset;   // the grid, row by row
    std::uint32_t tileIndexOffset;  // the overlay's u16 tile index table
};

// One cell of an overlay's grid (column x, row y at x + y x width).
struct WedTileCell {
    std::uint16_t firstTileIndex;  // first entry in the overlay's tile index table
    std::uint16_t tileIndexCount;
    std::int16_t alternateTile;  // -1: none
    std::uint8_t flags;
    std::uint8_t notRead07;
    std::uint16_t stateBits;  // written by the door tiles
};

struct WedDoor {
    char name[8];
    std::uint16_t notRead08;
    std::uint16_t firstDoorTile;  // first entry in the door tile index table
    std::uint16_t doorTileCount;
    std::uint16_t firstSetPolygonCount;  // NoPolygonSet: none
    std::uint16_t secondSetPolygonCount;
    std::uint32_t firstSetOffset;  // WedWallPolygon records
    std::uint32_t secondSetOffset;
};

// One entry per 640 x 480 pixel cell of the map, row by row.
struct WedScreenCell {
    std::uint16_t firstPolygonIndex;  // first entry in the polygon index table
    std::uint16_t polygonIndexCount;
};

// A wall polygon, and a polygon of a door's sets.
struct WedWallPolygon {
    std::uint32_t firstVertex;
    std::uint16_t vertexCount;
    std::uint16_t notRead06;
    std::uint8_t flags;  // the door tiles set and clear 0x02 of door polygons
    std::uint8_t notRead09;
    std::uint16_t minX;
    std::uint16_t maxX;
    std::uint16_t minY;
    std::uint16_t maxY;
};

struct WedVertex {
    std::uint16_t x;
    std::uint16_t y;
};

#pragma pack(pop)

static_assert(sizeof(WedSecondaryHeader) == WedLayout::SecondaryHeaderSize);
static_assert(offsetof(WedSecondaryHeader, wallPolygonTableOffset) == WedLayout::WallPolygonTableOffset);
static_assert(offsetof(WedSecondaryHeader, vertexTableOffset) == WedLayout::VertexTableOffset);
static_assert(offsetof(WedSecondaryHeader, screenCellTableOffset) == WedLayout::ScreenCellTableOffset);
static_assert(offsetof(WedSecondaryHeader, polygonIndexTableOffset) == WedLayout::PolygonIndexTableOffset);
static_assert(sizeof(WedOverlay) == 24 && offsetof(WedOverlay, tileSetName) == 0x04 &&
              offsetof(WedOverlay, tileCellOffset) == 0x10 && offsetof(WedOverlay, tileIndexOffset) == 0x14);
static_assert(sizeof(WedTileCell) == 10 && offsetof(WedTileCell, alternateTile) == 0x04 &&
              offsetof(WedTileCell, flags) == 0x06 && offsetof(WedTileCell, stateBits) == 0x08);
static_assert(sizeof(WedDoor) == 26 && offsetof(WedDoor, firstDoorTile) == 0x0A &&
              offsetof(WedDoor, doorTileCount) == 0x0C && offsetof(WedDoor, firstSetPolygonCount) == 0x0E &&
              offsetof(WedDoor, secondSetPolygonCount) == 0x10 && offsetof(WedDoor, firstSetOffset) == 0x12 &&
              offsetof(WedDoor, secondSetOffset) == 0x16);
static_assert(sizeof(WedScreenCell) == 4);
static_assert(sizeof(WedWallPolygon) == 18 && offsetof(WedWallPolygon, vertexCount) == 0x04 &&
              offsetof(WedWallPolygon, flags) == 0x08 && offsetof(WedWallPolygon, minX) == 0x0A &&
              offsetof(WedWallPolygon, maxY) == 0x10);
static_assert(sizeof(WedVertex) == 4);

class WedFile : public TaggedResourceFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Wed;

    WedFile();
    explicit WedFile(std::vector<std::uint8_t> image);
    ~WedFile() override;

    // The object's own copy of the image (writable), or null.
    std::uint8_t* Demand();

    // Each accessor answers null, or 0 for the count, while the file is not
    // valid; the answers point into the copy and stay valid until the
    // matching Release.

    // The overlay entry when overlay < the number of overlays.
    WedOverlay* GetOverlay(std::uint32_t overlay) const;
    // The cell (x, y) of the overlay when 0 <= x < width, 0 <= y < height and
    // the cell lies within the image.
    WedTileCell* GetTileCell(std::uint32_t overlay, std::int32_t x, std::int32_t y) const;
    // The cell of that index when 0 <= cell < width x height and it lies within the image.
    WedTileCell* GetTileCellByIndex(std::uint32_t overlay, std::int32_t cell) const;
    // The overlay's tile index table; null when its offset is past the image.
    PackedU16* GetOverlayTileIndices(std::uint32_t overlay) const;
    std::uint32_t GetDoorCount() const;
    // The first door entry (the door table).
    WedDoor* GetDoors() const;
    // The door when door < the number of doors and its door tile indices and
    // polygon sets lie within the image.
    WedDoor* GetDoor(std::uint16_t door) const;
    PackedU16* GetDoorTileIndices() const;
    // Null when there is no secondary header.
    PackedU16* GetPolygonIndexTable() const;

    // Section pointers, set while valid; `header` is the copy, set whenever
    // the image holds a whole header, also when the test failed.
    std::uint8_t* header = nullptr;
    WedOverlay* overlays = nullptr;
    WedSecondaryHeader* secondaryHeader = nullptr;
    WedScreenCell* screenCells = nullptr;
    WedWallPolygon* wallPolygons = nullptr;
    WedVertex* vertices = nullptr;

protected:
    void BeginParse() override;
    bool ParseImage(const std::uint8_t* image, std::size_t size) override;
    void ClearSections() override;
    const std::uint8_t* DemandedImage(const std::uint8_t* image) override;

private:
    WedTileCell* CellAt(const WedOverlay& overlay, std::uint64_t cell) const;
    // True when `count` records of `recordSize` bytes at `offset` lie within the copy.
    bool Holds(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize) const;

    std::unique_ptr<std::uint8_t[]> copy_;
    std::size_t copySize_ = 0;
    // As tested by the header test.
    std::uint32_t overlayCount_ = 0;
    std::uint32_t doorCount_ = 0;
    std::uint32_t doorTileTableOffset_ = 0;
    WedDoor* doors_ = nullptr;
    PackedU16* doorTileIndices_ = nullptr;
    PackedU16* polygonIndexTable_ = nullptr;
};

}  // namespace wf
