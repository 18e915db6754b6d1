/*
 * Runs animations that are placed once and then play out, drawn from a sprite held by value and
 * optionally coloured from a palette bitmap. The constructors choose the sprite, palette and first
 * sequence; Launch delivers the effects, registers and places the projectile; Update moves the
 * sprite through its frames until Arrive; Draw reads the sprite, position and height that result.
 * Type 111 delivers only after it has been placed, the others before they register. Arrive and
 * DestroyProjectile are final, so a caller returns without touching the object again.
 */
#include "area_objects/projectile_palette.h"

#include <utility>

#include "area/area.h"
#include "area/area_view.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_strike_steps.h"
#include "core/object_access.h"
#include "engine/bitmap_resource.h"
#include "engine/diagnostics.h"

namespace wf {

// ---- What the four share.

PaletteDrawnProjectile::PaletteDrawnProjectile(ResourceName spriteName, ResourceName soundName,
                                               ResourceName paletteName, std::int32_t drawModeValue,
                                               std::uint8_t imageModeValue) {
    BindSprite(spriteName);
    if (!paletteName.IsEmpty()) {
        paletteBitmap.SetResource(paletteName, 1, 1);
        // Records that a palette name was given, not that its bitmap was found or loaded.
        hasPalette = true;
        ApplyPalette();
    }
    sprite.SetSequence(0);
    sprite.SetFrame(0);
    launchSound = soundName;
    drawMode = drawModeValue;
    imageMode = imageModeValue;
}

void PaletteDrawnProjectile::BindSprite(const ResourceName& spriteName) {
    sprite.BindToName(spriteName, 1, 0);
}

void PaletteDrawnProjectile::ApplyPalette() {
    BitmapResource* bitmap = paletteBitmap.GetResource();
    if (bitmap == nullptr) {
        return;  // no such bitmap: the sprite keeps its own colours
    }
    // The palette is read only after Demand succeeds; when it fails, the sprite keeps its own
    // colours here too.
    if (bitmap->Demand()) {
        sprite.SetPalette(bitmap->GetPalette(bitmap->GetPaletteEntry(PaletteIndex)));
    }
    bitmap->Release();
}

bool PaletteDrawnProjectile::PlayOnceStep() {
    // Tested before stepping, so the last frame stays up for a full update. A sequence of 4 frames
    // reaches frame 3 in the third update and arrives in the fourth. On true the caller must
    // return at once.
    if (sprite.IsAtLastFrame(0) != 0) {
        Arrive();
        return true;
    }
    sprite.Advance();
    return false;
}

bool PaletteDrawnProjectile::DeliverAndRegister(std::int32_t launchSourceId, std::int32_t launchTargetId) {
    // The ids go in first because DeliverEffects takes no arguments and works from the object's
    // own state. Delivery precedes registration, so a refusal ends the animation but not the
    // effects already delivered.
    targetId = launchTargetId;
    sourceId = launchSourceId;
    DeliverEffects();
    if (!projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    return true;
}

void PaletteDrawnProjectile::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t surfaceNumber) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "a target animation drawn on no surface");
    }
    // Not yet in an area, or still waiting out a start delay.
    if (area == nullptr || IsHidden()) {
        return;
    }
    if (!area->visibilityMap.IsPointVisible(position)) {
        return;  // no viewer sees it
    }
    AreaView& view = area->GetView();
    // Screen y grows downward, so subtracting the height lifts the picture. LightLevelAt serves
    // here as a vertical offset: with y 300, offset 0 and height 40 it is drawn at y 260.
    platform::Point at{position.x, position.y + area->LightLevelAt(position, listKind) - height};
    platform::Point centre;
    SpriteSize size;
    sprite.GetFrameHotSpot(centre, 0);
    sprite.GetFrameDimensions(size, 0);
    const platform::Rect own{0, 0, size.width, size.height};
    // The same size as own, but in area coordinates with the hot spot on the drawing point. At
    // (200, 260) with hot spot (20, 50) and size 40 by 60, it spans x 180 to 220 and y 210 to 270.
    const platform::Rect picture{at.x - centre.x, at.y - centre.y, at.x - centre.x + size.width,
                                 at.y - centre.y + size.height};
    const platform::Rect viewRect{view.drawOriginX, view.drawOriginY,
                                  view.drawOriginX + view.GetViewportWidth(),
                                  view.drawOriginY + view.GetViewportHeight()};
    platform::Rect overlap;
    // Only the yes or no matters; the overlap itself is not used. A picture outside the view is
    // dropped before any sprite surface is begun.
    if (!platform::Intersect(picture, viewRect, overlap)) {
        return;
    }
    // A draw mode other than 0 replaces the area's default flags instead of adding to them. The
    // same flags go to every view call below, so begin, lock, unlock and blit agree.
    const std::uint32_t flags = drawMode != 0 ? static_cast<std::uint32_t>(drawMode) | PlainSpriteFlags
                                              : AreaDrawFlags | PaletteAnimationOpaqueFlag;
    // LockSprite is tried only once BeginSprite has succeeded, and either failure leaves before
    // UnlockSprite, so only a successful lock is unlocked. BeginSprite gets the addresses of at
    // and centre, and the calls below use whatever it leaves in them.
    if (view.BeginSprite(own, flags, surfaceNumber, &at, &centre) == 0 || view.LockSprite(own, flags) == 0) {
        return;
    }
    view.DrawSpriteImage(sprite, centre.x, centre.y, flags, imageMode);
    // Wall occlusion works on the image just drawn, so it belongs after DrawSpriteImage and before
    // the unlock and blit.
    view.ApplyWallOcclusion(at.x, at.y, 0, centre, picture, 0, flags);
    view.UnlockSprite(flags, nullptr, {0, 0});
    view.BlitSprite(surfaceNumber, own, at.x, at.y, centre.x, centre.y, flags);
}

