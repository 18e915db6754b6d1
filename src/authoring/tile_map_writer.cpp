/*
 * Turns a description of a tile map into bytes in one forward pass. Headers and tables of
 * fixed-size records go in first with blank offsets, and each offset is patched just before the
 * section it points to is appended. The helpers fill such a description, either a whole
 * one-overlay map or a wall polygon added to a spec the caller holds. Counts come from the
 * vectors' sizes; nothing checks that references between sections agree.
 */
#include "authoring/tile_map_writer.h"

#include <algorithm>
#include <cstddef>

#include "authoring/byte_image_writer.h"

namespace wf::authoring {

// Only firstTileIndex differs for every seed. The flags just repeat its lowest bit: seed 6 gives
// tile 6 with flags 0, seed 7 gives tile 7 with flags 1.
WedTileCell MakeTileCell(std::uint16_t seed) {
    WedTileCell cell{};
    cell.firstTileIndex = seed;
    cell.tileIndexCount = 1;
    cell.alternateTile = -1;
    cell.flags = static_cast<std::uint8_t>(seed & 0x01);
    cell.stateBits = 0;
    return cell;
}

WedImageSpec SingleOverlayWed(std::uint16_t width, std::uint16_t height, const std::string& tileSetName) {
    WedOverlaySpec overlay;
    overlay.width = width;
    overlay.height = height;
    overlay.tileSetName = tileSetName;
    // The product is cut to 16 bits, so width * height must not exceed 65535. A 4 x 3 overlay gets
    // 12 cells, numbered 0 to 11.
    const auto cells = static_cast<std::uint16_t>(width * height);
    for (std::uint16_t i = 0; i < cells; ++i) {
        overlay.cells.push_back(MakeTileCell(i));
        overlay.tileIndices.push_back(i);
    }
    WedImageSpec spec;
    spec.overlays.push_back(overlay);
    return spec;
}

WedWallPolygon MakeWallPolygon(std::uint32_t firstVertex, std::uint16_t vertexCount, std::uint8_t flags) {
    WedWallPolygon polygon{};
    polygon.firstVertex = firstVertex;
    polygon.vertexCount = vertexCount;
    polygon.flags = flags;
    // A fixed box that has nothing to do with the vertices; AddWallPolygon replaces it.
    polygon.minX = 10;
    polygon.maxX = 20;
    polygon.minY = 30;
    polygon.maxY = 40;
    return polygon;
}

std::uint16_t AddWallPolygon(WedImageSpec& spec, const std::vector<WedVertex>& outline, std::uint8_t flags) {
    // Must run before the loop appends, because firstVertex is the number of vertices already in
    // the spec. With 4 present, an outline of 3 gets firstVertex 4 and fills slots 4 to 6.
    WedWallPolygon polygon = MakeWallPolygon(static_cast<std::uint32_t>(spec.vertices.size()),
                                             static_cast<std::uint16_t>(outline.size()), flags);
    // The box starts inside out so that the first vertex sets all four sides: (5, 9) and (12, 2)
    // give x 5 to 12 and y 2 to 9. An empty outline leaves it inside out.
    polygon.minX = polygon.minY = 0xFFFF;
    polygon.maxX = polygon.maxY = 0;
    for (const WedVertex& vertex : outline) {
        polygon.minX = std::min(polygon.minX, vertex.x);
        polygon.maxX = std::max(polygon.maxX, vertex.x);
        polygon.minY = std::min(polygon.minY, vertex.y);
        polygon.maxY = std::max(polygon.maxY, vertex.y);
        spec.vertices.push_back(vertex);
    }
    spec.wallPolygons.push_back(polygon);
    return static_cast<std::uint16_t>(spec.wallPolygons.size() - 1);
}

std::vector<std::uint8_t> BuildWedImage(const WedImageSpec& spec) {
    ByteImageWriter image = StartTaggedImage(spec.tag, spec.version, WedLayout::HeaderSize);
    image.PatchU32(WedLayout::OverlayCountOffset, static_cast<std::uint32_t>(spec.overlays.size()));
    image.PatchU32(WedLayout::DoorCountOffset, static_cast<std::uint32_t>(spec.doors.size()));

    // Kept because the secondary header's own offsets are patched relative to this position, after
    // the sections they point to are known.
    const std::size_t secondary = image.Size();
    image.PatchU32(WedLayout::SecondaryHeaderOffset, image.Here());
    image.Zeros(WedLayout::SecondaryHeaderSize);

    const std::size_t overlayTable = image.Size();
    image.PatchU32(WedLayout::OverlayTableOffset, image.Here());
    for (const WedOverlaySpec& overlay : spec.overlays) {
        WedOverlay entry{};
        entry.width = overlay.width;
        entry.height = overlay.height;
        CopyFieldText(entry.tileSetName, overlay.tileSetName);
        image.Record(entry);  // the two offsets are patched below
    }

    const std::size_t doorTable = image.Size();
    image.PatchU32(WedLayout::DoorTableOffset, image.Here());
    for (const WedDoorSpec& door : spec.doors) {
        WedDoor entry{};
        CopyFieldText(entry.name, door.name);
        entry.firstDoorTile = door.firstDoorTile;
        entry.doorTileCount = door.doorTileCount;
        // A missing set is marked in the count, whereas a set that is present but empty has count
        // 0 and still gets an offset below.
        entry.firstSetPolygonCount =
            door.firstSet ? static_cast<std::uint16_t>(door.firstSet->size()) : WedLayout::NoPolygonSet;
        entry.secondSetPolygonCount =
            door.secondSet ? static_cast<std::uint16_t>(door.secondSet->size()) : WedLayout::NoPolygonSet;
        image.Record(entry);
    }

    for (std::size_t i = 0; i < spec.overlays.size(); ++i) {
        // Finds the entry by stride, which works only while the table holds one packed record per
        // overlay in spec order, with nothing between them.
        const std::size_t entry = overlayTable + i * sizeof(WedOverlay);
        image.PatchU32(entry + offsetof(WedOverlay, tileCellOffset), image.Here());
        image.Records(spec.overlays[i].cells);
        image.PatchU32(entry + offsetof(WedOverlay, tileIndexOffset), image.Here());
        image.U16s(spec.overlays[i].tileIndices);
    }

    image.PatchU32(WedLayout::DoorTileTableOffset, image.Here());
    image.U16s(spec.doorTileIndices);

    for (std::size_t i = 0; i < spec.doors.size(); ++i) {
        const std::size_t entry = doorTable + i * sizeof(WedDoor);
        if (spec.doors[i].firstSet) {
            image.PatchU32(entry + offsetof(WedDoor, firstSetOffset), image.Here());
            image.Records(*spec.doors[i].firstSet);
        }
        if (spec.doors[i].secondSet) {
            image.PatchU32(entry + offsetof(WedDoor, secondSetOffset), image.Here());
            image.Records(*spec.doors[i].secondSet);
        }
    }

    // An empty section still gets an offset, equal to that of the section after it.
    image.PatchU32(secondary + WedLayout::ScreenCellTableOffset, image.Here());
    image.Records(spec.screenCells);
    image.PatchU32(secondary + WedLayout::PolygonIndexTableOffset, image.Here());
    image.U16s(spec.polygonIndices);
    image.PatchU32(secondary + WedLayout::WallPolygonTableOffset, image.Here());
    image.Records(spec.wallPolygons);
    image.PatchU32(secondary + WedLayout::VertexTableOffset, image.Here());
    image.Records(spec.vertices);
    return image.Image();
}

}  // namespace wf::authoring
