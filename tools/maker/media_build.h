#pragma once
// The painted pictures and sounds of the art list and the sample's font,
// made into the files of their formats: image sets for creatures, icons and
// visuals, bitmaps for portraits, sound files for effects, loops and tunes,
// and the bitmap font of the glyphs.
#include <vector>

#include "area_build.h"
#include "art_list.h"
#include "glyph_rasterizer.h"
#include "maker_report.h"
#include "painters.h"
#include "sound_painter.h"

namespace wf::maker {

// Image sets are made twice: plain (type 1000) and run-length encoded
// (type 1100, the companion the engine also looks for).
std::vector<MadeResource> BuildArt(const std::vector<ArtEntry>& entries, const GlyphSet& glyphs);
// The font (type 1030) of the glyphs, under `name`.
MadeResource BuildFont(const std::string& name, const GlyphSet& glyphs);
// An image set of painted frames, plain and run-length encoded.
std::vector<MadeResource> BuildSprite(const std::string& name, const SpriteSet& set);
// A picture (type 1004) of a canvas.
MadeResource BuildPicture(const std::string& name, const Canvas& canvas);

// A movie of painted frames (all of one size, each with its own palette)
// and a sound, for the movie writer of the writers' library.
struct MovieSource {
    int framesPerSecond = 10;
    std::vector<Canvas> frames;
    PcmSound sound;
};
// The movie file's bytes; empty (and one error naming `name`) when the
// writer refuses it.
std::vector<std::uint8_t> EncodeMovie(const MovieSource& movie, const std::string& name, MakerReport& report);

}  // namespace wf::maker