// ---- ProjectileType45 and ProjectileType45AtPoint.

ProjectileType45::ProjectileType45(ResourceName spriteName, ResourceName soundName, ResourceName paletteName,
                                   std::int32_t drawModeValue, std::uint8_t imageModeValue)
    : PaletteDrawnProjectile(spriteName, soundName, paletteName, drawModeValue, imageModeValue) {
    useSourceHeight = true;
}

bool ProjectileType45::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                              std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                              std::uint16_t /*variant*/) {
    // On false the projectile has already been destroyed, so there is nothing left to clean up.
    if (!DeliverAndRegister(launchSourceId, launchTargetId)) {
        return false;
    }
    // A target that cannot be got leaves the aimed point.
    platform::Point place{targetX, targetY};
    if (targetId != NoneObjectId) {
        GetObjectLaunchPoint(targetId, &place, 0);
    }
    // Applied to the aimed point as well as to a target's launch point.
    place.y += TargetAnimationDrop;
    AddToArea(launchArea, &place, launchHeight, launchListKind);
    return true;
}

void ProjectileType45::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    if (PlayOnceStep()) {
        return;
    }
    MoveSound();
}

bool ProjectileType45AtPoint::Launch(Area* launchArea, std::int32_t launchSourceId,
                                     std::int32_t launchTargetId, std::int32_t targetX, std::int32_t targetY,
                                     std::int32_t launchHeight, std::uint16_t /*variant*/) {
    if (!DeliverAndRegister(launchSourceId, launchTargetId)) {
        return false;
    }
    // The target id still serves the delivery, but the place is the aimed point exactly, without
    // TargetAnimationDrop.
    const platform::Point place{targetX, targetY};
    AddToArea(launchArea, &place, launchHeight, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    return true;
}

// ---- ProjectileType110.

ProjectileType110::ProjectileType110(std::string baseNameValue, ResourceName soundName,
                                     ResourceName paletteName, std::int32_t drawModeValue,
                                     std::uint8_t imageModeValue)
    : PaletteDrawnProjectile(ProjectileNameFromText(baseNameValue + std::string(OpeningSuffix)), soundName,
                             paletteName, drawModeValue, imageModeValue),
      baseName(std::move(baseNameValue)) {}

// Leaves the frame to the caller, since the loop starts at frame 0 but the closing starts at its
// last frame.
void ProjectileType110::BindStage(std::string_view suffix) {
    BindSprite(ProjectileNameFromText(baseName + std::string(suffix)));
    sprite.SetSequence(0);
}

bool ProjectileType110::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                               std::int32_t targetX, std::int32_t targetY, std::int32_t /*launchHeight*/,
                               std::uint16_t /*variant*/) {
    if (!DeliverAndRegister(launchSourceId, launchTargetId)) {
        return false;
    }
    platform::Point place{targetX, targetY};
    if (targetId != NoneObjectId) {
        GetObjectLaunchPoint(targetId, &place, 0);
        // The rise depends on a target id having been given, so an aimed point kept because the
        // target could not be got is raised too.
        place.y -= StagedAnimationRise;
    }
    AddToArea(launchArea, &place, 0, launchListKind);
    PlaySound(launchSound, launchSoundLoops, false);
    return true;
}

