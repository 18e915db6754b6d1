// The area view's weather draw: the rain and snow particles of the game
// screen's weather over the viewport, then the lightning of a storm.
#include "area/area_view.h"
#include "area/weather.h"
#include "core/application.h"
#include "engine/screen_video.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"

namespace wf {

// An override takes precedence over the game screen's weather. The answer is null when there is
// neither, so callers must check it.
Weather* AreaView::GetWeather() const {
    if (weatherOverride_ != nullptr) {
        return weatherOverride_;
    }
    return theApp != nullptr && theApp->gameScreen != nullptr ? &theApp->gameScreen->weather : nullptr;
}

// Relies on the draw origin that `DrawTiles` stored, so the tiles of the frame have to be drawn
// first for the particles to line up with them.
int AreaView::DrawWeather(VideoSurface* target, std::int32_t value, const void* /*searchMap*/) {
    surface = target;
    if (target == nullptr) {
        return 0;
    }
    std::int32_t raining = 0;
    std::int32_t snowing = 0;
    std::int32_t striking = 0;
    platform::Point strike{-1, -1};
    {
        // The switches and the strike point are copied together, so they belong to one moment, and
        // the lock is released before the slower drawing begins.
        const platform::ScopedLock guard(lock, -1);
        raining = rainOn;
        snowing = snowOn;
        striking = lightningOn;
        strike = lightningPoint;
    }
    Weather* weather = GetWeather();
    if (weather != nullptr && (raining != 0 || snowing != 0)) {
        // The part of the area that the viewport shows in this frame.
        const platform::Rect shown{drawOriginX, drawOriginY, drawOriginX + GetViewportWidth(),
                                   drawOriginY + GetViewportHeight()};
        if (raining != 0 && weather->rain.HoldsParticles()) {
            const Colour colour = target->MapColour(target->MapColourAlt(rainColour.load()));
            (void)weather->rain.Draw(target, value, &shown, colour, viewport);
        }
        if (snowing != 0 && weather->snow.HoldsParticles()) {
            const Colour colour = target->MapColour(target->MapColourAlt(snowColour.load()));
            (void)weather->snow.Draw(target, value, &shown, colour, viewport);
        }
    }
    if (striking != 0) {
        const platform::Point screen = WorldToScreen(strike.x, strike.y);
        // Only the pair (-1, -1) suppresses the bolt; a point such as (-1, 40) is still drawn.
        if (screen.x != -1 || screen.y != -1) {
            // Both ends share `screen.x`, so the bolt runs from the viewport's top edge straight
            // down to the strike point.
            DrawLightning(value, &viewport, screen.x, viewport.top, screen.x, screen.y, LightningCore,
                          LightningGlow, LightningEdge);
        }
    }
    ScreenVideo* video = GetScreenVideo();
    // Checked after the drawing, so a change of `drawEnabled` during it is noticed in the same
    // call.
    if (video != nullptr && video->drawEnabled != video->rememberedDrawEnabled) {
        video->VideoStateChanged();
    }
    return 1;
}

}  // namespace wf
