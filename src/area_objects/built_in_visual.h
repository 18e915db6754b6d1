#pragma once
// One of 16 fixed spreading effects around a point of an area. At its
// construction it plays the kind's sound and may leave a burst sprite at the
// point; then, update after update, an invisible ring of pieces spreads out
// to the radius and leaves short-lived ground sprites (trail sprites) behind;
// some kinds also show an animation of their own at the point. The ring
// stops at impassable terrain, bounces off it or passes through, as its wall
// mode says, and may be limited to a cone around an aim point.
//
// Construction (built_in_visual.cpp) and the spread (built_in_visual_spread.cpp).
//
// Threads: game thread (construction, updates) and the drawing thread
// (Draw, with the object held for reading); no lock of its own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "engine/colour_range_set.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace wf {

class TransientSpriteHost;

// One moving piece of the ring, fixed point (VisualShift): offsets from the
// object's position and steps per update; y in the foreshortened frame.
struct SpreadPiece {
    std::int32_t y = 0;
    std::int32_t x = 0;
    std::int32_t vy = 0;
    std::int32_t vx = 0;
};

class BuiltInVisual : public AreaObject {
public:
    static constexpr std::uint8_t PieceMoving = 0;
    static constexpr std::uint8_t PieceDropped = 1;
    static constexpr std::uint8_t PieceStopped = 2;
    static constexpr std::int32_t GradientCount = 7;

    // The arguments of a built-in visual.
    struct Settings {
        std::uint8_t kind = 0;
        std::array<std::uint8_t, GradientCount> colourGradients{};
        platform::Point point{0, 0};
        std::int16_t radius = 1;
        std::uint8_t speed = 1;
        std::uint8_t wallMode = 0;
        std::int16_t durationBase = 0;
        std::int32_t coneOn = 0;
        std::uint16_t coneAngle = 0;
        platform::Point aim{0, 0};
    };

    BuiltInVisual();
    ~BuiltInVisual() override;

    // Builds, registers and places the visual, plays its sound and makes its
    // burst; answers it (owned by the object table), or null when it could
    // not be built or registered (nothing is left then). A radius or speed
    // below 1 counts as 1.
    static BuiltInVisual* Create(Area* area, const Settings& settings);

    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
    // Leaves the area and ends the object (out of the object table, deleted
    // at the end of the world tick).
    void RemoveFromArea() override;
    void Draw(Area* drawArea, VideoSurface* drawSurface, std::int32_t surfaceNumber) override;

    // True when the object shows an animation of its own.
    [[nodiscard]] bool HasAnimation() const;

    std::array<std::uint8_t, 16> dropCosts{};
    std::array<std::uint8_t, 16> moveCosts{};
    std::uint16_t secondCode = 0;
    std::uint16_t firstCode = 0;
    std::array<std::uint8_t, GradientCount> colourGradients{};
    std::uint16_t spacing = 0;
    Sprite sprite;
    ColourRangeSet colourRanges;
    std::int16_t durationBase = 0;
    std::uint8_t stepsLeft = 0;
    std::uint8_t wallMode = 0;
    std::int32_t gridHalfWidth = 0;
    std::int32_t gridHalfHeight = 0;
    std::vector<std::uint8_t> grid;
    std::int32_t arc1Count = 0;
    std::int32_t arc2Count = 0;
    std::vector<SpreadPiece> pieces;
    std::vector<std::uint8_t> pieceStates;
    Sound sound;
    std::string pieceText;
    std::int32_t altBlend = 0;
    std::int32_t translucent = 0;
    std::int32_t secondDrops = 1;
    std::int32_t firstDrops = 1;
    std::int32_t randomDrops = 0;
    std::int32_t coneOn = 0;
    std::uint16_t coneAngle = 0;
    platform::Point aim{0, 0};
    std::int32_t blendFallback = 0;

private:
    // The construction's steps.
    struct KindChoice {
        std::string burstText;
        std::uint8_t burstFlag = 0;
        std::string animation;
        bool recoloured = false;
    };
    KindChoice ApplyKind(std::uint8_t kind);
    void PlaySound(std::uint8_t kind, const platform::Point& point);
    void BindAnimation(const KindChoice& choice);
    [[nodiscard]] bool BuildGrid(std::int16_t radius);
    void SetUpRing(const platform::Point& point, std::int16_t radius, std::uint8_t speed);
    void SetPieceSteps(std::int32_t index, const platform::Point& centre, const platform::Point& ringPoint,
                       std::uint8_t speed);

    // The spread's steps.
    [[nodiscard]] bool IsAnimationDone() const;
    // Moves one piece and lets it drop; clears spreadDone when the spread
    // must go on.
    void StepPiece(std::int32_t index, bool& spreadDone);
    [[nodiscard]] bool ConeAllows(const platform::Point& pixel) const;
    // A trail sprite at the fixed-point position with the fixed-point drift.
    void RequestTrail(std::uint16_t code, const std::string& text, const platform::Point& fixedPosition,
                      const platform::Point& drift, std::uint16_t duration, std::uint8_t flag);
    std::uint16_t RandomFirstDuration() const;
    platform::Point RandomFirstDrift(const SpreadPiece& piece) const;
    platform::Point SecondDrift(const SpreadPiece& piece) const;

    bool ending_ = false;
    bool hostMissingReported_ = false;
};

}  // namespace wf
