// The animated projectile's construction, its recolouring, the choice of
// its sprite sequence by direction, its image geometry and its drawing.
#include "area_objects/animated_projectile.h"

#include <algorithm>

#include "area/area.h"
#include "area/area_view.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "core/application.h"
#include "core/screen.h"
#include "core/world.h"
#include "engine/bitmap_resource.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"

namespace wf {

namespace {

World* ProjectileWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Whether a sprite name from a record means "no sprite" (or "no palette").
bool IsNoneName(const ResourceName& name, std::string_view noneName) {
    return name.IsEmpty() || name.EqualsString(std::string(noneName));
}

// Directions 9 to 15 have no images of their own; they show those of 7 to 1 mirrored, so direction
// 12 uses the image of 4.
bool DrawnMirroredX(std::int16_t shown) {
    return shown > 8;
}

}  // namespace

// ---- Construction.

AnimatedProjectile::AnimatedProjectile(ResourceName animationName) {
    speed = AnimatedProjectileSpeed;
    areaTinted = true;
    drawFlags = AnimatedProjectileDrawFlags;
    terrainCosts = NamedProjectileTerrainTable;
    visualEffectName = std::string(NamedProjectileVisualEffectName);
    sprite = Sprite::ConstructNamed(animationName);
}

AnimatedProjectile::AnimatedProjectile(const ProjectileBodyKind2& body) : Projectile(body.common) {
    // Has to be set before ApplyAnimationPart, which adds the blend flag to drawFlags; a later
    // assignment would wipe it out.
    drawFlags = AnimatedProjectileDrawFlags;
    terrainCosts = RecordProjectileTerrainTable;
    ApplyAnimationPart(body.animation);
}

AnimatedProjectile::~AnimatedProjectile() {
    // The sprite reads the colour ranges while bound: unbind before either goes.
    if (sprite != nullptr) {
        // Members are destroyed in reverse order of declaration, so colourRanges goes before
        // sprite, which would otherwise still be bound to it.
        sprite->BindColourRanges(nullptr);
    }
}

void AnimatedProjectile::ApplyAnimationPart(const ProjectileAnimationPart& part) {
    namespace F = ProjectileAnimationFlags;
    const std::uint32_t flags = part.animationFlags;
    const ResourceName spriteName = ProjectileNameFromField(part.spriteName);
    if (!IsNoneName(spriteName, NoSpriteName)) {
        sprite = Sprite::ConstructNamed(spriteName);
        sprite->SetSequence(part.spriteSequence);
        usesPaletteBitmap = false;
        // Recolouring takes precedence: the palette name of a record is read only when this flag
        // is clear.
        if ((flags & F::Recoloured) != 0) {
            sprite->BindColourRanges(&colourRanges);
            for (std::uint16_t range = 0; range < ColourRangeSet::RangeCount; ++range) {
                SetColour(range, part.gradients[range]);
            }
        } else {
            const ResourceName paletteName = ProjectileNameFromField(part.paletteName);
            if (!IsNoneName(paletteName, NoPaletteName)) {
                usesPaletteBitmap = true;
                paletteBitmap.SetResource(paletteName, 1, 1);
                ApplyPaletteBitmap();
            }
        }
    } else {
        // A record without a sprite still gets one, because Draw and ChooseSequence work on a
        // sprite; visible = false then makes IsSeenAt refuse the drawing.
        sprite = Sprite::ConstructNamed(ProjectileNameFromText(PlaceholderAnimationName));
        sprite->SetSequence(0);
        visible = false;
    }
    if ((flags & F::SecondSprite) != 0) {
        hasSecondSprite = true;
        secondSprite = Sprite::ConstructNamed(ProjectileNameFromField(part.secondSpriteName));
        secondSprite->SetSequence(part.secondSpriteSequence);
    }
    if ((flags & F::Trail) != 0) {
        leavesTrail = true;
        trailCounter = 0;
        trailPeriod = part.trailPeriod;
        trailAnimationCode = part.trailAnimationCode;
        // trailGradients holds 7 entries and std::copy checks no bounds, so the record's array
        // must not be longer.
        std::copy(std::begin(part.trailGradients), std::end(part.trailGradients), trailGradients.begin());
    }
    if ((flags & F::Filled) != 0) {
        filledSprite = true;
        // A backdrop's half extent is held to what a draw takes, as an
        // animation effect's radii are.
        fillOffset = {std::clamp<std::int32_t>(part.fillOffsetX, 0, MaxFillRadius),
                      std::clamp<std::int32_t>(part.fillOffsetY, 0, MaxFillRadius)};
        fillLevel = part.fillLevel;
    }
    areaTinted = (flags & F::AreaTinted) != 0;
    followsGround = (flags & F::FollowsGround) != 0;
    if ((flags & F::Blended) != 0) {
        const World* world = ProjectileWorld();
        const bool optionA = world != nullptr && world->blendOptionA.load() != 0;
        const bool optionB = world != nullptr && world->blendOptionB.load() != 0;
        const bool accelerated = theApp != nullptr && theApp->acceleratedVideo != 0;
        // Settled once, at construction, so a change of the options does not reach a projectile
        // already made. optionB or accelerated video is enough by itself; optionA counts only for
        // records with BlendByOption.
        const bool translucent = (flags & F::BlendFixed) != 0 ||
                                 ((flags & F::BlendByOption) != 0 && optionA) || optionB || accelerated;
        drawFlags |= translucent ? ProjectileBlendTranslucent : ProjectileBlendPlain;
    }
    directionCount = part.directionCount;
    for (std::size_t index = 0; index < PeriodicEffectCount; ++index) {
        periodicEffectNames[index] = ProjectileNameFromField(part.periodicEffectNames[index]);
        periodicEffectPeriods[index] = part.periodicEffectPeriods[index];
    }
    tickCount = 0;
}

void AnimatedProjectile::ApplyPaletteBitmap() {
    // Set once here: the drawing thread changes nothing of the sprite but its sequence.
    BitmapResource* bitmap = paletteBitmap.GetResource();
    // The sprite must be constructed and the bitmap's resource set before the call; with either
    // missing the sprite keeps the palette it has.
    if (bitmap == nullptr || sprite == nullptr) {
        return;
    }
    if (bitmap->Demand()) {
        sprite->SetPalette(bitmap->GetPalette(bitmap->GetPaletteEntry(PaletteIndex)));
    }
    bitmap->Release();
}

void AnimatedProjectile::SetColour(std::uint16_t rangeIndex, std::uint16_t gradientNumber) {
    if (sprite == nullptr) {
        return;
    }
    // Bound before the world is looked up, so without a world the sprite is still tied to
    // colourRanges, but the range keeps its earlier contents.
    sprite->BindColourRanges(&colourRanges);
    const World* world = ProjectileWorld();
    if (world == nullptr) {
        return;
    }
    (void)colourRanges.SetRange(rangeIndex, gradientNumber, world->colourGradients);
}

// ---- Sequence and geometry.

void AnimatedProjectile::ChooseSequence(Sprite* chosenSprite) {
    // Both directions start at 0, so the sequence set at construction stays until direction first
    // changes. A single image is never turned.
    if (directionCount == SingleImageDirections || shownDirection == direction) {
        return;
    }
    Sprite* shown = chosenSprite != nullptr ? chosenSprite : sprite.get();
    if (shown == nullptr) {
        return;
    }
    // Sixteen directions fold onto the images at hand. Direction 14 gives 16 - 14 = 2; with five
    // images, direction 10 gives 6 and then 8 - 6 = 2, drawn both mirrored and flipped.
    // DrawnMirroredX and IsDrawnFlipped read shownDirection unmasked, so direction must lie in
    // 0..15 for image and flags to agree.
    std::int32_t sequence = direction & 0xF;
    if (sequence > 8) {
        sequence = 16 - sequence;  // drawn mirrored
    }
    if (directionCount == FiveImageDirections && sequence > 4) {
        sequence = 8 - sequence;  // drawn flipped
    }
    shown->SetSequence(sequence);
    // shownDirection describes the main sprite alone. Recording it for another sprite would make
    // the next call return early and leave the main one on its old sequence.
    if (shown == sprite.get()) {
        shownDirection = direction;
    }
}

bool AnimatedProjectile::IsDrawnFlipped() const {
    return directionCount == FiveImageDirections && shownDirection > 4 && shownDirection < 12;
}

void AnimatedProjectile::GetImageRect(platform::Rect* outRect, platform::Point* outHotSpot, std::int32_t lift,
                                      Sprite* chosenSprite) {
    if (outRect == nullptr || outHotSpot == nullptr) {
        return;
    }
    const Sprite* shown = chosenSprite != nullptr ? chosenSprite : sprite.get();
    platform::Point hot{};
    SpriteSize size;
    if (shown != nullptr) {
        shown->GetFrameHotSpot(hot, 0);
        shown->GetFrameDimensions(size, 0);
    }
    // A plain sprite is measured without the lift; Draw raises its position on the screen instead.
    if (!filledSprite && !hasSecondSprite) {
        *outHotSpot = hot;
        *outRect = {0, 0, size.width, size.height};
        return;
    }
    if (filledSprite) {
        platform::Point mainHot = hot;
        if (IsDrawnFlipped()) {
            mainHot.y = size.height - mainHot.y;
        }
        mainHot.y += lift;
        // The joint hot spot is the larger of the two on each axis, so neither part starts left of
        // or above 0. A 40 x 30 sprite with hot spot (20, 15), lift 10 and fillOffset (30, 12)
        // gives joint (30, 25); the rectangle is 50 x 30 from the sprite and grows to 60 x 37 for
        // the backdrop.
        const platform::Point joint{std::max(mainHot.x, fillOffset.x), std::max(mainHot.y, fillOffset.y)};
        platform::Rect rect{0, 0, size.width + joint.x - mainHot.x, size.height + joint.y - mainHot.y};
        rect.right = std::max(rect.right, joint.x + fillOffset.x);
        rect.bottom = std::max(rect.bottom, joint.y + fillOffset.y);
        *outHotSpot = joint;
        *outRect = rect;
        return;
    }
    platform::Point secondHot{};
    SpriteSize secondSize;
    if (secondSprite != nullptr) {
        secondSprite->GetFrameHotSpot(secondHot, 0);
        secondSprite->GetFrameDimensions(secondSize, 0);
    }
    const platform::Point mainHot{hot.x, hot.y + lift};
    // The lift counts as part of the main hot spot, which leaves room to draw the main image that
    // much higher than the second. With main hot y 30, lift 20 and second hot y 10, the joint y is
    // 50.
    const platform::Point joint{std::max(mainHot.x, secondHot.x), std::max(mainHot.y, secondHot.y)};
    *outHotSpot = joint;
    *outRect = {0, 0, std::max(size.width + joint.x - mainHot.x, secondSize.width + joint.x - secondHot.x),
                std::max(size.height + joint.y - mainHot.y, secondSize.height + joint.y - secondHot.y)};
}

// ---- Drawing.

bool AnimatedProjectile::IsSeenAt(Area& drawArea) const {
    if (!visible) {
        return false;
    }
    if (!drawArea.visibilityMap.IsPointVisible(position)) {
        return false;
    }
    const CellPoint cell{position.x / SearchCellWidth, position.y / SearchCellHeight};
    // Held until the footprint has been looked up, since the return expression is evaluated before
    // the guard is released. The cheaper tests come first and need no lock.
    const platform::ScopedLock hold(drawArea.searchMap.lock, platform::WaitForever);
    return drawArea.searchMap.FootprintBlocked(cell, terrainCosts.data(), ProjectileDrawFootprint, 1) !=
           Impassable;
}

std::int32_t CurrentScreenDrawHeight() {
    std::int32_t screenWidth = ApplicationBase::BaseWidth;
    std::int32_t screenHeight = ApplicationBase::BaseHeight;
    if (theApp != nullptr) {
        // The cast also gives null when no screen is active, so the frame height then stands in;
        // the base size remains only when there is no application.
        if (auto* screen = dynamic_cast<Screen*>(theApp->activeScreen.Get())) {
            screen->GetDrawSize(&screenWidth, &screenHeight);
        } else {
            screenHeight = theApp->frameHeight;
        }
    }
    return screenHeight;
}

void AnimatedProjectile::Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a projectile drawn on no surface");
        return;
    }
    Area* shownIn = area;
    if (shownIn == nullptr || sprite == nullptr || (hasSecondSprite && secondSprite == nullptr)) {
        return;
    }
    (void)drawArea;
    std::uint32_t flags = GetDrawFlags();
    // The multiplication repeats one byte in the three colour channels, giving a grey that holds
    // unless the area's tint replaces it below.
    std::uint32_t tint = std::uint32_t{DefaultBrightness} * 0x010101u;
    if (!IsSeenAt(*shownIn)) {
        return;
    }
    if (areaTinted) {
        flags |= ProjectileTintedDrawFlag;
    }
    if (hasSecondSprite) {
        flags |= ProjectileSecondSpriteDrawFlag;
    }
    // Comes before GetImageRect and the mirror tests: the sequence decides which frame is
    // measured, and shownDirection which way it is turned.
    if (directionCount > 1) {
        ChooseSequence(nullptr);
    }
    AreaView& view = shownIn->GetView();
    const platform::Rect viewport{view.drawOriginX, view.drawOriginY,
                                  view.drawOriginX + view.GetViewportWidth(),
                                  view.drawOriginY + view.GetViewportHeight()};

    std::int32_t lift = height;
    platform::Rect rect;
    platform::Point hot;
    GetImageRect(&rect, &hot, lift, nullptr);
    const std::int32_t screenHeight = CurrentScreenDrawHeight();
    // An image too tall for the screen is lowered by the excess and measured again: with bottom
    // 500 on a screen of 480, the lift drops by 21. The minimum keeps the lift from going below 0.
    if (screenHeight <= rect.bottom) {
        lift -= std::min(lift, rect.bottom + 1 - screenHeight);
        GetImageRect(&rect, &hot, lift, nullptr);
    }
    // The lift must be applied exactly once: a composite image has it built in through spriteLift,
    // while a plain sprite has it in its position.
    const bool composite = filledSprite || hasSecondSprite;
    platform::Point at{position.x, composite ? position.y : position.y - lift};
    std::int32_t spriteLift = composite ? lift : 0;
    if (followsGround) {
        // Whatever the callee's name suggests, its result is used as a distance: a positive value
        // moves the picture down the screen.
        at.y += shownIn->LightLevelAt(position, listKind);
    }
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t tall = rect.bottom - rect.top;
    // A mirrored picture turns about its hot spot: the mirrored hot spot
    // places it in the work buffer and the buffer on the screen.
    if (DrawnMirroredX(shownDirection)) {
        // With a width of 60, a hot spot at 20 moves to 40, so the same point of the picture stays
        // on at.x after mirroring.
        hot.x = width - hot.x;
    }
    const std::int32_t left = at.x - hot.x;
    std::int32_t top = at.y - hot.y;
    if (IsDrawnFlipped()) {
        // Turned about the hot spot like the mirrored picture.
        hot.y = tall - hot.y;
        top = composite ? at.y - lift - hot.y : at.y - hot.y;
        // DrawImages subtracts this from the hot spot's y, so the negated value shifts the main
        // image the other way in a picture that is turned upside down.
        spriteLift = -spriteLift;
    }
    const platform::Rect placed{left, top, left + width, top + tall};
    // Edges that only touch count as outside: a picture ending at 100 is skipped when the viewport
    // starts at 100. The return comes before any sprite work has begun, so nothing has to be
    // undone.
    if (placed.right <= viewport.left || viewport.right <= placed.left || placed.bottom <= viewport.top ||
        viewport.bottom <= placed.top) {
        return;
    }
    // The backdrop takes the area's tint even when areaTinted is false; DrawImages applies it to
    // the sprite only when areaTinted is set.
    if (areaTinted || filledSprite) {
        tint = shownIn->TintAt(at, listKind);
    }
    if (DrawnMirroredX(shownDirection)) {
        flags |= MirrorXFlag;
    }
    if (IsDrawnFlipped()) {
        flags |= MirrorYFlag;
    }
    int begun = 0;
    if (!filledSprite) {
        flags |= PlainSpriteFlags;
        // LockSprite is tried only after BeginSprite has succeeded, and a failure of either skips
        // the drawing and the unlock.
        begun =
            view.BeginSprite(rect, flags, surfaceNumber, &at, &hot) != 0 && view.LockSprite(rect, flags) != 0;
    } else {
        // The low byte becomes the same value in each channel: a fillLevel of 0x80 gives 0x808080.
        const Colour backdrop = static_cast<Colour>(fillLevel & 0xFF) * 0x010101u;
        begun = view.BeginFilledSprite(rect, surfaceNumber, &at, &hot, &fillOffset, backdrop, tint, flags);
    }
    if (begun == 0) {
        return;
    }
    DrawImages(view, flags, hot, spriteLift, tint);
    // Runs after the images are drawn and before the unlock, so the walls act on the finished
    // picture while its buffer is still locked; the blit follows last.
    view.ApplyWallOcclusion(at.x, at.y, 0, hot, placed, 0, flags);
    view.UnlockSprite(flags, nullptr, {0, 0});
    view.BlitSprite(surfaceNumber, rect, at.x, at.y, hot.x, hot.y, flags);
}

void AnimatedProjectile::DrawImages(AreaView& view, std::uint32_t flags, const platform::Point& hot,
                                    std::int32_t spriteLift, std::uint32_t tint) {
    // The area's tint is lent to the sprite for this draw only: the drawing
    // thread leaves the projectile as the game thread last set it.
    const Colour ownTint = sprite->GetTint();
    if (areaTinted) {
        sprite->SetTint(tint);
    }
    // Drawn first, so the main image lies over it, and without the lift, which raises only the
    // main image. Draw has already returned if the flag is set and the sprite is missing.
    if (hasSecondSprite) {
        view.DrawSpriteImage(*secondSprite, hot.x, hot.y, flags, 0);
    }
    // A palette bitmap's palette was handed to the sprite when it was bound.
    view.DrawSpriteImage(*sprite, hot.x, hot.y - spriteLift, flags, ProjectileMainImageFlags);
    sprite->SetTint(ownTint);
}

}  // namespace wf
