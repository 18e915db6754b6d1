/*
 * Turns a layout drawn on a grid of tiles into the resources of one area, returned in memory: the
 * area file with its objects, the tile map and tile set, and the bitmaps for search, height, light
 * and the small map. BuildArea converts each layout object to a record, then calls one builder for
 * each resource. The tile map refers to tiles by number and the tile set holds them by position,
 * so BuildTileMap and PaintTiles must walk the cells and doors in the same order. Both therefore
 * take the same fittings and list door cells through DoorCellsOf.
 */
#include "area_build.h"

#include <algorithm>
#include <cstring>

#include "area/area_file_format.h"
#include "area/area_light_maps.h"
#include "area/search_map.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "authoring/area_file_writer.h"
#include "authoring/bmp_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/tile_set_writer.h"
#include "engine/resource_types.h"
#include "painters.h"

namespace wf::maker {
namespace {

// Side of one layout cell in area pixels; the conversions from grid to pixels below all rest on
// it.
constexpr int TileSize = 64;

// Fills a fixed-width name field, padding with zeros so that no old bytes stay behind. Text longer
// than the field is cut, and text that fills it leaves no terminating zero: in a field of 8,
// "TAVERNDOOR" becomes "TAVERNDO".
void PutName(char* field, std::size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// The centre of a cell, in area pixels.
AreaPoint CellCentre(int column, int row) {
    // The coordinates are 16-bit signed, so cells up to 511 fit (511 * 64 + 32 = 32736) and cell
    // 512 would not.
    return {static_cast<std::int16_t>(column * TileSize + TileSize / 2),
            static_cast<std::int16_t>(row * TileSize + TileSize / 2)};
}

// An object's box in area pixels (right and bottom inclusive).
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};
// Scales the grid rectangle to pixels. The far edges lose one pixel because they are inclusive: an
// object at column 2, one cell wide, covers 128 to 191.
PixelBox BoxOf(const LayoutObject& object) {
    return {object.x * TileSize, object.y * TileSize, (object.x + object.width) * TileSize - 1,
            (object.y + object.height) * TileSize - 1};
}
// The four corners in the order top left, top right, bottom right, bottom left. They lie on the
// box's own last pixels, as its edges are inclusive.
std::vector<AreaPoint> OutlineOf(const PixelBox& box) {
    return {{static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top)},
            {static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.top)},
            {static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)},
            {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.bottom)}};
}
// An open door's leaf: a strip an eighth of the doorway wide at its left.
PixelBox LeafOf(const PixelBox& doorway) {
    // The + 1 turns inclusive edges into a width: a doorway of one tile is 64 pixels, its leaf 8,
    // from left to left + 7. The minimum of 2 keeps a very narrow doorway's leaf from vanishing.
    const int width = std::max(2, (doorway.right - doorway.left + 1) / 8);
    return {doorway.left, doorway.top, doorway.left + width - 1, doorway.bottom};
}
// The search cells whose centres lie in the box.
std::vector<AreaPoint> CellsOf(const PixelBox& box) {
    // Walks the search grid from the map's origin, so a part of the box at negative coordinates
    // yields nothing. The loop bounds only end the scan early; the centre test decides which cells
    // count. The points returned are cell numbers, not pixels.
    std::vector<AreaPoint> cells;
    for (int y = 0; y * SearchCellHeight < box.bottom; ++y) {
        for (int x = 0; x * SearchCellWidth < box.right; ++x) {
            const int cx = x * SearchCellWidth + SearchCellWidth / 2;
            const int cy = y * SearchCellHeight + SearchCellHeight / 2;
            if (cx >= box.left && cx <= box.right && cy >= box.top && cy <= box.bottom) {
                cells.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
            }
        }
    }
    return cells;
}

// The doors and containers that the tile map shows: a door's cells hold its
// closed picture and, as their alternate tiles (appended after the map's own
// tiles), its open one; a container's cells show it over their ground.
struct MapFittings {
    struct DoorCells {
        std::string name;
        PixelBox cells;  // in grid cells, right and bottom inclusive
    };
    // Kept in layout order, which fixes the numbers of the open doors' tiles.
    std::vector<DoorCells> doors;
    std::vector<PixelBox> containers;
};

