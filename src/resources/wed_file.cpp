/*
 * Tests an area layout image and answers its records as pointers into one writable buffer, so
 * nothing is decoded or converted. ParseImage fills the buffer, tests the header's offsets and
 * counts and keeps them in members; ClearSections drops all of it together. The accessors first
 * require a valid file, then compare indices with the kept counts. Offsets and counts that sit
 * inside overlay and door records are tested at each call instead, through Holds, because those
 * records can be changed after the parse.
 */
#include "resources/wed_file.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/diagnostics.h"

namespace wf {
namespace {

// The tag is read as a little-endian number: the bytes 57 45 44 20 ("WED ") give 0x20444557, with
// the first character lowest.
static_assert(WedLayout::Tag == 0x20444557 && WedLayout::Version == 0x332E3156);

constexpr std::array<std::uint32_t, 1> Tags{WedLayout::Tag};
constexpr std::array<std::uint32_t, 1> Versions{WedLayout::Version};

// The record of type T at `offset` of the image; the caller has checked that it lies within.
template <typename T>
T* At(std::uint8_t* image, std::uint64_t offset) {
    // An offset from the file may be odd, so a record type used here must be packed to alignment
    // 1, as the Wed structs are.
    return reinterpret_cast<T*>(image + offset);
}

}  // namespace

WedFile::WedFile() = default;

WedFile::WedFile(std::vector<std::uint8_t> image) : TaggedResourceFile(std::move(image)) {}

WedFile::~WedFile() = default;

std::uint8_t* WedFile::Demand() {
    // The copy stays in place while this demand is outstanding.
    return TaggedResourceFile::Demand() ? copy_.get() : nullptr;
}

void WedFile::BeginParse() {
    SetBeforeTest(overlays, static_cast<WedOverlay*>(nullptr));
}

bool WedFile::ParseImage(const std::uint8_t* image, std::size_t size) {
    if (size < WedLayout::HeaderSize) {
        return false;
    }
    // A parse while earlier demands are outstanding (their header test
    // failed) sees the same base image, so the copy is kept.
    if (!copy_ || copySize_ != size) {
        // The nothrow form turns a failed allocation into a refused parse instead of an exception;
        // copySize_ then becomes 0, so that Holds never measures against a buffer that isn't
        // there.
        copy_.reset(new (std::nothrow) std::uint8_t[size]);
        copySize_ = copy_ ? size : 0;
        if (!copy_) {
            SetBeforeTest(header, static_cast<std::uint8_t*>(nullptr));
            ReportWarning(__LINE__, __FILE__, "copy_", "no memory for the copy of a WED image");
            return false;
        }
        std::memcpy(copy_.get(), image, size);
    }
    SetBeforeTest(header, copy_.get());
    if (!HasAcceptedHeader(header, size, Tags, Versions)) {
        return false;
    }
    const ByteReader bytes(header, size);
    std::uint32_t overlayCount = 0;
    std::uint32_t doorCount = 0;
    std::uint32_t overlayTable = 0;
    std::uint32_t secondary = 0;
    std::uint32_t doorTable = 0;
    std::uint32_t doorTileTable = 0;
    if (!ReadU32At(bytes, WedLayout::OverlayCountOffset, overlayCount) ||
        !ReadU32At(bytes, WedLayout::DoorCountOffset, doorCount) ||
        !ReadU32At(bytes, WedLayout::OverlayTableOffset, overlayTable) ||
        !ReadU32At(bytes, WedLayout::SecondaryHeaderOffset, secondary) ||
        !ReadU32At(bytes, WedLayout::DoorTableOffset, doorTable) ||
        !ReadU32At(bytes, WedLayout::DoorTileTableOffset, doorTileTable)) {
        return false;
    }
    // Count times record size must fit behind the offset: 5 overlays at 0x20 need 32 + 5 x 24 =
    // 152 bytes. The door tile table has no count here, so only its start is tested, and a start
    // equal to the size passes as an empty table.
    if (!FitsWithin(size, overlayTable, overlayCount, sizeof(WedOverlay)) ||
        !FitsWithin(size, secondary, 1, sizeof(WedSecondaryHeader)) ||
        !FitsWithin(size, doorTable, doorCount, sizeof(WedDoor)) || doorTileTable > size) {
        return false;
    }
    const ByteReader secondaryBytes = bytes.Slice(secondary, WedLayout::SecondaryHeaderSize);
    std::uint32_t wallPolygonTable = 0;
    std::uint32_t vertexTable = 0;
    std::uint32_t screenCellTable = 0;
    std::uint32_t polygonIndexTable = 0;
    if (!ReadU32At(secondaryBytes, WedLayout::WallPolygonTableOffset, wallPolygonTable) ||
        !ReadU32At(secondaryBytes, WedLayout::VertexTableOffset, vertexTable) ||
        !ReadU32At(secondaryBytes, WedLayout::ScreenCellTableOffset, screenCellTable) ||
        !ReadU32At(secondaryBytes, WedLayout::PolygonIndexTableOffset, polygonIndexTable)) {
        return false;
    }
    if (wallPolygonTable > size || vertexTable > size || screenCellTable > size || polygonIndexTable > size) {
        return false;
    }
    // Nothing below can fail. The counts and table pointers are stored together only after every
    // test, so a refused image never leaves a count without its table.
    overlays = At<WedOverlay>(header, overlayTable);
    secondaryHeader = At<WedSecondaryHeader>(header, secondary);
    wallPolygons = At<WedWallPolygon>(header, wallPolygonTable);
    vertices = At<WedVertex>(header, vertexTable);
    screenCells = At<WedScreenCell>(header, screenCellTable);
    overlayCount_ = overlayCount;
    doorCount_ = doorCount;
    doorTileTableOffset_ = doorTileTable;
    doors_ = At<WedDoor>(header, doorTable);
    doorTileIndices_ = At<PackedU16>(header, doorTileTable);
    polygonIndexTable_ = At<PackedU16>(header, polygonIndexTable);
    return true;
}

// Every pointer into the copy is nulled along with it, as none may outlive the buffer. With copy_
// null, the next ParseImage allocates and copies the image afresh.
void WedFile::ClearSections() {
    header = nullptr;
    overlays = nullptr;
    secondaryHeader = nullptr;
    screenCells = nullptr;
    wallPolygons = nullptr;
    vertices = nullptr;
    overlayCount_ = 0;
    doorCount_ = 0;
    doorTileTableOffset_ = 0;
    doors_ = nullptr;
    doorTileIndices_ = nullptr;
    polygonIndexTable_ = nullptr;
    copy_.reset();
    copySize_ = 0;
}

// The image passed in is ignored on purpose: handing it out would let callers write to bytes this
// object doesn't own.
const std::uint8_t* WedFile::DemandedImage(const std::uint8_t* /*image*/) {
    return copy_.get();
}

bool WedFile::Holds(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize) const {
    return FitsWithin(copySize_, offset, count, recordSize);
}

WedOverlay* WedFile::GetOverlay(std::uint32_t overlay) const {
    if (valid == 0 || overlay >= overlayCount_) {
        return nullptr;
    }
    return overlays + overlay;
}

WedTileCell* WedFile::CellAt(const WedOverlay& overlay, std::uint64_t cell) const {
    const std::uint64_t offset = overlay.tileCellOffset;
    // Asking for cell + 1 records makes the whole of the wanted cell fit: cell 7 needs 80 bytes
    // from the grid's start and is answered at byte 70. Cells behind it may still lie outside the
    // image.
    if (!Holds(offset, cell + 1, sizeof(WedTileCell))) {
        return nullptr;
    }
    return At<WedTileCell>(header, offset + cell * sizeof(WedTileCell));
}

WedTileCell* WedFile::GetTileCell(std::uint32_t overlay, std::int32_t x, std::int32_t y) const {
    const WedOverlay* entry = GetOverlay(overlay);
    if (!entry) {
        return nullptr;
    }
    // One read of the entry: the copy may be written to (a door tile's cell
    // can overlap it in a damaged file), and the tests must hold for the
    // values used.
    const WedOverlay read = *entry;
    if (x < 0 || y < 0 || x >= read.width || y >= read.height) {
        return nullptr;
    }
    // Cells run row by row: x = 3, y = 2 in a grid 10 wide is cell 23. Testing x against the width
    // matters, since a larger x would silently land in a later row.
    return CellAt(read, static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y) * read.width);
}

