// How an animation effect draws itself through its area's view: the main
// sprite with an optional layer under it, an overlay over it and a filled
// backdrop, mirrored by facing, tinted, translucent or recoloured.
#include <algorithm>
#include <string>

#include "area/area.h"
#include "area/area_view.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "area_objects/animation_effect.h"
#include "area_objects/visual_effect_constants.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {
namespace {

constexpr std::uint32_t MirrorFlags = MirrorXFlag | MirrorYFlag;
// The view's translucency bits: half transparency, and the blended mark.
constexpr std::uint32_t HalfTransparentBit = 0x8;
constexpr std::uint32_t TranslucentBit = 0x2000;
// The footprint tested against the search map's blockers.
constexpr std::uint8_t DrawTestFootprint = 3;

// Facings run 0 to 15, and those mirrored left to right are 9 to 15: 8 is still drawn as stored, 9
// is the first that is turned over.
bool InFacingsMirroredX(std::int32_t facing) {
    return facing > 8;
}
// Facings 5 to 11 are mirrored top to bottom, while 4 and 12 are not. A facing such as 10 passes
// both tests and can be mirrored both ways.
bool InFacingsMirroredY(std::int32_t facing) {
    return facing > 4 && facing < 12;
}

struct SpriteFrame {
    platform::Point hotSpot{0, 0};
    SpriteSize size;
};

// A null sprite gives a hot spot of (0, 0) and a default size, so callers need no null test of
// their own.
SpriteFrame FrameOf(const Sprite* sprite) {
    SpriteFrame frame;
    if (sprite != nullptr) {
        sprite->GetFrameHotSpot(frame.hotSpot, 0);
        sprite->GetFrameDimensions(frame.size, 0);
    }
    return frame;
}

}  // namespace

// Finds the smallest rectangle that holds all parts once their hot spots are laid on one common
// point. A filled backdrop takes precedence over a layer. With neither, the main sprite's own
// frame is the answer and the height is left out, because Draw then takes it off the anchor
// instead. If either pointer is null, both outputs stay untouched.
void AnimationEffect::GetDrawBounds(platform::Rect* outRect, platform::Point* outHotSpot) {
    if (outRect == nullptr || outHotSpot == nullptr) {
        return;
    }
    const SpriteFrame main = FrameOf(mainSprite.get());
    const bool layered = (drawFlags & AnimationDrawBits::Layered) != 0;
    const bool filled = (effectFlags & AnimationEffectBits::Filled) != 0;
    platform::Point hot = main.hotSpot;
    std::int32_t width = main.size.width;
    std::int32_t bottom = main.size.height;
    if (filled) {
        platform::Point mainHot = main.hotSpot;
        if (InFacingsMirroredY(facing)) {
            mainHot.y = main.size.height - mainHot.y;
        }
        // Adding the height to the main sprite's hot spot makes room above the common point for
        // the lifted picture.
        mainHot.y += height;
        // Example: a 40 by 60 main frame with its hot spot at (20, 60) after the height, and radii
        // 32 and 24. The common hot spot is (32, 60), the width max(40 + 12, 64 + 0) = 64 and the
        // bottom max(60 + 0, 48 + 36) = 84.
        hot = {std::max(mainHot.x, fillRadiusX), std::max(mainHot.y, fillRadiusY)};
        width = std::max(main.size.width + (hot.x - mainHot.x), 2 * fillRadiusX + (hot.x - fillRadiusX));
        bottom = std::max(main.size.height + (hot.y - mainHot.y), 2 * fillRadiusY + (hot.y - fillRadiusY));
    } else if (layered) {
        const SpriteFrame layer = FrameOf(layerSprite.get());
        // Only the main sprite gets the height; the layer stays on the ground point. With main hot
        // y 50, height 10 and layer hot y 20, the common y is 60, and Draw's lift of 10 puts the
        // main sprite back at 50, flush with the top.
        const platform::Point mainHot{main.hotSpot.x, main.hotSpot.y + height};
        hot = {std::max(mainHot.x, layer.hotSpot.x), std::max(mainHot.y, layer.hotSpot.y)};
        width = std::max(main.size.width + (hot.x - mainHot.x), layer.size.width + (hot.x - layer.hotSpot.x));
        bottom =
            std::max(main.size.height + (hot.y - mainHot.y), layer.size.height + (hot.y - layer.hotSpot.y));
    }
    *outRect = {0, 0, width, bottom};
    *outHotSpot = hot;
}

