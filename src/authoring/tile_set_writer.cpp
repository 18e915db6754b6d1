/*
 * Serialises tiles into a tile-set file and makes a recognisable sample tile. Every tile record
 * comes out the same size whatever its vectors hold, so the position of tile n follows from the
 * header and n alone.
 */
#include "authoring/tile_set_writer.h"

#include <cstring>

#include "engine/byte_reader.h"

namespace wf::authoring {

std::vector<std::uint8_t> WriteTileSet(const std::vector<TileLayout>& tiles) {
    TileSetHeader header{};
    std::memcpy(header.tag, TileSetLayout::Tag, sizeof header.tag);
    header.version = TileSetLayout::Version;
    header.tileSize = TileSetLayout::TileSize;
    header.tileCount = static_cast<std::uint32_t>(tiles.size());
    header.tilesOffset = sizeof(TileSetHeader);

    std::vector<std::uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.WriteRecord(header);
    for (const TileLayout& tile : tiles) {
        // Short palettes are filled up with colour 0 and entries past PaletteEntries are dropped;
        // the pixel loop below treats its bytes the same way.
        for (std::size_t i = 0; i < TileSetLayout::PaletteEntries; ++i) {
            const Colour colour = i < tile.palette.size() ? tile.palette[i] : 0;
            // Stored as red, green, blue, then a zero byte.
            const std::uint8_t entry[TileSetLayout::PaletteEntrySize] = {RedOf(colour), GreenOf(colour),
                                                                         BlueOf(colour), 0};
            writer.WriteBytes(entry, sizeof entry);
        }
        for (std::size_t i = 0; i < TileSetLayout::PixelBytes; ++i) {
            writer.WriteU8(i < tile.pixels.size() ? tile.pixels[i] : 0);
        }
    }
    return bytes;
}

TileLayout MakeTile(std::uint8_t seed) {
    TileLayout tile;
    for (int i = 0; i < 256; ++i) {
        tile.palette.push_back(
            MakeColour(static_cast<std::uint8_t>(i), seed, static_cast<std::uint8_t>(255 - i)));
    }
    tile.pixels.resize(TileSetLayout::PixelBytes);
    for (int y = 0; y < TileSetLayout::TileSize; ++y) {
        for (int x = 0; x < TileSetLayout::TileSize; ++x) {
            // The cast wraps the sum: with seed 200, pixel (40, 30) is 270 and is stored as 14.
            tile.pixels[static_cast<std::size_t>(y * TileSetLayout::TileSize + x)] =
                static_cast<std::uint8_t>(x + y + seed);
        }
    }
    return tile;
}

}  // namespace wf::authoring
