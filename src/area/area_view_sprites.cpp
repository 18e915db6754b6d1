// The area view's sprite services: the work-buffer sequence through which
// drawn area objects put their pictures on the frame, the grey and warm
// drawing modes, the tint of particle objects and the fills of a sprite.
#include <algorithm>

#include "area/area_view.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

// Tries of a surface operation on a lost or busy surface before the
// operation is skipped: the drawing thread holds the area's lock, so an
// endless retry would stop the game.
constexpr std::int32_t SurfaceTries = 3;

// Colours hold red in the lowest byte, then green, then blue, so the shifts are 0, 8 and 16.
std::uint32_t Channel(Colour colour, int shift) {
    return (colour >> shift) & 0xFFu;
}

// Each channel must already be at most 255, or it would spill into the next one. 0x12, 0x34, 0x56
// gives 0x563412.
Colour MakeColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

}  // namespace

// Both flags can be set at once; DrawSpriteImage then prefers grey unless the sprite refuses it.
// Without a world neither is set.
std::uint32_t AreaView::WorldDrawingMode() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return 0;
    }
    World& world = *theApp->world;
    return (world.IsGreyDrawing() ? view_flags::Grey : 0) | (world.IsWarmDrawing() ? view_flags::Warm : 0);
}

// True only when BeginOperation has succeeded. Callers give up their drawing for this time on
// false.
bool AreaView::ReadySurface(VideoSurface& target) {
    for (std::int32_t tries = 0; tries < SurfaceTries; ++tries) {
        const DrawResult result = target.BeginOperation();
        if (result == DrawOk) {
            return true;
        }
        // A restored surface is not ready yet: the loop has to begin the operation again, and that
        // uses up one of the tries. A busy surface is simply tried again; any other result ends
        // the attempt.
        if (result == DrawSurfaceLost) {
            DisplayDevice* device = target.GetDisplayDevice();
            const bool restored =
                device != nullptr ? device->CheckResult(result) : target.Restore() == DrawOk;
            if (!restored) {
                return false;
            }
        } else if (result != DrawStillDrawing) {
            return false;
        }
    }
    return false;
}

// First step of putting a sprite on the frame: BeginSprite, LockSprite, the drawing into the
// buffer, UnlockSprite, then BlitSprite, as in FillPolygonPieces. A result of 0 means that the
// later steps must be left out.
int AreaView::BeginSprite(const platform::Rect& sprite, std::uint32_t flags, std::int32_t surfaceNumber,
                          const platform::Point* point, const platform::Point* centre) {
    if ((flags & view_flags::Placed) != 0 && surfaceNumber == NoSpriteBuffer) {
        ReportWarning(__LINE__, __FILE__, "surfaceNumber != -1", "a placed sprite without a work buffer");
        return 0;
    }
    if (surface == nullptr) {
        return 0;
    }
    // A sprite that is not placed has no position on the frame, so point, centre and viewport are
    // not used for it.
    if ((flags & view_flags::Placed) == 0) {
        return surface->PrepareSprite(sprite, flags, {0, 0}, {0, 0}, platform::Rect{});
    }
    // The point is in area coordinates; a missing one stands for the area's origin, and a missing
    // centre for 0,0.
    const platform::Point at = point != nullptr ? *point : platform::Point{};
    const platform::Point screen{at.x - drawOriginX + viewport.left, at.y - drawOriginY + viewport.top};
    return surface->PrepareSprite(sprite, flags, screen, centre != nullptr ? *centre : platform::Point{},
                                  viewport);
}

int AreaView::LockSprite(const platform::Rect& sprite, std::uint32_t flags) {
    ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->LockSprite(sprite, flags) : 0;
}

int AreaView::DrawSpriteImage(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                              std::uint8_t value) {
    ScreenVideo* video = GetScreenVideo();
    if (video == nullptr) {
        return 0;
    }
    // Switched-off drawing counts as drawn, so callers do not take it for a failure.
    if (video->drawEnabled == 0) {
        return 1;
    }
    const std::uint32_t mode = WorldDrawingMode();
    // Grey comes before warm. A sprite that refuses grey can still become warm when both modes are
    // on. Flags the caller has set already stay set.
    if ((mode & view_flags::Grey) != 0 && (flags & view_flags::NoGrey) == 0) {
        flags |= view_flags::Grey;
    } else if ((mode & view_flags::Warm) != 0 && (flags & view_flags::NoWarm) == 0) {
        flags |= view_flags::Warm;
    }
    if ((flags & view_flags::KeepTint) != 0) {
        return video->DrawSpriteImage(sprite, x, y, flags, value);
    }
    const Colour own = sprite.GetTint();
    // The three channels are summed but divided by 4, so the result is darker than their average:
    // white gives 191. A tint of 200, 100, 50 gives 87, which becomes 87, 87, 87 in grey and 108,
    // 87, 55 in warm.
    const std::uint32_t level = (Channel(own, 0) + Channel(own, 8) + Channel(own, 16)) / 4;
    Colour tint = own;
    if ((flags & view_flags::Grey) != 0) {
        tint = MakeColour(level, level, level);
    } else if ((flags & view_flags::Warm) != 0) {
        // Blue is tested first because the values are unsigned: a level below 32 would wrap to a
        // huge number.
        tint = MakeColour(std::min(level + 21, 255u), std::min(level, 255u), level > 32 ? level - 32 : 0);
    }
    // The sprite carries the mapped tint just for this one call. Its own tint has to come back
    // afterwards, or the next drawing would start from a colour already mapped and perhaps greyed.
    sprite.SetTint(video->MapColourAlt(tint));
    const int drawn = video->DrawSpriteImage(sprite, x, y, flags | view_flags::TintSet, value);
    sprite.SetTint(own);
    return drawn;
}

