// The creature on the drawing thread: its current frame through the
// surface's sprite drawing, read under the object table's read access.
#include <algorithm>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/draw_flags.h"
#include "engine/video_surface.h"

namespace wf {

namespace {

// Drawing never waits long for an object the tick thread writes: it skips
// the object for this frame.
constexpr int DrawReadTimeoutMs = 2;

}  // namespace

int Creature::Draw(VideoSurface& surface, const platform::Point& viewOrigin, const platform::Rect* clip) {
    if (animation == nullptr || !IsPlaced() || !IsShownToThisPlayer()) {
        return 0;
    }
    const std::uint32_t state = GetActiveStats().stateFlags;
    std::uint32_t flags = 0;
    if ((state & (CreatureStateInvisible | CreatureStateImprovedInvisible)) != 0) {
        flags |= DrawFlagHalfTransparent;
    }
    if ((state & CreatureStatePetrified) != 0) {
        flags |= DrawFlagGrey;
    }
    const std::int32_t x = position.x - viewOrigin.x;
    const std::int32_t y = position.y - height - viewOrigin.y;
    if (const std::int32_t remains = IsAlive() ? -1 : RemainsSequence(); remains >= 0) {
        // What is left of a dead creature stands in for it; one brought back
        // to life is drawn whole again.
        remainsSprite.SetSequence(remains);
        return surface.DrawSprite(remainsSprite, x, y, clip, flags, 0);
    }
    const std::int32_t bodyX = x + staggerOffset.x;
    const std::int32_t bodyY = y + staggerOffset.y;
    int drawn = animation->Draw(surface, bodyX, bodyY, clip, flags);
    for (std::size_t overlay = 0; overlay < overlayFlags.size(); ++overlay) {
        if (overlayFlags[overlay]) {
            drawn |= surface.DrawSprite(overlaySprites[overlay], bodyX, bodyY, clip, flags, 0);
        }
    }
    if (overlayAnimationPhase != OverlayAnimationPhase::Idle) {
        drawn |= surface.DrawSprite(overlayAnimationSprite, bodyX, bodyY, clip, flags, 0);
    }
    if (impactTicksLeft > 0) {
        drawn |= surface.DrawSprite(impactSprite, bodyX, bodyY, clip, flags, 0);
    }
    if (!shownAttachedVisual.IsEmpty()) {
        drawn |= surface.DrawSprite(attachedVisualSprite, bodyX, bodyY, clip, flags, 0);
    }
    return drawn;
}

ResourceName Creature::GetPortraitName() const {
    // The first record of the second slot group holds the portrait.
    return !baseName1.IsEmpty() ? baseName1 : slotGroupB[0].name;
}

int Creature::DrawPortraitPicture(VideoSurface& surface, const platform::Rect& box,
                                  const platform::Rect& inner) const {
    // The picture centred across the box and from its top down to the bar:
    // a picture larger than that shows its middle columns and its top, where
    // the face is.
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    portraitPicture.GetSize(pictureWidth, pictureHeight);
    const std::int32_t roomWidth = box.right - box.left;
    const std::int32_t roomHeight = box.bottom - box.top - HitPointBarHeight;
    if (pictureWidth <= 0 || pictureHeight <= 0 || roomWidth <= 0 || roomHeight <= 0) {
        return 0;
    }
    const std::int32_t x = box.left + (roomWidth - pictureWidth) / 2;
    const std::int32_t y = box.top + std::max(roomHeight - pictureHeight, 0) / 2;
    // The part of the picture that lands inside the box and the clip.
    const std::int32_t left = std::max({x, box.left, inner.left});
    const std::int32_t top = std::max({y, box.top, inner.top});
    const std::int32_t right = std::min({x + pictureWidth, box.right, inner.right});
    const std::int32_t bottom = std::min({y + pictureHeight, box.top + roomHeight, inner.bottom});
    if (right <= left || bottom <= top) {
        return 0;
    }
    const platform::Rect part{left - x, top - y, right - x, bottom - y};
    return portraitPicture.DrawToSurface(&surface, x, y, &part);
}

int Creature::DrawForScreen(VideoSurface& surface, const platform::Rect& box, const platform::Rect* clip) {
    if (box.right <= box.left || box.bottom <= box.top) {
        return 0;
    }
    platform::Rect inner = box;
    if (clip != nullptr) {
        inner.left = std::max(inner.left, clip->left);
        inner.top = std::max(inner.top, clip->top);
        inner.right = std::min(inner.right, clip->right);
        inner.bottom = std::min(inner.bottom, clip->bottom);
    }
    int drawn = 0;
    const ResourceName portrait = GetPortraitName();
    if (!(portraitPictureName == portrait)) {
        // Looked up once a name: a portrait the data lacks is not searched
        // for again at every frame.
        portraitPictureName = portrait;
        if (portrait.IsEmpty()) {
            portraitPicture.GetHolder().Clear();
        } else {
            portraitPicture.SetResource(portrait, 1, 1);
        }
    }
    if (!portrait.IsEmpty() && portraitPicture.GetHolder().GetName() == portrait &&
        portraitPicture.HasPicture()) {
        drawn |= DrawPortraitPicture(surface, box, inner);
    } else if (animation != nullptr) {
        // Without a portrait the figure stands on the bottom of the box,
        // above the bar.
        const std::int32_t footX = (box.left + box.right) / 2;
        const std::int32_t footY = box.bottom - HitPointBarHeight - 1;
        drawn |= animation->Draw(surface, footX, footY, &inner, 0);
    }
    // The hit points: the share of the settled maximum left, in its colour,
    // the rest in the colour of the lost ones.
    const std::int32_t most = std::max<std::int32_t>(GetActiveStats().maxHitPoints, 1);
    const std::int32_t left = std::clamp<std::int32_t>(hitPoints, 0, most);
    const std::int32_t width = box.right - box.left;
    const std::int32_t filled = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * left / most);
    platform::Rect bar{box.left, box.bottom - HitPointBarHeight, box.left + filled, box.bottom};
    platform::Rect lost{box.left + filled, bar.top, box.right, box.bottom};
    for (platform::Rect* part : {&bar, &lost}) {
        part->left = std::max(part->left, inner.left);
        part->right = std::min(part->right, inner.right);
        part->top = std::max(part->top, inner.top);
        part->bottom = std::min(part->bottom, inner.bottom);
    }
    if (bar.right > bar.left && bar.bottom > bar.top) {
        drawn |= surface.Fill(&bar, HitPointColour);
    }
    if (lost.right > lost.left && lost.bottom > lost.top) {
        drawn |= surface.Fill(&lost, LostHitPointColour);
    }
    // The icons in a row along the top, as many as fit.
    std::int32_t iconX = box.left;
    const std::int32_t iconCount = portraitIconSprite.GetFrameCount(0);
    for (const std::int32_t icon : portraitIcons) {
        if (iconX + PortraitIconSize > box.right) {
            break;
        }
        if (icon < 0 || icon >= iconCount) {
            continue;  // no picture for that icon
        }
        portraitIconSprite.SetSequence(0);
        portraitIconSprite.SetFrame(icon);
        drawn |= surface.DrawSprite(portraitIconSprite, iconX, box.top, &inner, 0, 0);
        iconX += PortraitIconSize;
    }
    return drawn;
}

