#pragma once

// Builds synthetic images of the tagged resource formats for tests and seed
// corpora: "WED ", "CHUI", "ITM ", "SPL " with their sections, and the bare
// tag-and-version header of the other kinds. The header fields are written
// at the offsets the readers read them from (the layout constants of the
// reader headers) and the records as the readers' record structs, so a
// change of a format changes both together.
//
// Each builder lays its sections out one after another behind the header and
// fills in every count and offset; tests then damage single fields with
// PatchU32 / PatchU16 to see how the readers react.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/wed_file.h"

namespace wf::test {

// Tag and version followed by `extra` zero bytes.
std::vector<std::uint8_t> BuildTaggedHeader(const std::string& tag, const std::string& version,
                                            std::size_t extra = 0);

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

struct ChuiPanelSpec {
    std::uint32_t id = 0;
    std::uint16_t flags = 0;
    // Control records, each at least ChuiLayout::ControlHeadSize bytes.
    std::vector<std::vector<std::uint8_t>> controls;
};

// A panel's screen rectangle and background picture.
struct ChuiPanelPlace {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 100;
    std::uint16_t height = 50;
    std::uint16_t backgroundFlag = 0;
    std::string backgroundName;
};

struct ChuiImageSpec {
    std::string tag = "CHUI";
    std::string version = "V1  ";
    std::vector<ChuiPanelSpec> panels;
    // By panel index; a panel without one is 100 x 50 at (0, 0) without background.
    std::vector<ChuiPanelPlace> places;
};

// A control record: the common head, then `extra` bytes of the kind.
std::vector<std::uint8_t> MakeControlRecord(std::uint32_t id, std::uint16_t x, std::uint16_t y,
                                            std::uint16_t width, std::uint16_t height, std::uint16_t flags,
                                            std::size_t extra = 0);

// Order in the image: header, panel table, control table (the controls of
// all panels in panel order, each panel's first index set accordingly),
// control records.
std::vector<std::uint8_t> BuildChuiImage(const ChuiImageSpec& spec);

struct AbilitySpec {
    std::uint8_t marker = 0;  // the first byte of the ability record
    std::vector<EffectRecord> effects;
};

struct ItemSpellImageSpec {
    std::string tag;  // empty: "ITM " for items, "SPL " for spells
    std::string version = "V1  ";
    std::vector<EffectRecord> equipEffects;
    std::vector<AbilitySpec> abilities;
};

// Order in the image: header, ability table, effect-record table (the
// header's own records, then those of each ability in ability order).
std::vector<std::uint8_t> BuildItemImage(const ItemSpellImageSpec& spec);
std::vector<std::uint8_t> BuildSpellImage(const ItemSpellImageSpec& spec);

// An effect record whose first two bytes hold `marker` (the opcode field).
EffectRecord MakeEffectRecord(std::uint16_t marker);

// Little-endian reads and patches of single fields of a built image.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& image, std::size_t offset);
std::uint16_t ReadU16(const std::vector<std::uint8_t>& image, std::size_t offset);
void PatchU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value);
void PatchU16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value);

}  // namespace wf::test
