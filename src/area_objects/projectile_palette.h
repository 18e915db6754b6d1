#pragma once
// Animations that play on or at a target instead of flying, each with a
// sprite of its own that may take the colours of a palette bitmap. Each
// delivers its effects at launch and ends with Arrive once its animation
// is over:
// - ProjectileType45: plays its sequence once on the target (or at the
//   aimed point); ProjectileType45AtPoint: the same at the aimed point,
//   with its launch sound;
// - ProjectileType110: an opening, a loop shown three times and a closing
//   played backwards, on the target;
// - ProjectileType111: stands at its source, hidden for a delay, loops its
//   middle sequence for a given time, then plays its closing sequence.
//
// The palette is given to the sprite once, when the object is built: the
// drawing only draws.
//
// Threads: game thread inside the area's update; Draw on the drawing thread,
// which changes nothing.
#include <cstdint>
#include <string>

#include "area_objects/projectile.h"
#include "area_objects/projectile_fixed.h"
#include "engine/bitmap.h"
#include "engine/sprite.h"

namespace wf {

// What the four classes share: the sprite, the palette bitmap and the drawing.
class PaletteDrawnProjectile : public FixedProjectile<Projectile> {
public:
    // An empty palette name: the sprite keeps its own colours.
    PaletteDrawnProjectile(ResourceName spriteName, ResourceName soundName, ResourceName paletteName,
                           std::int32_t drawModeValue, std::uint8_t imageModeValue);

    // One picture at the position lifted by the height, with its palette.
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;

    Sprite sprite;
    Bitmap paletteBitmap;
    std::int32_t drawMode = 0;
    bool hasPalette = false;
    std::uint8_t imageMode = 0;

protected:
    // Nothing is drawn while this answers true.
    [[nodiscard]] virtual bool IsHidden() const { return false; }
    // Binds the sprite to the name (sequence and frame stay to be chosen).
    void BindSprite(const ResourceName& spriteName);
    // Ends with Arrive when the sequence has ended, else advances; true
    // when it arrived.
    [[nodiscard]] bool PlayOnceStep();
    // Takes the ids, delivers the effects at once and registers; false when
    // registering is refused, and the projectile is destroyed.
    [[nodiscard]] bool DeliverAndRegister(std::int32_t launchSourceId, std::int32_t launchTargetId);

private:
    void ApplyPalette();
};

class ProjectileType45 : public PaletteDrawnProjectile {
public:
    ProjectileType45(ResourceName spriteName, ResourceName soundName, ResourceName paletteName,
                     std::int32_t drawModeValue, std::uint8_t imageModeValue);

    void Update() override;
    // Delivers, registers and places itself on the target's launch point
    // (the aimed point without a target, or when the target cannot be got).
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
};

class ProjectileType45AtPoint : public ProjectileType45 {
public:
    using ProjectileType45::ProjectileType45;

    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;
};

class ProjectileType110 : public PaletteDrawnProjectile {
public:
    // The three sprites are baseName with OpeningSuffix, LoopSuffix and
    // ClosingSuffix.
    ProjectileType110(std::string baseNameValue, ResourceName soundName, ResourceName paletteName,
                      std::int32_t drawModeValue, std::uint8_t imageModeValue);

    void Update() override;
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    std::string baseName;
    // 0 opening, 1 to 3 the loop, 4 its end, 5 the closing backwards.
    std::uint8_t phase = 0;

private:
    void BindStage(std::string_view suffix);
};

class ProjectileType111 : public PaletteDrawnProjectile {
public:
    // totalTicks counts the whole show, the closing sequence (2) included.
    ProjectileType111(ResourceName spriteName, ResourceName soundName, ResourceName paletteName,
                      std::int32_t drawModeValue, std::uint8_t totalTicks, std::uint8_t imageModeValue,
                      std::uint8_t startDelayValue);

    void Update() override;
    // Stands at the source's launch point aimed at the target; a target
    // that cannot be got destroys it (false). Delivers last.
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    std::uint8_t loopTicks = 0;
    std::uint8_t startDelay = 0;

protected:
    [[nodiscard]] bool IsHidden() const override { return startDelay > 0; }
};

}  // namespace wf