// Leaves out the world's grey and warm modes as well as the sprite's tint handling above.
int AreaView::DrawSpriteImageUntinted(Sprite& sprite, std::int32_t x, std::int32_t y, std::uint32_t flags,
                                      std::uint8_t value) {
    ScreenVideo* video = GetScreenVideo();
    if (video == nullptr) {
        return 0;
    }
    return video->drawEnabled == 0 ? 1 : video->DrawSpriteImageUntinted(sprite, x, y, flags, value);
}

int AreaView::DrawTextInSprite(const Font& font, std::string_view text, std::int32_t x, std::int32_t y,
                               const platform::Rect* clip, std::uint32_t flags, std::int32_t value) {
    ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->DrawTextInSprite(font, text, x, y, clip, flags, value) : 0;
}

int AreaView::UnlockSprite(std::uint32_t flags, const platform::Rect* fogRect, platform::Point fogPoint) {
    ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->UnlockSprite(flags, fogRect, fogPoint) : 0;
}

int AreaView::BlitSprite(std::int32_t surfaceNumber, const platform::Rect& sprite, std::int32_t x,
                         std::int32_t y, std::int32_t centreX, std::int32_t centreY, std::uint32_t flags) {
    WF_ASSERT_MSG(surfaceNumber == NormalSpriteBuffer, "a sprite copied from a work buffer other than 0");
    ScreenVideo* video = GetScreenVideo();
    // Tested before the surface, so with drawing switched off the result is 1 even when there is
    // no surface to copy to.
    if (video != nullptr && video->drawEnabled == 0) {
        return 1;
    }
    if (surface == nullptr || !ReadySurface(*surface)) {
        return 0;
    }
    // The position arrives in area coordinates and is moved to the viewport here; callers must not
    // shift it themselves.
    return surface->BlitSprite(sprite, x - drawOriginX + viewport.left, y - drawOriginY + viewport.top,
                               centreX, centreY, &viewport, flags);
}

// Does the begin and lock steps and fills the buffer. A non-zero result leaves the buffer locked,
// so the caller goes on with UnlockSprite and BlitSprite.
int AreaView::BeginFilledSprite(const platform::Rect& sprite, std::int32_t surfaceNumber,
                                const platform::Point* point, const platform::Point* centre,
                                const platform::Point* radii, Colour colour, Colour value,
                                std::uint32_t flags) {
    if (theApp != nullptr && theApp->acceleratedVideo != 0) {
        return BeginFilledSpriteAccelerated(sprite, surfaceNumber, point, centre, radii, colour, value,
                                            flags);
    }
    flags |= view_flags::Placed;
    if (BeginSprite(sprite, flags, surfaceNumber, point, centre) == 0) {
        return 0;
    }
    const int locked = LockSprite(sprite, flags);
    if (locked == 0) {
        return 0;
    }
    // A colour with no red, green or blue fills nothing, but the buffer stays locked and the
    // result still counts as success.
    if ((colour & 0xFFFFFFu) != 0 && surface != nullptr) {
        surface->FillSprite(centre != nullptr ? *centre : platform::Point{},
                            radii != nullptr ? *radii : platform::Point{}, colour, value);
    }
    return locked;
}

// The accelerated display draws through the same software calls; only the
// placement differs from the caller's flags, which are kept as given.
int AreaView::BeginFilledSpriteAccelerated(const platform::Rect& sprite, std::int32_t surfaceNumber,
                                           const platform::Point* point, const platform::Point* centre,
                                           const platform::Point* radii, Colour colour, Colour value,
                                           std::uint32_t flags) {
    flags |= view_flags::Placed;
    if (BeginSprite(sprite, flags, surfaceNumber, point, centre) == 0) {
        return 0;
    }
    const int locked = LockSprite(sprite, flags);
    if (locked != 0 && (colour & 0xFFFFFFu) != 0 && surface != nullptr) {
        surface->FillSprite(centre != nullptr ? *centre : platform::Point{},
                            radii != nullptr ? *radii : platform::Point{}, colour, value);
    }
    return locked;
}

// Each channel is the darker of the ambient and the second light, plus the added light, up to 255.
// Ambient 200, second 150 and added 20 give 170; with fullBright the second light is white, the
// ambient decides, and the result is 220.
Colour AreaView::ComputeTint(std::uint8_t fullBright) const {
    const Colour ambient = ambientLight.load();
    const Colour second = fullBright != 0 ? 0xFFFFFFu : secondLight.load();
    const Colour added = lightAdd.load();
    Colour tint = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t least = std::min(Channel(ambient, shift), Channel(second, shift));
        // The cap also keeps a bright channel from carrying into the one above it.
        tint |= std::min(least + Channel(added, shift), 255u) << shift;
    }
    const ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->MapColourAlt(tint) : tint;
}

// Null without a screen video, just as the stride below is then 0, so the pointer has to be tested
// before pixels are written.
Pixel* AreaView::GetSpriteBuffer() const {
    ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->GetSpriteBuffer() : nullptr;
}

std::int32_t AreaView::GetSpriteBufferStride() const {
    const ScreenVideo* video = GetScreenVideo();
    return video != nullptr ? video->GetSpriteBufferStride() : 0;
}

}  // namespace wf
