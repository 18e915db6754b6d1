#pragma once
// An area object that stands at a point and shows a set of still particles
// its builder hands to it one by one: unchanged for a while, then shrinking
// from size 5 to 1, then vanishing one at a time at random; when its removal
// count has run out, or its last particle has vanished, it ends itself.
//
// Threads: game thread (updates) and the drawing thread (Draw, with the
// object held for reading); no lock of its own.
#include <cstdint>
#include <vector>

#include "area_objects/area_object.h"
#include "engine/particle.h"
#include "platform/rect.h"

namespace wf {

class ParticleEmitterObject : public AreaObject {
public:
    static constexpr std::uint16_t StartSize = 5;
    static constexpr std::uint16_t StartHoldTime = 50;

    ParticleEmitterObject(std::uint16_t removalCount, std::int32_t value);
    ~ParticleEmitterObject() override = default;

    // Builds an emitter, registers it and places it in the area's object
    // list at (x, y); answers it (owned by the object table), or null when
    // the registration was refused (nothing is left then).
    static ParticleEmitterObject* Create(Area* area, std::int32_t x, std::int32_t y, std::int16_t facing,
                                         std::uint16_t removalCount, std::int32_t value);

    // Appends a particle with the given one's position, velocity and colour.
    void AddParticle(const Particle& particle);

    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
    void Draw(Area* drawArea, VideoSurface* drawSurface, std::int32_t surfaceNumber) override;

    std::vector<Particle> particles;
    std::uint16_t size = StartSize;
    std::uint16_t removalsLeft = 0;
    std::uint16_t holdTime = StartHoldTime;
    // Kept for the builder; never read here.
    std::int32_t builderValue = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    platform::Rect bounds{};

private:
    void ComputeBounds(std::int32_t x, std::int32_t y, std::int16_t facing);
};

}  // namespace wf