WedTileCell* WedFile::GetTileCellByIndex(std::uint32_t overlay, std::int32_t cell) const {
    const WedOverlay* entry = GetOverlay(overlay);
    if (!entry) {
        return nullptr;
    }
    const WedOverlay read = *entry;
    // Both sides are widened before the multiplication, because 65535 x 65535 would overflow an
    // int.
    if (cell < 0 ||
        static_cast<std::uint64_t>(cell) >= static_cast<std::uint64_t>(read.width) * read.height) {
        return nullptr;
    }
    return CellAt(read, static_cast<std::uint64_t>(cell));
}

PackedU16* WedFile::GetOverlayTileIndices(std::uint32_t overlay) const {
    const WedOverlay* entry = GetOverlay(overlay);
    if (!entry) {
        return nullptr;
    }
    const std::uint64_t offset = entry->tileIndexOffset;
    // A count of 0 tests only where the table starts. The overlay record holds no table length, so
    // the caller must bound each index it reads.
    return Holds(offset, 0, sizeof(PackedU16)) ? At<PackedU16>(header, offset) : nullptr;
}

std::uint32_t WedFile::GetDoorCount() const {
    return valid == 0 ? 0 : doorCount_;
}

// With no doors this still answers a non-null pointer in a valid file, so loops must be bounded by
// GetDoorCount.
WedDoor* WedFile::GetDoors() const {
    return valid == 0 ? nullptr : doors_;
}

WedDoor* WedFile::GetDoor(std::uint16_t door) const {
    if (valid == 0 || door >= doorCount_) {
        return nullptr;
    }
    WedDoor* entry = doors_ + door;
    const WedDoor read = *entry;
    // The range is measured from the start of the table: first tile 12 with 4 tiles needs 16
    // entries, or 32 bytes. Only the ranges are tested here; the tile numbers and the polygons'
    // vertex ranges stay unchecked.
    if (!Holds(doorTileTableOffset_, std::uint64_t{read.firstDoorTile} + read.doorTileCount,
               sizeof(PackedU16))) {
        return nullptr;
    }
    // Without a polygon set the offset is never looked at. NoPolygonSet needs its own case, since
    // taken as a count it would demand 65535 x 18 bytes and refuse the door.
    const auto setFits = [this](std::uint16_t count, std::uint32_t offset) {
        return count == 0 || count == WedLayout::NoPolygonSet || Holds(offset, count, sizeof(WedWallPolygon));
    };
    if (!setFits(read.firstSetPolygonCount, read.firstSetOffset) ||
        !setFits(read.secondSetPolygonCount, read.secondSetOffset)) {
        return nullptr;
    }
    return entry;
}

PackedU16* WedFile::GetDoorTileIndices() const {
    return valid == 0 ? nullptr : doorTileIndices_;
}

PackedU16* WedFile::GetPolygonIndexTable() const {
    return valid == 0 || !secondaryHeader ? nullptr : polygonIndexTable_;
}

}  // namespace wf
