/*
 * Translates between pixels and characters so that drawing tests can compare a surface with rows
 * of text. Reading and painting share one legend table, so art painted on a surface reads back as
 * the same text for characters in the legend. The surface builders all end in Paint, a blank
 * surface being art of one repeated character. Indexed images take a separate path, where digits
 * become palette indices and no colour is involved.
 */
#include "pixel_art.h"

namespace wf::test {
namespace {

struct Legend {
    char c;
    Pixel pixel;
};

// Pixels hold red in the high byte, while the Colour constants in the header hold it in the low
// byte. Both lookups take the first match, so a repeated character or value would hide the later
// entry.
constexpr Legend Legends[] = {
    {'.', 0x000000}, {'R', 0xFF0000}, {'G', 0x00FF00}, {'B', 0x0000FF},  {'W', 0xFFFFFF},
    {'Y', 0xFFFF00}, {'g', 0x808080}, {'r', 0x7F0000}, {'~', MaskPixel},
};

}  // namespace

char PixelChar(Pixel pixel) {
    for (const Legend& legend : Legends) {
        if (legend.pixel == pixel) {
            return legend.c;
        }
    }
    return '?';
}

Pixel CharPixel(char c) {
    for (const Legend& legend : Legends) {
        if (legend.c == c) {
            return legend.pixel;
        }
    }
    // An unlisted character paints a value that none of the literal entries hold, so a typing slip
    // in the art shows up as a mismatch and not as black.
    return 0x123456;
}

std::vector<std::string> Art(const PixelCanvas& canvas) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < canvas.width; ++x) {
            row += PixelChar(canvas.Row(y)[x]);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Art(const VideoSurface& surface) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < surface.GetHeight(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < surface.GetWidth(); ++x) {
            row += PixelChar(surface.GetPixel(x, y));
        }
        rows.push_back(row);
    }
    return rows;
}

void Paint(VideoSurface& surface, const std::vector<std::string>& art) {
    // Only the overlap of art and surface is written. Each row is bounded by its own length, so
    // pixels beyond a short row keep their value.
    for (std::int32_t y = 0; y < surface.GetHeight() && y < static_cast<std::int32_t>(art.size()); ++y) {
        for (std::int32_t x = 0; x < surface.GetWidth() && x < static_cast<std::int32_t>(art[y].size());
             ++x) {
            surface.GetPixels()[y * surface.GetPitch() + x] = CharPixel(art[y][x]);
        }
    }
}

std::unique_ptr<VideoSurface> SurfaceFromArt(const std::vector<std::string>& art) {
    // The first row sets the width, and at(0) throws on empty art.
    auto surface = VideoSurface::Create(static_cast<std::int32_t>(art.at(0).size()),
                                        static_cast<std::int32_t>(art.size()));
    Paint(*surface, art);
    return surface;
}

std::vector<std::string> BlankArt(std::int32_t width, std::int32_t height, char fill) {
    return std::vector<std::string>(static_cast<std::size_t>(height),
                                    std::string(static_cast<std::size_t>(width), fill));
}

std::unique_ptr<VideoSurface> BlankSurface(std::int32_t width, std::int32_t height, char fill) {
    return SurfaceFromArt(BlankArt(width, height, fill));
}

// Each row must be at least as long as the first, which sets the width. With rows "123" and "456"
// and extraPitch 2, the pitch is 5 and the second row starts at byte 5; bytes 3, 4, 8 and 9 stay
// junk, so code that steps by width instead of pitch reads wrong indices.
IndexedImage ImageFromArt(const std::vector<std::string>& rows, std::int32_t extraPitch) {
    IndexedImage image;
    image.height = static_cast<std::int32_t>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
    image.pitch = image.width + extraPitch;
    image.pixels.assign(static_cast<std::size_t>(image.pitch) * static_cast<std::size_t>(image.height), 9);
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const char c = rows[y][x];
            image.pixels[static_cast<std::size_t>(y * image.pitch + x)] =
                c == '.' ? 0 : static_cast<std::uint8_t>(c - '0');
        }
    }
    return image;
}

Palette TestPalette() {
    Palette palette;
    palette.entries[1] = Red;
    palette.entries[2] = Green;
    palette.entries[3] = Blue;
    palette.entries[4] = White;
    palette.entries[5] = Grey;
    palette.entries[6] = Yellow;
    // Red sits in the low byte of a Colour, so this is the dark red that reads back as 'r'.
    palette.entries[7] = 0x00007F;
    return palette;
}

}  // namespace wf::test
