/*
 * Turns a save's bitmap file into a picture that is ready to copy, and draws it centred on a
 * plate. ReadSavePicture does the slow work of reading, decoding and scaling, and touches no
 * control. Its result goes to SetPicture, which swaps it in under the control's draw guard and
 * asks for a redraw. Draw then only fills and copies while it holds the surface lock.
 */
#include "screens/save_picture_control.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "engine/active_video_surface.h"
#include "engine/bmp_reader.h"
#include "engine/raster.h"
#include "engine/video_surface.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// Larger than any picture a save holds (the preview is the screen's size).
constexpr std::uintmax_t MaxPictureFileBytes = 16u * 1024u * 1024u;

Pixel SourcePixel(const DecodedBitmap& bitmap, std::int32_t x, std::int32_t y) {
    // Rows lie one after another without padding. A position beyond the decoded data gives
    // Pixel{0} instead of a read past the end.
    const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
                    static_cast<std::size_t>(x);
    if (bitmap.HasPalette()) {
        return at < bitmap.indices.size() ? ToPixel(bitmap.palette.entries[bitmap.indices[at]]) : Pixel{0};
    }
    return at < bitmap.colours.size() ? ToPixel(bitmap.colours[at]) : Pixel{0};
}

}  // namespace

ScaledPicture ReadSavePicture(const std::filesystem::path& file, std::int32_t boxWidth,
                              std::int32_t boxHeight) {
    ScaledPicture scaled;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The size is tested before the file is read, so an oversized file never reaches memory. The
    // box test keeps zero and negative sizes out of the scaling below.
    if (error || size == 0 || size > MaxPictureFileBytes || boxWidth <= 0 || boxHeight <= 0) {
        return scaled;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DecodedBitmap bitmap;
    std::string refusal;
    if (!DecodeBmp(bytes, bitmap, refusal) || bitmap.IsEmpty() || bitmap.width <= 0 || bitmap.height <= 0) {
        return scaled;
    }
    // As large as fits, in proportion.
    const std::int64_t wide = static_cast<std::int64_t>(boxWidth) * bitmap.height;
    // Cross-multiplied in 64 bits, this compares the two scale factors without fractions. A 1280 x
    // 720 bitmap in a 280 x 210 box gives wide 201600 and tall 268800, so the width fills the box
    // and the height becomes 201600 / 1280 = 157.
    const std::int64_t tall = static_cast<std::int64_t>(boxHeight) * bitmap.width;
    scaled.width = wide <= tall ? boxWidth : static_cast<std::int32_t>(tall / bitmap.height);
    scaled.height = wide <= tall ? static_cast<std::int32_t>(wide / bitmap.width) : boxHeight;
    // A very flat or narrow bitmap can round to 0: 1000 x 2 in a 60 x 90 box gives height 120 /
    // 1000 = 0, raised to 1 here.
    scaled.width = std::max(1, scaled.width);
    scaled.height = std::max(1, scaled.height);
    scaled.pixels.resize(static_cast<std::size_t>(scaled.width) * static_cast<std::size_t>(scaled.height));
    for (std::int32_t y = 0; y < scaled.height; ++y) {
        // As y stays below scaled.height, the quotient stays below bitmap.height.
        const auto sourceY = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * bitmap.height / scaled.height);
        for (std::int32_t x = 0; x < scaled.width; ++x) {
            const auto sourceX =
                static_cast<std::int32_t>(static_cast<std::int64_t>(x) * bitmap.width / scaled.width);
            scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scaled.width) +
                          static_cast<std::size_t>(x)] = SourcePixel(bitmap, sourceX, sourceY);
        }
    }
    return scaled;
}

SavePictureControl::SavePictureControl(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 0) {
    Invalidate();
}

void SavePictureControl::SetPicture(ScaledPicture picture) {
    {
        // The guard covers only the swap and is released before Invalidate.
        const DrawGuard guardDraw(*this);
        picture_ = std::move(picture);
    }
    Invalidate();
}

bool SavePictureControl::HasPicture() const {
    const DrawGuard guardDraw(*this);
    return !picture_.IsEmpty();
}

void SavePictureControl::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t SavePictureControl::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    platform::Rect plate;
    plate.Set(area.left, area.top, area.left + width, area.top + height);
    platform::Rect shown;
    if (platform::Intersect(plate, area.clip, shown) && !shown.IsEmpty()) {
        (void)surface->Fill(&shown, PlateColour);
    }
    if (!picture_.IsEmpty()) {
        const PixelImageView view{picture_.pixels.data(), picture_.width, picture_.height, picture_.width};
        (void)surface->DrawPixelImage(view, area.left + (width - picture_.width) / 2,
                                      area.top + (height - picture_.height) / 2);
    }
    // Each path past a successful LockDrawArea must come through here.
    surface->Unlock();
    return 1;
}

}  // namespace wf