bool AnimationEffect::IsSeen(Area& drawArea) const {
    if ((effectFlags & AnimationEffectBits::Visible) == 0) {
        return false;
    }
    if (!drawArea.visibilityMap.IsPointVisible(position)) {
        return false;
    }
    const CellPoint cell{position.x / SearchCellWidth, position.y / SearchCellHeight};
    // The occupancy the game thread changes is read under the map's own lock.
    const platform::ScopedLock hold(drawArea.searchMap.lock, platform::WaitForever);
    return drawArea.searchMap.FootprintBlocked(cell, terrainTable, DrawTestFootprint, 1) != Impassable;
}

// Leaves the flags alone under accelerated video or option B. Otherwise half transparency is
// swapped for the blended mark when KeepTranslucency is clear, or when TranslucencyByOption is set
// and option A is off: 0x8 becomes 0x2000. The mark is added even if the half bit was not set. A
// missing application or world counts as options off.
std::uint32_t AnimationEffect::TranslucencyFlags(std::uint32_t flags) const {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    const bool accelerated = theApp != nullptr && theApp->acceleratedVideo != 0;
    const bool optionA = world != nullptr && world->blendOptionA.load() != 0;
    const bool optionB = world != nullptr && world->blendOptionB.load() != 0;
    if (accelerated || optionB) {
        return flags;
    }
    const bool dropKeep = (effectFlags & AnimationEffectBits::KeepTranslucency) == 0;
    const bool dropByOption = (effectFlags & AnimationEffectBits::TranslucencyByOption) != 0 && !optionA;
    if (dropKeep || dropByOption) {
        flags = (flags & ~HalfTransparentBit) | TranslucentBit;
    }
    return flags;
}

// Paints back to front: layer, main sprite, overlay. The lift raises the main sprite and overlay
// together and leaves the layer where it is. The sprites are dereferenced untested, so the caller
// must have checked the main sprite, and the layer sprite when layered is true.
void AnimationEffect::DrawImages(AreaView& view, std::uint32_t flags, const platform::Point& hotSpot,
                                 std::int32_t lift, std::uint32_t tint, bool tinted, bool layered) {
    if (tinted) {
        mainSprite->SetTint(tint);
    }
    if (layered) {
        view.DrawSpriteImage(*layerSprite, hotSpot.x, hotSpot.y, flags, 0);
    }
    view.DrawSpriteImage(*mainSprite, hotSpot.x, hotSpot.y - lift, flags, 0x80);
    if (overlaySprite != nullptr) {
        view.DrawSpriteImageUntinted(*overlaySprite, hotSpot.x, hotSpot.y - lift, flags, 0x80);
    }
}

