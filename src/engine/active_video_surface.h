#pragma once
// The drawing surface of the active screen, for the drawing calls that take
// no surface of their own (a picture drawn with a null surface). The code
// that switches screens sets it; null while no screen is active. The pointer
// is not owned. A surface that goes away while it is the active one clears it
// (ForgetActiveVideoSurface), so a draw after a screen was torn down finds no
// surface rather than a freed one.
//
// A drawing thread can point only its own drawing elsewhere for a while
// (ThreadVideoSurfaceScope): the other threads (the tick thread changing the
// cursor) keep drawing on the active surface.

namespace wf {

class VideoSurface;

// This thread's override when one is set, otherwise the active surface.
VideoSurface* GetActiveVideoSurface();
void SetActiveVideoSurface(VideoSurface* surface);
// Clears the active surface when it is `surface`; another stays active.
void ForgetActiveVideoSurface(VideoSurface* surface);

// Makes `surface` the calling thread's drawing surface while alive, then
// restores the override it replaced.
class ThreadVideoSurfaceScope {
public:
    explicit ThreadVideoSurfaceScope(VideoSurface* surface);
    ~ThreadVideoSurfaceScope();
    ThreadVideoSurfaceScope(const ThreadVideoSurfaceScope&) = delete;
    ThreadVideoSurfaceScope& operator=(const ThreadVideoSurfaceScope&) = delete;

private:
    VideoSurface* previous_;
};

}  // namespace wf
