#pragma once
// A short-lived area object that shows a lightning bolt from a point just off
// a source object to a target object. It may wait hidden for a number of
// updates and then take its target end once more from where the target
// stands; after its lifetime it ends itself. It stands at the midpoint of
// its two ends.
//
// Threads: game thread (updates) and the drawing thread (Draw, with the
// beam held for reading); it holds the target's read access only while it
// copies the position.
#include <cstdint>
#include <memory>

#include "area_objects/area_object.h"

namespace wf {

class Beam : public AreaObject {
public:
    static constexpr std::int16_t StartLifetime = 10;
    // The source end lies this far off the source, toward the target.
    static constexpr std::int32_t SourceOffsetX = 15;
    static constexpr std::int32_t SourceOffsetY = 11;
    // The bolt's colours: white, a light blue and blue (red in the lowest byte).
    static constexpr std::uint32_t CoreColour = 0xFFFFFF;
    static constexpr std::uint32_t GlowColour = 0xFF7800;
    static constexpr std::uint32_t EdgeColour = 0xFF0000;

    Beam() = default;
    ~Beam() override = default;

    // Registers the beam and places it; its lifetime is the builder's
    // duration. Answers it (owned by the object table), or null when the
    // registration was refused (it is deleted).
    static Beam* Start(std::unique_ptr<Beam> beam, Area* area, AreaObject& source, AreaObject& target,
                       const void* ownerRecord, std::int16_t duration, std::int32_t beamHeight,
                       std::int32_t ignored);

    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
    void Draw(Area* drawArea, VideoSurface* drawSurface, std::int32_t surfaceNumber) override;

    std::int32_t targetX = 0;
    std::int32_t targetY = 0;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
    std::int16_t countdown = 0;
    std::int16_t lifetime = StartLifetime;
    std::int32_t targetId = 0;
    std::int32_t sourceId = 0;
    // The builder's record; not read after Start.
    const void* owner = nullptr;

private:
    // The midpoint of the two ends.
    platform::Point Midpoint() const;
    void Remove();
};

}  // namespace wf