// The same rectangle as BoxOf but left in grid cells: an object at column 2, two cells wide, gives
// 2 to 3.
PixelBox CellBoxOf(const LayoutObject& object) {
    return {object.x, object.y, object.x + object.width - 1, object.y + object.height - 1};
}

bool InCells(const PixelBox& cells, int column, int row) {
    return column >= cells.left && column <= cells.right && row >= cells.top && row <= cells.bottom;
}

// Picks out the objects that change the tiles' pictures; the other kinds live only in the area
// file.
MapFittings FittingsOf(const AreaLayout& layout) {
    MapFittings fittings;
    for (const LayoutObject& object : layout.objects) {
        if (object.kind == LayoutObjectKind::Door) {
            fittings.doors.push_back({object.name, CellBoxOf(object)});
        } else if (object.kind == LayoutObjectKind::Container) {
            fittings.containers.push_back(CellBoxOf(object));
        }
    }
    return fittings;
}

// Each door's cells on the map, in row order: (column, row).
std::vector<std::pair<int, int>> DoorCellsOf(const AreaLayout& layout, const PixelBox& cells) {
    // Cells beyond the map's edge are dropped: on a map of 10 columns, a door over columns 9 and
    // 10 yields column 9 alone. Painting and numbering both use this list, so a dropped cell takes
    // neither a tile nor a number.
    std::vector<std::pair<int, int>> found;
    for (int row = std::max(cells.top, 0); row <= std::min(cells.bottom, layout.rows - 1); ++row) {
        for (int column = std::max(cells.left, 0); column <= std::min(cells.right, layout.columns - 1);
             ++column) {
            found.emplace_back(column, row);
        }
    }
    return found;
}

// Scales the palette and leaves the pixel indices as they are, so one picture serves day and
// night. 100 percent changes nothing; at 45 percent a red of 200 becomes 90.
authoring::TileLayout TileOf(const Canvas& picture, int darkPercent) {
    authoring::TileLayout tile;
    for (const Colour colour : picture.palette.entries) {
        tile.palette.push_back(MakeColour(static_cast<std::uint8_t>(RedOf(colour) * darkPercent / 100),
                                          static_cast<std::uint8_t>(GreenOf(colour) * darkPercent / 100),
                                          static_cast<std::uint8_t>(BlueOf(colour) * darkPercent / 100)));
    }
    tile.pixels = picture.Pixels();
    return tile;
}

Canvas GroundTile(const AreaLayout& layout, int column, int row) {
    // The number handed to the painter depends on the cell alone (column 3, row 2 gives 262 + 51 +
    // 1 = 314), so the closed, open and night tiles of a cell are asked for with the same
    // arguments and their ground can match.
    return PaintTile(layout.TileAt(column, row).picture, static_cast<std::uint32_t>(row * 131 + column * 17 + 1));
}

// Paints one tile for each map cell in row order, then one for each door cell with the door open.
// A tile's place in the result is its number in the tile map, so no cell may be skipped or
// reordered here alone.
std::vector<authoring::TileLayout> PaintTiles(const AreaLayout& layout, const MapFittings& fittings,
                                              int darkPercent) {
    std::vector<authoring::TileLayout> tiles;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            Canvas picture = GroundTile(layout, column, row);
            for (const PixelBox& container : fittings.containers) {
                if (InCells(container, column, row)) {
                    PaintChestOnTile(picture);
                }
            }
            // The map as loaded shows a door closed.
            for (const MapFittings::DoorCells& door : fittings.doors) {
                if (InCells(door.cells, column, row)) {
                    // The last argument is true only in the door's leftmost column, so in a door
                    // two cells wide the second cell of each row gets false.
                    PaintDoorOnTile(picture, false, column == door.cells.left);
                }
            }
            tiles.push_back(TileOf(picture, darkPercent));
        }
    }
    // The open doors' tiles, in the order BuildTileMap numbers them.
    for (const MapFittings::DoorCells& door : fittings.doors) {
        for (const auto& [column, row] : DoorCellsOf(layout, door.cells)) {
            // Starts again from bare ground, because the picture pushed for this cell above
            // already has the closed door on it.
            Canvas picture = GroundTile(layout, column, row);
            PaintDoorOnTile(picture, true, column == door.cells.left);
            tiles.push_back(TileOf(picture, darkPercent));
        }
    }
    return tiles;
}

