#pragma once
// The drawing surface of the active screen, for the drawing calls that take
// no surface of their own (a picture drawn with a null surface). The code
// that switches screens sets it; null while no screen is active. Drawing
// code only (main thread); the pointer is not owned. A surface that goes
// away while it is the active one clears it (ForgetActiveVideoSurface), so
// a draw after a screen was torn down finds no surface rather than a freed one.

namespace wf {

class VideoSurface;

VideoSurface* GetActiveVideoSurface();
void SetActiveVideoSurface(VideoSurface* surface);
// Clears the active surface when it is `surface`; another stays active.
void ForgetActiveVideoSurface(VideoSurface* surface);

}  // namespace wf