namespace {

// Runs the draw on the creature of that id, held for reading by the drawing
// thread; 0 when there is no world or no such creature.
template <typename DrawCall>
int DrawCreatureHeldForRead(std::int32_t creatureId, DrawCall&& draw) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr) {
        return 0;
    }
    AreaObject* object = nullptr;
    if (world->objectTable.GetForRead(creatureId, ThreadClass::Draw, &object, DrawReadTimeoutMs) !=
        ObjectTableResult::Ok) {
        return 0;
    }
    int drawn = 0;
    if (object != nullptr && object->GetObjectType() == ObjectTypeCode::Creature) {
        drawn = draw(*static_cast<Creature*>(object));
    }
    (void)world->objectTable.ReleaseRead(creatureId, ThreadClass::Draw, -1);
    return drawn;
}

}  // namespace

int Creature::DrawById(std::int32_t creatureId, VideoSurface& surface, const platform::Point& viewOrigin,
                       const platform::Rect* clip) {
    return DrawCreatureHeldForRead(creatureId,
                                   [&](Creature& creature) { return creature.Draw(surface, viewOrigin, clip); });
}

int Creature::DrawPortraitById(std::int32_t creatureId, VideoSurface& surface, const platform::Rect& box,
                               const platform::Rect* clip) {
    return DrawCreatureHeldForRead(creatureId,
                                   [&](Creature& creature) { return creature.DrawForScreen(surface, box, clip); });
}

void Creature::DrawPartyLayer(Area* partyArea, VideoSurface& surface, std::int32_t value) {
    // Drawn like the object pass: at the frame's origin, inside the viewport.
    Draw(partyArea, &surface, value);
}

void Creature::Draw(Area* drawArea, VideoSurface* surface, std::int32_t /*value*/) {
    if (drawArea == nullptr || drawArea != area || surface == nullptr) {
        return;
    }
    // The frame's origin in screen pixels: where world (0, 0) lands (the
    // tile draw took it at the start of the frame, the shake included).
    const AreaView& view = drawArea->GetView();
    const platform::Point origin{view.drawOriginX - view.viewport.left, view.drawOriginY - view.viewport.top};
    (void)Draw(*surface, origin, &view.viewport);
}

std::int32_t Creature::IsInRect(platform::Rect rectangle) {
    return IntersectsRect(rectangle) ? 1 : 0;
}

std::int32_t Creature::ContainsPoint(const platform::Point* point) {
    if (point == nullptr || IsHoverable(0) == 0) {
        return 0;
    }
    return IntersectsRect({point->x, point->y, point->x + 1, point->y + 1}) ? 1 : 0;
}

std::int32_t Creature::IsHoverable(std::int32_t /*flag*/) const {
    return IsAlive() && IsPlacedAndShown() ? 1 : 0;
}

}  // namespace wf
