#pragma once
// A short-lived burst of engine particles thrown out from one point of an
// area. It is no area object: its owner builds it, calls Update once per
// step until it answers false, Draw once per drawn frame, and deletes it.
// The whole burst is made by the constructor; the cloud then only moves,
// bounces, retires and draws what it holds.
//
// Kinds 0 to 5 throw a fan in the facing's direction in five shrinking
// waves; kind 6 a small fan from the ground in six waves far apart; kind 7
// random bursts in every direction. The 16 facings fold into eight
// directions: 0, 1 to 3, 4, 5 to 7, 8, 9 to 11, 12, 13 to 15.
//
// Threads: the owner's; the cloud takes no lock of its own.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/particle.h"
#include "platform/rect.h"

namespace wf {

class Area;

class ParticleCloud {
public:
    ParticleCloud(Area* area, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t facing,
                  std::uint16_t kind, std::int32_t height);
    ~ParticleCloud() = default;
    ParticleCloud(const ParticleCloud&) = delete;
    ParticleCloud& operator=(const ParticleCloud&) = delete;

    // One step: true while either list still holds a particle.
    [[nodiscard]] bool Update();
    // Draws into the area's view; the surface number goes to the blit.
    void Draw(std::int32_t ignored, std::int32_t surfaceNumber);

    Area* area = nullptr;
    // In the order of their start ticks (never decreasing along the list).
    std::vector<Particle> particles;
    // The copies made when particles land.
    std::vector<Particle> bounceParticles;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int16_t tick = 0;
    std::array<std::uint32_t, 3> colours{};
    platform::Rect bounds{};
    std::int16_t facing = 0;
    std::uint16_t style = Particle::StyleDefault;
    std::uint16_t kind = 0;
    std::int32_t height = 0;
    std::uint8_t flag = 1;

private:
    void ComputeBounds();
    std::uint16_t Spawn();
    std::uint16_t SpawnScatter(std::int32_t fixedX, std::int32_t fixedY, std::int32_t fixedZ);
    // Kinds 0 to 6.
    std::uint16_t SpawnFan(std::int32_t fixedX, std::int32_t fixedY, std::int32_t fixedZ);
    // Gives the particle the first or the second colour at random.
    void ChooseColour(Particle& particle) const;
    void DrawParticles(const std::vector<Particle>& list, std::uint32_t tint, bool waitForStart);
};

// The direction row (0 to 7) of a facing: 0, 1 to 3, 4, 5 to 7, 8, 9 to 11,
// 12, 13 to 15; -1 for a facing outside 0 to 15.
[[nodiscard]] std::int32_t FacingDirectionRow(std::int32_t facing);

}  // namespace wf
