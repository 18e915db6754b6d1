// Drawing pictures and bitmaps: their decoded pixels handed to the surfaces'
// image drawing, palette-indexed or in full colour.

#include <algorithm>
#include <limits>

#include "engine/active_video_surface.h"
#include "engine/bitmap.h"
#include "engine/picture.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// Saturates instead of wrapping, so an edge beyond the 32-bit range stays on its own side and
// cannot turn up at the opposite end.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

platform::Rect MakeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

// Draws a decoded bitmap with its top-left corner at (x, y), each pixel as
// scale x scale, where it lies inside `part` (bitmap positions as drawn) and
// `clip` (frame positions).
int DrawBitmapView(VideoSurface& surface, const BitmapView& view, std::int32_t scale, std::int32_t x,
                   std::int32_t y, const platform::Rect* part, const platform::Rect* clip,
                   std::uint32_t flags) {
    // Every depth other than 24 is treated as palette-indexed, and such a view without a palette
    // answers 0 before anything is drawn.
    const bool indexed = view.bitsPerPixel != 24;
    const std::int64_t width = indexed ? view.indexed.width : view.colour.width;
    const std::int64_t height = indexed ? view.indexed.height : view.colour.height;
    if (indexed && view.palette == nullptr) {
        return 0;
    }
    // The region is in frame positions: a 10 x 5 picture at (100, 50) with scale 2 covers 100 to
    // 120 across and 50 to 60 down.
    platform::Rect region = MakeRect(x, y, x + width * scale, y + height * scale);
    bool visible = !region.IsEmpty();
    if (visible && part != nullptr) {
        // `part` counts from the picture's corner in drawn pixels, so it is shifted by (x, y)
        // before the two can be intersected. A part starting at 4 in a picture at x 100 starts at
        // 104. `clip` is in frame positions already and needs no shift.
        const platform::Rect moved =
            MakeRect(static_cast<std::int64_t>(part->left) + x, static_cast<std::int64_t>(part->top) + y,
                     static_cast<std::int64_t>(part->right) + x, static_cast<std::int64_t>(part->bottom) + y);
        visible = platform::Intersect(region, moved, region);
    }
    if (visible && clip != nullptr) {
        visible = platform::Intersect(region, *clip, region);
    }
    if (!visible) {
        // Having nothing to draw counts as success, so callers can tell a fully clipped picture
        // from a failure; only a lost surface answers 0 here.
        return surface.IsLost() ? 0 : 1;
    }
    ImageDraw how;
    how.flags = flags;
    how.scale = scale;
    // x and y remain the corner of the whole image even when it is cut; the cutting is carried by
    // the region alone.
    return indexed ? surface.DrawImage(view.indexed, *view.palette, x, y, &region, how)
                   : surface.DrawColourImage(view.colour, x, y, &region, how);
}

}  // namespace

int Picture::Draw(VideoSurface* surface, std::int32_t x, std::int32_t y, const platform::Rect* part,
                  const platform::Rect* clip, std::uint32_t flags) const {
    VideoSurface* target = surface != nullptr ? surface : GetActiveVideoSurface();
    PictureResource* resource = GetResource();
    if (target == nullptr || resource == nullptr) {
        return 0;
    }
    // Comes before the draw's own demand, so while decoded pixels are kept, the release at the end
    // leaves the kept demand standing.
    RefreshKeptDemand();
    int result = 0;
    if (resource->Demand()) {
        const PictureView view = GetView();
        if (!view.IsEmpty()) {
            result = DrawBitmapView(*target, view.bitmap, view.scale, x, y, part, clip, flags);
        }
    }
    // Stands outside the branch so that each Demand is paired with one Release, whatever it
    // answered.
    resource->Release();
    return result;
}

// Unlike Picture::Draw, a null surface is not replaced by the active one but answers 0. The bitmap
// is drawn at scale 1, without a clip or flags.
int Bitmap::DrawToSurface(VideoSurface* surface, std::int32_t x, std::int32_t y,
                          const platform::Rect* rect) const {
    BitmapResource* resource = GetResource();
    if (surface == nullptr || resource == nullptr) {
        return 0;
    }
    int result = 0;
    if (resource->Demand()) {
        const BitmapView view = resource->GetView();
        if (!view.IsEmpty()) {
            result = DrawBitmapView(*surface, view, 1, x, y, rect, nullptr, 0);
        }
    }
    resource->Release();
    return result;
}

}  // namespace wf
