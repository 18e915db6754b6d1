#include "engine/active_video_surface.h"

#include <atomic>

namespace wf {
namespace {

std::atomic<VideoSurface*> activeSurface{nullptr};

}  // namespace

VideoSurface* GetActiveVideoSurface() {
    return activeSurface.load(std::memory_order_acquire);
}

void SetActiveVideoSurface(VideoSurface* surface) {
    activeSurface.store(surface, std::memory_order_release);
}

void ForgetActiveVideoSurface(VideoSurface* surface) {
    VideoSurface* expected = surface;
    activeSurface.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

}  // namespace wf