// Writes one base overlay in which cell k shows tile k, then gives the door cells their alternate
// tiles. The day and night maps differ only in the tile set name passed in.
std::vector<std::uint8_t> BuildTileMap(const AreaLayout& layout, const std::string& tileSetName,
                                       const MapFittings& fittings) {
    authoring::WedImageSpec spec;
    authoring::WedOverlaySpec base;
    base.width = static_cast<std::uint16_t>(layout.columns);
    base.height = static_cast<std::uint16_t>(layout.rows);
    base.tileSetName = tileSetName;
    for (int k = 0; k < layout.columns * layout.rows; ++k) {
        WedTileCell cell{};
        cell.firstTileIndex = static_cast<std::uint16_t>(k);
        cell.tileIndexCount = 1;
        // No alternate tile, until a door below claims the cell.
        cell.alternateTile = -1;
        base.cells.push_back(cell);
        base.tileIndices.push_back(static_cast<std::uint16_t>(k));
    }
    // Each door lists its cells; their alternate tiles are its open picture.
    int openTile = layout.columns * layout.rows;
    for (const MapFittings::DoorCells& fitting : fittings.doors) {
        authoring::WedDoorSpec door;
        door.name = fitting.name;
        // The doors share one index list, each owning a run of it. The start is noted before the
        // door's cells are added and the count taken after: a first door of two cells has start 0
        // and count 2, and the next door starts at 2.
        door.firstDoorTile = static_cast<std::uint16_t>(spec.doorTileIndices.size());
        for (const auto& [column, row] : DoorCellsOf(layout, fitting.cells)) {
            // Cells are stored row by row: column 3 of row 2 on a map 10 columns wide is cell 23.
            const int cellIndex = row * layout.columns + column;
            base.cells[static_cast<std::size_t>(cellIndex)].alternateTile = static_cast<std::int16_t>(openTile++);
            spec.doorTileIndices.push_back(static_cast<std::uint16_t>(cellIndex));
        }
        door.doorTileCount = static_cast<std::uint16_t>(spec.doorTileIndices.size() - door.firstDoorTile);
        spec.doors.push_back(std::move(door));
    }
    spec.overlays.push_back(std::move(base));
    // One screen cell a 640 x 480 part of the map, none with walls.
    const int screenColumns = (layout.columns * TileSize + 639) / 640;
    const int screenRows = (layout.rows * TileSize + 479) / 480;
    spec.screenCells.assign(static_cast<std::size_t>(screenColumns * screenRows), WedScreenCell{0, 0});
    return authoring::BuildWedImage(spec);
}

// Whole search cells across the map; the division drops a remainder. The search, height and light
// maps all take their size from here and from SearchRows, which keeps them equal.
int SearchColumns(const AreaLayout& layout) {
    return layout.columns * TileSize / SearchCellWidth;
}
int SearchRows(const AreaLayout& layout) {
    return layout.rows * TileSize / SearchCellHeight;
}

// The search map's terrain of a tile: a tile that stops walkers and sight
// is terrain 0; one that stops walkers only (a counter, a table, a well) is
// terrain 10, which the walk costs refuse and the sight table sees across.
constexpr std::uint8_t WallTerrain = 0;
constexpr std::uint8_t SeeThroughObstacleTerrain = 10;
// The two blocking flags win over the tile's own terrain, and blocksSight counts only on a tile
// that also blocks walking. The mask keeps other terrains within 0 to 15, which BuildSearchMap
// needs for its lookup of 16 digits.
std::uint8_t TerrainOf(const LayoutTile& tile) {
    if (tile.blocksWalking) {
        return tile.blocksSight ? WallTerrain : SeeThroughObstacleTerrain;
    }
    return static_cast<std::uint8_t>(tile.terrain & 0x0F);
}

