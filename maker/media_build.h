#pragma once
// The painted pictures and sounds of the art list and the sample's font,
// made into the files of their formats: image sets for creatures, icons and
// visuals, bitmaps for portraits, sound files for effects, loops and tunes,
// and the bitmap font of the glyphs.
#include <vector>

#include "area_build.h"
#include "art_list.h"
#include "glyph_rasterizer.h"
#include "painters.h"

namespace wf::maker {

std::vector<MadeResource> BuildArt(const std::vector<ArtEntry>& entries);
// The font (type 1030) of the glyphs, under `name`.
MadeResource BuildFont(const std::string& name, const GlyphSet& glyphs);
// An image set (type 1000) of painted frames.
MadeResource BuildSprite(const std::string& name, const SpriteSet& set);
// A picture (type 1004) of a canvas.
MadeResource BuildPicture(const std::string& name, const Canvas& canvas);

}  // namespace wf::maker
