#pragma once
// The projectile that is seen: a Projectile with a sprite drawn in the area
// at its position and height, turned to its direction of flight, optionally
// recoloured, tinted, blended, doubled by a second sprite or set on a filled
// backdrop. It flies a homing flight: every update it steers toward the
// current aim point at constant speed, and arrives within speed + 1 pixels
// of it or fizzles when its time is up or its target is lost.
//
// Threads: construction, SetColour, Launch, Update and SteerTo on the game
// thread; Draw on the drawing thread with the projectile held for reading,
// where it writes nothing but the sprite's sequence and shownDirection.
#include <array>
#include <cstdint>
#include <memory>

#include "area_objects/projectile.h"
#include "engine/bitmap.h"
#include "engine/colour_range_set.h"
#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "platform/rect.h"

namespace wf {

class AreaView;

class AnimatedProjectile : public Projectile {
public:
    // The constructor the fixed classes use: default data with the sprite
    // of the animation.
    explicit AnimatedProjectile(ResourceName animationName);
    // From a kind-2 (or kind-3) record body.
    explicit AnimatedProjectile(const ProjectileBodyKind2& body);
    ~AnimatedProjectile() override;

    // ---- AreaObject.
    // One step of flight.
    void Update() override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t surfaceNumber) override;

    // ---- Projectile.
    // Places the projectile at its source's launch point and starts the
    // flight (the launch height and variant are not used here).
    bool Launch(Area* launchArea, std::int32_t launchSourceId, std::int32_t launchTargetId,
                std::int32_t targetX, std::int32_t targetY, std::int32_t launchHeight,
                std::uint16_t variant) override;

    // ---- The animated projectile's own virtual operations, in this order.
    virtual std::uint32_t GetDrawFlags() { return drawFlags; }
    // Turns toward the point (pixels) and moves one step.
    virtual void SteerTo(std::int32_t x, std::int32_t y);

    // ---- Sprites and geometry.
    // Gives colour range `rangeIndex` the gradient of that number from the
    // World's gradient table, through colourRanges bound to the sprite.
    void SetColour(std::uint16_t rangeIndex, std::uint16_t gradientNumber);
    // Selects the sequence of the sprite (null: `sprite`) that shows `direction`.
    void ChooseSequence(Sprite* chosenSprite);
    // The size (rectangle from (0, 0)) and hot spot of the whole image
    // drawn lifted by `lift`, of the sprite (null: `sprite`).
    void GetImageRect(platform::Rect* outRect, platform::Point* outHotSpot, std::int32_t lift,
                      Sprite* chosenSprite);

    // ---- Data, in this order.
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<Sprite> secondSprite;
    ColourRangeSet colourRanges{ProjectileColourRangeSize};
    bool areaTinted = false;
    bool followsGround = false;
    bool filledSprite = false;
    // Half extent of the filled backdrop.
    platform::Point fillOffset{};
    // Grey level of the backdrop (its low byte).
    std::uint16_t fillLevel = 0;
    bool hasSecondSprite = false;
    // 1: one image for every direction; 5: sequences 0..4; else 0..8.
    std::int16_t directionCount = SingleImageDirections;
    std::int16_t shownDirection = 0;
    std::int16_t direction = 0;
    bool visible = true;
    BitmapRef paletteBitmap;
    bool usesPaletteBitmap = false;
    bool timedFlight = false;
    std::int16_t flightTicksLeft = UntimedFlightTicks;
    bool leavesTrail = false;
    std::uint8_t trailPeriod = 0;
    std::array<std::uint8_t, 7> trailGradients{};
    std::uint8_t trailCounter = 0;
    std::uint16_t trailAnimationCode = 0;
    std::array<ResourceName, PeriodicEffectCount> periodicEffectNames{};
    std::array<std::uint16_t, PeriodicEffectCount> periodicEffectPeriods{};
    std::int32_t tickCount = 0;

protected:
    // ---- Steps of Launch, each answering false when the launch stops.
    struct LaunchAim {
        platform::Point aimPoint{};
        bool targetIsCreature = false;
        platform::Rect targetImage = DefaultTargetImageRect;
    };
    [[nodiscard]] bool ReadLaunchTarget(LaunchAim& aim, std::int32_t targetX, std::int32_t targetY);
    struct LaunchStart {
        std::int32_t height = 0;
        platform::Point launchPoint{};
    };
    [[nodiscard]] bool ReadLaunchSource(const LaunchAim& aim, LaunchStart& start);
    void StartTravellingEffect(Area* launchArea, const LaunchStart& start, std::int32_t targetX,
                               std::int32_t targetY);
    void SetFlightShape(const LaunchAim& aim, const LaunchStart& start);
    // Ends the travelling visual effect of a launch that places nothing.
    void EndTravellingEffect();

    // ---- Steps of Update.
    void AdvanceSprites();
    void LeaveTrail();
    // True when the projectile arrived (and is gone).
    [[nodiscard]] bool ArriveWhenClose();
    // True when the flight ended through Fizzle.
    [[nodiscard]] bool FollowTarget();
    void DropGlow();
    void MakePeriodicEffect(const platform::Point& startPoint);
    // Lowers the height so that a tall image stays on the screen.
    void FitHeightToScreen();
    // Hands the palette of the bound palette bitmap to the sprite.
    void ApplyPaletteBitmap();
    // Applies the animation part of a record body (construction step).
    void ApplyAnimationPart(const ProjectileAnimationPart& part);

    // ---- Steps of Draw.
    // Drawn with the images of directions 0..4 upside down (five-image sprites).
    [[nodiscard]] bool IsDrawnFlipped() const;
    // Visible, over a cell the party sees, not on a blocked footprint.
    [[nodiscard]] bool IsSeenAt(Area& drawArea) const;
    void DrawImages(AreaView& view, std::uint32_t flags, const platform::Point& hot, std::int32_t spriteLift,
                    std::uint32_t tint);
};

// The drawing height of the current screen (the frame height without one).
[[nodiscard]] std::int32_t CurrentScreenDrawHeight();

}  // namespace wf
