/*
 * Turns rows of characters into a greyscale paletted BMP. Each character goes through
 * SearchArtPixel, which tries the art's own pixel table before the built-in terrain symbols, and
 * the collected indices go to WriteBmp. The first row sets the width for the whole picture.
 */
#include "authoring/search_bitmap_writer.h"

#include "authoring/bmp_file_writer.h"

namespace wf::authoring {

namespace {

// Any symbol that is neither a hex digit nor '#' gives 1, so '.' and a space read alike.
std::uint8_t TerrainOfSymbol(char symbol) {
    if (symbol >= '0' && symbol <= '9') {
        return static_cast<std::uint8_t>(symbol - '0');
    }
    if (symbol >= 'a' && symbol <= 'f') {
        return static_cast<std::uint8_t>(symbol - 'a' + 10);
    }
    if (symbol >= 'A' && symbol <= 'F') {
        return static_cast<std::uint8_t>(symbol - 'A' + 10);
    }
    return symbol == '#' ? 0 : 1;
}

}  // namespace

std::uint8_t SearchArtPixel(const SearchArt& art, char symbol) {
    // The art's own table wins even over digits and '#', and its value is used unshifted.
    if (const auto found = art.pixels.find(symbol); found != art.pixels.end()) {
        return found->second;
    }
    const std::uint8_t terrain = TerrainOfSymbol(symbol);
    // For 'b', terrain 11, a 4-bit picture gets 11 and an 8-bit one gets 0xB0.
    return art.bitsPerPixel == 4 ? terrain : static_cast<std::uint8_t>(terrain << 4);
}

std::vector<std::uint8_t> BuildSearchBitmap(const SearchArt& art) {
    BmpPicture spec;
    spec.bitsPerPixel = art.bitsPerPixel;
    spec.height = static_cast<std::int32_t>(art.rows.size());
    spec.width = art.rows.empty() ? 0 : static_cast<std::int32_t>(art.rows.front().size());
    const int colours = art.bitsPerPixel == 4 ? 16 : 256;
    for (int i = 0; i < colours; ++i) {
        // Multiplying by 17 spreads 16 entries over the full grey range: 0, 17, 34 and so on up to
        // 15 * 17 = 255.
        const auto grey = static_cast<std::uint8_t>(art.bitsPerPixel == 4 ? i * 17 : i);
        spec.palette.push_back(MakeColour(grey, grey, grey));
    }
    for (const std::string& row : art.rows) {
        // Looping to the first row's width cuts longer rows and pads shorter ones, so every row
        // adds the same number of indices.
        for (std::int32_t x = 0; x < spec.width; ++x) {
            const char symbol =
                x < static_cast<std::int32_t>(row.size()) ? row[static_cast<std::size_t>(x)] : '.';
            spec.indices.push_back(SearchArtPixel(art, symbol));
        }
    }
    return WriteBmp(spec);
}

SearchArt FilledSearchArt(std::int32_t width, std::int32_t height, char symbol, std::int32_t bitsPerPixel) {
    SearchArt art;
    art.bitsPerPixel = bitsPerPixel;
    // Both sizes must be zero or more, as a negative one would turn into a huge unsigned count.
    art.rows.assign(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), symbol));
    return art;
}

}  // namespace wf::authoring
