#pragma once
// The surface into which a panel set draws the panels whose look depends on
// nothing beneath them, once, and from which it copies them to each frame
// while their look stays (UiPanelSet::Draw). It has the frame's size, so that
// the panels draw into it at their screen positions as into the frame.
#include <cstdint>
#include <memory>

#include "platform/rect.h"

namespace wf {

class VideoSurface;

class KeptPanelPixels {
public:
    KeptPanelPixels();
    ~KeptPanelPixels();
    KeptPanelPixels(const KeptPanelPixels&) = delete;
    KeptPanelPixels& operator=(const KeptPanelPixels&) = delete;

    // The kept surface for a frame of this size, made anew (and nothing kept
    // in it any more) when the size changed; null when none can be made.
    VideoSurface* SurfaceFor(const VideoSurface& frame);
    // Grows whenever the surface is made anew: what was kept before is gone.
    std::uint64_t GetGeneration() const { return generation_; }
    // Copies the rectangle (screen positions) from the kept surface to the frame.
    void CopyTo(VideoSurface& frame, const platform::Rect& rect) const;
    // Gives the surface back (the screen is left).
    void Reset();

private:
    std::unique_ptr<VideoSurface> surface_;
    std::uint64_t generation_ = 0;
};

}  // namespace wf
