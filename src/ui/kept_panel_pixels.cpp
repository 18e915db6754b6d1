/*
 * Keeps an off-screen surface of the frame's size and copies rectangles of it to the frame.
 * SurfaceFor comes first, as it makes or replaces the surface; the caller draws into it and then
 * uses CopyTo. A changed generation tells the caller that its earlier drawing is gone.
 */
#include "ui/kept_panel_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/video_surface.h"

namespace wf {
namespace {

// Unique in the process, so that a panel never takes a new surface for the
// one it was kept in.
std::atomic<std::uint64_t> lastGeneration{0};

}  // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete VideoSurface
// to delete it.
KeptPanelPixels::KeptPanelPixels() = default;

KeptPanelPixels::~KeptPanelPixels() = default;

VideoSurface* KeptPanelPixels::SurfaceFor(const VideoSurface& frame) {
    if (surface_ == nullptr || surface_->GetWidth() != frame.GetWidth() ||
        surface_->GetHeight() != frame.GetHeight()) {
        surface_ = VideoSurface::Create(frame.GetWidth(), frame.GetHeight());
        // fetch_add returns the old value, hence the + 1: the first number given is 1, and 0 stays
        // for an object that never had a surface.
        generation_ = lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    if (surface_ != nullptr) {
        // The sprite work buffer is the frame's: sprites that draw through it
        // draw here alike.
        surface_->SetSpriteBuffer(frame.GetSpriteBuffer());
    }
    return surface_.get();
}

void KeptPanelPixels::CopyTo(VideoSurface& frame, const platform::Rect& rect) const {
    if (surface_ == nullptr || surface_->GetWidth() != frame.GetWidth() ||
        surface_->GetHeight() != frame.GetHeight()) {
        return;
    }
    // Clamping keeps the copy inside the pixels: left -10 and right 50 copy columns 0 to 49.
    const std::int32_t left = std::max(rect.left, 0);
    const std::int32_t top = std::max(rect.top, 0);
    const std::int32_t right = std::min(rect.right, frame.GetWidth());
    const std::int32_t bottom = std::min(rect.bottom, frame.GetHeight());
    if (left >= right || top >= bottom) {
        return;
    }
    const Pixel* from = surface_->GetPixels();
    Pixel* to = frame.GetPixels();
    // The pitch counts pixels, as it offsets Pixel pointers, while rowBytes counts bytes for
    // memcpy.
    const auto pitch = static_cast<std::size_t>(frame.GetPitch());
    const auto rowBytes = static_cast<std::size_t>(right - left) * sizeof(Pixel);
    for (std::int32_t row = top; row < bottom; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(left);
        std::memcpy(to + at, from + at, rowBytes);
    }
}

void KeptPanelPixels::Reset() {
    surface_.reset();
    generation_ = lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace wf
