#include "engine/tile_renderer.h"

#include <algorithm>

#include "engine/raster.h"
#include "engine/tile_resource.h"
#include "engine/tile_set_resource.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// The flags a tile render takes over from its caller.
constexpr std::uint32_t TileDrawFlags =
    DrawFlagBlend | DrawFlagHalfTransparent | DrawFlagTint | DrawFlagGrey | DrawFlagWarm;

// A tile demanded for one draw, its view cut to the source rectangle.
class DemandedTile {
public:
    DemandedTile(TileResource* tile, const platform::Rect* source) : tile_(tile) {
        if (!HaveView()) {
            view_ = TileView{};
            return;
        }
        if (source == nullptr) {
            return;
        }
        const std::int64_t left = std::max<std::int64_t>(source->left, 0);
        const std::int64_t top = std::max<std::int64_t>(source->top, 0);
        const std::int64_t right = std::min<std::int64_t>(source->right, view_.image.width);
        const std::int64_t bottom = std::min<std::int64_t>(source->bottom, view_.image.height);
        if (left >= right || top >= bottom) {
            cutAway_ = true;
            return;
        }
        view_.image.pixels += top * view_.image.pitch + left;
        if (view_.pixels != nullptr) {
            view_.pixels += top * TileSetLayout::TileSize + left;
        }
        view_.image.width = static_cast<std::int32_t>(right - left);
        view_.image.height = static_cast<std::int32_t>(bottom - top);
        // A source reaching left of or above the tile moves what is left.
        shiftX_ = static_cast<std::int32_t>(left - source->left);
        shiftY_ = static_cast<std::int32_t>(top - source->top);
    }
    ~DemandedTile() {
        if (demanded_) {
            tile_->Release();
        }
    }
    DemandedTile(const DemandedTile&) = delete;
    DemandedTile& operator=(const DemandedTile&) = delete;

    bool IsPresent() const { return !view_.IsEmpty(); }
    // The tile in pixels, cut as the view is (empty when the set has none).
    PixelImageView Pixels() const {
        return view_.pixels != nullptr ? PixelImageView{view_.pixels, view_.image.width, view_.image.height,
                                                        TileSetLayout::TileSize}
                                       : PixelImageView{};
    }
    const IndexedImageView& Indices() const { return view_.image; }
    std::int32_t ShiftX() const { return shiftX_; }
    std::int32_t ShiftY() const { return shiftY_; }
    // Present, but the source rectangle leaves nothing of it.
    bool IsCutAway() const { return cutAway_; }
    int Draw(VideoSurface& target, std::int32_t x, std::int32_t y, const ImageDraw& how) const {
        return target.DrawImage(view_.image, *view_.palette, x + shiftX_, y + shiftY_, nullptr, how);
    }

private:
    // A held tile's set keeps a demand of its own while the hold lasts, so
    // its bytes stay read and the view is had without a demand per draw
    // (two trips through the resource manager's lock). A view that the set
    // does not give that way is demanded as for any tile, so a set read
    // again gives its tile as before.
    bool HaveView() {
        if (tile_ == nullptr) {
            return false;
        }
        if (tile_->IsHeld() && tile_->GetTileView(view_) && !view_.IsEmpty()) {
            return true;
        }
        demanded_ = true;
        return tile_->Demand() && tile_->GetTileView(view_) && !view_.IsEmpty();
    }

    TileResource* tile_;
    bool demanded_ = false;
    TileView view_;
    bool cutAway_ = false;
    std::int32_t shiftX_ = 0;
    std::int32_t shiftY_ = 0;
};

// Whether a draw leaves every colour as the palette gives it: no blend or
// shade, and no tint or the white one (which scales each channel by 256 /
// 256, the identity). Such a tile is its set's converted pixels, copied.
bool KeepsColours(std::uint32_t flags, Colour tint) {
    const std::uint32_t used = flags & TileDrawFlags;
    return used == 0 || (used == DrawFlagTint && (tint & 0xFFFFFFu) == 0xFFFFFFu);
}

ImageDraw TileDraw(std::uint32_t flags, Colour tint) {
    ImageDraw how;
    how.flags = flags & TileDrawFlags;
    how.tint = tint;
    return how;
}

}  // namespace

void TileRenderer::Reset() {
    tile_ = nullptr;
    renderValue_ = 0;
}

bool TileRenderer::GetHeldPixels(std::uint32_t flags, Colour tint, PixelImageView& out) const {
    TileView view;
    if (tile_ == nullptr || !tile_->IsHeld() || !KeepsColours(flags, tint) || !tile_->GetTileView(view) ||
        view.IsEmpty() || view.pixels == nullptr) {
        return false;
    }
    out = PixelImageView{view.pixels, view.image.width, view.image.height, TileSetLayout::TileSize};
    return true;
}

int TileRenderer::DrawTile(VideoSurface* target, std::int32_t x, std::int32_t y, const platform::Rect* source,
                           std::uint32_t flags, Colour tint) {
    const DemandedTile tile(tile_, source);
    if (target == nullptr || !tile.IsPresent()) {
        return 0;
    }
    if (tile.IsCutAway()) {
        return target->IsLost() ? 0 : 1;
    }
    // A draw that keeps the colours copies the converted pixels.
    if (KeepsColours(flags, tint) && !tile.Pixels().IsEmpty()) {
        return target->DrawPixelImage(tile.Pixels(), x + tile.ShiftX(), y + tile.ShiftY());
    }
    return tile.Draw(*target, x, y, TileDraw(flags, tint));
}

int TileRenderer::DrawTileOver(VideoSurface* target, std::int32_t x, std::int32_t y, TileResource* overlay,
                               const platform::Rect* source, std::uint32_t flags, Colour tint) {
    const DemandedTile tile(tile_, source);
    const DemandedTile over(overlay, source);
    if (target == nullptr || !tile.IsPresent() || !over.IsPresent()) {
        return 0;
    }
    if (tile.IsCutAway()) {
        return target->IsLost() ? 0 : 1;
    }
    if (KeepsColours(flags, tint) && !tile.Pixels().IsEmpty() && !over.Pixels().IsEmpty()) {
        const PixelImageView overPixels = over.Pixels();
        return target->DrawPixelImage(tile.Pixels(), x + tile.ShiftX(), y + tile.ShiftY(), &overPixels,
                                      &over.Indices());
    }
    const ImageDraw how = TileDraw(flags, tint);
    ImageDraw keyed = how;
    keyed.flags |= DrawFlagColourKey;
    return tile.Draw(*target, x, y, how) != 0 && over.Draw(*target, x, y, keyed) != 0 ? 1 : 0;
}

int TileRenderer::DrawTileBlend(VideoSurface* target, std::int32_t x, std::int32_t y,
                                const platform::Rect* source, TileResource* second, std::uint8_t level,
                                std::uint32_t flags) {
    const DemandedTile tile(tile_, source);
    const DemandedTile other(second, source);
    if (target == nullptr || !tile.IsPresent() || !other.IsPresent()) {
        return 0;
    }
    if (tile.IsCutAway()) {
        return target->IsLost() ? 0 : 1;
    }
    // The second tile goes down first; the tile over it at the level, which
    // at 0 keeps the tile and at 255 what is under it.
    const ImageDraw under = TileDraw(flags & ~(DrawFlagBlend | DrawFlagHalfTransparent), 0xFFFFFF);
    ImageDraw over = under;
    over.flags |= DrawFlagBlend;
    over.level = level;
    return other.Draw(*target, x, y, under) != 0 && tile.Draw(*target, x, y, over) != 0 ? 1 : 0;
}

}  // namespace wf
