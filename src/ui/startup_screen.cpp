#include "ui/startup_screen.h"

#include "engine/video_surface.h"

namespace wf {

void StartupScreen::Draw(VideoSurface& surface) {
    constexpr Colour Backdrop = 0x402010u;
    surface.Fill(nullptr, Backdrop);
    surface.DrawScreenText(nullptr, "Wayfarer", 16, 16, 0xFFFFFFu);
}

}  // namespace wf
