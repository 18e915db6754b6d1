#pragma once

// Builds tile maps ("WED " "V1.3", resources/wed_file.h) with their
// sections: the header fields are written at the offsets the reader reads
// them from and the records as the reader's record structs, so a change of
// the format changes both together. Every count and offset is filled in;
// tests then damage single fields to see how the reader reacts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/wed_file.h"

namespace wf::authoring {

struct WedOverlaySpec {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string tileSetName;
    std::vector<WedTileCell> cells;  // written as given (width x height of them for a sound file)
    std::vector<std::uint16_t> tileIndices;
};

struct WedDoorSpec {
    std::string name;
    std::uint16_t firstDoorTile = 0;
    std::uint16_t doorTileCount = 0;
    std::optional<std::vector<WedWallPolygon>> firstSet;  // none: count NoPolygonSet
    std::optional<std::vector<WedWallPolygon>> secondSet;
};

struct WedImageSpec {
    std::string tag = "WED ";
    std::string version = "V1.3";
    std::vector<WedOverlaySpec> overlays;
    std::vector<WedDoorSpec> doors;
    std::vector<std::uint16_t> doorTileIndices;
    std::vector<WedScreenCell> screenCells;
    std::vector<std::uint16_t> polygonIndices;
    std::vector<WedWallPolygon> wallPolygons;
    std::vector<WedVertex> vertices;
};

// Order in the image: header, secondary header, overlay table, door table,
// each overlay's cells and tile indices, door tile indices, door polygon
// sets, screen cells, polygon indices, wall polygons, vertices.
std::vector<std::uint8_t> BuildWedImage(const WedImageSpec& spec);

// A tile cell whose fields are derived from `seed`, so cells can be told apart.
WedTileCell MakeTileCell(std::uint16_t seed);
// A WED of one overlay of width x height cells, each cell its own tile of the
// tile set (cell i shows tile i, its fields from MakeTileCell(i)).
WedImageSpec SingleOverlayWed(std::uint16_t width, std::uint16_t height,
                              const std::string& tileSetName = "TILES");
WedWallPolygon MakeWallPolygon(std::uint32_t firstVertex, std::uint16_t vertexCount, std::uint8_t flags);
// Appends a wall polygon with that outline (its vertices appended too, its
// bounding box taken from them) and answers its index.
std::uint16_t AddWallPolygon(WedImageSpec& spec, const std::vector<WedVertex>& outline, std::uint8_t flags);

}  // namespace wf::authoring
