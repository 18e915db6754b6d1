// The wall masking of sprites over a hostile tile map: sprites at fixed
// places and over the map's own wall cells are masked in the locked work
// buffer, with and without the line-wall and second-mask options, as the
// drawn area objects do. Reads outside the image are caught by the address
// sanitizer.
//
// Input: the "WED " image itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/area_view.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "fuzz_support.h"
#include "resources/wed_file.h"

namespace {

using namespace wf;
using platform::Point;
using platform::Rect;

void Mask(AreaView& view, ScreenVideo& video, const Rect& rect) {
    const Rect sprite{0, 0, std::clamp(rect.right - rect.left, 1, 512),
                      std::clamp(rect.bottom - rect.top, 1, 512)};
    const Point foot{(rect.left + rect.right) / 2, rect.bottom};
    const Point centre{foot.x - rect.left, foot.y - rect.top};
    for (const std::uint32_t flags : {0u, view_flags::NoLineWalls | view_flags::WallMaskPlus4}) {
        static_cast<void>(video.LockSprite(sprite, 0));
        const int answer =
            view.ApplyWallOcclusion(foot.x, foot.y, 0, centre, rect, flags == 0 ? 0 : 1, flags);
        fuzz::Check(answer == 0 || answer == 1);
        fuzz::Check(answer == 0 || view.wallPolygonsApplied > 0);
        video.UnlockSprite(0, nullptr, {0, 0});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceReports();
    static DisplayDevice device;
    static ScreenVideo video(device, 640, 480, 0);
    WedFile wed(std::vector<std::uint8_t>(data, data + size));
    if (wed.Demand() == nullptr) {
        return 0;
    }
    const WedOverlay* overlay = wed.GetOverlay(0);
    const std::int32_t width = overlay != nullptr ? std::min<std::int32_t>(overlay->width * 64, 5120) : 640;
    const std::int32_t height = overlay != nullptr ? std::min<std::int32_t>(overlay->height * 64, 3840) : 480;
    AreaView view(width, height);
    view.SetScreenVideo(&video);
    view.wed = &wed;
    const Rect fixed[] = {{0, 0, 64, 96},
                          {600, 400, 700, 520},
                          {-50, -50, 20, 20},
                          {width - 30, height - 30, width + 30, height + 30}};
    for (const Rect& rect : fixed) {
        Mask(view, video, rect);
    }
    // Over every wall cell of the map, at most 64 of them.
    const std::int32_t columns = (width + 639) / 640;
    const std::int32_t rows = (height + 479) / 480;
    for (std::int32_t cell = 0; cell < std::min(columns * rows, 64); ++cell) {
        const std::int32_t left = (cell % columns) * 640 + 200;
        const std::int32_t top = (cell / columns) * 480 + 150;
        Mask(view, video, {left, top, left + 128, top + 160});
    }
    view.wed = nullptr;
    wed.Release();
    return 0;
}
