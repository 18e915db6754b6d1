#pragma once

// The tile-set file (type 1003), a format of our own described in
// docs/formats.md: a header and a run of 64 x 64 palette-indexed tiles, each
// with its own palette. The file writer (authoring/tile_set_writer.h)
// builds files from the records and constants below.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wf {

namespace TileSetLayout {
inline constexpr char Tag[4] = {'W', 'F', 'T', 'S'};
inline constexpr std::uint16_t Version = 1;
inline constexpr std::int32_t TileSize = 64;  // pixels in width and in height
inline constexpr std::size_t PaletteEntries = 256;
inline constexpr std::size_t PaletteEntrySize = 4;  // red, green, blue, unused
inline constexpr std::size_t PaletteBytes = PaletteEntries * PaletteEntrySize;
inline constexpr std::size_t PixelBytes = static_cast<std::size_t>(TileSize) * TileSize;
inline constexpr std::size_t TileRecordSize = PaletteBytes + PixelBytes;  // palette, then rows top first
inline constexpr std::uint32_t MaxTiles = 65535;
}  // namespace TileSetLayout

#pragma pack(push, 1)
struct TileSetHeader {
    char tag[4];
    std::uint16_t version;
    std::uint16_t tileSize;  // must be TileSize
    std::uint32_t tileCount;
    std::uint32_t tilesOffset;  // of the first tile record; the records follow one another
};
static_assert(sizeof(TileSetHeader) == 16);
#pragma pack(pop)

struct TileSetInfo {
    std::int32_t tileCount = 0;
    std::size_t tilesOffset = 0;
};

// Checks the header and that every tile record lies within the file. On
// refusal answers false, leaves `out` empty and puts the reason into `error`.
bool ParseTileSet(std::span<const std::uint8_t> bytes, TileSetInfo& out, std::string& error);

}  // namespace wf
