/*
 * Checks a tile-set header field by field and fills `out` only after the last check, so each
 * refusal leaves it empty with a reason in `error`.
 */
#include "engine/tile_set_format.h"

#include <cstring>

#include "engine/byte_reader.h"

namespace wf {

bool ParseTileSet(std::span<const std::uint8_t> bytes, TileSetInfo& out, std::string& error) {
    out = TileSetInfo{};
    error.clear();
    ByteReader reader(bytes);
    TileSetHeader header{};
    if (!reader.ReadRecord(header)) {
        error = "shorter than the tile-set header";
        return false;
    }
    if (std::memcmp(header.tag, TileSetLayout::Tag, sizeof header.tag) != 0) {
        error = "no \"WFTS\" tag";
        return false;
    }
    if (header.version != TileSetLayout::Version) {
        error = "an unknown version";
        return false;
    }
    if (header.tileSize != TileSetLayout::TileSize) {
        error = "tiles of a size other than 64 x 64";
        return false;
    }
    if (header.tileCount > TileSetLayout::MaxTiles) {
        error = "more tiles than allowed";
        return false;
    }
    // A record is 1024 palette bytes and 4096 pixel bytes, 5120 in all: 2 tiles at offset 16 need
    // a file of at least 10256 bytes.
    if (!FitsWithin(bytes.size(), header.tilesOffset, header.tileCount, TileSetLayout::TileRecordSize)) {
        error = "tiles past the end of the file";
        return false;
    }
    // The limit checked above, 65535, keeps the count within a signed 32-bit value.
    out.tileCount = static_cast<std::int32_t>(header.tileCount);
    out.tilesOffset = header.tilesOffset;
    return true;
}

}  // namespace wf
