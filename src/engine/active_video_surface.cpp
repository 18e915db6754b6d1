/*
 * Resolves the surface to draw on from two pointers, a process-wide atomic one and a per-thread
 * override that wins while it is not null.
 */
#include "engine/active_video_surface.h"

#include <atomic>

namespace wf {
namespace {

std::atomic<VideoSurface*> activeSurface{nullptr};
thread_local VideoSurface* threadSurface = nullptr;

}  // namespace

VideoSurface* GetActiveVideoSurface() {
    if (threadSurface != nullptr) {
        return threadSurface;
    }
    return activeSurface.load(std::memory_order_acquire);
}

void SetActiveVideoSurface(VideoSurface* surface) {
    activeSurface.store(surface, std::memory_order_release);
}

void ForgetActiveVideoSurface(VideoSurface* surface) {
    VideoSurface* expected = surface;
    // Compares and clears in one atomic step, so a surface another thread has just set is not
    // wiped.
    activeSurface.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    // Only the calling thread's override can be reached from here.
    if (threadSurface == surface) {
        threadSurface = nullptr;
    }
}

// Scopes nest, so they must end in reverse order and on the thread that made them.
ThreadVideoSurfaceScope::ThreadVideoSurfaceScope(VideoSurface* surface) : previous_(threadSurface) {
    threadSurface = surface;
}

ThreadVideoSurfaceScope::~ThreadVideoSurfaceScope() {
    threadSurface = previous_;
}

}  // namespace wf
