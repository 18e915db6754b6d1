// Text drawing: a font's laid-out glyphs drawn through the image drawing of
// the surfaces and of the sprite work buffer.

#include <algorithm>
#include <vector>

#include "engine/font.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// Glyphs are never mirrored, and always leave index 0 out.
ImageDraw TextDraw(const Font& font, std::uint32_t flags) {
    ImageDraw how;
    how.flags = (flags | DrawFlagColourKey) & ~(DrawFlagMirrorX | DrawFlagMirrorY);
    how.tint = font.GetTint();
    return how;
}

// Cuts an image placed at (x, y) to the part inside `clip`; false when
// nothing is left.
bool CropImage(IndexedImageView& image, std::int32_t& x, std::int32_t& y, const platform::Rect& clip) {
    const std::int64_t left = std::max<std::int64_t>(x, clip.left);
    const std::int64_t top = std::max<std::int64_t>(y, clip.top);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + image.width, clip.right);
    const std::int64_t bottom =
        std::min<std::int64_t>(static_cast<std::int64_t>(y) + image.height, clip.bottom);
    if (left >= right || top >= bottom) {
        return false;
    }
    image.pixels += (top - y) * image.pitch + (left - x);
    image.width = static_cast<std::int32_t>(right - left);
    image.height = static_cast<std::int32_t>(bottom - top);
    x = static_cast<std::int32_t>(left);
    y = static_cast<std::int32_t>(top);
    return true;
}

}  // namespace

int VideoSurface::DrawText(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                           const platform::Rect* clip, std::uint32_t flags, std::int32_t /*flag*/) {
    if (lost_ || !font.HasFace()) {
        return 0;
    }
    std::vector<GlyphPlacement> glyphs;
    font.LayoutText(text, x, y, glyphs);
    const Palette palette = font.GetPalette();
    const ImageDraw how = TextDraw(font, flags);
    for (const GlyphPlacement& glyph : glyphs) {
        if (DrawImage(glyph.image, palette, glyph.x, glyph.y, clip, how) == 0) {
            return 0;
        }
    }
    return 1;
}

int VideoSurface::DrawScreenText(const Font* font, std::string_view text, std::int32_t x, std::int32_t y,
                                 Colour colour) {
    const Font* use = font != nullptr ? font : screenFont_;
    if (lost_ || use == nullptr || !use->HasFace()) {
        return 0;
    }
    std::vector<GlyphPlacement> glyphs;
    use->LayoutText(text, x, y + use->GetBaseline(1), glyphs);
    Palette palette;
    std::fill(palette.entries.begin() + 1, palette.entries.end(), colour & 0x00FFFFFFu);
    const ImageDraw how{DrawFlagColourKey};
    for (const GlyphPlacement& glyph : glyphs) {
        if (DrawImage(glyph.image, palette, glyph.x, glyph.y, nullptr, how) == 0) {
            return 0;
        }
    }
    return 1;
}

int ScreenVideo::DrawTextInSprite(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                                  const platform::Rect* clip, std::uint32_t flags, std::int32_t /*value*/) {
    if (!font.HasFace() || !spriteBuffer_.IsLocked()) {
        return 0;
    }
    platform::Rect limit = spriteBuffer_.GetSpriteRect();
    if (clip != nullptr && !platform::Intersect(limit, *clip, limit)) {
        return 1;
    }
    std::vector<GlyphPlacement> glyphs;
    font.LayoutText(text, x, y, glyphs);
    const Palette palette = font.GetPalette();
    // The buffer keeps one blend level for the copy to the frame: the level
    // a sprite image set stays, whatever the text's flags.
    ImageDraw how = TextDraw(font, flags);
    how.flags &= ~DrawFlagBlend;
    for (GlyphPlacement glyph : glyphs) {
        if (!CropImage(glyph.image, glyph.x, glyph.y, limit)) {
            continue;
        }
        if (spriteBuffer_.DrawImage(glyph.image, palette, glyph.x, glyph.y, how) == 0) {
            return 0;
        }
    }
    return 1;
}

}  // namespace wf
