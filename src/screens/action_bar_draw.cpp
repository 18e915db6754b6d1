// The action bar's drawing, button by button: the face and the icons.
#include <optional>

#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "engine/video_surface.h"
#include "screens/action_bar.h"
#include "screens/action_bar_support.h"
#include "ui/item_icon.h"

namespace wf {

namespace {

// Sizes are for the single-size bar. At double size the box grows to 88, while the inset and the
// pressed shift grow with the icon layout's scale.
constexpr std::int32_t FaceBox = 44;
constexpr std::int32_t IconInset = 5;
constexpr std::int32_t PressedShift = 2;
constexpr std::uint32_t DisabledFaceFlags = 0x2020000;
constexpr std::uint32_t DisabledMarkerFlags = 0x2000000;
// The highlight frames: two a bar position from this one.
constexpr std::int32_t FirstHighlightFrame = 24;

// Right and bottom are origin plus size, so origin (10, 20) with size 44 gives the edges 10, 20,
// 54 and 64.
platform::Rect BoxAt(platform::Point origin, std::int32_t size) {
    platform::Rect box;
    box.Set(origin.x, origin.y, origin.x + size, origin.y + size);
    return box;
}

// The box clipped by the caller's rectangle (empty when they do not meet).
platform::Rect ClipBox(const platform::Rect& box, const platform::Rect& clip) {
    platform::Rect clipped;
    if (!platform::Intersect(box, clip, clipped)) {
        clipped.SetEmpty();
    }
    return clipped;
}

// The image sprites are shared by all buttons, so sequence, frame and flags are set again before
// each drawing; otherwise a button would show what the previous one left. A drawing that answers 0
// is only warned about.
void DrawBarFrame(VideoSurface& surface, Sprite& sprite, std::int32_t frame, platform::Point at,
                  const platform::Rect& clip, std::uint32_t flags) {
    sprite.SetSequence(0);
    sprite.SetFrame(frame);
    sprite.SetDrawFlags(flags);
    if (surface.DrawSprite(sprite, at.x, at.y, &clip, 0, 0) == 0) {
        WarnSpriteNotDrawn(__LINE__, __FILE__, "an action bar face", sprite);
    }
}

// What a drawing call answers before it draws: 1 for an index out of
// range, 0 without a surface to draw on; nothing (and the surface) else.
std::optional<std::int32_t> CheckDrawCall(std::int32_t index, VideoSurface*& surface) {
    // The index is tested first, so a bad index answers 1 even when there is no surface.
    if (index < 0 || index >= ActionBar::ButtonCount) {
        return 1;
    }
    surface = GetActiveVideoSurface();
    if (surface == nullptr) {
        return 0;
    }
    return std::nullopt;
}

}  // namespace

// The answer is 1 when a face was drawn or the button is hidden, and 0 when a shown button has no
// face to draw or there is no surface.
std::int32_t ActionBar::DrawButtonFace(const platform::Point& origin, const platform::Rect& clip,
                                       std::int32_t pressed, std::int32_t index) {
    VideoSurface* surface = nullptr;
    if (const std::optional<std::int32_t> answer = CheckDrawCall(index, surface)) {
        return *answer;
    }
    const ActionButton& button = buttons[static_cast<std::size_t>(index)];
    std::uint32_t flags = 0;
    // The tint goes on the shared sprites, but the flags are chosen afresh for each call, so an
    // enabled button draws with flags 0.
    if (button.disabled) {
        highlightImages.SetTint(FirstIconTint);
        faceImages.SetTint(FirstIconTint);
        flags = DisabledFaceFlags;
    }
    const std::int32_t scale = action_bar::GetBarDoubleSize() != 0 ? 2 : 1;
    const platform::Rect faceClip = ClipBox(BoxAt(origin, FaceBox * scale), clip);
    if (!button.shown) {
        return 1;
    }
    // Each pressed picture directly follows its normal one: a face frame 22 becomes 23 while
    // pressed, and an active frame 24 becomes 25.
    const std::int32_t pressedStep = pressed != 0 ? 1 : 0;
    if (button.fixedFace && button.faceFrame >= 0) {
        const std::int32_t frame =
            (button.highlighted ? button.faceFrameActive : button.faceFrame) + pressedStep;
        DrawBarFrame(*surface, faceImages, frame, origin, faceClip, flags);
        return 1;
    }
    // A fixed face without a frame shows nothing, highlighted or not.
    if (button.highlighted && !button.fixedFace) {
        // For bar position 3 the frame is 2 * 3 + 24 = 30, or 31 while pressed.
        DrawBarFrame(*surface, highlightImages, 2 * index + FirstHighlightFrame + pressedStep, origin,
                     faceClip, flags);
        return 1;
    }
    return 0;
}

// Works like DrawButtonFace, but 0 here means a shown button that carries no icons, or no surface.
std::int32_t ActionBar::DrawButtonIcons(const platform::Point& origin, const platform::Rect& clip,
                                        std::int32_t pressed, std::int32_t index) {
    VideoSurface* surface = nullptr;
    if (const std::optional<std::int32_t> answer = CheckDrawCall(index, surface)) {
        return *answer;
    }
    const ActionButton& button = buttons[static_cast<std::size_t>(index)];
    const std::int32_t doubleSize = action_bar::GetBarDoubleSize();
    const ItemIconLayout layout = ItemIconLayout::For(doubleSize);
    const std::int32_t shift = pressed != 0 ? PressedShift * layout.scale : 0;
    // At scale 2 a pressed icon starts 10 + 4 = 14 pixels from the button's origin on both axes.
    // The clip box below is built from this shifted point, so it moves with the icon.
    const platform::Point at{origin.x + IconInset * layout.scale + shift,
                             origin.y + IconInset * layout.scale + shift};
    const platform::Rect iconClip = ClipBox(BoxAt(at, layout.iconSize), clip);
    if (!button.shown) {
        return 1;
    }
    if (!button.iconKind) {
        return 0;
    }
    // The marker is drawn before both icons, so they lie over it. A highlighted button goes
    // without it.
    if (button.currentMarker && !button.highlighted) {
        Sprite marker;
        marker.BindToName(ResourceName(MarkerPictureName), 1, doubleSize);
        marker.SetDrawFlags(button.disabled ? DisabledMarkerFlags : 0);
        if (surface->DrawSprite(marker, at.x, at.y, &iconClip, 0, 0) == 0) {
            WarnSpriteNotDrawn(__LINE__, __FILE__, "the in-use marker", marker);
        }
    }
    const platform::Point box{layout.iconSize, layout.iconSize};
    const std::uint32_t iconFlags = button.disabled ? DisabledIconFlags : 0;
    // icon2 is drawn first and without a count; the main icon and its count then go on top in the
    // same box.
    DrawItemIcon(*surface, at, box, iconClip, button.icon2.GetSpriteRef().GetName(), doubleSize, iconFlags, 0,
                 0, 0, 0);
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    const ResourceName& iconName = button.icon.GetSpriteRef().GetName();
    const bool group2 = type >= 24 && type <= 26;
    // Types 24 to 26 ask for their count in every case, except while they show the empty-slot
    // picture.
    const bool alwaysCount = group2 && !(iconName == ResourceName(Group2EmptyPicture));
    DrawItemIcon(*surface, at, box, iconClip, iconName, doubleSize, iconFlags,
                 static_cast<std::uint16_t>(button.count & 0xFFFF), alwaysCount ? 1 : 0, 0, 0);
    return 1;
}

}  // namespace wf
