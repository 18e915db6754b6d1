#pragma once
// The drawing surface of the active screen, for the drawing calls that take
// no surface of their own (a picture drawn with a null surface). The code
// that switches screens sets it; null while no screen is active. Drawing
// code only (main thread); the pointer is not owned.

namespace wf {

class VideoSurface;

VideoSurface* GetActiveVideoSurface();
void SetActiveVideoSurface(VideoSurface* surface);

}  // namespace wf