void ProjectileType110::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // Read once before the switch, because BindStage and SetFrame change what the sprite would
    // answer.
    const bool ended = sprite.IsAtLastFrame(0) != 0;
    switch (phase) {
        case 0:  // the opening
            if (ended) {
                BindStage(LoopSuffix);
                sprite.SetFrame(0);
                phase = 1;
            } else {
                sprite.Advance();
            }
            break;
        case 1:
        case 2:
        case 3:  // the loop, three times
            if (ended) {
                // A wrap goes to frame 0 and then steps in the same update, so frame 0 shows only
                // in the first pass: a loop of 4 frames runs 0, 1, 2, 3 and then 1, 2, 3. The
                // third wrap sets phase 4, which plays that pass to its end before the closing is
                // bound.
                sprite.SetFrame(0);
                ++phase;
            }
            sprite.Advance();
            break;
        case 4:  // the end of the loop
            if (ended) {
                BindStage(ClosingSuffix);
                // With 6 closing frames it starts at frame 5, five updates bring it to 0, and the
                // next one arrives.
                sprite.SetFrame(sprite.GetFrameCount(0) - 1);
                phase = 5;
            } else {
                sprite.Advance();
            }
            break;
        case 5:  // the closing, backwards
            // Tested before the step, so frame 0 gets its own update and the frame number never
            // drops below 0.
            if (sprite.GetFrame() == 0) {
                Arrive();
                return;
            }
            sprite.SetFrame(sprite.GetFrame() - 1);
            break;
        default:
            break;
    }
    MoveSound();
}

// ---- ProjectileType111.

ProjectileType111::ProjectileType111(ResourceName spriteName, ResourceName soundName,
                                     ResourceName paletteName, std::int32_t drawModeValue,
                                     std::uint8_t totalTicks, std::uint8_t imageModeValue,
                                     std::uint8_t startDelayValue)
    : PaletteDrawnProjectile(spriteName, soundName, paletteName, drawModeValue, imageModeValue) {
    useSourceHeight = true;
    // The base constructor has already bound the sprite, so its closing sequence can be measured
    // here.
    const std::uint8_t closingFrames = sprite.GetFrameCount(2);
    // With totalTicks 50 and 12 closing frames, loopTicks is 38. With totalTicks 10 the closing
    // starts at once and still plays all its frames. The strict comparison keeps the subtraction
    // above 0, so it cannot wrap in the unsigned byte. The start delay is not part of totalTicks.
    if (closingFrames < totalTicks) {
        sprite.SetSequence(0);
        loopTicks = static_cast<std::uint8_t>(totalTicks - closingFrames);
    } else {
        sprite.SetSequence(2);
        loopTicks = 0;
    }
    startDelay = startDelayValue;
}

bool ProjectileType111::Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                               std::int32_t /*targetX*/, std::int32_t /*targetY*/, std::int32_t launchHeight,
                               std::uint16_t /*variant*/) {
    targetId = launchTargetId;
    sourceId = launchSourceId;
    platform::Point aimed{};
    {
        // The target is read inside this block so that its access is released before registration
        // and delivery. The aimed coordinates passed to Launch are not used.
        ObjectReadAccess target(targetId);
        if (!target.Ok()) {
            DestroyProjectile();  // never placed: it would never end
            return false;
        }
        aimed = target.Object()->position;
    }
    // A source that cannot be got leaves the target's position.
    platform::Point start = aimed;
    GetObjectLaunchPoint(sourceId, &start, 1);
    if (!projectile_steps::Register(*this)) {
        DestroyProjectile();
        return false;
    }
    AddToArea(launchArea, &start, launchHeight, launchListKind);
    fixedPosition = FixedPointOf(start);
    targetPoint = aimed;
    // Coming last, delivery is skipped when the target is missing or registration is refused.
    DeliverEffects();
    return true;
}

void ProjectileType111::Update() {
    if (IsUpdateHeld()) {
        return;
    }
    // The delay holds back everything below, loopTicks included. With a delay of 2, two updates
    // only count down and the third takes the first animation step, so the starting frame is
    // drawable before it moves on.
    if (startDelay > 0) {
        --startDelay;
        return;
    }
    const bool ended = sprite.IsAtLastFrame(0) != 0;
    if (loopTicks > 0) {
        --loopTicks;
        if (ended) {
            // Reached at the end of sequence 0 and again after each pass of sequence 1, so
            // sequence 0 is shown once and sequence 1 repeats. A restart uses up a loop tick like
            // any other update.
            sprite.SetSequence(1);
            sprite.SetFrame(0);
        } else {
            sprite.Advance();
        }
    } else if (sprite.GetSequence() == 2) {
        if (ended) {
            Arrive();
            return;
        }
        sprite.Advance();
    } else {
        // The loop time has run out: whichever frame is showing is cut off, and this update only
        // switches to the closing. Later updates take the branch above until its last frame has
        // been shown.
        sprite.SetSequence(2);
        sprite.SetFrame(0);
    }
    MoveSound();
}

}  // namespace wf