// Works in a fixed order: cheap refusals first, then placement and the screen test, and only then
// the view's work buffer. Once the buffer has been begun and locked there is no early return, so
// the unlock and the blit always follow.
void AnimationEffect::Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world != nullptr && world->visualEffectsOff.load() != 0) {
        return;
    }
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "an animation effect drawn on no surface");
        return;
    }
    if (area == nullptr) {
        return;  // it has left its area and is ending; the list lets go of it soon
    }
    Area* shownIn = drawArea != nullptr ? drawArea : area;
    const bool layered = (drawFlags & AnimationDrawBits::Layered) != 0;
    // Without the pictures the drawing sizes itself by, nothing shows.
    if (shownIn == nullptr || mainSprite == nullptr || (layered && layerSprite == nullptr)) {
        return;
    }
    AreaView& view = shownIn->GetView();
    // Valid positions end at worldWidth - 1 and worldHeight - 1. This comes before IsSeen, which
    // divides the position into a search cell and looks it up.
    if (position.x < 0 || position.y < 0 || position.x >= view.worldWidth || position.y >= view.worldHeight) {
        const std::string text = "the animation effect " + animationName.ToString() + " at (" +
                                 std::to_string(position.x) + ", " + std::to_string(position.y) +
                                 ") stands outside its area";
        ReportWarning(__LINE__, __FILE__, "position inside the area", text.c_str());
        return;
    }
    if (!IsSeen(*shownIn)) {
        return;
    }
    const bool mirrorX = (drawFlags & MirrorXFlag) != 0;
    const bool mirrorY = (drawFlags & MirrorYFlag) != 0;
    const bool tinted = (drawFlags & AnimationDrawBits::TintByLight) != 0;
    const bool filled = (effectFlags & AnimationEffectBits::Filled) != 0;
    // The mirror bits in drawFlags only permit mirroring, so they are removed here and put back
    // further down just for the axes this facing really turns.
    std::uint32_t flags = TranslucencyFlags(drawFlags & ~MirrorFlags);

    platform::Rect bounds;
    platform::Point hot;
    GetDrawBounds(&bounds, &hot);
    const std::int32_t width = bounds.right;
    const std::int32_t tall = bounds.bottom;
    platform::Point anchor{position.x, position.y};
    std::int32_t lift = 0;
    // The height must be applied once. With a backdrop or layer, the bounds already contain it and
    // the main sprite is lifted inside the buffer; otherwise the whole picture moves up with its
    // anchor.
    if (filled || layered) {
        lift = height;
    } else {
        anchor.y -= height;
    }
    if ((effectFlags & AnimationEffectBits::GroundFollowing) != 0) {
        anchor.y += shownIn->LightLevelAt(position, listKind);
    }
    const bool drawnMirroredX = mirrorX && InFacingsMirroredX(facing);
    const bool drawnMirroredY = mirrorY && InFacingsMirroredY(facing);
    // A mirrored picture turns about its hot spot, so the mirrored hot spot
    // places it in the work buffer and the buffer on the screen.
    if (drawnMirroredX) {
        // With a width of 64 and a hot spot at 20, the mirrored hot spot is 44. This has to
        // precede the computation of left.
        hot.x = width - hot.x;
    }
    const std::int32_t left = anchor.x - hot.x;
    std::int32_t top = anchor.y - hot.y;
    if (drawnMirroredY) {
        // A height of 84 with the hot spot at 60 gives 24. The lift changes sign too, so
        // DrawImages, which subtracts it, moves the main sprite and overlay the other way in the
        // flipped buffer.
        hot.y = tall - hot.y;
        top = filled || layered ? anchor.y - height - hot.y : anchor.y - hot.y;
        lift = -lift;
    }
    const platform::Rect visible{view.drawOriginX, view.drawOriginY,
                                 view.drawOriginX + view.GetViewportWidth(),
                                 view.drawOriginY + view.GetViewportHeight()};
    const platform::Rect placed{left, top, left + width, top + tall};
    // Rectangles that merely touch do not overlap, so a picture whose right edge equals the
    // screen's left edge is dropped before any buffer is taken.
    if (placed.right <= visible.left || visible.right <= placed.left || placed.bottom <= visible.top ||
        visible.bottom <= placed.top) {
        return;
    }
    // Multiplying by 0x010101 copies one byte into all three colour channels, so 0x40 becomes
    // 0x404040. The area is asked for its light only if the main sprite or the backdrop will use
    // it.
    const std::uint32_t tint =
        tinted || filled ? shownIn->TintAt(anchor, listKind) : std::uint32_t{DefaultBrightness} * 0x010101u;
    flags |= (drawnMirroredX ? MirrorXFlag : 0) | (drawnMirroredY ? MirrorYFlag : 0);

    int begun = 0;
    if (filled) {
        const platform::Point radii{fillRadiusX, fillRadiusY};
        const Colour backdrop = static_cast<Colour>(fillLevel & 0xFF) * 0x010101u;
        begun = view.BeginFilledSprite(bounds, surfaceNumber, &anchor, &hot, &radii, backdrop, tint, flags);
    } else {
        flags |= PlainSpriteFlags;
        // The lock is tried only after BeginSprite has succeeded. The filled branch relies on
        // BeginFilledSprite alone.
        begun = view.BeginSprite(bounds, flags, surfaceNumber, &anchor, &hot) != 0 &&
                view.LockSprite(bounds, flags) != 0;
    }
    if (begun == 0) {
        return;
    }
    DrawImages(view, flags, hot, lift, tint, tinted, layered);
    // Walls are applied after every picture is in the buffer, so they cover the layer and overlay
    // as well, and before the buffer is unlocked and copied to the screen.
    if ((effectFlags & AnimationEffectBits::NoWalls) == 0) {
        view.ApplyWallOcclusion(anchor.x, anchor.y + height, -height, hot,
                                {left, top + height, left + width, top + tall + height}, 0, flags);
    }
    view.UnlockSprite(flags, nullptr, {0, 0});
    view.BlitSprite(surfaceNumber, bounds, anchor.x, anchor.y, hot.x, hot.y, flags);
}

}  // namespace wf