// Draws the map as text, one string for each row and one hexadecimal digit for each cell, and
// leaves the bitmap to BuildSearchBitmap.
std::vector<std::uint8_t> BuildSearchMap(const AreaLayout& layout) {
    authoring::SearchArt art;
    art.bitsPerPixel = 8;
    for (int row = 0; row < SearchRows(layout); ++row) {
        std::string line;
        for (int column = 0; column < SearchColumns(layout); ++column) {
            const LayoutTile& tile =
                layout.TileAt(column * SearchCellWidth / TileSize,
                              (row * SearchCellHeight + SearchCellHeight / 2) / TileSize);
            // Terrain 10 is written as 'a'.
            line += "0123456789abcdef"[TerrainOf(tile)];
        }
        art.rows.push_back(std::move(line));
    }
    return authoring::BuildSearchBitmap(art);
}

// Fills a bitmap of the search map's size with one palette index. The palette has 16 greys in
// steps of 16, from 0 to 240, so the index has to be below 16.
std::vector<std::uint8_t> BuildFlatMap(const AreaLayout& layout, std::uint8_t index) {
    authoring::BmpPicture picture;
    picture.width = SearchColumns(layout);
    picture.height = SearchRows(layout);
    picture.bitsPerPixel = 8;
    for (int i = 0; i < 16; ++i) {
        picture.palette.push_back(MakeColour(static_cast<std::uint8_t>(i * 16),
                                             static_cast<std::uint8_t>(i * 16),
                                             static_cast<std::uint8_t>(i * 16)));
    }
    picture.indices.assign(static_cast<std::size_t>(picture.width * picture.height), index);
    return authoring::WriteBmp(picture);
}

// One colour over the whole map, stored as true colour and so without a palette.
std::vector<std::uint8_t> BuildLightMap(const AreaLayout& layout, Colour colour) {
    authoring::BmpPicture picture;
    picture.width = SearchColumns(layout);
    picture.height = SearchRows(layout);
    picture.bitsPerPixel = 24;
    picture.colours.assign(static_cast<std::size_t>(picture.width * picture.height), colour);
    return authoring::WriteBmp(picture);
}

// The small map: 3/32 of the area's size, each tile its picture's colour.
std::vector<std::uint8_t> BuildSmallMap(const AreaLayout& layout) {
    authoring::BmpPicture picture;
    // A tile becomes 6 pixels wide (64 * 3 / 32), so 10 columns give 60.
    picture.width = std::max(1, layout.columns * TileSize * 3 / 32);
    picture.height = std::max(1, layout.rows * TileSize * 3 / 32);
    picture.bitsPerPixel = 24;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Undoes the scale to find the tile: x = 5 gives 53 and so column 0, x = 6 gives 64
            // and so column 1. Multiplying before dividing keeps the tile borders exact.
            const LayoutTile& tile = layout.TileAt(x * 32 / 3 / TileSize, y * 32 / 3 / TileSize);
            picture.colours.push_back(TileColour(tile.picture));
        }
    }
    return authoring::WriteBmp(picture);
}

}  // namespace

