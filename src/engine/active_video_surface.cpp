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

}  // namespace wf