// The area file is built only after the loop has added all objects. The resources carry the
// layout's name, most with a suffix; several bitmaps have the same type and are told apart by that
// suffix alone.
std::vector<MadeResource> BuildArea(const AreaLayout& layout) {
    std::vector<MadeResource> made;
    authoring::AreaFileWriter area;
    PutName(area.header.mapName, sizeof area.header.mapName, layout.name);
    area.header.areaTypeFlags = static_cast<std::uint16_t>((layout.outdoors ? 0x01 | 0x04 : 0x00) |
                                                           (layout.hasNight ? AreaHasNightVersionBit : 0));
    // The weather's percentages follow the type flags.
    const std::uint16_t weather[3] = {static_cast<std::uint16_t>(layout.rainPercent),
                                      static_cast<std::uint16_t>(layout.snowPercent),
                                      static_cast<std::uint16_t>(layout.stormPercent)};
    // Copies the three 16-bit values in the machine's byte order to the start of the field: rain,
    // snow, storm.
    std::memcpy(area.header.furtherBytes, weather, sizeof weather);
    area.areaScriptName = layout.script;
    area.restMovieDay = layout.restMovieDay;
    area.restMovieNight = layout.restMovieNight;

    AreaSongBlock songs{};
    // Zeroing the block would leave song number 0 in each slot, so all are set to -1.
    for (std::int32_t& song : songs.songNumbers) {
        song = -1;
    }
    songs.dayAmbientVolume = 60;
    songs.nightAmbientVolume = 60;
    area.songs = songs;

    for (const LayoutObject& object : layout.objects) {
        const PixelBox box = BoxOf(object);
        // The centre of the object's top left cell, not of its whole box: an object at column 2,
        // row 3 gives 160, 224 whatever its size.
        const AreaPoint centre = CellCentre(object.x, object.y);
        switch (object.kind) {
            case LayoutObjectKind::Door: {
                AreaDoorRecord door{};
                PutName(door.name, sizeof door.name, object.name);
                PutName(door.doorName, sizeof door.doorName, object.name);
                door.flags =
                    (object.Has("open") ? DoorFlag::Open : 0) | (object.Has("locked") ? DoorFlag::Locked : 0);
                // Closed, the door fills its doorway; open, it is the leaf swung
                // against the doorway's left side, so that a click in the
                // doorway goes through it (to a travel region there) and only a
                // click on the leaf closes it.
                const PixelBox leaf = LeafOf(box);
                // The deduced pairs hold the two box fields as pointers, since arrays decay there,
                // so writing through the loop's copies fills the record itself.
                for (auto [boxField, from] : {std::pair{door.openBox, leaf}, std::pair{door.closedBox, box}}) {
                    boxField[0] = static_cast<std::uint16_t>(from.left);
                    boxField[1] = static_cast<std::uint16_t>(from.top);
                    boxField[2] = static_cast<std::uint16_t>(from.right);
                    boxField[3] = static_cast<std::uint16_t>(from.bottom);
                }
                PutName(door.openSound, sizeof door.openSound, "SDOOR");
                PutName(door.closeSound, sizeof door.closeSound, "SDOOR");
                PutName(door.keyItemName, sizeof door.keyItemName, object.Word("key"));
                PutName(door.scriptName, sizeof door.scriptName, object.Word("script"));
                // A number given with "lock" is used as it stands. Without one, a locked door gets
                // 100 and any other door 0.
                door.lockDifficulty =
                    static_cast<std::uint32_t>(object.Number("lock", object.Has("locked") ? 100 : 0));
                // Two points, 8 pixels below the doorway and 8 above it. For a door in row 3 (192
                // to 255) they lie at 263 and 184. In row 0 the upper one is held at 0, as -8
                // would wrap to 65528 in the unsigned field.
                door.usePoints[0] = static_cast<std::uint16_t>(centre.x);
                door.usePoints[1] = static_cast<std::uint16_t>(box.bottom + 8);
                door.usePoints[2] = static_cast<std::uint16_t>(centre.x);
                door.usePoints[3] = static_cast<std::uint16_t>(box.top - 8 > 0 ? box.top - 8 : 0);
                door.lockTextId = -1;
                AreaSavedRecord& entry = area.Add(AreaSection::Doors, door);
                // The lists are told apart by position: the open outline, the closed outline, an
                // empty list, then the search cells of the whole doorway.
                entry.pointLists = {OutlineOf(leaf), OutlineOf(box), {}, CellsOf(box)};
                break;
            }
            case LayoutObjectKind::Region: {
                AreaRegionRecord region{};
                PutName(region.name, sizeof region.name, object.name);
                // "travel" is tested first, so a region with both words is a travel region; one
                // with neither is a proximity region.
                region.type = object.Has("travel") ? RegionType::Travel
                              : object.Has("info") ? RegionType::InfoPoint
                                                   : RegionType::Proximity;
                region.left = static_cast<std::uint16_t>(box.left);
                region.top = static_cast<std::uint16_t>(box.top);
                region.right = static_cast<std::uint16_t>(box.right);
                region.bottom = static_cast<std::uint16_t>(box.bottom);
                // A "worldmap" region keeps its destination empty even if "to" is given, and is
                // marked by the flag set below instead.
                PutName(region.destinationArea, sizeof region.destinationArea,
                        object.Has("worldmap") ? std::string() : object.Word("to"));
                PutName(region.entranceName, sizeof region.entranceName, object.Word("entrance"));
                region.flags = object.Has("worldmap") ? RegionFlag::TravelOption : 0;
                // The value is looked up only after Has has found it; a region without text gets
                // -1.
                region.infoText = object.Has("text") ? object.values.at("text").textId : -1;
                PutName(region.script, sizeof region.script, object.Word("script"));
                region.usePointX = static_cast<std::uint16_t>(centre.x);
                region.usePointY = static_cast<std::uint16_t>(centre.y);
                AreaSavedRecord& entry = area.Add(AreaSection::Regions, region);
                entry.pointLists = {OutlineOf(box)};
                break;
            }
            case LayoutObjectKind::Container: {
                AreaContainerRecord container{};
                PutName(container.name, sizeof container.name, object.name);
                container.x = static_cast<std::uint16_t>(centre.x);
                // The container's own point is on the lower edge of its box, while the trap's
                // launch point is the cell's centre.
                container.y = static_cast<std::uint16_t>(box.bottom);
                container.kind = static_cast<std::uint16_t>(object.Number("kind", 1));
                container.lockDifficulty = static_cast<std::uint16_t>(object.Number("lock", 0));
                container.flags = object.Has("locked") ? 0x01 : 0;
                container.trapDetectDifficulty = static_cast<std::uint16_t>(object.Number("detect", 0));
                container.trapRemoveDifficulty = static_cast<std::uint16_t>(object.Number("disarm", 0));
                container.trapped = object.Has("trap") ? 1 : 0;
                container.trapLaunchX = static_cast<std::uint16_t>(centre.x);
                container.trapLaunchY = static_cast<std::uint16_t>(centre.y);
                container.boxLeft = static_cast<std::uint16_t>(box.left);
                container.boxTop = static_cast<std::uint16_t>(box.top);
                container.boxRight = static_cast<std::uint16_t>(box.right);
                container.boxBottom = static_cast<std::uint16_t>(box.bottom);
                // The word "trap" does two jobs: its presence sets the trapped field above, and
                // its value names the script.
                PutName(container.scriptName, sizeof container.scriptName, object.Word("trap"));
                PutName(container.keyItemName, sizeof container.keyItemName, object.Word("key"));
                container.lockTextId = -1;
                AreaSavedRecord& entry = area.Add(AreaSection::Containers, container);
                entry.pointLists = {OutlineOf(box)};
                for (const auto& [item, count] : object.items) {
                    ItemRecord record{};
                    PutName(record.name, sizeof record.name, item);
                    // A count is stored only for a stack: 20 of an item gives 20, a single one
                    // gives 0.
                    record.charges[0] = static_cast<std::uint16_t>(count > 1 ? count : 0);
                    record.flags = 1;
                    entry.items.push_back(record);
                }
                break;
            }
            // The layout's name and the creature's file are separate: the first names the actor,
            // the second comes from "file". Facing is 0 unless given.
            case LayoutObjectKind::Creature: {
                area.Add(AreaSection::Actors,
                         authoring::MakeNamedActorRecord(object.name, static_cast<std::int16_t>(centre.x),
                                                         static_cast<std::int16_t>(centre.y), object.Word("file"),
                                                         static_cast<std::uint16_t>(object.Number("facing", 0))));
                break;
            }
            case LayoutObjectKind::Entrance: {
                AreaEntranceRecord entrance{};
                PutName(entrance.name, sizeof entrance.name, object.name);
                entrance.x = static_cast<std::uint16_t>(centre.x);
                entrance.y = static_cast<std::uint16_t>(centre.y);
                entrance.facing = static_cast<std::uint16_t>(object.Number("facing", 0));
                area.Add(AreaSection::Entrances, entrance);
                break;
            }
            case LayoutObjectKind::Sound: {
                AreaSoundRecord sound{};
                PutName(sound.name, sizeof sound.name, object.name);
                sound.x = static_cast<std::uint16_t>(centre.x);
                sound.y = static_cast<std::uint16_t>(centre.y);
                sound.range = static_cast<std::uint16_t>(object.Number("range", 500));
                sound.volume = static_cast<std::uint16_t>(object.Number("volume", 80));
                PutName(sound.sounds[0], sizeof sound.sounds[0], object.Word("play"));
                // Only the first of the record's sound slots is filled, so the count is 1.
                sound.soundCount = 1;
                sound.interval = 1;
                // Day hours 6..20, night the others.
                std::uint32_t day = 0;
                // One bit for each hour; bits 6 to 20 make 0x1FFFC0.
                for (int hour = 6; hour < 21; ++hour) {
                    day |= 1u << hour;
                }
                // "day" wins if both words are given. The night mask is the plain complement,
                // 0xFFE0003F, so it also sets the bits above 23. With neither word all bits are
                // set.
                sound.schedule = object.Has("day") ? day : object.Has("night") ? ~day : 0xFFFFFFFFu;
                sound.flags = 0x01;
                area.Add(AreaSection::Sounds, sound);
                break;
            }
            case LayoutObjectKind::Spawner: {
                AreaSpawnerRecord spawner{};
                PutName(spawner.name, sizeof spawner.name, object.name);
                spawner.x = static_cast<std::uint16_t>(centre.x);
                spawner.y = static_cast<std::uint16_t>(centre.y);
                // One creature name in the first slot, matching the count of 1; "count" in the
                // layout sets the maximum instead, 1 by default.
                PutName(spawner.creatures[0], sizeof spawner.creatures[0], object.Word("spawn"));
                spawner.creatureCount = 1;
                spawner.maxCreatures = static_cast<std::uint16_t>(object.Number("count", 1));
                spawner.frequency = 60;
                spawner.active = 1;
                // All hours are set and both chances are 100, so neither schedule nor chance holds
                // this spawner back.
                spawner.schedule = 0xFFFFFFFFu;
                spawner.dayChance = 100;
                spawner.nightChance = 100;
                area.Add(AreaSection::Spawners, spawner);
                break;
            }
        }
    }

    made.push_back({layout.name, ResourceType::Area, area.Build()});
    // Worked out once and given to both the tile map and the tile set, as the open doors' tile
    // numbers agree only if both see the same doors in the same order.
    const MapFittings fittings = FittingsOf(layout);
    made.push_back({layout.name, ResourceType::Wed, BuildTileMap(layout, layout.name, fittings)});
    made.push_back(
        {layout.name, ResourceType::TileSet, authoring::WriteTileSet(PaintTiles(layout, fittings, 100))});
    made.push_back({layout.name + "SR", ResourceType::SearchMap, BuildSearchMap(layout)});
    made.push_back({layout.name + "HT", ResourceType::SearchMap, BuildFlatMap(layout, HeightMapGroundLevel)});
    made.push_back(
        {layout.name + "LM", ResourceType::SearchMap,
         BuildLightMap(layout, layout.outdoors ? MakeColour(255, 250, 240) : MakeColour(230, 200, 160))});
    made.push_back({layout.name + "MP", ResourceType::Picture, BuildSmallMap(layout)});
    // The night map repeats the day's cells and door numbers but names its own tile set, painted
    // at 45 percent. The same condition sets the night bit in the area's header, so flag and
    // resources go together.
    if (layout.hasNight) {
        made.push_back(
            {layout.name + "N", ResourceType::Wed, BuildTileMap(layout, layout.name + "N", fittings)});
        made.push_back(
            {layout.name + "N", ResourceType::TileSet, authoring::WriteTileSet(PaintTiles(layout, fittings, 45))});
        made.push_back(
            {layout.name + "LN", ResourceType::SearchMap, BuildLightMap(layout, MakeColour(90, 100, 160))});
    }
    return made;
}

}  // namespace wf::maker
